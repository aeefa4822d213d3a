/*
 * Reads picture files into memory within a size limit and holds what the reader classes have in
 * common. ladeDatei fetches the bytes through readPictureBytes and passes them to ladeDaten, which
 * runs the reader's decode and turns a lack of memory into a refusal. beginne, setzeGroesse and
 * refuse manage the state that a decode leaves behind. unpackBits stands apart and unpacks
 * run-length data.
 */
#include "picture/picture_file_reader.h"

#include "picture/decoding_seam.h"
#include "picture/window_picture.h"
#include "platform/system_error.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <new>

namespace {

constexpr qint64 kMaxFile = kMostPictureFileBytes;

} // namespace

// The same read for callers that want only the text of the refusal; fehler is left alone on
// success.
bool readPictureBytes(const QString &FileName, const char *name, QByteArray &data, QString &fehler)
{
    refusal::Refusal found;
    if (readPictureBytes(FileName, name, data, found))
        return true;
    fehler = found.text();
    return false;
}

bool readPictureBytes(const QString &FileName, const char *name, QByteArray &data, refusal::Refusal &fehler)
{
    using refusal::Kind;
    data.clear();
    const QString prefix = QLatin1Char('[') + QLatin1String(name) + QStringLiteral("] ");
    // Empties data as well, so a refused read never hands back part of a file.
    auto refuse = [&](Kind kind, const QString &text, int systemError = 0) {
        data.clear();
        fehler = refusal::Refusal{kind, prefix + text, systemError};
        return false;
    };
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(refusal::ofUnopened(FileName, {}).kind, QStringLiteral("Cannot open the file: ") + f.errorString(),
                      systemFehlernummer(f.errorString()));
    // Asked after opening, so a missing file is refused as one that cannot be opened.
    if (!QFileInfo(FileName).isFile())
        return refuse(Kind::NotAFile, QStringLiteral("Not a regular file"));
    if (f.size() > kMaxFile)
        return refuse(Kind::TooLarge, QStringLiteral("The file is too large"));
    try {
        // What the file holds now and one byte more, so that a file that grows while it is read
        // is not read without end (read() takes the memory for the whole count first).
        data = f.read(f.size() + 1);
    } catch (const std::bad_alloc &) {
        return refuse(Kind::NotEnoughMemory, QStringLiteral("Not enough memory for the file"));
    }
    // The file may have grown since its size was checked: one that was exactly at the limit can
    // now give one byte too many.
    if (data.size() > kMaxFile)
        return refuse(Kind::TooLarge, QStringLiteral("The file is too large"));
    // read() returns its bytes without an error sign, so a failure part way shows only here.
    if (f.error() != QFileDevice::NoError)
        return refuse(Kind::CannotOpen, QStringLiteral("Cannot read the file: ") + f.errorString(),
                      systemFehlernummer(f.errorString()));
    return true;
}

// Unpacks until outLength bytes are written and returns how many input bytes that took, or a kRun
// code. The bytes 2, 1, 2, 3, 254, 170 with outLength 6 give 1, 2, 3 and three times 170, and
// return 6. Output written before a fault stays.
qint64 unpackBits(const uchar *in, qint64 n, uchar *out, qint64 outLength)
{
    qint64 i = 0, o = 0;
    while (o < outLength) {
        if (i >= n)
            return kRunDataEnd;
        const int c = in[i++];
        if (c < 128) {
            const qint64 count = c + 1;
            // Both limits are tested before copying; a run that breaks both is reported as leaving
            // the row.
            if (count > outLength - o)
                return kRunLeavesRow;
            if (count > n - i)
                return kRunDataEnd;
            std::memcpy(out + o, in + i, std::size_t(count));
            i += count;
            o += count;
        } else if (c > 128) {
            // 129 to 255 stand for 128 down to 2 repeats. 128 itself matches neither branch and is
            // skipped.
            const qint64 count = 257 - c;
            if (count > outLength - o)
                return kRunLeavesRow;
            if (i >= n)
                return kRunDataEnd;
            std::memset(out + o, in[i++], std::size_t(count));
            o += count;
        }
    }
    return i;
}

bool PictureFileReader::ladeDatei(const QString &FileName)
{
    QByteArray data;
    refusal::Refusal fehler;
    if (!readPictureBytes(FileName, m_ladename.toLatin1().constData(), data, fehler)) {
        // Running on empty data comes first: a decode that calls beginne() resets the refusal, so
        // the reason is kept afterwards.
        ladeDaten(QByteArray());
        keep(fehler);
        return false;
    }
    return ladeDaten(data);
}

bool PictureFileReader::ladeDaten(const QByteArray &data)
{
    decodinghelper::codecRunsHere(m_ladename.toLatin1().constData());
    try {
        return decode(data);
    } catch (const std::bad_alloc &) {
        // Drops a bitmap that may be half built. Exceptions other than bad_alloc pass through.
        m_bitmap.clear();
        keep({refusal::Kind::NotEnoughMemory, QLatin1Char('[') + m_ladename + QStringLiteral("] Not enough memory for the picture")});
        return false;
    }
}

// Clears what the last picture left, so a reader can be used again; scale mode and autoscale stay.
void PictureFileReader::beginne()
{
    m_bitmap.clear();
    m_width = m_height = m_twipsWidth = m_twipsHeight = 0;
    m_refused = false;
}

bool PictureFileReader::refuse(refusal::Kind kind, const char *text)
{
    keep({kind, QLatin1Char('[') + m_ladename + QStringLiteral("] ") + QLatin1String(text)});
    return false;
}

// Sets pixels and twips together so that the two sizes always agree.
void PictureFileReader::setzeGroesse(int Breite, int Hoehe)
{
    m_width = Breite;
    m_height = Hoehe;
    const auto twips = PixelsToTwips(Breite, Hoehe);
    m_twipsWidth = twips.first;
    m_twipsHeight = twips.second;
}

// Scale mode 0 gives pixels, 1 gives twips, and other modes give 0.
int PictureFileReader::breiteInEinheit() const
{
    return m_scaleMode == 0 ? m_width : m_scaleMode == 1 ? m_twipsWidth : 0;
}

int PictureFileReader::hoeheInEinheit() const
{
    return m_scaleMode == 0 ? m_height : m_scaleMode == 1 ? m_twipsHeight : 0;
}

void PictureFileReader::zeichne(QImage &PicObj) const
{
    // The size passed is in pixels whatever the scale mode.
    m_bitmap.DrawBitmap(m_width, m_height, PicObj, m_autoscale);
}
