#include "picture/bmp_turn.h"

#include "picture/bmp_reader.h"
#include "picture/picture_limits.h"
#include "picture/refusal_reasons.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace bmpturn {

namespace {

quint32 le32(const QByteArray &b, qsizetype i)
{
    return quint32(uchar(b[i])) | quint32(uchar(b[i + 1])) << 8 | quint32(uchar(b[i + 2])) << 16
           | quint32(uchar(b[i + 3])) << 24;
}

int le16(const QByteArray &b, qsizetype i)
{
    return uchar(b[i]) | uchar(b[i + 1]) << 8;
}

void setLe32(QByteArray &b, qsizetype i, quint32 v)
{
    for (int k = 0; k < 4; ++k)
        b[i + k] = char((v >> (8 * k)) & 0xFF);
}

void setLe16(QByteArray &b, qsizetype i, int v)
{
    b[i] = char(v & 0xFF);
    b[i + 1] = char((v >> 8) & 0xFF);
}

void appendLe(QByteArray &b, quint32 v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b.append(char((v >> (8 * k)) & 0xFF));
}

constexpr quint32 kRle8 = 1, kRle4 = 2;

struct Layout {
    qint64 pixelStart = 0;
    quint32 headerSize = 0;
    bool core = false; // the OS/2 header: 16-bit sizes
    qint64 width = 0, height = 0;
    bool downward = false;
    int bpp = 0;
    quint32 compression = 0;

    bool rle() const { return compression == kRle8 || compression == kRle4; }
    qint64 stride() const { return (width * bpp + 31) / 32 * 4; }
};

// A file that cannot be read, with the kind of fault found; where the turn itself fails, its
// data are taken as damaged, as every turn that cannot be made tells.
bool refuse(refusal::Refusal &why, refusal::Kind kind, const QString &text)
{
    why = {kind, QStringLiteral("[BMP] ") + text};
    return false;
}

bool refuse(refusal::Refusal &why, const QString &text)
{
    return refuse(why, refusal::Kind::Damaged, text);
}

bool parse(const QByteArray &b, Layout &l, refusal::Refusal &why)
{
    const qsizetype n = b.size();
    if (n < 26 || b[0] != 'B' || b[1] != 'M')
        return refuse(why, refusal::Kind::NotAPicture, QStringLiteral("Not a bitmap file"));
    l.pixelStart = le32(b, 10);
    l.headerSize = le32(b, 14);
    l.core = l.headerSize == 12;
    if (!l.core && (l.headerSize < 40 || l.headerSize > 124))
        return refuse(why, refusal::Kind::Damaged, QStringLiteral("Unknown info header of %1 bytes").arg(l.headerSize));
    if (n < 14 + qint64(l.headerSize))
        return refuse(why, refusal::Kind::CutShort, QStringLiteral("The info header ends after the file"));
    qint64 h;
    if (l.core) {
        l.width = le16(b, 18);
        h = le16(b, 20);
        l.bpp = le16(b, 24);
    } else {
        l.width = qint32(le32(b, 18));
        h = qint32(le32(b, 22));
        l.bpp = le16(b, 28);
        l.compression = le32(b, 30);
    }
    // Plain pixels, pixels with bit masks (in the OS/2 header of 64 bytes, 3 means a Huffman
    // code instead) or run lengths.
    const bool masks = (l.compression == 3 || l.compression == 6) && l.headerSize != 64;
    const bool rle = (l.compression == kRle8 && l.bpp == 8) || (l.compression == kRle4 && l.bpp == 4);
    if (l.compression != 0 && !masks && !rle)
        return refuse(why, refusal::Kind::CompressionNotRead,
                      QStringLiteral("Compression %1 at %2 bits a pixel is not read").arg(l.compression).arg(l.bpp));
    if ((masks && l.bpp != 16 && l.bpp != 32)
        || (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32))
        return refuse(why, refusal::Kind::CompressionNotRead, QStringLiteral("Unsupported %1 bits a pixel").arg(l.bpp));
    l.downward = h < 0;
    l.height = l.downward ? -h : h;
    if (l.width <= 0 || l.height <= 0 || !pictureSizeReadable(l.width, l.height))
        return refuse(why, l.width > 0 && l.height > 0 ? refusal::Kind::TooLarge : refusal::Kind::Damaged,
                      QStringLiteral("Width and height of %1 x %2 pixels outside the allowed sizes")
                               .arg(l.width)
                               .arg(l.height));
    if (rle && l.downward)
        return refuse(why, refusal::Kind::Damaged, QStringLiteral("Run-length data cannot run top-down"));
    if (l.pixelStart < 14 + qint64(l.headerSize) || l.pixelStart > n)
        return refuse(why, refusal::Kind::CutShort, QStringLiteral("The pixels are said to start outside the file"));
    if (!rle && l.pixelStart + l.stride() * l.height > n)
        return refuse(why, refusal::Kind::CutShort, QStringLiteral("The pixel data end before the last row"));
    return true;
}

// Whether run-length data the reader took whole pass over any pixel (an end of line before a
// row is full, a move, the end code before the last pixel): whether they write fewer pixels than
// the picture has. Positions only ever move on, so no pixel is written twice.
bool passesOver(const uchar *in, qint64 n, int bits, qint64 w, qint64 h)
{
    qint64 written = 0;
    for (qint64 i = 0; i + 1 < n;) {
        const int count = in[i], value = in[i + 1];
        i += 2;
        if (count > 0) {
            written += count;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            i += 2;
        } else if (value > 2) {
            const qint64 bytes = bits == 8 ? value : (value + 1) / 2;
            written += value;
            i += bytes + (bytes & 1);
        }
    }
    return written < w * h;
}

// The stored pixels, rows top first; `stored` receives how many bytes they take in the file,
// `sparse` whether run-length data pass over pixels.
bool readPixels(const QByteArray &b, const Layout &l, pixelturn::PixelRows &rows, qint64 &stored, bool &sparse,
                refusal::Refusal &why)
{
    const int w = int(l.width), h = int(l.height);
    sparse = false;
    if (!l.rle()) {
        if (!rows.allocate(w, h, l.bpp))
            return refuse(why, refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
        const auto *src = reinterpret_cast<const uchar *>(b.constData()) + l.pixelStart;
        for (int y = 0; y < h; ++y)
            std::memcpy(rows.row(y), src + (l.downward ? y : h - 1 - y) * l.stride(), std::size_t(rows.rowBytes()));
        stored = l.stride() * l.height;
        return true;
    }
    // The data checked whole before the picture's memory is taken, then decoded into the rows
    // (top first), whose pixels the data pass over keep index 0.
    qint64 used = 0;
    if (!decodeBmpRunLengths(b, l.pixelStart, l.bpp, l.width, l.height, {}, why, &used))
        return false;
    if (!rows.allocate(w, h, l.bpp, true))
        return refuse(why, refusal::Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the picture"));
    refusal::Refusal none;
    decodeBmpRunLengths(b, l.pixelStart, l.bpp, l.width, l.height, [&](qint64 y) { return rows.row(int(h - 1 - y)); },
                        none);
    stored = std::min<qint64>(used, b.size() - l.pixelStart);
    sparse = passesOver(reinterpret_cast<const uchar *>(b.constData()) + l.pixelStart, stored, l.bpp, l.width,
                        l.height);
    return true;
}

// Rows as run lengths, bottom row first, each row ended and the data ended at last. Runs of up
// to 255 pixels are coded as runs (RLE4: of one colour or of two alternating), stretches without
// a run worth its code as they stand. With `passOver` the pixels of index 0 after a row's last
// other pixel, and rows of nothing else, are passed over (an end of line, moves of up to 255
// rows), as the reader leaves such pixels index 0: a sparse picture stays about as small as it
// came. Every move stays inside the picture, and the data describe every row, so that they are
// never too short for the picture they declare.
QByteArray encodeRunLengths(const pixelturn::PixelRows &rows, bool passOver)
{
    const int w = rows.width(), h = rows.height();
    const bool four = rows.bitsPerPixel() == 4;
    // The shortest run that pays for a code of its own among stored pixels (RLE4 stores two
    // pixels a byte, so its runs must be longer).
    const int worthRun = four ? 6 : 3;
    QByteArray out;
    std::vector<uchar> values(static_cast<std::size_t>(w));
    const uchar *v = values.data();
    // How many pixels from x up to end (at most `upTo`) one run codes.
    auto runLength = [&](int x, int end, int upTo) {
        const int limit = std::min(end - x, upTo);
        int n = 1;
        if (four) {
            while (n < limit && v[x + n] == v[x + (n & 1)])
                ++n;
        } else {
            while (n < limit && v[x + n] == v[x])
                ++n;
        }
        return n;
    };
    auto code = [&out](int a, int b) { out.append(char(a)).append(char(b)); };
    auto run = [&](int x, int n) {
        code(n, four ? (v[x] << 4) | (n > 1 ? v[x + 1] : v[x]) : v[x]);
    };
    auto storedPixels = [&](int x, int n) { // n of 3 to 255 pixels
        code(0, n);
        const qsizetype start = out.size();
        if (!four) {
            out.append(reinterpret_cast<const char *>(v + x), n);
        } else {
            for (int k = 0; k < n; k += 2)
                out.append(char((v[x + k] << 4) | (k + 1 < n ? v[x + k + 1] : 0)));
        }
        if ((out.size() - start) % 2)
            out.append(char(0));
    };
    // From column 0 of one row to column 0 of the row `down` rows on.
    auto moveOn = [&](int down) {
        if (down == 1) {
            code(0, 0);
            return;
        }
        for (int step; down > 0; down -= step) {
            step = std::min(down, 255);
            code(0, 2);
            code(0, step);
        }
    };
    int passed = 0; // rows passed over since the last one written
    for (int y = h - 1; y >= 0; --y) {
        const uchar *r = rows.row(y);
        for (int x = 0; x < w; ++x)
            values[std::size_t(x)] = four ? uchar((r[x / 2] >> (x % 2 ? 0 : 4)) & 15) : r[x];
        int end = w;
        while (passOver && end > 0 && v[end - 1] == 0)
            --end;
        if (end == 0) {
            ++passed;
            continue;
        }
        moveOn(passed);
        passed = 0;
        for (int x = 0; x < end;) {
            const int n = runLength(x, end, 255);
            if (n >= worthRun) {
                run(x, n);
                x += n;
                continue;
            }
            int e = x + 1;
            while (e < end && e - x < 255 && runLength(e, end, worthRun) < worthRun)
                ++e;
            if (e - x >= 3) {
                storedPixels(x, e - x);
                x = e;
            } else {
                // One or two pixels: a run each (RLE4: one run of both).
                while (x < e) {
                    const int k = runLength(x, e, 2);
                    run(x, k);
                    x += k;
                }
            }
        }
        if (y > 0)
            code(0, 0);
        else
            code(0, 1);
    }
    if (passed > 0) {
        // The rows after the last one written: moved over up to the top row, then the end.
        moveOn(passed - 1);
        code(0, 1);
    }
    return out;
}

} // namespace

bool bmpPixels(const QByteArray &file, pixelturn::PixelRows &out, refusal::Refusal &why)
{
    Layout l;
    qint64 stored = 0;
    bool sparse = false;
    return parse(file, l, why) && readPixels(file, l, out, stored, sparse, why);
}

Outcome turnBmp(const QByteArray &b, pixelturn::Transform transform, QByteArray &out, pixelturn::PixelRows &turned,
                refusal::Refusal &why, PictureProgress *progress)
{
    Layout l;
    pixelturn::PixelRows rows, result;
    qint64 stored = 0;
    bool sparse = false;
    if (!parse(b, l, why) || !readPixels(b, l, rows, stored, sparse, why))
        return Outcome::Damaged;
    const bool axesSwapped = pixelturn::swapsAxes(transform);
    if (l.core && axesSwapped && l.width > 0xFFFF) {
        refuse(why, QStringLiteral("The turned picture's height does not fit into the header"));
        return Outcome::Damaged;
    }
    if (!rows.transformInto(result, transform, progress)) {
        refuse(why, QStringLiteral("Not enough memory for the turned picture"));
        return Outcome::Damaged;
    }
    rows = {};
    Layout t = l;
    if (axesSwapped)
        std::swap(t.width, t.height);
    QByteArray data;
    try {
        if (l.rle()) {
            // Only a file that already passes pixels over has its first colour passed over
            // again: one that codes every pixel keeps doing so, as other readers show pixels
            // passed over their own way (some see through them).
            data = encodeRunLengths(result, sparse);
        } else {
            data = QByteArray(qsizetype(t.stride() * t.height), '\0');
            for (int y = 0; y < int(t.height); ++y)
                std::memcpy(data.data() + (t.downward ? y : t.height - 1 - y) * t.stride(), result.row(y),
                            std::size_t(result.rowBytes()));
        }
    } catch (const std::bad_alloc &) {
        refuse(why, QStringLiteral("Not enough memory for the turned picture"));
        return Outcome::Damaged;
    }
    const qint64 growth = data.size() - stored;
    if (b.size() + growth > qint64(0xFFFFFFFF)) {
        refuse(why, QStringLiteral("The turned file would be too large for its header"));
        return Outcome::Damaged;
    }
    QByteArray r;
    try {
        r = b.left(qsizetype(l.pixelStart)) + data + b.mid(qsizetype(l.pixelStart + stored));
    } catch (const std::bad_alloc &) {
        refuse(why, QStringLiteral("Not enough memory for the turned file"));
        return Outcome::Damaged;
    }
    if (l.core) {
        setLe16(r, 18, int(t.width));
        setLe16(r, 20, int(t.height));
    } else {
        setLe32(r, 18, quint32(t.width));
        setLe32(r, 22, quint32(qint32(t.downward ? -t.height : t.height)));
        if (l.rle() || le32(b, 34) != 0)
            setLe32(r, 34, quint32(data.size()));
        if (axesSwapped) {
            setLe32(r, 38, le32(b, 42));
            setLe32(r, 42, le32(b, 38));
        }
        // A profile (embedded or linked) stored after the pixels moves with their end.
        if (l.headerSize >= 124) {
            const quint32 space = le32(b, 14 + 56);
            const qint64 profileAt = 14 + qint64(le32(b, 14 + 112));
            if ((space == 0x4D424544 || space == 0x4C494E4B) && profileAt >= l.pixelStart + stored)
                setLe32(r, 14 + 112, quint32(profileAt + growth - 14));
        }
    }
    if (le32(b, 2) != 0)
        setLe32(r, 2, quint32(r.size()));
    out = std::move(r);
    turned = std::move(result);
    return Outcome::Turned;
}

QByteArray encodeBmp24(const pixelturn::PixelRows &rows)
{
    const qint64 stride = (qint64(rows.width()) * 3 + 3) / 4 * 4;
    const qint64 pixels = stride * rows.height();
    QByteArray b("BM");
    appendLe(b, quint32(54 + pixels), 4);
    appendLe(b, 0, 4);
    appendLe(b, 54, 4);
    appendLe(b, 40, 4);
    appendLe(b, quint32(rows.width()), 4);
    appendLe(b, quint32(rows.height()), 4);
    appendLe(b, 1, 2);
    appendLe(b, 24, 2);
    appendLe(b, 0, 4);
    appendLe(b, quint32(pixels), 4);
    b.append(QByteArray(16, '\0')); // no resolution, every colour used
    const qsizetype start = b.size();
    b.append(QByteArray(qsizetype(pixels), '\0'));
    for (int y = 0; y < rows.height(); ++y)
        std::memcpy(b.data() + start + qint64(rows.height() - 1 - y) * stride, rows.row(y),
                    std::size_t(rows.rowBytes()));
    return b;
}

} // namespace bmpturn
