// Play mode over a page of 1024 x 768 pixels holding four pictures of 512 x 384, each with one
// live effect: lake, snow at density 100, underwater waves and a framed panorama scroll. Play
// starts as the tool bar's button starts it and runs for five seconds.
// Reported: start_ms, the time play mode took to lay the overlays (the panorama's picture is
// made on a worker meanwhile); for each overlay the time to its first frame, the number
// of frames it painted and the intervals between them (median, 95th percentile, longest; goal:
// a steady 30 frames a second, the 95th percentile under 40 ms); and the longest time the event
// loop did not come round to a heartbeat timer of 5 ms (goal: no stall over 50 ms), on the wall
// clock and in this thread's processor time. The goals of the start and the stalls are checked
// on the processor time (the wall clock of a busy machine counts other programs' time too).
// Runs on the offscreen platform at scale factor 1 unless the environment says otherwise.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "page_window_bench.h"

#include "album/album_model.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/page_window_controls.h"
#include "pagewindow/page_play_services.h"
#include "picture/decoding_helper.h"
#include "playmode/effect_control.h"
#include "playmode/effect_overlays.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace benchfenster;

constexpr int kPageW = 1024;
constexpr int kPageH = 768;

// A photograph-like picture: smooth gradients with a little noise.
QImage photo(int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    quint32 r = seed;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            r = r * 1664525u + 1013904223u;
            const int n = int(r >> 28);
            line[x] = qRgb((x * 255 / w + n) & 255, (y * 255 / h + n) & 255, ((x + y) * 127 / (w + h) + 60 + n) & 255);
        }
    }
    return img;
}

class PaintClock : public QObject {
public:
    QElapsedTimer clock;
    std::map<QObject *, std::vector<qint64>> paints;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            paints[o].push_back(clock.nsecsElapsed());
        return false;
    }
};

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    Umgebung umgebung(argc, argv);
    Seitenspieldienste spiel;
    setzeSpieldienste(&spiel);

    SeiteTyp s;
    s.Bilder.redim(0, 4);
    s.Ebenen.redim(0, 4);
    const char *effekte[] = {"Lake, 40, 50,0,0,0", "Snow, 50, 100,0,0,0", "UnderWater, 25, 10, 10, 20,0,0,0",
                             "Pano, 10, 10,"};
    for (int i = 1; i <= 4; ++i) {
        BildTyp &b = s.Bilder[i];
        b.Datei = AppPfad + QStringLiteral("bild%1.png").arg(i);
        photo(i == 4 ? 1200 : 800, 600, quint32(i)).save(b.Datei);
        b.Left = qint16(((i - 1) % 2) * 512);
        b.Top = qint16(((i - 1) / 2) * 384);
        b.Width = 512;
        b.Height = 384;
        b.Rahmenstring() = QStringLiteral("15,50,50,0,None,1,");
        b.Effektstring() = QString::fromLatin1(effekte[i - 1]);
        s.Ebenen[i].Art = QStringLiteral("bild");
        s.Ebenen[i].Index = i;
    }
    const int slot = FindeFreienIndex();
    Seitendaten[slot] = s;
    Seitenfenster[slot].Fenster = true;
    auto *w = new frmNotePad(slot, Fensterrolle::Seite);
    dienste().aktiv = w;
    w->show();
    w->resize(kPageW, kPageH);
    QCoreApplication::processEvents();
    const QSize innen = formflaeche(w)->size();
    w->resize(w->width() + kPageW - innen.width(), w->height() + kPageH - innen.height());
    w->NeuZeichnen();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    PaintClock paints;
    paints.clock.start();
    QElapsedTimer startClock;
    startClock.start();
    const qint64 startCpu = benchclock::threadCpuNs();
    const long startSeiten = benchclock::threadWechsel().seitenfehler;
    SchalteSpielmodus(true);
    const double startMs = double(startClock.nsecsElapsed()) / 1e6;
    const double startCpuMs = double(benchclock::threadCpuNs() - startCpu) / 1e6;
    const long startFrischeSeiten = benchclock::threadWechsel().seitenfehler - startSeiten;
    const char *namen[] = {"EffektSee1", "EffektRegen2", "EffektUnterwasser3", "EffektPanoLauf4"};
    std::vector<QWidget *> overlays;
    for (const char *n : namen) {
        QWidget *o = findeSteuerung(arbeitsflaeche(w), QString::fromLatin1(n));
        if (!o) {
            std::fprintf(stderr, "no overlay %s\n", n);
            return 1;
        }
        o->installEventFilter(&paints);
        overlays.push_back(o);
    }

    benchclock::Herzschlag herzschlag(5);
    herzschlag.start();
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    herzschlag.stop();

    std::printf("start_ms %.1f  start_cpu_ms %.1f  start_fresh_pages %ld\n", startMs, startCpuMs, startFrischeSeiten);
    for (size_t k = 0; k < overlays.size(); ++k) {
        const std::vector<qint64> &t = paints.paints[overlays[k]];
        std::vector<double> gaps;
        for (size_t i = 1; i < t.size(); ++i)
            gaps.push_back(double(t[i] - t[i - 1]) / 1e6);
        std::printf("%-20s frames %4zu  median_ms %6.1f  p95_ms %6.1f  longest_ms %6.1f  first_frame_ms %6.1f\n",
                    namen[k], t.size(), quantile(gaps, 0.5), quantile(gaps, 0.95),
                    gaps.empty() ? 0.0 : *std::max_element(gaps.begin(), gaps.end()),
                    t.empty() ? -1.0 : double(t.front()) / 1e6);
        // About 30 frames a second for five seconds; the panorama scroll moves at its own pace.
        if (k < 3) {
            benchgoal::atLeast(std::string(namen[k]) + " frames in 5 s", double(t.size()), 140);
            benchgoal::atMost(std::string(namen[k]) + " p95_ms", quantile(gaps, 0.95), 40, "ms");
        }
    }
    std::printf("longest_stall_ms %.1f  longest_stall_cpu_ms %.1f  fresh pages in it %ld  decoding helpers in it "
                "%.1f ms processor\n",
                herzschlag.lueckeMs(), herzschlag.lueckeCpuMs(), herzschlag.wechselInLuecke().seitenfehler,
                herzschlag.helferInLueckeMs());
    // The start and the stalls by this thread's processor time: on a busy machine the wall clock
    // also counts the time other programs had the processor (both are printed above).
    benchgoal::atMost("start_cpu_ms", startCpuMs, 50, "ms");
    benchgoal::atMost("longest_stall_cpu_ms", herzschlag.lueckeCpuMs(), 50, "ms");

    SchalteSpielmodus(false);
    w->verwirfAenderungenBeimSchliessen();
    delete w;
    setzeSpieldienste(nullptr);
    return benchgoal::goalReport();
}
