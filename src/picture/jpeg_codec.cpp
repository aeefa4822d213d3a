#include "picture/jpeg_codec.h"

#include "picture/dib_section.h"
#include "picture/picture_limits.h"
#include "platform/safe_file.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>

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
    bool truncated;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    // Warnings (level -1): a file that ends too early is a failed read, not a picture
    // with a grey bottom. Other warnings (stray bytes before a marker, common in camera
    // files) are let through.
    auto *err = reinterpret_cast<JpegError *>(cinfo->err);
    if (level < 0 && err->pub.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

void outputMessage(j_common_ptr) {}

void initError(JpegError &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = errorExit;
    err.pub.emit_message = emitMessage;
    err.pub.output_message = outputMessage;
    err.truncated = false;
}

// Reads the header and the whole picture from file into out (created here).
bool decodeInto(std::FILE *file, cDIBSection &out)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    initError(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR; // grey pictures come out with equal channels
    if (!pictureSizeAllowed(cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    if (cinfo.output_components != 3 || !out.createForOverwrite(w, h)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Rows arrive top first; the buffer holds them bottom-up.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const int y = int(cinfo.output_scanline);
        const int n = std::min(16, h - y);
        for (int i = 0; i < n; ++i)
            rows[i] = out.scanLine(h - 1 - (y + i));
        if (jpeg_read_scanlines(&cinfo, rows, JDIMENSION(n)) == 0)
            break;
    }
    const bool complete = cinfo.output_scanline == cinfo.output_height;
    if (complete)
        jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return complete && !err.truncated;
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

bool encodeTo(const cDIBSection &dib, int quality, DeviceDest &dest)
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
    cinfo.image_width = JDIMENSION(dib.Width());
    cinfo.image_height = JDIMENSION(dib.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality < 1 ? 1 : quality > 100 ? 100 : quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const int h = dib.Height();
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW rows[16];
        const int y = int(cinfo.next_scanline);
        const int n = std::min(16, h - y);
        for (int i = 0; i < n; ++i)
            rows[i] = const_cast<JSAMPROW>(dib.scanLine(h - 1 - (y + i)));
        jpeg_write_scanlines(&cinfo, rows, JDIMENSION(n));
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return !dest.failed;
}

bool hasJpegEnding(const QString &name)
{
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String("jpg")) || lower.endsWith(QLatin1String("jpeg"));
}

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

} // namespace

bool LoadJpeg(cDIBSection &Dib, const QString &Datei)
{
    if (!hasJpegEnding(Datei))
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(QFile::encodeName(Datei).constData(), "rb"));
    if (!file)
        return false;
    cDIBSection decoded;
    if (!decodeInto(file.get(), decoded))
        return false;
    Dib.swap(decoded);
    return true;
}

bool SaveJpeg(const cDIBSection &Dib, const QString &Datei, int Qualitaet)
{
    if (!Dib.isCreated() || Datei.isEmpty())
        return false;
    // Times and permissions of a file being replaced; a link standing there is replaced by the
    // new file, and what it points to is neither written nor looked at.
    const QFileInfo old(Datei);
    const bool existed = old.isFile() && !old.isSymLink();
    const QDateTime modified = existed ? old.lastModified() : QDateTime();
    const QDateTime accessed = existed ? old.lastRead() : QDateTime();
    const QFileDevice::Permissions permissions = existed ? old.permissions() : QFileDevice::Permissions();

    SafeSaveFile out(Datei);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    auto dest = std::make_unique<DeviceDest>();
    dest->device = &out;
    if (!encodeTo(Dib, Qualitaet, *dest) || !out.commit())
        return false; // the unfinished temporary file goes with `out`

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
