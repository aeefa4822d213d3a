#pragma once
// The page window's menus: the menus of its menu bar (which the main window shows while the
// window is its active child), the element menu that pops up over an element, the hidden
// picture and panorama menus, and the captions in German or English. Every menu and item is
// named as it is called here ("mnuECut", "mnuEdit", ...; the insert menu is "Einfuegen"), so
// that code and tests outside reach them by name. The menus are children of the window; the
// items run the window's commands (Menuefenster).

#include "pagewindow/main_window_services.h"
#include "pagewindow/recent_albums_menu.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QWidget;

// What the menus ask of their window: the commands their items run, each named after its item
// (frmNotePad says what each does), and whether the window edits a template.
class Menuefenster {
public:
    // A template window is no page of the album's list: it cannot be removed from it.
    virtual bool istVorlage() const = 0;
    // "&Datei"
    virtual void mnuNeuAlbum_Click() = 0;
    virtual void mnuOeffneAlbum_Click() = 0;
    virtual void mnuSpeicherAlbum_Click() = 0;
    virtual void mnuSpeichernUnterAlbum_Click() = 0;
    // Recent entry Index (1..10).
    virtual void mnuRecentFile_Click(int Index) = 0;
    // "&Bearbeiten"
    virtual void mnuECut_Click() = 0;
    virtual void mnuECopy_Click() = 0;
    virtual void mnuEPaste_Click() = 0;
    virtual void mnuEDelete_Click() = 0;
    virtual void mnuESelectAll_Click() = 0;
    virtual void mnuETime_Click() = 0;
    // "Album"
    virtual void mnuFNew_Click() = 0;
    virtual void mnuFOpen_Click() = 0;
    virtual void mnuSeiteEntfernen_Click() = 0;
    virtual void mnuFClose_Click() = 0;
    virtual void mnuFSave_Click() = 0;
    virtual void mnuFSaveAs_Click() = 0;
    virtual void mnuZurSeitenvorlage_Click() = 0;
    virtual void mnuZurUmschlagvorlage_Click() = 0;
    // "&Ansicht" and the hidden "&Optionen"
    virtual void mnuNeuzeichnen_Click() = 0;
    virtual void mnuFontName_Click() = 0;
    virtual void mnuEigenschaften_Click() = 0;
    // "&Einfügen"
    virtual void mnuHintergrung_Click() = 0;
    virtual void mnuBild_Click() = 0;
    virtual void mnuVieleBilder_Click() = 0;
    virtual void mnuText_Click() = 0;
    virtual void mnuPanorama_Click() = 0;
    virtual void mnuEinfNavigation_Click() = 0;
    virtual void mnuEinfSuchmaschine_Click() = 0;
    // "&Fenster"
    virtual void mnuWCascade_Click() = 0;
    virtual void mnuWTile_Click() = 0;
    virtual void mnuWArrange_Click() = 0;
    // The element menu and the hidden picture and panorama menus.
    virtual void mnuTextGanzVorne_Click() = 0;
    virtual void mnuTextNachVorne_Click() = 0;
    virtual void mnuTextNachHinten_Click() = 0;
    virtual void mnuTextGanzHinten_Click() = 0;
    virtual void MnuTextEigenschaften_Click() = 0;
    virtual void MnuBildEigenschaften_Click() = 0;
    virtual void MnuOrbikEigenschaften_Click() = 0;

protected:
    ~Menuefenster() = default;
};

class PageMenuBar : public QObject {
    Q_OBJECT
public:
    // The menus of the window Fenster, whose commands Befehle are.
    PageMenuBar(QWidget *Fenster, Menuefenster &Befehle);

    // The menus of the window's menu bar, in their order.
    const QList<QMenu *> &menues() const { return m_menues; }
    // The item or menu (its menu action) called Name, or null.
    QAction *aktion(const QString &Name) const;
    // The element menu ("Text") and the insert menu ("&Einfügen"), as they pop up.
    QMenu &elementmenue() const { return *mnuTextChapter; }
    QMenu &einfuegemenue() const { return *mnuEinfuegen; }

    // Enables the items of the commands shared with the main window as far as it can run them.
    void aktualisiereHauptbefehle();
    // Cut, copy and delete follow whether something is selected; paste whether the clipboard
    // holds elements.
    void setzeAuswahlbefehle(bool Enabled);
    void setzeEinfuegen(bool Enabled);
    // The background and navigation items: enabled while their dialogs are installed.
    void setzeEinfuegedialoge(bool Hintergrund, bool Navigation);
    // The recent albums, entries 1..10: a non-empty entry shows its item with the shortened
    // path; an empty one leaves the item as it is.
    void zeigeRecentFiles(const std::array<QString, 11> &Dateien);
    // Sets the caption of every menu from the table of the language in Optionen.Sprache
    // ("deutsch" or "englisch", compared exactly); any other value changes nothing.
    // "&Language/Sprache", the recent albums, the separators and the font list keep theirs.
    void Sprachumschaltung();

private:
    // A menu of the menu bar; an item of a menu running Befehl of the window; an item running
    // a command shared with the main window.
    QMenu *menue(const char *Name, const QString &Caption);
    QMenu *untermenue(QMenu *Menue, const char *Name, const QString &Caption);
    QMenu *popupmenue(const char *Name, const QString &Caption);
    QAction *eintrag(QMenu *Menue, const char *Name, const QString &Caption, void (Menuefenster::*Befehl)() = nullptr);
    QAction *hauptbefehl(QMenu *Menue, const char *Name, const QString &Caption, Hauptbefehl Befehl);
    // The menus one by one, in the order of the bar.
    void baueDateimenue();
    void baueBearbeitenmenue();
    void baueAlbummenue();
    void baueAnsichtsmenue();
    void baueOptionsmenue();
    void baueEinfuegenMenue();
    void baueExtrasmenue();
    void baueFenstermenue();
    void baueHilfemenue();
    void baueElementmenue();
    void bauePopupmenues();
    // The list of the child windows at the end of the menu "Fenster", as it is now.
    void zeigeFensterliste();

    QWidget *m_fenster;
    Menuefenster &m_befehle;
    QList<QMenu *> m_menues;
    std::vector<std::pair<QAction *, Hauptbefehl>> m_hauptbefehle;
    QList<QAction *> m_fensterliste; // the entries of the child windows in "Fenster"
    RecentAlbumsMenu m_recentFiles;  // mnuRecentFile 0 to 10 of the file menu

    // "&Datei": the album commands, the end of the program and the recent albums.
    QMenu *mnuFile = nullptr;
    QAction *mnuNeuAlbum = nullptr;            // "Neues &Album"
    QAction *mnuOeffneAlbum = nullptr;         // "Albu&m öffnen"
    QAction *mnuSpeicherAlbum = nullptr;       // "Album &Speichern"
    QAction *mnuSpeichernUnterAlbum = nullptr; // "Album Speichern &unter..."
    QAction *mnuSeperator1 = nullptr;
    QAction *mnuFExit = nullptr; // "&Beenden"
    // "&Bearbeiten"
    QMenu *mnuEdit = nullptr;
    QAction *mnuECut = nullptr;    // "&Ausschneiden"
    QAction *mnuECopy = nullptr;   // "&Kopieren"
    QAction *mnuEPaste = nullptr;  // "&Einfügen"
    QAction *mnuEDelete = nullptr; // "&Löschen"
    QAction *mnuESep1 = nullptr;
    QAction *mnuESelectAll = nullptr; // "Alles aus&wählen"
    QAction *mnuETime = nullptr;      // "Uhrzeit/&Datum", hidden
    QAction *mnuSearch = nullptr;     // hidden separator
    QAction *mnuSFind = nullptr;      // "&Suchen", hidden
    QAction *mnuSFindNext = nullptr;  // "&Weitersuchen", hidden
    // "Album": the pages of the album and this page.
    QMenu *mnuAlbum = nullptr;
    QAction *mnuFNew = nullptr;           // "&Neue Seite Hinzufügen"
    QAction *mnuFOpen = nullptr;          // "Vorh. Seite Hinzu&fügen..."
    QAction *mnuSeiteEntfernen = nullptr; // "Seite &Entfernen"; disabled in template windows
    QAction *mnuFClose = nullptr;         // "Seite S&chließen"
    QAction *mnuFSave = nullptr;          // "Seite S&peichern"
    QAction *mnuFSaveAs = nullptr;        // "Seite Spei&chern unter..."
    QMenu *mnuSeitealsvorlage = nullptr;  // "Seite als Vorlage"
    QAction *mnuZurSeitenvorlage = nullptr;   // "zur Seitenvorlage"
    QAction *mnuZurUmschlagvorlage = nullptr; // "zur Umschlagvorlage"
    // "&Ansicht"
    QMenu *mnuAnsicht = nullptr;
    QAction *mnuWerkzeug = nullptr;           // "&Werkzeug"
    QAction *mnuAlbumExplorer = nullptr;      // "&Album Explorer"
    QAction *mnuMirvoMirvoExplorer = nullptr; // "&Mirvo Mirvo Explorer"
    QAction *sepAnsicht1 = nullptr;
    QAction *mnuNeuzeichnen = nullptr; // "&Neuzeichnen"
    // "&Optionen", a hidden menu.
    QMenu *mnuOptions = nullptr;
    QMenu *mnuFont = nullptr;            // "Schrift&art"
    QAction *mnuFontName = nullptr;      // "FontName"
    QAction *mnuEigenschaften = nullptr; // "&Eigenschaften"
    // "&Einfügen": the page background, the insert tools and the navigation buttons. The
    // release of the right button on the free workspace pops it up as well. The background and
    // the navigation items are enabled once their dialogs are installed (element_dialogs.h).
    QMenu *mnuEinfuegen = nullptr;
    QAction *mnuHintergrung = nullptr;      // "&Hintergrung ..."
    QAction *mnuBild = nullptr;             // "&Bild"
    QAction *mnuVieleBilder = nullptr;      // "&viele Bilder"
    QAction *mnuText = nullptr;             // "&Text"
    QAction *mnuPanorama = nullptr;         // "&Panorama"
    QAction *mnuEinfNavigation = nullptr;   // "&Navigations-Button"
    QAction *mnuEinfSuchmaschine = nullptr; // "&Suchmaschine"
    // "E&xtras": the windows of the wizard, the generators and the options.
    QMenu *mnuExtras = nullptr;
    QAction *mnuWizzard = nullptr;          // "&Wizzard ... "
    QAction *mnuGenerieren = nullptr;       // "Spezial&seiten generieren"
    QAction *mnuHTMLGenerieren = nullptr;   // "&HTMLAlbum generieren"
    QAction *mnuHtmlAlbumForMail = nullptr; // "HTMLAlbum &Mail"
    QAction *mnuVorlagen = nullptr;         // "Vor&lagen ..."
    QAction *mnuOptionen = nullptr;         // "&Optionen..."
    // "&Fenster": arranging the child windows, then the list of them.
    QMenu *mnuWindow = nullptr;
    QAction *mnuWCascade = nullptr; // "Ü&berlappend"
    QAction *mnuWTile = nullptr;    // "&Anordnen"
    QAction *mnuWArrange = nullptr; // "&Symbole anordnen"
    // "&?"
    QMenu *mnuHilfe = nullptr;
    QAction *Hilfe = nullptr;       // "&Hilfe"
    QAction *mnuLanguage = nullptr; // "&Language/Sprache"
    QAction *mnuInfo = nullptr;     // "Inf&o ..."
    // The element menu ("Text", not in the menu bar; it pops up over an element): its
    // submenu "Anordnen" with the four stacking-order commands, and the properties.
    QMenu *mnuTextChapter = nullptr;
    QMenu *mnuTextBearbeiten = nullptr;
    QAction *mnuTextGanzVorne = nullptr;     // "ganz vorne"
    QAction *mnuTextNachVorne = nullptr;     // "nach vorne"
    QAction *mnuTextNachHinten = nullptr;    // "nach hinten"
    QAction *mnuTextGanzHinten = nullptr;    // "ganz hinten"
    QAction *MnuTextEigenschaften = nullptr; // "Eigenschaften"
    // The picture's and the panorama's menus, never shown.
    QMenu *mnuBildChap = nullptr;
    QAction *MnuBildEigenschaften = nullptr; // "Eigenschaften"
    QMenu *mnuOrbik = nullptr;
    QAction *MnuOrbikEigenschaften = nullptr; // "Eigenschaften"
};
