// Covers: src/editing/element_type.cpp
#include "editing_fixture.h"
#include "common/write_faults.h"

#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// Spaces are dropped first so that the byte strings can be grouped field by field.
// QByteArray(text) is a temporary copy, which is what makes the in-place replace possible on a
// literal.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Picture record with Top 1, Left, Width 3, Height 4, Datei "a.jpg", Proportional set, natural
// size 640 x 480, Ebene 3, LinkZiel 1 and the effect string "ä"; everything else empty.
QByteArray bildBytes(const char *leftHex)
{
    // Numbers are little-endian: "0200" is Left 2, "8002" is 640 and "E001" is 480. A text is a
    // two-byte length followed by one byte per character, so "0500" stands before the five bytes
    // of "a.jpg" and "0100" before the single byte E4.
    return hex("0100") + hex(leftHex) + hex("0300 0400")
           + hex("0500 612E6A7067")      // Datei
           + hex("0000 0000 0000 0000")  // Frei, Reserve1..3
           + hex("0000")                 // Link
           + hex("FFFF 8002 E001")       // Proportional, OriginalBreite, OriginalHoehe
           + hex("00000000 03000000")    // Originalgroesse, Ebene
           + hex("00000000 00000000")    // DarstellBreite, DarstellHoehe
           + hex("01000000 00000000 00000000") // LinkZiel, Reserve4, Reserve5
           + hex("0000 0000")            // ReserveZahlen1, ReserveZahlen2: not dimensioned
           + hex("0000 0100E4")          // ReserveText1 (frame), ReserveText2 (effect) "ä"
           + hex("0000 0000 0000 0000 0000") // ReserveText3..7
           + hex("0000 0000")            // ReserveTexte1, ReserveTexte2
           + hex("00000000 0000 00000000 0000 0000 0000"); // ReserveSchrift
}

QStringList dateienIn(const QString &ordner)
{
    // QDir::Files leaves subfolders out, so the counts taken with this cover step files and not
    // directories beside them.
    return QDir(ordner).entryList(QDir::Files);
}

} // namespace

// The helpers stand in for the editing commands. They work on page 1 and keep the order of calls
// that a step depends on: remember the old state, change the record, hand both to the ring.
class UndoRingTest : public EditingFixture {
protected:
    // State of an element before its change. aendere and loesche fill it through merke; fuegeEin
    // passes it on as it is, because a new element has no earlier state to go back to.
    UndoVorherTyp vorher;

    // A change of element Nr's Left to Wert, recorded as a command records it.
    bool aendere(UndoRing &ring, Elementart Art, int Nr, int Wert, const QString &Aktion = QStringLiteral("ändern"))
    {
        // Must come before the write to Left. Remembered afterwards, the old state would already
        // hold Wert and undo would bring back nothing.
        vorher.merke(Seitendaten[1], Art, Nr);
        // The generic lambda is needed because the kinds keep their records in arrays of different
        // types. Left stays at Wert even when NeuUndo then returns false, so a refused step leaves
        // a change on the page that cannot be undone.
        mitElementfeld(Seitendaten[1], Art, [&](auto &feld) { feld[Nr].Left = qint16(Wert); });
        return ring.NeuUndo(Aktion, typwort(Art), Nr, vorher);
    }
    // Deletes element Nr as the delete command does.
    bool loesche(UndoRing &ring, Elementart Art, int Nr)
    {
        // The element leaves the stacking list first, and its record is marked free only after
        // NeuUndo, so the step is recorded while the record still counts as present.
        SetzeEbene(1, Nr, artwort(Art), QStringLiteral("löschen"));
        vorher.merke(Seitendaten[1], Art, Nr);
        const bool ok = ring.NeuUndo(QStringLiteral("löschen"), typwort(Art), Nr, vorher);
        mitElementfeld(Seitendaten[1], Art, [&](auto &feld) { feld[Nr].Frei = -1; });
        // The recorder's set of loaded elements has to follow the record by hand here, since no
        // undo or redo is running that would do it.
        fenster.geladen.erase({Art, Nr});
        return ok;
    }
    // Inserts a new element with Left = Wert as inserting does: a free record, the stacking list
    // in front, then the step. Returns the index.
    int fuegeEin(UndoRing &ring, Elementart Art, int Wert)
    {
        // freierIndex may hand out a slot freed earlier or a new one, so callers must use the
        // returned index and not assume the next number.
        const int n = freierIndex(1, Art);
        mitElementfeld(Seitendaten[1], Art, [&](auto &feld) { feld[n].Left = qint16(Wert); });
        fenster.geladen.insert({Art, n});
        // Stacking comes before NeuUndo so that the recorded record already carries its place.
        // Redo relies on this to bring the element back in the same position.
        SetzeEbene(1, n, artwort(Art), QStringLiteral("neu"));
        EXPECT_TRUE(ring.NeuUndo(QStringLiteral("Eingefügt"), typwort(Art), n, vorher));
        return n;
    }
};

TEST_F(UndoRingTest, PictureStepFileHoldsTheRecordAfterThenBefore)
{
    // The record is built with Left 9 and then changed to 2 by the helper, so the two halves of
    // the step file differ in that one field and their order can be told apart.
    BildTyp b;
    b.Top = 1;
    b.Left = 9;
    b.Width = 3;
    b.Height = 4;
    b.Datei = QStringLiteral("a.jpg");
    b.Proportional = -1;
    b.OriginalBreite = 640;
    b.OriginalHoehe = 480;
    b.Ebene = 3;
    b.LinkZiel = 1;
    b.Effektstring() = QStringLiteral("ä");
    Seitendaten[1].Bilder[3] = b;

    UndoRing ring(1);
    ASSERT_TRUE(aendere(ring, Elementart::Bild, 3, 2, QStringLiteral("Größenänderung")));
    // Steps are numbered from 1, so this is the one just recorded.
    const QString datei = ring.schritt(1).Datei;
    EXPECT_TRUE(datei.startsWith(apppaths::sessionTempFolder())) << qPrintable(datei);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared: the record with Left 2, then the one with Left 9, and no header
    // or trailer around them. The hex form with spaces keeps a mismatch readable.
    EXPECT_EQ(f.readAll().toHex(' '), (bildBytes("0200") + bildBytes("0900")).toHex(' '));
    EXPECT_TRUE(meldungen.empty());
}

// Undo and redo of each action on each kind, with what they ask of the window.
class UndoRundreise : public UndoRingTest, public ::testing::WithParamInterface<Elementart> {};

TEST_P(UndoRundreise, ChangeAndResizeGoBackAndForth)
{
    const Elementart art = GetParam();
    const QString n = FensterRecorder::name(art, 1);
    UndoRing ring(1);
    // The starting value differs by kind, so it is read here and compared after the second undo.
    const int alt = left(art, 1);
    ASSERT_TRUE(aendere(ring, art, 1, 77));
    // Two steps now lie in the ring, alt to 77 as a change and 77 to 88 as a resize. Undo
    // therefore meets the resize first, and redo meets it last.
    ASSERT_TRUE(aendere(ring, art, 1, 88, QStringLiteral("Größenänderung")));

    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(left(art, 1), 77);
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(left(art, 1), alt);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(left(art, 1), 77);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(left(art, 1), 88);
    // Every step clears the selection before it touches the element. A resize then asks only for
    // the new rectangle, while a change has the element shown afresh, in both directions.
    EXPECT_EQ(fenster.aufrufe, QStringList({"abwaehlen", "rechteck " + n, "abwaehlen", "zeige " + n, "abwaehlen",
                                            "zeige " + n, "abwaehlen", "rechteck " + n}));
    EXPECT_TRUE(meldungen.empty());
}

TEST_P(UndoRundreise, InsertAndDeleteComeBackAtTheirIndexAndPlace)
{
    const Elementart art = GetParam();
    UndoRing ring(1);
    // Taken before the insertion, because undo must give back this exact order and not merely drop
    // the element's name from it.
    const QString vorEinfuegen = stapel();
    const int neu = fuegeEin(ring, art, 55);
    const QString mitNeuem = stapel();

    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    // Undoing an insertion marks the record free with -1 and unloads the element; redo below must
    // reverse both and bring back Left 55 from the step file.
    EXPECT_EQ(frei(art, neu), -1);
    EXPECT_FALSE(fenster.istGeladen(art, neu));
    EXPECT_EQ(stapel(), vorEinfuegen);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(frei(art, neu), 0);
    EXPECT_EQ(left(art, neu), 55);
    EXPECT_TRUE(fenster.istGeladen(art, neu));
    EXPECT_EQ(stapel(), mitNeuem);

    // Deleting element 1 and undoing puts it back at its own place in the stacking list.
    ASSERT_TRUE(loesche(ring, art, 1));
    // The element was taken out of the stacking list before its state was remembered, so its old
    // place cannot be read off the list at this point; it still has to come back there, with the
    // inserted element unmoved.
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(frei(art, 1), 0);
    EXPECT_TRUE(fenster.istGeladen(art, 1));
    EXPECT_EQ(stapel(), mitNeuem);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(frei(art, 1), -1);
    EXPECT_FALSE(fenster.istGeladen(art, 1));
    // The blank after the number keeps index 1 from matching an entry such as 10 or 12.
    EXPECT_FALSE(stapel().contains(artwort(art) + QStringLiteral("1 ")));
    EXPECT_TRUE(meldungen.empty());
}

// The kind word becomes the suffix of the test name, which must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Arten, UndoRundreise,
                         ::testing::Values(Elementart::Bild, Elementart::Text, Elementart::Panorama,
                                           Elementart::Suchmaschine),
                         [](const auto &info) { return typwort(info.param).toStdString(); });

TEST_F(UndoRingTest, ButtonsFollowThePositions)
{
    UndoRing ring(1);
    EXPECT_FALSE(ring.kannUndo());
    EXPECT_FALSE(ring.kannRedo());
    // On an empty ring both calls answer Nichts, which is distinct from Fehlschlag, and leave the
    // window alone.
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Nichts);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Nichts);
    EXPECT_TRUE(fenster.aufrufe.isEmpty());

    aendere(ring, Elementart::Bild, 1, 11);
    aendere(ring, Elementart::Bild, 1, 12);
    EXPECT_TRUE(ring.kannUndo());
    EXPECT_FALSE(ring.kannRedo());
    ring.MachUndo(fenster);
    ring.MachUndo(fenster);
    EXPECT_FALSE(ring.kannUndo());
    EXPECT_TRUE(ring.kannRedo());
    // Position 0 means that no held step is in force; with two steps, redo moves it to 1 and then
    // 2.
    EXPECT_EQ(ring.UndoAktuell(), 0);
    ring.MachRedo(fenster);
    EXPECT_EQ(ring.UndoAktuell(), 1);

    // Recording after an undo drops the step undone, and its file.
    const QString verworfen = ring.schritt(2).Datei;
    // The path had to be read beforehand, since slot 2 describes the new step from here on. Its
    // file has another name, otherwise the check that the old one is gone would fail.
    aendere(ring, Elementart::Bild, 1, 13);
    EXPECT_FALSE(ring.kannRedo());
    EXPECT_FALSE(QFile::exists(verworfen));
    EXPECT_EQ(ring.anzahl(), 2);
    EXPECT_EQ(ring.UndoAktuell(), 2);
}

TEST_F(UndoRingTest, LowerCaseKindWordGivesAnEmptyFileAndOnlyMovesThePosition)
{
    UndoRing ring(1);
    const SeiteTyp seite = Seitendaten[1];
    // The kind word is matched with its capital letter, unlike the action word. "bild" is still
    // accepted as a step, but no records are written for it.
    ASSERT_TRUE(ring.NeuUndo(QStringLiteral("ändern"), QStringLiteral("bild"), 1, vorher));
    EXPECT_EQ(QFileInfo(ring.schritt(1).Datei).size(), 0);
    EXPECT_TRUE(QFileInfo::exists(ring.schritt(1).Datei));
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(ring.UndoAktuell(), 0);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(Seitendaten[1], seite);
    // One deselection for the undo and one for the redo; with no record to apply, no element is
    // shown or resized.
    EXPECT_EQ(fenster.aufrufe, QStringList({"abwaehlen", "abwaehlen"}));
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(UndoRingTest, ActionWordsMatchInAnyCase)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Text, 2, 5, QStringLiteral("GRÖSSENÄNDERUNG"));
    // Only this second step is undone. Left falls from 6 to 5, and the call to rechteck instead of
    // zeige proves that capitals mixed with "ß" still count as the resize word.
    aendere(ring, Elementart::Text, 2, 6, QStringLiteral("GRÖßENÄNDERUNG"));
    ring.MachUndo(fenster);
    EXPECT_EQ(left(Elementart::Text, 2), 5);
    EXPECT_EQ(fenster.aufrufe.last(), QStringLiteral("rechteck Text2"));
}

TEST_F(UndoRingTest, HundredthStepReplacesTheOldestAndUndoReachesAllHeld)
{
    // Each pass sets Left to its own number k, so the value on the page tells which step the ring
    // stands at.
    UndoRing ring(1);
    QString ordner;
    QString ersteDatei;
    for (int k = 1; k <= 100; ++k) {
        ASSERT_TRUE(aendere(ring, Elementart::Bild, 1, k, QStringLiteral("Größenänderung")));
        // The first path must be kept now, because slot 1 belongs to the hundredth step by the end
        // of the loop.
        if (k == 1) {
            ersteDatei = ring.schritt(1).Datei;
            ordner = QFileInfo(ersteDatei).absolutePath();
        }
        // Checked in each pass, so a replaced file has to be gone by the time NeuUndo returns and
        // cannot wait for the ring to be destroyed.
        ASSERT_LE(dateienIn(ordner).size(), UndoRing::kSchritte);
    }
    // The ring holds 99 steps. Number 100 wraps round to slot 1, which makes that the newest and
    // slot 2 the oldest.
    EXPECT_EQ(ring.anzahl(), 99);
    EXPECT_EQ(ring.UndoNeuester(), 1);
    EXPECT_EQ(ring.UndoAeltester(), 2);
    EXPECT_FALSE(QFile::exists(ersteDatei));
    EXPECT_EQ(dateienIn(ordner).size(), 99);

    int undos = 0;
    // The loop ends on the first answer other than Erledigt. A failure would also stop it, which
    // is why the count and the empty message list are checked as well.
    while (ring.MachUndo(fenster) == UndoRing::Ergebnis::Erledigt)
        ++undos;
    EXPECT_EQ(undos, 99);
    EXPECT_EQ(left(Elementart::Bild, 1), 1); // before step 2, the oldest held
    while (ring.MachRedo(fenster) == UndoRing::Ergebnis::Erledigt)
        ;
    EXPECT_EQ(left(Elementart::Bild, 1), 100);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(UndoRingTest, DeletedPictureComesBackAtItsOwnIndexAndOlderStepsStillApply)
{
    Seitendaten[1].Bilder[2].Frei = -1;
    // With picture 2 free there is a lower slot than 5. An undo that took the first free index
    // would put the picture there, and the older step on index 5 would miss it.
    SetzeEbene(1, 2, QStringLiteral("bild"), QStringLiteral("löschen"));
    UndoRing ring(1);
    aendere(ring, Elementart::Bild, 5, 55);
    loesche(ring, Elementart::Bild, 5);

    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(frei(Elementart::Bild, 5), 0);
    EXPECT_EQ(frei(Elementart::Bild, 2), -1);
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    // The fixture gives picture 5 a Left of 50. The earlier change to 55 finds its element again
    // because the deletion was undone at the same index.
    EXPECT_EQ(left(Elementart::Bild, 5), 50);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(frei(Elementart::Bild, 5), -1);
    EXPECT_EQ(frei(Elementart::Bild, 2), -1);
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(UndoRingTest, ElementComesBackBeyondTheEndOfItsArray)
{
    UndoRing ring(1);
    const int neu = fuegeEin(ring, Elementart::Bild, 60);
    ring.MachUndo(fenster);
    // Something shrank the array meanwhile: the element still comes back at its index.
    Seitendaten[1].Bilder.redimPreserve(3);
    // The array now ends below index 4, so redo has to enlarge it first. Slots 4 and 5, which come
    // into being on the way, must be marked free, or they would count as empty pictures on the
    // page.
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Erledigt);
    EXPECT_EQ(left(Elementart::Bild, neu), 60);
    EXPECT_EQ(frei(Elementart::Bild, 4), -1);
    EXPECT_EQ(frei(Elementart::Bild, 5), -1);
}

TEST_F(UndoRingTest, UndoOfAnInsertionKeepsTheUsersOrderThroughARestack)
{
    // The user's order, not the order of a rebuilt list.
    SetzeEbene(1, 1, QStringLiteral("text"), QStringLiteral("ganzvorn"));
    SetzeEbene(1, 3, QStringLiteral("bild"), QStringLiteral("ganzhinten"));
    // Noted after both moves, so it is the order the page has when the insertion begins.
    const QString ordnung = stapel();
    UndoRing ring(1);
    fuegeEin(ring, Elementart::Text, 9);
    ring.MachUndo(fenster);
    EXPECT_EQ(stapel(), ordnung);
    // Rebuilding and restacking must arrive at the same order. Comparing the list once is not
    // enough, since the values in the records could disagree with it and show only after a
    // rebuild.
    BaueEbenenListe(1);
    ZeigeEbenen(1, 1);
    EXPECT_EQ(stapel(), ordnung);
}

TEST_F(UndoRingTest, ATakenIndexIsNotOverwritten)
{
    UndoRing ring(1);
    loesche(ring, Elementart::Bild, 5);
    // An insertion that was not recorded took the index.
    Seitendaten[1].Bilder[5].Frei = 0;
    Seitendaten[1].Bilder[5].Left = 99;
    fenster.geladen.insert({Elementart::Bild, 5});
    // A copy of the whole page, so the comparison below also catches a change to some other
    // element.
    const SeiteTyp seite = Seitendaten[1];

    // Undoing the deletion needs slot 5, but Frei 0 says it is occupied. The step is refused and
    // the picture with Left 99 survives.
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Fehlschlag);
    EXPECT_EQ(Seitendaten[1], seite);
    ASSERT_EQ(meldungen.size(), 1u);
    // The message is the fixed sentence, a carriage return and then the cause. Only the fixed part
    // is compared.
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim bearbeiten vom UNDO: ") + QChar(13)));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
    // The slot is checked before the window is asked for anything, so a refused step does not cost
    // the user the selection.
    EXPECT_FALSE(fenster.aufrufe.contains(QStringLiteral("abwaehlen")));
}

TEST_F(UndoRingTest, StepOnAnElementNoLongerOnThePageChangesNothing)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Text, 1, 3);
    // Moves the step to the redo side while the text still exists; the failure below then comes
    // from redo, with its own wording.
    ring.MachUndo(fenster);
    Seitendaten[1].Texte[1].Frei = -1; // gone without a step
    const SeiteTyp seite = Seitendaten[1];
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Fehlschlag);
    EXPECT_EQ(Seitendaten[1], seite);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim bearbeiten vom REDO: ") + QChar(13)));
}

void ersetzeDurchEndlose(const QString &datei, int art)
{
    // The endless files are made in a subfolder beside the step file, so the rename below stays
    // within one file system.
    const QStringList endlos =
        schreibfehler::endloseDateien(QFileInfo(datei).absolutePath() + QStringLiteral("/endlos/"), QFileInfo(datei).fileName());
    QFile::remove(datei);
    // A rename moves the entry itself without opening it. Copying the link or the FIFO would read
    // without end or block. art picks the entry: 0 the link, 1 the FIFO, 2 the sparse file.
    ASSERT_EQ(::rename(QFile::encodeName(endlos.at(art)).constData(), QFile::encodeName(datei).constData()), 0);
}

// A damaged step file: every record stays as it was, one message, and the position moves past it.
struct Beschaedigung {
    // Becomes the suffix of the test name, so it may hold letters and digits but no blanks.
    const char *name;
    // A plain function pointer, so the lambdas in the list below must not capture anything.
    void (*tue)(const QString &datei);
};

class KaputteSchrittdatei : public UndoRingTest, public ::testing::WithParamInterface<Beschaedigung> {};

TEST_P(KaputteSchrittdatei, ChangesNoRecord)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Bild, 3, 33);
    loesche(ring, Elementart::Bild, 3);
    // Both files are damaged after recording, so one run covers a deletion and a change.
    GetParam().tue(ring.schritt(2).Datei);
    GetParam().tue(ring.schritt(1).Datei);
    // Recording and damaging are finished, so any flag found set afterwards was set by the failed
    // undo or redo.
    SeitenStatusListe[1].Geaendert = 0;
    Album.Geaendert = 0;
    const SeiteTyp seite = Seitendaten[1];

    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Fehlschlag);
    // The second call reaches step 1 only because the failed first one still moved the position.
    // Were it to stay, a broken file would block the older steps for good.
    EXPECT_EQ(ring.MachUndo(fenster), UndoRing::Ergebnis::Fehlschlag);
    EXPECT_EQ(Seitendaten[1], seite);
    EXPECT_EQ(SeitenStatusListe[1].Geaendert, 0);
    EXPECT_EQ(Album.Geaendert, 0);
    EXPECT_TRUE(fenster.aufrufe.isEmpty());
    // One message for each of the two failed calls, none extra for the second record of a file.
    ASSERT_EQ(meldungen.size(), 2u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim bearbeiten vom UNDO: ") + QChar(13)));
    EXPECT_FALSE(ring.kannUndo());

    // Redo starts from position 0 and so tries step 1, whose file is damaged too.
    EXPECT_EQ(ring.MachRedo(fenster), UndoRing::Ergebnis::Fehlschlag);
    EXPECT_TRUE(meldungen.back().text.startsWith(QStringLiteral("Fehler beim bearbeiten vom REDO: ")));
    EXPECT_EQ(Seitendaten[1], seite);
}

INSTANTIATE_TEST_SUITE_P(
    Arten, KaputteSchrittdatei,
    ::testing::Values(
        Beschaedigung{"Fehlt", [](const QString &d) { QFile::remove(d); }},
        Beschaedigung{"Leer", [](const QString &d) { QFile::resize(d, 0); }},
        // Cut inside the second record: the first one reads whole.
        Beschaedigung{"ZweiterSatzKurz", [](const QString &d) { QFile::resize(d, QFileInfo(d).size() - 3); }},
        Beschaedigung{"Angehaengt",
                      [](const QString &d) {
                          // Both records still read whole here; the single byte left over is
                          // enough for the step to be rejected.
                          QFile f(d);
                          ASSERT_TRUE(f.open(QIODevice::Append));
                          f.write("x");
                      }},
        Beschaedigung{"Ordner",
                      [](const QString &d) {
                          // The name still exists afterwards, so a test for existence alone would
                          // not notice the damage.
                          QFile::remove(d);
                          QDir().mkpath(d);
                      }},
        // Files that never end stand in its place: a link to /dev/zero, a FIFO, a 2 GB sparse file.
        Beschaedigung{"Null", [](const QString &d) { ersetzeDurchEndlose(d, 0); }},
        Beschaedigung{"Fifo", [](const QString &d) { ersetzeDurchEndlose(d, 1); }},
        Beschaedigung{"Gross", [](const QString &d) { ersetzeDurchEndlose(d, 2); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UndoRingTest, StepThatCannotBeWrittenIsNotEntered)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Text, 1, 4);
    // A text longer than a record can hold.
    Seitendaten[1].Texte[2].Text = QString(70000, QLatin1Char('x'));
    // 70000 characters exceed 65535, the most that the two-byte length in front of a text can
    // count.
    EXPECT_FALSE(aendere(ring, Elementart::Text, 2, 5));
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_TRUE(meldungen[0].text.startsWith(QStringLiteral("Fehler beim speichern der Datei: ")));
    EXPECT_EQ(meldungen[0].style, meldung::Kritisch);
    EXPECT_EQ(meldungen[0].title, QStringLiteral("Fehler"));
    EXPECT_EQ(ring.anzahl(), 1);
    EXPECT_EQ(ring.UndoAktuell(), 1);
    // The one file belongs to the first step; the failed one left nothing half written behind.
    EXPECT_EQ(dateienIn(QFileInfo(ring.schritt(1).Datei).absolutePath()).size(), 1);
    ring.MachUndo(fenster);
    EXPECT_EQ(left(Elementart::Text, 1), 110);
}

TEST_F(UndoRingTest, AStepThatFailsAtAnyStepOfItsWriteIsNotEntered)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Text, 1, 4);
    // The first function is run again and again with the write failing at a later point each time,
    // and the second checks the state after each failure. The last run succeeds, which gives the
    // second step expected at the end.
    const int schritte = schreibfehler::anJedemSchritt([&] { return aendere(ring, Elementart::Text, 2, 5); }, [&](int schritt) {
        ASSERT_EQ(meldungen.size(), 1u) << schritt;
        EXPECT_TRUE(meldungen[0].text.endsWith(QChar(13) + schreibfehler::keinPlatz())) << qPrintable(meldungen[0].text);
        // Cleared so that the next round again finds exactly one message of its own.
        meldungen.clear();
        EXPECT_EQ(ring.anzahl(), 1);
        EXPECT_EQ(dateienIn(QFileInfo(ring.schritt(1).Datei).absolutePath()).size(), 1);
    });
    EXPECT_GE(schritte, 5);
    EXPECT_EQ(ring.anzahl(), 2);
}

TEST_F(UndoRingTest, StepForAnElementThePageLacksIsNotEntered)
{
    UndoRing ring(1);
    // The page has no Panorama 7, so there is no record to write as the state after the change.
    // The ring stays empty.
    EXPECT_FALSE(ring.NeuUndo(QStringLiteral("ändern"), QStringLiteral("Panorama"), 7, vorher));
    EXPECT_EQ(meldungen.size(), 1u);
    EXPECT_FALSE(ring.kannUndo());
}

TEST_F(UndoRingTest, TwoRingsRecordingAtOnceKeepTheirOwnFiles)
{
    // Held by pointer so that it can be destroyed in the middle of the test while the other ring
    // lives on.
    auto eins = std::make_unique<UndoRing>(1);
    UndoRing zwei(1);
    aendere(*eins, Elementart::Bild, 1, 1);
    aendere(zwei, Elementart::Bild, 1, 2);
    const QString d1 = eins->schritt(1).Datei;
    const QString d2 = zwei.schritt(1).Datei;
    EXPECT_NE(d1, d2);
    EXPECT_TRUE(QFile::exists(d1));
    EXPECT_TRUE(QFile::exists(d2));

    eins.reset();
    EXPECT_FALSE(QFile::exists(d1));
    // Destroying a ring removes its folder along with its files. That is harmless to the second
    // ring only because the two do not share a folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(d1).absolutePath()));
    EXPECT_TRUE(QFile::exists(d2));
    EXPECT_EQ(zwei.MachUndo(fenster), UndoRing::Ergebnis::Erledigt);
    // zwei remembered the value 1 that the first ring's change had set, so its undo stops there
    // and not at the fixture's value.
    EXPECT_EQ(left(Elementart::Bild, 1), 1);
}

TEST_F(UndoRingTest, UndoAfterASaveMarksPageAndAlbumChanged)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Bild, 2, 21, QStringLiteral("Größenänderung"));
    // Saved.
    SeitenStatusListe[1].Geaendert = 0;
    Album.Geaendert = 0;
    ring.MachUndo(fenster);
    // The saved page holds the new value and undo takes it away, so page and album differ from
    // what was saved. Set flags are -1.
    EXPECT_EQ(SeitenStatusListe[1].Geaendert, -1);
    EXPECT_EQ(Album.Geaendert, -1);
    // Reset once more, otherwise the flags left by the undo would hide a redo that sets none.
    SeitenStatusListe[1].Geaendert = 0;
    Album.Geaendert = 0;
    ring.MachRedo(fenster);
    EXPECT_EQ(SeitenStatusListe[1].Geaendert, -1);
    EXPECT_EQ(Album.Geaendert, -1);
}

TEST_F(UndoRingTest, ChangeKeepsTheElementsCurrentStackingPlace)
{
    UndoRing ring(1);
    aendere(ring, Elementart::Bild, 4, 44);
    // Restacked afterwards; no step records that.
    SetzeEbene(1, 4, QStringLiteral("bild"), QStringLiteral("ganzvorn"));
    const QString ordnung = stapel();
    const qint32 ebene = Seitendaten[1].Bilder[4].Ebene;
    ring.MachUndo(fenster);
    EXPECT_EQ(left(Elementart::Bild, 4), 40);
    // The remembered record still has the Ebene from before the restack. Undo must take Left 40
    // from it but keep the present Ebene, or the picture would jump back in the stack.
    EXPECT_EQ(Seitendaten[1].Bilder[4].Ebene, ebene);
    EXPECT_EQ(stapel(), ordnung);
}
