// The live effect controls over a 1600 x 1200 picture with a frame band of 15 pixels:
//  - frame/<control>: one animation step and the frame it paints (the control painted into a
//    picture of its size, as into a window's backing store); the goal is under 16 ms of this
//    thread's processor time (the goals here are checked on processor time: on a busy machine
//    the wall clock also counts other programs' time).
//  - start/<control>: switching the animation on, up to the first frame painted.
//  - fourControlsRunning: lake, snow, underwater and panorama animating on their own timers for
//    two seconds, with a heartbeat timer every 5 ms measuring the longest time the event loop
//    did not come round (goal: no stall over 50 ms): longest_gap_ms over the whole run,
//    start_ms for switching all four on at once, longest_running_gap_ms once they run, and
//    longest_gap_cpu_ms the processor time this thread spent in the longest gap (the wall
//    clock also counts time other programs had the processor). paints_* count the frames
//    each control painted.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench_clock.h"
#include "bench_goal.h"
#include "playmode/effect_panorama_run.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_lake.h"
#include "playmode/effect_underwater.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <string>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kW = 1600;
constexpr int kH = 1200;

// A photograph-like picture: smooth gradients with some noise.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(42);
    for (int y = 0; y < h; ++y) {
        auto *p = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int n = int(rng() % 24);
            p[x] = qRgb((x / 8 + n) & 0xff, (y / 6 + n) & 0xff, ((x + y) / 14 + n) & 0xff);
        }
    }
    return img;
}

// The rain and snow count of the picture dialog's density over the whole picture.
qint32 count(int density, bool snow)
{
    return qint32(std::nearbyint(double(density) * kW * kH / 1000.0 / (snow ? 1.0 : 11.0)));
}

enum class Kind { Lake, Rain, Snow, SnowDense, Underwater, Pano };

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Lake: return "Lake";
    case Kind::Rain: return "Rain";
    case Kind::Snow: return "Snow";
    case Kind::SnowDense: return "SnowDensity100";
    case Kind::Underwater: return "Underwater";
    case Kind::Pano: return "Pano";
    }
    return "";
}

std::unique_ptr<EffectControl> make(Kind k)
{
    std::unique_ptr<EffectControl> c;
    QImage picture = photo(kW, kH);
    switch (k) {
    case Kind::Lake: {
        auto *see = new EffektSee;
        see->setSpeed(200); // a new reflection at every step
        c.reset(see);
        break;
    }
    case Kind::Rain:
    case Kind::Snow:
    case Kind::SnowDense: {
        auto *regen = new EffektRegen;
        const bool snow = k != Kind::Rain;
        regen->setSnow(snow);
        regen->setSpeed(50);
        regen->setAnzahl(count(k == Kind::SnowDense ? 100 : 50, snow));
        c.reset(regen);
        break;
    }
    case Kind::Underwater: {
        auto *uw = new EffektUnterwasser;
        uw->setSpeedDelay(25);
        uw->setSpeedFrames(10);
        uw->setWavehigh(10);
        uw->setWaveWidth(20);
        c.reset(uw);
        break;
    }
    case Kind::Pano: {
        auto *pano = new EffektPanoLauf;
        pano->setSpeedDelay(10);
        pano->setStartSpeed(10);
        picture = photo(2 * kW, kH); // a strip twice as wide as the control
        c.reset(pano);
        break;
    }
    }
    c->resize(kW, kH);
    c->setPicture(picture);
    c->setFrameWidth(15);
    return c;
}

void frame(benchmark::State &state, Kind k)
{
    auto c = make(k);
    c->setAnimationOn(true);
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    c->render(&target); // the working copy is made once, before timing
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        c->tick();
        c->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
    benchgoal::atMost(std::string("frame/") + kindName(k) + " cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
}

// Switching the animation on: the control starts afresh and paints its first frame.
void start(benchmark::State &state, Kind k)
{
    auto c = make(k);
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    c->render(&target);
    qint64 ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c->setAnimationOn(false);
        c->render(&target);
        state.ResumeTiming();
        const qint64 t = benchclock::threadCpuNs();
        c->setAnimationOn(true);
        c->render(&target);
        ns += benchclock::threadCpuNs() - t;
        benchmark::DoNotOptimize(target.constBits());
    }
    benchgoal::atMost(std::string("start/") + kindName(k) + " cpu ms", state.iterations() ? double(ns) / 1e6 / double(state.iterations()) : 0.0, 50, "ms");
}
BENCHMARK_CAPTURE(start, Lake, Kind::Lake)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start, Snow, Kind::Snow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start, Underwater, Kind::Underwater)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start, Pano, Kind::Pano)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(frame, Lake, Kind::Lake)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Rain, Kind::Rain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Snow, Kind::Snow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, SnowDensity100, Kind::SnowDense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Underwater, Kind::Underwater)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, Pano, Kind::Pano)->Unit(benchmark::kMillisecond);

// Counts and times the paints of the controls it watches.
class PaintCounter : public QObject
{
public:
    std::map<QObject *, int> paints;
    std::map<QObject *, qint64> longestNs;
    bool running = false; // from the first frames on, not counting them

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        ++paints[o];
        QElapsedTimer t;
        t.start();
        o->event(e); // the paint itself, timed
        if (running)
            longestNs[o] = std::max(longestNs[o], t.nsecsElapsed());
        return true;
    }
};

void fourControlsRunning(benchmark::State &state)
{
    for (auto _ : state) {
        QWidget window;
        auto *grid = new QGridLayout(&window);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        PaintCounter counter;
        QList<EffectControl *> controls;
        int i = 0;
        for (Kind k : {Kind::Lake, Kind::Snow, Kind::Underwater, Kind::Pano}) {
            EffectControl *c = make(k).release();
            if (auto *see = qobject_cast<EffektSee *>(c))
                see->setSpeed(40); // the dialog's initial speed
            c->setFixedSize(kW, kH);
            c->installEventFilter(&counter);
            grid->addWidget(c, i / 2, i % 2);
            controls << c;
            ++i;
        }
        window.show();
        // Shown and painted still before the clock starts, as a page is before play mode.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

        // The gap between two beats on the wall clock, and the processor time this thread
        // spent in it: on a busy machine the first also holds the time others had the processor.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 lastCpu = 0;
        qint64 longest = 0;
        qint64 longestCpu = 0;
        qint64 longestRunning = 0;
        qint64 startGap = 0;
        bool startSeen = false;
        int beats = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(5);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            const qint64 cpu = benchclock::threadCpuNs();
            longest = std::max(longest, now - last);
            longestCpu = std::max(longestCpu, cpu - lastCpu);
            // Once the beat that waited for the start has come, the controls are running.
            if (startSeen)
                longestRunning = std::max(longestRunning, now - last);
            startSeen = startGap > 0;
            last = now;
            lastCpu = cpu;
            ++beats;
        });
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        // The start: every control begins afresh and paints its first frame.
        QTimer::singleShot(0, [&] {
            const qint64 before = clock.nsecsElapsed();
            for (EffectControl *c : controls)
                c->setAnimationOn(true);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            counter.running = true;
            startGap = clock.nsecsElapsed() - before;
        });
        heartbeat.start();
        last = clock.nsecsElapsed();
        lastCpu = benchclock::threadCpuNs();
        loop.exec();
        heartbeat.stop();
        state.counters["start_ms"] = double(startGap) / 1e6;

        state.counters["longest_gap_ms"] = double(longest) / 1e6;
        state.counters["longest_gap_cpu_ms"] = double(longestCpu) / 1e6;
        state.counters["longest_running_gap_ms"] = double(longestRunning) / 1e6;
        state.counters["beats"] = beats;
        const char *names[] = {"lake", "snow", "underwater", "pano"};
        for (int k = 0; k < controls.size(); ++k) {
            state.counters[std::string("paints_") + names[k]] = counter.paints[controls[k]];
            state.counters[std::string("longest_running_paint_ms_") + names[k]] = double(counter.longestNs[controls[k]]) / 1e6;
        }
        benchgoal::atMost("fourControlsRunning longest_gap_cpu_ms", double(longestCpu) / 1e6, 50, "ms");
    }
}

BENCHMARK(fourControlsRunning)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
