// The page window's rebuild (NeuZeichnen) of a page of 100 elements: 40 pictures, each of its
// own 1600 x 1200 JPEG file, in boxes of 110 x 80 without frames; 40 texts; 10 panoramas; 10
// search boxes; shown at 1280 x 1024 pixels over a tiled background.
//  - rebuildAgainstLibjpeg: each iteration rebuilds the page with the picture store emptied
//    first (every file decoded again), then decodes the same 40 files with libjpeg-turbo, each
//    into a buffer of its own; rebuild_ms, libjpeg_ms and ratio (rebuild / libjpeg, goal at most
//    1.5) by the wall clock, and the same by the processor time of the whole program with its
//    decoding helpers (_cpu, bench_group.h);
//    and against libjpeg-turbo decoding all 40 into one buffer used again (_one_buffer);
//  - storeDecode and screenCopies: the rebuild's two big parts alone, the picture store reading
//    the 40 files and the 40 copies the picture controls stretch;
//  - rebuildWarm: the rebuild with the decoded pictures kept in the store;
//  - repaint: one repaint of the rebuilt page's workspace, every element in sight included
//    (goal under 16 ms).
// Runs on the offscreen platform at scale factor 1 unless the environment says otherwise.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "libjpeg_decode.h"
#include "page_window_bench.h"

#include "pagewindow/ui/benchmark_page.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kBilder = 40;
constexpr int kTexte = 40;
constexpr int kPanoramen = 10;
constexpr int kSuchmaschinen = 10;

using benchfenster::dienste;

QTemporaryDir &ordner()
{
    static QTemporaryDir d;
    return d;
}

// Forty photograph-like JPEG files of 1600 x 1200, each of its own colours.
const QStringList &bilder()
{
    static const QStringList pfade = benchseite::schreibeBilder(ordner().path(), kBilder, QSize(1600, 1200));
    return pfade;
}

SeiteTyp seite()
{
    SeiteTyp s;
    s.Hintergrund = benchseite::schreibeKachel(ordner().path());
    s.Hintergrundfarbe = 0xE0E0E0;
    s.Bilder.redim(0, kBilder);
    for (int i = 1; i <= kBilder; ++i) {
        BildTyp &b = s.Bilder[i];
        b.Datei = bilder()[i - 1];
        b.Left = qint16(10 + ((i - 1) % 10) * 125);
        b.Top = qint16(10 + ((i - 1) / 10) * 95);
        b.Width = 110;
        b.Height = 80;
        b.OriginalBreite = 1600;
        b.OriginalHoehe = 1200;
    }
    s.Texte.redim(0, kTexte);
    for (int i = 1; i <= kTexte; ++i) {
        TextTyp &t = s.Texte[i];
        t.Text = QStringLiteral("Text %1 am See").arg(i);
        t.Left = qint16(10 + ((i - 1) % 10) * 125);
        t.Top = qint16(400 + ((i - 1) / 10) * 40);
        t.Schrift.Name = QStringLiteral("Arial");
        t.Schrift.Groesse = 10;
    }
    s.Panoramen.redim(0, kPanoramen);
    for (int i = 1; i <= kPanoramen; ++i) {
        PanoramaTyp &p = s.Panoramen[i];
        p.Left = qint16(10 + ((i - 1) % 5) * 250);
        p.Top = qint16(580 + ((i - 1) / 5) * 100);
        p.Width = 220;
        p.Height = 80;
        p.BildAnzahl = -1;
    }
    s.Suchmaschinen.redim(0, kSuchmaschinen);
    for (int i = 1; i <= kSuchmaschinen; ++i) {
        SuchmaschineTyp &m = s.Suchmaschinen[i];
        m.Left = qint16(10 + ((i - 1) % 5) * 250);
        m.Top = qint16(800 + ((i - 1) / 5) * 80);
        m.Width = 200;
        m.Height = 60;
    }
    return s;
}

std::unique_ptr<frmNotePad> &fensterHalter()
{
    static std::unique_ptr<frmNotePad> f;
    return f;
}

// The window of the page, 1280 x 1024 pixels of workspace in sight, rebuilt once.
frmNotePad *fenster()
{
    std::unique_ptr<frmNotePad> &f = fensterHalter();
    if (f)
        return f.get();
    const int slot = FindeFreienIndex();
    Seitendaten[slot] = seite();
    Seitenfenster[slot].Fenster = true;
    f = std::make_unique<frmNotePad>(slot, Fensterrolle::Seite);
    frmNotePad *w = f.get();
    dienste().aktiv = w;
    w->show();
    const int leisten = 17;
    w->resize(1280 + leisten, 1024 + leisten);
    QCoreApplication::processEvents();
    const QSize innen = formflaeche(w)->size();
    w->resize(w->width() + 1280 + leisten - innen.width(), w->height() + 1024 + leisten - innen.height());
    QCoreApplication::processEvents();
    w->NeuZeichnen();
    QCoreApplication::processEvents();
    return w;
}

// libjpeg-turbo decodes the 40 files, each into a buffer of its own that is kept until all are
// done, as the rebuild keeps the 40 pictures.
qint64 libjpegAlle()
{
    QElapsedTimer t;
    t.start();
    std::vector<cDIBSection> puffer(std::size_t(bilder().size()));
    for (qsizetype i = 0; i < bilder().size(); ++i) {
        if (!benchpic::libjpegDecode(bilder()[i], puffer[std::size_t(i)]))
            return -1;
        benchmark::DoNotOptimize(puffer[std::size_t(i)].scanLine(0));
    }
    return t.nsecsElapsed();
}

// The same into one buffer used again for every file: no new memory at all, the tightest
// yardstick.
qint64 libjpegEinPuffer(std::vector<JSAMPLE> &Puffer)
{
    QElapsedTimer t;
    t.start();
    for (const QString &p : bilder()) {
        if (!benchpic::libjpegDecode(p, Puffer))
            return -1;
        benchmark::DoNotOptimize(Puffer.data());
    }
    return t.nsecsElapsed();
}

void rebuildAgainstLibjpeg(benchmark::State &state)
{
    frmNotePad *w = fenster();
    qint64 neu = 0, neuCpu = 0;
    qint64 libjpeg = 0, libjpegCpu = 0;
    qint64 einPuffer = 0;
    std::vector<JSAMPLE> puffer;
    for (auto _ : state) {
        pictureCache().clear();
        qint64 cpu = benchgroup::processorNs();
        QElapsedTimer t;
        t.start();
        w->NeuZeichnen();
        neu += t.nsecsElapsed();
        neuCpu += benchgroup::processorNs() - cpu;
        cpu = benchgroup::processorNs();
        const qint64 l = libjpegAlle();
        libjpegCpu += benchgroup::processorNs() - cpu;
        if (l < 0) {
            state.SkipWithError("libjpeg decode failed");
            return;
        }
        libjpeg += l;
        einPuffer += libjpegEinPuffer(puffer);
    }
    // Wall clock and the processor time of every thread of the program and of its decoding
    // helpers (on a busy machine the wall clock counts the time other programs had the processor).
    const double n = double(state.iterations());
    state.counters["rebuild_ms"] = double(neu) / n / 1e6;
    state.counters["libjpeg_ms"] = double(libjpeg) / n / 1e6;
    state.counters["ratio"] = libjpeg > 0 ? double(neu) / double(libjpeg) : 0.0;
    state.counters["libjpeg_one_buffer_ms"] = double(einPuffer) / n / 1e6;
    state.counters["ratio_one_buffer"] = einPuffer > 0 ? double(neu) / double(einPuffer) : 0.0;
    state.counters["rebuild_cpu_ms"] = double(neuCpu) / n / 1e6;
    state.counters["libjpeg_cpu_ms"] = double(libjpegCpu) / n / 1e6;
    state.counters["ratio_cpu"] = libjpegCpu > 0 ? double(neuCpu) / double(libjpegCpu) : 0.0;
    int controls = 0;
    for (Elementart art : {Elementart::Bild, Elementart::Text, Elementart::Panorama, Elementart::Suchmaschine})
        controls += w->hoechsterElementindex(art);
    state.counters["controls"] = controls;
    benchgoal::atMost("rebuild / libjpeg (fresh buffers)", libjpeg > 0 ? double(neu) / double(libjpeg) : 0.0, 1.5);
}

void storeDecode(benchmark::State &state)
{
    for (auto _ : state) {
        pictureCache().clear();
        for (const QString &p : bilder())
            benchmark::DoNotOptimize(pictureCache().picture(p));
    }
}

void screenCopies(benchmark::State &state)
{
    for (const QString &p : bilder())
        pictureCache().picture(p);
    for (auto _ : state) {
        for (const QString &p : bilder())
            benchmark::DoNotOptimize(pictureCache().picture(p)->bildschirmkopie());
    }
}

void rebuildWarm(benchmark::State &state)
{
    frmNotePad *w = fenster();
    for (auto _ : state)
        w->NeuZeichnen();
}

// Counts the paint events of every widget.
class Malzaehler : public QObject {
public:
    int anzahl = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++anzahl;
        return false;
    }
};

void repaint(benchmark::State &state)
{
    frmNotePad *w = fenster();
    w->NeuZeichnen();
    QCoreApplication::processEvents();
    Malzaehler zaehler;
    qApp->installEventFilter(&zaehler);
    benchgoal::Stopwatch uhr;
    for (auto _ : state)
        arbeitsflaeche(w)->repaint();
    benchgoal::atMost("repaint cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
    qApp->removeEventFilter(&zaehler);
    // Widgets painted by one repaint: the window, the workspace and every element in sight.
    state.counters["widgets_painted"] = double(zaehler.anzahl) / double(state.iterations());
}

} // namespace

BENCHMARK(rebuildAgainstLibjpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(storeDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(screenCopies)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(rebuildWarm)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(repaint)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    benchfenster::Umgebung umgebung(argc, argv);
    Optionen.RasterZeigen = -1;
    Optionen.RasterBreite = 20;
    Optionen.RasterHoehe = 20;
    bilder(); // written before anything is measured
    benchgroup::printCountedHow();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (fensterHalter()) {
        fensterHalter()->verwirfAenderungenBeimSchliessen();
        fensterHalter().reset();
    }
    return benchgoal::goalReport();
}
