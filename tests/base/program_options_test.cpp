// Covers: src/base/message.cpp
#include "common/record_compare.h"
#include "common/test_env.h"
#include "common/write_faults.h"
#include "platform/record_io.h"
#include "base/message.h"
#include "base/program_options.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives the bytes of a record without any start values applied, so tests can store, cut or damage
// them at will.
QByteArray encode(const ProgrammOptionen &o)
{
    RecordWriter w;
    w.write(o);
    return w.bytes();
}

// A failed open ends only this helper, not the calling test. The file is closed on return, so the
// bytes are there for the next reader.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

TEST(ProgramOptions, EmptyRecordWithHintFlagsIs164Bytes)
{
    ProgrammOptionen o;
    o.HinweisAus.redim(0, 20);
    const QByteArray bytes = encode(o);
    // The size is fixed with the flags dimensioned from 0 to 20; a test further down expects the
    // same 164 bytes on disk.
    EXPECT_EQ(bytes.size(), 164);
    ProgrammOptionen back;
    RecordReader r(bytes);
    ASSERT_TRUE(r.read(back));
    EXPECT_SAME_RECORD(back, o);
}

TEST(ProgramOptions, MissingFileIsCreatedEmptyAndGetsStartDefaults)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen o;
    // A missing file is no error: it is created empty, and the start values are set in the record
    // only.
    EXPECT_TRUE(leseOptionen(path, o));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(o.Schritte.SchrittH, 200);
    EXPECT_EQ(o.Schritte.SchrittV, 600);
    EXPECT_EQ(o.HinweisAus.lbound(), 0);
    EXPECT_EQ(o.HinweisAus.ubound(), 20);
    // The tool fields stay 0 here; the values 4 and -1 come only with a read error.
    EXPECT_EQ(o.ToolsDockSeite, 0);
    EXPECT_EQ(o.ToolsSichtbar, 0);
}

TEST(ProgramOptions, StoredValuesWinOverStartDefaults)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen stored;
    stored.Schritte.SchrittH = 50;
    stored.HinweisAus.redim(0, 20);
    stored.HinweisAus[2] = -1;
    stored.HinweisAus[0] = -1;
    stored.Sprache = QStringLiteral("englisch");
    stored.RasterZeigen = -1;
    writeFile(path, encode(stored));
    ProgrammOptionen o;
    EXPECT_TRUE(leseOptionen(path, o));
    EXPECT_EQ(o.Schritte.SchrittH, 50);
    // SchrittV was stored as 0 and so gets its start value, while the stored 50 in SchrittH is
    // kept.
    EXPECT_EQ(o.Schritte.SchrittV, 600);
    EXPECT_EQ(o.HinweisAus[2], -1);
    // Flag 0 does not survive the reading although it was stored as -1; flag 2 does.
    EXPECT_EQ(o.HinweisAus[0], 0);
    EXPECT_EQ(o.Sprache, QStringLiteral("englisch"));
    EXPECT_EQ(o.RasterZeigen, -1);
}

TEST(ProgramOptions, HintFlagsWithOtherBoundsAreDimensionedAnew)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen stored;
    stored.HinweisAus.redim(1, 20);
    stored.HinweisAus[2] = -1;
    writeFile(path, encode(stored));
    ProgrammOptionen o;
    leseOptionen(path, o);
    EXPECT_EQ(o.HinweisAus.lbound(), 0);
    EXPECT_EQ(o.HinweisAus.ubound(), 20);
    // Stored bounds of 1 to 20 do not match 0 to 20, so the array is made anew and the stored flag
    // is lost with it.
    EXPECT_EQ(o.HinweisAus[2], 0);
}

TEST(ProgramOptions, FileCutShortReadsAsFarAsItGoes)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen stored;
    stored.Schritte.SchrittH = 123;
    stored.LetzterDateiOrdner = QStringLiteral("/home/fotos/Urlaub");
    stored.BildOrdner = QStringLiteral("/home/fotos/Bilder");
    stored.Sprache = QStringLiteral("englisch");
    const QByteArray full = encode(stored);
    // Cut inside BildOrdner: LetzterDateiOrdner survives, BildOrdner and everything after is empty.
    const int cut = 2 + 2 + 16 + 2 + stored.LetzterDateiOrdner.size() + 2 + 5;
    // Each text follows a two-byte length. The cut falls at 2+2+16+2+18+2+5 = 47 bytes, so
    // BildOrdner announces 18 bytes and has 5; it comes back empty, not as a fragment.
    writeFile(path, full.left(cut));
    ProgrammOptionen o;
    // Running out of data still counts as a successful read, unlike the impossible count in the
    // next test.
    EXPECT_TRUE(leseOptionen(path, o));
    EXPECT_EQ(o.Schritte.SchrittH, 123);
    EXPECT_EQ(o.LetzterDateiOrdner, stored.LetzterDateiOrdner);
    EXPECT_TRUE(o.BildOrdner.isEmpty());
    EXPECT_TRUE(o.Sprache.isEmpty());
    EXPECT_EQ(o.ToolsDockSeite, 0);
    EXPECT_EQ(o.HinweisAus.ubound(), 20);
}

TEST(ProgramOptions, LyingCountIsAReadErrorWithToolDefaults)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen stored;
    stored.LiveMove = -1;
    QByteArray bytes = encode(stored);
    // HinweisAus sits after 2+2+16+2+2+7*2+2 bytes; claim 0x7FFFFFFF elements there.
    const int at = 2 + 2 + 16 + 2 + 2 + 8 * 2;
    bytes.truncate(at);
    // The count stands low byte first as FF FF FF 7F, and only 40 bytes follow the array header.
    bytes += QByteArray::fromHex("0100FFFFFF7F00000000") + QByteArray(40, '\0');
    writeFile(path, bytes);
    ProgrammOptionen o;
    EXPECT_FALSE(leseOptionen(path, o));
    // What was read before the bad array is kept; the tool fields after it get their own defaults.
    EXPECT_EQ(o.LiveMove, -1);
    EXPECT_EQ(o.ToolsDockSeite, 4);
    EXPECT_EQ(o.ToolsSichtbar, -1);
    EXPECT_EQ(o.ToolsFrei, 0);
    EXPECT_EQ(o.HinweisAus.ubound(), 20);
}

TEST(ProgramOptions, WritingReplacesALongerOldFile)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    writeFile(path, QByteArray(500, 'z'));
    ProgrammOptionen o;
    o.HinweisAus.redim(0, 20);
    ASSERT_TRUE(schreibeOptionen(path, o));
    // Exactly 164 bytes shows that nothing of the 500 old ones is left behind.
    EXPECT_EQ(QFileInfo(path).size(), 164);
    ProgrammOptionen back;
    leseOptionen(path, back);
    // Reading fills in start values, so the written record needs them too before the two can be
    // equal; otherwise SchrittH would be 200 against 0.
    wendeStartwerteAn(o);
    EXPECT_SAME_RECORD(back, o);
}

TEST(ProgramOptions, PathsTheCodePageCannotHoldAreKeptWholeWithoutAQuestion)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen o;
    o.HinweisAus.redim(0, 20);
    o.LetzterDateiOrdner = QStringLiteral("/home/u/Alben/");
    o.BildOrdner = QStringLiteral("/home/u/Москва");
    o.ButtonMerker2 = QStringLiteral("/home/u/Knöpfe/Ωmega.png");
    o.WizardDesign = QStringLiteral("/home/u/Vorlagen/Blau.jpg");
    o.LetztesAlbum = QStringLiteral("/home/u/照片/Reise.apr");
    QStringList texte;
    // Collects every question, so the empty list after the write proves that none was asked.
    setzeMeldungsHandler([&](const QString &text, int, const QString &) {
        texte << text;
        return 7;
    });
    ASSERT_TRUE(schreibeOptionen(path, o));
    EXPECT_TRUE(texte.isEmpty());
    ProgrammOptionen back;
    ASSERT_TRUE(leseOptionen(path, back));
    wendeStartwerteAn(o);
    EXPECT_SAME_RECORD(back, o);
    // Older readers find the fields where they always were, as the code page makes them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The length 0E is 14: eight characters of "/home/u/" and one question mark for each of the
    // six letters. The size 16 is passed because the literal contains a zero byte, where the array
    // would otherwise end.
    EXPECT_TRUE(bytes.contains(QByteArray("\x0E\x00/home/u/??????", 16)));
    // The backslash keeps the two question marks and the slash from being read as a trigraph.
    EXPECT_TRUE(bytes.contains(QByteArray("/home/u/?\?/Reise.apr")));

    // A text that is no path still asks first.
    o.Sprache = QStringLiteral("Ελληνικά");
    EXPECT_FALSE(schreibeOptionen(path, o));
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains(QChar(13) + QStringLiteral("Optionen, Sprache: \"Εληνικά\"") + QChar(13))) << qPrintable(texte[0]);
    // Path fields are not named in the question, since they are kept whole anyway.
    EXPECT_FALSE(texte[0].contains(QStringLiteral("BildOrdner")));
    EXPECT_FALSE(texte[0].contains(QStringLiteral("LetztesAlbum")));
    // The handler refers to the local list, so it has to be removed before the test returns.
    setzeMeldungsHandler({});
}

TEST(ProgramOptions, AWholeFormTakesItsPlaceInTheReservedTexts)
{
    // Reserved texts the file already holds stay; a form that no longer belongs to its field
    // (the field written anew by an older version) is passed over.
    ProgrammOptionen o;
    o.ReserveTexte1.redim(3, 9);
    o.ReserveTexte1[9] = QStringLiteral("eigen");
    o.BildOrdner = QStringLiteral("/Фото");
    ProgrammOptionen back;
    RecordReader r(encode(o));
    ASSERT_TRUE(r.read(back));
    EXPECT_EQ(back.BildOrdner, o.BildOrdner);
    // The array was stored from 3 to 9 and comes back from 1, widened downwards, with the entry at
    // 9 untouched.
    EXPECT_EQ(back.ReserveTexte1.lbound(), 1);
    EXPECT_EQ(back.ReserveTexte1.ubound(), 9);
    EXPECT_EQ(back.ReserveTexte1[9], QStringLiteral("eigen"));
    // Reading takes the whole form out again, so it never shows up as a reserved text.
    EXPECT_TRUE(back.ReserveTexte1[1].isEmpty());

    ProgrammOptionen fremd;
    fremd.BildOrdner = QStringLiteral("/Rom");
    fremd.ReserveTexte1.redim(0, 1);
    fremd.ReserveTexte1[1] = recordpfad::ganzeForm(QStringLiteral("/Лес"));
    RecordReader r2(encode(fremd));
    ASSERT_TRUE(r2.read(back));
    EXPECT_EQ(back.BildOrdner, QStringLiteral("/Rom"));
    // Nothing but the form was in the array, so none is left after reading, even though back still
    // held one from the first read.
    EXPECT_FALSE(back.ReserveTexte1.allocated);
}

TEST(ProgramOptions, AWriteFailingAtAnyStepKeepsTheOldFileAndSaysWhy)
{
    const QString path = testenv::freshProgramFolder() + QStringLiteral("optionen");
    ProgrammOptionen o;
    o.BildOrdner = QStringLiteral("/alt/");
    // Puts a good file in place, so that every failed write has something to preserve.
    ASSERT_TRUE(schreibeOptionen(path, o));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray alt = f.readAll();
    f.close();
    o.BildOrdner = QStringLiteral("/neu/");
    QStringList texte;
    setzeMeldungsHandler([&](const QString &text, int, const QString &) {
        texte << text;
        return 0;
    });
    // The first function writes; the second checks the state after a failed step: one message with
    // the reason, and the old bytes under the file's name.
    const int schritte = schreibfehler::anJedemSchritt([&] { return schreibeOptionen(path, o); }, [&](int schritt) {
        ASSERT_EQ(texte.size(), 1) << schritt;
        EXPECT_EQ(texte[0], QStringLiteral("Fehler beim speichern der Datei: ") + path + QChar(13) + schreibfehler::keinPlatz());
        // Emptied for each step, because the check above expects exactly one message.
        texte.clear();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), alt) << schritt;
        // The same QFile is opened again by name at the next step, which fails while it is still
        // open.
        f.close();
    });
    setzeMeldungsHandler({});
    // Guards against a run in which hardly a step failed and the checks above were skipped.
    EXPECT_GE(schritte, 5);
    EXPECT_TRUE(texte.isEmpty());
    ProgrammOptionen back;
    EXPECT_TRUE(leseOptionen(path, back));
    // The new content is there in the end, so the write did go through once no step failed.
    EXPECT_EQ(back.BildOrdner, QStringLiteral("/neu/"));
}

// What stands under the options file's name and is no regular file of the disk (a FIFO, a link to
// a table the kernel makes up under /proc) holds no options: it is refused with that reason and
// the defaults stand, whatever its bytes would read as.
TEST(ProgramOptions, WhatIsNoRegularFileIsRefusedAsSuch)
{
    const QString ordner = testenv::freshProgramFolder();
    const QString fifo = ordner + QStringLiteral("rohr/optionen");
    const QString proc = ordner + QStringLiteral("tabelle/optionen");
    ASSERT_TRUE(QDir().mkpath(ordner + QStringLiteral("rohr")));
    ASSERT_TRUE(QDir().mkpath(ordner + QStringLiteral("tabelle")));
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/status"), proc));
    // The table is tried through the link and directly, so following the link must not change the
    // answer.
    for (const QString &p : {fifo, proc, QStringLiteral("/proc/self/status")}) {
        ProgrammOptionen o;
        QString fehler;
        EXPECT_FALSE(leseOptionen(p, o, &fehler)) << qPrintable(p);
        EXPECT_EQ(fehler, p + QChar(13) + QStringLiteral("Das ist keine gewöhnliche Datei."));
        ProgrammOptionen vorgaben;
        // These are the tool defaults of a read error; with the start values added they make up
        // the whole expected record.
        vorgaben.ToolsDockSeite = 4;
        vorgaben.ToolsSichtbar = -1;
        wendeStartwerteAn(vorgaben);
        EXPECT_SAME_RECORD(o, vorgaben);
    }
}

TEST(ProgramOptions, AFileThatNeverEndsIsRefusedWithItsReason)
{
    // Each path stands for a source without an end, so the read has to give up by itself for the
    // loop to go on.
    for (const QString &p : schreibfehler::endloseDateien(testenv::freshProgramFolder(), QStringLiteral("optionen"))) {
        ProgrammOptionen o;
        QString fehler;
        EXPECT_FALSE(leseOptionen(p, o, &fehler)) << qPrintable(p);
        // Only the path and the line break after it are compared; the wording of the reason is
        // left open.
        EXPECT_TRUE(fehler.startsWith(p + QChar(13))) << qPrintable(fehler);
        // The defaults stand.
        EXPECT_EQ(o.Schritte.SchrittV, 600);
    }
}
