// One JPEG file turned a quarter clockwise in place, as a whole process to be timed from outside
// (one process per file, next to jpegtran on the same files: bench/turn_vs_jpegtran.sh):
//
//   mm_bench_turn make <folder> [count=200] [distinct=10]
//       count photographs of 4000 x 3000 made from the desktop backgrounds of mate-backgrounds
//       (cut to 4:3, scaled, with a camera's fine grain), coded 4:2:2 at quality 92 as cameras
//       code them, with an EXIF block, a colour profile and a comment; to spare the disk,
//       `distinct` pictures are hard-linked under the count names.
//   mm_bench_turn browser <file>
//       the browser's "drehen90rechts" on the file: read, turned by its content (the coded
//       blocks moved, everything else kept), written through a temporary file renamed over it.
//   mm_bench_turn batch <file>
//       a batch run of the one entry "Drehen(+90)" over the file with "Überschreiben".
//   mm_bench_turn check <folder> <photographs> <count>
//       whether the folder holds count JPEGs of 4000 x 3000 or 3000 x 4000 with the markers of
//       the photograph of the same name (also for jpegtran's output).

#include "batchtools/core/batch_run.h"
#include "common/jpeg_markers.h"
#include "photo_folder.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_file_reader.h"
#include "picture/picture_turn.h"
#include "platform/safe_file.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <cstdio>
#include <random>

#include <jpeglib.h>

namespace {

constexpr int kW = 4000, kH = 3000;

// Photograph number `nummer` from one of the backgrounds.
QByteArray hintergrundFoto(const QString &vorlage, int nummer)
{
    cDIBSection d;
    if (!decodeJpegFile(vorlage, d))
        return {};
    QImage bild = d.Picture().convertToFormat(QImage::Format_RGB888);
    // Cut to 4:3 around the middle, then scaled.
    const int w = std::min(bild.width(), bild.height() * 4 / 3), h = w * 3 / 4;
    bild = bild.copy((bild.width() - w) / 2, (bild.height() - h) / 2, w, h)
               .scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    JpegSamples s;
    s.width = kW;
    s.height = kH;
    s.components = 3;
    s.sampleSpace = JCS_RGB;
    s.fileSpace = JCS_YCbCr;
    s.hSampling[0] = 2;
    s.vSampling[0] = 1;
    for (int c = 1; c < 3; ++c)
        s.hSampling[c] = s.vSampling[c] = 1;
    s.samples.resize(std::size_t(kW) * kH * 3);
    // A camera's grain: the detail that a scaled picture lacks and a photograph has.
    std::mt19937 rng(unsigned(7 + nummer));
    for (int y = 0; y < kH; ++y) {
        const uchar *zeile = bild.constScanLine(y);
        uchar *ziel = s.samples.data() + std::size_t(y) * kW * 3;
        for (int i = 0; i < kW * 3; ++i)
            ziel[i] = uchar(std::clamp(int(zeile[i]) + int(rng() % 13) - 6, 0, 255));
    }
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    if (!encodeJpegSamples(s, 92, b))
        return {};
    return jpegmarkers::withCameraMarkers(b.data(), 1);
}

int make(const QString &ordner, int anzahl, int verschieden)
{
    const QString quelle = QStringLiteral("/usr/share/backgrounds/mate/nature");
    const QStringList vorlagen = QDir(quelle).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (vorlagen.isEmpty()) {
        std::fprintf(stderr, "no backgrounds in %s (mate-backgrounds: scripts/install-deps.sh --bench)\n",
                     qPrintable(quelle));
        return 1;
    }
    return benchfotos::macheOrdner(ordner, anzahl, verschieden, [&](int i, const QString &pfad) {
        const QByteArray jpeg = hintergrundFoto(quelle + QLatin1Char('/') + vorlagen.at(i % vorlagen.size()), i);
        return !jpeg.isEmpty() && writeFileSafely(pfad, jpeg);
    });
}

// As the browser turns a JPEG to the right.
int browser(const QString &pfad)
{
    QByteArray alt, gedreht;
    QString fehler;
    if (!readPictureBytes(pfad, "drehen", alt, fehler)) {
        std::fprintf(stderr, "%s\n", qPrintable(fehler));
        return 1;
    }
    if (pictureturn::turnPictureFile(alt, pfad, true, gedreht) != pictureturn::Result::Turned
        || !writeFileSafely(pfad, gedreht, &fehler)) {
        std::fprintf(stderr, "not turned: %s %s\n", qPrintable(pfad), qPrintable(fehler));
        return 1;
    }
    return 0;
}

struct Kontext : StapelKontext {
    void zeigeStatus(const QString &) override {}
    void setzeFortschritt(int) override {}
    bool abbruchAngefordert() const override { return false; }
    void loescheAbbruch() override {}
    int meldung(const QString &text, int, const QString &) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    }
};

int batch(const QString &pfad)
{
    StapelAuftrag a;
    a.dateien = {pfad};
    a.eintraege = {QStringLiteral("Drehen(+90)")};
    a.optionen.ueberschreiben = true;
    Kontext k;
    return stapelLauf(k, a).geschrieben.size() == 1 ? 0 : 1;
}

int check(const QString &ordner, const QString &quellen, int anzahl)
{
    const QStringList namen = QDir(ordner).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    int gut = 0;
    for (const QString &n : namen) {
        QFile f(ordner + QLatin1Char('/') + n), q(quellen + QLatin1Char('/') + n);
        if (!f.open(QIODevice::ReadOnly) || !q.open(QIODevice::ReadOnly))
            continue;
        const QByteArray jpeg = f.readAll();
        CImageInfo info;
        info.readFromBytes(jpeg.left(64 * 1024));
        const QSize s(info.Width(), info.Height());
        if ((s == QSize(kW, kH) || s == QSize(kH, kW)) && jpegmarkers::markers(jpeg) == jpegmarkers::markers(q.readAll()))
            ++gut;
    }
    std::printf("%d of %d files are JPEGs of 4000 x 3000 or 3000 x 4000 with the markers of their photograph (%d "
                "expected)\n",
                gut, int(namen.size()), anzahl);
    return gut == anzahl && namen.size() == anzahl ? 0 : 1;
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
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("make"))
        return make(args[2], args.size() > 3 ? args[3].toInt() : 200, args.size() > 4 ? args[4].toInt() : 10);
    if (args.size() == 3 && args[1] == QLatin1String("browser"))
        return browser(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("batch"))
        return batch(args[2]);
    if (args.size() >= 5 && args[1] == QLatin1String("check"))
        return check(args[2], args[3], args[4].toInt());
    std::fprintf(stderr, "usage: %s make <folder> [count] [distinct] | browser <file> | batch <file> | check <folder> <photographs> <count>\n",
                 argv[0]);
    return 2;
}
