/*
 * Connects code that needs a window or dialog with the functions that show one, by handing
 * functions and small lambdas to setters. installiereProgrammdienste is the entry point: it sets
 * up the log and Qt's language, then runs the installers, three of which are defined further down.
 * The browser tools and the print sheet turn their differing request structs into one Dateifrage,
 * which frageDatei puts to a cFileDlg. The picture editing dialog gets its own set of dialog
 * functions instead.
 */
#include "shell/program_services.h"

#include "album/path_repair.h"
#include "base/colour_choice.h"
#include "batchtools/avi_maker_window.h"
#include "batchtools/rename_dialogs.h"
#include "browser/browser_tools.h"
#include "batchtools/print_sheet_window.h"
#include "browser/print_hook.h"
#include "browser/browser_scanner_import.h"
#include "batchtools/browser_batch_run.h"
#include "batchtools/picture_editing_dialog.h"
#include "browser/picture_editing_hook.h"
#include "dialogs/dialog_services.h"
#include "htmlexport/mail_archive.h"
#include "htmlexport/page_html.h"
#include "htmlexport/search_database.h"
#include "panorama/pano_maker_window.h"
#include "pagewindow/page_window.h"
#include "pagewindow/tool_window_target.h"
#include "picture/picture_beep.h"
#include "platform/app_paths.h"
#include "platform/program_log.h"
#include "shell/common_dialogs.h"
#include "shell/file_properties.h"
#include "shell/file_dialog.h"
#include "shell/folder_chooser.h"
#include "shell/hint_dialog.h"
#include "shell/message_box.h"
#include "shell/qt_language.h"
#include "shell/search_results_window.h"
#include "shell/tiling.h"

#include <QApplication>

// Needs the application object to exist already, because setzeQtSprache parents its translator to
// it and installs it there.
void installiereProgrammdienste()
{
    // The program's log categories into the log file of the program folder, before anything
    // (the clean-up of a killed run) has anything to say.
    programlog::install(apppaths::programFolder());
    // Qt's dialogs speak German until the options name another language.
    setzeQtSprache(QStringLiteral("deutsch"));
    installiereMeldungsfenster();
    installiereHinweisfenster();
    installiereSeitenHtmlSchreiber();
    installiereSuchdateiErzeuger();
    installiereHtmlMailSchritt();
    installiereBildpfadReparatur();
    installiereSeitenfensterdienste();
    installiereOptionsdienste();
    installiereVorlagendialoge();
    installiereEbenenFenster();
    installiereWerkzeugziel();
    setzeFarbwahl(waehleFarbeImDialog);
    setzeTexturvorschau([](QWidget *Ziel, const QString &Datei) {
        // KachleTexturVorschau takes only the file, so the widget to draw on is left in this
        // global before the call.
        TexturVorschauZiel = Ziel;
        KachleTexturVorschau(Datei);
    });
    installiereSuchergebnisfenster();
    setzePiepHandler([] { QApplication::beep(); });
    installiereBrowserWerkzeuge();
    installiereDruckbogen();
    installiereBearbeitungsdialog();
    setzeBildbearbeitung(bearbeiteImBrowser);
}

namespace {

// The open or save dialog of the tools, asked through cFileDlg: the chosen path, or "" on a cancel.
struct Dateifrage {
    // The callers below fill this struct by position, so the order of the fields matters: two
    // swapped QString fields would still compile and hand a title over as a filter.
    QWidget *besitzer = nullptr;
    QString titel;
    QString filter;
    int filterIndex = 0;
    QString start; // the folder to start in; "" keeps the documents folder
    QString endung;
    QString name; // the proposed name
    bool speichern = false;
    bool mussExistieren = true;
};

// Runs the save or the open dialog, whichever f.speichern asks for. The local name goes in as the
// proposal and comes back as the chosen path; titel is only there because the call wants it.
QString frageDatei(const Dateifrage &f)
{
    cFileDlg d;
    d.OwnerhWnd = f.besitzer;
    d.DlgTitle = f.titel;
    d.Filter = f.filter;
    d.FilterIndex = f.filterIndex;
    if (!f.start.isEmpty())
        d.InitDirectory = f.start;
    d.DefaultExt = f.endung;
    d.FileMustExist = f.mussExistieren;
    QString name = f.name, titel;
    const bool gewaehlt = f.speichern ? d.VBGetSaveFileName(name, titel) : d.VBGetOpenFileName(name, titel);
    // The name started out as the proposal, so its text cannot tell a cancel from a choice; the
    // dialog's return value decides.
    return gewaehlt ? name : QString();
}

} // namespace

void installiereBearbeitungsdialog()
{
    Bearbeitungsdialoge d;
    // The filter index is narrowed to 16 bits here and in the open dialog below, so a value above
    // 32767 would not arrive unchanged.
    d.speichern = [](const QString &Start, int FilterIndex) { return ZeigeSpeichernDialog(Start, qint16(FilterIndex)); };
    d.oeffnen = [](const QString &Start, int FilterIndex) {
        return ZeigeOeffnenDialog(Start, qint16(FilterIndex), QString());
    };
    d.pfadSuchen = [](const QString &Start) {
        // This global carries values both ways: the start folder has to be in it before the dialog
        // is built, and the result is read from it after exec.
        PfadSuchenErgebnis = Start;
        PfadSuchen dlg(dialogBesitzer());
        dlg.exec();
        const QString r = PfadSuchenErgebnis;
        // The exact word "cancel" stands for a cancelled search and becomes an empty string, the
        // same answer that frageDatei gives on a cancel.
        return r == QLatin1String("cancel") ? QString() : r;
    };
    d.mediendatei = [] { return WaehleMediendatei(); };
    setzeBearbeitungsdialoge(std::move(d));
    setzeBearbeitungsdialog(zeigeBearbeitungsdialog);
}

void installiereBrowserWerkzeuge()
{
    setzeUmbenennenWerkzeug(oeffneUmbenennenDialog);
    setzeAviWerkzeug(oeffneAviMakerFenster);
    setzeEigenschaftenAnzeige(ShowFileProperties);
    setzePanoramaWerkzeug(zeigePanoramaFenster);
    setzeAviDateiwaehler([](const AviDateiwahl &w) {
        // Without a proposed name the start value serves as the proposal too: start "/a/b" with an
        // empty name passes "/a/b" for both.
        return frageDatei({w.owner, w.titel, w.filter, 0, w.start, w.endung, w.name.isEmpty() ? w.start : w.name,
                           w.speichern, true});
    });
    setzePanoSpeicherDialog([](const PanoSpeicherAnfrage &a) {
        // Asks for a save path with no name proposed; the scan dialog below does propose one but
        // sets no default extension.
        return frageDatei({a.besitzer, a.titel, a.filter, a.filterIndex, a.startOrdner, a.endung, QString(), true, true});
    });
    setzeScanSpeicherDialog([](const ScanSpeicherAnfrage &a) {
        return frageDatei({a.besitzer, a.titel, a.filter, a.filterIndex, a.startOrdner, QString(), a.vorschlag, true, true});
    });
}

void installiereDruckbogen()
{
    setzeDruckdateiwahl([](QWidget *besitzer, const frmDruckenMulti::Dateiwahl &w) {
        // The last value makes the file's existence a condition for opening only, since a file to
        // be saved may be new.
        return frageDatei({besitzer, w.titel, w.filter, w.filterIndex, w.startordner, w.endung, QString(), w.speichern,
                           !w.speichern});
    });
    setzeDruckbogenOeffner([](const Druckaufruf &a) { zeigeDruckbogenFenster(a.besitzer, a.browser); });
}
