#pragma once
// The page window: a child window of the main window showing one page slot. Its tag is the
// slot number; it shows the page's background, saves the page through the album writer and
// gives its slot back when it closes. A window also edits the album's page or cover template;
// its role says which, never its caption.

#include "album/album_model.h"
#include "pagewindow/recent_albums_menu.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>

class QAction;
class QMenu;
class QMenuBar;


// The kind of element the next click on a page inserts ("Bild", "Bilder", "Text", "Panorama",
// "Suchmaschine", or "" for none); set by the tool window, read and cleared by the page windows.
extern QString EinfuegeModus;

// The workspace: the page's background picture tiled over it, or its colour.
class Seitenarbeitsflaeche : public QWidget {
    Q_OBJECT
public:
    explicit Seitenarbeitsflaeche(QWidget *parent = nullptr);

    QImage BackPic; // the background picture; null: the colour alone
    QColor Farbe;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class frmNotePad : public QWidget {
    Q_OBJECT
public:
    frmNotePad(int Slot, Fensterrolle Rolle, QWidget *parent = nullptr);
    ~frmNotePad() override;

    // The page slot this window shows (its tag); 0 for none.
    int Tag() const { return m_tag; }
    Fensterrolle Rolle() const { return m_rolle; }
    bool IstVorlage() const { return m_rolle != Fensterrolle::Seite; }

    QMenuBar *Menueleiste = nullptr;
    QMenu *mnuFile = nullptr;
    QAction *mnuFOpen = nullptr;          // "Vorh. Seite Hinzu&fügen..."
    QAction *mnuSeiteEntfernen = nullptr; // "Seite &Entfernen"; disabled in template windows
    Seitenarbeitsflaeche *PicWorkspace = nullptr;

    // While -1, closing the window asks nothing and saves nothing.
    int verhinderSpeichernBeimUnload = 0;

    // Rebuilds the workspace from the page record of the slot and refreshes the recent albums.
    void NeuZeichnen();
    // Shows the background: the picture to tile, or (a null picture) the colour &HBBGGRR.
    void ZeigeHintergrund(const QImage &Bild, qint32 Farbe);
    // Saves the page into its page file (asking first with Fragen, for a new file with unter).
    // 0 done or nothing to do, -1 cancelled, -2 the file could not be written.
    int SpeicherDieseForm(bool Fragen, bool unter);
    // The recent albums, entries 1..10: a non-empty entry shows its item with the shortened
    // path; an empty one leaves the item as it is.
    void ZeigeRecentFiles(const std::array<QString, 11> &Dateien);

    // Whether the window may close: a template window gives its record back to the album;
    // a page asks about its unsaved changes unless told not to. False: the window stays.
    bool Form_QueryUnload();
    // Gives the slot back to the album model. Runs once.
    void Form_Unload();
    // Closes the window without any question (the album already freed or is freeing the slot).
    void SchliesseOhneFrage();

public Q_SLOTS:
    // Saves the page (asking), removes it from the album's page list and closes the window.
    void mnuSeiteEntfernen_Click();
    // Adds an existing page file to the album.
    void mnuFOpen_Click();
    // Opens the album behind recent entry Index (1..10).
    void mnuRecentFile_Click(int Index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RecentAlbumsMenu m_recentFiles; // mnuRecentFile 0 to 10 of the file menu
    int m_tag = 0;
    Fensterrolle m_rolle = Fensterrolle::Seite;
    bool m_entladen = false;
    bool m_ohneFrage = false;
    bool m_ersteGroesse = true;
};

// The page window of slot Seite, or null.
frmNotePad *SeitenfensterVon(int Seite);
// Every page window that exists, in slot order.
QList<frmNotePad *> AlleSeitenfenster();
