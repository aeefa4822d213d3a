#pragma once
// zlib streams as PNG chunks carry them (colour profiles, compressed texts, the XMP packet).

#include <QByteArray>

namespace zlibstream {

// The stream of n bytes at data inflated, at most `cap` bytes of it; false when it is damaged,
// cut short or larger.
bool inflated(const char *data, qsizetype n, QByteArray &out, qsizetype cap);

// The bytes deflated at the strongest level; empty when zlib refuses them.
QByteArray deflated(const QByteArray &in);

// Where the text of an iTXt chunk's data starts (after its keyword, compression flag and
// method, language and translated keyword), and whether it is compressed; -1 where the chunk
// is cut before it.
qsizetype iTxtTextStart(const QByteArray &data, bool &compressed);

} // namespace zlibstream
