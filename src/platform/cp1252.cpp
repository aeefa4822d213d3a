#include "platform/cp1252.h"

#include <QList>

#include <array>

namespace cp1252 {
namespace {

// 0x80..0x9F; the five unassigned bytes keep their C1 control code point,
// as the Windows conversion functions do, so they round-trip.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of c, or 0 when the code page cannot hold it (NUL itself is not asked for).
char toByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return char(0x80 + i);
    }
    return 0;
}

bool holdable(char32_t c)
{
    return c == 0 || toByte(c) != 0;
}

template <class Ersatz>
QByteArray encodeWith(const QString &text, Ersatz ersatz)
{
    QByteArray out;
    out.reserve(text.size());
    const auto ucs4 = text.toUcs4();
    for (char32_t c : ucs4) {
        if (holdable(c))
            out.append(toByte(c));
        else
            ersatz(out, c);
    }
    return out;
}

} // namespace

QByteArray encode(const QString &text)
{
    return encodeWith(text, [](QByteArray &out, char32_t) { out.append('?'); });
}

QByteArray encodeHtml(const QString &text)
{
    return encodeWith(text, [](QByteArray &out, char32_t c) {
        out.append("&#");
        out.append(QByteArray::number(quint32(c)));
        out.append(';');
    });
}

bool canEncode(const QString &text)
{
    for (const QChar c : text) {
        // Surrogates belong to characters beyond the code page in any case.
        if (c.isSurrogate() || !holdable(c.unicode()))
            return false;
    }
    return true;
}

QString unencodable(const QString &text)
{
    QString out;
    const auto ucs4 = text.toUcs4();
    for (char32_t c : ucs4) {
        if (holdable(c))
            continue;
        const QString zeichen = QString::fromUcs4(&c, 1);
        if (!out.contains(zeichen))
            out += zeichen;
    }
    return out;
}

QString decode(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        dst[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

} // namespace cp1252
