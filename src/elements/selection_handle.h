#pragma once
// The selection handle: a 9 x 9 pixel square that takes the mouse and the keyboard and reports
// every event with its index, so that a window can hold several as one array (the page
// window's nine handles round a selection, the print sheet's and the panorama maker's handles).
//
// Mouse events carry the button mask, the mask of the keys held (input_codes.h), the point in
// the handle's own pixels and the point on the screen. The handle that took a press keeps
// receiving the moves and the release while the button is held, also when its window hides
// it meanwhile: hiding a pressed handle only stops drawing it, and it is hidden for good at the
// release.

#include "elements/element_control.h"

class Anwahl : public Elementsteuerelement {
    Q_OBJECT
public:
    // Side of the square in pixels.
    static constexpr int Groesse = 9;

    explicit Anwahl(int Index, QWidget *parent = nullptr);

    // Whether the window shows the handle (its own flag, whatever its parents do).
    bool Visible() const { return !isHidden() && !m_verborgen; }
    void setVisible(bool visible) override;

    // Places the top left corner in the parent's pixels; a half pixel goes to the even neighbour.
    void Platziere(qreal Left, qreal Top);

Q_SIGNALS:
    void KeyDown(int Index, int KeyCode, int Shift);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Qt::MouseButtons m_gedrueckt; // the buttons pressed on the handle and not yet released
    bool m_verborgen = false;     // hidden while a button is held: drawn as nothing
};
