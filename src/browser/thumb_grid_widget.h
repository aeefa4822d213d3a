#pragma once
// The drawing surface of the thumbnail grid: paints from an off-screen picture that keeps what
// was drawn until it is drawn again, and hands its mouse events to the browser window.

#include <QImage>
#include <QWidget>

#include <functional>

class GitterFlaeche : public QWidget {
    Q_OBJECT
public:
    explicit GitterFlaeche(QWidget *parent = nullptr);

    // The picture the grid is drawn on (as large as the surface).
    QImage &bild() { return m_bild; }
    const QImage &bild() const { return m_bild; }
    QColor hintergrund() const { return QColor(0xC0, 0xC0, 0xC0); }
    void leere();

    std::function<void(QMouseEvent *)> beiDruck;
    std::function<void(QMouseEvent *)> beiLoslassen;
    std::function<void(QMouseEvent *)> beiDoppelklick;
    // The mouse moved with the left button down by the platform's drag distance.
    std::function<void()> beiZiehen;
    // The mouse wheel turned over the grid.
    std::function<void(QWheelEvent *)> beiRad;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QImage m_bild;
    QPoint m_druckOrt;
    bool m_ziehbereit = false;
};
