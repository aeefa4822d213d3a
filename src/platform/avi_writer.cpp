/*
 * Writes an AVI video frame by frame and splits it into several RIFF segments when it outgrows the
 * segment limit. oeffne lays down headers with zeroed fields and reserved junk, schreibeFrame
 * appends one chunk per frame and changes segments when needed, and schliesse writes the last
 * index, goes back to fill in the headers and commits the file. m_pos is the append position from
 * which index offsets and sizes are computed. A failure sets m_kaputt, after which schreibeFrame
 * refuses and schliesse discards the file.
 */
#include "platform/avi_writer.h"

#include "platform/safe_file.h"
#include "platform/system_error.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 kAviifKeyframe = 0x10;
constexpr quint32 kAvifHasIndex = 0x10;
constexpr int kAvihGroesse = 56;
constexpr int kStrhGroesse = 56;
constexpr int kDmlhGroesse = 248;
// The super index: its header of 24 bytes and 16 bytes for each segment.
constexpr int kIndxDaten = 24 + 16 * AviSchreiber::kMaxSegmente;
// The "odml" list: its name, then "dmlh" with its header.
constexpr int kOdmlDaten = 4 + 8 + kDmlhGroesse;

void u16(QByteArray &b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}

void u32(QByteArray &b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void u64(QByteArray &b, quint64 v)
{
    char c[8];
    qToLittleEndian(v, c);
    b.append(c, 8);
}

void cc(QByteArray &b, const char (&c)[5])
{
    b.append(c, 4);
}

// RIFF chunks start at even positions, so an odd length takes one pad byte: 5 becomes 6, 6 stays.
qint64 gerade(qint64 n)
{
    return n + (n & 1);
}

} // namespace

quint32 AviSchreiber::fourcc(const char (&c)[5])
{
    return quint32(uchar(c[0])) | (quint32(uchar(c[1])) << 8) | (quint32(uchar(c[2])) << 16)
        | (quint32(uchar(c[3])) << 24);
}

AviSchreiber::AviSchreiber(const QString &ziel) : m_ziel(ziel) {}

AviSchreiber::~AviSchreiber() = default;

void AviSchreiber::setzeSegmentGrenze(qint64 grenze)
{
    m_grenze = std::clamp<qint64>(grenze, 64 * 1024, kSegmentGrenze);
}

bool AviSchreiber::scheitern(const QString &grund)
{
    m_fehler = grund;
    m_kaputt = true;
    return false;
}

bool AviSchreiber::schreibe(const QByteArray &b)
{
    if (m_datei->write(b) != b.size())
        return scheitern(systemFehlertext(m_datei->errorString()));
    m_pos += b.size();
    return true;
}

// Patches a size field already written, then returns to m_pos; without that last seek the next
// schreibe would overwrite what follows the field.
bool AviSchreiber::setze32(qint64 ort, quint32 wert)
{
    QByteArray b;
    u32(b, wert);
    if (!m_datei->seek(ort) || m_datei->write(b) != 4 || !m_datei->seek(m_pos))
        return scheitern(systemFehlertext(m_datei->errorString()));
    return true;
}

bool AviSchreiber::oeffne(const Format &format)
{
    m_format = format;
    m_fehler.clear();
    if (format.breite <= 0 || format.hoehe <= 0 || format.breite > 0x7fff || format.hoehe > 0x7fff
        || format.bitmapInfo.size() < 40)
        return scheitern(QStringLiteral("Unsupported video format"));
    // A rate of 0 would divide by zero in schliesse, where the time per frame is computed.
    m_format.rate = std::max<quint32>(1, format.rate);
    m_datei = std::make_unique<SafeSaveFile>(m_ziel);
    if (!m_datei->open(QIODevice::WriteOnly))
        return scheitern(systemFehlertext(m_datei->errorString()));
    m_pos = 0;
    m_riffOrt = 0;
    // The list sizes count the pad byte, the strf chunk's own size does not. A bitmapInfo of 40
    // bytes makes strlDaten 124 + kIndxDaten and hdrlDaten 344 + strlDaten.
    const qint64 strf = gerade(format.bitmapInfo.size());
    const quint32 strlDaten = quint32(4 + 8 + kStrhGroesse + 8 + strf + 8 + kIndxDaten);
    const quint32 hdrlDaten = quint32(4 + 8 + kAvihGroesse + 8 + strlDaten + 8 + kOdmlDaten);

    QByteArray h;
    cc(h, "RIFF");
    u32(h, 0); // set when the segment ends
    cc(h, "AVI ");
    cc(h, "LIST");
    u32(h, hdrlDaten);
    cc(h, "hdrl");
    cc(h, "avih");
    u32(h, kAvihGroesse);
    m_avihOrt = h.size();
    h.append(kAvihGroesse, '\0'); // filled by schliesse
    cc(h, "LIST");
    u32(h, strlDaten);
    cc(h, "strl");
    cc(h, "strh");
    u32(h, kStrhGroesse);
    m_strhOrt = h.size();
    h.append(kStrhGroesse, '\0');
    cc(h, "strf");
    u32(h, quint32(format.bitmapInfo.size()));
    h.append(format.bitmapInfo);
    if (format.bitmapInfo.size() & 1)
        h.append('\0');
    // Room for the super index and the "odml" list; stays junk while the video fits into one
    // segment.
    m_indxOrt = h.size();
    cc(h, "JUNK");
    u32(h, kIndxDaten);
    h.append(kIndxDaten, '\0');
    m_odmlOrt = h.size();
    cc(h, "JUNK");
    u32(h, kOdmlDaten);
    h.append(kOdmlDaten, '\0');
    if (!schreibe(h))
        return false;
    m_segmente = 1;
    m_framesGesamt = 0;
    m_framesErsterRiff = 0;
    m_segmentEintraege.clear();
    m_teilindizes.clear();
    m_groessterFrame = 0;
    QByteArray movi;
    // Points at the LIST id: the size field lies 4 bytes on, the name "movi" 8 and the first frame
    // 12.
    m_moviOrt = m_pos;
    cc(movi, "LIST");
    u32(movi, 0);
    cc(movi, "movi");
    m_offen = schreibe(movi);
    return m_offen;
}

bool AviSchreiber::beginneSegment()
{
    if (m_segmente >= kMaxSegmente)
        return scheitern(QStringLiteral("The video is too large"));
    ++m_segmente;
    m_riffOrt = m_pos;
    QByteArray b;
    cc(b, "RIFF");
    u32(b, 0);
    cc(b, "AVIX");
    m_moviOrt = m_riffOrt + b.size();
    cc(b, "LIST");
    u32(b, 0);
    cc(b, "movi");
    return schreibe(b);
}

// Ends the segment in an order the sizes depend on: the standard index belongs to the "movi" list,
// so it is written before that list's size is set; idx1 lies behind the list but inside the RIFF,
// whose size is set last.
bool AviSchreiber::beendeSegment(bool letztes)
{
    const QByteArray chunkId = QByteArray(m_format.komprimiert ? "00dc" : "00db");
    // A video that fits into one segment gets idx1 alone; once a second segment follows, the first
    // gets a standard index as well.
    const bool odml = !letztes || m_segmente > 1;
    if (odml) {
        // The segment's standard index, inside its "movi" list.
        QByteArray ix;
        const quint32 n = quint32(m_segmentEintraege.size());
        cc(ix, "ix00");
        u32(ix, 24 + 8 * n);
        u16(ix, 2);   // longs per entry
        ix.append('\0');  // sub type
        ix.append('\x01'); // an index of chunks
        u32(ix, n);
        ix.append(chunkId);
        u64(ix, quint64(m_moviOrt));
        u32(ix, 0);
        for (const Eintrag &e : m_segmentEintraege) {
            // The offset leads to the frame's data, behind its 8-byte chunk header, counted from
            // m_moviOrt: 20 for the first frame of a segment.
            u32(ix, quint32(e.ort + 8 - m_moviOrt)); // every frame a key frame: bit 31 clear
            u32(ix, e.groesse);
        }
        m_teilindizes.push_back({m_pos, quint32(ix.size()), n});
        if (!schreibe(ix))
            return false;
    }
    if (!setze32(m_moviOrt + 4, quint32(m_pos - m_moviOrt - 8)))
        return false;
    if (m_segmente == 1) {
        QByteArray idx;
        cc(idx, "idx1");
        u32(idx, quint32(16 * m_segmentEintraege.size()));
        // Here the offset leads to the chunk header instead and counts from the list's name, so
        // the first frame has offset 4.
        const qint64 basis = m_moviOrt + 8; // the "movi" name
        for (const Eintrag &e : m_segmentEintraege) {
            idx.append(chunkId);
            u32(idx, kAviifKeyframe);
            u32(idx, quint32(e.ort - basis));
            u32(idx, e.groesse);
        }
        if (!schreibe(idx))
            return false;
        m_framesErsterRiff = int(m_segmentEintraege.size());
    }
    if (!setze32(m_riffOrt + 4, quint32(m_pos - m_riffOrt - 8)))
        return false;
    m_segmentEintraege.clear();
    return true;
}

bool AviSchreiber::schreibeFrame(const char *daten, qint64 groesse)
{
    if (!m_offen || m_kaputt) {
        if (m_fehler.isEmpty())
            m_fehler = QStringLiteral("The video is not open");
        return false;
    }
    if (groesse < 0 || (groesse > 0 && !daten))
        return scheitern(QStringLiteral("No frame data"));
    const qint64 n = qint64(m_segmentEintraege.size()) + 1;
    // What the segment would hold with this frame and its indexes.
    auto bedarf = [&](qint64 frames) {
        // Counts 32 + 8 per frame for the standard index, although it is not known yet whether
        // this segment will need one, and in the first segment 8 + 16 per frame for idx1: 100
        // frames there take 2440 bytes of indexes.
        qint64 b = m_pos + 8 + gerade(groesse) - m_riffOrt + 32 + 8 * frames;
        if (m_segmente == 1)
            b += 8 + 16 * frames;
        return b;
    };
    if (bedarf(n) > m_grenze) {
        if (m_segmentEintraege.empty())
            return scheitern(QStringLiteral("A frame is too large for the video"));
        if (!beendeSegment(false) || !beginneSegment())
            return false;
        // The lambda reads m_pos, m_riffOrt and m_segmente by reference, so this call measures the
        // new segment, where the frame is the first.
        if (bedarf(1) > m_grenze)
            return scheitern(QStringLiteral("A frame is too large for the video"));
    }
    QByteArray kopf(m_format.komprimiert ? "00dc" : "00db");
    // The header holds the unpadded length; the pad byte written below is not part of it. A frame
    // of 0 bytes is a bare header and still counts as a frame.
    u32(kopf, quint32(groesse));
    const qint64 ort = m_pos;
    if (!schreibe(kopf))
        return false;
    if (groesse > 0) {
        if (m_datei->write(daten, groesse) != groesse)
            return scheitern(systemFehlertext(m_datei->errorString()));
        m_pos += groesse;
    }
    if ((groesse & 1) && !schreibe(QByteArray(1, '\0')))
        return false;
    m_segmentEintraege.push_back({ort, quint32(groesse)});
    m_groessterFrame = std::max(m_groessterFrame, quint32(groesse));
    ++m_framesGesamt;
    return true;
}

bool AviSchreiber::schliesse()
{
    if (!m_offen || m_kaputt) {
        if (m_fehler.isEmpty())
            m_fehler = QStringLiteral("The video is not open");
        verwerfe();
        return false;
    }
    if (!beendeSegment(true)) {
        verwerfe();
        return false;
    }
    const quint32 rate = m_format.rate;
    const quint32 puffer = std::max(m_format.pufferGroesse, m_groessterFrame);
    // These headers wait until now because they need the frame counts and the largest frame. They
    // overwrite the zeros of oeffne in place, so avih and strh must come to exactly 56 bytes each.
    QByteArray avih;
    u32(avih, 1000000 / rate);
    u32(avih, quint32(std::min<quint64>(quint64(m_groessterFrame) * rate, 0xffffffffu)));
    u32(avih, 0);
    u32(avih, kAvifHasIndex);
    // avih states the frames of the first segment, strh and dmlh those of the whole video.
    u32(avih, quint32(m_framesErsterRiff));
    u32(avih, 0);
    u32(avih, 1);
    u32(avih, puffer);
    u32(avih, quint32(m_format.breite));
    u32(avih, quint32(m_format.hoehe));
    avih.append(16, '\0');
    QByteArray strh;
    cc(strh, "vids");
    u32(strh, m_format.handler);
    u32(strh, 0); // flags
    u16(strh, 0); // priority
    u16(strh, 0); // language
    u32(strh, 0); // initial frames
    u32(strh, 1); // scale
    u32(strh, rate);
    u32(strh, 0); // start
    u32(strh, quint32(m_framesGesamt));
    u32(strh, m_format.pufferGroesse);
    u32(strh, 0); // quality
    u32(strh, 0); // sample size
    u16(strh, 0);
    u16(strh, 0);
    u16(strh, quint16(m_format.breite));
    u16(strh, quint16(m_format.hoehe));
    // Leaves the file position behind the patched header instead of at m_pos, so nothing may be
    // appended once it has been used.
    auto schreibeBei = [&](qint64 ort, const QByteArray &b) {
        return m_datei->seek(ort) && m_datei->write(b) == b.size();
    };
    bool ok = schreibeBei(m_avihOrt, avih) && schreibeBei(m_strhOrt, strh);
    if (ok && m_segmente > 1) {
        const QByteArray chunkId = QByteArray(m_format.komprimiert ? "00dc" : "00db");
        QByteArray indx;
        cc(indx, "indx");
        u32(indx, kIndxDaten);
        u16(indx, 4);   // longs per entry
        indx.append('\0'); // sub type
        indx.append('\0'); // an index of indexes
        u32(indx, quint32(m_teilindizes.size()));
        indx.append(chunkId);
        indx.append(12, '\0');
        for (const Teilindex &t : m_teilindizes) {
            u64(indx, quint64(t.ort));
            u32(indx, t.groesse);
            u32(indx, t.frames);
        }
        // Fills the reserved room exactly, so that the chunk behind it keeps its place: 3 segments
        // use 32 + 48 bytes and the rest is zero. The limit in beginneSegment keeps the entries
        // within the room.
        indx.append(8 + kIndxDaten - indx.size(), '\0');
        QByteArray odml;
        cc(odml, "LIST");
        u32(odml, kOdmlDaten);
        cc(odml, "odml");
        cc(odml, "dmlh");
        u32(odml, kDmlhGroesse);
        u32(odml, quint32(m_framesGesamt));
        odml.append(kDmlhGroesse - 4, '\0');
        ok = schreibeBei(m_indxOrt, indx) && schreibeBei(m_odmlOrt, odml);
    }
    if (!ok) {
        scheitern(systemFehlertext(m_datei->errorString()));
        verwerfe();
        return false;
    }
    m_offen = false;
    if (!m_datei->commit()) {
        scheitern(systemFehlertext(m_datei->errorString()));
        m_datei.reset();
        return false;
    }
    m_datei.reset();
    return true;
}

// schliesse also comes here when no file was ever created, so m_datei may be null.
void AviSchreiber::verwerfe()
{
    if (m_datei) {
        m_datei->cancelWriting();
        m_datei.reset();
    }
    m_offen = false;
}
