#include "picture/lzw_coder.h"

#include <algorithm>

namespace lzwcoder {

namespace {

constexpr int kFirstWidth = 9, kLastWidth = 12;
constexpr unsigned kClear = 256, kEnd = 257, kFirstFree = 258;
constexpr unsigned kLargestCode = (1u << kLastWidth) - 1; // 4095
// Input bytes between two looks at the ratio, as libtiff's coder looks.
constexpr qint64 kRatioGap = 10000;
// A power of two of slots, at least twice the 4,094 strings a table holds.
constexpr unsigned kSlotBits = 13, kSlots = 1u << kSlotBits;
constexpr int kKeyBits = 20; // a string's key: its last byte << 12 | the code of the rest

constexpr unsigned largest(int width)
{
    return (1u << width) - 1;
}

// The bits written so far, most significant first.
struct Bits {
    uchar *at;
    quint64 data = 0;
    int count = 0;
    qint64 written = 0; // bits, for the ratio

    void put(unsigned code, int width)
    {
        data = (data << width) | code;
        count += width;
        while (count >= 8) {
            count -= 8;
            *at++ = uchar(data >> count);
        }
        written += width;
    }
};

} // namespace

Coder::Coder() : m_slots(new Slot[kSlots]) {}

Coder::~Coder() = default;

qint64 Coder::mostBytes(qint64 count)
{
    // Each byte in at most one code and one clear code of 12 bits each, the first clear code, the
    // last string's code and the end code.
    return (count * 2 + 3) * kLastWidth / 8 + 2;
}

void Coder::clearTable()
{
    // A slot of an older generation is free; the generation numbers last far beyond any use.
    ++m_generation;
}

void Coder::code(const uchar *samples, qint64 count, std::vector<uchar> &out)
{
    out.resize(std::size_t(mostBytes(count)));
    Bits bits{out.data()};
    int width = kFirstWidth;
    unsigned maxCode = largest(width), free = kFirstFree;
    qint64 taken = 0, checkpoint = kRatioGap, ratio = 0;
    clearTable();
    Slot *const table = m_slots.get();
    // Back to an empty table: a clear code at the width of the codes before it.
    auto restart = [&] {
        clearTable();
        ratio = 0;
        taken = 0;
        bits.written = 0;
        free = kFirstFree;
        bits.put(kClear, width);
        width = kFirstWidth;
        maxCode = largest(width);
    };
    unsigned string = 0;
    bool started = false;
    if (count > 0) {
        bits.put(kClear, width);
        string = samples[0];
        started = true;
        taken = 1;
    }
    for (qint64 i = 1; i < count; ++i) {
        const unsigned c = samples[i];
        ++taken;
        const quint64 key = (quint64(c) << kLastWidth) | string;
        const quint64 tag = (m_generation << kKeyBits) | key;
        // The byte shifted over the string's code (both within the slots' bits), then the next
        // slots in turn.
        unsigned h = ((c << (kSlotBits - 8)) ^ string) & (kSlots - 1);
        while (table[h].tag >= (m_generation << kKeyBits) && table[h].tag != tag)
            h = (h + 1) & (kSlots - 1);
        if (table[h].tag == tag) {
            string = table[h].code;
            continue;
        }
        // A new string: the code of the one it extends goes out, and it takes the next code.
        bits.put(string, width);
        string = c;
        table[h].tag = tag;
        table[h].code = quint16(free++);
        if (free == kLargestCode - 1) {
            restart();
        } else if (free > maxCode) {
            ++width;
            maxCode = largest(width);
        } else if (taken >= checkpoint) {
            // Where the ratio of bytes to bits no longer grows, the table starts again.
            checkpoint = taken + kRatioGap;
            const qint64 now = taken > 0x007fffff ? (bits.written >> 8 == 0 ? 0x7fffffff : taken / (bits.written >> 8))
                                                  : (taken << 8) / bits.written;
            if (now <= ratio)
                restart();
            else
                ratio = now;
        }
    }
    if (started) {
        // The last string, and the width the reader expects the end code in: it counts one string
        // more than was made.
        bits.put(string, width);
        ++free;
        if (free == kLargestCode - 1) {
            bits.put(kClear, width);
            width = kFirstWidth;
        } else if (free > maxCode) {
            ++width;
        }
    }
    bits.put(kEnd, width);
    if (bits.count > 0)
        *bits.at++ = uchar(bits.data << (8 - bits.count));
    out.resize(std::size_t(bits.at - out.data()));
}

void differences8(uchar *samples, qint64 count, qint64 rowBytes, int step)
{
    if (rowBytes <= 0 || step <= 0)
        return;
    for (qint64 row = 0; row + rowBytes <= count; row += rowBytes) {
        uchar *r = samples + row;
        for (qint64 i = rowBytes - 1; i >= step; --i)
            r[i] = uchar(r[i] - r[i - step]);
    }
}

} // namespace lzwcoder
