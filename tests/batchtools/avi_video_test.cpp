// Covers: src/batchtools/core/avi_frames.cpp, src/picture/picture_saving.cpp,
//   src/platform/avi_writer.cpp
// The video maker's writer: the file parsed back (headers, frames, key-frame flags, padding,
// OpenDML segments), ffprobe and ffmpeg reading it, and hostile frames.

#include "batchtools/core/avi_frames.h"
#include "common/message_recorder.h"
#include "common/picture_fixtures.h"
#include "common/read_only_folder.h"
#include "common/test_files.h"
#include "picture/bmp_file.h"
#include "picture/dib_section.h"
#include "picture/gif_writer.h"
#include "picture/picture_saving.h"
#include "picture/refusal_reasons.h"
#include "platform/avi_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// RIFF numbers are little-endian and may lie at any address, which this read allows on every host.
// It checks no bounds, so callers make sure that four bytes are there.
quint32 le32(const QByteArray &b, qint64 o)
{
    return qFromLittleEndian<quint32>(b.constData() + o);
}

// Needed for the base position in the "ix00" indexes, which has 64 bits so that it can reach
// beyond 4 GiB.
quint64 le64(const QByteArray &b, qint64 o)
{
    return qFromLittleEndian<quint64>(b.constData() + o);
}

// What a video holds, read back from its bytes.
struct Gelesen {
    QStringList segmente;     // "AVI ", "AVIX" ...
    // These hold the chunks' content without the eight header bytes, so offsets into them count
    // from the first content byte.
    QByteArray avih, strh, strf;
    QByteArray indx, dmlh;
    struct Frame {
        // Counted from the start of the file, which makes it comparable with the places the
        // indexes name.
        qint64 ort;      // of the chunk header
        QByteArray id;
        QByteArray daten;
    };
    std::vector<Frame> frames; // in file order
    std::vector<std::vector<qint64>> ixOrte; // per "ix00": the chunk headers its entries name
    // Raw entries of 16 bytes each, taken apart in pruefeAufbau.
    QByteArray idx1;
    // 0 means not found yet. No real place can be 0, because the file starts with "RIFF".
    qint64 moviErsterName = 0; // the place of the first "movi" name
    // Empty as long as the structure holds. Both walkers stop once it is set.
    QString fehler;
};

// Walks the chunks of [von, bis): lists recurse, everything is checked to stay inside.
void lauf(const QByteArray &b, qint64 von, qint64 bis, Gelesen &g)
{
    // Positions stay absolute through the recursion, since each level gets the whole file and only
    // the range changes.
    qint64 o = von;
    // Testing fehler here lets an error in an inner list end the outer loops as well.
    while (o < bis && g.fehler.isEmpty()) {
        // Comes before the size is read, so that le32 stays inside the range.
        if (o + 8 > bis) {
            g.fehler = QStringLiteral("chunk header beyond its list at %1").arg(o);
            return;
        }
        const QByteArray id = b.mid(o, 4);
        // Widened to 64 bits, so adding a size near 4 GiB to the position cannot overflow.
        const qint64 groesse = le32(b, o + 4);
        if (o + 8 + groesse > bis) {
            g.fehler = QStringLiteral("chunk %1 beyond its list").arg(QString::fromLatin1(id));
            return;
        }
        if (id == "LIST") {
            // A list starts with four bytes naming its kind, so its chunks begin at o + 12: eight
            // bytes of header and four of name.
            const QByteArray art = b.mid(o + 8, 4);
            if (art == "movi" && g.moviErsterName == 0)
                g.moviErsterName = o + 8;
            lauf(b, o + 12, o + 8 + groesse, g);
        } else if (id == "avih") {
            g.avih = b.mid(o + 8, groesse);
        } else if (id == "strh") {
            g.strh = b.mid(o + 8, groesse);
        } else if (id == "strf") {
            g.strf = b.mid(o + 8, groesse);
        } else if (id == "indx") {
            g.indx = b.mid(o + 8, groesse);
        } else if (id == "dmlh") {
            g.dmlh = b.mid(o + 8, groesse);
        } else if (id == "idx1") {
            g.idx1 = b.mid(o + 8, groesse);
        } else if (id == "00db" || id == "00dc") {
            // Both names are accepted here, "00db" for uncompressed and "00dc" for compressed
            // frames. pruefeAufbau then insists on the right one.
            g.frames.push_back({o, id, b.mid(o + 8, groesse)});
        } else if (id == "ix00") {
            // The entry count lies 12 bytes after the chunk's start and the base position 20 bytes
            // after it. Entries of eight bytes follow from 32: an offset to the base, then a size.
            const quint32 n = le32(b, o + 12);
            const quint64 basis = le64(b, o + 20);
            std::vector<qint64> orte;
            for (quint32 i = 0; i < n; ++i) {
                // An entry names the frame's data, which starts eight bytes after its chunk
                // header. With a base of 1000 and an offset of 508 the data is at 1508 and the
                // header at 1500, the value Frame::ort holds.
                orte.push_back(qint64(basis + le32(b, o + 32 + 8 * i)) - 8);
                // The top bit of the size marks a frame that depends on others. Each frame here is
                // a whole picture, so it must be clear.
                if (le32(b, o + 36 + 8 * i) & 0x80000000u)
                    g.fehler = QStringLiteral("a frame without the key-frame mark");
            }
            g.ixOrte.push_back(orte);
        }
        // A chunk of odd size is followed by a byte its size does not count: 3 bytes of content
        // take 8 + 3 + 1 = 12. If a writer left that byte out, this step would land beside the
        // next header.
        o += 8 + groesse + (groesse & 1);
        if ((o & 1) != 0)
            g.fehler = QStringLiteral("chunk at an odd place");
    }
}

// Collects all RIFF segments of a file into one result. An empty file gives no error and no
// segments, so callers have to check the content as well as fehler.
Gelesen lies(const QString &pfad)
{
    const QByteArray b = testfiles::readFile(pfad);
    Gelesen g;
    qint64 o = 0;
    // Twelve bytes are the smallest segment: "RIFF", the size and the name kept in segmente.
    while (o + 12 <= b.size() && g.fehler.isEmpty()) {
        if (b.mid(o, 4) != "RIFF") {
            g.fehler = QStringLiteral("no RIFF at %1").arg(o);
            break;
        }
        const qint64 groesse = le32(b, o + 4);
        if (o + 8 + groesse > b.size()) {
            g.fehler = QStringLiteral("RIFF beyond the file");
            break;
        }
        g.segmente << QString::fromLatin1(b.mid(o + 8, 4));
        lauf(b, o + 12, o + 8 + groesse, g);
        o += 8 + groesse;
    }
    // A rest of fewer than twelve bytes ends the loop without an error and is caught here.
    if (g.fehler.isEmpty() && o != b.size())
        g.fehler = QStringLiteral("bytes after the last RIFF");
    return g;
}

// The code stays at -1 when the program never started, so it cannot be taken for success.
struct Probe {
    int rc = -1;
    QString aus;
    QString fehler;
};

// Runs a program to its end and returns its exit code and output. A missing program becomes an
// error text, so the calling test fails with a reason instead of being skipped.
Probe starte(const QString &programm, const QStringList &argumente)
{
    QProcess p;
    p.start(programm, argumente);
    Probe r;
    if (!p.waitForStarted(10000)) {
        r.fehler = programm + QStringLiteral(" not found (scripts/install-deps.sh installs ffmpeg)");
        return r;
    }
    // QProcess collects both outputs while it waits, so a program that writes much does not block
    // on a full pipe.
    p.waitForFinished(120000);
    r.rc = p.exitCode();
    r.aus = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    r.fehler = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

// ffprobe's view of the video stream: codec, size, rate and the frames it counted.
QString ffprobe(const QString &pfad)
{
    // With -count_frames the stream is decoded to count its frames, so the number does not come
    // from the headers under test. The compact format puts everything on one line that can be
    // compared.
    const Probe p = starte(QStringLiteral("ffprobe"),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                            QStringLiteral("-show_entries"),
                            QStringLiteral("stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames"),
                            QStringLiteral("-of"), QStringLiteral("compact=p=0"), pfad});
    // Text on stderr counts as a failure even with exit code 0. The prefix makes the comparison
    // fail and shows the reason.
    return p.rc == 0 && p.fehler.isEmpty() ? p.aus : QStringLiteral("failed: ") + p.fehler;
}

// ffmpeg decodes every frame without a word on stderr.
void decodiertSauber(const QString &pfad)
{
    // The null output discards the pictures, which leaves the decoding and its error messages.
    const Probe p = starte(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                      pfad, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    EXPECT_EQ(p.rc, 0) << qPrintable(p.fehler);
    EXPECT_EQ(p.fehler, QString());
}

// n BMP frames of w x h, each a different picture; returns their paths.
QStringList frames(const QString &ordner, int n, int w, int h)
{
    // Removes what an earlier run left, so that the folder holds just these n frames.
    QDir(ordner).removeRecursively();
    QDir().mkpath(ordner);
    QStringList r;
    for (int i = 0; i < n; ++i) {
        // The frame number goes into two of the colours, so exchanged or repeated frames can be
        // told apart. The casts wrap at 256.
        cDIBSection d = dibtest::pictureOf(w, h, [i](int x, int y) {
            return dibtest::Bgr{{uchar(x * 2 + i * 7), uchar(y * 3), uchar((x ^ y) + i * 20)}};
        });
        // Three digits with leading zeros, f000 and f001, keep the names in frame order when
        // sorted.
        const QString p = ordner + QStringLiteral("f%1.bmp").arg(i, 3, 10, QLatin1Char('0'));
        EXPECT_TRUE(SpeicherDib(d, p, 0));
        r << p;
    }
    return r;
}

// Records the messages the writer would show, so that tests can compare them and no window waits
// for an answer.
class AviVideo : public ::testing::Test {
protected:
    void SetUp() override { rekorder.installiere(); }
    void TearDown() override
    {
        // The segment limit and the planned write error are set outside the writer's calls and
        // would carry over into the next test.
        Meldungsrekorder::entferne();
        avimaker::setzeSegmentGrenze(0);
        avimaker::setzeSchreibfehlerVorFrame(-1);
    }
    Meldungsrekorder rekorder;
};

// Checks the parts every video of these tests shares: one stream, the frame count in the
// headers, every frame named by the indexes and marked a key frame.
void pruefeAufbau(const Gelesen &g, int n, int w, int h, int rate, const char *chunk)
{
    // A failed ASSERT ends this helper, not the test that called it. The size checks below also
    // protect the reads, which reach up to byte 40 of the headers.
    ASSERT_TRUE(g.fehler.isEmpty()) << qPrintable(g.fehler);
    ASSERT_EQ(g.avih.size(), 56);
    ASSERT_EQ(g.strh.size(), 56);
    EXPECT_EQ(g.strh.left(4), QByteArray("vids"));
    // Rate divided by scale is the number of frames per second, so a scale of 1 makes the rate
    // that number.
    EXPECT_EQ(le32(g.strh, 20), 1u);                 // scale
    EXPECT_EQ(le32(g.strh, 24), quint32(rate));      // rate
    EXPECT_EQ(le32(g.strh, 32), quint32(n));         // length
    EXPECT_EQ(le32(g.avih, 24), 1u);                 // streams
    EXPECT_EQ(le32(g.avih, 32), quint32(w));
    EXPECT_EQ(le32(g.avih, 36), quint32(h));
    EXPECT_EQ(le32(g.strf, 4), quint32(w));
    EXPECT_EQ(le32(g.strf, 8), quint32(h));
    ASSERT_EQ(int(g.frames.size()), n);
    for (const auto &f : g.frames)
        EXPECT_EQ(f.id, QByteArray(chunk));
    // idx1 names the frames of the first segment, each a key frame, its place from the "movi" name.
    const int imErsten = int(le32(g.avih, 16));
    // The count in avih covers the first segment alone, while the length in strh covers the whole
    // video. For thirty frames with eleven in the first segment they are 11 and 30, and idx1 has
    // 11 entries.
    ASSERT_EQ(g.idx1.size(), 16 * imErsten);
    for (int i = 0; i < imErsten; ++i) {
        EXPECT_EQ(g.idx1.mid(16 * i, 4), QByteArray(chunk));
        EXPECT_EQ(le32(g.idx1, 16 * i + 4), 0x10u);
        // Both sides are file positions: the offset in idx1 counts from the "movi" name, so the
        // place of that name is added.
        EXPECT_EQ(g.moviErsterName + le32(g.idx1, 16 * i + 8), g.frames[i].ort);
        EXPECT_EQ(le32(g.idx1, 16 * i + 12), quint32(g.frames[i].daten.size()));
    }
    // A video of one segment does without the OpenDML super index. idx1 must then name every
    // frame.
    if (g.segmente.size() == 1) {
        EXPECT_EQ(imErsten, n);
        EXPECT_TRUE(g.indx.isEmpty());
        return;
    }
    // OpenDML: the super index names one standard index per segment, which name every frame.
    ASSERT_GE(g.indx.size(), 24);
    // The super index has one entry of 16 bytes per segment, starting at byte 24. The last four
    // bytes of an entry give its number of frames.
    const quint32 teile = le32(g.indx, 4);
    EXPECT_EQ(int(teile), g.segmente.size());
    EXPECT_EQ(int(g.ixOrte.size()), g.segmente.size());
    quint32 summe = 0;
    for (quint32 t = 0; t < teile; ++t)
        summe += le32(g.indx, 24 + 16 * t + 12);
    // For the uncompressed video with thirty frames this is 11 + 11 + 8.
    EXPECT_EQ(summe, quint32(n));
    std::vector<qint64> alle;
    for (const auto &ix : g.ixOrte)
        alle.insert(alle.end(), ix.begin(), ix.end());
    // The segments' indexes, joined in file order, must give the frames in the order they were
    // found. A missing, doubled or exchanged entry breaks the match.
    ASSERT_EQ(int(alle.size()), n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(alle[i], g.frames[i].ort);
    ASSERT_GE(g.dmlh.size(), 4);
    // The total of all segments stands here, which avih does not give for a video of several.
    EXPECT_EQ(le32(g.dmlh, 0), quint32(n));
}

TEST_F(AviVideo, UncompressedFramesPassThroughAndPlay)
{
    const QString o = testfiles::folder(QStringLiteral("avi_raw"));
    // 101 pixels make rows of 303 bytes, so each row needs one byte of padding and an error in the
    // row length shows.
    const QStringList f = frames(o + QStringLiteral("frames/"), 3, 101, 31);
    const QString video = o + QStringLiteral("raw.avi");
    std::vector<int> gemeldet;
    avimaker::Rueckmeldung r;
    // Records which frames were reported and in what order. Counting starts at 0.
    r.frameGeschrieben = [&](int i, const QString &) { gemeldet.push_back(i); };
    ASSERT_EQ(avimaker::schreibeVideo(video, f, {avimaker::Kompression::Unkomprimiert, 90, 7}, r),
              avimaker::Ergebnis::Fertig);
    EXPECT_EQ(gemeldet, (std::vector<int>{0, 1, 2}));
    const Gelesen g = lies(video);
    pruefeAufbau(g, 3, 101, 31, 7, "00db");
    ASSERT_EQ(g.segmente, QStringList{QStringLiteral("AVI ")});
    // Each frame holds its BMP's pixel bytes, rows padded to four bytes.
    for (int i = 0; i < 3; ++i) {
        cDib d;
        ASSERT_TRUE(d.CreateFromFile(f[i]));
        // 303 bytes padded to 304, times 31 rows: 9424 bytes.
        EXPECT_EQ(g.frames[i].daten.size(), 304 * 31);
        EXPECT_EQ(g.frames[i].daten, QByteArray(reinterpret_cast<const char *>(d.PointerToBits()), 304 * 31));
    }
    EXPECT_EQ(ffprobe(video), QStringLiteral("codec_name=rawvideo|codec_type=video|width=101|height=31|r_frame_rate=7/1|nb_read_frames=3"));
    decodiertSauber(video);
    // A video made without trouble shows no message.
    EXPECT_TRUE(rekorder.meldungen.empty());
}

TEST_F(AviVideo, MotionJpegFramesArePaddedAndPlay)
{
    const QString o = testfiles::folder(QStringLiteral("avi_mjpg"));
    // Neither side is a multiple of the eight-pixel JPEG block, so ffprobe would reveal a size
    // rounded up to whole blocks.
    const QStringList f = frames(o + QStringLiteral("frames/"), 4, 101, 33);
    const QString video = o + QStringLiteral("mjpg.avi");
    ASSERT_EQ(avimaker::schreibeVideo(video, f, {avimaker::Kompression::MotionJpeg, 90, 30}),
              avimaker::Ergebnis::Fertig);
    const Gelesen g = lies(video);
    pruefeAufbau(g, 4, 101, 33, 30, "00dc");
    // The codec is named twice, in the stream header and in the picture format, and both names
    // have to agree.
    EXPECT_EQ(le32(g.strh, 4), AviSchreiber::fourcc("MJPG"));
    EXPECT_EQ(le32(g.strf, 16), AviSchreiber::fourcc("MJPG"));
    for (const auto &fr : g.frames)
        EXPECT_TRUE(fr.daten.startsWith("\xFF\xD8")) << "a JPEG in every frame";
    EXPECT_EQ(ffprobe(video), QStringLiteral("codec_name=mjpeg|codec_type=video|width=101|height=33|r_frame_rate=30/1|nb_read_frames=4"));
    decodiertSauber(video);
}

TEST_F(AviVideo, OddChunksArePadded)
{
    // Frames of odd sizes straight through the writer: the parser refuses a chunk at an odd place.
    const QString video = testfiles::folder(QStringLiteral("avi_odd")) + QStringLiteral("odd.avi");
    // Uses the writer directly, because uncompressed rows always fill multiples of four bytes and
    // the size of a JPEG cannot be chosen.
    AviSchreiber s(video);
    AviSchreiber::Format f;
    f.breite = 1;
    f.hoehe = 1;
    f.bitmapInfo = QByteArray(41, '\0'); // an odd info block too
    ASSERT_TRUE(s.oeffne(f));
    ASSERT_TRUE(s.schreibeFrame("abc", 3));
    ASSERT_TRUE(s.schreibeFrame("defgh", 5));
    // The file is read back only after it has been closed.
    ASSERT_TRUE(s.schliesse()) << qPrintable(s.fehler());
    const Gelesen g = lies(video);
    ASSERT_TRUE(g.fehler.isEmpty()) << qPrintable(g.fehler);
    ASSERT_EQ(g.frames.size(), 2u);
    EXPECT_EQ(g.frames[1].daten, QByteArray("defgh"));
    // The header takes eight bytes and "abc" three, so the padding byte is at offset 11 and must
    // be zero.
    EXPECT_EQ(testfiles::readFile(video).at(g.frames[0].ort + 11), '\0');
}

TEST_F(AviVideo, OpenDmlSegmentsBeyondTheLimit)
{
    const QString o = testfiles::folder(QStringLiteral("avi_odml"));
    const QStringList eins = frames(o + QStringLiteral("frames/"), 1, 101, 300);
    QStringList liste;
    // One picture thirty times over: every frame has the same size, so the number per segment can
    // be worked out.
    for (int i = 0; i < 30; ++i)
        liste << eins.first();
    for (const auto k : {avimaker::Kompression::Unkomprimiert, avimaker::Kompression::MotionJpeg}) {
        const bool roh = k == avimaker::Kompression::Unkomprimiert;
        const QString video = o + (roh ? QStringLiteral("raw.avi") : QStringLiteral("mjpg.avi"));
        // Thirty frames of 91 200 bytes: eleven fit into each segment of 1 MiB. The JPEG frames
        // are about a fifth of that: segments of 64 KiB, the smallest there are, take three.
        const qint64 grenze = roh ? qint64(1) << 20 : qint64(1) << 16;
        // 1048576 / 91200 is 11.5, so eleven whole frames fit and the thirty need three segments.
        // 1 << 16 is 65536 bytes for the JPEG round.
        avimaker::setzeSegmentGrenze(grenze);
        ASSERT_EQ(avimaker::schreibeVideo(video, liste, {k, 100, 25}), avimaker::Ergebnis::Fertig);
        const Gelesen g = lies(video);
        pruefeAufbau(g, int(liste.size()), 101, 300, 25, roh ? "00db" : "00dc");
        // The uncompressed sizes give an exact number of segments. JPEG sizes depend on the
        // encoder, so that round checks a lower bound only.
        if (roh)
            EXPECT_EQ(g.segmente, (QStringList{QStringLiteral("AVI "), QStringLiteral("AVIX"), QStringLiteral("AVIX")}));
        else
            EXPECT_GE(g.segmente.size(), 3);
        for (const QString &s : g.segmente.mid(1))
            EXPECT_EQ(s, QStringLiteral("AVIX"));
        // Holds only if headers and indexes count towards the limit too, not just the frames.
        EXPECT_LE(QFileInfo(video).size(), g.segmente.size() * grenze);
        EXPECT_EQ(ffprobe(video), QStringLiteral("codec_name=%1|codec_type=video|width=101|height=300|r_frame_rate=25/1|nb_read_frames=%2")
                                      .arg(roh ? QStringLiteral("rawvideo") : QStringLiteral("mjpeg"))
                                      .arg(liste.size()));
        decodiertSauber(video);
    }
}

TEST_F(AviVideo, UnreadableFrameRepeatsThePreviousOne)
{
    const QString o = testfiles::folder(QStringLiteral("avi_hostile"));
    QStringList f = frames(o + QStringLiteral("frames/"), 4, 20, 10);
    // The second frame cut short, the third of another size.
    QByteArray kurz = testfiles::readFile(f[1]);
    // Leaves the 54 bytes of headers and 16 of the 600 pixel bytes: the file still looks like a
    // bitmap but its picture is incomplete.
    testfiles::writeFile(f[1], kurz.left(70));
    // One pixel wider than the first frame. The first frame fixes the size for the whole video.
    SpeicherDib(dibtest::pattern(21, 10), f[2], 0);
    const QString video = o + QStringLiteral("v.avi");
    ASSERT_EQ(avimaker::schreibeVideo(video, f, {avimaker::Kompression::Unkomprimiert, 90, 1}),
              avimaker::Ergebnis::Fertig);
    const Gelesen g = lies(video);
    // Still four frames: a bad one is replaced, not left out, so the later pictures keep their
    // time.
    pruefeAufbau(g, 4, 20, 10, 1, "00db");
    EXPECT_EQ(g.frames[1].daten, g.frames[0].daten);
    // The frame before was itself a repeat, so the first picture is carried on a second time.
    EXPECT_EQ(g.frames[2].daten, g.frames[0].daten);
    // A bad frame does not end the video; the next readable one appears as usual.
    EXPECT_NE(g.frames[3].daten, g.frames[0].daten);
    // One message for each replaced frame, in frame order.
    ASSERT_EQ(rekorder.meldungen.size(), 2u);
    EXPECT_TRUE(rekorder.meldungen[0].text.contains(f[1])) << qPrintable(rekorder.meldungen[0].text);
    EXPECT_EQ(rekorder.meldungen[1].text, QStringLiteral("Chosen bitmap file is a different format!"));
    decodiertSauber(video);
}

// A copy of a BMP file with one 32-bit field of its headers changed.
QString verbogen(const QString &bmp, const QString &ziel, int ort, quint32 wert)
{
    // ort counts from the start of the file, where the 14 bytes of the file header come before the
    // info header.
    QByteArray b = testfiles::readFile(bmp);
    qToLittleEndian(wert, b.data() + ort);
    return testfiles::writeFile(ziel, b);
}

TEST_F(AviVideo, HostileFramesAreNeverWritten)
{
    const QString o = testfiles::folder(QStringLiteral("avi_headers"));
    // The copies change the width at byte 18, the height at 22, the compression at 30 or the size
    // of the pixels at 34. A width of 7 needs rows of 21 bytes padded to 24, so 4 * 24 = 96 bytes
    // where 80 exist. A negative height means that the top row comes first.
    const QStringList f = frames(o + QStringLiteral("frames/"), 2, 6, 4);
    // Rows of 18 bytes padded to 20: 80 bytes of pixels.
    const QStringList boese = {
        verbogen(f[1], o + QStringLiteral("topdown.bmp"), 22, quint32(-4)),
        verbogen(f[1], o + QStringLiteral("rle.bmp"), 30, 1),
        verbogen(f[1], o + QStringLiteral("kurz.bmp"), 34, 20),   // fewer pixel bytes than the rows need
        verbogen(f[1], o + QStringLiteral("breit.bmp"), 18, 7),   // the rows no longer fit the bytes
    };
    const QString ohneGroesse = verbogen(f[1], o + QStringLiteral("null.bmp"), 34, 0); // allowed: computed
    for (const auto k : {avimaker::Kompression::Unkomprimiert, avimaker::Kompression::MotionJpeg}) {
        // The second round counts its own messages, so those of the first have to go.
        rekorder.meldungen.clear();
        const QString video = o + QStringLiteral("v.avi");
        // The bad files lie between two good ones, which shows both the repeating and the return
        // to normal. One, four and one make the six frames checked below.
        ASSERT_EQ(avimaker::schreibeVideo(video, QStringList{f[0]} + boese + QStringList{ohneGroesse}, {k, 90, 1}),
                  avimaker::Ergebnis::Fertig);
        const Gelesen g = lies(video);
        ASSERT_TRUE(g.fehler.isEmpty()) << qPrintable(g.fehler);
        ASSERT_EQ(g.frames.size(), 6u);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(g.frames[i].daten, g.frames[0].daten) << i;
        // A pixel size of 0 is accepted, so this frame shows its own picture and is not a repeat.
        EXPECT_NE(g.frames[5].daten, g.frames[0].daten);
        EXPECT_EQ(rekorder.meldungen.size(), 4u);
        decodiertSauber(video);
        // None of them can be the first frame either.
        for (const QString &b : boese)
            EXPECT_EQ(avimaker::schreibeVideo(video, {b}, {k, 90, 1}), avimaker::Ergebnis::ErsterFrameFehlt);
    }
}

TEST_F(AviVideo, FailuresLeaveNoVideo)
{
    const QString o = testfiles::folder(QStringLiteral("avi_fail"));
    const QStringList f = frames(o + QStringLiteral("frames/"), 3, 16, 16);
    const QString video = o + QStringLiteral("v.avi");
    // The folder listing further down has to be empty, so a video from an earlier run must not
    // remain. The frames lie in a subfolder, which that listing leaves out.
    QFile::remove(video);
    // Makes the writing fail partway through the three frames, so that an unfinished video has to
    // be cleared away.
    avimaker::setzeSchreibfehlerVorFrame(2);
    QString grund;
    EXPECT_EQ(avimaker::schreibeVideo(video, f, {}, {}, &grund), avimaker::Ergebnis::Fehler);
    EXPECT_FALSE(grund.isEmpty());
    // Switched off again, because the calls below have to fail for their own reasons.
    avimaker::setzeSchreibfehlerVorFrame(-1);
    // Nothing at the target, nothing left beside it.
    EXPECT_EQ(QDir(o).entryList(QDir::Files), QStringList());
    // A first frame that is not a bitmap.
    testfiles::writeFile(o + QStringLiteral("kaputt.bmp"), QByteArray("BM not a bitmap at all"));
    // The first frame sets the format and has none before it to repeat. A bad one therefore ends
    // the attempt, even though good frames follow.
    EXPECT_EQ(avimaker::schreibeVideo(video, QStringList{o + QStringLiteral("kaputt.bmp")} + f, {}),
              avimaker::Ergebnis::ErsterFrameFehlt);
    ASSERT_FALSE(rekorder.meldungen.empty());
    EXPECT_EQ(rekorder.meldungen.back().text, QStringLiteral("Could not load first bitmap file in list!"));
    EXPECT_FALSE(QFile::exists(video));
    // A target in a folder that does not exist.
    EXPECT_EQ(avimaker::schreibeVideo(o + QStringLiteral("fehlt/v.avi"), f, {}), avimaker::Ergebnis::Fehler);
}

TEST(AviMaker, RateBox)
{
    // The rate stays between 1 and 30. Text without a number at its start gives 1, and text after
    // the number is ignored. Halves go to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
    const std::pair<const char *, int> faelle[] = {{"0", 1}, {"-3", 1}, {"", 1}, {"45", 30}, {"2,5", 2},
                                                  {"2.5", 2}, {"3.5", 4}, {" 12abc", 12}, {"x", 1}, {"30", 30}};
    for (const auto &[text, rate] : faelle)
        EXPECT_EQ(avimaker::leseRate(QString::fromUtf8(text)), rate) << text;
}

TEST(AviMaker, FrameNames)
{
    // Remembers the names handed out. The calls share it, so their order decides who gets the
    // plain name.
    QSet<QString> vergeben;
    EXPECT_EQ(avimaker::frameName(QStringLiteral("a.jpg"), vergeben), QStringLiteral("a.bmp"));
    // Only the last three characters are replaced, so x.jpeg keeps its j.
    EXPECT_EQ(avimaker::frameName(QStringLiteral("x.jpeg"), vergeben), QStringLiteral("x.jbmp"));
    // a.bmp is already taken by a.jpg, so a number is added. The next clash gets 3.
    EXPECT_EQ(avimaker::frameName(QStringLiteral("a.gif"), vergeben), QStringLiteral("a_2.bmp"));
    EXPECT_EQ(avimaker::frameName(QStringLiteral("a.bmp"), vergeben), QStringLiteral("a_3.bmp"));
    EXPECT_TRUE(avimaker::istUnterstuetzt(QStringLiteral("B.JPEG")));
    EXPECT_FALSE(avimaker::istUnterstuetzt(QStringLiteral("b.png")));
}

TEST_F(AviVideo, ConversionMakesOneFramePerPicture)
{
    const QString o = testfiles::folder(QStringLiteral("avi_conv"));
    // The listing of the frames folder is compared as a whole, so nothing from an earlier run may
    // be in it.
    QDir(o).removeRecursively();
    QDir().mkpath(o + QStringLiteral("frames"));
    const QImage bild = dibtest::uniformImage(12, 8, qRgb(200, 10, 10));
    const QString b = dibtest::savedPicture(o + QStringLiteral("b.jpg"), bild, "JPEG");
    const QString a = dibtest::savedPicture(o + QStringLiteral("a.jpg"), bild, "JPEG");
    const QString ag = o + QStringLiteral("a.gif");
    ASSERT_TRUE(GIF().SaveGIF(bild, ag));
    // Starts like a JPEG, so the loader recognises the format and then fails on the content. This
    // gives the reason Damaged.
    const QString kaputt = testfiles::writeFile(o + QStringLiteral("k.jpg"), QByteArray("\xFF\xD8\xFF not a jpeg"));
    // A photograph its user may not read.
    const QString gesperrt = dibtest::savedPicture(o + QStringLiteral("g.jpg"), bild, "JPEG");
    ASSERT_TRUE(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
    const QString png = dibtest::savedPicture(o + QStringLiteral("c.png"), bild, "PNG");
    const QString ziel = o + QStringLiteral("frames/");
    int schritte = 0;
    QStringList gemacht;
    {
        const nurlesen::RechteBinden binden;
        // Root can read a file without any permission bits. The check makes sure that the file
        // really is unreadable here before the conversion is expected to fail on it.
        ASSERT_TRUE(nurlesen::unlesbar(gesperrt)) << "permissions do not bind";
        // The failing files stand between good ones to show that the conversion goes on after
        // each. a.jpg comes before a.gif and so gets a.bmp, while the GIF becomes a_2.bmp.
        gemacht = avimaker::konvertiere({b, kaputt, a, gesperrt, png, ag}, ziel, [&](int) { ++schritte; });
    }
    // Gives the owner access again, so that no unreadable file stays in the test folder.
    QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Progress is reported for each of the six files, including the three that give no frame.
    EXPECT_EQ(schritte, 6);
    EXPECT_EQ(gemacht.size(), 3);
    // The sorted listing, not the order of selection: a's frame before b's.
    EXPECT_EQ(avimaker::sortierteFrames(ziel),
              (QStringList{ziel + QStringLiteral("a.bmp"), ziel + QStringLiteral("a_2.bmp"), ziel + QStringLiteral("b.bmp")}));
    // A picture of a name the video maker takes that gives no picture is named with the loader's
    // reason; a name it does not take is not supported.
    ASSERT_EQ(rekorder.meldungen.size(), 3u);
    // In the order of selection, which is also the order of the messages. The third message, for
    // the PNG, is checked on its own.
    const struct {
        QString datei;
        refusal::Kind art;
    } unlesbar[] = {{kaputt, refusal::Kind::Damaged}, {gesperrt, refusal::Kind::CannotOpen}};
    for (std::size_t i = 0; i < 2; ++i) {
        // The fixed first part ends in a single carriage return, and the loader's reason follows
        // directly after it.
        const QString kopf = QStringLiteral("Die Datei ") + unlesbar[i].datei + QStringLiteral(" kann nicht gelesen werden.\r");
        const QString &text = rekorder.meldungen[i].text;
        ASSERT_TRUE(text.startsWith(kopf)) << qPrintable(text);
        EXPECT_TRUE(text.mid(kopf.size()).startsWith(refusal::sentence(unlesbar[i].art))) << qPrintable(text);
        EXPECT_EQ(rekorder.meldungen[i].style, meldung::Kritisch);
        EXPECT_EQ(rekorder.meldungen[i].title, QStringLiteral("Fehler"));
    }
    // The PNG is a sound picture and is turned away by its name alone, so no reason from the
    // loader follows.
    EXPECT_EQ(rekorder.meldungen[2].text, QStringLiteral("Diese Datei wird nicht unterstützt") + png);
    cDib d;
    ASSERT_TRUE(d.CreateFromFile(ziel + QStringLiteral("b.bmp")));
    // The conversion keeps the picture's size.
    EXPECT_EQ(d.Width(), 12);
    EXPECT_EQ(d.Height(), 8);
    // Clearing up removes the frames made and the folder, nothing else.
    const QString fremd = testfiles::writeFile(o + QStringLiteral("other/x.bmp"), QByteArray("x"));
    avimaker::raeumeAuf(ziel, gemacht);
    EXPECT_FALSE(QDir(ziel).exists());
    EXPECT_TRUE(QFile::exists(fremd));
    // The original photographs stay; only the frames made from them are removed.
    EXPECT_TRUE(QFile::exists(a));
}

} // namespace
