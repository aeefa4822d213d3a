#include "editing/tool_window.h"

#include "base/data_pictures.h"
#include "base/program_options.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

qint32 AndockRand = 0;

namespace {

constexpr int TwipsJePixel = 15;

int twipsZuPixel(int twips)
{
    return int(std::nearbyint(double(twips) / TwipsJePixel));
}

// The tool bar's place in the floating window: left 100, top 300 twips.
const QPoint ToolbarImFenster(twipsZuPixel(100), twipsZuPixel(300));

} // namespace

DockHalter::DockHalter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picDocked"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    lblDocked = new QLabel(QStringLiteral("Tool"), this);
    lblDocked->setObjectName(QStringLiteral("lblDocked"));
    lblDocked->setAutoFillBackground(true);
    QPalette tp = lblDocked->palette();
    tp.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    tp.setColor(QPalette::WindowText, Qt::white);
    lblDocked->setPalette(tp);
    const QImage zeiger = Fensterbild(QStringLiteral("FensterFrei"));
    if (!zeiger.isNull())
        lblDocked->setCursor(QCursor(QPixmap::fromImage(zeiger)));

    imgDockedXButton = new QLabel(this);
    imgDockedXButton->setObjectName(QStringLiteral("imgDockedXButton"));
    imgDockedXButton->setPixmap(QPixmap::fromImage(Fensterbild(QStringLiteral("XButton"))));
    imgDockedXButton->setFixedSize(12, 12);

    const std::pair<QFrame **, QColor> linien[] = {{&Line1, QColor(0xFF, 0xFF, 0xFF)}, {&Line2, QColor(0x80, 0x80, 0x80)}};
    for (const auto &[linie, farbe] : linien) {
        *linie = new QFrame(this);
        (*linie)->setAutoFillBackground(true);
        QPalette lp = (*linie)->palette();
        lp.setColor(QPalette::Window, farbe);
        (*linie)->setPalette(lp);
    }
    Line1->setObjectName(QStringLiteral("Line1"));
    Line2->setObjectName(QStringLiteral("Line2"));
    hide();
}

void DockHalter::Ausrichten(int Seite, int Dicke)
{
    m_seite = Seite;
    m_dicke = Dicke;
    Q_EMIT ausrichtungGeaendert();
    picDocked_Resize();
}

void DockHalter::legeAus(QRect &Flaeche)
{
    if (isHidden() || m_seite < 1 || m_seite > 4)
        return;
    const int d = std::max(0, m_dicke);
    QRect r = Flaeche;
    switch (m_seite) {
    case 1:
        r.setHeight(std::min(d, Flaeche.height()));
        Flaeche.setTop(r.bottom() + 1);
        break;
    case 2:
        r.setTop(std::max(Flaeche.top(), Flaeche.bottom() + 1 - d));
        Flaeche.setBottom(r.top() - 1);
        break;
    case 3:
        r.setWidth(std::min(d, Flaeche.width()));
        Flaeche.setLeft(r.right() + 1);
        break;
    default:
        r.setLeft(std::max(Flaeche.left(), Flaeche.right() + 1 - d));
        Flaeche.setRight(r.left() - 1);
        break;
    }
    setGeometry(r);
}

bool DockHalter::event(QEvent *event)
{
    const bool r = QWidget::event(event);
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        Q_EMIT ausrichtungGeaendert();
    return r;
}

void DockHalter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A docked tool bar runs along the whole edge.
    for (QToolBar *t : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        if (m_seite == 3 || m_seite == 4)
            t->resize(t->width(), std::max(0, height() - t->y()));
        else if (m_seite == 1 || m_seite == 2)
            t->resize(std::max(t->sizeHint().width(), 0), t->height());
    }
    picDocked_Resize();
}

void DockHalter::picDocked_Resize()
{
    const int w = width();
    const int h = height();
    const int bild = imgDockedXButton->width();
    if (m_seite == 1 || m_seite == 2) {
        lblDocked->setGeometry(2, 2, 35, 15);
        imgDockedXButton->move(lblDocked->x() + lblDocked->width() - bild, 4);
    } else {
        lblDocked->setGeometry(2, 0, w, 15);
        imgDockedXButton->move(w - bild, lblDocked->y() + 2);
    }
    switch (m_seite) {
    case 1:
        Line2->setGeometry(1, 1, w, 1);
        Line1->setGeometry(1, 2, w, 1);
        break;
    case 2:
        Line2->setGeometry(1, h - 2, w, 1);
        Line1->setGeometry(1, h - 1, w, 1);
        break;
    case 3:
        lblDocked->move(3, lblDocked->y());
        Line2->setGeometry(1, 1, 1, h);
        Line1->setGeometry(2, 1, 1, h);
        break;
    default:
        break;
    }
    const bool linien = m_seite >= 1 && m_seite <= 3;
    Line1->setVisible(linien);
    Line2->setVisible(linien);
    lblDocked->raise();
    imgDockedXButton->raise();
}

mdiTools::mdiTools(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("mdiTools"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);

    lblTitel = new QLabel(QStringLiteral("Tool"), this);
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    lblTitel->setAutoFillBackground(true);
    QPalette tp = lblTitel->palette();
    tp.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    tp.setColor(QPalette::WindowText, Qt::white);
    lblTitel->setPalette(tp);
    lblTitel->installEventFilter(this);

    tbrToolBar = new QToolBar(this);
    tbrToolBar->setObjectName(QStringLiteral("tbrToolBar"));
    tbrToolBar->setIconSize(QSize(16, 16));
    tbrToolBar->setMovable(false);
    tbrToolBar->setFloatable(false);
    struct Knopf {
        const char *key;
        const char *tip;
        qint16 *option;
    };
    const Knopf knoepfe[] = {
        {"ShowGrid", "Raster anzeigen", &Optionen.RasterZeigen},
        {"UseGrid", "Raster benutzen", &Optionen.RasterBenutzen},
    };
    for (const Knopf &k : knoepfe) {
        QAction *a = tbrToolBar->addAction(QIcon(QPixmap::fromImage(Fensterbild(QString::fromLatin1(k.key)))),
                                           QString::fromUtf8(k.tip));
        a->setObjectName(QString::fromLatin1(k.key));
        a->setCheckable(true);
        qint16 *option = k.option;
        connect(a, &QAction::toggled, this, [option](bool an) { *option = an ? -1 : 0; });
    }

    const int b = buttonGroesse();
    AndockRand = b * TwipsJePixel;
    nimmToolbarZurueck();
    lblTitel->setGeometry(0, 0, width(), twipsZuPixel(225));

    // Loading the window: it counts as shown and stands where it was left.
    Optionen.ToolsSichtbar = -1;
    move(twipsZuPixel(Optionen.ToolsLinks), twipsZuPixel(Optionen.ToolsOben));
}

mdiTools::~mdiTools()
{
    Optionen.ToolsSichtbar = 0;
}

QAction *mdiTools::Button(const QString &Key) const
{
    for (QAction *a : tbrToolBar->actions()) {
        if (a->objectName() == Key)
            return a;
    }
    return nullptr;
}

int mdiTools::buttonGroesse() const
{
    const QList<QAction *> aktionen = tbrToolBar->actions();
    if (!aktionen.isEmpty()) {
        if (QWidget *w = tbrToolBar->widgetForAction(aktionen.first()))
            return std::max(w->sizeHint().width(), w->sizeHint().height());
    }
    return tbrToolBar->iconSize().width() + 8;
}

void mdiTools::nimmToolbarZurueck()
{
    const int b = buttonGroesse();
    tbrToolBar->setParent(this);
    tbrToolBar->setOrientation(Qt::Horizontal);
    tbrToolBar->setGeometry(QRect(ToolbarImFenster, QSize(2 * b, b)));
    tbrToolBar->show();
    setFixedSize(ToolbarImFenster.x() * 2 + 2 * b, ToolbarImFenster.y() + b + ToolbarImFenster.x());
    lblTitel->setGeometry(0, 0, width(), twipsZuPixel(225));
}

bool mdiTools::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblTitel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            m_ziehen = true;
            m_ziehAbstand = me->globalPosition().toPoint() - frameGeometry().topLeft();
            Q_EMIT gezogen(0, me->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove: {
            if (!m_ziehen)
                break;
            auto *me = static_cast<QMouseEvent *>(event);
            move(me->globalPosition().toPoint() - m_ziehAbstand);
            Q_EMIT gezogen(1, me->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!m_ziehen)
                break;
            m_ziehen = false;
            auto *me = static_cast<QMouseEvent *>(event);
            Q_EMIT gezogen(2, me->globalPosition().toPoint());
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void mdiTools::merkeOrt()
{
    Optionen.ToolsLinks = x() * TwipsJePixel;
    Optionen.ToolsOben = y() * TwipsJePixel;
}

void mdiTools::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        merkeOrt();
}

void mdiTools::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window placed while hidden (floated out at the cursor) keeps that place too.
    merkeOrt();
}

void SetDockPosition(DockHalter *picDocked, QToolBar *Toolbar, qint32 &Seite, qint32 /*AndockRand*/, mdiTools *Fenster,
                     int x, int y)
{
    if (!picDocked || !Toolbar)
        return;
    // One button: the tool window's measure, or the tool bar's own.
    int b = Toolbar->iconSize().width() + 8;
    if (!Toolbar->actions().isEmpty()) {
        if (QWidget *w = Toolbar->widgetForAction(Toolbar->actions().first()))
            b = std::max(w->sizeHint().width(), w->sizeHint().height());
    }
    const int n = int(Toolbar->actions().size());

    if (Seite == 3 || Seite == 4) {
        Optionen.ToolsFrei = 0;
        Optionen.ToolsDockSeite = Seite;
        Toolbar->setParent(picDocked);
        Toolbar->setOrientation(Qt::Vertical);
        picDocked->Ausrichten(Seite, b + 10);
        const int oben = twipsZuPixel(400);
        Toolbar->setGeometry(5, oben, b, std::max(b, picDocked->height() - oben));
        Toolbar->show();
        picDocked->show();
        return;
    }
    if (Seite == 1 || Seite == 2) {
        Optionen.ToolsFrei = 0;
        Optionen.ToolsDockSeite = Seite;
        Toolbar->setParent(picDocked);
        Toolbar->setOrientation(Qt::Horizontal);
        picDocked->Ausrichten(Seite, b + 4);
        Toolbar->setGeometry(40, Seite == 1 ? 4 : 2, std::max(b * n, Toolbar->sizeHint().width()), b);
        Toolbar->show();
        picDocked->show();
        return;
    }

    Optionen.ToolsFrei = -1;
    if (Fenster) {
        Fenster->nimmToolbarZurueck();
        QPoint ecke = Fenster->pos();
        if (x > 0)
            ecke.setX(x - 17);
        if (y > 0)
            ecke.setY(y - 13);
        Fenster->move(ecke);
    }
    picDocked->hide();
    if (Fenster)
        Fenster->show();
}

void DockTools(DockHalter *picDocked, QToolBar *Toolbar, qint32 &Seite, qint32 AndockRand, mdiTools *Fenster)
{
    if (Fenster)
        Fenster->hide();
    if (Toolbar && picDocked) {
        Toolbar->setParent(picDocked);
        Toolbar->move(twipsZuPixel(100), twipsZuPixel(100));
        picDocked->show();
    }
    SetDockPosition(picDocked, Toolbar, Seite, AndockRand, nullptr, 0, 0);
}
