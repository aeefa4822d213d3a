/*
 * Joins a line edit and a button into one element with two states, switched by setAktiv. While
 * active, Enter in the text or a click on the button emits Suchen, and mouse events on the element
 * itself get only QWidget's handling. While inactive, the children let the mouse through, so the
 * element's own handlers pass each event to the base class and build Click from a press and its
 * release.
 */
#include "elements/search_box.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

SuchMaschine::SuchMaschine(QWidget *parent)
    : Elementsteuerelement(parent)
    , m_text(new QLineEdit(this))
    , m_knopf(new QPushButton(QStringLiteral("Suchen"), this))
{
    setObjectName(QStringLiteral("SuchMaschine"));
    m_text->setObjectName(QStringLiteral("txtSuche"));
    m_knopf->setObjectName(QStringLiteral("cmdSuchen"));
    m_knopf->setAutoDefault(false);
    auto *zeile = new QHBoxLayout(this);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(2);
    zeile->addWidget(m_text, 1);
    zeile->addWidget(m_knopf);
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_knopf->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    connect(m_text, &QLineEdit::returnPressed, this, [this] {
        if (m_aktiv)
            Q_EMIT Suchen(Index());
    });
    connect(m_knopf, &QPushButton::clicked, this, [this] {
        if (m_aktiv)
            Q_EMIT Suchen(Index());
    });
    // setAktiv returns early when the state is unchanged, so the flag must be true here for the
    // call below to set up the inactive state.
    m_aktiv = true;
    setAktiv(false);
}

void SuchMaschine::setAktiv(bool An)
{
    if (An == m_aktiv)
        return;
    m_aktiv = An;
    // A press made before the switch can no longer complete a Click after it.
    m_gedrueckt = Qt::NoButton;
    // Inactive, the box itself takes every press: its parts neither see the mouse nor get
    // the keyboard.
    for (QWidget *teil : {static_cast<QWidget *>(m_text), static_cast<QWidget *>(m_knopf)}) {
        teil->setAttribute(Qt::WA_TransparentForMouseEvents, !An);
        teil->setFocusPolicy(An ? (teil == m_text ? Qt::StrongFocus : Qt::TabFocus) : Qt::NoFocus);
        // A new focus policy does not take away focus already held.
        if (!An && teil->hasFocus())
            teil->clearFocus();
    }
    m_text->setReadOnly(!An);
    SetzeMousePointer(An ? 0 : 1);
}

QString SuchMaschine::suchtext() const
{
    return m_text->text();
}

void SuchMaschine::mousePressEvent(QMouseEvent *event)
{
    if (m_aktiv)
        return QWidget::mousePressEvent(event);
    m_gedrueckt |= event->button();
    Elementsteuerelement::mousePressEvent(event);
}

void SuchMaschine::mouseMoveEvent(QMouseEvent *event)
{
    if (m_aktiv)
        return QWidget::mouseMoveEvent(event);
    Elementsteuerelement::mouseMoveEvent(event);
}

void SuchMaschine::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_aktiv)
        return QWidget::mouseReleaseEvent(event);
    // Read before the bit is cleared below; a release without a recorded press gives no Click.
    const bool warGedrueckt = m_gedrueckt & event->button();
    m_gedrueckt &= ~event->button();
    Elementsteuerelement::mouseReleaseEvent(event);
    // A click: the left button pressed and released on the box.
    if (warGedrueckt && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT Click(Index());
}

// Recording the second press again lets its release count, so a left double click while inactive
// emits Click twice.
void SuchMaschine::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A search box knows no double click: the second press is a press.
    mousePressEvent(event);
}
