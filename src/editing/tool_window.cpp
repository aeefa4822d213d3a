#include "editing/tool_window.h"
#include "platform/hook.h"

#include "base/data_pictures.h"
#include "base/program_options.h"
#include "editing/floating_place.h"
#include "elements/dialog_look.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>

qint32 AndockRand = 0;

namespace {

constexpr int TwipsJePixel = 15;

int twipsZuPixel(int twips)
{
    return int(std::nearbyint(double(twips) / TwipsJePixel));
}

// The tool bar's place in the floating window, in pixels, and the margin round it.
const QPoint ToolbarImFenster(5, 20);
constexpr int Rand = 5;

// The title of the floating window: its place and height in pixels.
const QRect TitelImFenster(4, 4, 0, 14);

// The ground of w filled with Farbe.
void fuelleGrund(QWidget *w, const QColor &Farbe)
{
    w->setAutoFillBackground(true);
    faerbe(w, QPalette::Window, Farbe);
}

// The title bar of the floating window and of the holder, by the names tests reach them by.
void baueDocktitel(QWidget *w, const QString &Text, QLabel *&Titel, QLabel *&Schliessbild)
{
    const Titelleiste t = baueTitelleiste(w, Text, QStringLiteral("lblDocked"), QStringLiteral("imgDockedXButton"));
    Titel = t.titel;
    Schliessbild = t.schliessbild;
}

// The buttons in their order, addressed elsewhere by their position 1 to 20: key and tool tip.
struct Knopf {
    const char *key;
    const char *tip;
};
constexpr std::array<Knopf, 20> Knoepfe = {{
    {"Zeiger", "Zeiger"},
    {"Bild", "Bild einfügen"},
    {"Bilder", "viele Bilder  einfügen"},
    {"Text", "Text einfügen"},
    {"Panorama", "Panorama einfügen"},
    {"Suchmaschine", "Suchmaschine einfügen"},
    {"Vordergrund", "Ebene ganz vorne"},
    {"VordergrundEins", "eine Ebene nach vorn"},
    {"HintergrundEins", "eine Ebene nach hinten"},
    {"Hintergrund", "Ebene ganz hinten"},
    {"ShowGrid", "Raster anzeigen"},
    // From here on the buttons show their descriptive texts instead of their keys.
    {"UseGrid", "Am Raster ausrichten"},
    {"SetTop", "Oben Ausrichten"},
    {"SetDown", "Unten ausrichten"},
    {"SetLeft", "Links ausrichten"},
    {"SetRight", "Rechts ausrichten"},
    {"setCenterHor", "Horizontal Zentrieren"},
    {"setCenterVer", "Vertikal Zentrieren"},
    {"setAuftHor", "Horizontal aufteilen"},
    {"setAuftVer", "Vertikal aufteilen"},
}};

// The stacking keys and the page window's commands they call.
struct Ebenenknopf {
    const char *key;
    const char *befehl;
};
constexpr std::array<Ebenenknopf, 4> Ebenenknoepfe = {{
    {"vordergrund", "mnuTextGanzVorne_Click"},
    {"vordergrundeins", "mnuTextNachVorne_Click"},
    {"hintergrund", "mnuTextGanzHinten_Click"},
    {"hintergrundeins", "mnuTextNachHinten_Click"},
}};

constexpr std::array<const char *, 5> Einfuegeknoepfe = {"text", "bild", "bilder", "suchmaschine", "panorama"};
constexpr std::array<const char *, 8> Ausrichtknoepfe = {"setleft",      "settop",       "setright",   "setdown",
                                                         "setcenterhor", "setcenterver", "setaufthor", "setauftver"};

template <std::size_t N>
bool einer(const std::array<const char *, N> &liste, const QString &k)
{
    for (const char *s : liste) {
        if (k == QLatin1String(s))
            return true;
    }
    return false;
}

Dienst<Werkzeugziel> g_ziel{"Werkzeugziel"};

} // namespace

// ---- what the tool window does on the page windows ----------------------------------------------

Werkzeugziel::~Werkzeugziel() = default;

void Werkzeugziel::SetzMousePointerAlle(int) {}

void Werkzeugziel::setzeEinfuegeModus(const QString &) {}

QObject *Werkzeugziel::aktivesSeitenfenster()
{
    return nullptr;
}

void Werkzeugziel::zeichneSeitenNeu() {}

Werkzeugziel &werkzeugziel()
{
    return g_ziel.get();
}

void setzeWerkzeugziel(Werkzeugziel *Ziel)
{
    g_ziel.set(Ziel);
}

// ---- tool bar -------------------------------------------------------------------------------------

Werkzeugleiste::Werkzeugleiste(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tbrToolBar"));
}

QToolButton *Werkzeugleiste::fuegeHinzu(QAction *Aktion)
{
    addAction(Aktion);
    auto *b = new QToolButton(this);
    b->setObjectName(QStringLiteral("cmd") + Aktion->objectName());
    b->setDefaultAction(Aktion);
    b->setAutoRaise(true);
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The keys stay with the main window and the page windows.
    b->setFocusPolicy(Qt::NoFocus);
    m_knoepfe.append(b);
    const int g = buttonGroesse();
    for (QToolButton *k : m_knoepfe)
        k->setFixedSize(g, g);
    setzeSpalten(m_spalten);
    return b;
}

QToolButton *Werkzeugleiste::widgetForAction(QAction *Aktion) const
{
    for (QToolButton *b : m_knoepfe) {
        if (b->defaultAction() == Aktion)
            return b;
    }
    return nullptr;
}

int Werkzeugleiste::buttonGroesse() const
{
    int g = 16 + 8;
    for (const QToolButton *b : m_knoepfe) {
        // The size hint, not the fixed size: the largest button decides.
        const QSize s = b->sizeHint();
        g = std::max({g, s.width(), s.height()});
    }
    return g;
}

void Werkzeugleiste::setzeSpalten(int Spalten)
{
    m_spalten = std::max(1, Spalten);
    resize(sizeHint());
    ordneAn();
}

QSize Werkzeugleiste::sizeHint() const
{
    const int n = std::max(1, anzahl());
    const int spalten = std::min(m_spalten, n);
    const int zeilen = (n + spalten - 1) / spalten;
    const int g = buttonGroesse();
    return {spalten * g, zeilen * g};
}

void Werkzeugleiste::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ordneAn();
}

void Werkzeugleiste::ordneAn()
{
    const int g = buttonGroesse();
    for (int i = 0; i < anzahl(); ++i)
        m_knoepfe[i]->move((i % m_spalten) * g, (i / m_spalten) * g);
}

// ---- holder ---------------------------------------------------------------------------------------

DockHalter::DockHalter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picDocked"));
    fuelleGrund(this, QColor(0xC0, 0xC0, 0xC0));
    // The tool window's own name, as its floating title reads.
    baueDocktitel(this, QStringLiteral("Tool"), lblDocked, imgDockedXButton);
    const QImage zeiger = Fensterbild(QStringLiteral("FensterFrei"));
    if (!zeiger.isNull())
        lblDocked->setCursor(QCursor(QPixmap::fromImage(zeiger)));

    const std::pair<QFrame **, QColor> linien[] = {{&Line1, QColor(0xFF, 0xFF, 0xFF)}, {&Line2, QColor(0x80, 0x80, 0x80)}};
    for (const auto &[linie, farbe] : linien) {
        *linie = new QFrame(this);
        fuelleGrund(*linie, farbe);
    }
    Line1->setObjectName(QStringLiteral("Line1"));
    Line2->setObjectName(QStringLiteral("Line2"));
    hide();
}

void DockHalter::beobachteTitelUndSchliessbild(QObject *Beobachter)
{
    lblDocked->installEventFilter(Beobachter);
    imgDockedXButton->installEventFilter(Beobachter);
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
    for (Werkzeugleiste *t : findChildren<Werkzeugleiste *>(Qt::FindDirectChildrenOnly)) {
        if (m_seite == 3 || m_seite == 4)
            t->resize(t->width(), std::max(t->buttonGroesse(), height() - t->y()));
        else if (m_seite == 1 || m_seite == 2)
            t->resize(t->sizeHint().width(), t->height());
    }
    picDocked_Resize();
}

int DockHalter::titelBedarf() const
{
    // The text, a gap of two pixels, the close image.
    return lblDocked->fontMetrics().horizontalAdvance(lblDocked->text()) + 2 + imgDockedXButton->width();
}

int DockHalter::titelHoehe() const
{
    // 15 pixels, or as high as a larger font needs.
    return std::max(15, lblDocked->fontMetrics().height());
}

int DockHalter::leisteLinks() const
{
    // At 40, as it always stood, unless a wider title reaches there.
    return std::max(40, 2 + std::max(35, titelBedarf()) + 3);
}

int DockHalter::leisteOben() const
{
    // 400 twips down, as it always stood, unless a higher title reaches there.
    return std::max(twipsZuPixel(400), titelHoehe() + 2);
}

void DockHalter::picDocked_Resize()
{
    const int w = width();
    const int h = height();
    const int bild = imgDockedXButton->width();
    if (m_seite == 1 || m_seite == 2) {
        // 35 wide, or as wide as the whole title needs.
        lblDocked->setGeometry(2, 2, std::max(35, titelBedarf()), titelHoehe());
        imgDockedXButton->move(lblDocked->x() + lblDocked->width() - bild, 4);
    } else {
        lblDocked->setGeometry(2, 0, w, titelHoehe());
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

// ---- tool window ----------------------------------------------------------------------------------

mdiTools::mdiTools(QWidget *Besitzer)
    : QWidget(Besitzer, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("mdiTools"));
    setWindowTitle(QStringLiteral("Tools"));
    // Shown, it leaves the keyboard where it is.
    setAttribute(Qt::WA_ShowWithoutActivating);
    fuelleGrund(this, QColor(0xC0, 0xC0, 0xC0));

    baueDocktitel(this, QStringLiteral("Tools"), lblDocked, imgDockedXButton);
    QFont f = lblDocked->font();
    f.setPixelSize(11);
    f.setBold(true);
    lblDocked->setFont(f);
    lblDocked->installEventFilter(this);
    imgDockedXButton->setToolTip(QStringLiteral("Tools schließen"));
    imgDockedXButton->installEventFilter(this);

    tbrToolBar = new Werkzeugleiste(this);
    m_werkzeuge = new QActionGroup(this);
    m_werkzeuge->setExclusive(true);
    for (std::size_t i = 0; i < Knoepfe.size(); ++i) {
        const Knopf &k = Knoepfe[i];
        const QString key = QString::fromLatin1(k.key);
        auto *a = new QAction(QIcon(QPixmap::fromImage(Fensterbild(key))), QString::fromUtf8(k.tip), this);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(k.tip));
        const int nummer = int(i) + 1;
        if (nummer <= 6) {
            // The tools: one of them is always the chosen one.
            a->setCheckable(true);
            m_werkzeuge->addAction(a);
        } else if (nummer == 11 || nummer == 12) {
            a->setCheckable(true);
        } else {
            // The stacking and alignment keys wait for a selection on a page.
            a->setEnabled(false);
        }
        connect(a, &QAction::triggered, this, [this, a] { tbrToolBar_ButtonClick(a); });
        tbrToolBar->fuegeHinzu(a);
    }
    Button(1)->setChecked(true);

    nimmToolbarZurueck();

    // The window stands where it was left. Made without being shown (the main window's load sets
    // its grid buttons), it does not count as shown: only a window the user left shown comes
    // back at the next start (showEvent).
    m_wunschOrt = QPoint(twipsZuPixel(Optionen.ToolsLinks), twipsZuPixel(Optionen.ToolsOben));
    move(m_wunschOrt);
}

mdiTools::~mdiTools()
{
    Optionen.ToolsSichtbar = 0;
}

QAction *mdiTools::Button(const QString &Key) const
{
    for (QAction *a : tbrToolBar->actions()) {
        if (a->objectName().compare(Key, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

QAction *mdiTools::Button(int Nummer) const
{
    const QList<QAction *> aktionen = tbrToolBar->actions();
    return Nummer >= 1 && Nummer <= aktionen.size() ? aktionen[Nummer - 1] : nullptr;
}

int mdiTools::buttonGroesse() const
{
    return tbrToolBar->buttonGroesse();
}

void mdiTools::setzeHalter(DockHalter *picDocked)
{
    m_halter = picDocked;
}

void mdiTools::setzeFreizuhalten(QWidget *Bereich)
{
    m_freihalten = Bereich;
}

void mdiTools::nimmToolbarZurueck()
{
    tbrToolBar->setParent(this);
    tbrToolBar->setzeSpalten(2);
    tbrToolBar->show();
    Form_Resize();
}

void mdiTools::Form_Resize()
{
    const QSize leiste = tbrToolBar->sizeHint();
    setFixedSize(ToolbarImFenster.x() + leiste.width() + Rand, ToolbarImFenster.y() + leiste.height() + Rand);
    const int W = width();
    tbrToolBar->setGeometry(QRect(ToolbarImFenster, leiste));
    lblDocked->setGeometry(TitelImFenster.x(), TitelImFenster.y(), W - 7, TitelImFenster.height());
    imgDockedXButton->move(lblDocked->x() + lblDocked->width() - imgDockedXButton->width() - 1, lblDocked->y() + 2);
    imgDockedXButton->raise();
    // The drop zones of the main window are as wide as a button is high.
    AndockRand = tbrToolBar->buttonGroesse() * TwipsJePixel;
    update();
}

void mdiTools::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // A raised frame: light lines top and left, dark ones right and bottom.
    const int W = width();
    const int H = height();
    QPainter p(this);
    const auto linie = [&p](QColor farbe, int x1, int y1, int x2, int y2) {
        p.setPen(farbe);
        p.drawLine(x1, y1, x2, y2);
    };
    linie(QColor(0xE0, 0xE0, 0xE0), 1, 1, 1, H);
    linie(QColor(0xE0, 0xE0, 0xE0), 1, 1, W, 1);
    linie(Qt::white, 2, 2, 2, H - 2);
    linie(Qt::white, 2, 2, W - 2, 2);
    linie(Qt::black, W - 1, 1, W - 1, H);
    linie(Qt::black, 1, H - 1, W, H - 1);
    linie(QColor(0x80, 0x80, 0x80), W - 2, 2, W - 2, H - 2);
    linie(QColor(0x80, 0x80, 0x80), 2, H - 2, W - 2, H - 2);
}

void mdiTools::dockeToolbar(DockHalter *picDocked, qint32 &Seite, qint32 AndockRand)
{
    DockTools(picDocked, tbrToolBar, Seite, AndockRand, this);
}

void mdiTools::setzeDockPosition(DockHalter *picDocked, qint32 &Seite, qint32 AndockRand, bool MitFenster, int x,
                                 int y)
{
    SetDockPosition(picDocked, tbrToolBar, Seite, AndockRand, MitFenster ? this : nullptr, x, y);
}

void mdiTools::tbrToolBar_ButtonClick(QAction *Button)
{
    if (!Button)
        return;
    const QString key = Button->objectName();
    const QString k = key.toLower();
    Werkzeugziel &ziel = werkzeugziel();

    // A command of the active page window, called by name; with none open nothing happens.
    const auto rufe = [&ziel](const char *befehl, const QString *argument) {
        QObject *w = ziel.aktivesSeitenfenster();
        if (!w)
            return;
        const QByteArray signatur = QByteArray(befehl) + (argument ? "(QString)" : "()");
        if (w->metaObject()->indexOfMethod(signatur.constData()) < 0)
            return;
        if (argument)
            QMetaObject::invokeMethod(w, befehl, Qt::DirectConnection, Q_ARG(QString, *argument));
        else
            QMetaObject::invokeMethod(w, befehl, Qt::DirectConnection);
    };

    for (const Ebenenknopf &e : Ebenenknoepfe) {
        if (k == QLatin1String(e.key)) {
            rufe(e.befehl, nullptr);
            return;
        }
    }
    if (einer(Einfuegeknoepfe, k)) {
        ziel.SetzMousePointerAlle(2);
        ziel.setzeEinfuegeModus(key);
        return;
    }
    if (k == QLatin1String("zeiger")) {
        ziel.SetzMousePointerAlle(0);
        ziel.setzeEinfuegeModus(QString());
        return;
    }
    if (k == QLatin1String("usegrid")) {
        Optionen.RasterBenutzen = Button->isChecked() ? -1 : 0;
        return;
    }
    if (einer(Ausrichtknoepfe, k)) {
        // The key as it stands: the page window compares it in any case.
        rufe("Ausrichten", &key);
        return;
    }
    if (k == QLatin1String("showgrid")) {
        Optionen.RasterZeigen = Button->isChecked() ? -1 : 0;
        ziel.zeichneSeitenNeu();
    }
}

void mdiTools::lblDocked_DblClick()
{
    m_ziehen = false;
    if (!m_halter)
        return;
    if (Optionen.ToolsDockSeite == 0)
        Optionen.ToolsDockSeite = 4;
    DockTools(m_halter, tbrToolBar, Optionen.ToolsDockSeite, AndockRand, this);
}

void mdiTools::imgDockedXButton_Click()
{
    hide();
    Optionen.ToolsSichtbar = 0;
    Optionen.ToolsDockSeite = 0;
}

bool mdiTools::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        // Where the system activates the window anyway, the keyboard goes back to the owner, so
        // that its menu keys and shortcuts keep working.
        if (QWidget *besitzer = parentWidget() ? parentWidget()->window() : nullptr; besitzer && besitzer->isVisible())
            besitzer->activateWindow();
        break;
    case QEvent::WindowBlocked:
        // A modal dialog has come up: it stays above this window once it is shown.
        QTimer::singleShot(0, this, [] {
            if (QWindow *modal = QGuiApplication::modalWindow())
                modal->raise();
        });
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool mdiTools::eventFilter(QObject *watched, QEvent *event)
{
    // The owner settles its place, size and bars after this window may have been shown (a
    // maximised start, a window manager that places it later): the free place follows.
    if ((watched == m_besitzer || watched == m_besitzerMitte)
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && isVisible() && !m_ziehen)
        sucheFreienOrt();
    if (watched == imgDockedXButton && event->type() == QEvent::MouseButtonRelease) {
        imgDockedXButton_Click();
        return true;
    }
    if (watched == lblDocked) {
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
        case QEvent::MouseButtonDblClick:
            lblDocked_DblClick();
            return true;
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

void mdiTools::sucheFreienOrt()
{
    QList<QRect> schirme;
    for (const QScreen *s : QGuiApplication::screens())
        schirme.append(s->availableGeometry());
    QRect band;
    QPoint ersatz;
    const auto *haupt = qobject_cast<const QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr);
    if (haupt) {
        // The owner's title, menu and tool bars lie above its central area; the top right
        // corner of that area takes a window that cannot be reached where it was. (At the
        // owner's first resize it is laid out already, though not yet counted as visible.)
        const QWidget *mitte = haupt->centralWidget();
        const QRect inhalt = mitte ? QRect(mitte->mapToGlobal(QPoint(0, 0)), mitte->size()) : haupt->geometry();
        const QRect rahmen = haupt->frameGeometry();
        band = QRect(QPoint(rahmen.left(), rahmen.top()), QPoint(rahmen.right(), inhalt.top() - 1));
        ersatz = QPoint(inhalt.right() + 1 - width(), inhalt.top());
    } else if (const QScreen *s = QGuiApplication::primaryScreen()) {
        ersatz = s->availableGeometry().topLeft();
    }
    QRect freihalten;
    if (m_freihalten && m_freihalten->isVisibleTo(m_freihalten->window()))
        freihalten = QRect(m_freihalten->mapToGlobal(QPoint(0, 0)), m_freihalten->size());
    // From the place the user gave it, not from where an earlier look moved it while the owner
    // was still settling its bars.
    const QRect gewuenscht(m_wunschOrt, frameGeometry().size());
    m_platziere = true;
    move(freierOrt(gewuenscht, lblDocked->y() + lblDocked->height(), schirme, band, ersatz, freihalten));
    m_platziere = false;
}

void mdiTools::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Moved by the user (dragged, floated out at the cursor) or by the program, not by the search
    // for a free place nor by the window system: that is where the user wants it.
    if (!m_platziere && !event->spontaneous())
        m_wunschOrt = pos();
    if (isVisible())
        merkeOrt();
}

void mdiTools::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the window loads it again after a close.
    Optionen.ToolsSichtbar = -1;
    if (!event->spontaneous()) {
        auto *haupt = qobject_cast<QMainWindow *>(parentWidget() ? parentWidget()->window() : nullptr);
        QWidget *mitte = haupt ? haupt->centralWidget() : nullptr;
        if (haupt && m_besitzer != haupt) {
            m_besitzer = haupt;
            haupt->installEventFilter(this);
        }
        if (mitte && m_besitzerMitte != mitte) {
            m_besitzerMitte = mitte;
            mitte->installEventFilter(this);
        }
        sucheFreienOrt();
        // Once more when the owner, shown together with this window, has settled its bars.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                sucheFreienOrt();
        });
    }
    // A window placed while hidden (floated out at the cursor) keeps that place too.
    merkeOrt();
}

void SetDockPosition(DockHalter *picDocked, Werkzeugleiste *Toolbar, qint32 &Seite, qint32 /*AndockRand*/,
                     mdiTools *Fenster, int x, int y)
{
    if (!picDocked || !Toolbar)
        return;
    const int b = Toolbar->buttonGroesse();

    if (Seite == 3 || Seite == 4) {
        Optionen.ToolsFrei = 0;
        Optionen.ToolsDockSeite = Seite;
        Toolbar->setParent(picDocked);
        Toolbar->setzeSpalten(1);
        // The title runs across the holder, which is wide enough to show it whole.
        picDocked->Ausrichten(Seite, std::max(b + 10, 3 + picDocked->titelBedarf()));
        const int oben = picDocked->leisteOben();
        Toolbar->setGeometry(5, oben, b, std::max(b, picDocked->height() - oben));
        Toolbar->show();
        picDocked->show();
        return;
    }
    if (Seite == 1 || Seite == 2) {
        Optionen.ToolsFrei = 0;
        Optionen.ToolsDockSeite = Seite;
        Toolbar->setParent(picDocked);
        Toolbar->setzeSpalten(Toolbar->anzahl());
        // One button high, or as high as a higher title needs.
        picDocked->Ausrichten(Seite, std::max(b + 4, 4 + picDocked->titelHoehe()));
        Toolbar->setGeometry(picDocked->leisteLinks(), Seite == 1 ? 4 : 2, Toolbar->sizeHint().width(), b);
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

void DockTools(DockHalter *picDocked, Werkzeugleiste *Toolbar, qint32 &Seite, qint32 AndockRand, mdiTools *Fenster)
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
