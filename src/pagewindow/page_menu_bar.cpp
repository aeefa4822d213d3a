/*
 * Builds a page window's menus once, in the constructor, and afterwards only switches, relabels or
 * refills them. An item's click takes one of two paths: to the window's own command through the
 * Menuefenster interface, or to the main window through hauptfenster().ausfuehren(). Items of the
 * second kind are also recorded in m_hauptbefehle, and their enabled state is refreshed whenever a
 * menu of the bar is about to open. The setters and the caption switch use the item pointers
 * unchecked and so rely on the finished construction. The list of child windows is the one part
 * rebuilt at each opening of its menu.
 */
#include "pagewindow/page_menu_bar.h"

#include "base/general_helpers.h"
#include "pagewindow/menu_captions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace {

// Menu items whose shortcut works wherever the keyboard is in the main window, while the menu
// is in its menu bar.
void setzeMenuetaste(QAction *a, const QKeySequence &Taste)
{
    a->setShortcut(Taste);
    a->setShortcutContext(Qt::WindowShortcut);
}

// A menu and its menu action are separate objects with separate names. Both get the same one, so a
// search by either type finds the right entry. The names are read as Latin-1, so they should stay
// plain ASCII.
void benenneMenue(QMenu *m, const char *Name)
{
    m->setObjectName(QString::fromLatin1(Name));
    m->menuAction()->setObjectName(QString::fromLatin1(Name));
}

} // namespace

// Befehle is kept by reference and must outlive the items that call it. It is already used in
// here: baueAlbummenue() asks istVorlage(), so whatever that answer depends on must be set before
// this object is made. The main window's services are needed during construction too, for the last
// call.
PageMenuBar::PageMenuBar(QWidget *Fenster, Menuefenster &Befehle)
    : QObject(Fenster)
    , m_fenster(Fenster)
    , m_befehle(Befehle)
{
    setObjectName(QStringLiteral("Seitenmenues"));
    // The order of these calls is the order of the menus in the bar, because menue() appends each
    // one to m_menues.
    baueDateimenue();
    baueBearbeitenmenue();
    baueAlbummenue();
    baueAnsichtsmenue();
    baueOptionsmenue();
    baueEinfuegenMenue();
    baueExtrasmenue();
    baueFenstermenue();
    baueHilfemenue();
    // The menus that are popped up, not in the bar.
    baueElementmenue();
    bauePopupmenues();
    // Has to come last, when m_hauptbefehle is complete. It gives the shared items their right
    // state before a menu has been opened for the first time.
    aktualisiereHauptbefehle();
}

// The search is recursive, so it also reaches submenus and items, which are children of their menu
// and not of the window.
QAction *PageMenuBar::aktion(const QString &Name) const
{
    // Menus are tried first and answered with their action: "mnuEdit" gives the title entry in the
    // bar, while "mnuECut" matches no menu and falls through to the search for items.
    if (auto *m = m_fenster->findChild<QMenu *>(Name))
        return m->menuAction();
    // Null when nothing has that name, so callers have to check the result.
    return m_fenster->findChild<QAction *>(Name);
}

// The window becomes the parent and deletes the menu; m_menues only refers to it. Opening any one
// menu of the bar refreshes all shared commands, not just those it contains.
QMenu *PageMenuBar::menue(const char *Name, const QString &Caption)
{
    auto *m = new QMenu(Caption, m_fenster);
    benenneMenue(m, Name);
    // The shared commands follow what the main window can run at the moment.
    connect(m, &QMenu::aboutToShow, this, &PageMenuBar::aktualisiereHauptbefehle);
    // Only menus made here enter this list, which is what menues() hands out for the bar. Submenus
    // and popups stay out of it.
    m_menues.append(m);
    return m;
}

// The submenu belongs to Menue, which also shows it as an entry. It needs no refresh of its own,
// since the parent menu of the bar has to open first.
QMenu *PageMenuBar::untermenue(QMenu *Menue, const char *Name, const QString &Caption)
{
    QMenu *m = Menue->addMenu(Caption);
    benenneMenue(m, Name);
    return m;
}

// Like menue(), but without the entry in m_menues and without the refresh on opening. An item made
// with hauptbefehl() in such a menu would therefore show the state of the last refresh.
QMenu *PageMenuBar::popupmenue(const char *Name, const QString &Caption)
{
    auto *m = new QMenu(Caption, m_fenster);
    benenneMenue(m, Name);
    return m;
}

// Creates the item as a child of Menue, at its end, so the order of the calls is the order on
// screen. Befehl may be left out: the item then does nothing when chosen until someone connects
// it, as hauptbefehl() does.
QAction *PageMenuBar::eintrag(QMenu *Menue, const char *Name, const QString &Caption, void (Menuefenster::*Befehl)())
{
    QAction *a = Menue->addAction(Caption);
    a->setObjectName(QString::fromLatin1(Name));
    // Calling through a null member pointer is undefined, so an item without a command gets no
    // connection at all.
    if (Befehl) {
        // The lambda takes this pointer instead of the menu bar object, and the connection is tied
        // to the window, so it ends when the window is destroyed.
        Menuefenster *befehle = &m_befehle;
        // The member pointer names a pure virtual method, so the call is dispatched to the
        // override in the actual window.
        connect(a, &QAction::triggered, m_fenster, [befehle, Befehl] { (befehle->*Befehl)(); });
    }
    return a;
}

// Passes no command to eintrag(), so the item does not also run something in the page window; its
// one action is the call to the main window.
QAction *PageMenuBar::hauptbefehl(QMenu *Menue, const char *Name, const QString &Caption, Hauptbefehl Befehl)
{
    QAction *a = eintrag(Menue, Name, Caption);
    // The main window is looked up at the click, not when the menu is built, so no reference to it
    // is stored in the item.
    connect(a, &QAction::triggered, this, [Befehl] { hauptfenster().ausfuehren(Befehl); });
    // Without this pair aktualisiereHauptbefehle() would not know the item, and it would stay
    // enabled even when the main window cannot run the command.
    m_hauptbefehle.emplace_back(a, Befehl);
    return a;
}

// The recent albums are built last, after the entry that ends the program.
void PageMenuBar::baueDateimenue()
{
    mnuFile = menue("mnuFile", QStringLiteral("&Datei"));
    mnuNeuAlbum = eintrag(mnuFile, "mnuNeuAlbum", QStringLiteral("Neues &Album"), &Menuefenster::mnuNeuAlbum_Click);
    mnuOeffneAlbum = eintrag(mnuFile, "mnuOeffneAlbum", QStringLiteral("Albu&m öffnen"), &Menuefenster::mnuOeffneAlbum_Click);
    mnuSpeicherAlbum =
        eintrag(mnuFile, "mnuSpeicherAlbum", QStringLiteral("Album &Speichern"), &Menuefenster::mnuSpeicherAlbum_Click);
    mnuSpeichernUnterAlbum = eintrag(mnuFile, "mnuSpeichernUnterAlbum", QStringLiteral("Album Speichern &unter..."),
                                     &Menuefenster::mnuSpeichernUnterAlbum_Click);
    mnuSeperator1 = mnuFile->addSeparator();
    mnuSeperator1->setObjectName(QStringLiteral("mnuSeperator1"));
    mnuFExit = hauptbefehl(mnuFile, "mnuFExit", QStringLiteral("&Beenden"), Hauptbefehl::Beenden);
    Menuefenster *befehle = &m_befehle;
    // One callback serves all recent entries. The index tells the window which one was chosen.
    m_recentFiles.build(mnuFile, [befehle](int i) { befehle->mnuRecentFile_Click(i); });
}

void PageMenuBar::baueBearbeitenmenue()
{
    // The commands that need a selection start disabled and follow it; paste follows the
    // clipboard.
    mnuEdit = menue("mnuEdit", QStringLiteral("&Bearbeiten"));
    // Common steps for the edit items: create, disable, and set a shortcut if there is one. Items
    // that do not depend on the selection or the clipboard have to be enabled again afterwards.
    const auto befehl = [this](const char *name, const QString &text, const QKeySequence &taste, void (Menuefenster::*handler)()) {
        QAction *a = eintrag(mnuEdit, name, text, handler);
        // A disabled action does not react to its shortcut either, so Ctrl+X does nothing until
        // setzeAuswahlbefehle(true) is called.
        a->setEnabled(false);
        if (!taste.isEmpty())
            setzeMenuetaste(a, taste);
        return a;
    };
    mnuECut = befehl("mnuECut", QStringLiteral("&Ausschneiden"), QKeySequence(Qt::CTRL | Qt::Key_X), &Menuefenster::mnuECut_Click);
    mnuECopy = befehl("mnuECopy", QStringLiteral("&Kopieren"), QKeySequence(Qt::CTRL | Qt::Key_C), &Menuefenster::mnuECopy_Click);
    mnuEPaste = befehl("mnuEPaste", QStringLiteral("&Einfügen"), QKeySequence(Qt::CTRL | Qt::Key_V), &Menuefenster::mnuEPaste_Click);
    mnuEDelete = befehl("mnuEDelete", QStringLiteral("&Löschen"), QKeySequence(Qt::Key_Delete), &Menuefenster::mnuEDelete_Click);
    mnuESep1 = mnuEdit->addSeparator();
    mnuESep1->setObjectName(QStringLiteral("mnuESep1"));
    mnuESelectAll = befehl("mnuESelectAll", QStringLiteral("Alles aus&wählen"), QKeySequence(Qt::CTRL | Qt::Key_A),
                           &Menuefenster::mnuESelectAll_Click);
    // Selecting everything needs no earlier selection, so this takes back the disabling done by
    // the helper. No setter of this class touches the item later.
    mnuESelectAll->setEnabled(true);
    // The empty key sequence makes the helper skip the shortcut.
    mnuETime = befehl("mnuETime", QStringLiteral("Uhrzeit/&Datum"), QKeySequence(), &Menuefenster::mnuETime_Click);
    mnuETime->setEnabled(true);
    mnuSearch = mnuEdit->addSeparator();
    mnuSearch->setObjectName(QStringLiteral("mnuSearch"));
    // Created without a command, like the next one. Both still need to exist, because
    // Sprachumschaltung() writes captions to them.
    mnuSFind = eintrag(mnuEdit, "mnuSFind", QStringLiteral("&Suchen"));
    mnuSFindNext = eintrag(mnuEdit, "mnuSFindNext", QStringLiteral("&Weitersuchen"));
    setzeMenuetaste(mnuSFindNext, QKeySequence(Qt::Key_F3));
    // Hiding the separator along with the three items keeps the menu from ending in a stray line.
    for (QAction *a : {mnuETime, mnuSearch, mnuSFind, mnuSFindNext})
        a->setVisible(false);
}

// Whether a page can be removed is decided once, while this menu is built; nothing in this class
// looks at istVorlage() again later.
void PageMenuBar::baueAlbummenue()
{
    mnuAlbum = menue("mnuAlbum", QStringLiteral("Album"));
    mnuFNew = eintrag(mnuAlbum, "mnuFNew", QStringLiteral("&Neue Seite Hinzufügen"), &Menuefenster::mnuFNew_Click);
    setzeMenuetaste(mnuFNew, QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFOpen = eintrag(mnuAlbum, "mnuFOpen", QStringLiteral("Vorh. Seite Hinzu&fügen..."), &Menuefenster::mnuFOpen_Click);
    mnuSeiteEntfernen =
        eintrag(mnuAlbum, "mnuSeiteEntfernen", QStringLiteral("Seite &Entfernen"), &Menuefenster::mnuSeiteEntfernen_Click);
    // A template window is no page of the album's list.
    mnuSeiteEntfernen->setEnabled(!m_befehle.istVorlage());
    mnuFClose = eintrag(mnuAlbum, "mnuFClose", QStringLiteral("Seite S&chließen"), &Menuefenster::mnuFClose_Click);
    mnuFSave = eintrag(mnuAlbum, "mnuFSave", QStringLiteral("Seite S&peichern"), &Menuefenster::mnuFSave_Click);
    mnuFSaveAs = eintrag(mnuAlbum, "mnuFSaveAs", QStringLiteral("Seite Spei&chern unter..."), &Menuefenster::mnuFSaveAs_Click);
    // The submenu has to be created before its two entries, which are added to it and not to
    // mnuAlbum.
    mnuSeitealsvorlage = untermenue(mnuAlbum, "mnuSeitealsvorlage", QStringLiteral("Seite als Vorlage"));
    mnuZurSeitenvorlage = eintrag(mnuSeitealsvorlage, "mnuZurSeitenvorlage", QStringLiteral("zur Seitenvorlage"),
                                  &Menuefenster::mnuZurSeitenvorlage_Click);
    mnuZurUmschlagvorlage = eintrag(mnuSeitealsvorlage, "mnuZurUmschlagvorlage", QStringLiteral("zur Umschlagvorlage"),
                                    &Menuefenster::mnuZurUmschlagvorlage_Click);
}

// Two kinds of item share this menu. The first three go to the main window and can be greyed by
// the refresh; redrawing runs in the page window and stays enabled.
void PageMenuBar::baueAnsichtsmenue()
{
    mnuAnsicht = menue("mnuAnsicht", QStringLiteral("&Ansicht"));
    mnuWerkzeug = hauptbefehl(mnuAnsicht, "mnuWerkzeug", QStringLiteral("&Werkzeug"), Hauptbefehl::Werkzeug);
    mnuAlbumExplorer = hauptbefehl(mnuAnsicht, "mnuAlbumExplorer", QStringLiteral("&Album Explorer"), Hauptbefehl::AlbumExplorer);
    mnuMirvoMirvoExplorer = hauptbefehl(mnuAnsicht, "mnuMirvoMirvoExplorer", QStringLiteral("&Mirvo Mirvo Explorer"),
                                        Hauptbefehl::MirvoMirvoExplorer);
    sepAnsicht1 = mnuAnsicht->addSeparator();
    sepAnsicht1->setObjectName(QStringLiteral("sepAnsicht1"));
    mnuNeuzeichnen = eintrag(mnuAnsicht, "mnuNeuzeichnen", QStringLiteral("&Neuzeichnen"), &Menuefenster::mnuNeuzeichnen_Click);
    setzeMenuetaste(mnuNeuzeichnen, QKeySequence(Qt::Key_F4));
}

void PageMenuBar::baueOptionsmenue()
{
    // A menu of the bar that is never shown; its items are reached only from code.
    mnuOptions = menue("mnuOptions", QStringLiteral("&Optionen"));
    // A menu bar shows a menu through its action, so hiding the action hides the title. The menu
    // itself remains in menues() and can still be found by name.
    mnuOptions->menuAction()->setVisible(false);
    mnuFont = untermenue(mnuOptions, "mnuFont", QStringLiteral("Schrift&art"));
    mnuFontName = eintrag(mnuFont, "mnuFontName", QStringLiteral("FontName"), &Menuefenster::mnuFontName_Click);
    mnuEigenschaften =
        eintrag(mnuOptions, "mnuEigenschaften", QStringLiteral("&Eigenschaften"), &Menuefenster::mnuEigenschaften_Click);
}

// The same menu object serves the bar and, through einfuegemenue(), the popup, so a state set by
// setzeEinfuegedialoge() holds in both places.
void PageMenuBar::baueEinfuegenMenue()
{
    // The object name differs from the member's: aktion("Einfuegen") finds this menu, a search for
    // "mnuEinfuegen" does not.
    mnuEinfuegen = menue("Einfuegen", QStringLiteral("&Einfügen"));
    mnuHintergrung = eintrag(mnuEinfuegen, "mnuHintergrung", QStringLiteral("&Hintergrung ..."), &Menuefenster::mnuHintergrung_Click);
    mnuBild = eintrag(mnuEinfuegen, "mnuBild", QStringLiteral("&Bild"), &Menuefenster::mnuBild_Click);
    mnuVieleBilder = eintrag(mnuEinfuegen, "mnuVieleBilder", QStringLiteral("&viele Bilder"), &Menuefenster::mnuVieleBilder_Click);
    mnuText = eintrag(mnuEinfuegen, "mnuText", QStringLiteral("&Text"), &Menuefenster::mnuText_Click);
    mnuPanorama = eintrag(mnuEinfuegen, "mnuPanorama", QStringLiteral("&Panorama"), &Menuefenster::mnuPanorama_Click);
    mnuEinfNavigation = eintrag(mnuEinfuegen, "mnuEinfNavigation", QStringLiteral("&Navigations-Button"),
                                &Menuefenster::mnuEinfNavigation_Click);
    mnuEinfSuchmaschine =
        eintrag(mnuEinfuegen, "mnuEinfSuchmaschine", QStringLiteral("&Suchmaschine"), &Menuefenster::mnuEinfSuchmaschine_Click);
}

// All items here are shared commands, so the page window takes no part in running them and their
// enabled state comes from the main window alone.
void PageMenuBar::baueExtrasmenue()
{
    mnuExtras = menue("mnuExtras", QStringLiteral("E&xtras"));
    mnuWizzard = hauptbefehl(mnuExtras, "mnuWizzard", QStringLiteral("&Wizzard ... "), Hauptbefehl::Wizzard);
    mnuGenerieren =
        hauptbefehl(mnuExtras, "mnuGenerieren", QStringLiteral("Spezial&seiten generieren"), Hauptbefehl::Spezialseiten);
    mnuHTMLGenerieren =
        hauptbefehl(mnuExtras, "mnuHTMLGenerieren", QStringLiteral("&HTMLAlbum generieren"), Hauptbefehl::HtmlAlbum);
    mnuHtmlAlbumForMail =
        hauptbefehl(mnuExtras, "mnuHtmlAlbumForMail", QStringLiteral("HTMLAlbum &Mail"), Hauptbefehl::HtmlAlbumMail);
    mnuVorlagen = hauptbefehl(mnuExtras, "mnuVorlagen", QStringLiteral("Vor&lagen ..."), Hauptbefehl::Vorlagen);
    mnuOptionen = hauptbefehl(mnuExtras, "mnuOptionen", QStringLiteral("&Optionen..."), Hauptbefehl::Optionen);
}

void PageMenuBar::baueFenstermenue()
{
    mnuWindow = menue("mnuWindow", QStringLiteral("&Fenster"));
    mnuWCascade = eintrag(mnuWindow, "mnuWCascade", QStringLiteral("Ü&berlappend"), &Menuefenster::mnuWCascade_Click);
    mnuWTile = eintrag(mnuWindow, "mnuWTile", QStringLiteral("&Anordnen"), &Menuefenster::mnuWTile_Click);
    mnuWArrange = eintrag(mnuWindow, "mnuWArrange", QStringLiteral("&Symbole anordnen"), &Menuefenster::mnuWArrange_Click);
    // This is a second connection to the same signal, next to the one made in menue(); both run
    // before the menu appears. Until the first opening the menu holds only the three arranging
    // commands.
    connect(mnuWindow, &QMenu::aboutToShow, this, &PageMenuBar::zeigeFensterliste);
}

void PageMenuBar::baueHilfemenue()
{
    mnuHilfe = menue("mnuHilfe", QStringLiteral("&?"));
    Hilfe = hauptbefehl(mnuHilfe, "Hilfe", QStringLiteral("&Hilfe"), Hauptbefehl::Hilfe);
    // The caption already carries both languages, so the item has no row in the table of
    // Sprachumschaltung().
    mnuLanguage = hauptbefehl(mnuHilfe, "mnuLanguage", QStringLiteral("&Language/Sprache"), Hauptbefehl::Sprache);
    mnuInfo = hauptbefehl(mnuHilfe, "mnuInfo", QStringLiteral("Inf&o ..."), Hauptbefehl::Info);
}

// Uses popupmenue(), so the menu is absent from menues() and is reached through elementmenue() or
// by name. The four order commands sit in the submenu, the properties directly in the menu.
void PageMenuBar::baueElementmenue()
{
    mnuTextChapter = popupmenue("mnuTextChapter", QStringLiteral("Text"));
    mnuTextBearbeiten = untermenue(mnuTextChapter, "mnuTextBearbeiten", QStringLiteral("Anordnen"));
    mnuTextGanzVorne =
        eintrag(mnuTextBearbeiten, "mnuTextGanzVorne", QStringLiteral("ganz vorne"), &Menuefenster::mnuTextGanzVorne_Click);
    mnuTextNachVorne =
        eintrag(mnuTextBearbeiten, "mnuTextNachVorne", QStringLiteral("nach vorne"), &Menuefenster::mnuTextNachVorne_Click);
    mnuTextNachHinten =
        eintrag(mnuTextBearbeiten, "mnuTextNachHinten", QStringLiteral("nach hinten"), &Menuefenster::mnuTextNachHinten_Click);
    mnuTextGanzHinten =
        eintrag(mnuTextBearbeiten, "mnuTextGanzHinten", QStringLiteral("ganz hinten"), &Menuefenster::mnuTextGanzHinten_Click);
    MnuTextEigenschaften = eintrag(mnuTextChapter, "MnuTextEigenschaften", QStringLiteral("Eigenschaften"),
                                   &Menuefenster::MnuTextEigenschaften_Click);
}

// Both menus carry an item with the same caption but a different object name and command, so
// lookups must use the name and not the text.
void PageMenuBar::bauePopupmenues()
{
    mnuBildChap = popupmenue("mnuBildChap", QStringLiteral("Bild"));
    MnuBildEigenschaften =
        eintrag(mnuBildChap, "MnuBildEigenschaften", QStringLiteral("Eigenschaften"), &Menuefenster::MnuBildEigenschaften_Click);
    mnuOrbik = popupmenue("mnuOrbik", QStringLiteral("Orbik"));
    MnuOrbikEigenschaften =
        eintrag(mnuOrbik, "MnuOrbikEigenschaften", QStringLiteral("Eigenschaften"), &Menuefenster::MnuOrbikEigenschaften_Click);
}

// The main window's answer overwrites the enabled state of each recorded item. Calling
// setEnabled() on one of them elsewhere would last only until the next refresh.
void PageMenuBar::aktualisiereHauptbefehle()
{
    Hauptfensterdienste &h = hauptfenster();
    for (const auto &[aktion, befehl] : m_hauptbefehle)
        aktion->setEnabled(h.verfuegbar(befehl));
}

// Paste is left out on purpose of the rule: it depends on the clipboard, not on the selection, and
// has its own setter.
void PageMenuBar::setzeAuswahlbefehle(bool Enabled)
{
    mnuECut->setEnabled(Enabled);
    mnuECopy->setEnabled(Enabled);
    mnuEDelete->setEnabled(Enabled);
}

void PageMenuBar::setzeEinfuegen(bool Enabled)
{
    mnuEPaste->setEnabled(Enabled);
}

// The two flags are independent and of the same type, so their order matters: (true, false)
// enables the background item and disables the navigation item.
void PageMenuBar::setzeEinfuegedialoge(bool Hintergrund, bool Navigation)
{
    mnuHintergrung->setEnabled(Hintergrund);
    mnuEinfNavigation->setEnabled(Navigation);
}

// Eleven slots let an album's array index equal its entry number from 1 to 10, the same number the
// click passes on.
void PageMenuBar::zeigeRecentFiles(const std::array<QString, 11> &Dateien)
{
    m_recentFiles.show(Dateien, RecentAlbumsMenu::EmptyEntries::Keep);
}

// Throws away the entries of the last opening and builds new ones, so titles, order and the active
// window are as they are now. Between openings the old entries stay in the menu.
void PageMenuBar::zeigeFensterliste()
{
    // Deleting an action also removes it from the menu. The list must be cleared right after, or
    // the next opening would delete the same pointers again.
    qDeleteAll(m_fensterliste);
    m_fensterliste.clear();
    Hauptfensterdienste &h = hauptfenster();
    const QList<QWidget *> kinder = h.kindfenster();
    // Checked after the old entries are gone but before the separator is added, so with no child
    // windows the menu ends without a loose line.
    if (kinder.isEmpty())
        return;
    QAction *trenner = mnuWindow->addSeparator();
    trenner->setObjectName(QStringLiteral("mnuWindowListe"));
    // The separator goes into the list as well; otherwise each opening would leave one more
    // behind.
    m_fensterliste.append(trenner);
    const QWidget *aktiv = h.aktivesKind();
    // The counter starts at 0 but names and numbers start at 1: index 0 gets the prefix "&1 ",
    // index 8 "&9 ", and index 9 just "10 " without a mnemonic, as only a single digit can be one.
    for (qsizetype i = 0; i < kinder.size(); ++i) {
        QWidget *kind = kinder[i];
        // The first nine are reached by their number.
        const QString nummer = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        // Only the title is escaped, before the number is put in front, so the ampersand of the
        // number keeps its meaning as a mnemonic.
        QAction *a = mnuWindow->addAction(nummer + escapeMenuText(kind->windowTitle()));
        a->setObjectName(QStringLiteral("mnuWindowListe%1").arg(i + 1));
        // Must precede setChecked(), which has no effect on an action that is not checkable.
        a->setCheckable(true);
        // At most the entry of the active window is ticked. If there is none, aktiv is null and
        // matches no child.
        a->setChecked(kind == aktiv);
        // The entries outlive this call and a child window can be destroyed meanwhile. The
        // QPointer then turns null, where a plain pointer would dangle.
        const QPointer<QWidget> ziel(kind);
        connect(a, &QAction::triggered, this, [ziel] {
            // Choosing the entry of a window that is gone simply does nothing.
            if (ziel)
                hauptfenster().aktiviereKind(ziel);
        });
        m_fensterliste.append(a);
    }
}

// The builders give every item a German caption, and those stay until this runs with a known
// language. The German column differs from them in places: "Album &Speichern" becomes "Album
// &speichern". Reading the menus' actions needs the finished construction.
void PageMenuBar::Sprachumschaltung()
{
    // Each row holds an action, its German and its English caption, and menus are entered through
    // their menu action. A new item needs a row here, or it keeps its first caption in both
    // languages.
    beschrifteMenues({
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
    });
}
