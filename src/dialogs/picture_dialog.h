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
// The chosen picture is read once: a JPEG file decoded reduced (reduced_load.h), its natural size
// from its header, unless the store of pictures holds it whole; any other file through the
// store. The dialog keeps the natural size for OK and one reduced copy, from which every preview
// takes its pixels (the preview geometry is computed from the natural size); a whole picture
// is reduced off the event loop once the dialog shows.
//
// Unseen use (the batch insert): wendeAn. Shown, run it with zeigeModal (dialog_services.h).

#include "picture/frame_effect_strings.h"

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class Animationsseite;
class Bildseite;
class GrafikButton;
class Hyperlinkseite;
class QTabWidget;
class Rahmenseite;
class cDIBSection;
struct BildTyp;

class FrmFrageBild : public QDialog {
    Q_OBJECT
public:
    // The picture and media chooser: the folder and the chosen names, ";" between them, or ""
    // when nothing was chosen.
    using Mediendateiwahl = std::function<QStringList()>;

    FrmFrageBild(int Seite, int Element, Mediendateiwahl WaehleMediendatei, QWidget *parent = nullptr);
    ~FrmFrageBild() override;

    // Unseen use (the batch insert): the dialog made for element Element of the page in slot
    // Seite and never shown, "Proportional" and "Originalgröße" set as given, then OK. Its
    // picture is read whole, through the store of pictures, which then holds it for the element
    // shown next. KeinBild when the record names a file that gives no picture (nothing written,
    // nothing said: the caller names the file, with the loader's reason put into Grund when
    // given); Abgelehnt when OK wrote nothing (no such element).
    enum class Anwendung { Uebernommen, KeinBild, Abgelehnt };
    static Anwendung wendeAn(int Seite, int Element, bool Proportional, bool Originalgroesse,
                             Mediendateiwahl WaehleMediendatei, QWidget *parent = nullptr, QString *Grund = nullptr);

    // ---- public operations ----------------------------------------------------------------------
    // Writes the dialog's state into the record and closes the dialog; nothing while busy.
    void OK_Click();
    // The picture chooser; a chosen icon or metafile may become a JPEG first. A file that gives
    // no picture is not taken.
    void CmdSuchen_Click();
    // Loads the picture file: its natural size and the reduced copy, the preview fitted. A file
    // that gives no picture changes nothing; false then. The windows go on while a helper reads
    // it, and Esc or a close break the read off (false too, with nothing to tell).
    bool verarbeiteBild(const QString &Datei);

    // ---- state --------------------------------------------------------------------------------
    const QString &bildDatei() const { return BildDatei; }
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

    void done(int Ergebnis) override;

protected:
    void showEvent(QShowEvent *Ereignis) override;

private:
    class Beschaeftigt;
    using Vorschaubau = void (FrmFrageBild::*)();
    // How the chosen picture is read: a JPEG file reduced for the previews when the store does not
    // hold it (shown), or always whole through the store (unseen use, whose element shows it next
    // and whose caller names a file that gives no picture).
    enum class Lesart { Verkleinert, Ganz };

    FrmFrageBild(int Seite, int Element, Mediendateiwahl WaehleMediendatei, QWidget *parent, Lesart Art);

    void Abbrechen_Click();
    void cmdHilfe_Click();
    void ChkProportional_Click();
    void SSTab1_Click();
    // The preview builders: each builds its effect's preview from the chosen picture and the
    // current sliders; nothing while loading or without a picture.
    void machLake();
    void machRainSnow();
    void machUnderwater();
    void machPano();
    void machVorschau(Effektart Art);

    // The reduced copy of the chosen picture, made off the event loop once the dialog shows.
    void macheKopie();
    void kopieFertig(int Nr, const QImage &Klein);
    // The reduced copy of the chosen picture is Klein: shown, and the previews asked for meanwhile
    // are built.
    void nimmKopie(const QImage &Klein);
    // True when the reduced copy is there; otherwise Bau follows once it is (busy till then),
    // or never when no picture is loaded.
    bool kopieBereit(Vorschaubau Bau);
    // True while the dialog is on screen with another tab than "Animation" open: a preview built
    // now would show to nobody (the lake's rebuild after the load, a preview that waited for the
    // reduced copy). Opening the tab builds the chosen effect's preview.
    bool vorschauUngesehen() const;

    void baueSteuerelemente();
    void verbinde();
    void Form_Load();
    BildTyp *satz() const;
    void passeVorschauAn();
    // The reduced copy fitted into vWidth x vHeight by the natural size's geometry.
    QImage vorschauBild(int vWidth, int vHeight) const;

    int m_seite = 0;
    int m_element = 0;
    Mediendateiwahl m_waehle;
    Lesart m_lesart = Lesart::Verkleinert;

    // ---- controls -----------------------------------------------------------------------------
    // Reached from outside by their object names only (the fixed names below).
    // The four tabs, each owning its controls (picture_tab.h, hyperlink_tab.h, frame_tab.h,
    // animation_tab.h); the tabs' object names are their class names.
    QTabWidget *SSTab1 = nullptr;
    Bildseite *m_bild = nullptr;
    Hyperlinkseite *m_hyperlink = nullptr;
    Rahmenseite *m_rahmen = nullptr;
    Animationsseite *m_animation = nullptr;
    // Along the bottom.
    GrafikButton *OK = nullptr;
    GrafikButton *Abbrechen = nullptr;
    GrafikButton *cmdHilfe = nullptr;

    QString BildDatei;
    bool Laedt = false;
    int m_beschaeftigt = 0;
    QSize m_natuerlich;
    // Why the last picture verarbeiteBild was given was refused; empty when it was not found.
    QString m_ladefehler;
    // Whether the user broke that read off (Esc or a close while a helper read the file).
    bool m_leseAbgebrochen = false;
    QImage m_klein; // the reduced copy
    std::shared_ptr<const cDIBSection> m_voll; // till the reduced copy is made
    int m_kopieNr = 0;
    bool m_kopieLaeuft = false;
    std::vector<Vorschaubau> m_ausstehend;
    std::unique_ptr<Beschaeftigt> m_wartet;
    QImage m_lakeBild;
    int m_bauten = 0;
};
