#include "elements/selection_handle.h"

#include "elements/input_codes.h"
#include "platform/rounding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

Anwahl::Anwahl(int Index, QWidget *parent)
    : Elementsteuerelement(parent)
{
    SetzeIndex(Index);
    setObjectName(QStringLiteral("Fokus%1").arg(Index));
    setFixedSize(Groesse, Groesse);
    setFocusPolicy(Qt::StrongFocus);
}

void Anwahl::setVisible(bool visible)
{
    // Hiding the widget that holds the mouse would end the gesture: the moves and the release
    // would go nowhere. So a pressed handle stays in place, drawn as nothing, until the release.
    if (!visible && m_gedrueckt != Qt::NoButton && !isHidden()) {
        if (!m_verborgen) {
            m_verborgen = true;
            update();
        }
        return;
    }
    if (m_verborgen) {
        m_verborgen = false;
        update();
    }
    QWidget::setVisible(visible);
}

void Anwahl::Platziere(qreal Left, qreal Top)
{
    move(rundeGerade(Left), rundeGerade(Top));
}

void Anwahl::paintEvent(QPaintEvent *)
{
    if (m_verborgen)
        return;
    QPainter p(this);
    // A black square with a white rim, seen on light and on dark pages.
    p.fillRect(rect(), Qt::white);
    p.fillRect(rect().adjusted(1, 1, -1, -1), Qt::black);
}

void Anwahl::mousePressEvent(QMouseEvent *event)
{
    m_gedrueckt |= event->button();
    Elementsteuerelement::mousePressEvent(event);
}

void Anwahl::mouseReleaseEvent(QMouseEvent *event)
{
    m_gedrueckt &= ~event->button();
    Elementsteuerelement::mouseReleaseEvent(event);
    // The handle was hidden while the button was held: now it goes.
    if (m_gedrueckt == Qt::NoButton && m_verborgen)
        setVisible(false);
}

void Anwahl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is reported as the double click alone; its release
    // follows as a release. It does not count as held: the double click may open a modal
    // window, which takes that release, and a handle that thought itself pressed would stay on
    // the page drawn as nothing, taking presses.
    Elementsteuerelement::mouseDoubleClickEvent(event);
}

void Anwahl::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT KeyDown(Index(), tastencode(event->key()), umschaltMaske(event->modifiers()));
    event->accept();
}
