#pragma once
// A control held in a window's control array, as the element controls on a page and the
// selection handles are: its index in the array, its pointer by standard number, and its mouse
// events, which it reports with its index (buttons and keys as masks, input_codes.h) instead of
// handing them to the window beneath. The window decides what a press, move, release or double
// click does.

#include <QPointF>
#include <QWidget>

class Elementsteuerelement : public QWidget {
    Q_OBJECT
public:
    explicit Elementsteuerelement(QWidget *parent = nullptr);

    // The index in the control array (0 the template); set by the array when it loads the item.
    int Index() const { return m_index; }
    void SetzeIndex(int Index) { m_index = Index; }

    // The pointer over the control, a standard pointer number (input_codes.h).
    int MousePointer() const { return m_zeiger; }
    void SetzeMousePointer(int Zeiger);

Q_SIGNALS:
    void MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void DblClick(int Index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_index = 0;
    int m_zeiger = 0;
};
