#pragma once
// The tool window: a small frameless window holding the editing tool bar, whose 20 buttons
// choose the insert tool for the next press on a page and run the stacking, grid and alignment
// commands on the active page window. The tool bar can also be docked into a holder at one edge
// of the main window.

#include <QPointer>
#include <QWidget>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QToolButton;

// Width of the drop zones along the main window's edges, in twips (15 to a pixel); the tool
// window sets it to the height of its buttons when it lays itself out.
extern qint32 AndockRand;

// What the tool window does on the page windows, which lie above it. The page window layer
// installs its implementation at start-up; until then (and in tests that install none) the
// keys change nothing but the options.
class Werkzeugziel {
public:
    virtual ~Werkzeugziel();
    // The pointer of every open page window: 0 the default, 2 the cross of the insert tools.
    virtual void SetzMousePointerAlle(int Zeiger);
    // The kind of element the next press on a page inserts ("" for none).
    virtual void setzeEinfuegeModus(const QString &Art);
    // The active page window, whose public slots the stacking and alignment keys call by name;
    // null when no page window is open.
    virtual QObject *aktivesSeitenfenster();
    // Every page of the album's page list that is open in a window: its background cache
    // emptied and the page rebuilt, so that the grid dots appear or disappear.
    virtual void zeichneSeitenNeu();
};

// The installed implementation (a default that does nothing while none is installed).
Werkzeugziel &werkzeugziel();
// Installs the page windows' implementation; the caller keeps ownership. nullptr restores the
// default.
void setzeWerkzeugziel(Werkzeugziel *Ziel);

// The tool bar (tbrToolBar): square buttons in rows of a given number of columns: docked at the
// top or bottom one row, at the left or right one column, floating two to a row.
class Werkzeugleiste : public QWidget {
    Q_OBJECT
public:
    explicit Werkzeugleiste(QWidget *parent = nullptr);

    // A button for Aktion at the end of the bar.
    QToolButton *fuegeHinzu(QAction *Aktion);
    // The button of an action of the bar, or null.
    QToolButton *widgetForAction(QAction *Aktion) const;
    // The edge of one button in pixels.
    int buttonGroesse() const;
    int anzahl() const { return int(m_knoepfe.size()); }
    int spalten() const { return m_spalten; }
    // Lays the buttons out in rows of Spalten and takes the size that holds them.
    void setzeSpalten(int Spalten);

    QSize sizeHint() const override;

Q_SIGNALS:
    // A button was clicked (its action triggered by the user).
    void buttonClick(QAction *Button);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ordneAn();

    QList<QToolButton *> m_knoepfe;
    int m_spalten = 2;
};

// The main window's holder for the docked tool bar (picDocked): aligned to one edge of the
// main window, as thick as the docking made it, with a title "Tool" to drag it by, a close
// image and two edge lines. The main window lays out its other areas around it.
class DockHalter : public QWidget {
    Q_OBJECT
public:
    explicit DockHalter(QWidget *parent = nullptr);

    // The title to drag the docked tool bar by and the close image: Beobachter sees their
    // events, and tells them by these tests.
    void beobachteTitelUndSchliessbild(QObject *Beobachter);
    bool istTitel(const QObject *Objekt) const { return Objekt == lblDocked; }
    bool istSchliessbild(const QObject *Objekt) const { return Objekt == imgDockedXButton; }

    // 0 none, 1 top, 2 bottom, 3 left, 4 right.
    int Ausrichtung() const { return m_seite; }
    // The width (left, right) or height (top, bottom) in pixels.
    int Dicke() const { return m_dicke; }
    void Ausrichten(int Seite, int Dicke);

    // The width a title bar needs to show its whole title before the close image, and its height,
    // both by the title's font.
    int titelBedarf() const;
    int titelHoehe() const;
    // Where a tool bar docked along the top or bottom starts: right of the title bar; and where
    // one docked along a side starts: below it.
    int leisteLinks() const;
    int leisteOben() const;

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

    // The controls; tests reach them by their object names.
    QLabel *lblDocked = nullptr;        // the title
    QLabel *imgDockedXButton = nullptr; // the close image, 12 x 12 pixels
    QFrame *Line1 = nullptr;            // white line
    QFrame *Line2 = nullptr;            // grey line

    int m_seite = 4;
    int m_dicke = 0;
};

class mdiTools : public QWidget {
    Q_OBJECT
public:
    // Owner: the main window, above which the floating window stays and to which it leaves the
    // keyboard.
    explicit mdiTools(QWidget *Besitzer = nullptr);
    ~mdiTools() override;

    // The tool bar's button with the key ("Zeiger", "Bild", ... "setAuftVer"; any letter case),
    // or null.
    QAction *Button(const QString &Key) const;
    // The button at position Nummer, 1 to 20, or null.
    QAction *Button(int Nummer) const;
    // The edge of one tool-bar button in pixels.
    int buttonGroesse() const;

    // The main window's holder, into which a double click on the title docks the tool bar.
    void setzeHalter(DockHalter *picDocked);
    // The owner's pane that the floating window is not shown over where the screen has room
    // beside it (the album explorer), or null.
    void setzeFreizuhalten(QWidget *Bereich);

    // Puts the tool bar back into this window, two buttons to a row, and lays the window out.
    void nimmToolbarZurueck();
    // The tool bar placed by DockTools and SetDockPosition (below): MitFenster false leaves this
    // window itself as it is.
    void dockeToolbar(DockHalter *picDocked, qint32 &Seite, qint32 AndockRand);
    void setzeDockPosition(DockHalter *picDocked, qint32 &Seite, qint32 AndockRand, bool MitFenster, int x, int y);

    // ---- events given by name --------------------------------------------------------------
    // A click on a tool-bar button: chooses the insert tool or runs its command.
    void tbrToolBar_ButtonClick(QAction *Button);
    // Docks the tool bar at the side it was last docked to (the right one when never).
    void lblDocked_DblClick();
    // Closes the tool window: hidden, ToolsSichtbar and ToolsDockSeite 0, so that the next start
    // leaves it closed. The menu item "Werkzeug" shows it again.
    void imgDockedXButton_Click();

Q_SIGNALS:
    // The window is dragged by its title: 0 start, 1 move, 2 drop; the cursor's screen position.
    void gezogen(int Phase, QPoint Bildschirmpunkt);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Title, close image and tool bar; the window as large as they need; AndockRand.
    void Form_Resize();
    // Keeps the window's place on the screen in ToolsLinks, ToolsOben.
    void merkeOrt();
    // A place where the title can be reached and the owner's bars stay uncovered.
    void sucheFreienOrt();

    // The controls; tests reach them by their object names.
    QLabel *lblDocked = nullptr;        // the title "Tools"
    QLabel *imgDockedXButton = nullptr; // the close image
    Werkzeugleiste *tbrToolBar = nullptr;

    QActionGroup *m_werkzeuge = nullptr; // buttons 1 to 6
    QPointer<DockHalter> m_halter;
    QPointer<QWidget> m_freihalten;
    // Where the user left the window (its stored place, or where he dragged or floated it); the
    // search for a free place starts from there each time.
    QPoint m_wunschOrt;
    bool m_platziere = false; // the search for a free place moves the window
    // The owner window and its central area, watched once shown: where they settle, the free
    // place is looked for again.
    QPointer<QWidget> m_besitzer;
    QPointer<QWidget> m_besitzerMitte;
    QPoint m_ziehAbstand;
    bool m_ziehen = false;
};

// Docks the tool bar at Seite 1 top, 2 bottom, 3 left, 4 right of the holder, or (any other side)
// floats it back in the tool window Fenster, whose corner goes 17 pixels left of and 13 above
// the cursor position x, y (screen pixels; each only when positive). Keeps ToolsDockSeite and
// ToolsFrei.
void SetDockPosition(DockHalter *picDocked, Werkzeugleiste *Toolbar, qint32 &Seite, qint32 AndockRand,
                     mdiTools *Fenster, int x, int y);
// Hides the tool window and docks its tool bar in the holder at Seite.
void DockTools(DockHalter *picDocked, Werkzeugleiste *Toolbar, qint32 &Seite, qint32 AndockRand, mdiTools *Fenster);
