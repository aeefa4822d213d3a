// The page window with 100 elements (tests/pagewindow/ui/benchmark_page.h) shown at 1280 x 1024
// pixels over a tiled background with the grid shown, "Bilder verkleinern" on (/1) and off (/0):
//  - repaint: a full repaint of the visible page, elements included;
//  - moveStep/<reduced>/<live>: one move of the handle drag of all 100 elements by handle 8
//    (1 pixel to and fro), with the repaint it asks for, LiveMove on (1) and off (0; the drag
//    frame is drawn);
//  - textResizeStep: one move of the bottom-right handle of the 200-character text that follows
//    its box with the font, with its repaint (font_pt and width_px: the label at the end, from
//    10 points before; other_font_pt: the size of the other step).
// Each step ends when the window has painted what the step changed. The goal of each is under
// 16 ms of this thread's processor time (a busy machine's wall clock also counts other
// programs' time). After the moves: picture_files_read counts the picture files opened meanwhile (0).
// Runs on the offscreen platform at scale factor 1 unless the environment says otherwise.

#include "bench_goal.h"
#include "bench_group.h"
#include "page_window_bench.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "elements/selection_handle.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "picture/decoding_helper.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"

#include "pagewindow/ui/benchmark_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <string>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using benchfenster::dienste;

QTemporaryDir &ordner()
{
    static QTemporaryDir d;
    return d;
}

const QStringList &bilder()
{
    static const QStringList b = benchseite::schreibeBilder(ordner().path());
    return b;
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

Malzaehler &malzaehler()
{
    static Malzaehler z;
    return z;
}

// Lets the window paint what is pending: until a widget has painted (at most 100 ms), then
// what else is waiting.
void male()
{
    const int vorher = malzaehler().anzahl;
    QElapsedTimer t;
    t.start();
    while (malzaehler().anzahl == vorher && t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
}

std::unique_ptr<frmNotePad> &fensterHalter()
{
    static std::unique_ptr<frmNotePad> f;
    return f;
}

// Closes the window without asking.
void schliesse()
{
    std::unique_ptr<frmNotePad> &fenster = fensterHalter();
    if (fenster) {
        fenster->verwirfAenderungenBeimSchliessen();
        fenster.reset();
    }
}

// The page window of the page, shown with every element, in a new slot; "Bilder verkleinern"
// as asked. The window before it is closed.
frmNotePad *seite(bool verkleinert)
{
    std::unique_ptr<frmNotePad> &fenster = fensterHalter();
    static int geladen = -1;
    if (fenster && geladen == int(verkleinert))
        return fenster.get();
    schliesse();
    setzeSeitenslotsZurueck();
    Album = AlbumTyp{};
    Album.LadenVerkleinert = verkleinert ? -1 : 0;
    pictureCache().clear();

    const int slot = FindeFreienIndex();
    Seitendaten[slot] = benchseite::seite(bilder(), benchseite::schreibeKachel(ordner().path()));
    Seitenfenster[slot].Fenster = true;
    fenster = std::make_unique<frmNotePad>(slot, Fensterrolle::Seite);
    frmNotePad *w = fenster.get();
    dienste().aktiv = w;
    w->show();
    // The visible part of the workspace: 1280 x 1024 pixels beside the scroll bars.
    const int leisten = 17;
    w->resize(benchseite::kBreite + leisten, benchseite::kHoehe + leisten);
    QCoreApplication::processEvents();
    const QSize innen = formflaeche(w)->size();
    w->resize(w->width() + benchseite::kBreite + leisten - innen.width(),
              w->height() + benchseite::kHoehe + leisten - innen.height());
    QCoreApplication::processEvents();
    w->NeuZeichnen();
    benchseite::zeigeUebrige(w);
    male();
    geladen = int(verkleinert);
    return w;
}

// The centre of handle i on the screen.
QPointF bildschirmpunkt(frmNotePad *w, int i)
{
    auto *h = w->findChild<Anwahl *>(QStringLiteral("Fokus%1").arg(i));
    return QPointF(h->mapToGlobal(h->rect().center()));
}

void repaint(benchmark::State &state)
{
    frmNotePad *w = seite(state.range(0) != 0);
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        arbeitsflaeche(w)->repaint();
    }
    benchgoal::atMost("repaint/reduced:" + std::to_string(state.range(0)) + " cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
}

void moveStep(benchmark::State &state)
{
    frmNotePad *w = seite(state.range(0) != 0);
    Optionen.LiveMove = state.range(1) != 0 ? -1 : 0;
    benchseite::waehleAlle(w);
    male();
    const QPointF start = bildschirmpunkt(w, 8);
    w->Fokus_MouseDown(8, 1, 0, 4, 4, start);
    if (!Optionen.LiveMove) {
        // The frame stands for the selection from now on.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 350)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const int lesungen = bildDateiLesungen();
    int schritt = 0;
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        // To and fro by one pixel: every step moves all 100 elements.
        schritt ^= 1;
        w->Fokus_MouseMove(8, 1, 0, 4, 4, start + QPointF(schritt, schritt));
        male();
    }
    benchgoal::atMost("moveStep/reduced:" + std::to_string(state.range(0)) + "/live:" + std::to_string(state.range(1)) + " cpu ms",
                      uhr.cpuMsPer(state.iterations()), 16, "ms");
    w->Fokus_MouseUp(8, 1, 0, 4, 4, start);
    male();
    state.counters["picture_files_read"] = bildDateiLesungen() - lesungen;
    benchgoal::atMost("moveStep picture_files_read", bildDateiLesungen() - lesungen, 0);
    Optionen.LiveMove = -1;
}

void textResizeStep(benchmark::State &state)
{
    frmNotePad *w = seite(false);
    Optionen.LiveMove = -1;
    w->SetzAnker(QStringLiteral("Text"), 1, 0);
    male();
    const QPointF start = bildschirmpunkt(w, 4);
    w->Fokus_MouseDown(4, 1, 0, 4, 4, start);
    int schritt = 0;
    benchgoal::Stopwatch uhr;
    for (auto _ : state) {
        // The box 130 or 260 pixels wider and 8 or 16 higher in turn: a new font size each time.
        schritt ^= 1;
        w->Fokus_MouseMove(4, 1, 0, 4, 4, start + QPointF(130 + 130 * schritt, 8 + 8 * schritt));
        male();
    }
    benchgoal::atMost("textResizeStep cpu ms", uhr.cpuMsPer(state.iterations()), 16, "ms");
    state.counters["font_pt"] = label1(w, 1)->Font().pointSizeF();
    state.counters["width_px"] = label1(w, 1)->width();
    w->Fokus_MouseMove(4, 1, 0, 4, 4, start + QPointF(130 + 130 * (schritt ^ 1), 8 + 8 * (schritt ^ 1)));
    state.counters["other_font_pt"] = label1(w, 1)->Font().pointSizeF();
    w->Fokus_MouseUp(4, 1, 0, 4, 4, start);
    // The next run starts from the text as it was.
    w->MachUndo();
    male();
}

} // namespace

BENCHMARK(repaint)->ArgName("reduced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(moveStep)->ArgNames({"reduced", "live"})->ArgsProduct({{0, 1}, {1, 0}})->Unit(benchmark::kMillisecond);
BENCHMARK(textResizeStep)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    // Painting follows an update at once, not after the platform's usual 5 ms.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    benchfenster::Umgebung umgebung(argc, argv);
    umgebung.app().installEventFilter(&malzaehler());
    // The grid shown, not used: every pixel of travel moves the elements.
    Optionen.RasterZeigen = -1;
    Optionen.RasterBenutzen = 0;
    Optionen.RasterBreite = 20;
    Optionen.RasterHoehe = 20;
    Optionen.LiveMove = -1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    schliesse();
    return benchgoal::goalReport();
}
