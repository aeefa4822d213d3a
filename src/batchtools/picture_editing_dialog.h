#pragma once
// frmGroesseAendern, "MirvoMirvo Bilder bearbeiten": the picture browser's editing dialog. One
// tab per effect, where the effect is tried on a box-sized preview of the first selected
// picture; the "Zur Liste -->" buttons put the tab's settings into the effect list; the list
// can be saved, opened and tried as a whole ("Test Liste"); the filter criteria and the save
// options are what the batch run reads. "OK" gives the job, "Abbrechen" and the close box none.

#include "batchtools/core/batch_run.h"
#include "batchtools/core/effect_list.h"
#include "picture/dib_section.h"
#include "picture/picture_random.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class Browserwerkzeugdienst;
class QAbstractButton;
class QDateTime;
class GrafikButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class QTabWidget;
class QTimer;

// A preview box: a fixed picture of its own size, drawn as it is; mouse presses, moves and
// releases go to the callbacks (the source box pans with them).
class Vorschaubox : public QWidget
{
    Q_OBJECT
public:
    explicit Vorschaubox(QWidget *parent = nullptr);
    QImage bild; // null while the box holds no picture (then it shows black, or why it has none)
    void zeige(const QImage &b);
    // No picture, because the file Name is missing (Fehlt) or is there and gives none for the
    // reason Grund: the box shows a picture element's box for that, its tool tip the same words.
    void zeigeOhneBild(const QString &Name, bool Fehlt, const QString &Grund);
    std::function<void(QPoint)> gedrueckt, bewegt, losgelassen;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Why the box holds no picture: the file's name, and the reason it gives none (empty when it
    // is missing); no name while the box is plain black.
    QString m_ohneBildName;
    QString m_ohneBildGrund;
};

// The common dialogs the picture editing window uses; the program installs its own. Unset:
// nothing is chosen.
struct Bearbeitungsdialoge {
    // Save and open dialogs of list files: start folder, filter index; the path or "".
    std::function<QString(const QString &Start, int FilterIndex)> speichern = {};
    std::function<QString(const QString &Start, int FilterIndex)> oeffnen = {};
    // The folder chooser: the folder, "" on cancel, "FREI" for no folder.
    std::function<QString(const QString &Start)> pfadSuchen = {};
    // The picture chooser: the full path of every chosen file, none when cancelled.
    std::function<QStringList()> mediendatei = {};
};
// What is installed now.
Bearbeitungsdialoge bearbeitungsdialoge();
// Installs them all; an empty function takes its dialog away.
void setzeBearbeitungsdialoge(Bearbeitungsdialoge Dialoge);

class FrmGroesseAendern : public QDialog
{
    Q_OBJECT
public:
    // ordner: the browser's folder; ausgewaehlt: its selected files as full paths, in list order.
    FrmGroesseAendern(const QString &ordner, const QStringList &ausgewaehlt, QWidget *parent = nullptr);
    ~FrmGroesseAendern() override;

    // The job for the run: the list and the options as the controls hold them.
    StapelAuftrag auftrag() const;
    const Effektliste &liste() const { return m_liste; }
    // The entry a "Zur Liste -->" button writes now.
    QString eintragVon(QAbstractButton *zurListe) const;

    // The default name suffix for a time: "Work" with dd.MM.yyyy hh:mm:ss, "." and ":" as "-".
    static QString standardAnhang(const QDateTime &zeit);

    // The preview: how far the source box is panned into the picture, and whether it shows the
    // picture 1:1 (else fitted).
    QPoint versatz() const { return {VersatzX, VersatzY}; }
    bool ansicht1zu1() const { return Ansicht1zu1; }
    // The frame's background colour (BGR) and tiled picture, as the "Rahmen" tab holds them.
    qint32 rahmenFarbe() const { return RahmenFarbe; }
    const QString &rahmenBild() const { return RahmenBild; }

    // The commands of the buttons.
    void Einpassen();
    void Original1zu1();
    void Uebernehmen();
    void ListeTesten();
    void ListeSpeichern();
    void ListeOeffnen();
    void Vollbild();
    void WellenVorschau();
    void WellenTick();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls; tests and callers reach them by their object names, as the user does by what
    // they show.
    QList<QPushButton *> reiter;          // the tab buttons in order
    QStackedWidget *SSTab1 = nullptr;
    QTabWidget *SSTab2 = nullptr;
    Vorschaubox *Picture1 = nullptr;
    Vorschaubox *Picture2 = nullptr;
    GrafikButton *cmdUebernehmen = nullptr; // "<"
    GrafikButton *cmdOriginalEinpassen = nullptr;
    GrafikButton *cmdOriginal1zu1 = nullptr;
    GrafikButton *cmdZoom = nullptr;
    QCheckBox *chkAutoTest = nullptr;

    // ---- "Größe" (in "Umformen") ----
    QRadioButton *optGroesse[2] = {};
    QLineEdit *txtBreitePozent = nullptr, *txtHoeheProzent = nullptr;
    QLineEdit *txtBreitePixel = nullptr, *txtHoehePixel = nullptr;
    QCheckBox *chkProzgleich = nullptr;
    GrafikButton *Command5 = nullptr;
    // "Spiegeln", "Drehen"
    QRadioButton *optHorizontal = nullptr, *optVertikal = nullptr;
    GrafikButton *cmdSpiegeln = nullptr, *cmdSpiegelnUebern = nullptr;
    QRadioButton *opt90GradRechts = nullptr, *opt90GradLinks = nullptr;
    GrafikButton *cmdDrehen = nullptr, *cmdDrehenUebern = nullptr;
    // "Helligkeit"
    QSlider *Slider1 = nullptr;
    QLineEdit *txtBrightness = nullptr;
    QCheckBox *chkMethode = nullptr;
    GrafikButton *cmdBrightTets = nullptr, *Command4 = nullptr;
    // "Emboss"
    GrafikButton *cmdBlurtest = nullptr, *Command3 = nullptr;
    // "Ripple"
    QSlider *sldRipple = nullptr, *sldRippleVert = nullptr;
    QLineEdit *txtRipple = nullptr, *txtRippleVert = nullptr;
    GrafikButton *cmdRipple = nullptr, *cmdRippleUebern = nullptr;
    // "Schärfen"
    QSlider *sldSchaerfen = nullptr;
    QLineEdit *Text1 = nullptr;
    GrafikButton *cmdSchaerfen = nullptr, *cmdSchaerfUebern = nullptr;
    // "SW-Photo"
    GrafikButton *cmdSWWeiss = nullptr, *cmdSWUebern = nullptr;
    // "Kontrast"
    QSlider *sldKontrast = nullptr;
    QLineEdit *txtKontrast = nullptr;
    GrafikButton *cmdKontrast = nullptr, *cmdKontrastUebern = nullptr;
    // "Zufall"
    GrafikButton *cmdZufall = nullptr, *cmdZufallUebern = nullptr;
    // "Button"
    QSlider *sldButtonDicke = nullptr, *sldButtonSchatten = nullptr, *SldButtonLicht = nullptr;
    QLabel *lblButtonDicke = nullptr, *lblButtonSchatten = nullptr, *lblButtonLicht = nullptr;
    GrafikButton *cmdButton = nullptr, *cmdButtonUebern = nullptr;
    // "Störungen entf."
    QSlider *sldRedNoiseRadius = nullptr, *sldRedNoiseSchwelle = nullptr, *sldRedNoiseSchwelleOben = nullptr;
    QLineEdit *txtRedNoiseRadius = nullptr, *txtRedNoiseSchwelle = nullptr, *txtRedNoiseSchwelleOben = nullptr;
    QLabel *lblRedNoiseRadius = nullptr;
    QRadioButton *OptRedNoiseMethode[4] = {};
    QCheckBox *chkRedNoise = nullptr;
    GrafikButton *cmdTestRedNoise = nullptr, *cmdRedNoiseZurListe = nullptr;
    // "Sättigung"
    QSlider *sldColor = nullptr;
    QLineEdit *txtColor = nullptr;
    QCheckBox *chkRotColorInt = nullptr, *chkGruenColorInt = nullptr, *chkBlauColorInt = nullptr;
    GrafikButton *cmdFarbeTest = nullptr, *cmdColorUebern = nullptr;
    // "Weichzeichnen"
    QSlider *sldWeichz = nullptr;
    QLineEdit *txtWeichz = nullptr;
    GrafikButton *cmdWeichz = nullptr, *cmdWeichListe = nullptr;
    // "Kachel"
    QRadioButton *optKachelMethode[2] = {};
    QCheckBox *chkKachelGroesseBeibehalten = nullptr;
    GrafikButton *cmdKachel = nullptr, *cmdKachelUebern = nullptr;
    // "Blur"
    GrafikButton *CmdBlur = nullptr, *cmdBlurUebern = nullptr;
    // "Rahmen"
    QSlider *sldRahmenDicke = nullptr, *sldRahmenSchatten = nullptr, *sldRahmenLicht = nullptr;
    QLabel *lblRahmenDicke = nullptr, *lblRahmenSchatten = nullptr, *lblRahmenLicht = nullptr;
    Vorschaubox *PicHintergrund = nullptr;
    GrafikButton *CmdColor = nullptr, *CmdSuchen = nullptr;
    GrafikButton *cmdTestRahmen = nullptr, *cmdRahmenUebern = nullptr;
    // "Wave "
    QSlider *SldWave = nullptr;
    QCheckBox *chkWaveBildHalb = nullptr, *chkWaveSpiegeln = nullptr;
    GrafikButton *cmdWave = nullptr, *cmdWaveUebern = nullptr;
    QTimer *tmrWave = nullptr;

    // ---- effect list ----
    QListWidget *List1 = nullptr;
    GrafikButton *cmdSpeichern = nullptr, *cmdoeffnen = nullptr, *cmdListeTest = nullptr;

    // ---- filter and save options ----
    QCheckBox *chkPixelGroesse = nullptr;
    QLineEdit *txtBreiteFilter = nullptr, *txtHoeheFilter = nullptr;
    QLabel *lblBreiteFilter = nullptr, *lblHoeheFilter = nullptr;
    QRadioButton *OpSpeichern[2] = {};
    QLineEdit *txtSpeichernVerzeichnis = nullptr;
    GrafikButton *CmdDatei = nullptr;
    QLineEdit *txtSpeichernNameAnhaengen = nullptr;
    QComboBox *cmbDateityp = nullptr;
    QLineEdit *txtJPGKompression = nullptr;
    GrafikButton *cmdOK = nullptr, *cmdAbbrechen = nullptr, *cmdHilfe = nullptr;

    // The frame's background colour (BGR) and tiled picture.
    qint32 RahmenFarbe = 0;
    QString RahmenBild;

    // The preview state.
    cDIBSection QuellDib;
    bool Ansicht1zu1 = false;
    bool MausGedrueckt = false;
    int MausStartX = 0, MausStartY = 0;
    int VersatzX = 0, VersatzY = 0;

    void baueFenster();
    QWidget *baueReiter(const QString &name);
    // The tabs' builders, in the order of the tabs.
    void baueUmformen();
    void baueTonreiter();
    void baueFilterreiter();
    QWidget *baueRahmenreiter();
    void baueWellenreiter();
    void baueVorschauUndListe();
    void baueOptionen();
    // The test and "Zur Liste -->" buttons at the foot of a tab (no test button for a null name).
    std::pair<GrafikButton *, GrafikButton *> testUndListe(QWidget *p, const char *test, const QString &testText,
                                                           const char *liste);
    // What the controls do.
    void verbindeListe();
    void verbindeGroesse();
    void verbindeEffekte();
    void verbindeRahmenUndWelle();
    void verbindeOptionen();
    void ordneReiterAn();
    void verbindeSchieber(QSlider *s, QObject *anzeige, std::function<void()> test);
    void verbindeTextfeld(QLineEdit *t, QSlider *s, bool zurueckschreiben);
    void zurListe(QAbstractButton *b);
    void zeigeListe();
    void pruefeGroesse(QLineEdit *t, int min, int max, bool melden);
    void setzeGroessenModus();
    void setzeSpeicherModus();
    void setzeFilter();
    void autoTest(const std::function<void()> &test);
    // The tests.
    void teste(const std::function<void(cDIBSection &, PictureProgress &)> &effekt, bool strecken = false);
    void filtere(int nummer, int wert);
    void testeRahmen();
    void testeSpiegeln();
    void testeDrehen();
    void testeKachel();
    void testeRedNoise();
    void zeigeSwatch();
    int wertVon(const QLineEdit *t, const QSlider *s) const;
    void pannen(QPoint p);

    QString m_ordner;
    QStringList m_ausgewaehlt;
    Effektliste m_liste;
    QList<QAbstractButton *> m_zurListe;
    cDIBSection m_wellenDib;
    PictureProgress m_fortschritt;
    PictureRandom m_zufall;
    // The first selected file, while the source box shows why it gives no picture.
    QString m_ohneBild;
    // Shows in the source box why the file Pfad gave no picture (the loader's last word).
    void zeigeOhneBild(const QString &Pfad);
    bool m_pruefung = false;
};

// The browser's editing dialog, shown modally over it: the job when left with "OK".
std::optional<StapelAuftrag> zeigeBearbeitungsdialog(Browserwerkzeugdienst &browser);
