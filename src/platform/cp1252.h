#pragma once
// Windows-1252, the single-byte code page of the record files and generated HTML.

#include <QByteArray>
#include <QString>

namespace cp1252 {

// Text to Windows-1252 bytes; a character the code page cannot hold becomes '?'.
QByteArray encode(const QString &text);
// Text to Windows-1252 bytes for HTML: a character the code page cannot hold becomes a numeric
// character reference, "&#937;" for the Greek capital omega.
QByteArray encodeHtml(const QString &text);
// True when Windows-1252 holds every character of the text.
bool canEncode(const QString &text);
// The characters of the text that Windows-1252 cannot hold, each once, in the order they first
// occur (a character beyond the 16-bit range keeps both its halves); empty when none.
// Text boxes that feed a record file use it to refuse such characters as they are typed.
QString unencodable(const QString &text);
// Windows-1252 bytes to text. Every byte maps to one character.
QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

} // namespace cp1252
