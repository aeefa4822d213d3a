#pragma once
// The workspace of a page window (the page canvas) and the feedback frames on it. The workspace
// keeps no picture of its own: its window paints the background and the grid into the part to
// be repainted, and receives the mouse on the free workspace and the files dropped on it.

#include "editing/alignment.h"

#include <QWidget>

#include <optional>

class QMimeData;
class QPainter;

// A rectangle of workspace pixels as the selection keeps it.
using Rechteck = Lage;

// What the workspace hands its window.
class Arbeitsflaechenfenster {
public:
    // Paints the background and the grid into Bereich of the workspace.
    virtual void PicWorkspace_Paint(QPainter &p, const QRect &Bereich) = 0;
    // Press, move and release on the free workspace (buttons and keys as masks, the point in
    // workspace pixels), and the click that follows a release inside it.
    virtual void PicWorkspace_MouseDown(int Button, int Shift, qreal X, qreal Y) = 0;
    virtual void PicWorkspace_MouseMove(int Button, int Shift, qreal X, qreal Y) = 0;
    virtual void PicWorkspace_MouseUp(int Button, int Shift, qreal X, qreal Y) = 0;
    virtual void PicWorkspace_Click() = 0;
    // Files dropped on the workspace at (X, Y).
    virtual void PicWorkspace_OLEDragDrop(const QMimeData *Data, qreal X, qreal Y) = 0;

protected:
    ~Arbeitsflaechenfenster() = default;
};

// The workspace: the page canvas, named "PicWorkspace".
class Arbeitsflaeche : public QWidget {
    Q_OBJECT
public:
    Arbeitsflaeche(Arbeitsflaechenfenster &Fenster, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Drops offering files (a list of URLs) are taken.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    Arbeitsflaechenfenster &m_fenster;
    Qt::MouseButtons m_gedrueckt;
};

// The feedback frames of the workspace (rubber band, insert rectangle, drag frame): one
// outline, 2 pixels wide, that inverts what lies under it. It lies above every element and
// below the handles and lets the mouse through. Drawing the frame at a new place erases the old
// one; clearing it erases it.
class Rahmenebene : public QWidget {
    Q_OBJECT
public:
    explicit Rahmenebene(QWidget *parent);

    // The outline from (Left, Top) to (Left + Width, Top + Height) in workspace pixels.
    void ZeigeRahmen(const Rechteck &Rahmen);
    void loescheRahmen();
    std::optional<Rechteck> Rahmen() const { return m_rahmen; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QRect flaeche(const Rechteck &r);
    std::optional<Rechteck> m_rahmen;
};
