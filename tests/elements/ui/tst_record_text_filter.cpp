// Text boxes that feed a record refuse what Windows-1252 cannot hold, typed or pasted, and keep
// everything else where it was put.

#include "common/key_typing.h"
#include "common/qtest_registry.h"
#include "elements/record_text_filter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolTip>

namespace {
// Greek omega and a character beyond the 16-bit range: Windows-1252 holds neither. The euro
// sign and the umlauts it does hold.
const QString kOmega = QString(QChar(0x03A9));
// One code point becomes two QChars here, a surrogate pair, so the cursor positions in the rows
// below count it as 2.
const QString kLachen = QString::fromUcs4(U"\U0001F600", 1);
} // namespace

class TstRecordTextFilter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ohneFremdzeichen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("rein");
        QTest::addColumn<int>("neuePosition");
        QTest::newRow("nothing to take out") << QStringLiteral("Grüße €") << 3 << QStringLiteral("Grüße €") << 3;
        // The cursor stands at the end, 3. One refused QChar lies before it and goes, so it ends
        // at 3 - 1 = 2, still behind the b.
        QTest::newRow("before the cursor") << (QStringLiteral("a") + kOmega + QStringLiteral("b")) << 3
                                           << QStringLiteral("ab") << 2;
        QTest::newRow("after the cursor") << (QStringLiteral("ab") + kOmega) << 1 << QStringLiteral("ab") << 1;
        // Four QChars, since the pair takes two. Both halves lie before the cursor, so 4 becomes
        // 2. Taking out one half only would leave a broken character and a cursor at 3.
        QTest::newRow("both halves of a pair") << (QStringLiteral("x") + kLachen + QStringLiteral("y")) << 4
                                               << QStringLiteral("xy") << 2;
        // Half a pair is no character by itself and must go as well, though no partner follows it.
        QTest::newRow("a lone half") << (QStringLiteral("x") + QChar(0xD800)) << 2 << QStringLiteral("x") << 1;
    }
    void ohneFremdzeichen()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, rein);
        QFETCH(int, neuePosition);
        // The leading :: is needed, as the slot of the same name hides the function under test.
        // The call moves position in place, so the cursor can be compared only after it.
        QCOMPARE(::ohneFremdzeichen(text, position), rein);
        QCOMPARE(position, neuePosition);
    }

    void theFirstRefusalOfEachBoxSaysWhy()
    {
        QLineEdit zeile;
        QPlainTextEdit absatz;
        nurCp1252Zeichen(&zeile);
        nurCp1252Zeichen(&absatz);
        // The casts give both boxes one pointer type, without which the list could not be deduced.
        // The same steps then run on the single-line and the multi-line box.
        for (QWidget *feld : {static_cast<QWidget *>(&zeile), static_cast<QWidget *>(&absatz)}) {
            feld->show();
            tippe(feld, QStringLiteral("ab"));
            QCOMPARE(feld->toolTip(), QString()); // nothing refused, nothing said
            tippe(feld, kOmega);
            QCOMPARE(feld->toolTip(), fremdzeichenHinweis(kOmega));
            QVERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), fremdzeichenHinweis(kOmega));
            // Takes the first hint down, so that the check after the next refusal is not met by
            // it.
            QToolTip::hideText();
            // Once per box: the next refusal keeps quiet.
            tippe(feld, kLachen);
            // A hidden tip may stay up for a moment, so a visible one counts as a failure only
            // when it carries the text for the second character.
            QVERIFY(!QToolTip::isVisible() || QToolTip::text() != fremdzeichenHinweis(kLachen));
            QCOMPARE(feld->toolTip(), fremdzeichenHinweis(kOmega));
        }
        QCOMPARE(zeile.text(), QStringLiteral("ab"));
        QCOMPARE(absatz.toPlainText(), QStringLiteral("ab"));
    }

    void zeileNimmtGetipptesUndEingefuegtesOhneFremdzeichen()
    {
        QLineEdit feld;
        nurCp1252Zeichen(&feld);
        feld.show();
        tippe(&feld, QStringLiteral("a") + kOmega + QStringLiteral("ö"));
        QCOMPARE(feld.text(), QStringLiteral("aö"));
        QApplication::clipboard()->setText(QStringLiteral("€") + kLachen + QStringLiteral("z"));
        // Between a and ö. The paste brings in two accepted characters, so the cursor must end at
        // 1 + 2 = 3, with the refused pair not counted.
        feld.setCursorPosition(1);
        feld.paste();
        QCOMPARE(feld.text(), QStringLiteral("a€zö"));
        QCOMPARE(feld.cursorPosition(), 3);
    }

    void mehrzeiligesFeldNimmtEingefuegtesOhneFremdzeichenUndRueckgaengigAufEinmal()
    {
        QPlainTextEdit feld;
        nurCp1252Zeichen(&feld);
        feld.show();
        tippe(&feld, QStringLiteral("Tag") + kOmega);
        QCOMPARE(feld.toPlainText(), QStringLiteral("Tag"));
        // A refused character sits at the end of each pasted line, so the line break must survive
        // the filtering next to one. The cursor is still behind "Tag", where typing left it.
        QApplication::clipboard()->setText(QStringLiteral(" 1") + kOmega + QStringLiteral("\nTag 2") + kLachen);
        feld.paste();
        QCOMPARE(feld.toPlainText(), QStringLiteral("Tag 1\nTag 2"));
        // The end of the text: 5 + 1 + 5 = 11, the line break counting as one position.
        QCOMPARE(feld.textCursor().position(), int(QStringLiteral("Tag 1\nTag 2").size()));
        // One undo takes the whole paste back, the refused characters included.
        feld.undo();
        QCOMPARE(feld.toPlainText(), QStringLiteral("Tag"));
    }
};

MM_QTEST_REGISTER(tst_record_text_filter, TstRecordTextFilter)
#include "tst_record_text_filter.moc"
