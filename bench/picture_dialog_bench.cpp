// The picture dialog over a 6000 x 4000 JPEG, shown, with a heartbeat timer every 10 ms that
// measures the longest time the event loop did not come round (the goal: no stall over 50 ms):
//  - open: making the dialog for the picture with the store empty (its load, the picture decoded
//    reduced for the previews), load_ms;
//  - unseenStep: the batch insert's step with the picture already in the store: the dialog made
//    for the record, its two boxes set and OK run, never shown (the cost the dialog adds to
//    each inserted picture beyond its decode);
//  - previews: the dialog shown, the "Animation" tab opened with "Lake" chosen at once, each
//    effect in turn, then ten steps of the lake's border ("Grenze") 150 ms apart, each rebuilt
//    by the lake timer. Counters: first_preview_ms (from opening the tab to the first preview
//    built), longest_gap_ms, longest_gap_cpu_ms, longest_gap_helpers_cpu_ms (the decoding
//    helpers' processor time in that gap), builds (previews built).
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_pictures.h"

#include "album/album_model.h"
#include "dialogs/picture_dialog.h"
#include "picture/picture_cache.h"
#include "playmode/effect_lake.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

int seite()
{
    static const int slot = [] {
        const int s = FindeFreienIndex();
        Seitendaten[s] = SeiteTyp{};
        Seitendaten[s].Bilder.redim(0, 1);
        BildTyp &b = Seitendaten[s].Bilder[1];
        b.Width = 500;
        b.Height = 333;
        b.Proportional = -1;
        b.Datei = benchpic::jpegFile();
        return s;
    }();
    return slot;
}

// The dialog's control called Name.
template <class T>
T *kind(const FrmFrageBild &d, const char *Name)
{
    return d.findChild<T *>(QLatin1String(Name));
}

std::unique_ptr<FrmFrageBild> oeffne()
{
    return std::make_unique<FrmFrageBild>(seite(), 1, FrmFrageBild::Mediendateiwahl());
}

void open(benchmark::State &state)
{
    double ms = 0;
    for (auto _ : state) {
        pictureCache().clear();
        QElapsedTimer t;
        t.start();
        auto d = oeffne();
        ms = double(t.nsecsElapsed()) / 1e6;
        benchmark::DoNotOptimize(d.get());
    }
    state.counters["load_ms"] = ms;
}
BENCHMARK(open)->Iterations(3)->Unit(benchmark::kMillisecond);

void unseenStep(benchmark::State &state)
{
    pictureCache().picture(benchpic::jpegFile());
    for (auto _ : state) {
        BildTyp &b = Seitendaten[seite()].Bilder[1];
        b.Width = 500;
        b.Height = 333;
        FrmFrageBild::wendeAn(seite(), 1, true, false, FrmFrageBild::Mediendateiwahl());
        benchmark::DoNotOptimize(b.Width);
    }
}
BENCHMARK(unseenStep)->Unit(benchmark::kMillisecond);

// Runs the event loop until Fertig holds (at most Ms milliseconds).
void warte(const std::function<bool()> &Fertig, int Ms)
{
    QElapsedTimer t;
    t.start();
    while (!Fertig() && t.elapsed() < Ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void previews(benchmark::State &state)
{
    for (auto _ : state) {
        pictureCache().clear();
        auto d = oeffne();
        d->show();
        QElapsedTimer clock;
        clock.start();
        benchclock::Herzschlag herzschlag(10);
        herzschlag.start();

        const qint64 start = clock.nsecsElapsed();
        kind<QTabWidget>(*d, "SSTab1")->setCurrentIndex(3);
        kind<QRadioButton>(*d, "optLake")->setChecked(true);
        warte([&] { return d->vorschauBauten() >= 1; }, 5000);
        const double ersteMs = double(clock.nsecsElapsed() - start) / 1e6;

        for (const char *name : {"optRain", "optSnow", "optUnderWater", "optPano", "optLake"}) {
            QRadioButton *o = kind<QRadioButton>(*d, name);
            const int vorher = d->vorschauBauten();
            o->setChecked(true);
            warte([&] { return d->vorschauBauten() > vorher; }, 2000);
            warte([] { return false; }, 50);
        }
        for (int i = 0; i < 10; ++i) {
            kind<QSlider>(*d, "sldLakeGrenze")
                ->triggerAction(i % 2 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
            warte([] { return false; }, 150);
        }
        herzschlag.stop();
        state.counters["first_preview_ms"] = ersteMs;
        state.counters["longest_gap_ms"] = herzschlag.lueckeMs();
        state.counters["longest_gap_cpu_ms"] = herzschlag.lueckeCpuMs();
        state.counters["longest_gap_helpers_cpu_ms"] = herzschlag.helferInLueckeMs();
        state.counters["builds"] = d->vorschauBauten();
        benchgoal::atMost("previews longest_gap_cpu_ms", herzschlag.lueckeCpuMs(), 50, "ms");
        kind<EffektSee>(*d, "EffektSee1")->setAnimationOn(false);
    }
}
BENCHMARK(previews)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
