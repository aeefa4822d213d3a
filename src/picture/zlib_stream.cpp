/*
 * Unpacks and packs zlib data held in memory and finds where the text of a PNG iTXt chunk begins,
 * so that a caller knows which bytes to unpack.
 */
#include "picture/zlib_stream.h"

#include <zlib.h>

namespace zlibstream {

bool inflated(const char *data, qsizetype n, QByteArray &out, qsizetype cap)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(n);
    QByteArray r;
    int rc = Z_OK;
    char piece[16384];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(piece);
        z.avail_out = sizeof piece;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        r.append(piece, qsizetype(sizeof piece - z.avail_out));
        if (r.size() > cap) {
            rc = Z_MEM_ERROR;
            break;
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0)
            break; // the stream ends without its end
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return false;
    // Reached only after zlib has seen the stream's end, so on failure `out` keeps what it held.
    out = r;
    return true;
}

QByteArray deflated(const QByteArray &in)
{
    uLongf size = compressBound(uLong(in.size()));
    QByteArray r(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(r.data()), &size, reinterpret_cast<const Bytef *>(in.constData()),
                  uLong(in.size()), 9) != Z_OK)
        return {};
    r.resize(qsizetype(size));
    return r;
}

qsizetype iTxtTextStart(const QByteArray &data, bool &compressed)
{
    const qsizetype keywordEnd = data.indexOf('\0');
    if (keywordEnd <= 0 || keywordEnd + 3 > data.size())
        return -1;
    compressed = data[keywordEnd + 1] != 0;
    // The flag and method bytes may be zero themselves, so the search starts behind them. A
    // 17-character keyword has its zero at 17; with language and translated keyword empty, their
    // zeros stand at 20 and 21 and the text starts at 22.
    const qsizetype language = data.indexOf('\0', keywordEnd + 3);
    const qsizetype translated = language < 0 ? -1 : data.indexOf('\0', language + 1);
    return translated < 0 ? -1 : translated + 1;
}

} // namespace zlibstream
