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

// What libtiff says about one file. Its errors always count; its warnings count while the
// pixels are decoded (a fax line too short, data that end early), but for those that merely
// note what it reads whole all the same: an LZW strip without its end code, a last JPEG strip
// coded at the full strip height.
struct Messages {
    QString error;
    bool decoding = false;

    bool failed() const { return !error.isEmpty(); }
};

struct TiffCloser {
    void operator()(TIFF *t) const noexcept { TIFFClose(t); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

// libtiff's messages about files it was handed without handlers of their own (the codec
// library's reads and writes) go to the log category "mirvomirvo.codec" at the info level, off
// unless the logging rules switch it on (QT_LOGGING_RULES="mirvomirvo.codec.info=true"), and no
// longer to the standard error output. Nothing is decided on them: the codec library says
// whether a file was read. Only the first call of the process does anything.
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
