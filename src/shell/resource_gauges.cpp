/*
 * Shows five rows of a bar and a value and refills them once a second. Each timer tick reads the
 * system's memory in refresh and passes the figures to showMemory, which stores them in the global
 * Systemressourcen and sizes and colours the bars. The three percentages come from a replaceable
 * hook instead. check goes through the same refresh before it reads the global, so it judges
 * current values.
 */
#include "shell/resource_gauges.h"

#include "base/message.h"
#include "elements/dialog_look.h"
#include "platform/hook.h"
#include "platform/rounding.h"
#include "platform/system_memory.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>

// Written by showMemory and read by check. It holds zeros until the first refresh, which check
// would take for low resources if it did not refresh first.
SystemressourcenTyp Systemressourcen;

namespace {

const QColor Dunkelgrau(0x40, 0x40, 0x40);
// The notes behind the two colours give the bytes in the order blue, green, red, so the C0 in
// front is the value that QColor takes last.
const QColor Dunkelblau(0x00, 0x00, 0xC0); // &H00C00000
const QColor Rot(0xFF, 0x00, 0x00);        // &H000000FF

// Thresholds of the memory bars, compared with the free amount in bytes / 1024.
constexpr qint64 RamSchwelle = 8;
constexpr qint64 AuslagerungSchwelle = 40;

// Linux reports no GDI, USER or system resources: they count as all free.
Hook<qint32(int)> ressourcenHook{"RessourcenQuelle", testSeam, [](int) { return qint32(100); }};

qint32 ressource(int art)
{
    return ressourcenHook(art);
}

QFrame *balken(QWidget *eltern, const QString &name, const QColor &farbe, int top, int breite)
{
    auto *f = new QFrame(eltern);
    f->setObjectName(name);
    // A child widget leaves its background to its parent unless this is set, and the bar is
    // nothing but its background colour.
    f->setAutoFillBackground(true);
    faerbe(f, QPalette::Window, farbe);
    // The bar lies within the value label, which starts at x 30 and is 95 wide and 16 high. A full
    // bar of 91 runs from 32 to 123, leaving 2 pixels on either side and 1 above and below.
    f->setGeometry(32, top + 1, breite, 14);
    return f;
}

} // namespace

void setzeRessourcenQuelle(RessourcenQuelle q)
{
    ressourcenHook.set(std::move(q));
}

ResourceGauges::ResourceGauges(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("frmSysinfo"));
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    resize(132, 122);

    struct Zeile {
        const char *caption;
        int top;
        QFrame **balken;
        QLabel **wert;
        const char *name; // the row's value bar is "shp" + name, its value label "lbl" + name
    };
    // The addresses let the loop store each new bar and label in its member; showMemory uses all
    // ten without a null check.
    const Zeile zeilen[] = {
        {"RAM", 17, &shpRAM, &lblRAM, "RAM"},
        {"Ausl.", 35, &shpAUSL, &lblAUSL, "AUSL"},
        {"GDI", 61, &shpGDI, &lblGDI, "GDI"},
        {"User", 80, &shpUSER, &lblUSER, "USER"},
        {"SYS", 99, &shpSYSTEM, &lblSYSTEM, "SYSTEM"},
    };
    QFont klein = font();
    klein.setPointSizeF(7.5);
    for (const Zeile &z : zeilen) {
        const QString name = QString::fromLatin1(z.name);
        auto *c = new QLabel(QString::fromLatin1(z.caption), this);
        c->setObjectName(QStringLiteral("lblTitel") + name);
        c->setFont(klein);
        c->setGeometry(4, z.top, 26, 16);
        // The first row's background bar gives the full width.
        QFrame *hintergrund = balken(this, shpReferenz ? QStringLiteral("shpHintergrund") + name : QStringLiteral("shpReferenz"),
                                     Dunkelgrau, z.top, 91);
        // The name was chosen while this was still null, so the RAM row's background is called
        // shpReferenz and the later ones shpHintergrundAUSL and so on.
        if (!shpReferenz)
            shpReferenz = hintergrund;
        *z.balken = balken(this, QStringLiteral("shp") + name, Dunkelblau, z.top, 0);
        auto *w = new QLabel(this);
        w->setObjectName(QStringLiteral("lbl") + name);
        w->setFont(klein);
        w->setAlignment(Qt::AlignCenter);
        w->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The label is created last and therefore lies on top of both bars; an opaque background
        // would hide them.
        w->setAttribute(Qt::WA_TranslucentBackground);
        faerbe(w, QPalette::WindowText, Qt::white);
        w->setGeometry(30, z.top, 95, 16);
        *z.wert = w;
    }
    // A QLabel has no click signal, so the click is caught as an event. This has to follow the
    // loop, which creates lblRAM.
    lblRAM->installEventFilter(this);

    tmrSystemstatus = new QTimer(this);
    tmrSystemstatus->setObjectName(QStringLiteral("tmrSystemstatus"));
    tmrSystemstatus->setInterval(1000);
    connect(tmrSystemstatus, &QTimer::timeout, this, &ResourceGauges::refresh);
    // The first tick comes after a second; until then, or until a caller refreshes, the bars have
    // no width and the labels no text.
    tmrSystemstatus->start();
}

bool ResourceGauges::eventFilter(QObject *watched, QEvent *event)
{
    // Only the event type is checked, so the release of any mouse button counts.
    if (watched == lblRAM && event->type() == QEvent::MouseButtonRelease) {
        ramClicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void ResourceGauges::refresh()
{
    const SystemMemory m = readSystemMemory();
    showMemory(m.totalBytes, m.availableBytes, m.swapTotalBytes, m.swapFreeBytes);
}

void ResourceGauges::showMemory(qint64 PhysGesamt, qint64 PhysFrei, qint64 AuslagerungGesamt, qint64 AuslagerungFrei)
{
    const int w = shpReferenz->width();
    auto anteil = [w](qint64 frei, qint64 gesamt) {
        // No memory of a kind (no swap): an empty bar instead of a division by zero.
        if (gesamt <= 0)
            return 0;
        // The free share of the full width: 2 GB free of 7 GB at a width of 91 give 2 * 91 / 7 =
        // 26 pixels. The clamp keeps the bar on its background even if more is reported free than
        // exists.
        return std::clamp(rundeGerade(double(frei) * w / double(gesamt)), 0, w);
    };
    auto setzeBalken = [](QFrame *f, int breite, const QColor &farbe) {
        f->resize(breite, f->height());
        faerbe(f, QPalette::Window, farbe);
    };

    Systemressourcen.RamFrei = rundeGerade(double(PhysFrei) / 1024.0 / 1024.0);
    // The threshold is compared after an integer division: 8191 bytes free give 7 and a red bar,
    // 8192 give 8 and a blue one.
    setzeBalken(shpRAM, anteil(PhysFrei, PhysGesamt), PhysFrei / 1024 >= RamSchwelle ? Dunkelblau : Rot);
    lblRAM->setText(QString::number(Systemressourcen.RamFrei) + QStringLiteral(" MB"));

    Systemressourcen.AuslagerungFrei = rundeGerade(double(AuslagerungFrei) / 1024.0 / 1024.0);
    setzeBalken(shpAUSL, anteil(AuslagerungFrei, AuslagerungGesamt),
                AuslagerungFrei / 1024 >= AuslagerungSchwelle ? Dunkelblau : Rot);
    lblAUSL->setText(QString::number(Systemressourcen.AuslagerungFrei) + QStringLiteral(" MB"));

    Systemressourcen.UserFrei = ressource(2);
    Systemressourcen.SystemFrei = ressource(0);
    Systemressourcen.GdiFrei = ressource(1);

    // This array and werte are read with the same index, so both must keep the order GDI, SYSTEM,
    // USER.
    const std::pair<QFrame *, QLabel *> reihen[] = {{shpGDI, lblGDI}, {shpSYSTEM, lblSYSTEM}, {shpUSER, lblUSER}};
    const qint32 werte[] = {Systemressourcen.GdiFrei, Systemressourcen.SystemFrei, Systemressourcen.UserFrei};
    for (int i = 0; i < 3; ++i) {
        const qint32 p = werte[i];
        auto [bar, label] = reihen[i];
        // Red from 14 percent down, which for whole numbers is the same limit as the < 15 in
        // check. Change both together, or the colours and the warning will disagree.
        setzeBalken(bar, std::clamp(rundeGerade(double(p) * w / 100.0), 0, w), p > 14 ? Dunkelblau : Rot);
        label->setText(QString::number(p) + QStringLiteral(" %"));
        faerbe(label, QPalette::WindowText, p > 14 ? QColor(Qt::white) : Rot);
    }
}

// Repeats with fresh figures for as long as the user answers with Wiederholen, so resources freed
// in the meantime end the warning by themselves.
bool ResourceGauges::check()
{
    for (;;) {
        refresh();
        // Stays 0 when no box is shown and then meets the same comparisons as a real answer, so
        // the values of the meldung constants decide that case too.
        int antwort = 0;
        if (Systemressourcen.GdiFrei < 15 || Systemressourcen.SystemFrei < 15 || Systemressourcen.UserFrei < 15) {
            const QChar cr(13);
            antwort = Meldung(QStringLiteral("Ihr System verfügt nur noch über bedenklich wenig Systemressourcen") + cr + cr
                                  + QStringLiteral("- Beenden Sie andere Anwendungen") + cr
                                  + QStringLiteral("- Schliessen Sie Seiten des Albums") + cr
                                  + QStringLiteral("- Kaufen Sie sich einen besseren PC?") + cr + cr, meldung::AbbruchWiederholenIgnorieren, QStringLiteral("Warnung: Systemressourcen"));
        }
        if (antwort == meldung::Wiederholen)
            continue;
        return antwort == meldung::Geschlossen || antwort == meldung::Ignorieren;
    }
}

void ResourceGauges::releaseMemory(qint32 MB)
{
    Q_UNUSED(MB);
    refresh();
}

void ResourceGauges::ramClicked()
{
    // Passes the whole physical memory in MB as the amount, a figure that releaseMemory ignores.
    const SystemMemory m = readSystemMemory();
    releaseMemory(rundeGerade(double(m.totalBytes) / 1024.0 / 1024.0));
}
