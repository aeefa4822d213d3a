#include "picture/jpeg_codec.h"

#include "picture/decoding_seam.h"
#include "picture/dib_section.h"
#include "picture/jpeg_segments.h"
#include "picture/picture_limits.h"
#include "picture/refusal_reasons.h"
#include "platform/safe_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the setjmp of the one function that runs the codec. Those functions keep only plain C
// data in their frames, so the jump skips no destructor.
struct JpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int scans = 0; // of a file refused for them
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    err->pub.format_message(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings that say nothing about missing picture data: stray bytes between two markers
// (common in camera files, the scan before them is whole), unknown version or colour
// transform numbers, a damaged colour profile, scan parameters a few encoders set wrongly.
constexpr int kHarmlessWarnings[] = {JWRN_EXTRANEOUS_DATA, JWRN_JFIF_MAJOR,     JWRN_ADOBE_XFORM,
                                     JWRN_BOGUS_ICC,       JWRN_NOT_SEQUENTIAL, JWRN_TOO_MUCH_DATA};

bool harmlessWarning(int code)
{
    return std::find(std::begin(kHarmlessWarnings), std::end(kHarmlessWarnings), code) != std::end(kHarmlessWarnings);
}

// Whether `text` is the message `format` gives: its words between the values, in order.
bool saysMessage(const QByteArray &text, const char *format)
{
    qsizetype from = 0;
    QByteArray words;
    const auto found = [&] {
        const qsizetype at = words.isEmpty() ? from : text.indexOf(words, from);
        if (at < 0)
            return false;
        from = at + words.size();
        words.clear();
        return true;
    };
    for (const char *f = format; *f; ++f) {
        if (*f != '%') {
            words += *f;
            continue;
        }
        if (f[1] == '%') {
            words += *++f;
            continue;
        }
        if (!found())
            return false;
        // The value's flags, width, precision and length, up to its conversion.
        while (f[1] && !std::isalpha(uchar(f[1])))
            ++f;
        while (f[1] == 'l' || f[1] == 'h' || f[1] == 'z')
            ++f;
        if (f[1])
            ++f;
    }
    return found();
}

void emitMessage(j_common_ptr cinfo, int level)
{
    // Every other warning (level -1) means damaged or missing data: data that end early or
    // stop at a marker, bad codes, a broken progression. The codec would fill the gap with
    // grey; here the read fails.
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    if (level < 0 && !harmlessWarning(err->pub.msg_code))
        errorExit(cinfo);
}

void outputMessage(j_common_ptr) {}

void initError(JpegError &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    err.message[0] = '\0';
    err.scans = 0;
}

// True when every colour component has come in a scan and, in a progressive file, every
// coefficient at full precision. The codec itself accepts a file that ends (with an end
// marker) after any scan and shows the missing parts grey.
bool scansComplete(const jpeg_decompress_struct &cinfo)
{
    for (int c = 0; c < cinfo.num_components; ++c) {
        if (!cinfo.comp_info[c].quant_table)
            return false;
        if (cinfo.progressive_mode)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (cinfo.coef_bits[c][k] != 0)
                    return false;
    }
    return true;
}

enum class Refusal { None, Codec, Size, Density, Incomplete, Memory, Scans };

// The header's size against the picture limit and against what a file of `size` bytes can
// hold; false with the reason in `why`.
bool sizeAcceptable(const jpeg_decompress_struct &cinfo, qint64 size, Refusal &why)
{
    const qint64 w = cinfo.image_width, h = cinfo.image_height;
    const bool tooLarge = !pictureSizeReadable(w, h);
    const bool tooDense = !jpegDensityAllowed(w * h, size, cinfo.arith_code, cinfo.progressive_mode);
    if (tooLarge || tooDense) {
        why = tooLarge ? Refusal::Size : Refusal::Density;
        return false;
    }
    return true;
}

// Where the compressed bytes come from: bytes in memory when mem is set, else a file
// descriptor read in pieces.
struct JpegSource {
    const uchar *mem = nullptr;
    int fd = -1;
    qint64 size = 0; // of the file or the memory
};

// A file read through one buffer of kPieceBytes, filled by read(2) whenever the codec has used
// it up. The buffer stays in the processor's cache and costs no page faults, unlike a whole
// file read into fresh memory; and, unlike the codec's own file source (4 KiB at a time), it
// leaves the codec's fast Huffman path (which wants some kilobytes ahead) almost always open.
constexpr std::size_t kPieceBytes = 256 * 1024;

struct PieceSource {
    jpeg_source_mgr pub;
    int fd;
    JOCTET *buffer;
    bool first;
};

void pieceInit(j_decompress_ptr cinfo)
{
    reinterpret_cast<PieceSource *>(cinfo->src)->first = true;
}

boolean pieceFill(j_decompress_ptr cinfo)
{
    auto *s = reinterpret_cast<PieceSource *>(cinfo->src);
    ssize_t n;
    do
        n = ::read(s->fd, s->buffer, kPieceBytes);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        if (s->first)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // The data end early (or cannot be read): the warning fails the decode.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        s->buffer[0] = JOCTET(0xFF);
        s->buffer[1] = JOCTET(JPEG_EOI);
        n = 2;
    }
    s->pub.next_input_byte = s->buffer;
    s->pub.bytes_in_buffer = std::size_t(n);
    s->first = false;
    return TRUE;
}

void pieceSkip(j_decompress_ptr cinfo, long count)
{
    auto *s = reinterpret_cast<PieceSource *>(cinfo->src);
    if (count <= 0)
        return;
    while (count > long(s->pub.bytes_in_buffer)) {
        count -= long(s->pub.bytes_in_buffer);
        pieceFill(cinfo);
    }
    s->pub.next_input_byte += count;
    s->pub.bytes_in_buffer -= std::size_t(count);
}

void pieceTerm(j_decompress_ptr) {}

// Sets up the piece source on cinfo; its memory goes with the codec's.
void pieceSource(j_decompress_ptr cinfo, int fd)
{
    auto *s = static_cast<PieceSource *>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(PieceSource)));
    s->buffer = static_cast<JOCTET *>(
        (*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kPieceBytes));
    s->fd = fd;
    s->first = true;
    s->pub.init_source = pieceInit;
    s->pub.fill_input_buffer = pieceFill;
    s->pub.skip_input_data = pieceSkip;
    s->pub.resync_to_restart = jpeg_resync_to_restart;
    s->pub.term_source = pieceTerm;
    s->pub.bytes_in_buffer = 0;
    s->pub.next_input_byte = nullptr;
    cinfo->src = &s->pub;
}

// The scale numerator (of 8) for a picture of w x h when at least the size `least` asks is
// needed: the smallest of 1/8, 1/4, 1/2 and 1/1 whose output covers it. The codec rounds a
// scaled side up.
int scaleNumerator(qint64 w, qint64 h, const JpegScaleChooser &choose)
{
    if (!choose)
        return 8;
    const QSize least = choose(QSize(int(w), int(h)));
    if (least.width() <= 0 || least.height() <= 0)
        return 8;
    for (int num = 1; num < 8; num *= 2)
        if ((w * num + 7) / 8 >= least.width() && (h * num + 7) / 8 >= least.height())
            return num;
    return 8;
}

// Whether the scans of a file whose header says it has several (a progressive file, or one of
// several sequential scans) are within kJpegMostScans: counted in a pass over its bytes, from
// memory or read through the descriptor without moving its offset, before any is decoded. False
// with their count in err.scans. (No codec call here: nothing can jump over the buffer.)
bool scansAllowed(const jpeg_decompress_struct &cinfo, const JpegSource &src, JpegError &err)
{
    if (!jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct *>(&cinfo)))
        return true;
    jpegsegments::ScanCounter counter;
    if (src.mem) {
        counter.feed(src.mem, src.size);
    } else {
        std::vector<uchar> piece(kPieceBytes);
        for (off_t at = 0; !counter.ended();) {
            ssize_t n;
            do
                n = ::pread(src.fd, piece.data(), piece.size(), at);
            while (n < 0 && errno == EINTR);
            if (n <= 0)
                break;
            counter.feed(piece.data(), n);
            at += n;
        }
    }
    err.scans = counter.scans();
    return err.scans <= kJpegMostScans;
}

// Reads the rows of a started decompression, up to 16 at a time, to where row(y) (top first)
// says; stops early when the data end.
template <class Row>
void readRows(jpeg_decompress_struct &cinfo, Row row)
{
    const int h = int(cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const int y = int(cinfo.output_scanline);
        const int n = std::min(16, h - y);
        for (int i = 0; i < n; ++i)
            rows[i] = row(y + i);
        if (jpeg_read_scanlines(&cinfo, rows, JDIMENSION(n)) == 0)
            break;
    }
}

// Finishes and ends the decompression: true when every row came, else false with the reason
// in err.
bool finishRows(jpeg_decompress_struct &cinfo, JpegError &err)
{
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (!complete)
        std::snprintf(err.message, sizeof err.message, "%s", "The data end before the last row");
    return complete;
}

// Reads the header and the whole picture from src into out (created here), reduced by the
// codec's DCT scaling when choose asks for less than the full size. On failure `why` says what
// went wrong and err.message holds the codec's text. w64 and h64 receive the size the header
// declares.
bool decodeInto(const JpegSource &src, cDIBSection &out, JpegError &err, Refusal &why, qint64 &w64, qint64 &h64,
                const JpegScaleChooser &choose)
{
    jpeg_decompress_struct cinfo;
    initError(err);
    cinfo.err = &err.pub;
    why = Refusal::Codec;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    decodinghelper::codecRunsHere("libjpeg");
    jpeg_create_decompress(&cinfo);
    if (src.mem)
        jpeg_mem_src(&cinfo, src.mem, static_cast<unsigned long>(src.size));
    else
        pieceSource(&cinfo, src.fd);
    jpeg_read_header(&cinfo, TRUE);
    // Grey pictures come out with equal channels. Four-channel files (CMYK, YCCK) are turned
    // into colours here, a row at a time.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    w64 = cinfo.image_width;
    h64 = cinfo.image_height;
    if (!sizeAcceptable(cinfo, src.size, why)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!scansAllowed(cinfo, src, err)) {
        why = Refusal::Scans;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = JDIMENSION(scaleNumerator(w64, h64, choose));
    cinfo.scale_denom = 8;
    jpeg_start_decompress(&cinfo);
    if (!scansComplete(cinfo)) {
        why = Refusal::Incomplete;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    if (cinfo.output_components != (cmyk ? 4 : 3)) {
        std::snprintf(err.message, sizeof err.message, "%s", "Unsupported colour components");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!out.createForOverwrite(w, h)) {
        why = Refusal::Memory;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Rows arrive top first; the buffer holds them bottom-up.
    if (cmyk) {
        // Adobe's programs store the inks inverted (255: no ink), others as they are.
        const bool inverted = cinfo.saw_Adobe_marker;
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                    JDIMENSION(w) * 4, 1);
        while (cinfo.output_scanline < cinfo.output_height) {
            const int y = int(cinfo.output_scanline);
            if (jpeg_read_scanlines(&cinfo, row, 1) == 0)
                break;
            const JSAMPLE *s = row[0];
            uchar *d = out.scanLine(h - 1 - y);
            for (int x = 0; x < w; ++x, s += 4, d += 3) {
                const int c = inverted ? s[0] : 255 - s[0], m = inverted ? s[1] : 255 - s[1];
                const int yellow = inverted ? s[2] : 255 - s[2], k = inverted ? s[3] : 255 - s[3];
                d[0] = uchar(yellow * k / 255);
                d[1] = uchar(m * k / 255);
                d[2] = uchar(c * k / 255);
            }
        }
    } else {
        readRows(cinfo, [&out, h](int y) { return out.scanLine(h - 1 - y); });
    }
    return finishRows(cinfo, err);
}

// Reads the whole picture from bytes in memory into its samples in the file's own colour space
// (YCCK as CMYK); as decodeInto for the refusals.
bool decodeSamplesInto(const uchar *mem, qint64 size, JpegSamples &out, JpegError &err, Refusal &why, qint64 &w64,
                       qint64 &h64)
{
    jpeg_decompress_struct cinfo;
    initError(err);
    cinfo.err = &err.pub;
    why = Refusal::Codec;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    decodinghelper::codecRunsHere("libjpeg");
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, mem, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    w64 = cinfo.image_width;
    h64 = cinfo.image_height;
    J_COLOR_SPACE space = cinfo.jpeg_color_space;
    if (space == JCS_YCCK)
        space = JCS_CMYK;
    const int components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
    if ((space != JCS_GRAYSCALE && space != JCS_YCbCr && space != JCS_RGB && space != JCS_CMYK)
        || cinfo.num_components != components) {
        std::snprintf(err.message, sizeof err.message, "%s", "Unsupported colour space");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!sizeAcceptable(cinfo, size, why)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    JpegSource src;
    src.mem = mem;
    src.size = size;
    if (!scansAllowed(cinfo, src, err)) {
        why = Refusal::Scans;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = space;
    jpeg_start_decompress(&cinfo);
    if (!scansComplete(cinfo)) {
        why = Refusal::Incomplete;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    if (cinfo.output_components != components) {
        std::snprintf(err.message, sizeof err.message, "%s", "Unsupported colour components");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // `out` lives in the caller's frame: the codec's jump back here skips none of its parts.
    // Every row is written below before the samples count as read (finishRows).
    try {
        out.samples.resize(std::size_t(w) * std::size_t(h) * std::size_t(components));
    } catch (const std::bad_alloc &) {
        why = Refusal::Memory;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    out.width = w;
    out.height = h;
    out.components = components;
    out.sampleSpace = space;
    out.fileSpace = cinfo.jpeg_color_space;
    for (int c = 0; c < 4; ++c) {
        out.hSampling[c] = c < components ? cinfo.comp_info[c].h_samp_factor : 0;
        out.vSampling[c] = c < components ? cinfo.comp_info[c].v_samp_factor : 0;
    }
    const std::size_t rowBytes = std::size_t(w) * std::size_t(components);
    readRows(cinfo, [&out, rowBytes](int y) { return out.samples.data() + std::size_t(y) * rowBytes; });
    return finishRows(cinfo, err);
}

// Destination manager that writes the encoded bytes to a QIODevice.
struct DeviceDest {
    jpeg_destination_mgr pub;
    QIODevice *device;
    bool failed;
    JOCTET buffer[64 * 1024];
};

void destInit(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<DeviceDest *>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
}

boolean destEmpty(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<DeviceDest *>(cinfo->dest);
    if (!d->failed && d->device->write(reinterpret_cast<const char *>(d->buffer), sizeof d->buffer) !=
                          qint64(sizeof d->buffer))
        d->failed = true;
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = sizeof d->buffer;
    return TRUE;
}

void destTerm(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<DeviceDest *>(cinfo->dest);
    const qint64 n = qint64(sizeof d->buffer - d->pub.free_in_buffer);
    if (!d->failed && n > 0 && d->device->write(reinterpret_cast<const char *>(d->buffer), n) != n)
        d->failed = true;
}

// What the encoder codes: the picture's size, the colour space and count of its samples, the
// file's colour space and each component's sampling (unset: the codec's defaults for the
// samples), and where row y (top first) of the samples lies.
struct EncodeJob {
    int width = 0;
    int height = 0;
    int components = 3;
    J_COLOR_SPACE samples = JCS_EXT_BGR;
    J_COLOR_SPACE file = JCS_UNKNOWN;
    const int *hSampling = nullptr;
    const int *vSampling = nullptr;
    std::function<const uchar *(int y)> row;
};

bool encodeRows(const EncodeJob &job, int quality, DeviceDest &dest)
{
    jpeg_compress_struct cinfo;
    JpegError err;
    initError(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest.pub.init_destination = destInit;
    dest.pub.empty_output_buffer = destEmpty;
    dest.pub.term_destination = destTerm;
    dest.failed = false;
    cinfo.dest = &dest.pub;
    cinfo.image_width = JDIMENSION(job.width);
    cinfo.image_height = JDIMENSION(job.height);
    cinfo.input_components = job.components;
    cinfo.in_color_space = job.samples;
    jpeg_set_defaults(&cinfo);
    if (job.file != JCS_UNKNOWN)
        jpeg_set_colorspace(&cinfo, job.file);
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    // Sampling factors the codec does not allow stop it at the start.
    for (int c = 0; job.hSampling && job.vSampling && c < cinfo.num_components && c < 4; ++c) {
        cinfo.comp_info[c].h_samp_factor = job.hSampling[c];
        cinfo.comp_info[c].v_samp_factor = job.vSampling[c];
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[16];
        const int y = int(cinfo.next_scanline);
        const int n = std::min(16, job.height - y);
        for (int i = 0; i < n; ++i) {
            rows[i] = const_cast<JSAMPROW>(job.row(y + i));
            if (!rows[i]) {
                jpeg_destroy_compress(&cinfo);
                return false;
            }
        }
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(n));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return !dest.failed;
}

bool encodeTo(const cDIBSection &dib, int quality, DeviceDest &dest, const JpegSampling *sampling = nullptr)
{
    // The buffer holds its rows bottom-up.
    const int h = dib.Height();
    EncodeJob job;
    job.width = dib.Width();
    job.height = h;
    job.row = [&dib, h](int y) { return dib.scanLine(h - 1 - y); };
    if (sampling && sampling->components == 3 && sampling->fileSpace == JCS_YCbCr) {
        // Only factors the coder can write: 1 to 4 each, at most 10 blocks in a unit of the
        // interleaved scan; else the codec's own.
        int blocks = 0;
        bool legal = true;
        for (int c = 0; c < 3; ++c) {
            legal = legal && sampling->hSampling[c] >= 1 && sampling->hSampling[c] <= 4 && sampling->vSampling[c] >= 1
                    && sampling->vSampling[c] <= 4;
            blocks += sampling->hSampling[c] * sampling->vSampling[c];
        }
        if (legal && blocks <= 10) {
            job.hSampling = sampling->hSampling;
            job.vSampling = sampling->vSampling;
        }
    }
    return encodeRows(job, quality, dest);
}

bool encodeSamplesTo(const JpegSamples &s, const std::function<const uchar *(int y)> &row, int quality,
                     DeviceDest &dest)
{
    EncodeJob job;
    job.width = s.width;
    job.height = s.height;
    job.components = s.components;
    job.samples = J_COLOR_SPACE(s.sampleSpace);
    job.file = J_COLOR_SPACE(s.fileSpace);
    job.hSampling = s.hSampling;
    job.vSampling = s.vSampling;
    job.row = row;
    return encodeRows(job, quality, dest);
}

bool hasJpegEnding(const QString &name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg"));
}

} // namespace

namespace {

// The kind of fault the codec's last message tells of, by its message code.
refusal::Kind kindOfCodecMessage(int code)
{
    switch (code) {
    case JERR_OUT_OF_MEMORY: return refusal::Kind::NotEnoughMemory;
    case JERR_INPUT_EOF:
    case JERR_INPUT_EMPTY:
    case JWRN_JPEG_EOF: return refusal::Kind::CutShort;
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_ARITH_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL: return refusal::Kind::CompressionNotRead;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW: return refusal::Kind::TooLarge;
    case JERR_NO_SOI: return refusal::Kind::NotAPicture;
    default: return refusal::Kind::Damaged;
    }
}

// The refusal for decodeJpegFile's callers.
refusal::Refusal refusalOf(Refusal why, const JpegError &err, qint64 w, qint64 h, qint64 size,
                           const QString &from = QStringLiteral("[LoadJpeg] "))
{
    using refusal::Kind;
    switch (why) {
    case Refusal::Size:
        return {Kind::TooLarge,
                from + QStringLiteral("The header declares %1 x %2 pixels, outside the allowed picture sizes").arg(w).arg(h)};
    case Refusal::Density:
        return {Kind::TooLargeForItsBytes,
                from + QStringLiteral("The header declares %1 x %2 pixels, more than a file of %3 bytes can hold")
                           .arg(w)
                           .arg(h)
                           .arg(size)};
    case Refusal::Incomplete: return {Kind::CutShort, from + QStringLiteral("The scans end before the picture is complete")};
    case Refusal::Memory: return {Kind::NotEnoughMemory, from + QStringLiteral("Not enough memory for the picture")};
    case Refusal::Scans: return jpegScanRefusalOf(err.scans, from);
    default: return {kindOfCodecMessage(err.pub.msg_code), from + QString::fromLocal8Bit(err.message)};
    }
}

// Decodes the JPEG bytes in memory through `decode` (the source, the codec's error, the
// refusal, the declared size); false with the refusal in fehler.
template <class Decode>
bool decodeBytes(const QByteArray &bytes, refusal::Refusal *fehler, Decode decode)
{
    if (bytes.isEmpty()) {
        if (fehler)
            *fehler = {refusal::Kind::NotAPicture, QStringLiteral("[LoadJpeg] Not a JPEG file of a size this program reads")};
        return false;
    }
    auto err = std::make_unique<JpegError>();
    Refusal why = Refusal::None;
    qint64 w = 0, h = 0;
    JpegSource src;
    src.mem = reinterpret_cast<const uchar *>(bytes.constData());
    src.size = bytes.size();
    if (!decode(src, *err, why, w, h)) {
        if (fehler)
            *fehler = refusalOf(why, *err, w, h, bytes.size());
        return false;
    }
    return true;
}

} // namespace

bool decodeJpegDescriptor(int fd, cDIBSection &Dib, const JpegScaleChooser &waehle, QSize *quelle,
                          refusal::Refusal *fehler)
{
    auto refuse = [&](const refusal::Refusal &found) {
        if (fehler)
            *fehler = found;
        return false;
    };
    if (quelle)
        *quelle = QSize(0, 0);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0)
        return refuse({refusal::Kind::NotAPicture, QStringLiteral("[LoadJpeg] Not a JPEG file of a size this program reads")});
    // Read from its start in pieces through one buffer (pieceSource), whatever the file's size.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return refuse({refusal::Kind::CannotOpen, QStringLiteral("[LoadJpeg] Cannot read the file")});
    JpegSource src;
    src.size = st.st_size;
    src.fd = fd;
    cDIBSection decoded;
    auto err = std::make_unique<JpegError>();
    Refusal why = Refusal::None;
    qint64 w = 0, h = 0;
    const bool ok = decodeInto(src, decoded, *err, why, w, h, waehle);
    if (quelle)
        *quelle = QSize(int(w), int(h));
    if (!ok)
        return refuse(refusalOf(why, *err, w, h, st.st_size));
    Dib.swap(decoded);
    return true;
}

bool decodeJpegFile(const QString &Datei, cDIBSection &Dib, refusal::Refusal *fehler)
{
    return decodeJpegFileScaled(Datei, Dib, {}, nullptr, fehler);
}

bool decodeJpegBytesHere(const QByteArray &bytes, cDIBSection &Dib, const JpegScaleChooser &waehle, QSize *quelle,
                         refusal::Refusal *fehler)
{
    if (quelle)
        *quelle = QSize(0, 0);
    cDIBSection decoded;
    qint64 w = 0, h = 0;
    const bool ok = decodeBytes(bytes, fehler, [&](const JpegSource &src, JpegError &err, Refusal &why, qint64 &w64, qint64 &h64) {
        const bool done = decodeInto(src, decoded, err, why, w64, h64, waehle);
        w = w64;
        h = h64;
        return done;
    });
    if (quelle)
        *quelle = QSize(int(w), int(h));
    if (ok)
        Dib.swap(decoded);
    return ok;
}

bool decodeJpegBytes(const QByteArray &bytes, cDIBSection &Dib, refusal::Refusal *fehler)
{
    return decodeJpegBytesScaled(bytes, Dib, {}, nullptr, fehler);
}

bool LoadJpeg(cDIBSection &Dib, const QString &Datei, refusal::Refusal *fehler)
{
    if (!hasJpegEnding(Datei))
        return false;
    return decodeJpegFile(Datei, Dib, fehler);
}

bool LoadJpegDrawn(cDIBSection &Dib, const QString &Datei, const NearestDrawChooser &zeichnung, bool &gezeichnet,
                   refusal::Refusal *fehler)
{
    gezeichnet = false;
    if (!hasJpegEnding(Datei))
        return false;
    return decodeJpegFileDrawn(Datei, Dib, zeichnung, gezeichnet, fehler);
}

bool jpegRefusalIsFinal(const refusal::Refusal &reason)
{
    switch (reason.kind) {
    case refusal::Kind::TookTooLong:
    case refusal::Kind::DecoderEnded:
    case refusal::Kind::DecoderOverstepped:
    case refusal::Kind::AnswerNotFitting:
    case refusal::Kind::BrokenOff:
    case refusal::Kind::SystemRefusedProcess: return true;
    case refusal::Kind::NotAPicture: return false;
    default: return !refusal::ofTheMoment(reason.kind);
    }
}

bool encodeJpegTo(const cDIBSection &Dib, int Qualitaet, QIODevice &ziel)
{
    if (!Dib.isCreated() || !ziel.isWritable())
        return false;
    auto dest = std::make_unique<DeviceDest>();
    dest->device = &ziel;
    return encodeTo(Dib, Qualitaet, *dest);
}

bool encodeJpegTo(const cDIBSection &Dib, int Qualitaet, QIODevice &ziel, const JpegSampling &sampling)
{
    if (!Dib.isCreated() || !ziel.isWritable())
        return false;
    auto dest = std::make_unique<DeviceDest>();
    dest->device = &ziel;
    return encodeTo(Dib, Qualitaet, *dest, &sampling);
}

namespace {

// Where the frame's marker lies: the tables and other segments from `at` (the end of the
// application segments) passed over as the codec passes them; -1 where no frame header starts
// before a scan, the end marker or the end of the bytes.
qsizetype frameMarkerAt(const QByteArray &bytes, qsizetype at)
{
    const auto u8 = [&bytes](qsizetype i) { return int(uchar(bytes[i])); };
    for (;;) {
        while (at + 1 < bytes.size() && (u8(at) != 0xFF || u8(at + 1) == 0xFF))
            ++at;
        if (at + 4 > bytes.size())
            return -1;
        const int marker = u8(at + 1);
        const qsizetype length = (u8(at + 2) << 8) | u8(at + 3);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return at;
        if (marker == 0xDA || marker == 0xD9 || length < 2)
            return -1;
        at += 2 + length;
    }
}

} // namespace

bool readJpegFrameSize(const QByteArray &head, QSize &size)
{
    std::vector<jpegsegments::Segment> segments;
    qsizetype at = 0;
    if (!jpegsegments::headerSegments(head, segments, at))
        return false;
    at = frameMarkerAt(head, at);
    if (at < 0 || at + 9 > head.size())
        return false;
    const auto u8 = [&head](qsizetype i) { return int(uchar(head[i])); };
    size = QSize((u8(at + 7) << 8) | u8(at + 8), (u8(at + 5) << 8) | u8(at + 6));
    return true;
}

bool readJpegSampling(const QByteArray &bytes, JpegSampling &out)
{
    // Read from the markers as the codec reads them (no codec runs on a file here): the frame's
    // components and their factors, the colour space by the codec's rules (JFIF and Adobe markers,
    // then the components' ids).
    std::vector<jpegsegments::Segment> segments;
    qsizetype at = 0;
    if (!jpegsegments::headerSegments(bytes, segments, at))
        return false;
    bool jfif = false, adobe = false;
    int transform = -1;
    for (const jpegsegments::Segment &s : segments) {
        if (s.marker == 0xE0 && s.startsWith(bytes, "JFIF\0", 5))
            jfif = true;
        if (s.marker == 0xEE && s.startsWith(bytes, "Adobe", 5) && s.dataStart() + 11 < s.end) {
            adobe = true;
            transform = uchar(bytes[s.dataStart() + 11]);
        }
    }
    const auto u8 = [&bytes](qsizetype i) { return int(uchar(bytes[i])); };
    at = frameMarkerAt(bytes, at);
    if (at < 0)
        return false;
    const qsizetype length = (u8(at + 2) << 8) | u8(at + 3);
    if (at + 2 + length > bytes.size() || length < 8)
        return false;
    JpegSampling s;
    s.components = u8(at + 9);
    if (s.components < 1 || length < 8 + 3 * s.components)
        return false;
    int ids[4] = {};
    for (int c = 0; c < s.components && c < 4; ++c) {
        ids[c] = u8(at + 10 + 3 * c);
        s.hSampling[c] = u8(at + 11 + 3 * c) >> 4;
        s.vSampling[c] = u8(at + 11 + 3 * c) & 15;
        // Factors of 1 to 4, as the codec reads a frame; it refuses any other.
        if (s.hSampling[c] < 1 || s.hSampling[c] > 4 || s.vSampling[c] < 1 || s.vSampling[c] > 4)
            return false;
    }
    switch (s.components) {
    case 1: s.fileSpace = JCS_GRAYSCALE; break;
    case 3:
        if (jfif)
            s.fileSpace = JCS_YCbCr;
        else if (adobe)
            s.fileSpace = transform == 0 ? JCS_RGB : JCS_YCbCr;
        else if (ids[0] == 'R' && ids[1] == 'G' && ids[2] == 'B')
            s.fileSpace = JCS_RGB;
        else
            s.fileSpace = JCS_YCbCr;
        break;
    case 4: s.fileSpace = adobe && transform == 2 ? JCS_YCCK : JCS_CMYK; break;
    default: s.fileSpace = JCS_UNKNOWN; break;
    }
    out = s;
    return true;
}

QString jpegGroessenFehler(qint64 w, qint64 h)
{
    if (w <= kGroessteJpegSeite && h <= kGroessteJpegSeite)
        return {};
    return QStringLiteral("Das Bild ist mit %1 × %2 Pixeln zu groß für eine JPEG-Datei (höchstens %3 Pixel je Seite).")
        .arg(w)
        .arg(h)
        .arg(kGroessteJpegSeite);
}

namespace {

// Writes the file Datei through `write` as SaveJpeg does: replaced only once complete, a file
// replaced keeping its times and permission bits.
bool writeLikeSaveJpeg(const QString &Datei, QString *fehler, const std::function<bool(QIODevice &)> &write)
{
    // Times and permissions of a file being replaced; a link standing there is replaced by the
    // new file, and what it points to is neither written nor looked at.
    const QFileInfo old(Datei);
    const bool existed = old.isFile() && !old.isSymLink();
    const QDateTime modified = existed ? old.lastModified() : QDateTime();
    const QDateTime accessed = existed ? old.lastRead() : QDateTime();
    const QFileDevice::Permissions permissions = existed ? old.permissions() : QFileDevice::Permissions();

    SafeSaveFile out(Datei);
    if (!out.open(QIODevice::WriteOnly) || !write(out) || !out.commit()) {
        // The unfinished temporary file goes with `out`.
        if (fehler)
            *fehler = out.failureReason();
        return false;
    }

    if (existed) {
        // Failures here leave the new picture in place; the result stays true.
        QFile written(Datei);
        if (written.open(QIODevice::ReadOnly)) {
            written.setFileTime(modified, QFileDevice::FileModificationTime);
            written.setFileTime(accessed, QFileDevice::FileAccessTime);
            written.close();
        }
        QFile::setPermissions(Datei, permissions);
    }
    return true;
}

} // namespace

bool SaveJpeg(const cDIBSection &Dib, const QString &Datei, int Qualitaet, QString *fehler)
{
    if (fehler)
        fehler->clear();
    if (!Dib.isCreated() || Datei.isEmpty())
        return false;
    return writeLikeSaveJpeg(Datei, fehler, [&](QIODevice &out) {
        auto dest = std::make_unique<DeviceDest>();
        dest->device = &out;
        return encodeTo(Dib, Qualitaet, *dest);
    });
}

bool SaveJpegRows(int breite, int hoehe, const std::function<const uchar *(int y)> &zeile, const QString &Datei,
                  int Qualitaet, QString *fehler)
{
    if (fehler)
        fehler->clear();
    if (breite <= 0 || hoehe <= 0 || !zeile || Datei.isEmpty())
        return false;
    return writeLikeSaveJpeg(Datei, fehler, [&](QIODevice &out) {
        auto dest = std::make_unique<DeviceDest>();
        dest->device = &out;
        EncodeJob job;
        job.width = breite;
        job.height = hoehe;
        job.row = zeile;
        return encodeRows(job, Qualitaet, *dest);
    });
}

bool SaveJpegBytes(const QByteArray &Bytes, const QString &Datei, QString *fehler)
{
    if (fehler)
        fehler->clear();
    if (Bytes.isEmpty() || Datei.isEmpty())
        return false;
    return writeLikeSaveJpeg(Datei, fehler, [&](QIODevice &out) { return out.write(Bytes) == Bytes.size(); });
}

bool decodeJpegSamples(const QByteArray &bytes, JpegSamples &out, refusal::Refusal *fehler)
{
    JpegSamples decoded;
    const bool ok = decodeBytes(bytes, fehler, [&](const JpegSource &src, JpegError &err, Refusal &why, qint64 &w, qint64 &h) {
        return decodeSamplesInto(src.mem, src.size, decoded, err, why, w, h);
    });
    if (ok)
        out = std::move(decoded);
    return ok;
}

bool encodeJpegSamples(const JpegSamples &s, int Qualitaet, QIODevice &ziel)
{
    const std::size_t expected = std::size_t(std::max(0, s.width)) * std::size_t(std::max(0, s.height))
                                 * std::size_t(std::max(0, s.components));
    if (s.width <= 0 || s.height <= 0 || s.components < 1 || s.components > 4 || s.samples.size() != expected
        || !ziel.isWritable())
        return false;
    auto dest = std::make_unique<DeviceDest>();
    dest->device = &ziel;
    const std::size_t rowBytes = std::size_t(s.width) * std::size_t(s.components);
    return encodeSamplesTo(
        s, [&s, rowBytes](int y) { return s.samples.data() + std::size_t(y) * rowBytes; }, Qualitaet, *dest);
}

bool encodeJpegSampleRows(const JpegSamples &shape, const std::function<const uchar *(int y)> &row, int Qualitaet,
                          QIODevice &ziel)
{
    if (shape.width <= 0 || shape.height <= 0 || shape.components < 1 || shape.components > 4 || !row
        || !ziel.isWritable())
        return false;
    auto dest = std::make_unique<DeviceDest>();
    dest->device = &ziel;
    return encodeSamplesTo(shape, row, Qualitaet, *dest);
}

namespace {

// Decodes the stream (after its tables, where given) to nowhere, a row at a time; false with the
// reason in err or why.
bool decodeToNowhere(const QByteArray &tables, const QByteArray &stream, JpegError &err, Refusal &why)
{
    jpeg_decompress_struct cinfo;
    initError(err);
    cinfo.err = &err.pub;
    why = Refusal::Codec;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    if (!tables.isEmpty()) {
        jpeg_mem_src(&cinfo, reinterpret_cast<const uchar *>(tables.constData()), static_cast<unsigned long>(tables.size()));
        jpeg_read_header(&cinfo, FALSE);
    }
    jpeg_mem_src(&cinfo, reinterpret_cast<const uchar *>(stream.constData()), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    JpegSource src;
    src.mem = reinterpret_cast<const uchar *>(stream.constData());
    src.size = stream.size();
    if (!scansAllowed(cinfo, src, err)) {
        why = Refusal::Scans;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // The samples as the stream codes them: no colour conversion to refuse.
    cinfo.out_color_space = cinfo.jpeg_color_space;
    jpeg_start_decompress(&cinfo);
    if (!scansComplete(cinfo)) {
        why = Refusal::Incomplete;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
    while (cinfo.output_scanline < cinfo.output_height)
        if (jpeg_read_scanlines(&cinfo, row, 1) == 0)
            break;
    return finishRows(cinfo, err);
}

} // namespace

std::optional<refusal::Refusal> jpegStreamDamage(const QByteArray &tables, const QByteArray &stream, const QString &from)
{
    if (stream.isEmpty())
        return refusal::Refusal{refusal::Kind::Damaged, from + QStringLiteral("The JPEG data are empty")};
    auto err = std::make_unique<JpegError>();
    Refusal why = Refusal::None;
    if (decodeToNowhere(tables, stream, *err, why))
        return std::nullopt;
    return refusalOf(why, *err, 0, 0, stream.size(), from);
}

bool jpegDensityAllowed(qint64 pixels, qint64 bytes, bool arithmetic, bool progressive)
{
    return (arithmetic && !progressive) || pixels <= kJpegPixelsPerByte * bytes;
}

bool jpegWarningIsHarmless(const QString &text)
{
    jpeg_error_mgr err;
    jpeg_std_error(&err);
    const QByteArray said = text.toLatin1();
    for (const int code : kHarmlessWarnings)
        if (code <= err.last_jpeg_message && saysMessage(said, err.jpeg_message_table[code]))
            return true;
    return false;
}

refusal::Refusal jpegScanRefusalOf(int scans, const QString &from)
{
    return {refusal::Kind::TooManyScans,
            from + QStringLiteral("The picture data come in %1 scans, more than the %2 read").arg(scans).arg(kJpegMostScans)};
}

refusal::Refusal jpegWarningRefusal(const QString &text, const QString &from)
{
    jpeg_error_mgr err;
    jpeg_std_error(&err);
    const bool cutShort = saysMessage(text.toLatin1(), err.jpeg_message_table[JWRN_JPEG_EOF]);
    return {cutShort ? refusal::Kind::CutShort : refusal::Kind::Damaged, from + text};
}
