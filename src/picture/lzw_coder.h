#pragma once
// A TIFF strip or tile coded in LZW, code for code as libtiff's coder writes it (the same
// strings, the same code widths, its table cleared where libtiff clears it, full or with the
// ratio slipping), without its cost of clearing a table of 9,001 entries for every chunk: a
// picture of small tiles (a 9000 x 9000 one in tiles of 16 x 16 has nearly a million a plane)
// would spend most of its coding time on that. Tables are told apart by a generation number.

#include <QtGlobal>

#include <memory>
#include <vector>

namespace lzwcoder {

class Coder
{
public:
    Coder();
    ~Coder();
    Coder(const Coder &) = delete;
    Coder &operator=(const Coder &) = delete;

    // Codes the `count` bytes at `samples` as one strip or tile (a clear code first, the end code
    // last, the last byte filled with zero bits) into `out`, which is resized to hold them.
    void code(const uchar *samples, qint64 count, std::vector<uchar> &out);

    // The most bytes a chunk of `count` bytes can take coded.
    static qint64 mostBytes(qint64 count);

private:
    struct Slot {
        quint64 tag = 0; // generation << 20 | the string's key; 0: never used
        quint16 code = 0;
    };
    void clearTable();
    std::unique_ptr<Slot[]> m_slots;
    quint64 m_generation = 0;
};

// Horizontal differences of 8-bit samples, as libtiff's predictor 2 makes them before coding:
// each sample less the one `step` samples to its left, in every row of `rowBytes` bytes.
void differences8(uchar *samples, qint64 count, qint64 rowBytes, int step);

} // namespace lzwcoder
