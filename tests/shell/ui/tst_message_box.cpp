// Covers: src/base/message.cpp
#include "common/qtest_registry.h"
#include "common/named_child.h"
#include "common/modal_helper.h"
#include "common/test_env.h"
#include "elements/button_faces.h"
#include "base/message.h"
#include "shell/message_box.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <map>

using modalhelper::wennOffen;

namespace {

// Holds a snapshot taken while the box is open, so that a test can compare it after Meldung has
// returned without touching the box again. The values are copies, and an empty Anblick simply
// means that nothing was read.
struct Anblick {
    QString titel;
    QString text;
    QStringList icons;
    std::map<QString, QRect> buttons; // visible buttons by name
};

// Must run while the box exists. Every label is dereferenced straight away, so Label1 and the four
// icon labels have to be found under exactly these object names.
Anblick anblick(frmFrageJaNeinAlle *box)
{
    Anblick a;
    a.titel = box->windowTitle();
    a.text = benannt<QLabel>(box, "Label1")->text();
    // The icons are asked in a fixed order, so the list has the same order on each run.
    // isVisibleTo(box) looks only at what is hidden below the box, so the result does not depend
    // on the box itself being on screen.
    for (QLabel *l : {benannt<QLabel>(box, "imgInfo"), benannt<QLabel>(box, "imgCriticel"), benannt<QLabel>(box, "imgExclamation"), benannt<QLabel>(box, "imgFrage")}) {
        if (l->isVisibleTo(box))
            a.icons << l->objectName();
    }
    // findChildren searches the whole tree below the box, so a button not named in a test still
    // ends up in the map and shows up in the size comparison. The map is keyed by object name, so
    // two visible buttons with the same name would count as one.
    for (GrafikButton *b : box->findChildren<GrafikButton *>()) {
        if (b->isVisibleTo(box))
            a.buttons[b->objectName()] = b->geometry();
    }
    return a;
}

using Platz = std::map<QString, int>; // button name -> left

} // namespace

// Qt Test runs each slot once, or once per row if a slot of the same name with _data exists. Most
// tests share one pattern: wennOffen is given a callback, Meldung opens the box and does not
// return until it is answered or closed, the callback acts on the box meanwhile, and the results
// are compared afterwards. The callback has to be set up first, because nothing after Meldung runs
// while the box is open.
class TstMessageBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Has to come before the first test, since the tests call Meldung and expect a
    // frmFrageJaNeinAlle to open.
    void initTestCase() { installiereMeldungsfenster(); }
    void cleanupTestCase() { setzeMeldungsHandler({}); }

    void buttonsAndIconOfEachStyle_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<Platz>("buttons");
        // The number is the expected left edge. With buttons 81 wide in a box 385 wide, one button
        // at 152 ends at 233 and leaves 152 on both sides; the pair at 107 and 197 ends at 278 and
        // leaves 107 on both sides.
        const Platz ok{{"cmdOK", 152}};
        const Platz okAbbrechen{{"cmdOK", 107}, {"cmdAbbrechen", 197}};
        const Platz arI{{"cmdAbbruch", 59}, {"cmdWiederholen", 148}, {"cmdIgnorieren", 237}};
        const Platz jnA{{"cmdJa", 59}, {"cmdNein", 148}, {"cmdAbbrechen", 237}};
        const Platz jn{{"cmdJa", 107}, {"cmdNein", 197}};
        const Platz wA{{"cmdWiederholen", 107}, {"cmdAbbrechen", 197}};
        const Platz vier{{"cmdJa", 10}, {"cmdJaAlle", 104}, {"cmdNein", 198}, {"cmdNeinAlle", 292}};
        // In these rows a style is the sum of a button set, 0 to 6, and an icon value in steps of
        // 16. For example 35 = 32 + 3 gives imgFrage with the buttons of style 3, and 50 = 48 + 2
        // gives imgExclamation with those of style 2.
        QTest::newRow("0") << 0 << "imgInfo" << ok;
        QTest::newRow("1") << 1 << "imgInfo" << okAbbrechen;
        QTest::newRow("2") << 2 << "imgInfo" << arI;
        QTest::newRow("3") << 3 << "imgInfo" << jnA;
        QTest::newRow("4") << 4 << "imgInfo" << jn;
        QTest::newRow("5") << 5 << "imgInfo" << wA;
        QTest::newRow("6") << 6 << "imgInfo" << vier;
        QTest::newRow("16") << 16 << "imgCriticel" << ok;
        QTest::newRow("17") << 17 << "imgCriticel" << okAbbrechen;
        QTest::newRow("19") << 19 << "imgCriticel" << jnA;
        QTest::newRow("32") << 32 << "imgFrage" << ok;
        QTest::newRow("35") << 35 << "imgFrage" << jnA;
        QTest::newRow("36") << 36 << "imgFrage" << jn;
        QTest::newRow("48") << 48 << "imgExclamation" << ok;
        QTest::newRow("50") << 50 << "imgExclamation" << arI;
        QTest::newRow("52") << 52 << "imgExclamation" << jn;
        QTest::newRow("64") << 64 << "imgInfo" << ok;
        QTest::newRow("65") << 65 << "imgInfo" << okAbbrechen;
        QTest::newRow("68") << 68 << "imgInfo" << jn;
        // further flags added to a style keep its buttons and icon; a set the box does not
        // know shows OK, so no box is left without a way to answer
        QTest::newRow("21 = 5 + 16") << 21 << "imgCriticel" << wA;
        QTest::newRow("22 = 6 + 16") << 22 << "imgCriticel" << vier;
        QTest::newRow("256") << 256 << "imgInfo" << ok;
        QTest::newRow("292 = 36 + 256") << 292 << "imgFrage" << jn;
        QTest::newRow("7") << 7 << "imgInfo" << ok;
        QTest::newRow("15") << 15 << "imgInfo" << ok;
        QTest::newRow("-1") << -1 << "imgInfo" << ok;
    }

    void buttonsAndIconOfEachStyle()
    {
        QFETCH(int, stil);
        QFETCH(QString, icon);
        // The alias Platz matters here: QFETCH is a macro, and the comma in std::map<QString, int>
        // would split its argument in two.
        QFETCH(Platz, buttons);
        Anblick a;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
            a = anblick(box);
            box->close();
        });
        const int r = Meldung(QStringLiteral("Text"), stil, QStringLiteral("Titel"));
        // Closing the box without pressing a button gives 0, even for a box that has only OK. The
        // button codes start at 1, so 0 cannot be mistaken for an answer.
        QCOMPARE(r, 0);
        QCOMPARE(a.titel, QStringLiteral("Titel"));
        // Comparing with a list of one checks two things at once: the right icon is shown and the
        // other three are hidden.
        QCOMPARE(a.icons, QStringList{icon});
        // Equal sizes together with the loop below mean equal sets. The loop alone would not
        // notice a visible button that is not expected.
        QCOMPARE(a.buttons.size(), buttons.size());
        for (const auto &[name, left] : buttons) {
            // Asked before the lookup below, because operator[] would insert an empty rectangle
            // for a missing name and the failure would then not say which button is absent.
            QVERIFY2(a.buttons.count(name), qPrintable(name));
            QCOMPARE(a.buttons[name], QRect(left, 140, 81, 29));
        }
    }

    void eachButtonReturnsItsCodeAndWord_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("wort");
        // Each row picks a style whose box contains the button, so several buttons share a style:
        // 2 serves both cmdAbbruch and cmdIgnorieren, 6 both of the Alle buttons. The codes run
        // from 1 to 9 without a gap.
        QTest::newRow("OK") << 0 << "cmdOK" << 1 << "ok";
        QTest::newRow("Abbrechen") << 1 << "cmdAbbrechen" << 2 << "abbrechen";
        QTest::newRow("Abbruch") << 2 << "cmdAbbruch" << 3 << "abbruch";
        QTest::newRow("Wiederholen") << 5 << "cmdWiederholen" << 4 << "wiederholen";
        QTest::newRow("Ignorieren") << 2 << "cmdIgnorieren" << 5 << "ignorieren";
        QTest::newRow("Ja") << 36 << "cmdJa" << 6 << "ja";
        QTest::newRow("Nein") << 3 << "cmdNein" << 7 << "nein";
        QTest::newRow("Ja Alle") << 6 << "cmdJaAlle" << 8 << "ja alle";
        QTest::newRow("Nein Alle") << 6 << "cmdNeinAlle" << 9 << "nein alle";
    }

    void eachButtonReturnsItsCodeAndWord()
    {
        QFETCH(int, stil);
        QFETCH(QString, button);
        QFETCH(int, code);
        QFETCH(QString, wort);
        bool gesehen = false;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
            // Set before the button is checked, so the flag says whether the box opened at all,
            // apart from whether the button was found in it.
            gesehen = true;
            auto *b = box->findChild<GrafikButton *>(button);
            QVERIFY(b && b->isVisible());
            // Sends a real press and release to the middle of the button instead of calling
            // click(), so the button's own mouse handling is tested too.
            QTest::mouseClick(b, Qt::LeftButton);
        });
        QCOMPARE(Meldung(QStringLiteral("Frage?"), stil, QStringLiteral("Titel")), code);
        QVERIFY(gesehen);
        // MeldungsAntwort is shared by all calls and holds the word of the latest answer, so it
        // has to be read before another Meldung runs.
        QCOMPARE(MeldungsAntwort, wort);
    }

    void closeBoxAfterAnAnswerReturnsZero()
    {
        // The first box is there to leave "nein" in MeldungsAntwort. Only then does the empty word
        // after the second box prove that closing clears the old answer and does not merely find
        // it empty.
        wennOffen<frmFrageJaNeinAlle>([](frmFrageJaNeinAlle *box) { benannt<GrafikButton>(box, "cmdNein")->click(); });
        QCOMPARE(Meldung(QStringLiteral("Erste"), 4, QString()), 7);
        QCOMPARE(MeldungsAntwort, QStringLiteral("nein"));
        wennOffen<frmFrageJaNeinAlle>([](frmFrageJaNeinAlle *box) { box->close(); });
        QCOMPARE(Meldung(QStringLiteral("Zweite"), 4, QString()), 0);
        QCOMPARE(MeldungsAntwort, QString());
    }

    void enterAndEscPressIgnorieren_data()
    {
        QTest::addColumn<int>("taste");
        // Qt Test checks the type of each value against its column, so the key enum has to be cast
        // to int here and cast back to Qt::Key when it is used.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void enterAndEscPressIgnorieren()
    {
        QFETCH(int, taste);
        // The key goes to the box itself and not to a button. Result 5 for both keys shows that
        // cmdIgnorieren answers, although cmdAbbruch stands first in this row.
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) { QTest::keyClick(box, Qt::Key(taste)); });
        QCOMPARE(Meldung(QStringLiteral("Fehler"), 2, QString()), 5);
        QCOMPARE(MeldungsAntwort, QStringLiteral("ignorieren"));
    }

    void enterAndEscPressOkInABoxWithOkAlone_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<int>("taste");
        // All four styles have the button part 0, so each box shows cmdOK alone and only the icon
        // differs. Esc gives 1 here and not 0: it counts as pressing OK, unlike closing the box.
        for (int stil : {0, 16, 48, 64}) {
            QTest::addRow("%d Enter", stil) << stil << int(Qt::Key_Return);
            QTest::addRow("%d Esc", stil) << stil << int(Qt::Key_Escape);
        }
        // Qt has separate codes for the main Return key and the Enter key of the keypad, so a box
        // that handles one need not handle the other.
        QTest::newRow("keypad Enter") << 0 << int(Qt::Key_Enter);
    }

    void enterAndEscPressOkInABoxWithOkAlone()
    {
        QFETCH(int, stil);
        QFETCH(int, taste);
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) { QTest::keyClick(box, Qt::Key(taste)); });
        QCOMPARE(Meldung(QStringLiteral("Gespeichert"), stil, QString()), 1);
        QCOMPARE(MeldungsAntwort, QStringLiteral("ok"));
    }

    void spacePressesTheFocusedButton()
    {
        wennOffen<frmFrageJaNeinAlle>([](frmFrageJaNeinAlle *box) {
            // The focus is moved off the first button on purpose. Space on cmdJa would return 6,
            // so 7 shows that the focused button was pressed.
            benannt<GrafikButton>(box, "cmdNein")->setFocus();
            QTest::keyClick(benannt<GrafikButton>(box, "cmdNein"), Qt::Key_Space);
        });
        QCOMPARE(Meldung(QStringLiteral("Ja oder nein?"), 4, QString()), 7);
    }

    // Return presses the default button, the first of the row (Ignorieren in its own row); Esc
    // the one that declines.
    void returnAndEscAnswerEveryKindOfBox_data()
    {
        QTest::addColumn<int>("stil");
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("antwort");
        const struct {
            int stil;
            int beiReturn;
            int beiEsc;
        } arten[] = {
            {meldung::OkAbbrechen, meldung::Ok, meldung::Abbrechen},
            {meldung::JaNeinAbbrechen | meldung::Frage, meldung::Ja, meldung::Abbrechen},
            {meldung::JaNein, meldung::Ja, meldung::Nein},
            {meldung::JaNein | meldung::Frage, meldung::Ja, meldung::Nein},
            {meldung::JaNein | meldung::Ausruf, meldung::Ja, meldung::Nein},
            {meldung::WiederholenAbbrechen, meldung::Wiederholen, meldung::Abbrechen},
            {meldung::JaNeinAlle, meldung::Ja, meldung::Nein},
        };
        // The style is part of the row name, which keeps the names distinct as long as no style is
        // listed twice. In the row with four buttons there is no cmdAbbrechen, and Esc is expected
        // to give Nein and not NeinAlle.
        for (const auto &a : arten) {
            QTest::addRow("%d Return", a.stil) << a.stil << int(Qt::Key_Return) << a.beiReturn;
            QTest::addRow("%d Esc", a.stil) << a.stil << int(Qt::Key_Escape) << a.beiEsc;
        }
        QTest::newRow("keypad Enter") << int(meldung::JaNein) << int(Qt::Key_Enter) << int(meldung::Ja);
    }

    void returnAndEscAnswerEveryKindOfBox()
    {
        QFETCH(int, stil);
        QFETCH(int, taste);
        QFETCH(int, antwort);
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) { QTest::keyClick(box, Qt::Key(taste)); });
        QCOMPARE(Meldung(QStringLiteral("Ja oder nein?"), stil, QString()), antwort);
    }

    // Return presses whichever button has the focus, moved there with the mouse or with Tab.
    void returnPressesTheFocusedButton_data()
    {
        // A row uses either knopf or tabs. With a name in knopf that button gets the focus
        // directly; with an empty knopf the focus starts where the box puts it and Tab is pressed
        // tabs times. Two tabs in the JaNeinAbbrechen box go from cmdJa over cmdNein to
        // cmdAbbrechen.
        QTest::addColumn<int>("stil");
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("antwort");
        QTest::newRow("Nein") << int(meldung::JaNein) << QStringLiteral("cmdNein") << 0 << int(meldung::Nein);
        QTest::newRow("Tab to Nein") << int(meldung::JaNein | meldung::Ausruf) << QString() << 1 << int(meldung::Nein);
        QTest::newRow("Abbrechen") << int(meldung::JaNeinAbbrechen) << QStringLiteral("cmdAbbrechen") << 0
                                   << int(meldung::Abbrechen);
        QTest::newRow("Tab twice to Abbrechen") << int(meldung::JaNeinAbbrechen) << QString() << 2
                                                << int(meldung::Abbrechen);
        QTest::newRow("Abbruch") << int(meldung::AbbruchWiederholenIgnorieren) << QStringLiteral("cmdAbbruch") << 0
                                 << int(meldung::Abbruch);
        QTest::newRow("Tab to Abbrechen") << int(meldung::WiederholenAbbrechen) << QString() << 1
                                          << int(meldung::Abbrechen);
        QTest::newRow("Nein Alle") << int(meldung::JaNeinAlle) << QStringLiteral("cmdNeinAlle") << 0
                                   << int(meldung::NeinAlle);
    }

    void returnPressesTheFocusedButton()
    {
        QFETCH(int, stil);
        QFETCH(QString, knopf);
        QFETCH(int, tabs);
        QFETCH(int, antwort);
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
            // Keyboard focus takes effect only in the active window, so the test waits for
            // activation before it moves the focus or sends keys.
            box->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(box));
            if (!knopf.isEmpty())
                box->findChild<GrafikButton *>(knopf)->setFocus(Qt::MouseFocusReason);
            // focusWidget() is asked again in each round, because every Tab moves the focus and
            // the next key has to go to the new holder.
            for (int i = 0; i < tabs; ++i)
                QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(box->focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(Meldung(QStringLiteral("Welcher Knopf?"), stil, QString()), antwort);
    }

    // The box stands over the window that asks.
    void theBoxBelongsToTheAskingWindow()
    {
        QDialog fragender;
        fragender.setObjectName(QStringLiteral("fragender"));
        QWidget *besitzer = nullptr;
        int antwort = -1;
        // A timer of 0 ms fires only once an event loop runs, here the one of exec() below. That
        // way Meldung is called while fragender is open. Calling it before exec() would ask with
        // no window there to own the box.
        QTimer::singleShot(0, &fragender, [&] {
            wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
                besitzer = box->parentWidget();
                benannt<GrafikButton>(box, "cmdJa")->click();
            }, &fragender);
            antwort = Meldung(QStringLiteral("Weiter?"), meldung::JaNein, QString());
            // Ends exec() below; without it the test would never reach its comparisons.
            fragender.accept();
        });
        fragender.exec();
        QCOMPARE(antwort, int(meldung::Ja));
        QCOMPARE(besitzer, &fragender);
    }

    void textGetsAnEmptyFirstLineAndBreakablePaths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gezeigt");
        // A space goes in after each backslash, so that a long path can wrap: the two backslashes
        // of this path give two spaces. The slashes in the "CR" row stay as they are.
        QTest::newRow("path") << "C:\\Bilder\\Urlaub" << "\nC:\\ Bilder\\ Urlaub";
        QTest::newRow("plain") << "Kein Pfad" << "\nKein Pfad";
        QTest::newRow("CR") << "/a/b.jpg\rDatei fehlt" << "\n/a/b.jpg\nDatei fehlt";
        // CR and LF together must become one line break. Converting each on its own would give an
        // empty line between "eins" and "zwei".
        QTest::newRow("CR LF") << "eins\r\nzwei" << "\neins\nzwei";
    }

    void textGetsAnEmptyFirstLineAndBreakablePaths()
    {
        QFETCH(QString, text);
        QFETCH(QString, gezeigt);
        Anblick a;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
            a = anblick(box);
            benannt<GrafikButton>(box, "cmdOK")->click();
        });
        QCOMPARE(Meldung(text, 0, QString()), 1);
        QCOMPARE(a.text, gezeigt);
        // An empty title stays empty; the design title "Frage" must not show through.
        QCOMPARE(a.titel, QString());
    }

    void aShortTextKeepsTheDesignSize()
    {
        QRect textbereich;
        QSize fenster;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
            textbereich = benannt<QScrollArea>(box, "Textbereich")->geometry();
            fenster = box->size();
            benannt<GrafikButton>(box, "cmdOK")->click();
        });
        Meldung(QStringLiteral("Kurz."), 0, QString());
        // The text area ends at y = 127, 13 above the buttons at 140, and the buttons end at 169,
        // 14 above the lower edge of the box.
        QCOMPARE(textbereich, QRect(70, 14, 291, 113));
        QCOMPARE(fenster, QSize(385, 183));
    }

    void aLongTextShowsWholeWithItsButtonsOrOpensAtItsTop_data()
    {
        QTest::addColumn<int>("zeilen");
        QTest::addColumn<int>("stil");
        // False does not forbid a scroll bar, since that depends on the height of the screen; the
        // checks at the end allow for both cases.
        QTest::addColumn<bool>("rollt");
        QTest::newRow("30 lines") << 30 << 4 << false;
        QTest::newRow("300 lines, a question: the text scrolls") << 300 << 4 << true;
        QTest::newRow("300 lines, a message: the text scrolls") << 300 << 48 << true;
    }
    void aLongTextShowsWholeWithItsButtonsOrOpensAtItsTop()
    {
        QFETCH(int, zeilen);
        QFETCH(int, stil);
        QFETCH(bool, rollt);
        QStringList text{QStringLiteral("Überschrift:")};
        // The heading and the closing question are counted in zeilen, so the loop adds zeilen - 2
        // lines: for 30 it runs from 1 to 28.
        for (int i = 1; i < zeilen - 1; ++i)
            text << QStringLiteral("Bilder(%1).Datei: \"Ω\"").arg(i);
        text << QStringLiteral("Trotzdem speichern?");
        const QStringList knoepfe = stil == 4 ? QStringList{"cmdJa", "cmdNein"} : QStringList{"cmdOK"};
        bool knoepfeSichtbar = false, letzteZeileSichtbar = false, ersteZeileSichtbar = false;
        QString rollen;
        int wert = -1;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *box) {
            auto *bereich = benannt<QScrollArea>(box, "Textbereich");
            // Laid out, and whatever follows the showing has run.
            QTRY_VERIFY(bereich->isVisible());
            testenv::deliverPendingEvents();
            // Both rectangles below are in the coordinates of the box, which holds as long as the
            // buttons and the scroll area are its direct children. A button passes only if it lies
            // wholly inside the box and clear of the text.
            const QRect innen = box->rect();
            knoepfeSichtbar = true;
            for (const QString &name : knoepfe) {
                GrafikButton *b = benannt<GrafikButton>(box, name);
                knoepfeSichtbar = knoepfeSichtbar && b->isVisible() && innen.contains(b->geometry())
                                  && !b->geometry().intersects(bereich->geometry());
            }
            // The lines at the label's ends, seen through the box's viewport.
            QLabel *l = benannt<QLabel>(box, "Label1");
            const int zeile = QFontMetrics(l->font()).height();
            const QRect sicht = bereich->viewport()->rect();
            // One line high, ending 2 pixels above the lower edge of the label. Mapping to the
            // viewport takes the scroll position into account, so a line scrolled out of view
            // falls outside sicht.
            const QRect unten(l->mapTo(bereich->viewport(), QPoint(0, l->height() - zeile - 2)), QSize(l->width(), zeile));
            // Starts one line down, because the shown text begins with an empty line and the
            // heading is the second.
            const QRect oben(l->mapTo(bereich->viewport(), QPoint(0, zeile)), QSize(l->width(), zeile));
            letzteZeileSichtbar = sicht.contains(unten);
            ersteZeileSichtbar = sicht.contains(oben);
            rollen = bereich->verticalScrollBar()->isVisible() ? QStringLiteral("rollt") : QString();
            wert = bereich->verticalScrollBar()->value();
            benannt<GrafikButton>(box, knoepfe.first())->click();
        });
        // The lines are joined with CR, which the box turns into line breaks. The callback presses
        // the first button of knoepfe, so the answer is 6 for cmdJa in style 4 and 1 for cmdOK
        // otherwise.
        QCOMPARE(Meldung(text.join(QChar(13)), stil, QStringLiteral("Warnung")), stil == 4 ? 6 : 1);
        QVERIFY(knoepfeSichtbar);
        // The heading in sight; a text taller than the screen scrolls from its top.
        QVERIFY(ersteZeileSichtbar);
        QCOMPARE(wert, 0);
        if (rollt) {
            QCOMPARE(rollen, QStringLiteral("rollt"));
            QVERIFY(!letzteZeileSichtbar);
        } else if (rollen.isEmpty()) {
            QVERIFY(letzteZeileSichtbar);
        }
    }

    void nestedCallsGetTwoBoxesAndTwoAnswers()
    {
        int innen = -1;
        QString innenWort;
        QPointer<frmFrageJaNeinAlle> aussenBox;
        QString aussenTextNachInnen;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *aussen) {
            aussenBox = aussen;
            // a timer asks while the first box is open
            wennOffen<frmFrageJaNeinAlle>([](frmFrageJaNeinAlle *b) { benannt<GrafikButton>(b, "cmdJa")->click(); }, aussen);
            // This call runs its own box to the end inside the callback of the outer one, so the
            // outer Meldung is still waiting when the inner answer comes back.
            innen = Meldung(QStringLiteral("Innen"), 4, QStringLiteral("Zwei"));
            // Copied at once, because the answer to the outer box overwrites MeldungsAntwort.
            innenWort = MeldungsAntwort;
            // Read after the inner box is done: if both calls shared one box, the label would now
            // hold "Innen".
            aussenTextNachInnen = benannt<QLabel>(aussen, "Label1")->text();
            QVERIFY(aussen->isVisible());
            benannt<GrafikButton>(aussen, "cmdNein")->click();
        });
        const int r = Meldung(QStringLiteral("Aussen"), 3, QStringLiteral("Eins"));
        QCOMPARE(innen, 6);
        QCOMPARE(innenWort, QStringLiteral("ja"));
        QCOMPARE(aussenTextNachInnen, QStringLiteral("\nAussen"));
        QCOMPARE(r, 7);
        QCOMPARE(MeldungsAntwort, QStringLiteral("nein"));
    }

    void outerBoxClosedAfterAnsweredInnerReturnsZero()
    {
        int innen = -1;
        wennOffen<frmFrageJaNeinAlle>([&](frmFrageJaNeinAlle *aussen) {
            wennOffen<frmFrageJaNeinAlle>([](frmFrageJaNeinAlle *b) { benannt<GrafikButton>(b, "cmdOK")->click(); }, aussen);
            // Leaves "ok" in MeldungsAntwort. The outer call must still return 0 with an empty
            // word, which shows that an inner answer is not carried over to a box that was closed.
            innen = Meldung(QStringLiteral("Innen"), 0, QString());
            aussen->close();
        });
        QCOMPARE(Meldung(QStringLiteral("Aussen"), 4, QString()), 0);
        QCOMPARE(innen, 1);
        QCOMPARE(MeldungsAntwort, QString());
    }

    void designStateWhenShownByAnotherWindow()
    {
        // Shown directly and not through Meldung, so no style is applied: all four icons and all
        // nine buttons are visible at once, at positions that differ from those in the styled
        // boxes, such as cmdOK at 76 instead of 152.
        frmFrageJaNeinAlle box;
        box.show();
        const Anblick a = anblick(&box);
        QCOMPARE(a.titel, QStringLiteral("Frage"));
        QCOMPARE(a.icons.size(), 4);
        const Platz design{{"cmdJa", 10},         {"cmdJaAlle", 104}, {"cmdNein", 198},
                           {"cmdNeinAlle", 292},  {"cmdOK", 76},      {"cmdAbbrechen", 170},
                           {"cmdAbbruch", 194},   {"cmdWiederholen", 52}, {"cmdIgnorieren", 44}};
        QCOMPARE(a.buttons.size(), design.size());
        for (const auto &[name, left] : design)
            QCOMPARE(a.buttons.at(name).left(), left);
        // Earlier tests leave their last word behind, so it is cleared to make sure that "ja alle"
        // comes from this click.
        MeldungsAntwort.clear();
        benannt<GrafikButton>(&box, "cmdJaAlle")->click();
        QCOMPARE(MeldungsAntwort, QStringLiteral("ja alle"));
        // A button closes the box even when no Meldung is waiting for the answer.
        QVERIFY(!box.isVisible());
    }
};

MM_QTEST_REGISTER(tst_message_box, TstMessageBox)
#include "tst_message_box.moc"
