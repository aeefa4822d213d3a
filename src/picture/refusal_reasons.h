#pragma once
// The words a refused picture file is refused with, one function a kind of fault: data its codec
// finds damaged, a file cut short, a picture larger than its bytes can hold. Each takes what was found (the codec's own words, or where
// in the file the fault lies) and gives the reason every path names for it.

#include <QString>

namespace refusal {

// Coded data the codec cannot decode, or that declare a picture other than the file's.
QString damaged(const QString &found);
// Coded data that end before the picture they declare.
QString cutShort(const QString &found);
// Coded data that declare more pixels than their bytes can hold under their coding.
QString tooLargeForItsBytes(const QString &found);

} // namespace refusal
