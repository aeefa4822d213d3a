// The panorama dialog's preview over a 6000 x 4000 picture in its 550 x 330 inner area:
//  - drawingStep/<zoom>: one drawing step (limits and the nearest-neighbour paint into the
//    preview's picture) at ZoomMin (the whole picture in view), at 2000 percent and at ZoomMax;
//    heldZoomIn: one tick of a held "zoom in" each, from ZoomMin up; the goal is under 16 ms.
//  - dialogStep: the dialog's drawing step with the repaint of the preview that follows it.
//  - heldZoomTwoSeconds: the dialog shown, a "zoom in" press held for two seconds while its timer
//    runs the drawing step every 16 ms, with a heartbeat timer every 5 ms measuring the longest
//    time the event loop did not come round (goal: no stall over 50 ms): longest_gap_ms,
//    longest_gap_cpu_ms (this thread's processor time in that gap), ticks (drawing steps run)
//    and the zoom reached.
// The goals are checked on this thread's processor time (a busy machine's wall clock also
// counts other programs' time); both clocks are printed.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_pictures.h"
#include "common/named_child.h"
#include "dialogs/panorama_dialog.h"
#include "dialogs/panorama_preview.h"
#include "dialogs/panorama_preview_model.h"
#include "elements/button_faces.h"
#include "elements/panorama_viewer.h"
#include "widgets_benchmark_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace orbikvorschau;

Zustand vorschau(qint32 Zoom)
{
    Zustand z;
    z.BildfeldBreite = 550;
    z.BildfeldHoehe = 330;
    z.W = benchpic::kW;
    z.H = benchpic::kH;
    z.ZoomFaktor = 1;
    checkZoom(z, QStringLiteral("min"));
    if (Zoom > 0)
        z.ZoomFaktor = std::min(Zoom, z.ZoomMax);
    setzeAusschnitt(z);
    // The middle of the picture.
    z.AnsichtX = (z.W - z.AusschnittBreite) / 2;
    z.AnsichtY = (z.H - z.AusschnittHoehe) / 2;
    return z;
}

void drawingStep(benchmark::State &state, qint32 Zoom)
{
    const cDIBSection &bild = benchpic::photo();
    QImage ziel(550, 330, QImage::Format_RGB32);
    Zustand z = vorschau(Zoom);
    state.counters["zoom"] = z.ZoomFaktor;
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        const std::vector<Malteil> teile = zeichenschritt(z, Zoomen::Nicht);
        male(ziel, bild, teile, Orbikvorschau::hintergrund());
        benchmark::DoNotOptimize(ziel.constBits());
    }
    benchgoal::atMost("drawingStep zoom " + std::to_string(z.ZoomFaktor) + " cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
}
BENCHMARK_CAPTURE(drawingStep, ZoomMin, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawingStep, Zoom2000, 2000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawingStep, ZoomMax, 33000)->Unit(benchmark::kMillisecond);

void heldZoomIn(benchmark::State &state)
{
    const cDIBSection &bild = benchpic::photo();
    QImage ziel(550, 330, QImage::Format_RGB32);
    Zustand z = vorschau(0);
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        if (z.ZoomFaktor >= z.ZoomMax)
            z.ZoomFaktor = z.ZoomMin;
        const std::vector<Malteil> teile = zeichenschritt(z, Zoomen::Hinein);
        male(ziel, bild, teile, Orbikvorschau::hintergrund());
        benchmark::DoNotOptimize(ziel.constBits());
    }
    benchgoal::atMost("heldZoomIn tick cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
}
BENCHMARK(heldZoomIn)->Unit(benchmark::kMillisecond);

// A viewer of the 6000 x 4000 JPEG and its dialog, shown; built once.
struct Aufbau {
    Orbik viewer;
    std::unique_ptr<FrmFrageOrbik> dialog;
    Aufbau()
    {
        viewer.setURL_Count(0);
        viewer.setURL_Index(0);
        viewer.setPictureFromURL(benchpic::jpegFile());
        dialog = std::make_unique<FrmFrageOrbik>(&viewer, FrmFrageOrbik::Mediendateiwahl());
        dialog->show();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

// Made on first use and gone before the application is (a dialog cannot outlive it).
Aufbau &aufbau()
{
    static std::unique_ptr<Aufbau> a;
    if (!a) {
        a = std::make_unique<Aufbau>();
        benchmain::beforeApplicationEnds([] { a.reset(); });
    }
    return *a;
}

void dialogStep(benchmark::State &state)
{
    FrmFrageOrbik &d = *aufbau().dialog;
    d.Cmd_Full_Click();
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        d.TimerMoveAuto_Timer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    benchgoal::atMost("dialogStep cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
    state.counters["zoom"] = d.vorschau().ZoomFaktor;
}
BENCHMARK(dialogStep)->Unit(benchmark::kMillisecond);

void heldZoomTwoSeconds(benchmark::State &state)
{
    FrmFrageOrbik &d = *aufbau().dialog;
    for (auto _ : state) {
        d.CmdMin_Click();
        const qint32 vorher = d.vorschau().ZoomFaktor;
        benannt<GrafikButton>(&d, "OptLeftMouse1")->setChecked(true);
        int ticks = 0;
        const QMetaObject::Connection zaehler =
            QObject::connect(benannt<QTimer>(&d, "TimerMoveAuto"), &QTimer::timeout, [&] { ++ticks; });

        benchclock::Herzschlag herzschlag(5);
        QEventLoop loop;
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        // The press in the middle of the preview, held until the loop ends.
        d.Picture1_MouseDown(1, 0, 275, 165);
        herzschlag.start();
        loop.exec();
        herzschlag.stop();
        d.Picture1_MouseUp(1, 0, 275, 165);
        QObject::disconnect(zaehler);
        benannt<GrafikButton>(&d, "OptLeftMouse0")->setChecked(true);

        state.counters["longest_gap_ms"] = herzschlag.lueckeMs();
        state.counters["longest_gap_cpu_ms"] = herzschlag.lueckeCpuMs();
        state.counters["longest_gap_helpers_cpu_ms"] = herzschlag.helferInLueckeMs();
        state.counters["ticks"] = ticks;
        state.counters["zoom_from"] = vorher;
        state.counters["zoom_to"] = d.vorschau().ZoomFaktor;
        state.counters["zoom_text"] = benannt<QLineEdit>(&d, "Text1")->text().toDouble();
        benchgoal::atMost("heldZoomTwoSeconds longest_gap_cpu_ms", herzschlag.lueckeCpuMs(), 50, "ms");
    }
}
BENCHMARK(heldZoomTwoSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
