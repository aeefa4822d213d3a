// The batch insert of a page window: 20 JPEG files of 6000 x 4000 pixels dropped into the
// album's default insert box (500 x 300 with the pictures' proportions, rows as wide as the
// workspace, "Bilder verkleinern" on), against libjpeg-turbo's own decode of the same 20 files
// in the same run. Each iteration starts with an empty picture store and a new page window.
//
// Counters: libjpeg_ms, the 20 decodes alone, each into a fresh buffer; ratio, the batch's time over that (the goal is at
// most 1.5); decodes, the files the picture store read for the batch (20: each file once);
// pictures, the pictures the batch inserted (20).
// Runs on the offscreen platform unless the environment says otherwise.

#include "bench_goal.h"
#include "bench_group.h"
#include "bench_pictures.h"
#include "libjpeg_decode.h"
#include "page_window_bench.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "picture/decoding_helper.h"
#include "picture/picture_cache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kDateien = 20;

using benchfenster::dienste;

// The 6000 x 4000 photograph of the picture benchmarks under 20 names.
const QStringList &dateien()
{
    static const QStringList d = [] {
        QStringList l;
        for (int i = 1; i <= kDateien; ++i) {
            const QString pfad = benchpic::workDir().filePath(QStringLiteral("foto%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
            QFile::copy(benchpic::jpegFile(), pfad);
            l << pfad;
        }
        return l;
    }();
    return d;
}

// A new album with its defaults and a new page window of 1024 x 768 inside, the active child.
std::unique_ptr<frmNotePad> neueSeite()
{
    setzeSeitenslotsZurueck();
    Album = AlbumTyp{};
    LadeStandards();
    const int slot = FindeFreienIndex();
    Seitendaten[slot] = SeiteTyp{};
    Seitenfenster[slot].Fenster = true;
    auto w = std::make_unique<frmNotePad>(slot, Fensterrolle::Seite);
    dienste().aktiv = w.get();
    w->show();
    w->resize(1024, 768);
    QCoreApplication::processEvents();
    return w;
}

void batchInsert(benchmark::State &state)
{
    const QStringList &pfade = dateien();
    double libjpegMs = 0;
    double batchMs = 0;
    int decodes = 0;
    int bilder = 0;
    for (auto _ : state) {
        std::unique_ptr<frmNotePad> w = neueSeite();
        pictureCache().clear();

        QElapsedTimer uhr;
        uhr.start();
        for (const QString &p : pfade) {
            // A fresh picture for each file, as the picture store decodes into fresh memory.
            cDIBSection bild;
            if (!benchpic::libjpegDecode(p, bild))
                state.SkipWithError("libjpeg decode failed");
            benchmark::DoNotOptimize(bild.DIBSectionBitsPtr());
        }
        const double decodeMs = double(uhr.nsecsElapsed()) / 1e6;

        const int vorher = pictureCache().decodeCount();
        w->starteBilderstapel(pfade, 40, 120);
        uhr.restart();
        w->tmrBilderEinfuegen_Timer();
        const double ms = double(uhr.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);

        libjpegMs += decodeMs;
        batchMs += ms;
        decodes = pictureCache().decodeCount() - vorher;
        bilder = 0;
        for (int i = 1; i <= Seitendaten[w->Tag()].Bilder.ubound(); ++i)
            bilder += Seitendaten[w->Tag()].Bilder[i].Frei == 0 ? 1 : 0;
        w->verwirfAenderungenBeimSchliessen();
        w.reset();
        QCoreApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["libjpeg_ms"] = libjpegMs / n;
    state.counters["ratio"] = batchMs / libjpegMs;
    state.counters["decodes"] = decodes;
    state.counters["pictures"] = bilder;
    benchgoal::atMost("batch / libjpeg (fresh buffers)", batchMs / libjpegMs, 1.5);
    benchgoal::atMost("files read per picture", double(decodes) / double(std::max(1, bilder)), 1);
    // Each picture read at all: a batch that shows no picture measures nothing.
    benchgoal::atLeast("files read per picture (each read)", double(decodes) / double(std::max(1, bilder)), 1);
    benchgoal::atLeast("pictures inserted", bilder, double(pfade.size()));
}

} // namespace

BENCHMARK(batchInsert)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    // Drawn at the screen's own scale, without the album's window side.
    benchfenster::Umgebung umgebung(argc, argv, {.skalaEins = false, .albumUi = false});

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchgoal::goalReport();
}
