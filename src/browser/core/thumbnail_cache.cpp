#include "browser/core/thumbnail_cache.h"

#include "picture/area_resample.h"
#include "picture/image_info.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "base/globals.h"
#include "platform/app_paths.h"
#include "platform/rounding.h"
#include "platform/safe_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The longest name one folder entry may have, in bytes.
constexpr int kMaxNameBytes = 255;

// text cut to at most maxBytes bytes of UTF-8 (never inside a character), then "~" and the first
// 16 hex digits of the SHA-1 of the whole text.
QString gekuerztMitHash(const QString &text, int maxBytes)
{
    // Taken over the whole text, so that long names alike in their first part still get different
    // results.
    const QByteArray hash =
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    // For a limit of 255 bytes this leaves 255 - 1 - 16 = 238 for the readable beginning.
    const int platz = maxBytes - 1 - int(hash.size());
    QString kopf;
    int bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one step; half of it would not convert to valid UTF-8.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int len = int(text.mid(i, n).toUtf8().size());
        if (bytes + len > platz)
            break;
        kopf += text.mid(i, n);
        bytes += len;
        i += n;
    }
    return kopf + QLatin1Char('~') + QString::fromLatin1(hash);
}

// The end of a cache file: the short trailer (carriage return, width and height in six digits,
// carriage return, line feed) and, before it where six digits are too few, the wide block
// (carriage return, width and height in ten digits).
constexpr int kKurzeStellen = 6;
constexpr int kBreiteStellen = 10;
constexpr qint64 kKurzeGrenze = 1'000'000;
// 2 * 6 digits, two carriage returns and a line feed: 15 bytes. The wide block below takes 2 * 10
// + 1 = 21.
constexpr int kTrailerBytes = 2 * kKurzeStellen + 3;
constexpr int kBreiterBlockBytes = 2 * kBreiteStellen + 1;
// The verdict block of a stand-in: its file was refused for what its bytes are.
constexpr char kUrteilBlock[] = "\rURTEIL";
// sizeof counts the closing zero byte, which is not written to the file.
constexpr int kUrteilBytes = int(sizeof kUrteilBlock) - 1;

// v in `stellen` decimal digits, left-padded with "0"; of a longer number its last digits.
QByteArray ziffern(qint64 v, int stellen)
{
    qint64 teiler = 1;
    for (int i = 0; i < stellen; ++i)
        teiler *= 10;
    // 1234567 in six digits gives "234567", and a negative number gives zeros; the length is
    // fixed, which the reader's offsets rely on.
    return QByteArray::number(std::max<qint64>(v, 0) % teiler).rightJustified(stellen, '0');
}

bool nurZiffern(const QByteArray &b)
{
    return std::all_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A drawn stand-in picture: a frame on a dark ground with a figure of its own.
cDIBSection zeichneSymbol(QColor grund, const std::function<void(QPainter &)> &figur)
{
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(grund);
    {
        // The painter lives in a block of its own so that it has finished before the image is
        // handed on.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(220, 220, 220), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2, 2, 60, 44));
        figur(p);
    }
    cDIBSection d;
    d.CreateFromPicture(img);
    return d;
}

} // namespace

QSize thumbGroesse(int GroessenModus)
{
    return GroessenModus == 2 ? QSize(382, 258) : QSize(80, 60);
}

// The result ends with "/". The prefix checks in schreibeThumbnail and loescheThumbnails need
// that: without it, a neighbour such as "Thumbnails2" would pass as lying inside.
QString thumbnailWurzel()
{
    const QString app = AppPfad.isEmpty() ? apppaths::programFolder() : AppPfad;
    return app + (app.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + QStringLiteral("Thumbnails/");
}

QString thumbOrdnerSchluessel(const QString &Ordner)
{
    QString pfad = Ordner;
    // "/a/b/" and "/a/b" must give one key, or the folder would get two caches; the root "/"
    // itself is kept.
    while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    QString schluessel = pfad;
    // The whole path becomes one folder name: "/media/fotos" gives "&media&fotos".
    schluessel.replace(QLatin1Char('/'), QLatin1Char('&'));
    // Measured in UTF-8 bytes, not characters, because an umlaut takes two bytes.
    if (schluessel.toUtf8().size() > kMaxSchluesselBytes)
        return gekuerztMitHash(schluessel, kMaxSchluesselBytes);
    return schluessel;
}

QString thumbOrdnerFuer(const QString &Ordner, const QString &wurzel)
{
    return wurzel + thumbOrdnerSchluessel(Ordner);
}

QString SetzeThumbnailOrdner(const QString &Ordner, const QString &wurzel)
{
    const QString ordner = thumbOrdnerFuer(Ordner, wurzel);
    QDir().mkpath(wurzel);
    QDir().mkpath(ordner);
    return ordner;
}

QString getSpDatei(const QString &Datei, int GroessenModus)
{
    QString name = Datei;
    // The ending stays part of the name, so "a.jpg" and "a.png" get separate entries, "a&jpg" and
    // "a&png".
    name.replace(QLatin1Char('.'), QLatin1Char('&'));
    const QString modus = GroessenModus == 2 ? QStringLiteral("G2") : QString();
    // The cache file adds the mode and ".jpg".
    const int rest = kMaxNameBytes - int(modus.size()) - 4;
    // Only the name is cut, to 251 bytes or 249 with the mode. The mode is appended afterwards, so
    // cutting cannot make the two sizes share an entry.
    if (name.toUtf8().size() > rest)
        name = gekuerztMitHash(name, rest);
    return name + modus;
}

QByteArray thumbTrailer(qint64 W, qint64 H)
{
    QByteArray ende;
    // One long side is enough to write both sides wide: 1234567 x 800 gives "0001234567" and
    // "0000000800" here, then "234567" and "000800" in the short trailer.
    if (W >= kKurzeGrenze || H >= kKurzeGrenze)
        ende = "\r" + ziffern(W, kBreiteStellen) + ziffern(H, kBreiteStellen);
    return ende + "\r" + ziffern(W, kKurzeStellen) + ziffern(H, kKurzeStellen) + "\r\n";
}

// Reads only the file's last bytes. On false, W and H keep their values, while Urteil has already
// been set to false.
bool leseThumbTrailer(const QString &Thumbnail, int &W, int &H, bool *Urteil)
{
    if (Urteil)
        *Urteil = false;
    QFile f(Thumbnail);
    if (!f.open(QIODevice::ReadOnly) || f.size() < kTrailerBytes)
        return false;
    // At most 15 + 21 = 36 bytes; a file shorter than that is still read for its short trailer,
    // but cannot hold a wide block.
    const qint64 n = std::min<qint64>(f.size(), kTrailerBytes + kBreiterBlockBytes);
    if (!f.seek(f.size() - n))
        return false;
    const QByteArray ende = f.read(n);
    if (ende.size() != n)
        return false;
    const QByteArray t = ende.right(kTrailerBytes);
    if (t[0] != '\r' || t[kTrailerBytes - 2] != '\r' || t[kTrailerBytes - 1] != '\n' ||
        !nurZiffern(t.mid(1, 2 * kKurzeStellen)))
        return false;
    qint64 w = t.mid(1, kKurzeStellen).toLongLong();
    qint64 h = t.mid(1 + kKurzeStellen, kKurzeStellen).toLongLong();
    // A file without the wide block ends its JPEG right before the trailer (FF D9, no digits);
    // one with it is taken where its numbers end as the trailer's do.
    if (n == kTrailerBytes + kBreiterBlockBytes) {
        const QByteArray b = ende.left(kBreiterBlockBytes);
        if (b[0] == '\r' && nurZiffern(b.mid(1))) {
            const qint64 bw = b.mid(1, kBreiteStellen).toLongLong();
            const qint64 bh = b.mid(1 + kBreiteStellen, kBreiteStellen).toLongLong();
            // The last six digits must agree with the short trailer (1234567 % 1000000 = 234567),
            // so that picture data which happens to look like a block is not taken for one. The
            // INT_MAX bound keeps the conversion below exact.
            if (bw % kKurzeGrenze == w && bh % kKurzeGrenze == h && bw <= INT_MAX && bh <= INT_MAX) {
                w = bw;
                h = bh;
            }
        }
    }
    W = int(w);
    H = int(h);
    if (Urteil)
        *Urteil = n >= kTrailerBytes + kUrteilBytes
                  && ende.mid(n - kTrailerBytes - kUrteilBytes, kUrteilBytes) == QByteArray(kUrteilBlock);
    return true;
}

// Margins that centre the picture in the box at its own proportions. In 80 x 60, 3200 x 1600 is
// the wider shape and gets my = (60 - 40) / 2 = 10; 1000 x 2000 gets mx = (80 - 30) / 2 = 25.
ThumbRaender thumbRaender(qint64 w, qint64 h, int TW, int TH)
{
    w = std::max<qint64>(w, 1);
    h = std::max<qint64>(h, 1);
    ThumbRaender r;
    if (w * TH >= h * TW) {
        r.my = rundeGerade((TH - double(h) / double(w) * TW) / 2);
    } else {
        r.mx = rundeGerade((TW - double(w) / double(h) * TH) / 2);
    }
    // A very long picture keeps at least 10 pixels across: 10000 x 100 in 80 x 60 would get my =
    // 30 and no height at all, so my becomes 25.
    if (TW - 2 * r.mx < 10)
        r.mx = rundeGerade((TW - 10) / 2.0);
    if (TH - 2 * r.my < 10)
        r.my = rundeGerade((TH - 10) / 2.0);
    return r;
}

// Shrinking needs both sides larger than the box. For 80 x 60, 5000 x 40 is not higher but is
// wider than 800, so it goes by way of a third of its size; 500 x 40 is stretched directly.
ThumbFall thumbFall(qint64 W, qint64 H, int TW, int TH)
{
    if (H > TH && W > TW)
        return ThumbFall::Verkleinern;
    if (H > 10 * qint64(TH) || W > 10 * qint64(TW))
        return ThumbFall::Drittel;
    return ThumbFall::Strecken;
}

QSize thumbDrittel(qint64 W, qint64 H)
{
    // 5000 x 40 gives 1667 x 13. The lower bound of 1 keeps a side of one pixel from rounding to
    // 0.
    return QSize(std::max(1, rundeGerade(W / 3.0)), std::max(1, rundeGerade(H / 3.0)));
}

// The size a reduced decode must still cover. Case and margins come from the functions
// zeichneThumbnail uses, so the two agree on the box to fill; a picture that is only stretched
// gives an invalid size.
QSize thumbMindestQuelle(qint64 W, qint64 H, int TW, int TH)
{
    switch (thumbFall(W, H, TW, TH)) {
    case ThumbFall::Verkleinern: {
        const ThumbRaender r = thumbRaender(W, H, TW, TH);
        return QSize(TW - 2 * r.mx, TH - 2 * r.my);
    }
    case ThumbFall::Drittel:
        return thumbDrittel(W, H);
    case ThumbFall::Strecken:
        break;
    }
    return QSize();
}

// W and H are the size of the whole picture, while quelle may be a reduced decode of it. Case and
// margins follow W and H, so the layout does not depend on how far the decoder reduced. Any
// failure gives a section that is not created.
cDIBSection zeichneThumbnail(cDIBSection &&quelle, qint64 W, qint64 H, int TW, int TH)
{
    cDIBSection out;
    if (!quelle.isCreated() || TW <= 0 || TH <= 0)
        return out;
    const ThumbFall fall = thumbFall(W, H, TW, TH);
    if (fall == ThumbFall::Verkleinern) {
        // Every thumbnail pixel the mean of the source pixels under it, on black margins.
        const ThumbRaender r = thumbRaender(W, H, TW, TH);
        const int bw = TW - 2 * r.mx, bh = TH - 2 * r.my;
        cDIBSection klein;
        const cDIBSection *bild = &quelle;
        // A source decoded to exactly the box needs no resampling and is painted as it is.
        if (quelle.Width() != bw || quelle.Height() != bh) {
            if (!flaechenResample(quelle, klein, bw, bh))
                return out;
            bild = &klein;
        }
        if (!out.Create(TW, TH))
            return out;
        bild->PaintPicture(out, r.mx, r.my, bw, bh, 0, 0);
        return out;
    }
    const cDIBSection *von = &quelle;
    qint64 w = W, h = H;
    cDIBSection drittel;
    if (fall == ThumbFall::Drittel) {
        const QSize d = thumbDrittel(W, H);
        if (!drittel.Create(d.width(), d.height()))
            return out;
        // The source rectangle uses quelle's own size, which may be smaller than W x H.
        quelle.StretchPicture(drittel, 0, 0, d.width(), d.height(), 0, 0, quelle.Width(), quelle.Height());
        von = &drittel;
        w = d.width();
        h = d.height();
    }
    // After the detour the margins come from the rounded third, the picture that is actually
    // drawn.
    const ThumbRaender r = thumbRaender(w, h, TW, TH);
    if (!out.Create(TW, TH))
        return out;
    von->StretchPicture(out, r.mx, r.my, TW - 2 * r.mx, TH - 2 * r.my, 0, 0, von->Width(), von->Height());
    return out;
}

const cDIBSection &medienSymbol()
{
    // Drawn at the first call and kept until the program ends, so the reference stays valid for
    // callers.
    static const cDIBSection symbol = zeichneSymbol(QColor(40, 52, 84), [](QPainter &p) {
        // A film strip with a note on it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 20));
        p.drawRect(QRectF(8, 8, 48, 32));
        p.setBrush(QColor(230, 230, 230));
        // Six holes in each row, 8 pixels apart: the last runs from x = 51 to 55, just inside the
        // strip's end at 56.
        for (int i = 0; i < 6; ++i) {
            p.drawRect(QRectF(11 + 8 * i, 10, 4, 3));
            p.drawRect(QRectF(11 + 8 * i, 35, 4, 3));
        }
        p.setBrush(QColor(250, 200, 60));
        p.drawEllipse(QRectF(22, 26, 8, 6));
        p.drawEllipse(QRectF(36, 24, 8, 6));
        p.setPen(QPen(QColor(250, 200, 60), 2));
        p.drawLine(QPointF(29, 29), QPointF(29, 16));
        p.drawLine(QPointF(43, 27), QPointF(43, 14));
        p.drawLine(QPointF(29, 16), QPointF(43, 14));
    });
    return symbol;
}

const cDIBSection &fehlerBild()
{
    static const cDIBSection bild = zeichneSymbol(QColor(96, 24, 24), [](QPainter &p) {
        // A torn picture: a landscape with a crack across it.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 170, 190));
        p.drawRect(QRectF(10, 10, 44, 28));
        QPainterPath berg;
        berg.moveTo(10, 38);
        berg.lineTo(24, 20);
        berg.lineTo(34, 30);
        berg.lineTo(42, 24);
        berg.lineTo(54, 38);
        berg.closeSubpath();
        p.setBrush(QColor(70, 110, 70));
        p.drawPath(berg);
        // The crack has the colour of the ground, so the landscape looks cut through.
        p.setPen(QPen(QColor(96, 24, 24), 4));
        p.drawLine(QPointF(30, 8), QPointF(26, 22));
        p.drawLine(QPointF(26, 22), QPointF(36, 28));
        p.drawLine(QPointF(36, 28), QPointF(32, 40));
    });
    return bild;
}

bool istMedienDatei(const QString &Datei)
{
    static const char *const endungen[] = {".mid", ".wav", ".avi", "mpeg", ".mp3", ".mpg", ".mp2", ".mp1", ".cda"};
    // Four characters are compared, which is why ".mpeg" stands in the table without its dot.
    const QString e = Datei.right(4).toLower();
    return std::any_of(std::begin(endungen), std::end(endungen),
                       [&](const char *x) { return e == QLatin1String(x); });
}

ThumbnailBild baueThumbnail(const QString &Quelle, int TW, int TH)
{
    ThumbnailBild t;
    const QByteArray name = QFile::encodeName(Quelle);
    struct stat st;
    // Taken before the file is read. If it changes during the load, the thumbnail carries the
    // older time and IstThumbAktuell rejects it; reading also cannot alter the access time noted
    // here.
    if (::stat(name.constData(), &st) == 0) {
        t.zeitenBekannt = true;
        t.zugriff = st.st_atim;
        t.aenderung = st.st_mtim;
    }
    cDIBSection quelle;
    QSize groesse;
    refusal::Refusal fehler;
    const bool ok = ladeBildVerkleinert(
        Quelle, quelle, [TW, TH](QSize s) { return thumbMindestQuelle(s.width(), s.height(), TW, TH); }, &groesse,
        &fehler);
    if (!ok) {
        t.art = istMedienDatei(Quelle) ? ThumbnailBild::Medien : ThumbnailBild::Fehler;
        t.ladefehler = fehler;
        t.vomAugenblick = refusal::ofTheMoment(fehler.kind);
        // A stand-in tells nothing of its source's size: its trailer holds 0 x 0.
        t.bild = platzhalterThumbnail(t.art == ThumbnailBild::Medien, TW, TH);
        return t;
    }
    t.art = ThumbnailBild::Bild;
    t.quelleBreite = groesse.width();
    t.quelleHoehe = groesse.height();
    // The full size goes along because quelle may be smaller than the picture it came from.
    t.bild = zeichneThumbnail(std::move(quelle), groesse.width(), groesse.height(), TW, TH);
    return t;
}

cDIBSection platzhalterThumbnail(bool Medien, int TW, int TH)
{
    const cDIBSection &symbol = Medien ? medienSymbol() : fehlerBild();
    // zeichneThumbnail takes its source by rvalue, so it gets a copy and the shared symbol stays
    // whole.
    return zeichneThumbnail(symbol.copy(), symbol.Width(), symbol.Height(), TW, TH);
}

bool schreibeThumbnail(const ThumbnailBild &t, const QString &Ziel, const QString &wurzel, QString *fehler,
                       QString *zeitFehler)
{
    auto scheitern = [&](const QString &text) {
        if (fehler)
            *fehler = text;
        return false;
    };
    // The prefix alone would let a path climb out again through "/../", so that is refused too.
    if (wurzel.isEmpty() || !Ziel.startsWith(wurzel) || Ziel.contains(QLatin1String("/../")))
        return scheitern(QStringLiteral("The cache file lies outside the thumbnail folder: ") + Ziel);
    if (!t.bild.isCreated())
        return scheitern(QStringLiteral("No thumbnail to write"));
    // A refusal of the moment is no verdict on the file: the file is read again next time.
    if (t.vomAugenblick)
        return scheitern(QStringLiteral("The source was refused for a reason of the moment: ")
                         + (t.ladefehler ? t.ladefehler->text() : QString()));
    SafeSaveFile f(Ziel);
    // A cache file can be made again: no waiting for the disk.
    f.setDurable(false);
    if (!f.open(QIODevice::WriteOnly))
        return scheitern(f.errorString());
    const QByteArray trailer = (t.art == ThumbnailBild::Bild ? QByteArray() : QByteArray(kUrteilBlock))
                               + thumbTrailer(t.quelleBreite, t.quelleHoehe);
    // The flush must come before the times are set: bytes written later would move the
    // modification time to now, and the thumbnail would no longer match its source.
    if (!encodeJpegTo(t.bild, 50, f) || f.write(trailer) != trailer.size() || !f.flush())
        return scheitern(QStringLiteral("The thumbnail cannot be written: ") + f.errorString());
    // The times go on the open file once every byte is in it.
    if (t.zeitenBekannt) {
        // futimens expects the access time first, then the modification time.
        const timespec zeiten[2] = {t.zugriff, t.aenderung};
        // A failure here is reported apart and does not stop the commit.
        if (::futimens(f.handle(), zeiten) != 0 && zeitFehler)
            *zeitFehler = qt_error_string(errno);
    }
    if (!f.commit())
        return scheitern(f.errorString());
    return true;
}

// The thumbnail is returned even when it could not be stored, so the caller can still show it. The
// reason for a failed write is not logged; geschrieben alone tells of it, while load errors and
// time errors go to protokoll.
ThumbnailErgebnis erzeugeThumbNail(const QString &Quelle, const QString &Ziel, QSize groesse, const QString &wurzel)
{
    ThumbnailErgebnis e;
    e.thumbnail = baueThumbnail(Quelle, groesse.width(), groesse.height());
    if (e.thumbnail.ladefehler)
        e.protokoll << QStringLiteral("FrmBildviewer - erzeugeThumbNail --> Fehler beim laden: ") + Quelle +
                           QStringLiteral("  ") + e.thumbnail.ladefehler->text();
    QString zeitFehler;
    e.geschrieben = schreibeThumbnail(e.thumbnail, Ziel, wurzel, nullptr, &zeitFehler);
    if (!zeitFehler.isEmpty())
        e.protokoll << QStringLiteral("FrmBildviewer - erzeugeThumbNail --> Fehler beim schreiben der Filetime "
                                      "aufgetreten ") +
                           Ziel + QStringLiteral("  ") + zeitFehler;
    return e;
}

// Current means that both files exist, the modification times are equal to the nanosecond, the
// source's status did not change after the thumbnail's, and the pixel size is the one asked for.
bool IstThumbAktuell(const QString &Thumbnail, const QString &Quelldatei, QSize groesse)
{
    struct stat t, q;
    if (::stat(QFile::encodeName(Thumbnail).constData(), &t) != 0 ||
        ::stat(QFile::encodeName(Quelldatei).constData(), &q) != 0)
        return false;
    if (t.st_mtim.tv_sec != q.st_mtim.tv_sec || t.st_mtim.tv_nsec != q.st_mtim.tv_nsec)
        return false;
    // A file rewritten under its old times (a save that carries them over) changed its status.
    if (q.st_ctim.tv_sec > t.st_ctim.tv_sec ||
        (q.st_ctim.tv_sec == t.st_ctim.tv_sec && q.st_ctim.tv_nsec > t.st_ctim.tv_nsec))
        return false;
    CImageInfo info;
    info.ReadImageInfo(Thumbnail);
    if (info.Width() != groesse.width() || info.Height() != groesse.height())
        return false;
    // A stand-in without the verdict of its file's bytes may stand for a failure of the moment.
    int w = 0, h = 0;
    bool urteil = false;
    // A file without a trailer or with a real size passes. One with 0 x 0 passes only with the
    // verdict; otherwise its source is tried again.
    return !leseThumbTrailer(Thumbnail, w, h, &urteil) || w != 0 || h != 0 || urteil;
}

bool ladeAktuellesThumbnail(const QString &Thumbnail, const QString &Quelldatei, QSize groesse, cDIBSection &Dib)
{
    if (!IstThumbAktuell(Thumbnail, Quelldatei, groesse))
        return false;
    // Decoded into a local picture and swapped in at the end, so Dib keeps its content when
    // anything fails.
    cDIBSection bild;
    if (!LoadJpeg(bild, Thumbnail) || bild.Width() != groesse.width() || bild.Height() != groesse.height())
        return false;
    Dib.swap(bild);
    return true;
}

int loescheThumbnails(const QString &ThumbOrdner, const QString &wurzel)
{
    // The path must be longer than the root, so the cache's root folder itself is refused and 0
    // comes back.
    if (wurzel.isEmpty() || !ThumbOrdner.startsWith(wurzel) || ThumbOrdner.size() <= wurzel.size() ||
        ThumbOrdner.contains(QLatin1String("/..")))
        return 0;
    QDir ordner(ThumbOrdner);
    int geloescht = 0;
    // Takes only "*.jpg" entries directly in the folder; subfolders and the folder itself stay. An
    // entry that cannot be removed is skipped and not counted.
    const QStringList namen = ordner.entryList({QStringLiteral("*.jpg")}, QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &n : namen)
        if (QFile::remove(ordner.filePath(n)))
            ++geloescht;
    return geloescht;
}
