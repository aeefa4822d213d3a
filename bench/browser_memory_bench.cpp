// What a large sparse bitmap costs the picture browser in resident memory, and what it gives back
// once no view shows it. The browser is opened offscreen on a folder of a 9000 x 9000 RLE8 bitmap
// of 19 KB made of end-of-line codes (its picture takes 324 MB) and two small photographs, and its
// thumbnails are built. Then, as a user does it:
//  - the bitmap is clicked: the press decodes its picture for a double click that does not come;
//  - it is double clicked: the full view opens, paints the picture and is closed;
//  - it is shown with the tool bar's "Vollbild" and that view is closed.
// The memory of the program with its decoding helpers and their zygote is read at each step, and
// the peak of each step beside it (bench_group.h: a control group's usage, where the system
// allows one; the program's own resident memory, VmRSS, printed beside). Goal: once a press can
// no longer become a double click, and once each view has closed, the program and its helpers
// hold at most 64 MiB more than they held before the bitmap was clicked.
//
// The program folder (and with it the thumbnail cache) is a temporary one.
//
//   mm_bench_browser_memory

#include "../tests/picture/large_from_small.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "bench_memory.h"
#include "full_view_probe.h"

#include "base/globals.h"
#include "base/program_options.h"
#include "browser/core/browser_options.h"
#include "browser/core/decoded_pictures.h"
#include "browser/core/thumbnail_service.h"
#include "browser/picture_browser.h"
#include "browser/thumb_grid_widget.h"
#include "elements/panorama_viewer.h"
#include "elements/pic_view.h"
#include "picture/decoding_helper.h"
#include "platform/app_paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using benchmemory::statusKiB;
using fullview::maus;

double mib(long kib)
{
    return double(kib) / 1024.0;
}

// MiB at a step: the program with its helpers now and their peak in the step, the program's own
// resident memory beside.
struct Schritt {
    const char *name;
    double jetzt = -1;
    double hoechst = -1;
    long rss = -1;
};

void liesJetzt(Schritt &s)
{
    s.jetzt = benchgroup::nowMb();
    s.rss = statusKiB("VmRSS");
}

void liesSpitze(Schritt &s)
{
    s.hoechst = benchgroup::peakMb();
    benchgroup::resetPeak();
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir arbeit;
    const QString home = arbeit.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("MIRVOMIRVO_HOME", QFile::encodeName(home));
    AppPfad = apppaths::programFolder();

    const QString ordner = arbeit.filePath(QStringLiteral("bilder"));
    QDir().mkpath(ordner);
    const QString gross = ordner + QStringLiteral("/gross.bmp");
    {
        QFile f(gross);
        if (!f.open(QIODevice::WriteOnly) || f.write(largefromsmall::rle8EndsOfLines()) <= 0)
            return 2;
    }
    for (const char *name : {"/a.jpg", "/b.jpg"}) {
        QImage foto(1600, 1200, QImage::Format_RGB32);
        foto.fill(qRgb(90, 140, 200));
        if (!foto.save(ordner + QLatin1String(name), "JPG", 90))
            return 2;
    }

    Optionen.BildOrdner = ordner;
    Optionen.ExplorerModus = QStringLiteral("normal");
    FrmBildviewer b;
    b.resize(1200, 900);
    b.show();
    QEventLoop ruhe;
    QTimer::singleShot(0, &ruhe, &QEventLoop::quit);
    ruhe.exec();
    if (!b.thumbnailErzeuger()->warteBisFertig(600000))
        return 2;
    const int index = b.dateiliste().namen().indexOf(QStringLiteral("gross.bmp"));
    const auto m = b.gitter();
    if (index < 0 || m.spalten < 1)
        return 2;
    const QPoint ort((index % m.spalten) * m.zellenBreite + m.zellenBreite / 2,
                     (index / m.spalten - m.ersteZeile) * m.zellenHoehe + m.zellenHoehe / 2);
    QWidget *gitter = b.findChild<GitterFlaeche *>(QStringLiteral("Picture2"));
    Bildvorrat *vorrat = b.bildvorrat();

    Schritt schritte[] = {{"browser, thumbnails built"},
                          {"bitmap clicked, its picture decoded"},
                          {"the press no longer a double click"},
                          {"double click: the view shows the picture"},
                          {"double click: the view closed"},
                          {"tool bar view shows the picture"},
                          {"tool bar view closed"}};
    const auto lies = [](Schritt &s) {
        liesJetzt(s);
        liesSpitze(s);
    };
    benchgroup::resetPeak();
    lies(schritte[0]);

    // A click: the decode starts with the press. A picture given back before it was taken
    // (its decode outlasted the wait for a double click) is not counted as decoded.
    maus(gitter, QEvent::MouseButtonPress, ort);
    maus(gitter, QEvent::MouseButtonRelease, ort);
    QElapsedTimer seitDruck;
    seitDruck.start();
    if (vorrat->warteAuf(gross, 600000))
        lies(schritte[1]);
    // Then the keeper has the double click's time, twice over, and a second more to give it back.
    const qint64 bedenkzeit = 2 * QApplication::doubleClickInterval() + 1000;
    while (vorrat->haelt(gross) && seitDruck.elapsed() < bedenkzeit) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    std::fprintf(stderr, "after the press the picture is %s\n", vorrat->haelt(gross) ? "kept" : "given back");
    lies(schritte[2]);

    // The double click: the view runs modally until its first frame with the picture closes it.
    Schritt imBildGemessen{"painted"};
    fullview::ErstesBild imBild([&] { liesJetzt(imBildGemessen); });
    app.installEventFilter(&imBild);
    maus(gitter, QEvent::MouseButtonPress, ort);
    maus(gitter, QEvent::MouseButtonRelease, ort);
    maus(gitter, QEvent::MouseButtonPress, ort);
    maus(gitter, QEvent::MouseButtonDblClick, ort);
    maus(gitter, QEvent::MouseButtonRelease, ort);
    if (imBild.gemalt) {
        schritte[3].jetzt = imBildGemessen.jetzt;
        schritte[3].rss = imBildGemessen.rss;
    }
    liesSpitze(schritte[3]);
    lies(schritte[4]);

    // The tool bar's full view of the selection.
    imBild.gemalt = false;
    b.waehleAus({QStringLiteral("gross.bmp")});
    b.ZeigeVollbild();
    if (imBild.gemalt) {
        schritte[5].jetzt = imBildGemessen.jetzt;
        schritte[5].rss = imBildGemessen.rss;
    }
    liesSpitze(schritte[5]);
    lies(schritte[6]);
    app.removeEventFilter(&imBild);

    benchgroup::printCountedHow();
    std::printf("%-44s %14s %14s %14s\n", "step", "with helpers", "peak in step", "own VmRSS");
    for (const Schritt &s : schritte) {
        if (s.rss < 0) // the picture was given back as it came (its peak then counts in the next step)
            std::printf("%-44s %14s %14s %14s\n", s.name, "-", "-", "-");
        else
            std::printf("%-44s %14.1f %14.1f %14.1f\n", s.name, s.jetzt, s.hoechst, mib(s.rss));
    }
    const double basis = schritte[0].jetzt;
    benchgoal::atMost("after the press, above the browser", schritte[2].jetzt - basis, 64, "MiB");
    benchgoal::atMost("after the double click's view, above", schritte[4].jetzt - basis, 64, "MiB");
    benchgoal::atMost("after the tool bar's view, above", schritte[6].jetzt - basis, 64, "MiB");
    return benchgoal::goalReport();
}
