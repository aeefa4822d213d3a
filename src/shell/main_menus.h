#pragma once
// The main window's menu bar: the menus and their items with the commands they run, the
// captions in German or English, and the recent albums at the end of the file menu. While a
// page window is the active child, the bar shows that window's menus in place of its own.

#include "pagewindow/recent_albums_menu.h"

#include <QMenuBar>

#include <QList>

#include <array>
#include <functional>

class QAction;
class QMenu;

class MainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // The bar of `window`; a recent-album item runs RecentFile with its entry number.
    MainMenuBar(QWidget *window, std::function<void(int Index)> RecentFile);

    // The item called Name (its object name, e.g. "mnuNeuAlbum"), whose command the window
    // connects; null when there is none.
    QAction *aktion(const QString &Name) const;

    // Sets every menu caption from the table of the language in Optionen.Sprache ("deutsch"
    // or "englisch"; any other value changes nothing).
    void Sprachumschaltung();
    // Enables the commands of the special pages, the HTML generator and the options window,
    // each when the main window holds the function that opens it.
    void setzeFensterbefehle(bool Spezialseiten, bool HtmlGenerator, bool Optionenfenster);
    // The recent albums (entries 1..10; an empty entry hides its item).
    void zeigeRecentFiles(const std::array<QString, 11> &Dateien);

    // The bar shows these menus (a page window's) in place of its own; an empty list brings its
    // own menus back.
    void zeigeMenues(const QList<QMenu *> &Menus);

private:
    QList<QAction *> m_own; // the bar's own menus, in order
    QMenu *mnuFile = nullptr;
    QAction *mnuNeuAlbum = nullptr;
    QAction *mnuOeffneAlbum = nullptr;
    QAction *mnuSpeicherAlbum = nullptr;
    QAction *mnuSpeichernUnterAlbum = nullptr;
    QAction *mnuSpezial = nullptr;
    QAction *mnuSeperator1 = nullptr;
    QAction *mnuFExit = nullptr;
    RecentAlbumsMenu m_recentFiles; // mnuRecentFile 0 to 10
    QMenu *mnuAlbum = nullptr;
    QAction *mnuFNew = nullptr;
    QAction *mnuFOpen = nullptr;
    QMenu *mnuAnsicht = nullptr;
    QAction *mnuWerkzeug = nullptr;
    QAction *mnuAlbumExplorer = nullptr;
    QAction *mnuMirvoMirvoExplorer = nullptr;
    QMenu *mnuExtras = nullptr;
    QAction *mnuWizzard = nullptr;
    QAction *mnuGenerieren = nullptr;
    QAction *mnuHTMLGenerieren = nullptr;
    QAction *mnuHtmlAlbumForMail = nullptr;
    QAction *mnuVorlagen = nullptr;
    QAction *mnuOptionen = nullptr;
    QMenu *mnuHilfe = nullptr;
    QAction *Hilfe = nullptr;
    QAction *mnuLanguage = nullptr;
    QAction *mnuInfo = nullptr;
};
