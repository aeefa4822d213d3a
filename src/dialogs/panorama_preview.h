#pragma once
// The preview box of the panorama dialog (Picture1): a sunken box whose inner area shows a
// picture of its own that stays until it is drawn anew (persistent drawing). The dialog draws
// into that picture (the drawing step, the hotspot highlight) and asks for a repaint; painting
// only shows it. Over it lie the four lines of a zoom rectangle being dragged and the frame of
// a hotspot being drawn (CmdHotspot, "Hot").
//
// The mouse is handed on as press, move and release with the button (1 left, 2 right, 4 middle;
// on a move the set of held buttons, 0 none), the shift state (1 Shift, 2 Ctrl, 4 Alt), as
// elements/input_codes.h counts them, and the point in inner-area pixels. A double click is a
// press like the first.

#include <QFrame>
#include <QImage>
#include <QLine>

#include <array>

class QPushButton;

class Orbikvorschau : public QFrame {
    Q_OBJECT
public:
    explicit Orbikvorschau(QWidget *parent = nullptr);

    // The inner area's size (the box less its border).
    QSize innenGroesse() const { return contentsRect().size(); }
    // The picture the box shows, of the inner size.
    QImage &Bild();
    // The colour shown where no picture is drawn.
    static QRgb hintergrund();
    // Clears the picture to the background colour.
    void Cls();

    // The frame of a hotspot being drawn, in inner-area pixels; hidden at first.
    QRect hotspotRahmen() const;
    void setzeHotspotRahmen(const QRect &Rahmen);
    void zeigeHotspotRahmen();
    void versteckeHotspotRahmen();

    // The four sides of the zoom rectangle (Line1 .. Line4), in inner-area pixels.
    const std::array<QLine, 4> &linien() const { return Linien; }
    bool linienSichtbar() const { return m_linienSichtbar; }
    void zeigeLinien(const std::array<QLine, 4> &Seiten);
    void versteckeLinien();

Q_SIGNALS:
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    // The inner area changed its size.
    void Resize();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointF innen(QPointF Punkt) const;
    // Gives the picture the inner size, keeping what it shows; false when it had it.
    bool passeBildAn();

    // The controls; tests reach them by their object names.
    QPushButton *CmdHotspot = nullptr;

    std::array<QLine, 4> Linien{};

    QImage m_bild;
    bool m_linienSichtbar = false;
};
