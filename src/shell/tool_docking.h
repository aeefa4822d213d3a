#pragma once
// The main window's side of the tool window: the holder at one edge of the page area where the
// tool bar docks (picDocked), dragging the docked tool bar by its title to another edge or out
// into its window, undocking by a double click and closing it. The tool window itself is
// created here on first use and lives as long as the main window.

#include <QObject>
#include <QPoint>
#include <QPointer>

class DockHalter;
class QWidget;
class mdiTools;

class ToolDocking : public QObject {
    Q_OBJECT
public:
    // The holder goes into Flaeche, the area it shares with the explorer pane Explorer and the
    // page area; drops are taken over Seiten, the page area. The floating tool window keeps clear
    // of the explorer pane where the screen has room beside it.
    ToolDocking(QWidget *Flaeche, QWidget *Explorer, QWidget *Seiten, QObject *parent = nullptr);
    ~ToolDocking() override;

    DockHalter *holder() const;

    // The tool window, created on first use without being shown.
    mdiTools *toolWindow();
    // The tool window if it has been created, else null.
    mdiTools *toolWindowIfCreated() const;

    // At the main window's first resize: docks the tool bar where the options say, or shows the
    // floating tool window (once the main window is shown) when the user left it shown; a tool
    // window never opened or closed by the user stays closed.
    void dockAsTheOptionsSay();

    // The dock side a drop at Punkt (pixels of the page area) chooses: 1 top, 2 bottom, 3 left,
    // 4 right, 0 floating.
    int dockZone(QPoint Punkt) const;
    // Dragging the docked tool bar by its title: start, over the page area, drop (the cursor's
    // screen position).
    void startDrag();
    void dragOver(QPoint Bildschirmpunkt);
    void drop(QPoint Bildschirmpunkt);
    bool dragging() const { return m_ziehen; }
    // Double clicks on the title and on the holder undock; the close image hides the tool window.
    void titleDoubleClicked();
    void holderDoubleClicked();
    void closeClicked();

Q_SIGNALS:
    // The rest of the main window is blocked while a drag lasts and released after it.
    void enableAllRequested(bool Enabled);
    // The holder's side, thickness or visibility changed: the main window lays itself out again.
    void layoutChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<DockHalter> m_halter;
    QPointer<QWidget> m_explorer;
    QWidget *m_seiten;
    QPointer<mdiTools> m_tools;
    bool m_ziehen = false; // the docked tool bar is being dragged
    bool m_zeigenWennBesitzerDa = false; // the floating tool window waits for the main window's show

    void zeigeNachDemBesitzer();
};
