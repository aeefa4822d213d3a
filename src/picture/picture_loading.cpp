#include "picture/picture_loading.h"

#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/hint.h"
#include "base/message.h"
#include "picture/decoding_helper.h"
#include "picture/dib_section.h"
#include "picture/gif_placeholder.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_decoders.h"
#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "picture/picture_probe.h"
#include "picture/refusal_reasons.h"
#include "platform/hook.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Without a repair a path counts as it stands, backslashes taken as separators.
Hook<bool(QString &)> reparaturHook{"BildpfadReparatur", [](QString &pfad) {
                                        pfad = mitSchraegstrichen(pfad);
                                        return ExistFileOrFolder(pfad, true);
                                    }};

// The stored path made usable: repaired when a repair is installed, else only its separators.
bool findeBilddatei(QString &pfad)
{
    if (pfad.isEmpty())
        return false;
    return reparaturHook(pfad);
}

// A path that names something other than a regular file (a folder, a pipe that would block
// the read, a device without end) holds no picture.
bool istDatei(const QString &pfad)
{
    return QFileInfo(pfad).isFile();
}

QString endung(const QString &pfad)
{
    return pfad.right(4).toLower();
}

bool istFreeImageEndung(const QString &e)
{
    static const QStringList endungen = {".png", "wbmp", ".pbm", ".pgm", ".ppm", "mraw", ".psd",
                                         "jbig", ".jbg", ".ras", ".iff", ".lbm", ".cut"};
    return endungen.contains(e);
}

bool istMultipageEndung(const QString &e)
{
    return e == QLatin1String(".tif") || e == QLatin1String("tiff") || e == QLatin1String(".mng");
}

bool istJpegEndung(const QString &e)
{
    return e == QLatin1String(".jpg") || e == QLatin1String("jpeg");
}

// Why the last load of this thread gave no picture; nothing after one that gave a picture.
thread_local std::optional<refusal::Refusal> g_ladefehler;
// Whether the last load of this thread found no file to read.
thread_local bool g_dateiFehlte = false;
// Files opened by the loaders, in every thread.
std::atomic<int> g_lesungen{0};

// Keeps the reason the current load gave no picture; returns false.
bool fehlschlag(const refusal::Refusal &grund)
{
    g_ladefehler = grund;
    return false;
}

// The refusal of a load that found too little memory for the picture.
refusal::Refusal keinSpeicher()
{
    return {refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture")};
}

// Decodes the file by what it holds, whatever its name, in a decoding helper through the reader
// chooseDecoder names (only what the probe has named and checked reaches a reader); or, for
// `leser`, through that reader whatever the file holds. A JPEG is decoded reduced as `mindestens`
// asks (none: whole); `quelle`, when given, receives the size the file declares.
bool nachInhalt(const QString &pfad, cDIBSection &out, decodinghelper::Reader leser = decodinghelper::Reader::Content,
                const JpegScaleChooser &mindestens = {}, QSize *quelle = nullptr)
{
    decodinghelper::DecodeJob job;
    job.reader = leser;
    job.name = pfad;
    job.scale = mindestens;
    decodinghelper::DecodeOutcome outcome;
    outcome.picture = &out;
    const bool ok = decodinghelper::decodeFile(pfad, job, outcome);
    if (quelle)
        *quelle = outcome.declared;
    return ok || fehlschlag(outcome.reason);
}

// The placeholder for a GIF as LadePicture draws it: the GIF's size from its header; below
// 50,000 pixels the placeholder's top-left part at 1:1 (black beyond it), from 50,000 on its
// top-left 200 x 200 stretched to the size. No size, or a size above the pixel limit: the
// whole placeholder. Nothing (with the reason) for a file that cannot be opened.
cDIBSection gifFuerLadePicture(const QString &pfad, refusal::Refusal &grund)
{
    CImageInfo info;
    if (!info.ReadImageInfo(pfad, &grund))
        return {};
    const int w = info.Width(), h = info.Height();
    const cDIBSection &platzhalter = gifPlatzhalter();
    cDIBSection out;
    if (qint64(w) * h == 0 || !pictureSizeAllowed(w, h) || !out.Create(w, h))
        return platzhalter.copy();
    if (qint64(w) * h < 50000)
        platzhalter.PaintPicture(out, 0, 0, w, h, 0, 0);
    else
        platzhalter.StretchPicture(out, 0, 0, w, h, 0, 0, 200, 200);
    return out;
}

// The whole buffer stretched (colour-on-colour) to w x h.
cDIBSection gestreckt(const cDIBSection &src, int w, int h)
{
    cDIBSection out;
    if (out.Create(w, h))
        src.StretchPicture(out, 0, 0, w, h, 0, 0, src.Width(), src.Height());
    return out;
}

// A loaded buffer fitted to the requested size: stretched into a new buffer unless the request
// is smaller in both directions, then reduced exactly.
void passeAn(cDIBSection &buf, int Breite, int Hoehe)
{
    if (Breite <= 0 || Hoehe <= 0)
        return;
    if (Breite >= buf.Width() || Hoehe >= buf.Height()) {
        cDIBSection out = gestreckt(buf, Breite, Hoehe);
        if (out.isCreated())
            buf.swap(out);
    } else {
        buf.effectVerkleinern(Breite, Hoehe, 0, 0);
    }
}

// A window picture into the box, made from buf (which is used up); false (with the message)
// when it cannot be made.
bool zeige(QImage &Ziel, cDIBSection &&buf, const QString &pfad)
{
    QImage img = buf.takePicture();
    if (img.isNull()) {
        Meldung(QStringLiteral("Fehler beim laden eines Bildes: ") + pfad + QStringLiteral("\n\nBeschreibung: ") +
                    QStringLiteral("Nicht genügend Speicher für das Bild") + QStringLiteral("\n\nQuelle: ") +
                    QStringLiteral("LadeBilddatei"),
                meldung::NurOk, QString());
        return fehlschlag(keinSpeicher());
    }
    Ziel = std::move(img);
    return true;
}

// What every load does first: the last load's reason forgotten; Pfad looked for where a stored
// picture path is looked for (when Suchen), taken only when it names a regular file, and
// counted as a read. False, with the reason kept, when there is nothing to read.
bool oeffneZumLaden(QString &Pfad, bool Suchen)
{
    g_ladefehler.reset();
    g_dateiFehlte = false;
    const QString datei = Pfad;
    if (Suchen && !findeBilddatei(Pfad)) {
        g_dateiFehlte = true;
        // A folder under the name is there, but it is no file.
        const QFileInfo da(datei);
        return fehlschlag(da.exists() && !da.isFile()
                              ? refusal::Refusal{refusal::Kind::NotAFile, QStringLiteral("Not a regular file: ") + datei}
                              : refusal::Refusal{refusal::Kind::Missing, QStringLiteral("File not found: ") + datei});
    }
    if (!istDatei(Pfad)) {
        g_dateiFehlte = !QFileInfo::exists(Pfad);
        return fehlschlag(g_dateiFehlte
                              ? refusal::Refusal{refusal::Kind::Missing, QStringLiteral("File not found: ") + Pfad}
                              : refusal::Refusal{refusal::Kind::NotAFile, QStringLiteral("Not a regular file: ") + Pfad});
    }
    ++g_lesungen;
    return true;
}

// The picture of the opened file pfad into Dib, whole, as LadePicture takes it (a GIF as its
// placeholder, a file of several pages as its first); false, with the reason, and Dib left as
// it was when nothing was read.
// A JPEG comes reduced as `mindestens` asks; quelle, when given, receives the size in the file.
bool nimmGeladenes(cDIBSection &Dib, const QString &pfad, const JpegScaleChooser &mindestens = {},
                   QSize *quelle = nullptr)
{
    const QString e = endung(pfad);
    cDIBSection out;
    bool ok = false;
    QSize datei;
    if (e == QLatin1String(".gif")) {
        refusal::Refusal grund = keinSpeicher();
        out = gifFuerLadePicture(pfad, grund);
        ok = out.isCreated() || fehlschlag(grund);
    } else {
        ok = nachInhalt(pfad, out, decodinghelper::Reader::Content, mindestens, &datei);
    }
    if (ok) {
        if (quelle)
            *quelle = datei.isEmpty() ? QSize(out.Width(), out.Height()) : datei;
        Dib.swap(out);
        g_ladefehler.reset();
    }
    return ok;
}

} // namespace

bool ladeBildInDib(cDIBSection &Dib, const QString &Datei)
{
    return ladeBildInDib(Dib, Datei, {});
}

bool ladeBildInDib(cDIBSection &Dib, const QString &Datei, const JpegScaleChooser &mindestens, QSize *quelle)
{
    QString pfad = Datei;
    if (!oeffneZumLaden(pfad, true))
        return false;
    // Metafiles have no decoder here; the hint recommends JPEG or PNG instead. A file that
    // holds another format under this name is still read.
    const QString e = endung(pfad);
    if (e == QLatin1String(".wmf") || e == QLatin1String(".emf"))
        zeigeHinweis(HinweisMetafile);
    return nimmGeladenes(Dib, pfad, mindestens, quelle);
}

bool ladeBildFuerHintergrund(cDIBSection &Dib, const QString &Datei, refusal::Refusal *fehler)
{
    QString pfad = Datei;
    const bool ok = oeffneZumLaden(pfad, false) && nimmGeladenes(Dib, pfad);
    if (!ok && fehler && g_ladefehler)
        *fehler = *g_ladefehler;
    return ok;
}

QImage LadePicture(const QString &Datei)
{
    cDIBSection dib;
    if (!ladeBildInDib(dib, Datei))
        return QImage();
    return dib.takePicture();
}

bool LadeBilddatei(QImage &Ziel, const QString &Datei, int Breite, int Hoehe, int /*Modus*/)
{
    if (Breite < 0 || Hoehe < 0)
        return fehlschlag({refusal::Kind::NotAPicture, QStringLiteral("A negative size was requested")});
    QString pfad = Datei;
    if (!oeffneZumLaden(pfad, true))
        return false;
    const QString e = endung(pfad);
    const bool angefragt = Breite > 0 && Hoehe > 0;

    if (e == QLatin1String(".gif")) {
        CImageInfo info;
        refusal::Refusal grund;
        if (!info.ReadImageInfo(pfad, &grund))
            return fehlschlag(grund);
        const int w = info.Width(), h = info.Height();
        if (qint64(w) * h == 0) {
            Ziel = QImage();
            return true;
        }
        const cDIBSection &platzhalter = gifPlatzhalter();
        if (!pictureSizeAllowed(w, h))
            return zeige(Ziel, platzhalter.copy(), pfad);
        cDIBSection box;
        if (!box.Create(w, h))
            return fehlschlag(keinSpeicher());
        const int quelle = qint64(w) * h >= 50000 ? 200 : kGifPlatzhalterSeite;
        platzhalter.StretchPicture(box, 0, 0, w, h, 0, 0, quelle, quelle);
        return zeige(Ziel, std::move(box), pfad);
    }

    if (istJpegEndung(e)) {
        Ziel = QImage();
        cDIBSection buf;
        refusal::Refusal fehler;
        const bool jpeg = probePictureFile(pfad).kind == PictureKind::Jpeg;
        if (jpeg && decodeJpegFile(pfad, buf, &fehler)) {
            if (!angefragt)
                return zeige(Ziel, std::move(buf), pfad);
            const int W = buf.Width(), H = buf.Height();
            if (qint64(H) > 10 * qint64(Hoehe) || qint64(W) > 10 * qint64(Breite)) {
                // Far larger than the box: a third first, then the box.
                const cDIBSection drittel = gestreckt(buf, std::max(1, picmath::Nearest(W / 3.0)),
                                                      std::max(1, picmath::Nearest(H / 3.0)));
                return zeige(Ziel, gestreckt(drittel, Breite, Hoehe), pfad);
            }
            return zeige(Ziel, gestreckt(buf, Breite, Hoehe), pfad);
        }
        // Not a JPEG after all: the file is read by what it holds.
        if (jpeg)
            return fehlschlag(fehler);
        if (!nachInhalt(pfad, buf))
            return false;
        return zeige(Ziel, angefragt ? gestreckt(buf, Breite, Hoehe) : std::move(buf), pfad);
    }

    if (istMultipageEndung(e) || istFreeImageEndung(e)) {
        cDIBSection buf;
        if (!nachInhalt(pfad, buf))
            return false;
        passeAn(buf, Breite, Hoehe);
        return zeige(Ziel, std::move(buf), pfad);
    }

    if (e == QLatin1String(".bmp") || e == QLatin1String(".ico")) {
        if (e == QLatin1String(".ico"))
            Ziel = QImage();
        cDIBSection buf;
        if (!nachInhalt(pfad, buf)) {
            if (e == QLatin1String(".bmp") && DebugLog)
                Protokoll(QStringLiteral("Module2 - Loadpicture - BMP -> Fehler beim laden: ") + letzterLadefehler());
            return false;
        }
        return zeige(Ziel, angefragt ? gestreckt(buf, Breite, Hoehe) : std::move(buf), pfad);
    }

    if (e == QLatin1String(".wmf") || e == QLatin1String(".emf")) {
        Ziel = QImage();
        return fehlschlag({refusal::Kind::NotAPicture, QStringLiteral("Metafiles are not read here")});
    }

    if (e == QLatin1String(".tga")) {
        // A requested size is not applied to TGA pictures: nothing is shown then.
        cDIBSection buf;
        if (!nachInhalt(pfad, buf, decodinghelper::Reader::Tga))
            return false;
        if (angefragt)
            return fehlschlag({refusal::Kind::NotAPicture, QStringLiteral("A TGA picture is shown at its own size only")});
        return zeige(Ziel, std::move(buf), pfad);
    }

    if (e == QLatin1String(".pcx")) {
        // Always shown at its own size.
        cDIBSection buf;
        if (!nachInhalt(pfad, buf, decodinghelper::Reader::Pcx))
            return false;
        return zeige(Ziel, std::move(buf), pfad);
    }

    return fehlschlag({refusal::Kind::NotAPicture, QStringLiteral("No decoder for the ending ") + e});
}

int bildDateiLesungen()
{
    return g_lesungen.load();
}

std::optional<refusal::Refusal> letzteVerweigerung()
{
    return g_ladefehler;
}

QString letzterLadefehler()
{
    return g_ladefehler ? g_ladefehler->text() : QString();
}

bool letzteBilddateiFehlte()
{
    return g_dateiFehlte;
}

void setzeLetzteVerweigerung(const refusal::Refusal &grund)
{
    g_ladefehler = grund;
    g_dateiFehlte = false;
}

void setzeBildpfadReparatur(BildpfadReparatur r)
{
    reparaturHook.set(std::move(r));
}

std::optional<refusal::Refusal> ladegrundNachKopf(const QString &Datei)
{
    const QString e = endung(Datei);
    if (e == QLatin1String(".wmf") || e == QLatin1String(".emf") || !istDatei(Datei))
        return std::nullopt;
    if (e == QLatin1String(".gif")) {
        CImageInfo info;
        refusal::Refusal grund;
        if (info.ReadImageInfo(Datei, &grund))
            return std::nullopt;
        return grund;
    }
    // Opened as the loader opens it, so that a file that cannot be is refused in the same words.
    const int fd = ::open(QFile::encodeName(Datei).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return refusal::ofOpenError(Datei, errno);
    }
    ::close(fd);
    const DecoderChoice wahl = chooseDecoder(probePictureFile(Datei), Datei);
    if (wahl.decoder != PictureDecoder::None)
        return std::nullopt;
    return wahl.refusal;
}
