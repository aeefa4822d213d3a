// The effect list: the model's insertion mark, the list file in both encodings and line ends,
// hostile list files, splitting entries and reading their parameters.

#include "batchtools/core/effect_list.h"

#include "common/base_fixture.h"
#include "common/write_faults.h"

#include <QFile>

namespace {

// Drives Effektliste through inserting, deleting, saving and loading, and compares the files it
// writes byte for byte. After beginne() the list holds one empty, selected entry that inserts go
// in front of; without a selection they are appended, which several tests use to build a list in
// order. Round trips load into a second, fresh list, so nothing left in the writer can hide a
// loss. The file tests work in the fixture's prog folder, while the tests of splitting and
// parameter reading call free functions and need no fixture.
class EffektlisteTest : public BaseFixture {};

// Opened without text mode, so CR LF reaches the comparison unchanged. A file that cannot be
// opened reads as empty, which still fails here because every caller expects some bytes.
QByteArray liesDatei(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(EffektlisteTest, EinfuegenVorDerAuswahlUndLoeschen)
{
    Effektliste l;
    l.beginne();
    l.einfuegen(QStringLiteral("Kontrast(5)"));
    l.einfuegen(QStringLiteral("Kontrast(5)"));
    EXPECT_EQ(l.eintraege(), (QStringList{"Kontrast(5)", "Kontrast(5)", ""}));
    // The selection stays on the empty entry, pushed from 0 to 2 by the two inserts, so the next
    // insert would again land just before it.
    EXPECT_EQ(l.auswahl(), 2);
    l.setzeAuswahl(0);
    l.einfuegen(QStringLiteral("Zufall"));
    EXPECT_EQ(l.eintraege().first(), QStringLiteral("Zufall"));
    EXPECT_EQ(l.auswahl(), 1);

    // Del on the empty entry does nothing; on Kontrast(5) at 0 it selects what moves up.
    l.setzeAuswahl(3);
    EXPECT_FALSE(l.loescheAuswahl());
    EXPECT_EQ(l.anzahl(), 4);
    l.setzeAuswahl(0);
    // Entry 0 is Zufall at this point. Both Kontrast(5) stay, and index 0 now means the first of
    // them.
    EXPECT_TRUE(l.loescheAuswahl());
    EXPECT_EQ(l.eintraege(), (QStringList{"Kontrast(5)", "Kontrast(5)", ""}));
    EXPECT_EQ(l.auswahl(), 0);
}

TEST_F(EffektlisteTest, OhneAuswahlGehtDerEintragAnsEnde)
{
    Effektliste l;
    ASSERT_TRUE(l.lade(prog + "fehlt.apb") == false);
    schreibe(prog + "leer.apb", QByteArray());
    ASSERT_TRUE(l.lade(prog + "leer.apb"));
    // An empty file gives a list with no entries at all, not even the empty one beginne() puts in,
    // so there is nothing to select.
    EXPECT_EQ(l.auswahl(), -1);
    l.einfuegen(QStringLiteral("Emboss"));
    l.einfuegen(QStringLiteral("Zufall"));
    // This order also shows that an insert without a selection does not select the new entry: had
    // Emboss been selected, Zufall would stand before it.
    EXPECT_EQ(l.eintraege(), (QStringList{"Emboss", "Zufall"}));
    // Deleting the last entry leaves no selection.
    l.setzeAuswahl(1);
    EXPECT_TRUE(l.loescheAuswahl());
    EXPECT_EQ(l.auswahl(), -1);
}

TEST_F(EffektlisteTest, DateiRundreiseMitCrLfUndLeeremEintrag)
{
    Effektliste l;
    l.beginne();
    l.einfuegen(QStringLiteral("Zufall"));
    ASSERT_TRUE(l.speichere(prog + "liste.apb"));
    // Each entry is written with its own line end, so the empty last entry is a bare CR LF.
    // Without it the entry would be lost on loading.
    EXPECT_EQ(liesDatei(prog + "liste.apb"), QByteArray("Zufall\r\n\r\n"));
    Effektliste g;
    ASSERT_TRUE(g.lade(prog + "liste.apb"));
    EXPECT_EQ(g.eintraege(), (QStringList{"Zufall", ""}));
    // Loading puts the selection on the empty last entry, so new entries go in front of it as they
    // did before saving.
    EXPECT_EQ(g.auswahl(), 1);
}

TEST_F(EffektlisteTest, KodierungBeimSchreibenUndLesen)
{
    struct Fall {
        QStringList eintraege;
        QByteArray bytes;
    };
    const QString textur = QStringLiteral("Rahmen(50,50,15,0,/home/u/Müll/Foto (1).jpg)");
    const Fall faelle[] = {
        // Every character fits Windows-1252: one byte each.
        {{"Größe(100,100,50,50,True)", ""}, QByteArray("Gr\xf6\xdf" "e(100,100,50,50,True)\r\n\r\n")},
        {{textur}, QByteArray("Rahmen(50,50,15,0,/home/u/M\xfcll/Foto (1).jpg)\r\n")},
        // One that does not: the whole file in UTF-8.
        {{"Größe(1,1,1,1,True)", "Rahmen(1,1,1,0,/x/\u03a9.png)"},
         QString("Größe(1,1,1,1,True)\r\nRahmen(1,1,1,0,/x/\u03a9.png)\r\n").toUtf8()},
    };
    // The bytes pin the encoding chosen, and that the UTF-8 file starts without a byte order mark.
    // Loading must then tell the two apart from the bytes alone: F6 DF, the "öß" of the first
    // case, is not valid UTF-8 and so is read as Windows-1252.
    for (const Fall &f : faelle) {
        Effektliste l;
        for (const QString &e : f.eintraege)
            l.einfuegen(e);
        ASSERT_TRUE(l.speichere(prog + "k.apb"));
        EXPECT_EQ(liesDatei(prog + "k.apb"), f.bytes);
        Effektliste g;
        ASSERT_TRUE(g.lade(prog + "k.apb"));
        EXPECT_EQ(g.eintraege(), f.eintraege);
    }
}

TEST_F(EffektlisteTest, ZeilenVonFremdenDateien)
{
    struct Fall {
        QByteArray bytes;
        QStringList zeilen;
    };
    // A line end closes an entry and does not open another, so "Zufall\n" at the end adds no empty
    // entry. In the last case the length 11 is given because the text holds a zero byte, which
    // must survive; 81 has no character in Windows-1252 and comes out as U+0081.
    const Fall faelle[] = {
        {"Kontrast(5)\nZufall\n", {"Kontrast(5)", "Zufall"}},          // LF only
        {"Kontrast(5)\r\nZufall", {"Kontrast(5)", "Zufall"}},          // no end on the last line
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},                        // empty lines are entries
        {"Gr\xc3\xb6\xc3\x9f" "e(1,1,1,1,True)\n", {"Größe(1,1,1,1,True)"}}, // UTF-8
        {"\xef\xbb\xbfSW-Photo\r\n", {"SW-Photo"}},                      // UTF-8 with a mark
        {"Gr\xf6\xdf" "e\n", {"Größe"}},                                // not UTF-8: Windows-1252
        {QByteArray("Emb\0oss\n\x80\x81\xff", 11), {QString::fromUtf8("Emb\0oss", 7), QString::fromUtf8("\u20ac\u0081\u00ff")}},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(Effektliste::zeilenVon(f.bytes), f.zeilen) << f.bytes.toHex().constData();
}

TEST_F(EffektlisteTest, ZuGrosseDateiWirdNichtGelesen)
{
    Effektliste l;
    l.beginne();
    schreibe(prog + "gross.apb", QByteArray(Effektliste::kGroessteDatei + 10, 'a'));
    QString fehler;
    EXPECT_FALSE(l.lade(prog + "gross.apb", &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    // A refused load leaves the list as it was, here the single empty entry from beginne().
    EXPECT_EQ(l.eintraege(), QStringList{QString()});
    // A folder is no list file either, nor are files that never end.
    EXPECT_FALSE(l.lade(prog, &fehler));
    for (const QString &p : schreibfehler::endloseDateien(prog, QStringLiteral("x.apb"))) {
        // Cleared each time, or the message of an earlier refusal would satisfy the check below.
        fehler.clear();
        EXPECT_FALSE(l.lade(p, &fehler)) << qPrintable(p);
        EXPECT_FALSE(fehler.isEmpty());
    }
    EXPECT_EQ(l.eintraege(), QStringList{QString()});
}

TEST_F(EffektlisteTest, SpeichernErsetztEinenGelegtenLinkNicht)
{
    schreibe(prog + "fremd.txt", "fremd");
    ASSERT_TRUE(QFile::link(prog + "fremd.txt", prog + "l.apb"));
    Effektliste l;
    l.einfuegen(QStringLiteral("Emboss"));
    // Saving puts a new file in the place of the link instead of writing through it, so the link's
    // target keeps its bytes.
    ASSERT_TRUE(l.speichere(prog + "l.apb"));
    EXPECT_EQ(liesDatei(prog + "fremd.txt"), QByteArray("fremd"));
    EXPECT_EQ(liesDatei(prog + "l.apb"), QByteArray("Emboss\r\n"));
}

TEST(EffektlisteTeile, Zerlegen)
{
    struct Fall {
        QString eintrag;
        QStringList teile;
    };
    // The closing bracket is dropped only when the last parameter has text; after an empty one it
    // stays as a part of its own, so "WeichZ()" gives ")". A texture path is the fifth parameter
    // and keeps its own brackets and commas.
    const Fall faelle[] = {
        {"Kontrast(5)", {"Kontrast", "5"}},
        {"Zufall", {"Zufall"}},
        {"", {}},
        {"Größe(100,100,50,50,True)", {"Größe", "100", "100", "50", "50", "True"}},
        {" Ripple( 10 , 12 ) ", {"Ripple", "10", "12"}},
        {"Rahmen(50,50,15,0,)", {"Rahmen", "50", "50", "15", "0", ")"}},
        {"Rahmen(50,50,15,0,/a/Foto (1).jpg)", {"Rahmen", "50", "50", "15", "0", "/a/Foto (1).jpg"}},
        {"Rahmen(5,5,3,0,/a/b,c.png)", {"Rahmen", "5", "5", "3", "0", "/a/b,c.png"}},
        {"WeichZ()", {"WeichZ", ")"}},
    };
    for (const Fall &f : faelle) {
        const QStringList t = effektliste::teile(f.eintrag);
        // Trailing empty parts carry nothing.
        QStringList ohne = t;
        // teile() may return any number of empty parts at the end, so callers cannot rely on the
        // count of parts alone.
        while (!ohne.isEmpty() && ohne.last().isEmpty())
            ohne.removeLast();
        EXPECT_EQ(ohne, f.teile) << qPrintable(f.eintrag) << " gave " << qPrintable(t.join('|'));
    }
}

TEST(EffektlisteTeile, ParameterLesen)
{
    struct Fall {
        QString text;
        bool ganzOk;
        qint32 ganz;
        bool wahrOk;
        bool wahr;
    };
    // A truth value is one of the four words in any letter case, or a number, where anything but 0
    // is true. The two readings are separate: 9999999999 is too large for a 32-bit whole number
    // and yet counts as true.
    const Fall faelle[] = {
        {"5", true, 5, true, true},
        {" -90 ", true, -90, true, true},
        {"2.5", true, 2, true, true},   // half to even
        {"3.5", true, 4, true, true},
        {"0", true, 0, true, false},
        {"True", false, 0, true, true},
        {"false", false, 0, true, false},
        {"Wahr", false, 0, true, true},
        {"FALSCH", false, 0, true, false},
        {")", false, 0, false, false},
        {"", false, 0, false, false},
        {"5,5", false, 0, false, false},
        {"1e3", true, 1000, true, true},
        {"9999999999", false, 0, true, true}, // beyond 32 bits
        {"nan", false, 0, false, false},
        {"0x10", false, 0, false, false},
    };
    for (const Fall &f : faelle) {
        qint32 g = -1;
        bool w = false;
        EXPECT_EQ(effektliste::ganzeZahl(f.text, g), f.ganzOk) << qPrintable(f.text);
        // The value is checked only after a successful read; the 0 in the rows that fail is a
        // filler, not a promised result.
        if (f.ganzOk) {
            EXPECT_EQ(g, f.ganz) << qPrintable(f.text);
        }
        EXPECT_EQ(effektliste::wahrheitswert(f.text, w), f.wahrOk) << qPrintable(f.text);
        if (f.wahrOk) {
            EXPECT_EQ(w, f.wahr) << qPrintable(f.text);
        }
    }
    EXPECT_EQ(effektliste::fuehrendeZahl(QStringLiteral("+90")), 90);
    EXPECT_EQ(effektliste::fuehrendeZahl(QStringLiteral("12.5abc")), 12.5);
    // Text without a leading number gives 0, so the caller cannot tell it from a real 0.
    EXPECT_EQ(effektliste::fuehrendeZahl(QStringLiteral("abc")), 0);
    EXPECT_EQ(effektliste::wahrheitstext(true), QStringLiteral("True"));
}

} // namespace
