// Covers: src/pagewindow/page_menu_bar.cpp
// The page window's menus in German and English.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/page_window_support.h"

namespace {

// Checks the captions of the page window's menus in both languages against one table of object
// name, German text and English text. eintrag finds the action that carries a caption, and
// alleBeschriftungen takes a snapshot of the window's actions so that two states can be compared.
// One test walks the table after loading in English and again after a switch to German; the other
// uses snapshots to show which language values switch at all and that nothing outside the table
// changes. The language is the global Optionen.Sprache, so the tests set it before they load a
// window or call Sprachumschaltung, and cleanup clears it.
struct Beschriftung {
    const char *Menue;
    const char *Deutsch;
    const char *Englisch;
};

// Every menu the switch sets, by object name (a menu by its menu action).
const Beschriftung kTabelle[] = {
    {"mnuFile", "&Datei", "&File"},
    {"mnuNeuAlbum", "Neues &Album", "New &Album"},
    {"mnuOeffneAlbum", "Albu&m öffnen", "Open Albu&m"},
    {"mnuSpeicherAlbum", "Album &speichern", "&Save Album"},
    {"mnuSpeichernUnterAlbum", "Album speichern &unter...", "Save Album &as..."},
    {"mnuFExit", "&Beenden", "&Close"},
    {"mnuEdit", "&Bearbeiten", "&Edit"},
    {"mnuECut", "&Ausschneiden", "C&ut"},
    {"mnuECopy", "&Kopieren", "&Copie"},
    {"mnuEPaste", "&Einfügen", "&Paste"},
    {"mnuEDelete", "&Löschen", "&Delete"},
    {"mnuESelectAll", "Alles aus&wählen", "Select &all"},
    {"mnuETime", "Uhrzeit/&Datum", "Time/&Date"},
    {"mnuSFind", "&Suchen", "&Search"},
    {"mnuSFindNext", "&Weitersuchen", "Search &next"},
    {"mnuAlbum", "&Album", "&Album"},
    {"mnuFNew", "&Neue Seite hinzufügen", "Add &new page"},
    {"mnuFOpen", "Vorh. Seite hinzu&fügen...", "Add &exist page..."},
    {"mnuSeiteEntfernen", "Seite &entfernen", "&Delete page"},
    {"mnuFClose", "Seite s&chließen", "&Close page"},
    {"mnuFSave", "Seite s&peichern", "&Save page"},
    {"mnuFSaveAs", "Seite spei&chern unter...", "Save page &as..."},
    {"mnuSeitealsvorlage", "Seite als Vorlage...", "Page as pattern..."},
    {"mnuZurSeitenvorlage", "zur Seitenvorlage", "Go to pagepattern"},
    {"mnuZurUmschlagvorlage", "zur Umschlagvorlage", "Go to envelopepattern"},
    {"mnuAnsicht", "&Ansicht", "&View"},
    {"mnuWerkzeug", "&Werkzeug", "&Tools"},
    {"mnuAlbumExplorer", "&AlbumExplorer", "&AlbumExplorer"},
    {"mnuMirvoMirvoExplorer", "&MirvoMirvoExplorer", "&MirvoMirvoExplorer"},
    {"mnuNeuzeichnen", "&Neuzeichnen", "&new drawing"},
    {"mnuOptions", "&Optionen", "&Options"},
    {"mnuFont", "Schrift&art", "Font&type"},
    {"mnuEigenschaften", "&Eigenschaften", "&Properties"},
    {"Einfuegen", "&Einfügen", "&Insert"},
    {"mnuHintergrung", "&Hintergrung...", "&Background..."},
    {"mnuBild", "&Bild", "&Image"},
    {"mnuVieleBilder", "&viele Bilder", "&Many Pictures"},
    {"mnuText", "&Text", "&Text"},
    {"mnuPanorama", "&Panorama", "&Panorama"},
    {"mnuEinfNavigation", "&Navigations-Button", "&Navigation-Button"},
    {"mnuEinfSuchmaschine", "&Suchmaschine", "&Searchmachine"},
    {"mnuExtras", "E&xtras", "E&xtras"},
    {"mnuWizzard", "&Wizzard...", "&Wizzard..."},
    {"mnuGenerieren", "Spezial&seiten generieren", "Special &pages generate"},
    {"mnuHTMLGenerieren", "&HTMLAlbum generieren", "&HTMLAlbum generate"},
    {"mnuHtmlAlbumForMail", "HTMLAlbum&Mail", "HTMLAlbum &Mail"},
    {"mnuVorlagen", "Vor&lagen...", "Pa&ttern..."},
    {"mnuOptionen", "&Optionen...", "&Options..."},
    {"mnuWindow", "&Fenster", "&Windows"},
    {"mnuWCascade", "Ü&berlappend", "&Overlap"},
    {"mnuWTile", "&Anordnen", "&Arrange"},
    {"mnuWArrange", "&Symboleanordnen", "Arrange &Symbols"},
    {"mnuTextChapter", "&Text", "&Text"},
    {"mnuTextBearbeiten", "&Anordnen", "&Arrange"},
    {"mnuTextGanzVorne", "Ganz &vorne", "Bring to &front"},
    {"mnuTextNachVorne", "Nach vo&rne", "One step to f&ront"},
    {"mnuTextNachHinten", "&Nach hinten", "One step to bac&k"},
    {"mnuTextGanzHinten", "Ganz &hinten", "Bring to &back"},
    {"MnuTextEigenschaften", "Eigenschaften", "&Properties"},
    {"mnuBildChap", "Bild", "Picture"},
    {"MnuBildEigenschaften", "Eigenschaften", "&Properties"},
    {"mnuOrbik", "Orbik", "Orbik"},
    {"MnuOrbikEigenschaften", "Eigenschaften", "&Properties"},
    {"mnuHilfe", "&?", "&?"},
    {"Hilfe", "&Hilfe", "&Help"},
    {"mnuInfo", "Inf&o...", "Inf&o..."},
};

// The menu item of the window by object name: the menu action of a menu, else the action.
QAction *eintrag(frmNotePad *w, const char *Name)
{
    // The object names are plain ASCII, so Latin-1 reads them unchanged. The captions hold umlauts
    // and go through fromUtf8 instead.
    const QString name = QString::fromLatin1(Name);
    if (auto *m = w->findChild<QMenu *>(name))
        return m->menuAction();
    // Null when the window has neither a menu nor an action of that name, so a caller checks the
    // result before its first use.
    return w->findChild<QAction *>(name);
}

// The captions of every action of the window, by object name.
QMap<QString, QString> alleBeschriftungen(frmNotePad *w)
{
    // The map holds one text for each name: where several actions share an object name, the last
    // one visited supplies it.
    QMap<QString, QString> m;
    for (QAction *a : w->findChildren<QAction *>())
        m[a->objectName()] = a->text();
    return m;
}

} // namespace

class TstPageLanguage : public QObject {
    Q_OBJECT
    Seitenumgebung u;

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup()
    {
        // The options are global and outlive the window, so the language chosen by one test is
        // taken back here.
        Optionen.Sprache.clear();
        u.cleanup();
    }

    void everyMenuTakesTheCaptionOfTheLanguage()
    {
        // Set before the window is created, because loading already picks the captions.
        Optionen.Sprache = QStringLiteral("englisch");
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot()); // the window loads in English
        for (const Beschriftung &z : kTabelle) {
            QAction *a = eintrag(w, z.Menue);
            // Leaves the test with the name of the missing item, before the next line would read a
            // null action.
            QVERIFY2(a, z.Menue);
            QCOMPARE(a->text(), QString::fromUtf8(z.Englisch));
        }
        // The option alone is only a value; the call after it brings the captions of the open
        // window into line. The second pass needs no null check, since the first found every item.
        Optionen.Sprache = QStringLiteral("deutsch");
        w->Sprachumschaltung();
        for (const Beschriftung &z : kTabelle)
            QCOMPARE(eintrag(w, z.Menue)->text(), QString::fromUtf8(z.Deutsch));
        // This caption names both languages and is not in the table, so it stays readable
        // whichever one is set.
        QCOMPARE(benannt<QAction>(w, "mnuLanguage")->text(), QStringLiteral("&Language/Sprache"));
    }

    void onlyTheTableChanges_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<bool>("wechselt");
        // The one row that switches: the window starts in German and the value matches in exact
        // lower case.
        QTest::newRow("englisch") << "englisch" << true;
        QTest::newRow("Deutsch") << "Deutsch" << false;
        // Capitals do not count as English, so the comparison is case-sensitive and the German
        // captions stay.
        QTest::newRow("ENGLISCH") << "ENGLISCH" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyTheTableChanges()
    {
        QFETCH(QString, sprache);
        QFETCH(bool, wechselt);
        // Each row starts from German, so a switch to English shows up as a difference between the
        // two snapshots.
        Optionen.Sprache = QStringLiteral("deutsch");
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot());
        const QMap<QString, QString> vorher = alleBeschriftungen(w);
        Optionen.Sprache = sprache;
        w->Sprachumschaltung();
        const QMap<QString, QString> nachher = alleBeschriftungen(w);
        QStringList geaendert;
        // Compares by name, going through the earlier snapshot. An item that has gone reads as an
        // empty text and counts as changed if it had a caption. Items spelt alike in both
        // languages, such as "&Text", do not appear in the list even after a switch.
        for (auto it = vorher.cbegin(); it != vorher.cend(); ++it) {
            if (nachher.value(it.key()) != it.value())
                geaendert << it.key();
        }
        if (!wechselt) {
            QCOMPARE(geaendert, QStringList{});
            return;
        }
        // Every item that changed is in the table; language, recent albums and the font list keep
        // theirs.
        QSet<QString> tabelle;
        for (const Beschriftung &z : kTabelle)
            tabelle << QString::fromLatin1(z.Menue);
        // This looks one way only: a changed item must be in the table. That the table's items
        // take the right text is checked by everyMenuTakesTheCaptionOfTheLanguage.
        for (const QString &n : std::as_const(geaendert))
            QVERIFY2(tabelle.contains(n), qPrintable(n));
        QCOMPARE(nachher.value(QStringLiteral("mnuFontName")), QStringLiteral("FontName"));
        QCOMPARE(nachher.value(QStringLiteral("mnuRecentFile1")), vorher.value(QStringLiteral("mnuRecentFile1")));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included below it, where
// the class is already known.
MM_QTEST_REGISTER(tst_page_language, TstPageLanguage)
#include "tst_page_language.moc"
