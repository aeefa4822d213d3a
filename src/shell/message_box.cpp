#include "shell/message_box.h"

#include "base/message.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "shell/common_dialogs.h"
#include "shell/tiling.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr int kButtonTop = 140;
constexpr int kTextTop = 14;
constexpr int kTextBreite = 291;
constexpr int kTextHoehe = 113;
constexpr int kFensterBreite = 385;
constexpr int kFensterHoehe = 183;
// Room left above and below a grown box for the window's frame and the desktop's panels.
constexpr int kFensterRand = 80;

const std::array<const char *, 9> kWorte = {"ok", "abbrechen", "abbruch", "wiederholen", "ignorieren",
                                            "ja", "nein", "ja alle", "nein alle"};

QLabel *neuesIcon(QWidget *parent, const char *name, const char *bild, int top)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(20, top, 32, 32);
    l->setPixmap(QPixmap::fromImage(DialogBild(QLatin1String(bild))));
    return l;
}

} // namespace

int meldungsErgebnis(const QString &antwort)
{
    const QString w = antwort.toLower();
    for (std::size_t i = 0; i < kWorte.size(); ++i) {
        if (w == QLatin1String(kWorte[i]))
            return int(i) + 1;
    }
    return 0;
}

frmFrageJaNeinAlle::frmFrageJaNeinAlle(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmFrageJaNeinAlle"));
    setWindowTitle(QStringLiteral("Frage"));
    setFixedSize(kFensterBreite, kFensterHoehe);
    setFont(dialogSchrift(8.25, true));

    // The text's framed box; a text longer than it holds makes the window taller and, beyond the
    // screen's height, scrolls.
    Textbereich = new QScrollArea(this);
    Textbereich->setObjectName(QStringLiteral("Textbereich"));
    Textbereich->setGeometry(70, kTextTop, kTextBreite, kTextHoehe);
    Textbereich->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Textbereich->setLineWidth(1);
    Textbereich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Textbereich->setWidgetResizable(true);
    QPalette pal = Textbereich->palette();
    pal.setColor(QPalette::Window, QColor(0xe0, 0xe0, 0xe0));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    Textbereich->setPalette(pal);
    Textbereich->viewport()->setAutoFillBackground(true);
    Textbereich->viewport()->setPalette(pal);

    Label1 = new QLabel;
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoFillBackground(true);
    Label1->setPalette(pal);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setFont(dialogSchrift(8.25, true));
    Textbereich->setWidget(Label1);

    imgInfo = neuesIcon(this, "imgInfo", dialogbild::Info, 52);
    imgCriticel = neuesIcon(this, "imgCriticel", dialogbild::Stopp, 54);
    imgExclamation = neuesIcon(this, "imgExclamation", dialogbild::Achtung, 54);
    imgFrage = neuesIcon(this, "imgFrage", dialogbild::Frage, 52);

    cmdJa = neuerButton("cmdJa", QStringLiteral("Ja"), 10, QStringLiteral("ja"));
    cmdJaAlle = neuerButton("cmdJaAlle", QStringLiteral("Ja Alle"), 104, QStringLiteral("ja alle"));
    cmdNein = neuerButton("cmdNein", QStringLiteral("Nein"), 198, QStringLiteral("nein"));
    cmdNeinAlle = neuerButton("cmdNeinAlle", QStringLiteral("Nein Alle"), 292, QStringLiteral("nein alle"));
    cmdOK = neuerButton("cmdOK", QStringLiteral("OK"), 76, QStringLiteral("ok"));
    cmdAbbrechen = neuerButton("cmdAbbrechen", QStringLiteral("Abbrechen"), 170, QStringLiteral("abbrechen"));
    cmdAbbruch = neuerButton("cmdAbbruch", QStringLiteral("Abbruch"), 194, QStringLiteral("abbruch"));
    cmdWiederholen = neuerButton("cmdWiederholen", QStringLiteral("Wiederholen"), 52, QStringLiteral("wiederholen"));
    cmdIgnorieren = neuerButton("cmdIgnorieren", QStringLiteral("Ignorieren"), 44, QStringLiteral("ignorieren"));

    // Form_Load
    ZeichneButtons(this);
    // In the design state Ignorieren is the default and the cancel button.
    setzeTastenknoepfe(cmdIgnorieren, cmdIgnorieren);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

GrafikButton *frmFrageJaNeinAlle::neuerButton(const char *name, const QString &caption, int left, const QString &wort)
{
    auto *b = new GrafikButton(caption, this);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, m_buttonTop, 81, 29);
    b->setFont(dialogSchrift(8.25, true));
    connect(b, &QAbstractButton::clicked, this, [this, wort] { antworte(wort); });
    return b;
}

void frmFrageJaNeinAlle::antworte(const QString &wort)
{
    m_antwort = wort;
    MeldungsAntwort = wort;
    accept();
}

int frmFrageJaNeinAlle::Ergebnis() const
{
    return meldungsErgebnis(m_antwort);
}

void frmFrageJaNeinAlle::Fuellen(const QString &Text, int Stil, const QString &Titel)
{
    m_antwort.clear();
    QString t = Text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\ "));
    Label1->setText(QLatin1Char('\n') + anzeigeZeilen(t));
    setWindowTitle(Titel);
    passeTextbereichAn();

    const std::array<GrafikButton *, 9> alle = {cmdJa, cmdJaAlle, cmdNein, cmdNeinAlle, cmdOK,
                                                cmdAbbrechen, cmdAbbruch, cmdWiederholen, cmdIgnorieren};
    for (GrafikButton *b : alle)
        b->hide();
    for (QLabel *l : {imgInfo, imgCriticel, imgExclamation, imgFrage})
        l->hide();

    // The icon is the style's bits 16 to 64, the button set its low four bits.
    switch (Stil & 0x70) {
    case meldung::Kritisch: imgCriticel->show(); break;
    case meldung::Frage: imgFrage->show(); break;
    case meldung::Ausruf: imgExclamation->show(); break;
    default: imgInfo->show(); break;
    }

    const float sw = float(width());
    auto setzeLeft = [this](GrafikButton *b, float left) { b->move(rundePixel(double(left)), m_buttonTop); };
    auto einer = [&](GrafikButton *a) {
        a->show();
        setzeLeft(a, (sw - float(a->width())) / 2.0f);
    };
    auto zwei = [&](GrafikButton *a, GrafikButton *b) {
        a->show();
        b->show();
        const float la = (sw - (float(a->width()) + 1.1f * float(b->width()))) / 2.0f;
        setzeLeft(a, la);
        setzeLeft(b, la + 1.1f * float(a->width()));
    };
    auto drei = [&](GrafikButton *a, GrafikButton *b, GrafikButton *c) {
        a->show();
        b->show();
        c->show();
        // Both three-button rows are measured by the Wiederholen button.
        const float la = (sw - 3.0f * 1.1f * float(cmdWiederholen->width())) / 2.0f;
        const float lb = la + 1.1f * float(a->width());
        const float lc = lb + 1.1f * float(b->width());
        setzeLeft(a, la);
        setzeLeft(b, lb);
        setzeLeft(c, lc);
    };

    // Return presses the first button of the row (Ignorieren in its own row), Esc the one that
    // declines: Abbrechen, else Nein.
    switch (Stil & 0x0f) {
    case meldung::OkAbbrechen:
        zwei(cmdOK, cmdAbbrechen);
        setzeTastenknoepfe(cmdOK, cmdAbbrechen);
        break;
    case meldung::AbbruchWiederholenIgnorieren:
        drei(cmdAbbruch, cmdWiederholen, cmdIgnorieren);
        setzeTastenknoepfe(cmdIgnorieren, cmdIgnorieren);
        break;
    case meldung::JaNeinAbbrechen:
        drei(cmdJa, cmdNein, cmdAbbrechen);
        setzeTastenknoepfe(cmdJa, cmdAbbrechen);
        break;
    case meldung::JaNein:
        zwei(cmdJa, cmdNein);
        setzeTastenknoepfe(cmdJa, cmdNein);
        break;
    case meldung::WiederholenAbbrechen:
        zwei(cmdWiederholen, cmdAbbrechen);
        setzeTastenknoepfe(cmdWiederholen, cmdAbbrechen);
        break;
    case meldung::JaNeinAlle:
        // the four-button row stands at its design places
        for (auto [b, left] : {std::pair{cmdJa, 10}, {cmdJaAlle, 104}, {cmdNein, 198}, {cmdNeinAlle, 292}}) {
            b->move(left, m_buttonTop);
            b->show();
        }
        setzeTastenknoepfe(cmdJa, cmdNein);
        break;
    default: // 0, and every set the box does not know
        einer(cmdOK);
        setzeTastenknoepfe(cmdOK, cmdOK);
        break;
    }
}

void frmFrageJaNeinAlle::setzeTastenknoepfe(GrafikButton *standard, GrafikButton *abbruch)
{
    m_standard = standard;
    m_abbruch = abbruch;
    // Tab walks the shown buttons from left to right; the default button has the focus.
    std::vector<GrafikButton *> reihe;
    for (GrafikButton *b : findChildren<GrafikButton *>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(this))
            reihe.push_back(b);
    std::stable_sort(reihe.begin(), reihe.end(), [](const GrafikButton *a, const GrafikButton *b) { return a->x() < b->x(); });
    for (std::size_t i = 1; i < reihe.size(); ++i)
        setTabOrder(reihe[i - 1], reihe[i]);
    standard->setFocus();
}

void frmFrageJaNeinAlle::passeTextbereichAn()
{
    // The height the whole text needs at the box's width, and the room the screen leaves.
    const int rahmen = 2 * Textbereich->frameWidth();
    const int noetig = Label1->heightForWidth(kTextBreite - rahmen) + rahmen;
    int frei = 0;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frei = std::max(0, screen->availableGeometry().height() - kFensterHoehe - kFensterRand);
    const int mehr = std::clamp(noetig - kTextHoehe, 0, frei);
    m_buttonTop = kButtonTop + mehr;
    Textbereich->resize(kTextBreite, kTextHoehe + mehr);
    setFixedSize(kFensterBreite, kFensterHoehe + mehr);
    for (GrafikButton *b : findChildren<GrafikButton *>())
        b->move(b->x(), m_buttonTop);
    // A text taller than the screen scrolls: it opens at its top, where its first lines say what
    // it is about; the buttons below it stand in sight all the same.
    Textbereich->setVerticalScrollBarPolicy(noetig - kTextHoehe > frei ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Textbereich->verticalScrollBar()->setValue(0);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmFrageJaNeinAlle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A question nobody sees holds the whole program: it comes to the front and takes the keys.
    if (!event->spontaneous()) {
        raise();
        activateWindow();
    }
}

void frmFrageJaNeinAlle::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    KachleFormHintergrund(this, dialogHintergrund());
}

void frmFrageJaNeinAlle::keyPressEvent(QKeyEvent *event)
{
    // Return presses the button that has the focus, else the box's default button; Esc presses
    // its cancel button (Abbrechen, Nein, Ignorieren, or OK when it stands alone).
    const int k = event->key();
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        GrafikButton *b = nullptr;
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            auto *fokus = qobject_cast<GrafikButton *>(focusWidget());
            b = fokus && fokus->parentWidget() == this && fokus->isVisibleTo(this) ? fokus : m_standard;
        } else if (k == Qt::Key_Escape) {
            b = m_abbruch;
        }
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            if (b && b->isVisibleTo(this) && b->isEnabled())
                b->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

int zeigeMeldungsfenster(const QString &Text, int Stil, const QString &Titel)
{
    MeldungsAntwort.clear();
    // Over the window that asks, so that the window manager shows it where the user looks. The
    // owner may go while the box is open (a timer closes it), and takes the box with it.
    QPointer<frmFrageJaNeinAlle> box = new frmFrageJaNeinAlle(dialogBesitzer());
    box->Fuellen(Text, Stil, Titel);
    box->exec();
    if (!box)
        return 0;
    // The answer of this box, whatever other boxes answered while it was open.
    MeldungsAntwort = box->Antwort();
    const int ergebnis = box->Ergebnis();
    delete box;
    return ergebnis;
}

void installiereMeldungsfenster()
{
    setzeMeldungsHandler(&zeigeMeldungsfenster);
}
