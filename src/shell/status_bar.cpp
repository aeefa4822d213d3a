// The main window's status bar and the resource gauges below the album explorer.

#include "shell/main_window.h"

#include "platform/rounding.h"
#include "platform/system_memory.h"
#include "base/meldung.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>

#include <cmath>

SystemressourcenTyp Systemressourcen;

namespace {

const QColor Hellgrau(0xC0, 0xC0, 0xC0);
const QColor Dunkelgrau(0x40, 0x40, 0x40);
const QColor Dunkelblau(0x00, 0x00, 0xC0); // &H00C00000
const QColor Rot(0xFF, 0x00, 0x00);        // &H000000FF

// Thresholds of the memory bars, compared with the free amount in bytes / 1024.
constexpr qint64 RamSchwelle = 8;
constexpr qint64 AuslagerungSchwelle = 40;

RessourcenQuelle &quelle()
{
    static RessourcenQuelle q;
    return q;
}

qint32 ressource(int art)
{
    // Linux reports no GDI, USER or system resources: they count as all free.
    return quelle() ? quelle()(art) : 100;
}

void faerbe(QWidget *w, QPalette::ColorRole rolle, const QColor &farbe)
{
    QPalette pal = w->palette();
    pal.setColor(rolle, farbe);
    w->setPalette(pal);
}

QFrame *balken(QWidget *eltern, const char *name, const QColor &farbe, int top, int breite)
{
    auto *f = new QFrame(eltern);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    faerbe(f, QPalette::Window, farbe);
    f->setGeometry(32, top + 1, breite, 14);
    return f;
}

} // namespace

void setzeRessourcenQuelle(RessourcenQuelle q)
{
    quelle() = std::move(q);
}

void frmMDI::baueStatusleiste()
{
    PicStatusbar = new QStatusBar(this);
    PicStatusbar->setObjectName(QStringLiteral("PicStatusbar"));
    PicStatusbar->setSizeGripEnabled(false);
    PicStatusbar->setFixedHeight(22);
    PicStatusbar->setAutoFillBackground(true);
    faerbe(PicStatusbar, QPalette::Window, Hellgrau);
    setStatusBar(PicStatusbar);

    for (int i = 0; i < 2; ++i) {
        auto *l = new QLabel(PicStatusbar);
        l->setObjectName(QStringLiteral("lblStatus%1").arg(i));
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setAutoFillBackground(true);
        faerbe(l, QPalette::Window, Hellgrau);
        l->setGeometry(0, 2, 100, 18);
        lblStatus[std::size_t(i)] = l;
    }
    ProgressBar1 = new QProgressBar(PicStatusbar);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    PicStatusEcke = new QSizeGrip(this);
    PicStatusEcke->setParent(PicStatusbar);
    PicStatusEcke->setObjectName(QStringLiteral("PicStatusEcke"));
    PicStatusEcke->setFixedSize(13, 13);
    PicStatusbar->installEventFilter(this);
}

void frmMDI::baueSysinfo()
{
    frmSysinfo = new QFrame(Picture1);
    frmSysinfo->setObjectName(QStringLiteral("frmSysinfo"));
    frmSysinfo->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frmSysinfo->resize(132, 122);

    struct Zeile {
        const char *caption;
        int top;
        QFrame **balken;
        QLabel **wert;
        const char *balkenname;
        const char *wertname;
    };
    const Zeile zeilen[] = {
        {"RAM", 17, &shpRAM, &lblRAM, "shpRAM", "lblRAM"},
        {"Ausl.", 35, &shpAUSL, &lblAUSL, "shpAUSL", "lblAUSL"},
        {"GDI", 61, &shpGDI, &lblGDI, "shpGDI", "lblGDI"},
        {"User", 80, &shpUSER, &lblUSER, "shpUSER", "lblUSER"},
        {"SYS", 99, &shpSYSTEM, &lblSYSTEM, "shpSYSTEM", "lblSYSTEM"},
    };
    QFont klein = font();
    klein.setPointSizeF(7.5);
    for (const Zeile &z : zeilen) {
        auto *c = new QLabel(QString::fromLatin1(z.caption), frmSysinfo);
        c->setFont(klein);
        c->setGeometry(4, z.top, 26, 16);
        QFrame *hintergrund = balken(frmSysinfo, "", Dunkelgrau, z.top, 91);
        if (!shpReferenz) {
            shpReferenz = hintergrund;
            shpReferenz->setObjectName(QStringLiteral("shpReferenz"));
        }
        *z.balken = balken(frmSysinfo, z.balkenname, Dunkelblau, z.top, 0);
        auto *w = new QLabel(frmSysinfo);
        w->setObjectName(QString::fromLatin1(z.wertname));
        w->setFont(klein);
        w->setAlignment(Qt::AlignCenter);
        w->setFrameStyle(QFrame::Box | QFrame::Plain);
        w->setAttribute(Qt::WA_TranslucentBackground);
        faerbe(w, QPalette::WindowText, Qt::white);
        w->setGeometry(30, z.top, 95, 16);
        *z.wert = w;
    }
    lblRAM->installEventFilter(this);

    tmrSystemstatus = new QTimer(this);
    tmrSystemstatus->setObjectName(QStringLiteral("tmrSystemstatus"));
    tmrSystemstatus->setInterval(1000);
    connect(tmrSystemstatus, &QTimer::timeout, this, &frmMDI::tmrSystemstatus_Timer);
    tmrSystemstatus->start();
}

bool frmMDI::statusEreignis(QObject *watched, QEvent *event)
{
    if (watched == PicStatusbar && event->type() == QEvent::Resize) {
        PicStatusbar_Resize();
    } else if (watched == lblRAM && event->type() == QEvent::MouseButtonRelease) {
        lblRAM_Click();
        return true;
    }
    return false;
}

void frmMDI::PicStatusbar_Resize()
{
    if (!PicStatusbar)
        return;
    const int sw = PicStatusbar->width();
    QLabel *l0 = lblStatus[0];
    QLabel *l1 = lblStatus[1];
    const int breite0 = sw > 220 ? 180 : std::max(0, RundeGerade((sw - l0->x()) / 2.0));
    l0->setGeometry(l0->x(), 2, breite0, 18);
    const int links1 = l0->x() + breite0 + 2;
    l1->setGeometry(links1, 2, std::max(0, sw - links1), 18);
    ProgressBar1->setGeometry(l1->geometry());
    PicStatusEcke->move(sw - PicStatusEcke->width(), 8);
    PicStatusEcke->setVisible(!isMaximized());
    PicStatusEcke->raise();
}

void frmMDI::ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max)
{
    lblStatus[0]->setText(Text);
    lblStatus[0]->repaint();
    if (Max > 0)
        ProgressBar1->setMaximum(Max);
    // A value outside the bar's range leaves it unchanged.
    ProgressBar1->setValue(Wert);
    ProgressBar1->repaint();
}

void frmMDI::tmrSystemstatus_Timer()
{
    const SystemMemory m = readSystemMemory();
    ZeigeSystemstatus(m.totalBytes, m.availableBytes, m.swapTotalBytes, m.swapFreeBytes);
}

void frmMDI::ZeigeSystemstatus(qint64 PhysGesamt, qint64 PhysFrei, qint64 AuslagerungGesamt, qint64 AuslagerungFrei)
{
    const int w = shpReferenz->width();
    auto anteil = [w](qint64 frei, qint64 gesamt) {
        // No memory of a kind (no swap): an empty bar instead of a division by zero.
        if (gesamt <= 0)
            return 0;
        return std::clamp(RundeGerade(double(frei) * w / double(gesamt)), 0, w);
    };
    auto setzeBalken = [](QFrame *f, int breite, const QColor &farbe) {
        f->resize(breite, f->height());
        faerbe(f, QPalette::Window, farbe);
    };

    Systemressourcen.RamFrei = RundeGerade(double(PhysFrei) / 1024.0 / 1024.0);
    setzeBalken(shpRAM, anteil(PhysFrei, PhysGesamt), PhysFrei / 1024 >= RamSchwelle ? Dunkelblau : Rot);
    lblRAM->setText(QString::number(Systemressourcen.RamFrei) + QStringLiteral(" MB"));

    Systemressourcen.AuslagerungFrei = RundeGerade(double(AuslagerungFrei) / 1024.0 / 1024.0);
    setzeBalken(shpAUSL, anteil(AuslagerungFrei, AuslagerungGesamt),
                AuslagerungFrei / 1024 >= AuslagerungSchwelle ? Dunkelblau : Rot);
    lblAUSL->setText(QString::number(Systemressourcen.AuslagerungFrei) + QStringLiteral(" MB"));

    Systemressourcen.UserFrei = ressource(2);
    Systemressourcen.SystemFrei = ressource(0);
    Systemressourcen.GdiFrei = ressource(1);

    const std::pair<QFrame *, QLabel *> reihen[] = {{shpGDI, lblGDI}, {shpSYSTEM, lblSYSTEM}, {shpUSER, lblUSER}};
    const qint32 werte[] = {Systemressourcen.GdiFrei, Systemressourcen.SystemFrei, Systemressourcen.UserFrei};
    for (int i = 0; i < 3; ++i) {
        const qint32 p = werte[i];
        auto [bar, label] = reihen[i];
        setzeBalken(bar, std::clamp(RundeGerade(double(p) * w / 100.0), 0, w), p > 14 ? Dunkelblau : Rot);
        label->setText(QString::number(p) + QStringLiteral(" %"));
        faerbe(label, QPalette::WindowText, p > 14 ? QColor(Qt::white) : Rot);
    }
}

bool frmMDI::PruefeSystemressourcen()
{
    for (;;) {
        tmrSystemstatus_Timer();
        int antwort = 0;
        if (Systemressourcen.GdiFrei < 15 || Systemressourcen.SystemFrei < 15 || Systemressourcen.UserFrei < 15) {
            const QChar cr(13);
            antwort = Meldung(QStringLiteral("Ihr System verfügt nur noch über bedenklich wenig Systemressourcen") + cr + cr
                                  + QStringLiteral("- Beenden Sie andere Anwendungen") + cr
                                  + QStringLiteral("- Schliessen Sie Seiten des Albums") + cr
                                  + QStringLiteral("- Kaufen Sie sich einen besseren PC?") + cr + cr,
                              2, QStringLiteral("Warnung: Systemressourcen"));
        }
        if (antwort == 4)
            continue;
        return antwort == 0 || antwort == 5;
    }
}

void frmMDI::SpeicherFreigeben(qint32 MB)
{
    Q_UNUSED(MB);
    tmrSystemstatus_Timer();
}

void frmMDI::lblRAM_Click()
{
    const SystemMemory m = readSystemMemory();
    SpeicherFreigeben(RundeGerade(double(m.totalBytes) / 1024.0 / 1024.0));
}
