// What a large sparse bitmap costs the picture browser in resident memory, and what it gives back
// once no view shows it. The browser is opened offscreen on a folder of a 9000 x 9000 RLE8 bitmap
// of 19 KB made of end-of-line codes (its picture takes 324 MB) and two small photographs, and its
// thumbnails are built. Then, as a user does it:
//  - the bitmap is clicked: the press decodes its picture for a double click that does not come;
//  - it is double clicked: the full view opens, paints the picture and is closed;
//  - it is shown with the tool bar's "Vollbild" and that view is closed.
// The resident memory (VmRSS) is read at each step, and the high-water mark of each step beside
// it. Goal: once a press can no longer become a double click, and once each view has closed, the
// program holds at most 64 MiB more than the browser held before the bitmap was clicked.
//
// The program folder (and with it the thumbnail cache) is a temporary one.
//
//   mm_bench_browser_memory

#include "../tests/picture/large_from_small.h"
#include "bench_goal.h"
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

struct Schritt {
    const char *name;
    long rss = -1;
    long hoechst = -1;
};

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends).
    decodinghelper::startDecodingHelpersOrServe();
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
        s.rss = statusKiB("VmRSS");
        s.hoechst = statusKiB("VmHWM");
        benchmemory::setzeHochwasserZurueck();
    };
    benchmemory::setzeHochwasserZurueck();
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
    long rssKiB = -1;
    fullview::ErstesBild imBild([&] { rssKiB = statusKiB("VmRSS"); });
    app.installEventFilter(&imBild);
    maus(gitter, QEvent::MouseButtonPress, ort);
    maus(gitter, QEvent::MouseButtonRelease, ort);
    maus(gitter, QEvent::MouseButtonPress, ort);
    maus(gitter, QEvent::MouseButtonDblClick, ort);
    maus(gitter, QEvent::MouseButtonRelease, ort);
    schritte[3].rss = imBild.gemalt ? rssKiB : -1;
    schritte[3].hoechst = statusKiB("VmHWM");
    benchmemory::setzeHochwasserZurueck();
    lies(schritte[4]);

    // The tool bar's full view of the selection.
    imBild.gemalt = false;
    b.waehleAus({QStringLiteral("gross.bmp")});
    b.ZeigeVollbild();
    schritte[5].rss = imBild.gemalt ? rssKiB : -1;
    schritte[5].hoechst = statusKiB("VmHWM");
    benchmemory::setzeHochwasserZurueck();
    lies(schritte[6]);
    app.removeEventFilter(&imBild);

    std::printf("%-44s %12s %12s\n", "step", "VmRSS MiB", "peak MiB");
    for (const Schritt &s : schritte) {
        if (s.rss < 0) // the picture was given back as it came
            std::printf("%-44s %12s %12s\n", s.name, "-", "-");
        else
            std::printf("%-44s %12.1f %12.1f\n", s.name, mib(s.rss), mib(s.hoechst));
    }
    const double basis = mib(schritte[0].rss);
    benchgoal::atMost("after the press, above the browser", mib(schritte[2].rss) - basis, 64, "MiB");
    benchgoal::atMost("after the double click's view, above", mib(schritte[4].rss) - basis, 64, "MiB");
    benchgoal::atMost("after the tool bar's view, above", mib(schritte[6].rss) - basis, 64, "MiB");
    return benchgoal::goalReport();
}
