#pragma once
// The words a refused picture file is refused with. A refusal is a value: the kind of fault,
// chosen where the fault is found (at the open, by the probe, by a reader, by the code around a
// codec library, by the helper process that decodes), and what was found (the codec's own words,
// or where in the file the fault lies) as its detail. Its text is one German sentence that names
// the kind, followed by the detail:
//
//     Die Bilddaten sind beschädigt. (Details: [TIFF] ZIPDecode: Decoding error at scanline 0)
//
// The kind is never told from the words of a detail, nor read back from a sentence: a refusal
// goes as this value from where its fault is found to where it is shown, through a decoding
// helper's answer too. The sentences hold only characters Windows-1252 has.

#include <QString>

class QDataStream;

namespace refusal {

enum class Kind : quint8 {
    // Coded data the codec cannot decode, or that declare a picture other than the file's.
    Damaged,
    // Coded data that end before the picture they declare.
    CutShort,
    // Coded data that declare more pixels than their bytes can hold under their coding.
    TooLargeForItsBytes,
    // Coded data in a compression (or a coding of samples) no reader here decodes.
    CompressionNotRead,
    // Coded data in more scans (passes over the picture) than any camera or encoder writes.
    TooManyScans,
    // A picture whose size lies outside the sizes the program reads at all.
    TooLarge,
    // A picture there is not enough memory for.
    NotEnoughMemory,
    // A path that names no file (any more).
    Missing,
    // A path that names something other than a regular file (a folder, a pipe, a device).
    NotAFile,
    // A file that cannot be opened for reading.
    CannotOpen,
    // A file that holds no picture of a format the program reads.
    NotAPicture,
    // A decoder that crashed or aborted on the file (in the helper process that reads it).
    DecoderEnded,
    // A decode that took longer than its file may cost.
    TookTooLong,
    // A file that could not be read because no helper process could be started to read it.
    DecoderNotStarted,
    // A picture turned or mirrored whose new coding cannot be written (its coder refused it, or
    // it would lose what the file held).
    NotCoded,
    // A read the user broke off (Esc, or the window that waited for it closed) before the picture
    // came.
    BrokenOff,
    // A picture of a colour model, or samples of a depth or number type, no reader here brings to
    // its colours; the detail names what it is.
    KindNotRead,
    // A decoder (in the helper process that reads the file) that did more than its job allows
    // (flooded the log) and was ended.
    DecoderOverstepped,
    // A file that could not be read because the system let the program start no further process
    // or thread (its limit of processes reached).
    SystemRefusedProcess,
    // A decoder (in the helper process that reads the file) whose answer did not fit the job it
    // was given (another job's, a picture other than the one asked for) and was ended. The last
    // kind; a kind added later goes after it, so that the numbers of these stay as they are.
    AnswerNotFitting,
};
// The last kind: a kind past it is none.
inline constexpr Kind kLastKind = Kind::AnswerNotFitting;

// The sentence that names a kind.
QString sentence(Kind kind);

// Whether a refusal of the kind tells of the moment rather than of the file's bytes: the decoder
// ended, answered wrongly, took too long or could not be started, the system refused a process, memory ran short, the file is not there or
// cannot be opened now, a turned picture could not be coded, or the user broke the read off. Such a refusal is no verdict on
// the file: nothing keeps it as one, and the file is read again when it is shown again. The kinds that judge the bytes (damaged, cut short,
// too large for its bytes, a compression not read, too large, not a picture) are its verdict
// until the file changes.
bool ofTheMoment(Kind kind);

// Whether a refusal of the kind may not come again where the picture is read alone: memory ran
// short, the read took too long, no decoder or no process could be started, while other pictures
// took the memory and processor time. A path that reads several pictures at once reads a picture
// so refused again once the others are done, as one thread reading them in turn would.
bool worthATryAlone(Kind kind);

// A refusal: its kind and what was found, and the system's error number where the system refused
// (an open or a read that failed).
struct Refusal {
    Kind kind = Kind::Damaged;
    QString detail;
    int systemError = 0;

    // The sentence of the kind, the system's reason in the user's words where the system gave one
    // ("Keine Berechtigung."), then " (Details: <detail>)" where there is a detail: the
    // detail keeps the system's own words.
    QString text() const;
    bool operator==(const Refusal &) const = default;
};

// The kind of the failed open(2) or read(2) whose errno is `error`: no such file (or a path
// through something other than a folder) Missing, no permission CannotOpen, a folder or another
// non-file NotAFile, a lack of memory NotEnoughMemory, any other error CannotOpen.
Kind kindOfOpenError(int error);

// The refusal of a file at `path` that could not be opened for reading (`found` as its detail):
// Missing where nothing is there, NotAFile where something other than a regular file is, else
// CannotOpen. `error` is the failed call's error number, 0 where it is not known.
Refusal ofUnopened(const QString &path, const QString &found, int error = 0);
// The refusal of a file at `path` whose open(2) failed with `error`: its kind by
// kindOfOpenError, the system's words as the detail.
Refusal ofOpenError(const QString &path, int error);
// The refusal of a file whose read failed with `error` (a read, a mapping): CannotOpen, with
// the system's words as the detail.
Refusal ofReadError(int error);

// The text of a refusal of the kind each names, `found` as its detail.
QString damaged(const QString &found);
QString cutShort(const QString &found);
QString tooLargeForItsBytes(const QString &found);
QString compressionNotRead(const QString &found);
QString tooManyScans(const QString &found);
QString tooLarge(const QString &found);
QString notEnoughMemory(const QString &found);
QString missing(const QString &found);
QString notAFile(const QString &found);
QString cannotOpen(const QString &found);
QString notAPicture(const QString &found);
QString decoderEnded(const QString &found);
QString tookTooLong(const QString &found);
QString decoderNotStarted(const QString &found);
QString brokenOff(const QString &found);
QString kindNotRead(const QString &found);
QString decoderOverstepped(const QString &found);
QString systemRefusedProcess(const QString &found);
QString answerNotFitting(const QString &found);

} // namespace refusal

// A refusal travels between processes as its kind and its detail. A kind not named here leaves the
// stream unreadable (ReadCorruptData): no answer that carries one is taken.
QDataStream &operator<<(QDataStream &s, const refusal::Refusal &r);
QDataStream &operator>>(QDataStream &s, refusal::Refusal &r);
