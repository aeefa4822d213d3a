/*
 * Pins down the byte format of records and the way record files are read and replaced. A record
 * lists its fields once, in fields(), and RecordWriter, RecordReader and RecordEncodingCheck all
 * run through that list, so the order of the MM_FIELD lines is the order of the bytes. The
 * RecordIo tests work in memory with known bytes, cuts and impossible headers. The RecordFile
 * tests work on real files and provoke failures, checking that the old content survives, that the
 * reason is told and that no temporary file remains.
 */
#include "common/record_compare.h"
#include "platform/record_io.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Spaces and bars only group the digits by field for the reader and are removed before decoding.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(QByteArray(h).replace(' ', "").replace('|', ""));
}

// Mixes four-byte numbers, a text and two-byte numbers. Moving an MM_FIELD line changes the
// encoded bytes and breaks the test against known ones.
struct Font {
    qint32 Farbe = 0;
    QString Name;
    qint32 Groesse = 0;
    qint16 Fett = 0, Kursiv = 0, Unterstrichen = 0;
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Farbe);
        MM_FIELD(ar, Name);
        MM_FIELD(ar, Groesse);
        MM_FIELD(ar, Fett);
        MM_FIELD(ar, Kursiv);
        MM_FIELD(ar, Unterstrichen);
    }
    bool operator==(const Font &) const = default;
};

struct Entry {
    qint32 Index = 0;
    QString Art;
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Index);
        MM_FIELD(ar, Art);
    }
    bool operator==(const Entry &) const = default;
};

// Puts a dynamic array, a float and a fixed array side by side, because the dynamic one carries a
// header in the bytes and the fixed one does not.
struct Holder {
    DynArray<Entry> Liste;
    float Wert = 0;
    std::array<qint16, 3> Fest{};
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Liste);
        MM_FIELD(ar, Wert);
        MM_FIELD(ar, Fest);
    }
    bool operator==(const Holder &) const = default;
};

struct Named {
    QString Art;
    qint16 Zahl = 0;
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Art);
        MM_FIELD(ar, Zahl);
    }
};

// Holds text in four positions: directly, in a dynamic array, in a fixed array and in a nested
// record. The encoding check has to build a different path for each.
struct NamedHolder {
    QString Titel;
    DynArray<Named> Liste;
    std::array<Named, 2> Fest{};
    Named Einzeln;
    template <class Ar>
    void fields(Ar &ar)
    {
        MM_FIELD(ar, Titel);
        MM_FIELD(ar, Liste);
        MM_FIELD(ar, Fest);
        MM_FIELD(ar, Einzeln);
    }
};

} // namespace

TEST(RecordIo, FontRecordEncodesToKnownBytes)
{
    Font f{0x800000, QStringLiteral("Arial"), 14, -1, 0, 0};
    RecordWriter w;
    w.write(f);
    ASSERT_TRUE(w.ok());
    // Numbers are little-endian, so 0x800000 becomes 00 00 80 00. A text is its length in two
    // bytes and then its characters with no terminator: 05 00 and five letters. -1 becomes FF FF
    // in two bytes.
    EXPECT_EQ(w.bytes(), hex("00 00 80 00 | 05 00 41 72 69 61 6C | 0E 00 00 00 | FF FF | 00 00 | 00 00"));
    RecordReader r(w.bytes());
    Font back;
    ASSERT_TRUE(r.read(back));
    EXPECT_SAME_RECORD(back, f);
    // The reader must use up exactly what the writer produced, here 4 + 7 + 4 + 6 = 21 bytes.
    EXPECT_TRUE(r.atEnd());
}

TEST(RecordIo, StackingListEncodesToKnownBytes)
{
    DynArray<Entry> list;
    // Two elements, 0 and 1. Element 0 is left at its defaults, so it must appear in the bytes as
    // zeros and not be skipped.
    list.redim(0, 1);
    list[1] = {1, QStringLiteral("bild")};
    RecordWriter w;
    w(list);
    // The header is the number of dimensions in two bytes, then the element count and the lower
    // bound in four bytes each. Element 0 follows as a zero number and a zero text length, then
    // element 1.
    EXPECT_EQ(w.bytes(), hex("01 00 | 02 00 00 00 | 00 00 00 00 | 00 00 00 00 00 00 | 01 00 00 00 04 00 62 69 6C 64"));
    RecordReader r(w.bytes());
    DynArray<Entry> back;
    r(back);
    ASSERT_TRUE(r.ok());
    EXPECT_SAME_RECORD(back, list);
}

TEST(RecordIo, EmptyStringAndUndimensionedArrayRoundTrip)
{
    Holder h;
    h.Wert = -1.25e-7f;
    h.Fest = {1, -1, 300};
    RecordWriter w;
    w.write(h);
    // An array without dimensions is just a dimension count of zero; neither element count nor
    // lower bound follows.
    EXPECT_EQ(w.bytes().left(2), hex("00 00"));
    // Two bytes for the array, four for the float, and three times two for the fixed array, which
    // has no header since its size is part of the type.
    EXPECT_EQ(w.bytes().size(), 2 + 4 + 6);
    Holder back;
    RecordReader r(w.bytes());
    ASSERT_TRUE(r.read(back));
    EXPECT_FALSE(back.Liste.allocated);
    EXPECT_SAME_RECORD(back, h);
}

TEST(RecordIo, SingleRoundTripsBitForBit)
{
    for (float v : {0.0f, -0.0f, 1.0f / 3.0f, 3.4e38f, 1e-45f}) {
        RecordWriter w;
        w.putSingle(v);
        RecordReader r(w.bytes());
        const float back = r.getSingle();
        // Compares the bits because == takes -0.0 and 0.0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &v, 4), 0);
    }
}

TEST(RecordIo, LowerBoundIsKept)
{
    DynArray<qint16> a;
    // Only the count 3 and the lower bound 1 are stored; the upper bound has to come back as 1 + 3
    // - 1 = 3.
    a.redim(1, 3);
    a[3] = 7;
    RecordWriter w;
    w(a);
    RecordReader r(w.bytes());
    DynArray<qint16> back;
    r(back);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(back.lbound(), 1);
    EXPECT_EQ(back.ubound(), 3);
    EXPECT_EQ(back[3], 7);
}

TEST(RecordIo, StringLongerThanLimitIsRefused)
{
    RecordWriter w;
    // The length has two bytes, so 65535 characters are the most it can tell. One more must fail
    // the writer and not wrap round to a length of 0.
    w.putString(QString(65536, QLatin1Char('x')));
    EXPECT_FALSE(w.ok());
    RecordWriter ok;
    ok.putString(QString(65535, QLatin1Char('x')));
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.bytes().size(), 65537);
}

TEST(RecordIo, EveryTruncationIsAReadError)
{
    Holder h;
    h.Liste.redim(0, 2);
    h.Liste[1] = {5, QStringLiteral("text")};
    h.Liste[2] = {6, QStringLiteral("panorama")};
    h.Wert = 2.5f;
    RecordWriter w;
    w.write(h);
    const QByteArray full = w.bytes();
    // The complete record has 50 bytes: 10 of header, 6 + 10 + 14 for the elements, 4 for the
    // float and 6 for the fixed array. Cuts from 0 to 49 are tried.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
        Holder back;
        // A marker the record itself does not contain. From a cut of 44 on, the bytes of Wert are
        // all there, and still the target must keep 99, since read fills it only when the whole
        // record was read.
        back.Wert = 99;
        RecordReader r(full.left(cut));
        EXPECT_FALSE(r.read(back)) << "cut at " << cut;
        EXPECT_EQ(back.Wert, 99) << "a half-read record was handed on";
    }
}

TEST(RecordIo, ImpossibleArrayHeadersAreReadErrors)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Each entry has one thing wrong. A count of 2147483647 must not lead to an allocation of that
    // size. Sixteen elements need at least 6 bytes each, 96 in all, but 20 follow. In the last
    // entry the 12 bytes do suffice for two elements, but a lower bound of 2147483647 puts the
    // upper bound beyond 32 bits.
    const Case cases[] = {
        {"two dimensions", hex("02 00 01 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00")},
        {"huge count", hex("01 00 FF FF FF 7F 00 00 00 00") + QByteArray(64, '\0')},
        {"count beyond data", hex("01 00 10 00 00 00 00 00 00 00") + QByteArray(20, '\0')},
        {"negative dimension count", hex("FF FF")},
        {"bound overflow", hex("01 00 02 00 00 00 FF FF FF 7F") + QByteArray(12, '\0')},
    };
    for (const Case &c : cases) {
        // UpToEnd forgives data that ends early, but a header that cannot be true is an error in
        // both modes.
        for (auto mode : {RecordReader::Mode::Strict, RecordReader::Mode::UpToEnd}) {
            RecordReader r(c.bytes, mode);
            DynArray<Entry> a;
            r(a);
            EXPECT_FALSE(r.ok()) << c.name;
            EXPECT_FALSE(a.allocated) << c.name;
        }
    }
}

TEST(RecordIo, StringRunningPastEndIsAReadError)
{
    // The length says 16 and only two characters follow. The result must be empty rather than the
    // two characters that are there.
    RecordReader r(hex("10 00 41 42"));
    EXPECT_TRUE(r.getString().isEmpty());
    EXPECT_FALSE(r.ok());
}

TEST(RecordIo, UpToEndModeZeroesWhatItDoesNotReach)
{
    Font f{0x123456, QStringLiteral("Verdana"), 12, -1, -1, -1};
    RecordWriter w;
    w.write(f);
    // Cut inside the size field: colour and name survive, the rest is zero.
    RecordReader r(w.bytes().left(4 + 9 + 2), RecordReader::Mode::UpToEnd);
    Font back;
    EXPECT_TRUE(r.read(back));
    EXPECT_EQ(back.Farbe, 0x123456);
    EXPECT_EQ(back.Name, QStringLiteral("Verdana"));
    // The two bytes left of this field are 0C 00, which would make 12 if padded with zeros. Zero
    // here shows that a field cut in the middle is dropped whole.
    EXPECT_EQ(back.Groesse, 0);
    EXPECT_EQ(back.Fett, 0);
}

TEST(RecordFile, SaveReplacesTheFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.apg"));
    {
        // The old file is longer than the new content, so writing over it without replacing it
        // would leave old bytes at the end and show in the size.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    Entry e{3, QStringLiteral("text")};
    QString error;
    // save takes any number of records and puts them one after the other with nothing between:
    // twice 4 + 2 + 4 bytes make 20.
    ASSERT_TRUE(recordfile::save(path, &error, e, e));
    QByteArray bytes;
    ASSERT_TRUE(recordfile::readAll(path, bytes));
    EXPECT_EQ(bytes.size(), 2 * (4 + 2 + 4));
    RecordReader r(bytes);
    Entry a, b;
    EXPECT_TRUE(r.read(a));
    EXPECT_TRUE(r.read(b));
    EXPECT_EQ(b, e);
    // Nothing else is left behind in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(RecordFile, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    // The folder fehlt does not exist, so no file can be made there.
    const QString path = dir.filePath(QStringLiteral("fehlt/album.apr"));
    QString error;
    EXPECT_FALSE(recordfile::save(path, &error, Entry{}));
    // The message is the path, a carriage return and then the reason. Other tests in this suite
    // compare against the same shape.
    EXPECT_TRUE(error.startsWith(path + QChar(13)));

    const QString tooLong = dir.filePath(QStringLiteral("lang.apr"));
    {
        QFile f(tooLong);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    // 70000 characters do not fit a two-byte length, so here it is the encoding that fails, not
    // the disk. The file must not have been touched by then.
    Entry big{1, QString(70000, QLatin1Char('y'))};
    EXPECT_FALSE(recordfile::save(tooLong, &error, big));
    QByteArray bytes;
    ASSERT_TRUE(recordfile::readAll(tooLong, bytes));
    EXPECT_EQ(bytes, QByteArray("alt"));
}

TEST(RecordIo, EncodingCheckNamesEveryTextThatLosesCharacters)
{
    NamedHolder h;
    // The lost character occurs twice but is expected once in the report.
    h.Titel = QStringLiteral("Ωmega Ω");
    // Starts at 3 so that the reported path must use the array's own index: the second element is
    // Liste(4), not Liste(1).
    h.Liste.redim(3, 5);
    h.Liste[4].Art = QStringLiteral("照片");
    h.Liste[5].Art = QStringLiteral("Größe €"); // all of it fits
    // This character takes two QChar units and must be reported as one whole, not as two halves.
    h.Fest[1].Art = QStringLiteral("a\U0001F600");
    h.Einzeln.Art = QStringLiteral("→");
    using Loss = RecordEncodingCheck::Loss;
    const std::vector<Loss> erwartet = {
        {QStringLiteral("Titel"), QStringLiteral("Ω")},
        {QStringLiteral("Liste(4).Art"), QStringLiteral("照片")},
        {QStringLiteral("Fest(1).Art"), QStringLiteral("\U0001F600")},
        {QStringLiteral("Einzeln.Art"), QStringLiteral("→")},
    };
    // The losses come in field order, and a text that fits entirely, such as element 5, adds
    // nothing.
    EXPECT_EQ(RecordEncodingCheck::of(h), erwartet);

    // The writer is not told the names and encodes the same bytes as without them.
    RecordWriter w;
    w.write(h);
    ASSERT_TRUE(w.ok());
    RecordReader r(w.bytes());
    NamedHolder back;
    ASSERT_TRUE(r.read(back));
    // A character that cannot be encoded is written as a question mark and the write still
    // succeeds, so the writer's ok() does not reveal the loss; RecordEncodingCheck does.
    EXPECT_EQ(back.Titel, QStringLiteral("?mega ?"));
    EXPECT_EQ(back.Liste.lbound(), 3);
    EXPECT_EQ(back.Liste[5].Art, h.Liste[5].Art);
    // Question marks can be encoded, so a record that was read back has nothing more to lose.
    EXPECT_TRUE(RecordEncodingCheck::of(back).empty());
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing file gives a text of its own, so that it cannot be mistaken for an empty one in a
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(RecordFile, AWriteFailingAtAnyStepKeepsTheOldFileAndNamesTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("album.apr"));
    const QByteArray old(9997, 'o');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Several blocks, so that a write in the middle fails too.
    QByteArray neu(200 * 1024, 'n');
    // Makes the first byte differ from the rest, so that a lost or misplaced start shows in the
    // final comparison.
    neu[0] = 'N';
    int step = 1;
    for (;; ++step) {
        // Makes the step with this number fail as a full disk would. The loop moves the failure
        // one step further each time until the write ends before reaching it.
        failWriteStep(step, ENOSPC);
        QString error;
        const bool ok = recordfile::writeAll(path, neu, &error);
        if (ok) {
            // No step was left to fail: the write went through whole.
            EXPECT_LT(stepsTaken(), step);
            break;
        }
        EXPECT_EQ(error, path + QChar(13) + QStringLiteral("Kein Speicherplatz mehr auf dem Gerät")) << step;
        EXPECT_EQ(fileBytes(path), old) << step;
        // Hidden files are listed as well, so a temporary file with a leading dot would be found.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("album.apr")}) << step;
        ASSERT_LT(step, 100);
    }
    // Ends the simulated failure; otherwise it would stay set for writes that come later in the
    // same process.
    failWriteStep(0, 0);
    // Opening, four blocks, the flush, the wait for the disk and the rename.
    EXPECT_EQ(step, 9);
    EXPECT_EQ(fileBytes(path), neu);
}

TEST(RecordFile, ReadersRefuseWhatIsNoFileOfTheirsWithoutWaitingOrFillingTheMemory)
{
    QTemporaryDir dir;
    const QString zero = dir.filePath(QStringLiteral("zero.apr"));
    const QString fifo = dir.filePath(QStringLiteral("fifo.apr"));
    const QString sparse = dir.filePath(QStringLiteral("sparse.apr"));
    const QString folder = dir.filePath(QStringLiteral("folder.apr"));
    // A table the kernel makes up as it is read: a regular file by its type, of no size.
    const QString proc = dir.filePath(QStringLiteral("proc.apr"));
    // This device delivers zeros without end, so reading until the end would fill the memory.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), proc));
    // Opening a FIFO for reading normally waits for a writer, and here none comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Only the size grows and no data is written, so the two gibibytes take hardly any disk
        // space.
        ASSERT_TRUE(f.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &path : {zero, fifo, sparse, folder, proc}) {
        QByteArray bytes;
        QString error;
        EXPECT_FALSE(recordfile::readAll(path, bytes, &error)) << qPrintable(path);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_TRUE(error.startsWith(path + QChar(13))) << qPrintable(error);
        // Longer than the path and the carriage return together, which means that a reason is
        // really given.
        EXPECT_GT(error.size(), path.size() + 1) << qPrintable(path);
    }
    // Just at the bound is read, one byte beyond is not.
    const QString small = dir.filePath(QStringLiteral("klein.apr"));
    {
        QFile f(small);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(100, 'x'));
    }
    QByteArray bytes;
    // The last argument is the greatest size accepted, in bytes, and the bound itself still counts
    // as allowed.
    EXPECT_TRUE(recordfile::readAll(small, bytes, nullptr, 100));
    EXPECT_EQ(bytes.size(), 100);
    EXPECT_FALSE(recordfile::readAll(small, bytes, nullptr, 99));

    // A FIFO or a folder at the name is never replaced by a written file; a link to one is
    // replaced itself, and what it points to stays.
    for (const QString &path : {fifo, folder}) {
        QString error;
        EXPECT_FALSE(recordfile::writeAll(path, "neu", &error)) << qPrintable(path);
        EXPECT_TRUE(error.startsWith(path + QChar(13))) << qPrintable(error);
    }
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString toFifo = dir.filePath(QStringLiteral("link.apr"));
    ASSERT_TRUE(QFile::link(fifo, toFifo));
    EXPECT_TRUE(recordfile::writeAll(toFifo, "neu"));
    ASSERT_FALSE(QFileInfo(toFifo).isSymLink()); // else reading it would wait on the FIFO
    EXPECT_EQ(fileBytes(toFifo), QByteArray("neu"));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

TEST(RecordFile, AFileMarkedReadOnlyIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.apg"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    // Replacing a file by renaming needs write permission on the folder, not on the file. The
    // refusal therefore has to come from a look at the file's own permissions before anything is
    // replaced.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString error;
    EXPECT_FALSE(recordfile::writeAll(path, "neu", &error));
    EXPECT_EQ(error, path + QChar(13) + QStringLiteral("Keine Berechtigung"));
    EXPECT_EQ(fileBytes(path), QByteArray("alt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("seite.apg")});
}

TEST(RecordFile, AWriteCutShortByTheSystemNamesItsReason)
{
    // A limit on the file size makes the system cut the write short, as a full disk does.
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("seite.apg"));
    const QString other = dir.filePath(QStringLiteral("seite.htm"));
    const QByteArray old(9000, 'o');
    for (const QString &p : {record, other}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process. Ignored, it lets the write return an error that can
    // be reported.
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Lowers only the soft limit, which the process may raise again up to the hard one. 4096 lies
    // below the 9773 bytes to be written.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString recordError, otherError;
    // Both results are kept and checked only after limit and signal are restored, because the
    // limit would also hit the test's own output if that goes to a file.
    const bool recordWritten = recordfile::writeAll(record, QByteArray(9773, 'n'), &recordError);
    const bool otherWritten = writeFileSafely(other, QByteArray(9773, 'n'), &otherError);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(recordWritten);
    EXPECT_EQ(recordError, record + QChar(13) + QStringLiteral("Die Datei ist zu groß"));
    EXPECT_FALSE(otherWritten);
    // writeFileSafely gives the reason alone, whereas recordfile puts the path and a carriage
    // return before it.
    EXPECT_EQ(otherError, QStringLiteral("Die Datei ist zu groß"));
    EXPECT_EQ(fileBytes(record), old);
    EXPECT_EQ(fileBytes(other), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
