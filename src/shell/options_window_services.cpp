// The main window's services to the options dialog: the common dialogs, the font list of the
// main tool bar, the memory release, and the open page windows and the tool window it acts on;
// and the windows behind the template catalogue: its chooser, the name box, the status line.

#include "browser/picture_browser.h"
#include "options/options_services.h"
#include "options/template_catalogue.h"
#include "options/options_window.h"
#include "pagewindow/page_window.h"
#include "shell/common_dialogs.h"
#include "shell/folder_chooser.h"
#include "shell/main_tool_bar.h"
#include "shell/main_window.h"
#include "shell/program_services.h"

#include "album/album_model.h"
#include "base/bgr_colour.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "elements/text_label.h"

#include <QAction>
#include <QFontDatabase>
#include <QInputDialog>
#include <QTimer>

namespace {

// Holds no state of its own. Calls that act on the main window look it up afresh, and do nothing
// or fall back when there is none, so the object can be registered before that window exists.
class Hauptfenster_Optionsdienste : public Optionsdienste {
public:
    QStringList schriftnamen() override
    {
        // Without a main window or its tool bar the names come straight from Qt's font database,
        // so the dialog still has a list to offer.
        const frmMDI *m = frmMDI::instanz();
        if (!m || !m->mainToolBar())
            return QFontDatabase::families();
        return m->mainToolBar()->fontNames();
    }
    void zeigeSchriftdialog(SchriftFormat &Format) override { ZeigeSchriftDialog(Format); }
    QString pfadSuchen(const QString &Start) override
    {
        // The folder travels through the shared PfadSuchenErgebnis. It is preset with Start, so a
        // chooser that closes without writing to it hands Start back.
        PfadSuchenErgebnis = Start;
        PfadSuchen chooser(dialogBesitzer());
        chooser.exec();
        return PfadSuchenErgebnis;
    }
    void speicherFreigeben(qint32 MB) override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->SpeicherFreigeben(MB);
    }
    void setzeTextfarbe(int Seite, int Text, qint32 Farbe) override
    {
        frmNotePad *w = SeitenfensterVon(Seite);
        // A page without a window, or a number that yields no Textelement there, leaves t null and
        // the colour is dropped.
        if (Textelement *t = w ? w->steuerelement<Textelement>(Text) : nullptr)
            t->SetzeForeColor(bgrFarbe(Farbe));
    }
    void zeichneSeiteNeu(int Seite) override
    {
        if (frmNotePad *w = SeitenfensterVon(Seite)) {
            w->LeereBackPic();
            w->NeuZeichnen();
        }
    }
    void seitenSprachumschaltung(int Seite) override
    {
        if (frmNotePad *w = SeitenfensterVon(Seite))
            w->Sprachumschaltung();
    }
    void hauptSprachumschaltung() override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->Sprachumschaltung();
    }
    void setzeRasterknoepfe(bool Zeigen, bool Benutzen) override
    {
        // The two buttons are set independently, and a missing one is skipped. setChecked() emits
        // toggled but not triggered, so only slots on toggled or changed react.
        if (QAction *b = werkzeugknopfNr(11))
            b->setChecked(Zeigen);
        if (QAction *b = werkzeugknopfNr(12))
            b->setChecked(Benutzen);
    }
    QStringList waehleMediendatei() override { return WaehleMediendatei(); }
    void entferneLeereErsteSeite() override
    {
        // The page goes only if every test passes: no album file is named, the active child is a
        // page window, its slot is registered as a page captioned "Seite1", and its status says
        // unchanged. Any doubt leaves it in place.
        const frmMDI *m = frmMDI::instanz();
        if (!m || !Album.Datei.isEmpty())
            return;
        auto *w = qobject_cast<frmNotePad *>(m->aktivesSeitenfenster());
        if (!w)
            return;
        const int slot = w->Tag();
        // contains() comes first, so the entry is read only for a slot that is really in the list.
        if (!Seitenfenster.contains(slot) || Seitenfenster[slot].Rolle != Fensterrolle::Seite ||
            Seitenfenster[slot].Caption != QLatin1String("Seite1"))
            return;
        if (!SeitenStatusListe.contains(slot) || SeitenStatusListe[slot].Geaendert != 0)
            return;
        w->mnuSeiteEntfernen_Click();
    }
    void starteWizzardTimer() override
    {
        if (frmMDI *m = frmMDI::instanz())
            m->starteWizzardTimer();
    }
};

// The template chooser: the picture browser in its template mode on the catalogue folder. The
// folder, the call kind and the mode are back to their values before the chooser returns.
QString waehleVorlageImBrowser()
{
    // Folder and call kind are remembered here to be put back below; the mode always ends as
    // "normal".
    const QString bildOrdner = Optionen.BildOrdner;
    const qint32 aufruf = Optionen.ExplorerAufruf;
    Optionen.BildOrdner = AppPfad + QStringLiteral("Vorlagen");
    Optionen.ExplorerAufruf = 2;
    Optionen.ExplorerModus = QStringLiteral("albumvorlagen");
    FrmBildviewer *browser = FrmBildviewer::instanz();
    // The options must be set before these two calls, which let the browser take them up. The same
    // pair runs again after the options are put back, so the browser does not stay on the template
    // folder.
    browser->Form_Activate();
    browser->Form_Resize();
    const QStringList gewaehlt = WaehleMediendatei();
    // Several chosen previews name no one template.
    const QString ergebnis = gewaehlt.size() == 1 ? gewaehlt.first() : QString();
    Optionen.ExplorerModus = QStringLiteral("normal");
    Optionen.ExplorerAufruf = aufruf;
    Optionen.BildOrdner = bildOrdner;
    browser->Form_Activate();
    browser->Form_Resize();
    return ergebnis;
}

} // namespace

void installiereOptionsdienste()
{
    // Only the address is handed over, so the object has to outlive every use. As a function
    // static it does, and a second call registers the same object.
    static Hauptfenster_Optionsdienste dienste;
    setzeOptionsdienste(&dienste);
}

void installiereVorlagendialoge()
{
    Vorlagendialoge v;
    v.waehleVorlage = waehleVorlageImBrowser;
    v.eingabe = [](const QString &Prompt, const QString &Titel, const QString &Vorgabe) {
        // On cancel getText() returns a null string. No ok flag is passed on, so the text is all
        // the caller has to tell a cancelled box by.
        return QInputDialog::getText(dialogBesitzer(), Titel, Prompt, QLineEdit::Normal, Vorgabe);
    };
    v.zeigeStatus = [](const QString &Text, qint32 Wert, qint32 Max) {
        if (frmMDI *m = frmMDI::instanz())
            m->ZeigeStatus(Text, Wert, Max);
    };
    v.speichernDialog = [](const QString &Vorschlag) { return ZeigeSpeichernDialog(Vorschlag, 14); };
    // v is moved from here; set further callbacks above this line.
    setzeVorlagendialoge(std::move(v));
    installiereVorlagenoperationen();
}
