// The thumbnail cache of a folder of large photographs, as whole runs to be timed from outside
// (next to vipsthumbnail on the same files):
//
//   mm_bench_thumbnails make <folder> [count=1000] [distinct=20]
//       count JPEGs of 6000 x 4000 (gradients with fine noise, quality 90); to spare the disk,
//       `distinct` pictures are linked under the count names.
//   mm_bench_thumbnails build <folder> <size mode 1|2> [threads=0: all the process may use]
//       empties the folder's cache (F6), then the background walk builds every thumbnail
//       (currency test, decode, trailer, times, renaming). The cache lies in the program folder
//       (MIRVOMIRVO_HOME).
//   mm_bench_thumbnails check <folder> <size mode 1|2>
//       the currency test of every file, one after the other, as the window thread runs it.
//
// The cache folder is kept, so it can be looked at after a run.


#include "browser/core/thumbnail_service.h"
#include "photo_folder.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "base/globals.h"
#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

namespace {

using benchfotos::jpegsIn;

int make(const QString &ordner, int anzahl, int verschieden)
{
    return benchfotos::macheOrdner(ordner, anzahl, verschieden);
}

int build(const QString &ordner, int modus, int threads)
{
    const QStringList dateien = jpegsIn(ordner);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeThreadAnzahl(threads);
    erzeuger.setzeOrdner(ordner, modus);
    erzeuger.loescheOrdnerCache();
    int gebaut = 0;
    QObject::connect(&erzeuger, &ThumbnailErzeuger::thumbnailFertig, &erzeuger, [&] { ++gebaut; });
    erzeuger.starteHintergrund(dateien);
    if (!erzeuger.warteBisFertig(3'600'000)) {
        std::fprintf(stderr, "timeout\n");
        return 1;
    }
    std::printf("%d of %d thumbnails built on %d threads\n", gebaut, int(dateien.size()), erzeuger.threadAnzahl());
    return gebaut == dateien.size() ? 0 : 1;
}

int check(const QString &ordner, int modus)
{
    const QStringList dateien = jpegsIn(ordner);
    ThumbnailErzeuger erzeuger;
    erzeuger.setzeOrdner(ordner, modus);
    int aktuell = 0;
    QElapsedTimer t;
    t.start();
    for (const QString &d : dateien)
        aktuell += erzeuger.istAktuell(d) ? 1 : 0;
    std::printf("%d of %d current, %.2f ms\n", aktuell, int(dateien.size()), t.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends). This
    // driver is timed from outside as a whole process, whose children's time counts: it waits
    // for its helpers' zygote as it ends, and the zygote for its helpers (so it makes no control
    // group of its own, whose making would be timed with it).
    decodinghelper::startDecodingHelpersOrServe();
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    AppPfad = apppaths::programFolder();
    if (a.size() >= 3 && a[1] == QLatin1String("make"))
        return make(a[2], a.size() > 3 ? a[3].toInt() : 1000, a.size() > 4 ? a[4].toInt() : 20);
    if (a.size() >= 4 && a[1] == QLatin1String("build"))
        return build(a[2], a[3].toInt(), a.size() > 4 ? a[4].toInt() : 0);
    if (a.size() >= 4 && a[1] == QLatin1String("check"))
        return check(a[2], a[3].toInt());
    std::fprintf(stderr, "usage: %s make <folder> [count] [distinct] | build <folder> <1|2> [threads] | "
                         "check <folder> <1|2>\n",
                 argv[0]);
    return 2;
}
