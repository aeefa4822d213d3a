#pragma once
// libtiff over bytes in memory, for the TIFF reader and the turn's writer: a file held in memory,
// opened for reading or writing, and what libtiff says about it.

#include "picture/refusal_reasons.h"

#include <QByteArray>
#include <QString>

#include <tiffio.h>

#include <memory>

namespace tiffmemory {

// The bytes of a file and the place libtiff reads or writes at; only a writable one grows. A file
// read with `mapped` is handed to libtiff as memory it reads in place, as a file it maps (its RGBA
// reader takes uncompressed tiles only so: read otherwise, it measures a tile by the buffer it read
// it into, which is rounded up, and refuses it).
struct MemoryFile {
    QByteArray bytes;
    qint64 pos = 0;
    bool writable = false;
    bool mapped = false;
};

// What libtiff says about one file. An error refuses the file. A warning while the pixels are
// decoded (decodingPixels) is damage and refuses it too, unless it is one of the notices the
// program names as harmless (harmlessPixelWarning): codes of old-style LZW, old-style JPEG, a last
// JPEG strip coded at the full strip height, a strip of progressive JPEG, and those of the JPEG
// codec its decoder reads past (a few extraneous bytes before a marker, as cameras write them...). A warning about the directory
// and its tags (an unknown tag, an ASCII value without its end...) refuses nothing, and neither
// does its complaint that a tag asked for is not one it knows (isTagQuery). The messages go to the
// log (category "mirvomirvo.codec", see leiteMeldungenInsProtokoll and OneFile). A read that fails
// after harmless warnings alone names the first of them.
struct Messages {
    QString error;
    QString warning;
    // Set while the pixels are decoded: what is said meanwhile is said of them.
    bool decodingPixels = false;
    // Set when the JPEG codec's first warning of a stream was a harmless one: libjpeg passes on
    // no further warning of that stream, so that its damage would go unheard (jpegStreamDamage
    // hears it).
    bool jpegQuieted = false;

    bool failed() const { return !error.isEmpty(); }
    // Why a read failed: the error, else the first warning (empty when neither was said).
    QString reason() const { return failed() ? error : warning; }
};

// Marks the pixels of m's file as being decoded while it lives.
class DecodingPixels
{
public:
    explicit DecodingPixels(Messages &m) : m_messages(m) { m.decodingPixels = true; }
    ~DecodingPixels() { m_messages.decodingPixels = false; }
    DecodingPixels(const DecodingPixels &) = delete;
    DecodingPixels &operator=(const DecodingPixels &) = delete;

private:
    Messages &m_messages;
};

// Whether libtiff's message (of `module`) tells only that a tag a reader asked for is one it does not
// know: the codec library asks for every tag it knows by number, whether the file has it or not.
bool isTagQuery(const char *module);

// Whether libtiff's warning (of `module`, in its words) while it decodes pixels is one of the
// notices the program reads past; every other warning on pixels is damage.
bool harmlessPixelWarning(const char *module, const QString &text);

struct TiffCloser {
    void operator()(TIFF *t) const noexcept { TIFFClose(t); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

// libtiff's messages go to Qt's logging, category "mirvomirvo.codec" at the info level (off
// unless the logging rules switch it on: QT_LOGGING_RULES="mirvomirvo.codec.info=true"), and from
// there, where switched on, into the program's log and to the standard error as the program's log
// handler passes every message on (platform/program_log.h); libtiff no longer prints them itself.
// So go those about files opened here (with their own handlers, Messages), and those about files it
// was handed without (the codec library's reads and writes), on which nothing is decided: the
// files the codec library decodes have been judged here first; within a OneFile, a few a file.
// Only the first call of the process does anything.
void leiteMeldungenInsProtokoll();

// The messages libtiff gives while one of these lives are of one file (a read of it on one path,
// however often libtiff opens it meanwhile): only the first kMostLoggedAFile go to the log, the
// rest are counted, and when the outermost ends one more line tells how many there were
// ("… und 7.994 weitere Meldungen"). A file of thousands of tags libtiff does not know costs the log
// a few lines, not thousands at every read. Its messages about tags a reader asks for and the file
// does not have (libtiff's "TIFFFieldWithTag: Internal error, unknown tag") say nothing about the
// file and are not logged at all. Outside of one, every message is logged.
class OneFile
{
public:
    OneFile();
    ~OneFile();
    OneFile(const OneFile &) = delete;
    OneFile &operator=(const OneFile &) = delete;
};
inline constexpr int kMostLoggedAFile = 3;

// Opens the file (which must outlive the handle) in libtiff's mode ("r", "w", "w8"...), its
// errors and warnings into m.
Tiff openTiff(MemoryFile &f, const char *mode, Messages &m);

// Opens the file at `path` for reading where it lies (not mapped into memory, so a file cut
// while it is read gives an error, not a fault), its errors and warnings into m; null when it
// cannot be opened (with libtiff's reason in m where it gave one).
Tiff openTiffFile(const QString &path, Messages &m);

// Makes the samples of one strip or tile (`bytes` of them, which may be changed) ready for libtiff's
// coder of tif, just before they are handed to it: libtiff 4.5 swaps floating-point samples of a
// file of the other byte order twice when it codes them with the floating-point predictor (once as
// it takes them, once as it predicts), so that a reader finds them in the wrong order; where the
// libtiff at hand does so (tried once, on a small file in memory), they are handed to it swapped.
void beforeCoding(TIFF *tif, void *samples, qint64 bytes);

// A file in memory opened for reading, with what libtiff says about it (the handle goes
// first).
struct ReadTiff {
    OneFile oneFile;
    MemoryFile file;
    Messages messages;
    Tiff tiff;

    ReadTiff() = default;
    ReadTiff(const ReadTiff &) = delete;
    ReadTiff &operator=(const ReadTiff &) = delete;

    // False, with libtiff's reason, when it cannot be opened.
    bool open(const QByteArray &bytes, refusal::Refusal &why);
};

} // namespace tiffmemory
