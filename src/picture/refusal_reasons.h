#pragma once
// The words a refused picture file is refused with, one function a kind of fault. Each gives one
// German sentence that names the kind, followed by what was found (the codec's own words, or where
// in the file the fault lies) as its detail:
//
//     Die Bilddaten sind beschädigt. (Details: [TIFF] ZIPDecode: Decoding error at scanline 0)
//
// A reason that already names its kind is given back unchanged, so a reader's reason passed up
// through a loader keeps the kind the reader found. Every path that refuses a picture words its
// reason here; the sentences hold only characters Windows-1252 has.

#include <QString>

namespace refusal {

// Coded data the codec cannot decode, or that declare a picture other than the file's.
QString damaged(const QString &found);
// Coded data that end before the picture they declare.
QString cutShort(const QString &found);
// Coded data that declare more pixels than their bytes can hold under their coding.
QString tooLargeForItsBytes(const QString &found);
// Coded data in a compression (or a coding of samples) no reader here decodes.
QString compressionNotRead(const QString &found);
// A picture whose size lies outside the sizes the program reads at all.
QString tooLarge(const QString &found);
// A picture there is not enough memory for.
QString notEnoughMemory(const QString &found);
// A path that names no file (any more).
QString missing(const QString &found);
// A path that names something other than a regular file (a folder, a pipe, a device).
QString notAFile(const QString &found);
// A file that cannot be opened for reading.
QString cannotOpen(const QString &found);
// A file that holds no picture of a format the program reads.
QString notAPicture(const QString &found);
// A decoder that crashed or aborted on the file (in the helper process that reads it).
QString decoderEnded(const QString &found);
// A decode that took longer than its file may cost.
QString tookTooLong(const QString &found);
// A file that could not be read because no helper process could be started to read it.
QString decoderNotStarted(const QString &found);

// A codec library's or reader's own words, worded as the kind of fault they tell of (damaged
// when they tell none); a reason already worded stays as it is, and no words give no reason.
QString ofCodec(const QString &found);

// Whether a reason already names its kind.
bool isWorded(const QString &reason);
// The detail a worded reason carries after its sentence (what was found); empty when it has none.
QString detailOf(const QString &reason);

} // namespace refusal
