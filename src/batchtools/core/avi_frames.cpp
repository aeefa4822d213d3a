/*
 * Turns pictures into BMP frame files and joins such files into one AVI video. konvertiere writes
 * the frames into a folder, such as one from neuerFrameOrdner, sortierteFrames lists that folder,
 * schreibeVideo encodes the listed files in order, and raeumeAuf removes them. The first frame
 * fixes size and bit count for the whole video, and passt holds each later frame to it. The steps
 * share no state but the folder's files; the two hooks only let a test steer schreibeVideo.
 */
#include "batchtools/core/avi_frames.h"

#include "base/message.h"
#include "picture/bmp_file.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "platform/avi_writer.h"
#include "platform/app_paths.h"
#include "platform/hook.h"
#include "platform/rounding.h"
#include "platform/safe_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace avimaker {

namespace {
// The frame before which a test makes the writing fail (-1: none), and the segment limit of the
// videos a test writes (0: the writer's own).
Hook<int()> schreibfehlerVorFrameHook{"AviSchreibfehlerVorFrame", testSeam, [] { return -1; }};
Hook<qint64()> segmentGrenzeHook{"AviSegmentGrenze", testSeam};
} // namespace

bool istUnterstuetzt(const QString &name)
{
    // Four characters are compared, so ".jpeg" is matched by its last four without the dot;
    // "FOTO.JPEG" gives "jpeg" and passes.
    const QString e = name.right(4).toLower();
    return e == QLatin1String(".bmp") || e == QLatin1String(".jpg") || e == QLatin1String("jpeg")
        || e == QLatin1String(".gif");
}

QString frameName(const QString &bildname, QSet<QString> &vergeben)
{
    // The lower bound matters for names under three characters: QString::left takes a negative
    // length as the whole string, so "ab" would become "abbmp" instead of "bmp".
    const QString basis = bildname.left(std::max<qsizetype>(0, bildname.size() - 3));
    QString name = basis + QStringLiteral("bmp");
    if (vergeben.contains(name)) {
        // Numbered before the extension: what stands before the last '.' of the frame name.
        const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
        // A dot at position 0 does not count as the start of an extension: ".jpg" gives ".bmp",
        // and a second one becomes ".bmp_2".
        const QString stamm = punkt > 0 ? name.left(punkt) : name;
        const QString endung = punkt > 0 ? name.mid(punkt) : QString();
        // Counting starts at 2 because the plain name is the first. With a.bmp taken by a.jpg,
        // a.gif gets a_2.bmp. The set is finite, so a free number is always reached.
        for (int n = 2;; ++n) {
            name = stamm + QLatin1Char('_') + QString::number(n) + endung;
            if (!vergeben.contains(name))
                break;
        }
    }
    vergeben.insert(name);
    return name;
}

QString neuerFrameOrdner()
{
    const QString basis = apppaths::programFolder() + QStringLiteral("AVITemp/");
    QDir().mkpath(basis);
    // A name no other window holds: made with mkdir, which refuses an existing one.
    for (int versuch = 0; versuch < 100; ++versuch) {
        // The process number and 24 random bits, written as six hex digits with leading zeros:
        // 0x2a gives "00002a". The random part separates several windows of one process.
        const QString name = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(
            QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        if (QDir(basis).mkdir(name))
            return basis + name + QLatin1Char('/');
    }
    // Reached after 100 refused names, for example when the program folder cannot be written to.
    // Callers must check for the empty string before building paths from it.
    return QString();
}

QStringList konvertiere(const QStringList &bilder, const QString &ordner, const std::function<void(int i)> &schritt,
                        QHash<QString, QString> *quellen, const std::function<bool()> &abgebrochen)
{
    QStringList gemacht;
    QSet<QString> vergeben;
    for (int i = 0; i < bilder.size(); ++i) {
        if (schritt)
            schritt(i);
        const QString &pfad = bilder.at(i);
        // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole path is the
        // name.
        const QString name = pfad.mid(pfad.lastIndexOf(QLatin1Char('/')) + 1);
        if (!istUnterstuetzt(name)) {
            Meldung(QStringLiteral("Diese Datei wird nicht unterstützt") + pfad, meldung::Kritisch,
                    QStringLiteral("Fehler"));
            continue;
        }
        // A file of a supported name that gives no picture is named with the loader's reason.
        const QImage bild = LadePicture(pfad);
        // Asked before the null test, so that a read the user broke off is not reported as an
        // unreadable file. Frames made before it are still returned.
        if (abgebrochen && abgebrochen())
            break;
        if (bild.isNull()) {
            Meldung(QStringLiteral("Die Datei ") + pfad + QStringLiteral(" kann nicht gelesen werden.") + QChar(13)
                        + letzterLadefehler(),
                    meldung::Kritisch, QStringLiteral("Fehler"));
            continue;
        }
        // The name is chosen in a copy of the set and kept only once the frame is committed. If
        // writing a.bmp for a.jpg fails, a.gif may still become a.bmp instead of a_2.bmp.
        QSet<QString> probe = vergeben;
        // The folder is joined without a separator, so it must end with '/'.
        const QString frame = ordner + frameName(name, probe);
        // A BMP file whatever the frame's name ends in (x.jpeg gives x.jbmp).
        SafeSaveFile out(frame);
        QImageWriter schreiber(&out, "bmp");
        // One pixel format for all pictures: a palette GIF and a photo then give frames of the
        // same bit count, which passt demands. The commit comes last, so only a completely encoded
        // frame takes its name.
        if (!out.open(QIODevice::WriteOnly) || !schreiber.write(bild.convertToFormat(QImage::Format_RGB32))
            || !out.commit()) {
            const QString grund = out.failureReason().isEmpty() ? schreiber.errorString() : out.failureReason();
            Meldung(QStringLiteral("Fehler beim Schreiben der Datei ") + frame + QChar(13) + grund, meldung::Kritisch,
                    QStringLiteral("Fehler"));
            continue;
        }
        vergeben = probe;
        gemacht << frame;
        if (quellen)
            quellen->insert(frame, pfad);
    }
    return gemacht;
}

QStringList sortierteFrames(const QString &ordner)
{
    QStringList r;
    // The order is that of text, not of numbers: a_10.bmp comes before a_2.bmp. Every file listed
    // counts as a frame, whatever its extension.
    for (const QString &n : QDir(ordner).entryList(QDir::Files, QDir::Name))
        r << ordner + n;
    return r;
}

void raeumeAuf(const QString &ordner, const QStringList &dateien)
{
    // The files go first because rmdir refuses a folder that still holds something. An empty
    // folder name, as neuerFrameOrdner gives on failure, is skipped below.
    for (const QString &d : dateien)
        QFile::remove(d);
    if (!ordner.isEmpty())
        QDir().rmdir(ordner);
}

int leseRate(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    // isDigit also accepts digits of other scripts; the limit to ASCII makes such a character end
    // the number.
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
            ++i;
    }
    bool ok = false;
    // "12.5 fps" is cut to 12.5 and gives 12, "13.5" gives 14, "12,5" stops at the comma and gives
    // 12. An empty text or a lone sign does not convert, counts as 0 and is raised to 1.
    const double v = text.mid(start, i - start).toDouble(&ok);
    const int rate = ok ? rundeGerade(v) : 0;
    return std::clamp(rate, 1, 30);
}

namespace {
// The bytes of an uncompressed bottom-up bitmap's rows, each padded to four bytes.
qint64 zeilenBytes(const cDib &dib)
{
    // Bits are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, 12 bytes a row. The 64-bit start keeps large pictures from overflowing.
    return (qint64(dib.Width()) * dib.BitCount() + 31) / 32 * 4 * dib.Height();
}
} // namespace

bool passt(const cDib &dib, const FrameFormat &format)
{
    // frameDaten copies zeilenBytes from the bitmap without checking again, so the size test here
    // is what keeps that copy inside the pixel data. A height of 0 or below, as top-down bitmaps
    // have, is refused.
    if (!dib.PointerToBits() || dib.Compression() != 0 || dib.Height() <= 0 || dib.Width() <= 0
        || dib.BitCount() <= 0 || qint64(dib.SizeImage()) < zeilenBytes(dib))
        return false;
    return !format.gesetzt
        || (dib.Width() == format.breite && dib.Height() == format.hoehe && dib.BitCount() == format.bits);
}

QString abweichungsText(const FrameFormat &video, const QList<Abweichung> &bilder)
{
    const QChar cr(13);
    constexpr int kHoechstens = 20;
    const auto groesse = [](int w, int h) {
        return QStringLiteral("%1 × %2 Pixel").arg(w).arg(h);
    };
    QString text = QStringLiteral("Chosen bitmap file is a different format!");
    if (bilder.isEmpty())
        return text;
    text += cr;
    text += cr;
    if (video.gesetzt)
        text += QStringLiteral("Das Video hat ") + groesse(video.breite, video.hoehe) + QStringLiteral(" (%1 Bit). ").arg(video.bits);
    text += bilder.size() == 1 ? QStringLiteral("Dieses Bild passt nicht dazu und wird ausgelassen:")
                               : QStringLiteral("Diese %1 Bilder passen nicht dazu und werden ausgelassen:").arg(bilder.size());
    // With 23 pictures, 20 get a line and the closing line names the other 3.
    for (int i = 0; i < std::min<qsizetype>(bilder.size(), kHoechstens); ++i) {
        const Abweichung &a = bilder.at(i);
        text += cr + a.name + QStringLiteral(" (") + groesse(a.breite, a.hoehe);
        // The bit count is named only where it differs. If size and bit count both agree, the
        // picture was refused for another property, and the next branch says so.
        if (video.gesetzt && a.bits != video.bits)
            text += QStringLiteral(", %1 Bit").arg(a.bits);
        else if (video.gesetzt && a.breite == video.breite && a.hoehe == video.hoehe)
            text += QStringLiteral(", anderes Bitmap-Format");
        text += QLatin1Char(')');
    }
    if (bilder.size() > kHoechstens)
        text += cr + QStringLiteral("… und %1 weitere").arg(bilder.size() - kHoechstens);
    return text;
}

namespace {

// The bytes of one frame as the video stores them.
bool frameDaten(const cDib &dib, const QString &datei, const Einstellung &e, QByteArray &aus)
{
    if (e.kompression == Kompression::Unkomprimiert) {
        // A deep copy, so the bytes outlive the bitmap and can serve again as the previous frame.
        aus = QByteArray(reinterpret_cast<const char *>(dib.PointerToBits()), qsizetype(zeilenBytes(dib)));
        return true;
    }
    cDIBSection bild;
    // A 24-bit frame is copied straight from memory; any other depth is loaded again from its file
    // by the picture loader, which is why the file name is passed in.
    if (dib.BitCount() == 24) {
        if (!bild.createForOverwrite(dib.Width(), dib.Height()))
            return false;
        // One row length serves source and target, which relies on both padding 24-bit rows to
        // four bytes and keeping the same row order.
        const int zeile = bild.BytesPerScanLine();
        for (int y = 0; y < dib.Height(); ++y)
            std::memcpy(bild.DIBSectionBitsPtr() + qint64(y) * zeile, dib.PointerToBits() + qint64(y) * zeile,
                        size_t(zeile));
    } else if (!ladeBildInDib(bild, datei)) {
        return false;
    }
    QBuffer puffer(&aus);
    puffer.open(QIODevice::WriteOnly);
    return encodeJpegTo(bild, std::clamp(e.qualitaet, 1, 100), puffer);
}

void setze32(QByteArray &b, int ort, quint32 v)
{
    // Little-endian as AVI demands, whatever the machine; the array must already hold ort + 4
    // bytes.
    qToLittleEndian(v, b.data() + ort);
}

} // namespace

Ergebnis schreibeVideo(const QString &ziel, const QStringList &frames, const Einstellung &e,
                       const Rueckmeldung &r, QString *fehler)
{
    cDib erster;
    // The empty format makes passt judge only whether the bitmap is usable at all. The writer does
    // not exist yet, so returning here leaves the target untouched.
    if (frames.isEmpty() || !erster.CreateFromFile(frames.first()) || !passt(erster, {})) {
        Meldung(QStringLiteral("Could not load first bitmap file in list!"), meldung::Ausruf,
                QStringLiteral("MirvoMirvo"));
        return Ergebnis::ErsterFrameFehlt;
    }
    const FrameFormat format{true, erster.Width(), erster.Height(), erster.BitCount()};
    const bool mjpg = e.kompression == Kompression::MotionJpeg;

    AviSchreiber::Format f;
    f.breite = format.breite;
    f.hoehe = format.hoehe;
    f.rate = quint32(std::clamp(e.rate, 1, 30));
    const qint64 bildBytes = zeilenBytes(erster);
    f.pufferGroesse = quint32(std::min<qint64>(bildBytes, 0x7fffffff));
    if (mjpg) {
        // A 24-bit picture compressed as Motion-JPEG; no colour table.
        QByteArray info(40, '\0');
        // The fields of a BITMAPINFOHEADER by byte offset: 0 its own size, 4 width, 8 height, 12
        // planes, 14 bits per pixel, 16 compression, 20 image size. The rest stays 0. A 640 × 480
        // video gets 640 * 480 * 3 = 921600 as image size.
        setze32(info, 0, 40);
        setze32(info, 4, quint32(format.breite));
        setze32(info, 8, quint32(format.hoehe));
        qToLittleEndian<quint16>(1, info.data() + 12);
        qToLittleEndian<quint16>(24, info.data() + 14);
        setze32(info, 16, AviSchreiber::fourcc("MJPG"));
        setze32(info, 20, quint32(std::min<qint64>(qint64(format.breite) * format.hoehe * 3, 0xffffffff)));
        f.bitmapInfo = info;
        f.handler = AviSchreiber::fourcc("MJPG");
        f.komprimiert = true;
    } else {
        f.bitmapInfo = QByteArray(reinterpret_cast<const char *>(erster.PointerToBitmapInfo()), erster.SizeBitmapInfo());
        // The info header as the frames' bytes are: their image size, never 0.
        if (f.bitmapInfo.size() >= 40)
            setze32(f.bitmapInfo, 20, quint32(std::min<qint64>(bildBytes, 0xffffffff)));
    }

    AviSchreiber schreiber(ziel);
    if (const qint64 grenze = segmentGrenzeHook(); grenze > 0)
        schreiber.setzeSegmentGrenze(grenze);
    // The common way out once the writer exists: the partial video is discarded before the reason
    // is handed on, and the result can be returned directly.
    auto scheitern = [&](const QString &grund) {
        schreiber.verwerfe();
        if (fehler)
            *fehler = grund;
        return Ergebnis::Fehler;
    };
    if (!schreiber.oeffne(f))
        return scheitern(schreiber.fehler());
    QByteArray vorige;
    const int fehlerVorFrame = schreibfehlerVorFrameHook();
    for (int i = 0; i < frames.size(); ++i) {
        QByteArray daten;
        cDib dib;
        // The first frame was loaded and checked above and is not read from disk again.
        bool gelesen = i == 0 ? true : dib.CreateFromFile(frames.at(i));
        const cDib &quelle = i == 0 ? erster : dib;
        if (gelesen && !passt(quelle, format)) {
            Meldung(QStringLiteral("Chosen bitmap file is a different format!"), meldung::Information,
                    QStringLiteral("MirvoMirvo"));
            gelesen = false;
        }
        if (gelesen && !frameDaten(quelle, frames.at(i), e, daten)) {
            // The first frame has no predecessor to repeat, so its failure ends the video. This
            // also guarantees that vorige holds a picture whenever a later frame falls back on it.
            if (i == 0)
                return scheitern(QStringLiteral("The first frame could not be compressed"));
            gelesen = false;
        }
        // A frame that cannot be read shows the previous one again.
        if (!gelesen)
            daten = vorige;
        if (fehlerVorFrame == i)
            return scheitern(QStringLiteral("Planted write failure"));
        if (!schreiber.schreibeFrame(daten.constData(), daten.size()))
            return scheitern(schreiber.fehler());
        // Moved only after the write has used the bytes. A repeated frame is kept too, so several
        // bad frames in a row all show the last good picture.
        vorige = std::move(daten);
        if (r.frameGeschrieben)
            r.frameGeschrieben(i, frames.at(i));
    }
    // Closing can fail as well, and the video counts as finished only after it succeeded.
    if (!schreiber.schliesse())
        return scheitern(schreiber.fehler());
    return Ergebnis::Fertig;
}

void setzeSchreibfehlerVorFrame(int n)
{
    // The number is captured by value, as the hook outlives this call. schreibeVideo asks for it
    // once before its loop, so a change during a run affects only the next video.
    schreibfehlerVorFrameHook.set(n >= 0 ? Hook<int()>::Function([n] { return n; }) : nullptr);
}

void setzeSegmentGrenze(qint64 grenze)
{
    // Zero or less plants nothing. The limit is read before the writer opens its file, so it must
    // be set before schreibeVideo is called.
    segmentGrenzeHook.set(grenze > 0 ? Hook<qint64()>::Function([grenze] { return grenze; }) : nullptr);
}

} // namespace avimaker
