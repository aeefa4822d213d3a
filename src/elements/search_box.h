#pragma once
// The search box of a page: a text box and a "Suchen" button. The program keeps its active
// flag equal to play mode. Inactive (the page is edited) it takes no input: it reports the
// mouse to its window instead (press, move and release with the button mask, the keys held,
// the point in its own pixels and on the screen; a left click), each with its index in the
// window's array. Active (play mode) it takes the search text and raises its search request
// with Enter or the button.

#include <QPointF>
#include <QWidget>

class QLineEdit;
class QPushButton;

class SuchMaschine : public QWidget {
    Q_OBJECT
public:
    explicit SuchMaschine(QWidget *parent = nullptr);

    // The item's index in its control array (0 for the template).
    int Index() const { return m_index; }
    void SetzeIndex(int Index) { m_index = Index; }

    bool aktiv() const { return m_aktiv; }
    void setAktiv(bool An);

    QString suchtext() const;
    QLineEdit *textfeld() const { return m_text; }
    QPushButton *suchknopf() const { return m_knopf; }

Q_SIGNALS:
    void Click(int Index);
    void MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Suchen(int Index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_index = 0;
    bool m_aktiv = true;
    QLineEdit *m_text;
    QPushButton *m_knopf;
    Qt::MouseButtons m_gedrueckt; // pressed on the box and not yet released
};
