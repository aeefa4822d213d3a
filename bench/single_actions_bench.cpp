// Single actions a user waits for, each against libjpeg-turbo decoding the pictures the action
// shows (each into a fresh buffer of its own, as the program decodes into fresh memory), in the
// same run, with the picture store emptied before each action:
//  - dialog_open: the picture dialog made for a picture element of a 2560 x 1600 JPEG and shown,
//    up to its reduced preview copy in place;
//  - dialog_ok: OK in that dialog up to the element shown anew and painted on its page (the
//    store emptied after the dialog opened, so the element's picture is read again);
//  - page_open: a page of six photographs of 4000 x 3000 in boxes of 400 x 300 opened as the
//    main window opens one: the window made, shown, built and painted.
// Each is timed 5 times; the median is reported beside the median decode, and the goal is a
// wall-clock ratio of at most 1.5. The processor time of the whole program (all its threads, its
// decoding helpers and the process that starts them: bench_group.h) is printed beside it: on a
// busy machine the wall clock also counts other programs' time. Runs on the offscreen platform at scale factor 1 unless the environment
// says otherwise.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "libjpeg_decode.h"
#include "page_window_bench.h"

#include "pagewindow/ui/benchmark_page.h"

#include "album/album_model.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "dialogs/picture_dialog.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/page_window.h"
#include "picture/decoding_helper.h"
#include "picture/picture_cache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using benchfenster::dienste;

constexpr int kRunden = 5;

using benchclock::median;
using benchclock::Uhr;
using benchclock::Zeit;

// libjpeg-turbo decoding the files, each into a fresh buffer kept until all are done.
Zeit libjpeg(const QStringList &dateien)
{
    Uhr u;
    u.start();
    std::vector<cDIBSection> puffer(std::size_t(dateien.size()));
    for (qsizetype i = 0; i < dateien.size(); ++i)
        if (!benchpic::libjpegDecode(dateien[i], puffer[std::size_t(i)]))
            return {};
    return u.lies();
}

// Runs the event loop until fertig() holds (at most 10 s); false when it never did. The loop
// sleeps while no event is there (a timer wakes it now and then to look at the clock), so that
// waiting takes no processor time from the threads being waited for.
template <class F>
bool warteBis(F fertig)
{
    QElapsedTimer t;
    t.start();
    QTimer wecker;
    wecker.start(50);
    while (!fertig()) {
        if (t.elapsed() > 10'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A page window for the slot, shown at 1280 x 1024 pixels and built.
std::unique_ptr<frmNotePad> oeffneSeite(int slot)
{
    Seitenfenster[slot].Fenster = true;
    auto w = std::make_unique<frmNotePad>(slot, Fensterrolle::Seite);
    dienste().aktiv = w.get();
    w->resize(1280, 1024);
    w->show();
    w->NeuZeichnen();
    // Painted: the window's paint events run before this returns.
    w->repaint();
    return w;
}

void schliesse(std::unique_ptr<frmNotePad> &w)
{
    if (!w)
        return;
    w->verwirfAenderungenBeimSchliessen();
    dienste().aktiv = nullptr;
    w.reset();
    QCoreApplication::processEvents();
}

struct Figur {
    const char *name;
    std::vector<double> aktion, libjpeg, aktionCpu, libjpegCpu;
    void add(const Zeit &a, const Zeit &l)
    {
        aktion.push_back(a.ms);
        libjpeg.push_back(l.ms);
        aktionCpu.push_back(a.cpuMs);
        libjpegCpu.push_back(l.cpuMs);
    }
};

void berichte(const Figur &f)
{
    const double a = median(f.aktion), l = median(f.libjpeg);
    const double ac = median(f.aktionCpu), lc = median(f.libjpegCpu);
    const double ratio = l > 0 ? a / l : 0.0;
    std::printf("%-12s median_ms %8.1f  libjpeg_ms %8.1f  ratio %5.2f  (min %.1f max %.1f)  cpu_ms %8.1f  libjpeg_cpu_ms "
                "%8.1f  ratio_cpu %5.2f\n",
                f.name, a, l, ratio, *std::min_element(f.aktion.begin(), f.aktion.end()),
                *std::max_element(f.aktion.begin(), f.aktion.end()), ac, lc, lc > 0 ? ac / lc : 0.0);
    benchgoal::atMost(std::string(f.name) + " ratio", ratio, 1.5);
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    benchfenster::Umgebung umgebung(argc, argv);

    QTemporaryDir ordner;
    QDir(ordner.path()).mkpath(QStringLiteral("g"));
    QDir(ordner.path()).mkpath(QStringLiteral("f"));
    const QStringList gross = benchseite::schreibeBilder(ordner.path() + QStringLiteral("/g"), 1, QSize(2560, 1600));
    const QStringList fotos = benchseite::schreibeBilder(ordner.path() + QStringLiteral("/f"), 6, QSize(4000, 3000));
    if (gross.size() != 1 || fotos.size() != 6)
        return 2;

    // The page of the dialog: one picture of 500 x 313.
    const int dialogSeite = FindeFreienIndex();
    {
        SeiteTyp s;
        s.Bilder.redim(0, 1);
        BildTyp &b = s.Bilder[1];
        b.Datei = gross[0];
        b.Left = 40;
        b.Top = 40;
        b.Width = 500;
        b.Height = 313;
        b.OriginalBreite = 2560;
        b.OriginalHoehe = 1600;
        b.Proportional = -1;
        Seitendaten[dialogSeite] = s;
    }
    // The page of six photographs.
    const int fotoSeite = FindeFreienIndex();
    {
        SeiteTyp s;
        s.Bilder.redim(0, int(fotos.size()));
        for (int i = 1; i <= fotos.size(); ++i) {
            BildTyp &b = s.Bilder[i];
            b.Datei = fotos[i - 1];
            b.Left = qint16(10 + ((i - 1) % 3) * 420);
            b.Top = qint16(10 + ((i - 1) / 3) * 320);
            b.Width = 400;
            b.Height = 300;
            b.OriginalBreite = 4000;
            b.OriginalHoehe = 3000;
        }
        Seitendaten[fotoSeite] = s;
    }

    Figur oeffnen{"dialog_open", {}, {}, {}, {}}, ok{"dialog_ok", {}, {}, {}, {}}, seite{"page_open", {}, {}, {}, {}};
    const FrmFrageBild::Mediendateiwahl keineWahl = [] { return QStringList(); };
    std::unique_ptr<frmNotePad> w = oeffneSeite(dialogSeite);
    // One round unmeasured first: the fonts, styles and code paths are warm after it.
    for (int runde = 0; runde <= kRunden; ++runde) {
        const bool zaehlt = runde > 0;
        pictureCache().clear();
        Uhr u;
        u.start();
        auto dialog = std::make_unique<FrmFrageBild>(dialogSeite, 1, keineWahl, w.get());
        dialog->show();
        if (!warteBis([&] { return dialog->kopieDa(); })) {
            std::fprintf(stderr, "the dialog's preview copy never came\n");
            return 2;
        }
        const Zeit offen = u.lies();
        const Zeit l1 = libjpeg(gross);

        pictureCache().clear();
        u.start();
        dialog->OK_Click();
        if (dialog->result() != QDialog::Accepted) {
            std::fprintf(stderr, "OK did not close the dialog\n");
            return 2;
        }
        // As the page window follows an OK: the element is shown anew from its record.
        image1(w.get(), 1)->SetzeTag(QString());
        ZeigeBild(dialogSeite, 1, 0);
        w->repaint();
        const Zeit ok2 = u.lies();
        const Zeit l2 = libjpeg(gross);
        dialog.reset();
        QCoreApplication::processEvents();

        pictureCache().clear();
        u.start();
        std::unique_ptr<frmNotePad> f = oeffneSeite(fotoSeite);
        const Zeit seite2 = u.lies();
        const Zeit l3 = libjpeg(fotos);
        schliesse(f);
        dienste().aktiv = w.get();
        if (l1.ms < 0 || l2.ms < 0 || l3.ms < 0) {
            std::fprintf(stderr, "libjpeg decode failed\n");
            return 2;
        }
        if (zaehlt) {
            oeffnen.add(offen, l1);
            ok.add(ok2, l2);
            seite.add(seite2, l3);
        }
    }
    benchgroup::printCountedHow();
    berichte(oeffnen);
    berichte(ok);
    berichte(seite);

    schliesse(w);
    return benchgoal::goalReport();
}
