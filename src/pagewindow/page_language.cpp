// The page window's menus in German or English.

#include "pagewindow/page_window.h"

#include "base/program_options.h"

#include <QAction>
#include <QMenu>

// Relabels the existing actions in place: only their text changes, so shortcuts, enabled states
// and connections survive, and the method can run again after each change of Optionen.Sprache. The
// table is rebuilt from the member pointers on each call. Menus are dereferenced for their
// menuAction() while it is built, so they must all exist before the first call.
void frmNotePad::Sprachumschaltung()
{
    // The comparison is case-sensitive. "Deutsch" with a capital D makes this false, then also
    // differs from "englisch", so the method returns with the captions untouched.
    const bool deutsch = Optionen.Sprache == QLatin1String("deutsch");
    // Past this check a false deutsch can only mean "englisch", which is why one bool is enough to
    // pick the column in the loop below.
    if (!deutsch && Optionen.Sprache != QLatin1String("englisch"))
        return;
    // One row ties an action to both of its captions. A menu is entered through its menuAction(),
    // whose text is the menu's title, so menus and plain items share one pointer type and one
    // loop.
    struct Zeile {
        // Must not be null, since the loop calls setText on it without a check.
        QAction *Menue;
        // Both captions point to string literals, so nothing has to be freed. An ampersand marks
        // the letter that follows it as the keyboard mnemonic.
        const char *Deutsch;
        const char *Englisch;
    };
    // In the order the captions are set.
    const Zeile tabelle[] = {
        {mnuFile->menuAction(), "&Datei", "&File"},
        {mnuNeuAlbum, "Neues &Album", "New &Album"},
        {mnuOeffneAlbum, "Albu&m öffnen", "Open Albu&m"},
        {mnuSpeicherAlbum, "Album &speichern", "&Save Album"},
        {mnuSpeichernUnterAlbum, "Album speichern &unter...", "Save Album &as..."},
        {mnuFExit, "&Beenden", "&Close"},
        {mnuEdit->menuAction(), "&Bearbeiten", "&Edit"},
        {mnuECut, "&Ausschneiden", "C&ut"},
        {mnuECopy, "&Kopieren", "&Copie"},
        {mnuEPaste, "&Einfügen", "&Paste"},
        {mnuEDelete, "&Löschen", "&Delete"},
        {mnuESelectAll, "Alles aus&wählen", "Select &all"},
        {mnuETime, "Uhrzeit/&Datum", "Time/&Date"},
        {mnuSFind, "&Suchen", "&Search"},
        {mnuSFindNext, "&Weitersuchen", "Search &next"},
        {mnuAlbum->menuAction(), "&Album", "&Album"},
        {mnuFNew, "&Neue Seite hinzufügen", "Add &new page"},
        {mnuFOpen, "Vorh. Seite hinzu&fügen...", "Add &exist page..."},
        {mnuSeiteEntfernen, "Seite &entfernen", "&Delete page"},
        {mnuFClose, "Seite s&chließen", "&Close page"},
        {mnuFSave, "Seite s&peichern", "&Save page"},
        {mnuFSaveAs, "Seite spei&chern unter...", "Save page &as..."},
        {mnuSeitealsvorlage->menuAction(), "Seite als Vorlage...", "Page as pattern..."},
        {mnuZurSeitenvorlage, "zur Seitenvorlage", "Go to pagepattern"},
        {mnuZurUmschlagvorlage, "zur Umschlagvorlage", "Go to envelopepattern"},
        {mnuAnsicht->menuAction(), "&Ansicht", "&View"},
        {mnuWerkzeug, "&Werkzeug", "&Tools"},
        {mnuAlbumExplorer, "&AlbumExplorer", "&AlbumExplorer"},
        {mnuMirvoMirvoExplorer, "&MirvoMirvoExplorer", "&MirvoMirvoExplorer"},
        {mnuNeuzeichnen, "&Neuzeichnen", "&new drawing"},
        {mnuOptions->menuAction(), "&Optionen", "&Options"},
        {mnuFont->menuAction(), "Schrift&art", "Font&type"},
        {mnuEigenschaften, "&Eigenschaften", "&Properties"},
        {mnuEinfuegen->menuAction(), "&Einfügen", "&Insert"},
        {mnuHintergrung, "&Hintergrung...", "&Background..."},
        {mnuBild, "&Bild", "&Image"},
        {mnuVieleBilder, "&viele Bilder", "&Many Pictures"},
        {mnuText, "&Text", "&Text"},
        {mnuPanorama, "&Panorama", "&Panorama"},
        {mnuEinfNavigation, "&Navigations-Button", "&Navigation-Button"},
        {mnuEinfSuchmaschine, "&Suchmaschine", "&Searchmachine"},
        {mnuExtras->menuAction(), "E&xtras", "E&xtras"},
        {mnuWizzard, "&Wizzard...", "&Wizzard..."},
        {mnuGenerieren, "Spezial&seiten generieren", "Special &pages generate"},
        {mnuHTMLGenerieren, "&HTMLAlbum generieren", "&HTMLAlbum generate"},
        {mnuHtmlAlbumForMail, "HTMLAlbum&Mail", "HTMLAlbum &Mail"},
        {mnuVorlagen, "Vor&lagen...", "Pa&ttern..."},
        {mnuOptionen, "&Optionen...", "&Options..."},
        {mnuWindow->menuAction(), "&Fenster", "&Windows"},
        {mnuWCascade, "Ü&berlappend", "&Overlap"},
        {mnuWTile, "&Anordnen", "&Arrange"},
        {mnuWArrange, "&Symboleanordnen", "Arrange &Symbols"},
        {mnuTextChapter->menuAction(), "&Text", "&Text"},
        {mnuTextBearbeiten->menuAction(), "&Anordnen", "&Arrange"},
        {mnuTextGanzVorne, "Ganz &vorne", "Bring to &front"},
        {mnuTextNachVorne, "Nach vo&rne", "One step to f&ront"},
        {mnuTextNachHinten, "&Nach hinten", "One step to bac&k"},
        {mnuTextGanzHinten, "Ganz &hinten", "Bring to &back"},
        {MnuTextEigenschaften, "Eigenschaften", "&Properties"},
        {mnuBildChap->menuAction(), "Bild", "Picture"},
        {MnuBildEigenschaften, "Eigenschaften", "&Properties"},
        {mnuOrbik->menuAction(), "Orbik", "Orbik"},
        {MnuOrbikEigenschaften, "Eigenschaften", "&Properties"},
        {mnuHilfe->menuAction(), "&?", "&?"},
        {Hilfe, "&Hilfe", "&Help"},
        {mnuInfo, "Inf&o...", "Inf&o..."},
    };
    // For mnuECut this sets "&Ausschneiden" when deutsch is true and "C&ut" otherwise. The
    // literals are read as UTF-8 because an umlaut such as the one in "&Löschen" takes two bytes
    // there; reading them as Latin-1 would show two wrong characters in its place.
    for (const Zeile &z : tabelle)
        z.Menue->setText(QString::fromUtf8(deutsch ? z.Deutsch : z.Englisch));
}
