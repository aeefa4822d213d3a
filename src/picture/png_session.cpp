#include "picture/png_session.h"

#include <cstdio>
#include <cstring>

namespace pngreader {

namespace {

void onError(png_structp png, png_const_charp message)
{
    auto *s = static_cast<Session *>(png_get_error_ptr(png));
    std::snprintf(s->error, sizeof s->error, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// The codec library reads past what libpng warns of.
void onWarning(png_structp, png_const_charp) {}

// Whether libpng, reading a picture of `height` rows, has every row of it.
bool rowsComplete(png_structp png, png_uint_32 height, bool interlaced)
{
    // libpng counts the rows of a pass, and the passes (seven of an interlaced picture) only as
    // each ends.
    return interlaced ? png_get_current_pass_number(png) >= 7 : png_get_current_row_number(png) >= height;
}

void readData(png_structp png, png_bytep to, std::size_t n)
{
    auto *s = static_cast<Session *>(png_get_io_ptr(png));
    if (s->height > 0 && rowsComplete(png, s->height, s->interlaced)) {
        s->rowsDone = true;
        png_error(png, "The rows are complete");
    }
    if (n > s->inSize - s->inAt) {
        s->kind = refusal::Kind::CutShort;
        png_error(png, "The file ends before its picture is complete");
    }
    std::memcpy(to, s->in + s->inAt, n);
    s->inAt += n;
}

} // namespace

Session::~Session()
{
    if (writing)
        png_destroy_write_struct(&png, &info);
    else if (png)
        png_destroy_read_struct(&png, &info, nullptr);
}

bool Session::startReading(const QByteArray &file, ::refusal::Refusal &why)
{
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        why = {::refusal::Kind::NotEnoughMemory, QStringLiteral("[PNG] The decoder cannot start")};
        return false;
    }
    in = reinterpret_cast<const uchar *>(file.constData());
    inSize = std::size_t(file.size());
    png_set_read_fn(png, this, readData);
    return true;
}

bool Session::startWriting()
{
    writing = true;
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    info = png ? png_create_info_struct(png) : nullptr;
    return info != nullptr;
}

::refusal::Refusal Session::refused() const
{
    return refusal.value_or(::refusal::Refusal{kind, QStringLiteral("[PNG] ") + QString::fromLatin1(error)});
}

} // namespace pngreader
