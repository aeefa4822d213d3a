// The picture browser over the benchmark folder of large photographs (photo_folder.h), shown
// offscreen with an empty thumbnail cache, with a heartbeat timer every 10 ms that measures the
// longest time the event loop did not come round (the goal: no stall over 50 ms of the window
// thread's processor time; the wall clock of a busy machine also counts other programs' time):
//  - scroll: the browser opened on the folder; once the first screen's thumbnails are all
//    painted the grid is scrolled through, a page every 100 ms, then back to the top, while
//    the thumbnails of every file are built. Counters: first_screen_ms (from showing the window
//    to the last thumbnail of the first screen painted), all_built_ms, longest_gap_ms,
//    longest_gap_cpu_ms, built.
//  - openView: a 6000 x 4000 JPEG double clicked as the platform delivers it (press, release,
//    press 250 ms later with the double click) in a browser whose thumbnails are built. Counter:
//    open_ms, from the second press to the end of the view's first frame that paints the
//    picture; longest_gap_ms while the view opens.
//
// The folder: MM_BENCH_FOLDER when set (made by `mm_bench_thumbnails make`), else a folder of
// MM_BENCH_COUNT (default 1000) files of 20 distinct pictures made in a temporary folder.
// The program folder (and with it the cache) is a temporary one.

#include "bench_clock.h"
#include "bench_goal.h"
#include "full_view_probe.h"
#include "photo_folder.h"

#include "base/globals.h"
#include "base/program_options.h"
#include "browser/core/browser_options.h"
#include "browser/core/decoded_pictures.h"
#include "browser/core/thumbnail_cache.h"
#include "browser/core/thumbnail_service.h"
#include "browser/picture_browser.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"
#include "platform/app_paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using fullview::maus;

namespace {

QTemporaryDir &arbeitsOrdner()
{
    static QTemporaryDir dir;
    return dir;
}

void programmOrdner()
{
    static const bool fertig = [] {
        qputenv("MIRVOMIRVO_HOME", QFile::encodeName(arbeitsOrdner().filePath(QStringLiteral("home"))));
        QDir().mkpath(arbeitsOrdner().filePath(QStringLiteral("home")));
        AppPfad = apppaths::programFolder();
        return true;
    }();
    (void)fertig;
}

const QString &fotoOrdner()
{
    static const QString ordner = [] {
        const QString gegeben = qEnvironmentVariable("MM_BENCH_FOLDER");
        if (!gegeben.isEmpty())
            return QDir::cleanPath(gegeben);
        const QString o = arbeitsOrdner().filePath(QStringLiteral("fotos"));
        const int anzahl = qEnvironmentVariableIsSet("MM_BENCH_COUNT") ? qEnvironmentVariableIntValue("MM_BENCH_COUNT")
                                                                         : 1000;
        if (benchfotos::macheOrdner(o, anzahl, 20) != 0)
            std::abort();
        return o;
    }();
    return ordner;
}

// Two 6000 x 4000 photographs of their own: the one opened and the next of the list.
const QString &grossOrdner()
{
    static const QString ordner = [] {
        const QString o = arbeitsOrdner().filePath(QStringLiteral("gross"));
        if (benchfotos::macheOrdner(o, 2, 2) != 0)
            std::abort();
        return o;
    }();
    return ordner;
}

std::unique_ptr<FrmBildviewer> browserAuf(const QString &ordner)
{
    Optionen.BildOrdner = ordner;
    Optionen.ExplorerModus = QStringLiteral("normal");
    auto b = std::make_unique<FrmBildviewer>();
    b->resize(1200, 900);
    return b;
}

// Handles events until bereit() holds, at most ms milliseconds.
template <class F>
bool warte(F bereit, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!bereit()) {
        if (t.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void scroll(benchmark::State &state)
{
    programmOrdner();
    const QString ordner = fotoOrdner();
    double ersterSchirm = 0, alle = 0, luecke = 0, lueckeCpu = 0, zeigen = 0, zeigenProzessor = 0, helfer = -1;
    int gebaut = 0;
    for (auto _ : state) {
        loescheThumbnails(thumbOrdnerFuer(ordner));
        benchclock::Herzschlag herz;
        auto b = browserAuf(ordner);
        ThumbnailErzeuger *erzeuger = b->thumbnailErzeuger();
        QSet<QString> offen;
        gebaut = 0;
        QObject::connect(erzeuger, &ThumbnailErzeuger::thumbnailFertig, b.get(), [&](const QString &datei) {
            ++gebaut;
            offen.remove(datei);
        });
        QElapsedTimer uhr;
        herz.start();
        uhr.start();
        const qint64 zeigenCpu = benchclock::threadCpuNs();
        b->show();
        zeigen = double(uhr.nsecsElapsed()) / 1e6;
        zeigenProzessor = double(benchclock::threadCpuNs() - zeigenCpu) / 1e6;
        const int erster = std::min(b->dateiliste().ListCount(), b->gitter().spalten * b->gitter().zeilen);
        for (int i = 0; i < erster; ++i)
            if (!erzeuger->istAktuell(b->dateiliste().List(i)))
                offen.insert(b->dateiliste().List(i));
        // Built before the set was taken (the window drew while it was shown).
        if (!warte([&] { return offen.isEmpty(); }, 600000)) {
            state.SkipWithError("first screen not complete");
            return;
        }
        ersterSchirm = double(uhr.nsecsElapsed()) / 1e6;
        QScrollBar *s = b->findChild<QScrollBar *>(QStringLiteral("VScroll1"));
        while (s->value() < s->maximum()) {
            s->setValue(std::min(s->maximum(), s->value() + s->pageStep()));
            QElapsedTimer schritt;
            schritt.start();
            warte([&] { return schritt.elapsed() >= 100; }, 1000);
        }
        s->setValue(0);
        if (!warte([&] { return erzeuger->hintergrundRuht(); }, 3'600'000) || !erzeuger->warteBisFertig(600000)) {
            state.SkipWithError("thumbnails not built");
            return;
        }
        alle = double(uhr.nsecsElapsed()) / 1e6;
        std::fprintf(stderr,
                     "scroll: window shown in %.1f ms (%.1f ms processor), first screen %.0f ms, all %d built %.0f ms, "
                     "longest gap %.1f ms (%.1f ms processor; in it the window thread waited %ld times, was put "
                     "aside %ld times and touched %ld fresh pages, the decoding helpers took %.1f ms processor)\n",
                     zeigen, zeigenProzessor, ersterSchirm, gebaut, alle, herz.lueckeMs(), herz.lueckeCpuMs(),
                     herz.wechselInLuecke().freiwillig, herz.wechselInLuecke().verdraengt,
                     herz.wechselInLuecke().seitenfehler, herz.helferInLueckeMs());
        herz.stop();
        luecke = herz.lueckeMs();
        lueckeCpu = herz.lueckeCpuMs();
        helfer = herz.helferInLueckeMs();
    }
    state.counters["first_screen_ms"] = ersterSchirm;
    state.counters["all_built_ms"] = alle;
    state.counters["longest_gap_ms"] = luecke;
    state.counters["longest_gap_cpu_ms"] = lueckeCpu;
    state.counters["longest_gap_helpers_cpu_ms"] = helfer;
    state.counters["built"] = gebaut;
    benchgoal::atMost("scroll longest_gap_cpu_ms", lueckeCpu, 50, "ms");
}
BENCHMARK(scroll)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void openView(benchmark::State &state)
{
    programmOrdner();
    const QString ordner = grossOrdner();
    double ms = 0, luecke = 0, summe = 0, groessteLuecke = 0, groessteLueckeCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = browserAuf(ordner);
        b->show();
        if (!warte([&] { return b->thumbnailErzeuger()->hintergrundRuht(); }, 600000)
            || !b->thumbnailErzeuger()->warteBisFertig(600000)) {
            state.SkipWithError("thumbnails not built");
            return;
        }
        QWidget *gitter = b->findChild<GitterFlaeche *>(QStringLiteral("Picture2"));
        state.ResumeTiming();
        benchclock::Herzschlag herz;
        QElapsedTimer uhr;
        double gemaltMs = -1;
        fullview::ErstesBild erstes([&] { gemaltMs = double(uhr.nsecsElapsed()) / 1e6; });
        qApp->installEventFilter(&erstes);
        herz.start();
        const QPoint ort(50, 50);
        maus(gitter, QEvent::MouseButtonPress, ort);
        maus(gitter, QEvent::MouseButtonRelease, ort);
        QElapsedTimer pause;
        pause.start();
        warte([&] { return pause.elapsed() >= 250; }, 1000);
        uhr.start();
        maus(gitter, QEvent::MouseButtonPress, ort);
        // The double click runs the view modally until the first frame with the picture closes it.
        maus(gitter, QEvent::MouseButtonDblClick, ort);
        maus(gitter, QEvent::MouseButtonRelease, ort);
        herz.stop();
        qApp->removeEventFilter(&erstes);
        ms = gemaltMs;
        luecke = herz.lueckeMs();
        summe += ms;
        groessteLuecke = std::max(groessteLuecke, luecke);
        groessteLueckeCpu = std::max(groessteLueckeCpu, herz.lueckeCpuMs());
        std::fprintf(stderr,
                     "open: %.1f ms to the first frame with the picture, longest gap %.1f ms (%.1f ms processor; "
                     "the decoding helpers %.1f ms processor in it)\n",
                     ms, luecke, herz.lueckeCpuMs(), herz.helferInLueckeMs());
        state.PauseTiming();
        if (ms < 0) {
            state.SkipWithError("the view painted no picture");
            return;
        }
        b.reset();
        state.ResumeTiming();
    }
    state.counters["open_ms"] = benchmark::Counter(summe, benchmark::Counter::kAvgIterations);
    state.counters["longest_gap_ms"] = groessteLuecke;
    state.counters["longest_gap_cpu_ms"] = groessteLueckeCpu;
    benchgoal::atMost("openView longest_gap_cpu_ms", groessteLueckeCpu, 50, "ms");
}
BENCHMARK(openView)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
