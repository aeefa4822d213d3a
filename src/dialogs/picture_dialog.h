#pragma once
// The picture dialog "Eigenschaften Bild": one picture element's file with a preview, whether it
// keeps its proportions or takes its natural size, its link and where the link opens in an HTML
// album, its bevelled frame (width, light, shadow, colour or texture) and its live effect with a
// running preview, on the four tabs "Bild", "Hyperlink", "Rahmen" and "Animation".
//
// The dialog is made for element Element of the page in slot Seite and loads the record at once
// (ending play mode first); it finds the record afresh whenever it reads or writes. A record
// without a file opens the picture chooser at once. OK writes the record (frame and effect in
// the layouts of picture/frame_effect_strings.h, the natural size, the size that "Proportional"
// or "Originalgröße" asks for) and, with "Alle Bilder aller Seiten", gives the frame to every
// picture of the album and its templates. Abbrechen, Esc and the close box write nothing.
// Redrawing the element, marking the album changed and the undo step are the caller's.
//
// While the dialog is busy (loading, building a preview) it shows the wait cursor and OK and
// Abbrechen do nothing.
//
// The chosen picture is decoded once, through the store of pictures; the dialog keeps its
// natural size for OK and one reduced copy, from which every preview takes its pixels (the
// preview geometry is computed from the natural size).
//
// Unseen use (the batch insert): make the dialog, set ChkProportional and chkOriginalgroesse,
// call OK_Click; it is never shown. Shown, run it with zeigeModal (dialog_services.h).

#include "picture/frame_effect_strings.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EffektPanoLauf;
class EffektRegen;
class EffektSee;
class EffektUnterwasser;
class GrafikButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class cDIBSection;
struct BildTyp;

class FrmFrageBild : public QDialog {
    Q_OBJECT
public:
    // The picture and media chooser: the folder and the chosen names, ";" between them, or ""
    // when nothing was chosen.
    using Mediendateiwahl = std::function<QString()>;

    FrmFrageBild(int Seite, int Element, Mediendateiwahl WaehleMediendatei, QWidget *parent = nullptr);
    ~FrmFrageBild() override;

    // ---- controls -----------------------------------------------------------------------------
    QTabWidget *SSTab1 = nullptr;
    // "Bild"
    QGroupBox *Frame2 = nullptr;
    QLabel *Image1 = nullptr; // the preview, stretched to its size
    GrafikButton *CmdSuchen = nullptr;
    QCheckBox *ChkProportional = nullptr;
    QCheckBox *chkOriginalgroesse = nullptr;
    // "Hyperlink"
    QLineEdit *txtHyperlink = nullptr;
    GrafikButton *CmdDatei = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<QRadioButton *, 3> optLinkVerhalten{};
    QGroupBox *Frame1 = nullptr;
    GrafikButton *cmdLinkZurueck = nullptr;
    GrafikButton *cmdLinkInhalt = nullptr;
    GrafikButton *CmdLinkVor = nullptr;
    GrafikButton *cmdVollbild = nullptr;
    // "Rahmen"
    QCheckBox *chkRahmen = nullptr;
    QGroupBox *Frame4 = nullptr;
    QSlider *sldRahmenDicke = nullptr;
    QSlider *sldRahmenSchatten = nullptr;
    QSlider *sldRahmenLicht = nullptr;
    QLabel *Label38 = nullptr; // "Breite"
    QLabel *Label36 = nullptr; // "Schatten"
    QLabel *Label40 = nullptr; // "Licht"
    QLabel *lblRahmenDicke = nullptr;
    QLabel *lblRahmenSchatten = nullptr;
    QLabel *lblRahmenLicht = nullptr;
    QGroupBox *Frame5 = nullptr;
    QWidget *PicHintergrund = nullptr;
    GrafikButton *CmdColor = nullptr;
    GrafikButton *cmdSuchenRahmentextur = nullptr;
    QCheckBox *chkRahmenAusSeitenHintergrund = nullptr;
    QCheckBox *chkFuerAlle = nullptr;
    QLabel *Label1 = nullptr; // "  Alle Bilder aller Seiten"
    // "Animation"
    QRadioButton *optKeineAnimation = nullptr;
    QRadioButton *optLake = nullptr;
    QRadioButton *optRain = nullptr;
    QRadioButton *optSnow = nullptr;
    QRadioButton *optPano = nullptr;
    QRadioButton *optUnderWater = nullptr;
    QWidget *picLake = nullptr;
    QWidget *picRainSnow = nullptr;
    QWidget *picUnderwater = nullptr;
    QWidget *PicPano = nullptr;
    EffektSee *EffektSee1 = nullptr;
    EffektRegen *EffektRegen1 = nullptr;
    EffektUnterwasser *EffektUnterwasser1 = nullptr;
    EffektPanoLauf *EffektPanoLauf1 = nullptr;
    QSlider *sldLakeSpeed = nullptr;
    QSlider *sldLakeGrenze = nullptr;
    QLineEdit *txtLakeSpeed = nullptr;
    QLineEdit *txtLakeGrenze = nullptr;
    GrafikButton *cmdWave = nullptr;
    QTimer *tmrMAchLake = nullptr;
    QSlider *sldRainSnowAnzahl = nullptr;
    QSlider *SldRainSnowSpeed = nullptr;
    QLineEdit *txtRainSnowAnzahl = nullptr;
    QLineEdit *txtRainSnowSpeed = nullptr;
    GrafikButton *cmdAnimation = nullptr;
    QSlider *sldUnderwaterWavehigh = nullptr;
    QSlider *sldUnderwaterWaveWidth = nullptr;
    QSlider *sldUnderwaterSpeedDelay = nullptr;
    QSlider *sldUnderwaterSpeedFrames = nullptr;
    QLineEdit *txtUnderwaterWavehigh = nullptr;
    QLineEdit *txtUnderwaterWaveWidth = nullptr;
    QLineEdit *txtUnderwaterSpeedDelay = nullptr;
    QLineEdit *txtUnderwaterSpeedFrames = nullptr;
    GrafikButton *Command1 = nullptr;
    QSlider *sldPanoStartSpeed = nullptr;
    QSlider *sldPanoSpeedDelay = nullptr;
    QLineEdit *txtPanoStartSpeed = nullptr;
    QLineEdit *txtPanoSpeedDelay = nullptr;
    GrafikButton *cmdPanoAnimation = nullptr;
    // Along the bottom.
    GrafikButton *OK = nullptr;
    GrafikButton *Abbrechen = nullptr;
    GrafikButton *cmdHilfe = nullptr;

    // ---- public operations ----------------------------------------------------------------------
    // Writes the dialog's state into the record and closes the dialog; nothing while busy.
    void OK_Click();
    // Loads the picture file: its natural size and the reduced copy, the preview fitted. A file
    // that gives no picture changes nothing; false then.
    bool verarbeiteBild(const QString &Datei);
    // The preview builders: each builds its effect's preview from the chosen picture and the
    // current sliders; nothing while loading or without a picture.
    void machLake();
    void machRainSnow();
    void machUnderwater();
    void machPano();

    // ---- handlers (the controls run them; callable as the user's actions) ---------------------
    void Abbrechen_Click();
    void cmdHilfe_Click();
    void CmdSuchen_Click();
    void ChkProportional_Click();
    void chkOriginalgroesse_Click();
    void cmdLinkZurueck_Click();
    void cmdLinkInhalt_Click();
    void CmdLinkVor_Click();
    void cmdVollbild_Click();
    void CmdDatei_Click();
    void chkRahmen_Click();
    void chkRahmenAusSeitenHintergrund_Click();
    void CmdColor_Click();
    void cmdSuchenRahmentextur_Click();
    void Label1_Click();
    void sldRahmenDicke_Click();
    void sldRahmenLicht_Click();
    void sldRahmenSchatten_Click();
    void optKeineAnimation_Click();
    void optLake_Click();
    void optRain_Click();
    void optSnow_Click();
    void optUnderWater_Click();
    void optPano_Click();
    void SSTab1_Click();
    void sldLakeSpeed_Click();
    void sldLakeGrenze_Click();
    void tmrMAchLake_Timer();
    void sldRainSnowAnzahl_Change();
    void SldRainSnowSpeed_Change();
    void sldUnderwaterSpeedDelay_Change();
    void sldUnderwaterSpeedFrames_Change();
    void sldUnderwaterWavehigh_Change();
    void sldUnderwaterWaveWidth_Change();
    void sldPanoSpeedDelay_Change();
    void sldPanoStartSpeed_Change();
    void cmdWave_Click();
    void cmdAnimation_Click();
    void Command1_Click();
    void cmdPanoAnimation_Click();

    // ---- state --------------------------------------------------------------------------------
    const QString &bildDatei() const { return BildDatei; }
    const QString &rahmenTextur() const { return RahmenTextur; }
    qint32 rahmenFarbe() const { return RahmenFarbe; }
    // The natural size of the chosen picture; empty while none is loaded.
    QSize natuerlicheGroesse() const { return m_natuerlich; }
    // True while the dialog is busy (wait cursor): OK and Abbrechen do nothing.
    bool beschaeftigt() const { return m_beschaeftigt > 0; }
    // The lake preview's drawing box: the fitted picture over black.
    const QImage &lakeBild() const { return m_lakeBild; }
    // True once the reduced copy of the chosen picture is there.
    bool kopieDa() const { return !m_klein.isNull(); }
    // How many previews have been built since the dialog opened.
    int vorschauBauten() const { return m_bauten; }
    // The preview box, in pixels.
    static constexpr QSize kVorschau{249, 219};

    void done(int Ergebnis) override;

protected:
    void showEvent(QShowEvent *Ereignis) override;
    bool eventFilter(QObject *Objekt, QEvent *Ereignis) override;

private:
    class Beschaeftigt;
    using Vorschaubau = void (FrmFrageBild::*)();

    // The reduced copy of the chosen picture, made off the event loop once the dialog shows.
    void macheKopie();
    void kopieFertig(int Nr, const QImage &Klein);
    // True when the reduced copy is there; otherwise Bau follows once it is (busy till then),
    // or never when no picture is loaded.
    bool kopieBereit(Vorschaubau Bau);
    // The rain or snow preview's particle count from the density slider and the preview's size.
    void setzeRegenAnzahl();

    void baueSteuerelemente();
    QWidget *baueBildseite();
    QWidget *baueHyperlinkseite();
    QWidget *baueRahmenseite();
    QWidget *baueAnimationsseite();
    void verbinde();
    void Form_Load();
    void ladeRahmen();
    void ladeEffekt();
    BildTyp *satz() const;
    void passeVorschauAn();
    void zeigeRahmenfarbe();
    void zeigeTextur();
    void zeigePanel(QWidget *Panel);
    // The reduced copy fitted into vWidth x vHeight by the natural size's geometry.
    QImage vorschauBild(int vWidth, int vHeight) const;
    // Takes the text of a number box, cleaned into 1..Max, and sets its slider.
    void zahlEingabe(QLineEdit *Feld, QSlider *Regler, int Max);
    EffektWerte effektWerte() const;

    int m_seite = 0;
    int m_element = 0;
    Mediendateiwahl m_waehle;

    QString BildDatei;
    QString RahmenTextur;
    qint32 RahmenFarbe = 0;
    bool Laedt = false;
    int m_beschaeftigt = 0;
    QSize m_natuerlich;
    QImage m_klein; // the reduced copy
    std::shared_ptr<const cDIBSection> m_voll; // till the reduced copy is made
    int m_kopieNr = 0;
    bool m_kopieLaeuft = false;
    std::vector<Vorschaubau> m_ausstehend;
    std::unique_ptr<Beschaeftigt> m_wartet;
    QImage m_lakeBild;
    int m_bauten = 0;

    QButtonGroup *m_linkVerhalten = nullptr;
    QButtonGroup *m_effekte = nullptr;
};
