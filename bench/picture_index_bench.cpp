// The picture index of an album of large photographs, as one whole run to be timed from outside
// (next to ImageMagick's mogrify and vipsthumbnail on the same files):
//
//   mm_bench_picture_index <picture folder> <album folder> [per page=20] [threads=0: all]
//
// The album gets one page per `per page` JPEG files of the picture folder (in name order), saved
// as page files and closed, so the run reads every page from its file as it does in an album
// not open in windows, and the album itself as "Bench.apr"; then the index is made at the default
// 100 x 100, quality 90. The thumbnails stay in "BildIndexThumps" of the album folder. Prints the
// run's own seconds.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "base/message.h"
#include "htmlexport/picture_index.h"
#include "picture/decoding_helper.h"
#include "picture/picture_parallel.h"
#include "platform/app_paths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends). This
    // driver is timed from outside as a whole process, whose children's time counts: it waits
    // for its helpers' zygote as it ends, and the zygote for its helpers (so it makes no control
    // group of its own, whose making would be timed with it).
    decodinghelper::startDecodingHelpersOrServe();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: %s <picture folder> <album folder> [per page] [threads]\n", argv[0]);
        return 2;
    }
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    int meldungen = 0;
    setzeMeldungsHandler([&meldungen](const QString &text, int, const QString &) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++meldungen;
        return 0;
    });
    const QString bilder = QDir(a[1]).absolutePath() + QLatin1Char('/');
    const QString album = QDir(a[2]).absolutePath() + QLatin1Char('/');
    const int proSeite = a.size() > 3 ? std::max(1, a[3].toInt()) : 20;
    picpar::setThreadCount(a.size() > 4 ? a[4].toInt() : 0);
    QDir().mkpath(album);

    LadeStandards();
    Album.Name = QStringLiteral("Bench");
    Album.Datei = QStringLiteral("Bench.apr");
    Album.Verzeichnis = album;
    Album.Seiten.redim(0, 0);
    Album.Seitenanzahl = 0;
    setzeSeitenslotsZurueck();
    const QStringList dateien = QDir(bilder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (qsizetype i = 0; i < dateien.size(); i += proSeite) {
        const QString name = QStringLiteral("Seite%1").arg(i / proSeite + 1);
        const int s = NeueSeite(name, false, true);
        SeiteTyp &p = Seitendaten[s];
        const qsizetype n = std::min<qsizetype>(proSeite, dateien.size() - i);
        p.Bilder.redim(0, qint32(n));
        for (qsizetype j = 0; j < n; ++j) {
            BildTyp &b = p.Bilder[qint32(j + 1)];
            b.Datei = bilder + dateien[i + j];
            b.Width = 300;
            b.Height = 200;
        }
        Seiteneintrag &e = Album.Seiten[Album.Seitenanzahl];
        e.Datei = name + QStringLiteral(".apg");
        e.Verzeichnis = album;
        if (!SpeicherDatei(album + e.Datei, s))
            return 1;
        gibLeseslotFrei(s);
    }

    // The album file too, so the album can be opened in the program afterwards.
    Album.Geaendert = -1;
    if (!SpeicherDatei(album + Album.Datei, 0))
        return 1;

    QElapsedTimer t;
    t.start();
    const Bildindexergebnis e = ErzeugeBildindex(true);
    const double sekunden = double(t.nsecsElapsed()) / 1e9;
    std::printf("%d pictures indexed in %.3f s on %d threads\n", int(dateien.size()), sekunden, picpar::threadCount());
    return e == Bildindexergebnis::Fertig && meldungen == 0 ? 0 : 1;
}
