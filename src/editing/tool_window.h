#pragma once
// The tool window: a small frameless window holding the editing tool bar, which can also be
// docked into a holder at one edge of the main window.

#include <QPointer>
#include <QWidget>

class QAction;
class QFrame;
class QLabel;
class QToolBar;

// Width of the drop zones along the main window's edges, in twips (15 to a pixel); the tool
// window sets it to the thickness of its tool bar when it lays itself out.
extern qint32 AndockRand;

// The main window's holder for the docked tool bar (picDocked): aligned to one edge of the
// main window, as thick as the docking made it, with a title "Tool" to drag it by, a close
// image and two edge lines. The main window lays out its other areas around it.
class DockHalter : public QWidget {
    Q_OBJECT
public:
    explicit DockHalter(QWidget *parent = nullptr);

    QLabel *lblDocked = nullptr;        // the title
    QLabel *imgDockedXButton = nullptr; // the close image, 12 x 12 pixels
    QFrame *Line1 = nullptr;            // white line
    QFrame *Line2 = nullptr;            // grey line

    // 0 none, 1 top, 2 bottom, 3 left, 4 right.
    int Ausrichtung() const { return m_seite; }
    // The width (left, right) or height (top, bottom) in pixels.
    int Dicke() const { return m_dicke; }
    void Ausrichten(int Seite, int Dicke);

    // While shown: takes its edge of Flaeche (the main window's page area) and leaves the rest
    // in Flaeche. Hidden it takes nothing.
    void legeAus(QRect &Flaeche);

Q_SIGNALS:
    // The side, the thickness or the visibility changed: the main window lays itself out again.
    void ausrichtungGeaendert();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Title, close image and lines for the side.
    void picDocked_Resize();

    int m_seite = 4;
    int m_dicke = 0;
};

class mdiTools : public QWidget {
    Q_OBJECT
public:
    explicit mdiTools(QWidget *parent = nullptr);
    ~mdiTools() override;

    QLabel *lblTitel = nullptr;
    QToolBar *tbrToolBar = nullptr;

    // The tool bar's button with the key ("ShowGrid", "UseGrid"), or null.
    QAction *Button(const QString &Key) const;
    // The size of one tool-bar button in pixels.
    int buttonGroesse() const;

    // Puts the tool bar back into this window, at its place there.
    void nimmToolbarZurueck();

Q_SIGNALS:
    // The window is dragged by its title: 0 start, 1 move, 2 drop; the cursor's screen position.
    void gezogen(int Phase, QPoint Bildschirmpunkt);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Keeps the window's place on the screen in ToolsLinks, ToolsOben.
    void merkeOrt();

    QPoint m_ziehAbstand;
    bool m_ziehen = false;
};

// Docks the tool bar at Seite 1 top, 2 bottom, 3 left, 4 right of the holder, or (any other side)
// floats it back in the tool window Fenster, whose corner goes 17 pixels left of and 13 above
// the cursor position x, y (screen pixels; each only when positive). Keeps ToolsDockSeite and
// ToolsFrei.
void SetDockPosition(DockHalter *picDocked, QToolBar *Toolbar, qint32 &Seite, qint32 AndockRand, mdiTools *Fenster,
                     int x, int y);
// Hides the tool window and docks its tool bar in the holder at Seite.
void DockTools(DockHalter *picDocked, QToolBar *Toolbar, qint32 &Seite, qint32 AndockRand, mdiTools *Fenster);
