/*
 * Builds a complete GIF byte stream in memory and writes it to disk in one step at the end. The
 * picture first becomes one byte a pixel plus a 768-byte colour table. Each row is then compressed
 * on its own, and its codes go through a bit packer that cuts them into blocks. The pieces are
 * appended in the order the format demands, so the steps cannot be rearranged.
 */
#include "picture/gif_writer.h"

#include "picture/picture_limits.h"
#include "picture/picture_math.h"
#include "platform/safe_file.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstCode = 258;
// This hands out codes 258 to 510. A decoder would go over to 10-bit codes once it has filled
// entry 511, so the clear code must come before that.
constexpr int kMaxStrings = 253;

// The nearest of the levels 0, 64, 128, 192, 255 (0 to 4).
int level(int v)
{
    static constexpr int levels[5] = {0, 64, 128, 192, 255};
    int best = 0;
    // The strict comparison leaves ties with the lower level: 32 gives 0, 33 gives 1.
    for (int i = 1; i < 5; ++i)
        if (std::abs(v - levels[i]) < std::abs(v - levels[best]))
            best = i;
    return best;
}

// Codes of 9 bits, least significant bit first, in sub-blocks of up to 255 bytes.
class CodeWriter
{
public:
    explicit CodeWriter(QByteArray &out) : m_out(out) {}

    // Byte 0 of the block is its length and also the index of the byte being filled. Code 256
    // written first leaves the bytes 0 and 1, and the next code starts at bit 1 of the second.
    void write(int code)
    {
        for (int bit = 0; bit < 9; ++bit) {
            if (m_bitPos == 8) {
                if (m_block[0] == 255) {
                    m_out.append(reinterpret_cast<const char *>(m_block.data()), 256);
                    m_block[0] = 1;
                } else {
                    ++m_block[0];
                }
                m_block[m_block[0]] = 0;
                m_bitPos = 0;
            }
            if ((code >> bit) & 1)
                m_block[m_block[0]] |= uchar(1 << m_bitPos);
            ++m_bitPos;
        }
    }

    void finish() { m_out.append(reinterpret_cast<const char *>(m_block.data()), 1 + m_block[0]); }

private:
    QByteArray &m_out;
    std::array<uchar, 256> m_block{};
    // 8 means the current byte is full, so the first bit written opens byte 1.
    int m_bitPos = 8;
};

void put16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

} // namespace

bool GIF::SaveGIF(const QImage &Pic, const QString &sFileName, bool UseTrans, qint32 TransColor)
{
    if (m_busy)
        return false;
    m_busy = true;
    // Clears the flag on every way out, also when Progress throws. The flag turns away a save
    // started from inside Progress.
    struct Release {
        bool &busy;
        ~Release() { busy = false; }
    } release{m_busy};
    try {
        return save(Pic, sFileName, UseTrans, TransColor);
    } catch (const std::bad_alloc &) {
        return false; // not enough memory for the indices of a large picture
    }
}

bool GIF::save(const QImage &Pic, const QString &sFileName, bool UseTrans, qint32 TransColor)
{

    const int w = Pic.width(), h = Pic.height();
    if (Pic.isNull() || w > 65535 || h > 65535 || !pictureSizeAllowed(w, h))
        return false;

    // Palette indices, top row first, and the colour table.
    std::vector<uchar> indices(std::size_t(w) * std::size_t(h));
    std::array<uchar, 768> table{};
    if (Pic.format() == QImage::Format_Indexed8) {
        const QList<QRgb> colours = Pic.colorTable();
        for (int i = 0; i < 256 && i < colours.size(); ++i) {
            table[std::size_t(3 * i)] = uchar(qRed(colours[i]));
            table[std::size_t(3 * i + 1)] = uchar(qGreen(colours[i]));
            table[std::size_t(3 * i + 2)] = uchar(qBlue(colours[i]));
        }
        // Copied row by row because Qt pads scan lines to 32 bits, while the indices are packed.
        for (int y = 0; y < h; ++y)
            std::copy_n(Pic.constScanLine(y), w, indices.begin() + std::ptrdiff_t(y) * w);
    } else {
        static constexpr int levels[5] = {0, 64, 128, 192, 255};
        // Red 255, green 130, blue 60 are levels 4, 2 and 1, so index 25 + 10 + 4 = 39, whose
        // entry here is 255, 128, 64.
        for (int n = 0; n < 125; ++n) {
            table[std::size_t(3 * n)] = uchar(levels[n % 5]);
            table[std::size_t(3 * n + 1)] = uchar(levels[(n / 5) % 5]);
            table[std::size_t(3 * n + 2)] = uchar(levels[n / 25]);
        }
        const QImage rgb = Pic.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < w; ++x)
                indices[std::size_t(y) * w + x] =
                    uchar(25 * level(qBlue(line[x])) + 5 * level(qGreen(line[x])) + level(qRed(line[x])));
        }
    }
    int transIndex = 0;
    const int tr = TransColor & 0xFF, tg = (TransColor >> 8) & 0xFF, tb = (TransColor >> 16) & 0xFF;
    // The first match wins, so pixels using a later duplicate of the colour stay opaque.
    for (int i = 0; i < 256; ++i)
        if (table[std::size_t(3 * i)] == tr && table[std::size_t(3 * i + 1)] == tg && table[std::size_t(3 * i + 2)] == tb) {
            transIndex = i;
            break;
        }

    QByteArray out;
    out.append(UseTrans ? "GIF89a" : "GIF87a");
    put16(out, w);
    put16(out, h);
    out.append(char(247));
    out.append(char(0));
    out.append(char(0));
    out.append(reinterpret_cast<const char *>(table.data()), 768);
    if (UseTrans) {
        const char gce[] = {33, char(249), 4, 9, 0, 0, char(transIndex), 0};
        out.append(gce, 8);
    }
    out.append(char(44));
    put16(out, 0);
    put16(out, 0);
    put16(out, w);
    put16(out, h);
    out.append(char(7));
    out.append(char(8));

    // The dictionary: string = (prefix code, pixel); a stamp tells the current one from the
    // strings of earlier rows, so starting it again costs nothing.
    std::vector<std::uint32_t> stamp(std::size_t(511) * 256, 0);
    std::vector<std::uint16_t> codes(std::size_t(511) * 256, 0);
    std::uint32_t generation = 0;
    int strings = 0;
    CodeWriter writer(out);
    auto restart = [&] {
        writer.write(kClear);
        // Stamps begin at 0 and the first restart makes this 1, so untouched entries never match.
        ++generation;
        strings = 0;
    };
    for (int y = 0; y < h; ++y) {
        const uchar *row = indices.data() + std::ptrdiff_t(y) * w;
        restart();
        int prefix = row[0];
        for (int x = 1; x < w; ++x) {
            // A row 5 5 5 5 is written as 256, 5, 258, 5: the first pair becomes string 258, which
            // then covers the second and third pixel.
            const std::size_t key = std::size_t(prefix) * 256 + row[x];
            if (stamp[key] == generation) {
                prefix = codes[key];
                continue;
            }
            writer.write(prefix);
            if (strings == kMaxStrings) {
                restart();
            } else {
                stamp[key] = generation;
                codes[key] = std::uint16_t(kFirstCode + strings);
                ++strings;
            }
            prefix = row[x];
        }
        writer.write(prefix);
        // With 25 rows the calls report 40 and 80, before the file is opened.
        if ((y + 1) % 10 == 0 && Progress)
            Progress(picmath::Nearest(double(y + 1) * 100.0 / double(h)));
    }
    writer.write(kEnd);
    writer.finish();
    out.append(char(0));
    out.append(char(59));

    // Opened only when all bytes are ready; a short write skips the commit and returns false.
    SafeSaveFile file(sFileName);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.commit();
}
