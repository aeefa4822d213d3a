#pragma once
// libtiff over bytes in memory, for the TIFF reader and the turn's writer: a file held in memory,
// opened for reading or writing, and what libtiff says about it.

#include <QByteArray>
#include <QString>

#include <tiffio.h>

#include <memory>

namespace tiffmemory {

// The bytes of a file and the place libtiff reads or writes at; only a writable one grows.
struct MemoryFile {
    QByteArray bytes;
    qint64 pos = 0;
    bool writable = false;
};

// What libtiff says about one file. An error refuses the file. A warning goes to the log
// (category "mirvomirvo.codec") and refuses nothing: libtiff reads what it warns of (codes of
// old-style LZW, old-style JPEG, an LZW strip without its end code, a last JPEG strip coded at
// the full strip height...). But the warnings that report damaged or missing picture data are
// errors in all but name, and count as errors here: the JPEG codec's own, as the program's JPEG
// decoder takes them (jpegWarningIsHarmless), and a fax codec's of data that end before the
// picture. A read that fails after warnings alone names the first of them.
struct Messages {
    QString error;
    QString warning;

    bool failed() const { return !error.isEmpty(); }
    // Why a read failed: the error, else the first warning (empty when neither was said).
    QString reason() const { return failed() ? error : warning; }
};

struct TiffCloser {
    void operator()(TIFF *t) const noexcept { TIFFClose(t); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

// libtiff's messages go to the log category "mirvomirvo.codec" at the info level, off unless the
// logging rules switch it on (QT_LOGGING_RULES="mirvomirvo.codec.info=true"), and no longer to the
// standard error output: those about files opened here (with their own handlers, Messages), and
// those about files it was handed without (the codec library's reads and writes), on which
// nothing is decided (the codec library says whether a file was read). Only the first call of the
// process does anything.
void leiteMeldungenInsProtokoll();

// Opens the file (which must outlive the handle) in libtiff's mode ("r", "w", "w8"...), its
// errors and warnings into m.
Tiff openTiff(MemoryFile &f, const char *mode, Messages &m);

// Opens the file at `path` for reading where it lies (not mapped into memory, so a file cut
// while it is read gives an error, not a fault), its errors and warnings into m; null when it
// cannot be opened (with libtiff's reason in m where it gave one).
Tiff openTiffFile(const QString &path, Messages &m);

// A file in memory opened for reading, with what libtiff says about it (the handle goes
// first).
struct ReadTiff {
    MemoryFile file;
    Messages messages;
    Tiff tiff;

    ReadTiff() = default;
    ReadTiff(const ReadTiff &) = delete;
    ReadTiff &operator=(const ReadTiff &) = delete;

    // False, with libtiff's reason, when it cannot be opened.
    bool open(const QByteArray &bytes, QString &why);
};

} // namespace tiffmemory
