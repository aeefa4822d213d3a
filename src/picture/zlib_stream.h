#pragma once
// zlib streams as PNG chunks carry them (colour profiles, compressed texts, the XMP packet).

#include <QByteArray>

namespace zlibstream {

// The stream of n bytes at data inflated, at most `cap` bytes of it; false when it is damaged,
// cut short or larger.
bool inflated(const char *data, qsizetype n, QByteArray &out, qsizetype cap);

// The bytes deflated at the strongest level; empty when zlib refuses them.
QByteArray deflated(const QByteArray &in);

} // namespace zlibstream
