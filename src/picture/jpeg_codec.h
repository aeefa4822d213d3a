#pragma once
// JPEG files straight into and out of the picture buffer (libjpeg-turbo).

#include "picture/jpeg_scale.h"
#include "picture/pixel_memory.h"

#include <QSize>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class cDIBSection;
class QByteArray;
class QIODevice;
namespace refusal {
struct Refusal;
}

// Decodes the JPEG file Datei into Dib: 24 bits, bottom-up, blue-green-red, a grey picture
// as equal channels, a four-channel (CMYK) picture converted to colours. Only names ending in "jpg" or "jpeg" (any letter case) are tried.
// Returns false for a missing, unreadable, broken or truncated file; Dib is then unchanged.
// A file counts as broken when the codec warns of damaged or missing data (data that end early
// or stop at a marker, bad codes), when a colour component or, in a progressive file, a
// coefficient never arrives at full precision, or when its header declares more pixels than
// the file can hold (see kJpegPixelsPerByte); that last test comes before any picture memory
// is taken.
// fehler (when given) receives the reason for a false; it is left as it was for a name not tried.
bool LoadJpeg(cDIBSection &Dib, const QString &Datei, refusal::Refusal *fehler = nullptr);

// As LoadJpeg, for a caller that makes one drawing of the picture (zeichnung, given the size the
// header declares): where a decoding helper decodes it at that size, Dib receives the drawing
// itself, the rectangle stretched nearest-neighbour as cDIBSection::StretchPicture draws it, and
// gezeichnet is set; otherwise Dib holds the whole picture, as LoadJpeg gives it.
bool LoadJpegDrawn(cDIBSection &Dib, const QString &Datei, const NearestDrawChooser &zeichnung, bool &gezeichnet,
                   refusal::Refusal *fehler = nullptr);

// Whether a refusal the JPEG decoder gave refuses the file's JPEG data themselves (damaged, cut
// short, too large, too many scans) or tells that their decode reached the decoding helper's
// time limit or ended it: a loader, which reads a file by what it holds, would only give it to
// the same decoder again, at the same cost. False for a file that holds no JPEG (another reader
// may take it), and where the decode could not be begun as it is (no helper, no memory to hand it
// the bytes, a file not there or that cannot be opened).
bool jpegRefusalIsFinal(const refusal::Refusal &reason);

// Whether a warning of the JPEG codec, in its own words (as the TIFF library passes them on), is
// one of those the decoder reads past: none of them says that picture data are damaged or missing.
bool jpegWarningIsHarmless(const QString &text);

// The refusal of JPEG data the codec warned of, `text` its warning in its own words (as the
// TurboJPEG layer passes it on): of the kind the decoder gives the same data (data that end early
// are cut short, any other warning tells of damage). The detail begins with `from`.
refusal::Refusal jpegWarningRefusal(const QString &text, const QString &from);

// Why JPEG data as a strip or tile of a TIFF holds them cannot be decoded whole, by the rules of
// the program's JPEG decoder: `tables` the abbreviated stream of their tables the directory gives
// (or none), `stream` the data. The decoder hears every warning, where the TIFF library's codec
// passes on only the first of each stream (libjpeg's standard error handling): after a warning it
// reads past, damage would go unheard. None where the data decode whole; the refusal's detail
// begins with `from`.
std::optional<refusal::Refusal> jpegStreamDamage(const QByteArray &tables, const QByteArray &stream, const QString &from);

// The same whatever the file's name; fehler (when given) receives the reason for a false.
bool decodeJpegFile(const QString &Datei, cDIBSection &Dib, refusal::Refusal *fehler = nullptr);

// The same whatever the file's name, for a caller that makes one drawing of it (LoadJpegDrawn).
bool decodeJpegFileDrawn(const QString &Datei, cDIBSection &Dib, const NearestDrawChooser &zeichnung, bool &gezeichnet,
                         refusal::Refusal *fehler = nullptr);

// The same for a JPEG file held in memory.
bool decodeJpegBytes(const QByteArray &bytes, cDIBSection &Dib, refusal::Refusal *fehler = nullptr);


// As decodeJpegFile, reduced while decoding by the codec's DCT scaling: to the smallest of
// 1/8, 1/4, 1/2 and 1/1 of each side whose result is at least what waehle asks (a reduced side
// is rounded up). The checks of the full size (pixel limit, density) come first, as in
// decodeJpegFile. quelle, when given, receives the size the header declares (0 x 0 when no
// header was read), also when decoding fails afterwards.
bool decodeJpegFileScaled(const QString &Datei, cDIBSection &Dib, const JpegScaleChooser &waehle,
                          QSize *quelle = nullptr, refusal::Refusal *fehler = nullptr);

// The same for the JPEG file open at `fd`, read from its start in pieces through one buffer, as
// a decoding helper reads the file it is handed (decoding_helper.h).
bool decodeJpegDescriptor(int fd, cDIBSection &Dib, const JpegScaleChooser &waehle, QSize *quelle = nullptr,
                          refusal::Refusal *fehler = nullptr);

// The same for a JPEG file held in memory; quelle, when given, receives the size its header
// declares (0 x 0 when no header was read).
bool decodeJpegBytesScaled(const QByteArray &bytes, cDIBSection &Dib, const JpegScaleChooser &waehle,
                           QSize *quelle = nullptr, refusal::Refusal *fehler = nullptr);

// The same in the process where it is called (a decoding helper's side of decodeJpegBytesScaled,
// which runs where decodes run).
bool decodeJpegBytesHere(const QByteArray &bytes, cDIBSection &Dib, const JpegScaleChooser &waehle, QSize *quelle,
                         refusal::Refusal *fehler);

// The most pixels a Huffman-coded JPEG file can hold per byte. Every 8 x 8 block of the
// full-resolution component costs at least one bit in some scan (a DC code of one bit at the
// least; a sequential scan adds an end-of-block code), so a whole picture of P pixels needs
// P / 512 bytes or more. A header declaring more pixels than 512 times the file's length
// belongs to a damaged or hostile file and is refused before decoding.
inline constexpr qint64 kJpegPixelsPerByte = 512;

// The most scans a JPEG file may have. Each scan of a file in several scans costs a pass over the
// blocks of its components, whatever few bytes it takes (a scan of one bit a block costs as much as
// one that codes every coefficient), so the scans, not the bytes, bound the work. No camera writes
// more than one scan; the progression libjpeg writes has 10 (6 for grey), the scripts that
// size-optimising encoders search out stay below 20, Photoshop writes 3 to 5. A hundred leaves room
// many times over for any script an encoder uses and holds the worst legal file to a hundred passes
// over its picture (about two seconds of processor for 64 million pixels); a script of one scan for
// each coefficient and bit (the most a legal file can ask, 882 a component) would cost a
// quarter of a minute. The scans are counted in a pass over the bytes before any is decoded.
inline constexpr int kJpegMostScans = 100;

// The refusal of a JPEG of `scans` scans, more than kJpegMostScans. The detail begins with `from`.
refusal::Refusal jpegScanRefusalOf(int scans, const QString &from);

// Whether a JPEG file of `bytes` bytes may declare `pixels` pixels: Huffman-coded data by
// kJpegPixelsPerByte. Arithmetic coding has no such bound: a flat picture costs a fraction of a
// bit a block, and the data may end long before the picture (the decoder takes zeros from there
// on, as the format wants), so that the codec's own coder writes a flat 9000 x 9000 picture in 133
// bytes. Such a picture is legal and, in sequential scans, decoded at the cost of its pixels, once:
// the decoder writes each row into the one picture. In progressive scans the decoder keeps every
// coefficient of the whole picture while the scans come (twice its samples' bytes beside it): those
// are held to the Huffman bound. (A TIFF's JPEG strips are held to it whatever their coding:
// tiffCodedDataRefusal.)
bool jpegDensityAllowed(qint64 pixels, qint64 bytes, bool arithmetic, bool progressive);

// The longest side a JPEG file can hold.
inline constexpr int kGroessteJpegSeite = 65500;
// Why a picture of w x h pixels cannot be a JPEG file, in the user's words; empty when it can.
QString jpegGroessenFehler(qint64 w, qint64 h);

// Encodes Dib into the JPEG file Datei at the quality Qualitaet (1 to 100). An existing file
// is replaced only once the new one is complete, and keeps its modification and access times
// and its permission bits; a symbolic link at Datei is replaced, never written through
// (platform/safe_file.h). An empty buffer is refused before the file is touched. fehler (when
// given) receives the system's reason for a failed write, empty when there is none.
bool SaveJpeg(const cDIBSection &Dib, const QString &Datei, int Qualitaet, QString *fehler = nullptr);
// As SaveJpeg, for a picture of breite x hoehe pixels given row by row: zeile(y) is row y (top
// first, blue-green-red, breite pixels), asked for in order, at most 16 at a time from a multiple
// of 16, and read until the next such group is asked for; a null row stops the coding (false).
// The file is the one SaveJpeg writes for the same picture, byte for byte.
bool SaveJpegRows(int breite, int hoehe, const std::function<const uchar *(int y)> &zeile, const QString &Datei,
                  int Qualitaet, QString *fehler = nullptr);
// Writes Bytes, a JPEG file encoded before (encodeJpegTo), to Datei as SaveJpeg writes a picture.
bool SaveJpegBytes(const QByteArray &Bytes, const QString &Datei, QString *fehler = nullptr);

// Encodes Dib as a JPEG file of quality Qualitaet (1 to 100) into the open device ziel, as
// SaveJpeg writes it. False for an empty buffer, a device not open for writing, or a failed
// write.
bool encodeJpegTo(const cDIBSection &Dib, int Qualitaet, QIODevice &ziel);

// The sampling factors of a JPEG's components as its frame header states them, and the file's
// colour space (libjpeg's J_COLOR_SPACE).
struct JpegSampling {
    int components = 0;
    int fileSpace = 0;
    int hSampling[4] = {};
    int vSampling[4] = {};
};
// Reads them from the header of the JPEG in memory; false when it cannot be read.
bool readJpegSampling(const QByteArray &bytes, JpegSampling &out);
// The size the frame header of a JPEG states (width, height), read from the file's first bytes
// as the codec walks its markers; false when the header does not end within them.
bool readJpegFrameSize(const QByteArray &head, QSize &size);

// As encodeJpegTo, coded with the sampling factors of `sampling` when it describes a
// three-component YCbCr file (4:4:4 and 4:2:2 stay as they were); any other sampling takes the
// codec's defaults.
bool encodeJpegTo(const cDIBSection &Dib, int Qualitaet, QIODevice &ziel, const JpegSampling &sampling);

// A JPEG's picture as its components hold it, without a colour conversion: rows top first,
// the components of a pixel side by side. For rewriting a file in its own colour space and
// with its own sampling (a turn that cannot move the coded blocks themselves).
struct JpegSamples {
    int width = 0;
    int height = 0;
    int components = 0;      // 1, 3 or 4
    int sampleSpace = 0;     // libjpeg's colour space (J_COLOR_SPACE) of the samples
    int fileSpace = 0;       // and of the coded file
    int hSampling[4] = {};   // each component's sampling factors in the file
    int vSampling[4] = {};
    // A large picture's samples lie in memory mapped as pixel memory is (huge pages).
    std::vector<uchar, dibdetail::SampleAllocator<uchar>> samples;
};

// Decodes the JPEG in memory into its samples: grey, YCbCr, RGB and CMYK files as they are
// coded, a YCCK file as CMYK. The same refusals as decodeJpegBytes (damage, size, density).
bool decodeJpegSamples(const QByteArray &bytes, JpegSamples &out, refusal::Refusal *fehler = nullptr);

// Encodes the samples at the quality (1 to 100) into the device as a file of the colour space
// fileSpace with the given sampling factors. False for samples that do not fit together or a
// failed write.
bool encodeJpegSamples(const JpegSamples &s, int Qualitaet, QIODevice &ziel);
// The same with the rows given by `row` instead of the samples of `shape` (which gives the size,
// the colour spaces and the sampling; its samples are not read): row(y) is the row y (top first,
// width x components bytes), asked for in order, at most 16 at a time from a multiple of 16, and
// read until the next such group is asked for. A null row stops the coding (false).
bool encodeJpegSampleRows(const JpegSamples &shape, const std::function<const uchar *(int y)> &row, int Qualitaet,
                          QIODevice &ziel);
