#pragma once
// The search box of a page: a text box and a "Suchen" button. The program keeps its active
// flag equal to play mode. Inactive (the page is edited) it takes no input: it reports the
// mouse to its window instead (press, move and release with the button mask, the keys held,
// the point in its own pixels and on the screen; a left click), each with its index in the
// window's array. Active (play mode) it takes the search text and raises its search request
// with Enter or the button.

#include "elements/element_control.h"

class QLineEdit;
class QPushButton;

class SuchMaschine : public Elementsteuerelement {
    Q_OBJECT
public:
    explicit SuchMaschine(QWidget *parent = nullptr);

    bool aktiv() const { return m_aktiv; }
    void setAktiv(bool An);

    QString suchtext() const;
    // The case flag of a search: false searches without regard to letter case.
    bool CheckGrossKlein() const { return m_grossKlein; }
    void setCheckGrossKlein(bool An) { m_grossKlein = An; }
    QLineEdit *textfeld() const { return m_text; }
    QPushButton *suchknopf() const { return m_knopf; }

Q_SIGNALS:
    // Besides the mouse events of every element control (elements/element_control.h):
    void Click(int Index);
    void Suchen(int Index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool m_aktiv = true;
    bool m_grossKlein = false;
    QLineEdit *m_text;
    QPushButton *m_knopf;
    Qt::MouseButtons m_gedrueckt; // pressed on the box and not yet released
};
