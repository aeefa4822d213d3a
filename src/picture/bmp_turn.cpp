#include "picture/bmp_turn.h"

#include "picture/bmp_reader.h"
#include "picture/picture_limits.h"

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

bool refuse(QString &why, const QString &text)
{
    why = QStringLiteral("[BMP] ") + text;
    return false;
}

bool parse(const QByteArray &b, Layout &l, QString &why)
{
    const qsizetype n = b.size();
    if (n < 26 || b[0] != 'B' || b[1] != 'M')
        return refuse(why, QStringLiteral("Not a bitmap file"));
    l.pixelStart = le32(b, 10);
    l.headerSize = le32(b, 14);
    l.core = l.headerSize == 12;
    if (!l.core && (l.headerSize < 40 || l.headerSize > 124))
        return refuse(why, QStringLiteral("Unknown info header of %1 bytes").arg(l.headerSize));
    if (n < 14 + qint64(l.headerSize))
        return refuse(why, QStringLiteral("The info header ends after the file"));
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
        return refuse(why,
                      QStringLiteral("Compression %1 at %2 bits a pixel is not read").arg(l.compression).arg(l.bpp));
    if ((masks && l.bpp != 16 && l.bpp != 32)
        || (l.bpp != 1 && l.bpp != 4 && l.bpp != 8 && l.bpp != 16 && l.bpp != 24 && l.bpp != 32))
        return refuse(why, QStringLiteral("Unsupported %1 bits a pixel").arg(l.bpp));
    l.downward = h < 0;
    l.height = l.downward ? -h : h;
    if (l.width <= 0 || l.height <= 0 || !pictureSizeAllowed(l.width, l.height))
        return refuse(why, QStringLiteral("Width and height of %1 x %2 pixels outside the allowed sizes")
                               .arg(l.width)
                               .arg(l.height));
    if (rle && l.downward)
        return refuse(why, QStringLiteral("Run-length data cannot run top-down"));
    if (l.pixelStart < 14 + qint64(l.headerSize) || l.pixelStart > n)
        return refuse(why, QStringLiteral("The pixels are said to start outside the file"));
    if (!rle && l.pixelStart + l.stride() * l.height > n)
        return refuse(why, QStringLiteral("The pixel data end before the last row"));
    return true;
}

// The stored pixels, rows top first; `stored` receives how many bytes they take in the file.
bool readPixels(const QByteArray &b, const Layout &l, pixelturn::PixelRows &rows, qint64 &stored, QString &why)
{
    const int w = int(l.width), h = int(l.height);
    if (!l.rle()) {
        if (!rows.allocate(w, h, l.bpp))
            return refuse(why, QStringLiteral("Not enough memory for the picture"));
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
        return refuse(why, QStringLiteral("Not enough memory for the picture"));
    decodeBmpRunLengths(b, l.pixelStart, l.bpp, l.width, l.height, [&](qint64 y) { return rows.row(int(h - 1 - y)); },
                        why);
    stored = std::min<qint64>(used, b.size() - l.pixelStart);
    return true;
}

// Rows as run lengths (bottom row first), each row ended, the data ended at last: runs of three
// and more equal pixels as runs, stretches of others as they are.
QByteArray encodeRunLengths(const pixelturn::PixelRows &rows)
{
    const int w = rows.width(), bits = rows.bitsPerPixel();
    QByteArray out;
    std::vector<uchar> values(static_cast<std::size_t>(w));
    const uchar *v = values.data();
    auto runAt = [&](int x) { return x + 2 < w && v[x] == v[x + 1] && v[x] == v[x + 2]; };
    // A pixel value as a run's byte (RLE4: the value in both halves).
    auto both = [&](uchar value) { return char(bits == 8 ? value : (value << 4) | value); };
    for (int y = rows.height() - 1; y >= 0; --y) {
        const uchar *r = rows.row(y);
        for (int x = 0; x < w; ++x)
            values[std::size_t(x)] = bits == 8 ? r[x] : uchar((r[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        for (int x = 0; x < w;) {
            if (runAt(x)) {
                int run = 1;
                while (x + run < w && run < 255 && v[x + run] == v[x])
                    ++run;
                out.append(char(run)).append(both(v[x]));
                x += run;
                continue;
            }
            int end = x;
            while (end < w && end - x < 255 && !runAt(end))
                ++end;
            const int n = end - x;
            if (n < 3) {
                for (int k = x; k < end; ++k)
                    out.append(char(1)).append(both(v[k]));
            } else {
                out.append(char(0)).append(char(n));
                const qsizetype start = out.size();
                if (bits == 8) {
                    out.append(reinterpret_cast<const char *>(v + x), n);
                } else {
                    for (int k = 0; k < n; k += 2)
                        out.append(char((v[x + k] << 4) | (k + 1 < n ? v[x + k + 1] : 0)));
                }
                if ((out.size() - start) % 2)
                    out.append(char(0));
            }
            x = end;
        }
        out.append(char(0)).append(char(y == 0 ? 1 : 0));
    }
    return out;
}

} // namespace

bool bmpPixels(const QByteArray &file, pixelturn::PixelRows &out, QString &why)
{
    Layout l;
    qint64 stored = 0;
    return parse(file, l, why) && readPixels(file, l, out, stored, why);
}

Outcome turnBmp(const QByteArray &b, pixelturn::Transform transform, QByteArray &out, pixelturn::PixelRows &turned,
                QString &why, PictureProgress *progress)
{
    Layout l;
    pixelturn::PixelRows rows, result;
    qint64 stored = 0;
    if (!parse(b, l, why) || !readPixels(b, l, rows, stored, why))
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
            data = encodeRunLengths(result);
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
