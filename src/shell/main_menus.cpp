/*
 * Builds the main window's menu bar once, in the constructor, and gives every action a name that
 * aktion can look up, since the items are created without a command. After that the actions stay
 * and only their state changes: setzeFensterbefehle enables or greys them, Sprachumschaltung
 * exchanges their captions, and zeigeMenues swaps the title actions that stand in the bar. The
 * list m_own, taken when the constructor has added its last menu, is what zeigeMenues puts back
 * when no other menus are given.
 */
#include "shell/main_menus.h"

#include "pagewindow/menu_captions.h"

#include <QAction>
#include <QMenu>

namespace {

// The menu becomes the parent of the action, so the item lives as long as its menu and a recursive
// search from the bar reaches it.
QAction *eintrag(QMenu *menue, const char *name, const QString &caption)
{
    QAction *a = menue->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

// The menu and its title action get the same name. A search by name stays clear all the same,
// because aktion asks for a QAction and so passes over the QMenu.
QMenu *menue(QMenuBar *leiste, const char *name, const QString &caption)
{
    QMenu *m = leiste->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

MainMenuBar::MainMenuBar(QWidget *window, std::function<void(int Index)> RecentFile)
    : QMenuBar(window)
{
    setObjectName(QStringLiteral("Menueleiste"));
    QMenuBar *leiste = this;
    // The order in which the menus are created is their order in the bar, and later their order in
    // m_own.
    mnuFile = menue(leiste, "mnuFile", QStringLiteral("&Datei"));
    mnuNeuAlbum = eintrag(mnuFile, "mnuNeuAlbum", QStringLiteral("Neues &Album"));
    mnuOeffneAlbum = eintrag(mnuFile, "mnuOeffneAlbum", QStringLiteral("Albu&m öffnen"));
    mnuSpeicherAlbum = eintrag(mnuFile, "mnuSpeicherAlbum", QStringLiteral("Album &Speichern"));
    mnuSpeichernUnterAlbum = eintrag(mnuFile, "mnuSpeichernUnterAlbum", QStringLiteral("Album Speichern &unter..."));
    mnuSpezial = eintrag(mnuFile, "mnuSpezial", QStringLiteral("&Spezial"));
    // The item is hidden but still exists, so a lookup by its name succeeds and its command can be
    // connected.
    mnuSpezial->setVisible(false);
    mnuSeperator1 = mnuFile->addSeparator();
    mnuSeperator1->setObjectName(QStringLiteral("mnuSeperator1"));
    mnuFExit = eintrag(mnuFile, "mnuFExit", QStringLiteral("&Beenden"));
    // Built after the exit item, so that the recent albums follow it at the end of the menu.
    // RecentFile is moved from here and must not be used below.
    m_recentFiles.build(mnuFile, std::move(RecentFile));

    mnuAlbum = menue(leiste, "mnuAlbum", QStringLiteral("Al&bum"));
    mnuFNew = eintrag(mnuAlbum, "mnuFNew", QStringLiteral("&Neue Seite Hinzufügen"));
    mnuFNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFOpen = eintrag(mnuAlbum, "mnuFOpen", QStringLiteral("Vorh. Seite Hinzu&fügen"));

    mnuAnsicht = menue(leiste, "mnuAnsicht", QStringLiteral("&Ansicht"));
    mnuWerkzeug = eintrag(mnuAnsicht, "mnuWerkzeug", QStringLiteral("&Werkzeug"));
    mnuAlbumExplorer = eintrag(mnuAnsicht, "mnuAlbumExplorer", QStringLiteral("&Album Explorer"));
    mnuMirvoMirvoExplorer = eintrag(mnuAnsicht, "mnuMirvoMirvoExplorer", QStringLiteral("&MirvoMirvo Explorer"));

    mnuExtras = menue(leiste, "mnuExtras", QStringLiteral("E&xtras"));
    mnuWizzard = eintrag(mnuExtras, "mnuWizzard", QStringLiteral("&Wizzard ..."));
    mnuGenerieren = eintrag(mnuExtras, "mnuGenerieren", QStringLiteral("Spezial&seiten generieren"));
    mnuHTMLGenerieren = eintrag(mnuExtras, "mnuHTMLGenerieren", QStringLiteral("&HTMLAlbum generieren"));
    mnuHtmlAlbumForMail = eintrag(mnuExtras, "mnuHtmlAlbumForMail", QStringLiteral("HTMLAlbum  &Mail"));
    mnuVorlagen = eintrag(mnuExtras, "mnuVorlagen", QStringLiteral("Vor&lagen..."));
    mnuOptionen = eintrag(mnuExtras, "mnuOptionen", QStringLiteral("&Optionen..."));

    mnuHilfe = menue(leiste, "mnuHilfe", QStringLiteral("&?"));
    Hilfe = eintrag(mnuHilfe, "Hilfe", QStringLiteral("&Hilfe"));
    mnuLanguage = eintrag(mnuHilfe, "mnuLanguage", QStringLiteral("&Language/Sprache"));
    mnuInfo = eintrag(mnuHilfe, "mnuInfo", QStringLiteral("Inf&o .."));

    // Must stay after the last menu: one added later would vanish from the bar as soon as
    // zeigeMenues brings the own menus back.
    m_own = actions();
}

// Searches all descendants, so items inside the menus are found as well as the title actions. The
// main window connects the result without testing it, so a name changed in the constructor must
// change in its command table too.
QAction *MainMenuBar::aktion(const QString &Name) const
{
    return findChild<QAction *>(Name);
}

// Works on the title actions alone: a list of two menus puts exactly their two titles in the bar,
// in the order given.
void MainMenuBar::zeigeMenues(const QList<QMenu *> &Menus)
{
    QList<QAction *> zeigen;
    for (QMenu *m : Menus)
        zeigen.append(m->menuAction());
    if (zeigen.isEmpty())
        zeigen = m_own;
    // The same actions in the same order need no rebuilding. This runs on each change of the
    // active page window, so the bar is left alone when nothing differs.
    if (actions() == zeigen)
        return;
    // The menus stay with their owners; only their places in the bar change.
    for (QAction *a : actions())
        removeAction(a);
    // Appends at the end, which is why the old titles have to be taken out first.
    addActions(zeigen);
}

// One flag can govern several items: HtmlGenerator both HTML exports, Optionenfenster the
// templates, the options and the language choice. A disabled item stays visible in grey.
void MainMenuBar::setzeFensterbefehle(bool Spezialseiten, bool HtmlGenerator, bool Optionenfenster)
{
    mnuGenerieren->setEnabled(Spezialseiten);
    mnuHTMLGenerieren->setEnabled(HtmlGenerator);
    mnuHtmlAlbumForMail->setEnabled(HtmlGenerator);
    mnuVorlagen->setEnabled(Optionenfenster);
    mnuOptionen->setEnabled(Optionenfenster);
    mnuLanguage->setEnabled(Optionenfenster);
}

void MainMenuBar::zeigeRecentFiles(const std::array<QString, 11> &Dateien)
{
    m_recentFiles.show(Dateien, RecentAlbumsMenu::EmptyEntries::Hide);
}

// Each row holds an action, its German and its English caption; a menu is represented by its title
// action. The letter after "&" differs between the languages, for example "&Datei" and "&File".
// mnuLanguage has no row and so keeps its bilingual caption, and the constructor's captions stand
// until the first call.
void MainMenuBar::Sprachumschaltung()
{
    beschrifteMenues({
        {mnuFile->menuAction(), "&Datei", "&File"},
        {mnuNeuAlbum, "Neues &Album", "New &Album"},
        {mnuOeffneAlbum, "Albu&m öffnen", "Open Albu&m"},
        {mnuSpeicherAlbum, "Album &speichern", "&Save Album"},
        {mnuSpeichernUnterAlbum, "Album speichern &unter...", "Save Album &as..."},
        {mnuSpezial, "&Spezial", "&Special"},
        {mnuFExit, "&Beenden", "&Close"},
        {mnuAlbum->menuAction(), "&Album", "&Album"},
        {mnuFNew, "&Neue Seite hinzufügen", "Add &new page"},
        {mnuFOpen, "Vorh. Seite hinzu&fügen", "Add &exist page"},
        {mnuAnsicht->menuAction(), "&Ansicht", "&View"},
        {mnuWerkzeug, "&Werkzeug", "&Tools"},
        {mnuAlbumExplorer, "&Album Explorer", "&Album Explorer"},
        {mnuMirvoMirvoExplorer, "&MirvoMirvo Explorer", "&MirvoMirvo Explorer"},
        {mnuExtras->menuAction(), "E&xtras", "E&xtras"},
        {mnuWizzard, "&Wizzard ...", "&Wizzard ..."},
        {mnuGenerieren, "Spezial&seiten generieren", "Special&pages generate"},
        {mnuHTMLGenerieren, "&HTMLAlbum generieren", "&HTMLAlbum generate"},
        {mnuHtmlAlbumForMail, "HTMLAlbum  &Mail", "HTMLAlbum  &Mail"},
        {mnuVorlagen, "Vor&lagen...", "Pa&ttern..."},
        {mnuOptionen, "&Optionen...", "&Options..."},
        {mnuHilfe->menuAction(), "&?", "&?"},
        {Hilfe, "&Hilfe", "&Help"},
        {mnuInfo, "Inf&o ..", "Inf&o .."},
    });
}
