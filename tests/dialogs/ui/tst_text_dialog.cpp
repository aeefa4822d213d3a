// Covers: src/album/album_ui.cpp, src/dialogs/dialog_services.cpp, src/elements/text_label.cpp
// The text dialog: what it loads from a text record and what OK writes back, the link words and
// the file chooser, the enabling of OK, the word-break box and the tip list, the box kept within
// reach, play mode ending as it opens, help, and the window's layout when it is resized.

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "base/text_fitting.h"
#include "common/file_dialog_stand_in.h"
#include "common/named_child.h"
#include "common/message_recorder.h"
#include "common/play_recorder.h"
#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "common/window_test_state.h"
#include "dialogs/dialog_services.h"
#include "dialogs/text_dialog.h"
#include "elements/button_faces.h"
#include "elements/text_label.h"
#include "playmode/play_mode.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>

namespace {

// A text record as an existing text of the page holds it: 14-point Arial, shown in its label.
TextTyp beispieltext(const QString &Text)
{
    // Text and Anzeigetext start out equal, so the record begins as a text without added line
    // breaks. The size stays unset here; formatiere takes it from the label. Tests change single
    // fields of the returned record before handing it to text().
    TextTyp t;
    t.Left = 40;
    t.Top = 30;
    t.Text = Text;
    t.Anzeigetext() = Text;
    t.Schrift.Name = QStringLiteral("Arial");
    t.Schrift.Groesse = 14;
    return t;
}

// What the caller leaves the label with (the element presentation's formatting, in short).
void formatiere(Textelement *c, TextTyp &t)
{
    // Font and caption go in before the size is read back, so that record and label begin with the
    // same Width and Height. A test that wants a different box must set it after this has run, or
    // it is overwritten here.
    c->SetzeFont(textelementSchrift(t.Schrift.Name, t.Schrift.Groesse, t.Schrift.Fett != 0, t.Schrift.Kursiv != 0,
                                    t.Schrift.Unterstrichen != 0));
    c->SetzeCaption(t.Anzeigetext());
    c->move(t.Left, t.Top);
    c->show();
    t.Width = qint16(c->width());
    t.Height = qint16(c->height());
}

// Replaces the text box's content as typing over it would.
void tippe(QPlainTextEdit *f, const QString &Text)
{
    // With everything selected, the insertion replaces the old content, and an empty Text simply
    // deletes it. okBleibtAusSolangeDerTextLeerIst relies on this to empty the box again.
    f->selectAll();
    f->insertPlainText(Text);
}

QString caption(const GrafikButton *b)
{
    // The drawn faces take the caption into the picture.
    return b->accessibleName().isEmpty() ? b->text() : b->accessibleName();
}

} // namespace

class TstTextDialog : public QObject {
    Q_OBJECT

    Meldungsrekorder meldungen;
    Dateidialogersatz<> ui; // the open dialog as the user answers it
    Spielrekorder leiste; // the main tool bar's play (21) and stop (22) buttons
    QWidget *seite = nullptr; // the page canvas the labels lie on
    // Index into Seitendaten of the page under test. init() asks for a free one before each test.
    int slot = 0;

    // Text Nr of the slot (made when missing) with its label, the record formatted into it.
    Textelement *text(int Nr, const TextTyp &Satz)
    {
        // init() leaves the array with upper bound 0, so text 1 makes it grow to 1. Preserving
        // keeps texts that an earlier call of the same test stored.
        if (Seitendaten[slot].Texte.ubound() < Nr)
            Seitendaten[slot].Texte.redimPreserve(Nr);
        // The record is copied into the slot first and formatted there, so the measured size lands
        // in the stored record and not in the caller's copy.
        Seitendaten[slot].Texte[Nr] = Satz;
        // The label is a child of seite and is deleted with it in cleanup(); tests must not delete
        // it themselves.
        auto *c = new Textelement(seite);
        formatiere(c, Seitendaten[slot].Texte[Nr]);
        return c;
    }

    // Gives the stored record itself, not a copy. Tests use it both to set values after text() has
    // formatted the record and to read what OK wrote.
    TextTyp &satz(int Nr) { return Seitendaten[slot].Texte[Nr]; }

    // Shows the dialog of text Nr through the dialog runner; the script acts as the user while
    // it is open. A dialog the script leaves open is cancelled. The dialog's result.
    int zeige(int Nr, Textelement *Label, const std::function<void(FrmFrageText &)> &Skript)
    {
        // The dialog is built before the runner is called, so whatever its constructor does has
        // already happened when the script starts.
        FrmFrageText d(slot, Nr, Label, seite);
        // The runner takes the place of a modal event loop: it shows the dialog, runs the script
        // straight through and returns the result. It refers to locals of this call, so it may be
        // used only until zeige returns; the next call installs its own and cleanup() removes the
        // last one.
        setzeDialoglaeufer([&](QDialog &dlg) {
            dlg.show();
            Skript(d);
            // OK and Abbrechen hide the dialog and so keep their own result. A failed QVERIFY or
            // QCOMPARE leaves only the script, not the test function; the dialog is then still
            // open and is closed here, and the test runs on to its later checks.
            if (dlg.isVisible())
                dlg.reject();
            return dlg.result();
        });
        return zeigeModal(d);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each data row, so no row sees
    // records or answers left by another.
    void init()
    {
        // Keeps the folder the reset returns as the program folder;
        // dateiknopfNimmtDenGewaehltenPfad expects the file chooser to start there when no last
        // folder is known.
        AppPfad = fenstertest::setzeProgrammZurueck();
        meldungen.installiere();
        ui.antworten.clear();
        ui.aufrufe.clear();
        setzeAlbumUi(&ui);
        leiste.enabled.clear();
        setzeSpieldienste(&leiste);
        slot = FindeFreienIndex();
        Seitendaten[slot] = SeiteTyp{};
        Seitendaten[slot].Texte.redim(0, 0);
        seite = new QWidget;
        seite->resize(600, 400);
    }

    // Runs after failed tests too. The services point at members of this object and the runner at
    // locals of zeige(), so all of them are taken back before anything else can call them.
    void cleanup()
    {
        delete seite;
        seite = nullptr;
        setzeDialoglaeufer({});
        setzeSpieldienste(nullptr);
        setzeAlbumUi(nullptr);
        Meldungsrekorder::entferne();
        fenstertest::setzeProgrammZurueck();
    }

    // The 215 add up as follows: nine tips of 5 characters and twenty-two of 6 make 177, the 30
    // semicolons bring it to 207, and four line breaks of two characters each (after tips 11, 20,
    // 29 and 31) give 215. The last tip has no semicolon.
    void standardTipplisteHat215ZeichenMitIhrenZeilenumbruechen()
    {
        const QString liste = standardTippliste();
        QCOMPARE(liste.size(), 215);
        QVERIFY(liste.startsWith(QStringLiteral("Tip 1;Tip 2;")));
        QVERIFY(liste.contains(QStringLiteral("Tip 11;\r\nTip 12;")));
        QVERIFY(liste.contains(QStringLiteral("Tip 20;\r\nTip 21;")));
        QVERIFY(liste.contains(QStringLiteral("Tip 29;\r\nTip 30;Tip 31\r\n")));
        QCOMPARE(liste.count(QLatin1Char(';')), 30);
    }

    // The stored number carries both the check box and the option: 0 or less means unticked, 1
    // ticked with the first option, 2 or more ticked with the second. A stored 5 thus loads as
    // ticked with option 1 and comes back as 2, and -3 comes back as 0.
    void tagestippLaedtUndWirdZurueckgeschrieben_data()
    {
        QTest::addColumn<int>("gespeichert");
        QTest::addColumn<bool>("angehakt");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("zurueck");
        QTest::newRow("0") << 0 << false << 0 << 0;
        QTest::newRow("negative") << -3 << false << 0 << 0;
        QTest::newRow("1") << 1 << true << 0 << 1;
        QTest::newRow("2") << 2 << true << 1 << 2;
        QTest::newRow("5") << 5 << true << 1 << 2;
    }
    void tagestippLaedtUndWirdZurueckgeschrieben()
    {
        QFETCH(int, gespeichert);
        QFETCH(bool, angehakt);
        QFETCH(int, option);
        QFETCH(int, zurueck);
        TextTyp t = beispieltext(QStringLiteral("Hallo"));
        t.Tagestipp = gespeichert;
        Textelement *c = text(1, t);
        const int ergebnis = zeige(1, c, [&](FrmFrageText &d) {
            QCOMPARE(benannt<QCheckBox>(&d, "chkTagestipp")->isChecked(), angehakt);
            QCOMPARE(benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->isEnabled(), angehakt);
            QVERIFY(benannt<QRadioButton>(&d, QStringLiteral("optTagestippEinzeilig") + QString::number(option))->isChecked());
            // The two options stay enabled even when the box is unticked; only the tip list
            // follows the box.
            QVERIFY(benannt<QRadioButton>(&d, "optTagestippEinzeilig0")->isEnabled() && benannt<QRadioButton>(&d, "optTagestippEinzeilig1")->isEnabled());
            benannt<GrafikButton>(&d, "OK")->click();
        });
        // Accepted also proves that the click closed the dialog, since zeige() would have
        // cancelled one left open.
        QCOMPARE(ergebnis, int(QDialog::Accepted));
        QCOMPARE(satz(1).Tagestipp, zurueck);
    }

    void tagestippUmgeschaltetSchaltetDieTipplisteUndSchreibtDenModus()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        zeige(1, c, [](FrmFrageText &d) {
            // The tip controls lie on the fourth tab, counted from 0. It is brought to the front
            // so that the mouse clicks meet visible controls, as a user's would.
            benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
            QTest::mouseClick(benannt<QCheckBox>(&d, "chkTagestipp"), Qt::LeftButton);
            QVERIFY(benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->isEnabled());
            QTest::mouseClick(benannt<QRadioButton>(&d, "optTagestippEinzeilig1"), Qt::LeftButton);
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Tagestipp, 2);
    }

    // The standard list is stored by OK even though the box was never ticked and Tagestipp stays
    // 0.
    void leereTipplisteZeigtUndSpeichertDieStandardliste()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        zeige(1, c, [](FrmFrageText &d) {
            // The text box gives its lines back with bare line feeds, so the expected list is
            // converted first. replace() changes the string it is called on, hence the copy.
            QCOMPARE(benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->toPlainText(), QString(standardTippliste()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QVERIFY(!benannt<QCheckBox>(&d, "chkTagestipp")->isChecked());
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Tippliste(), standardTippliste());
        QCOMPARE(satz(1).Tagestipp, 0);
    }

    void gespeicherteTipplisteBleibtUnberuehrtGleichUndGeaendertMitCrLf()
    {
        // A list with bare line feeds, as a file from elsewhere may hold it.
        TextTyp t = beispieltext(QStringLiteral("Hallo"));
        t.Tippliste() = QStringLiteral("Montag;\nDienstag");
        Textelement *c = text(1, t);
        // OK without an edit must give back the stored string exactly. Rebuilding it from the text
        // box would turn the bare line feed into CR LF.
        zeige(1, c, [](FrmFrageText &d) {
            QCOMPARE(benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->toPlainText(), QStringLiteral("Montag;\nDienstag"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Tippliste(), QStringLiteral("Montag;\nDienstag"));

        // The second opening works on the record the first one wrote. Adding one line converts the
        // whole list, so the old break after "Montag;" becomes CR LF as well as the new one.
        zeige(1, c, [](FrmFrageText &d) {
            benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->moveCursor(QTextCursor::End);
            benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->insertPlainText(QStringLiteral(";\nMittwoch"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Tippliste(), QStringLiteral("Montag;\r\nDienstag;\r\nMittwoch"));
    }

    void nurLinkZielOderModusGeaendertLaesstTextUndGroesse_data()
    {
        QTest::addColumn<QString>("aenderung");
        QTest::newRow("link") << QStringLiteral("link");
        QTest::newRow("target") << QStringLiteral("ziel");
        QTest::newRow("resize mode") << QStringLiteral("modus");
        QTest::newRow("word break") << QStringLiteral("umbruch");
        QTest::newRow("tips") << QStringLiteral("tipps");
    }
    void nurLinkZielOderModusGeaendertLaesstTextUndGroesse()
    {
        QFETCH(QString, aenderung);
        // A wrapped text whose box differs from its text: wrapping or measuring again would show.
        TextTyp t = beispieltext(QStringLiteral("ein langer Text zum Umbrechen"));
        t.Anzeigetext() = QStringLiteral("ein langer\r\nText zum Umbrechen");
        // Mode 2 is the wrapping mode, the one where a needless new wrap could happen. It also
        // keeps the word-break box enabled for the "word break" row, as click() does nothing on a
        // disabled box.
        t.Groessenverhalten = 2;
        Textelement *c = text(1, t);
        // Set after text(), which has just written the label's real size. Record and label now
        // disagree on purpose: if OK measured the text again, 333 by 77 would be gone.
        satz(1).Width = 333;
        satz(1).Height = 77;
        const TextTyp vorher = satz(1);
        const QString beschriftung = c->Caption();
        // Each row changes a single field. click() and setText() work on controls of tabs that are
        // not in front, so no tab is switched here.
        zeige(1, c, [&](FrmFrageText &d) {
            if (aenderung == QLatin1String("link"))
                benannt<QLineEdit>(&d, "txtHyperlink")->setText(QStringLiteral("http://example.org"));
            else if (aenderung == QLatin1String("ziel"))
                benannt<QRadioButton>(&d, "optLinkVerhalten2")->click();
            else if (aenderung == QLatin1String("modus"))
                benannt<QRadioButton>(&d, "OptBearbeiten1")->click();
            else if (aenderung == QLatin1String("umbruch"))
                benannt<QCheckBox>(&d, "chkUmbruchImWort")->click();
            else
                benannt<QCheckBox>(&d, "chkTagestipp")->click();
            benannt<GrafikButton>(&d, "OK")->click();
        });
        const TextTyp &nachher = satz(1);
        QCOMPARE(nachher.Text, vorher.Text);
        QCOMPARE(nachher.Anzeigetext(), vorher.Anzeigetext());
        QCOMPARE(nachher.Width, qint16(333));
        QCOMPARE(nachher.Height, qint16(77));
        QCOMPARE(c->Caption(), beschriftung);
        // And what was changed arrived.
        if (aenderung == QLatin1String("link"))
            QCOMPARE(nachher.Link, QStringLiteral("http://example.org"));
        else if (aenderung == QLatin1String("ziel"))
            QCOMPARE(nachher.LinkZiel, 2);
        else if (aenderung == QLatin1String("modus"))
            QCOMPARE(nachher.Groessenverhalten, 1);
        else if (aenderung == QLatin1String("umbruch"))
            QCOMPARE(nachher.UmbruchImWort, 1);
        else
            QCOMPARE(nachher.Tagestipp, 1);
    }

    // The stored CR LF shows as a plain line feed in the text box, and the stored numbers pick the
    // option of the same number. The script leaves the dialog open, so zeige() cancels it and
    // nothing is written.
    void ladenZeigtDieFelderDesSatzes()
    {
        TextTyp t = beispieltext(QStringLiteral("Zeile 1\r\nZeile 2"));
        t.Link = QStringLiteral("<vor>");
        t.LinkZiel = 1;
        t.Groessenverhalten = 2;
        t.UmbruchImWort = 1;
        Textelement *c = text(1, t);
        zeige(1, c, [](FrmFrageText &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Eigenschaften zum Text"));
            QCOMPARE(benannt<QTabWidget>(&d, "SSTab1")->currentIndex(), 0);
            QCOMPARE(benannt<QPlainTextEdit>(&d, "txtEingabe")->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
            QCOMPARE(benannt<QLineEdit>(&d, "txtHyperlink")->text(), QStringLiteral("<vor>"));
            QVERIFY(benannt<QRadioButton>(&d, "optLinkVerhalten1")->isChecked());
            QVERIFY(benannt<QRadioButton>(&d, "OptBearbeiten2")->isChecked());
            QVERIFY(benannt<QCheckBox>(&d, "chkUmbruchImWort")->isChecked());
            QVERIFY(benannt<QCheckBox>(&d, "chkUmbruchImWort")->isEnabled());
            QVERIFY(benannt<GrafikButton>(&d, "OK")->isEnabled());
            // The word-break box belongs to wrapping only.
            benannt<QRadioButton>(&d, "OptBearbeiten0")->click();
            QVERIFY(!benannt<QCheckBox>(&d, "chkUmbruchImWort")->isEnabled());
            benannt<QRadioButton>(&d, "OptBearbeiten2")->click();
            QVERIFY(benannt<QCheckBox>(&d, "chkUmbruchImWort")->isEnabled());
        });
    }

    // A stored 7 or -1 matches no option. The first one is chosen instead, and OK then writes that
    // 0 over the stray value.
    void gespeicherteIndexeAusserhalbWaehlenDieErsteOption()
    {
        TextTyp t = beispieltext(QStringLiteral("Hallo"));
        t.LinkZiel = 7;
        t.Groessenverhalten = -1;
        Textelement *c = text(1, t);
        zeige(1, c, [](FrmFrageText &d) {
            QVERIFY(benannt<QRadioButton>(&d, "optLinkVerhalten0")->isChecked());
            QVERIFY(benannt<QRadioButton>(&d, "OptBearbeiten0")->isChecked());
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).LinkZiel, 0);
        QCOMPARE(satz(1).Groessenverhalten, 0);
    }

    // Wrapping needs both mode 2 and a text that was there before. The last row starts from an
    // empty record, and there the new text is shown as typed even in mode 2.
    void geaenderterTextImModus2WirdUmgebrochenSonstNicht_data()
    {
        QTest::addColumn<int>("modus");
        QTest::addColumn<QString>("alt");
        QTest::addColumn<bool>("umbrochen");
        QTest::newRow("mode 2") << 2 << QStringLiteral("kurz") << true;
        QTest::newRow("mode 1") << 1 << QStringLiteral("kurz") << false;
        QTest::newRow("mode 0") << 0 << QStringLiteral("kurz") << false;
        QTest::newRow("new text in mode 2") << 2 << QString() << false;
    }
    void geaenderterTextImModus2WirdUmgebrochenSonstNicht()
    {
        QFETCH(int, modus);
        QFETCH(QString, alt);
        QFETCH(bool, umbrochen);
        TextTyp t = beispieltext(alt);
        t.Groessenverhalten = modus;
        Textelement *c = text(1, t);
        // A narrow box, as the handles may have left it.
        satz(1).Width = 60;
        satz(1).Height = 40;
        const QString neu = QStringLiteral("ein ganz anderer und deutlich längerer Text");
        zeige(1, c, [&](FrmFrageText &d) {
            tippe(benannt<QPlainTextEdit>(&d, "txtEingabe"), neu);
            benannt<GrafikButton>(&d, "OK")->click();
        });
        const TextTyp &n = satz(1);
        QCOMPARE(n.Text, neu);
        if (umbrochen) {
            qint32 b = 0, h = 0;
            // The expectation comes from the same wrapping function, given the box as it was
            // before OK, since where the lines break depends on the fonts installed. b and h are
            // handed over because the call needs them and are not compared.
            const QString erwartet = BrecheTextUm(60, 40, neu, b, h, c->Font(), 0);
            // Makes sure the sample text really breaks in this box. Without a break the comparison
            // would also pass for a dialog that never wraps.
            QVERIFY(erwartet.contains(QStringLiteral("\r\n")));
            QCOMPARE(n.Anzeigetext(), erwartet);
        } else {
            QCOMPARE(n.Anzeigetext(), neu);
        }
        // The label shows the displayed text, and the record takes its size.
        QCOMPARE(c->Caption(), n.Anzeigetext());
        QCOMPARE(QSize(n.Width, n.Height), c->size());
        // In every row the label ends up as large as its text needs, so the narrow 60 by 40 box
        // does not survive a changed text.
        QCOMPARE(c->size(), MissText(c->Font(), n.Anzeigetext()));
    }

    // The box holds a bare line feed and the record gets CR LF, both in Text and in Anzeigetext.
    // The label is measured with the same converted text.
    void mehrzeiligerTextWirdMitCrLfGespeichert()
    {
        Textelement *c = text(1, beispieltext(QString()));
        zeige(1, c, [](FrmFrageText &d) {
            tippe(benannt<QPlainTextEdit>(&d, "txtEingabe"), QStringLiteral("oben\nunten"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Text, QStringLiteral("oben\r\nunten"));
        QCOMPARE(satz(1).Anzeigetext(), QStringLiteral("oben\r\nunten"));
        QCOMPARE(c->size(), MissText(c->Font(), QStringLiteral("oben\r\nunten")));
    }

    // The box is 60 by 40 and must reach at least to 5. At Left -100 its right edge is at -40, so
    // Left becomes 5 - 60 = -55; at Top -90 its lower edge is at -50, so Top becomes 5 - 40 = -35.
    // Left -55 already ends at 5 and stays.
    void kastenLinksOderObenAusserReichweiteWirdZurueckgeholt_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("neuLeft");
        QTest::addColumn<int>("neuTop");
        QTest::newRow("left of the page") << -100 << 30 << -55 << 30;
        QTest::newRow("above the page") << 40 << -90 << 40 << -35;
        QTest::newRow("right edge at 5") << -55 << 30 << -55 << 30;
    }
    void kastenLinksOderObenAusserReichweiteWirdZurueckgeholt()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, neuLeft);
        QFETCH(int, neuTop);
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        TextTyp &t = satz(1);
        t.Left = qint16(left);
        t.Top = qint16(top);
        t.Width = 60;
        t.Height = 40;
        // The label is moved along with the record, so that the position checked at the end can
        // only come from the dialog.
        c->move(left, top);
        zeige(1, c, [](FrmFrageText &d) {
            // Changing only the link leaves the text unmeasured, which keeps the box at 60 by 40
            // and the expected positions valid.
            benannt<QLineEdit>(&d, "txtHyperlink")->setText(QStringLiteral("x"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Left, qint16(neuLeft));
        QCOMPARE(satz(1).Top, qint16(neuTop));
        QCOMPARE(c->pos(), QPoint(neuLeft, neuTop));
    }

    // The new text is measured before the box is brought back, so the old width must not be used.
    // The new width depends on the font, which is why the sum of Left and Width is checked and not
    // Left alone.
    void geaenderterTextLinksAusserhalbEndetMitDerRechtenKanteBei5()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        satz(1).Left = -100;
        c->move(-100, 30);
        zeige(1, c, [](FrmFrageText &d) {
            tippe(benannt<QPlainTextEdit>(&d, "txtEingabe"), QStringLiteral("Hallo Welt"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Left + satz(1).Width, 5);
        QCOMPARE(c->x(), int(satz(1).Left));
    }

    void linkwoerterFuellenDasLinkfeld_data()
    {
        QTest::addColumn<QString>("knopf");
        QTest::addColumn<QString>("wort");
        QTest::newRow("Zurück") << QStringLiteral("cmdLinkZurueck") << QStringLiteral("<zurück>");
        QTest::newRow("Inhalt") << QStringLiteral("cmdLinkInhalt") << QStringLiteral("<inhalt>");
        QTest::newRow("Vor") << QStringLiteral("CmdLinkVor") << QStringLiteral("<vor>");
    }
    void linkwoerterFuellenDasLinkfeld()
    {
        QFETCH(QString, knopf);
        QFETCH(QString, wort);
        TextTyp t = beispieltext(QStringLiteral("Hallo"));
        // An old link is in place so that the test can tell replacing from appending: the button
        // must leave only its word in the field.
        t.Link = QStringLiteral("alt");
        Textelement *c = text(1, t);
        zeige(1, c, [&](FrmFrageText &d) {
            benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(1);
            auto *b = d.findChild<GrafikButton *>(knopf);
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
            QCOMPARE(benannt<QLineEdit>(&d, "txtHyperlink")->text(), wort);
            // The word is a text like any other.
            benannt<QLineEdit>(&d, "txtHyperlink")->setFocus();
            // Puts the cursor at the end without selecting, so the typed x is added to the word
            // and does not replace it.
            benannt<QLineEdit>(&d, "txtHyperlink")->end(false);
            QTest::keyClicks(benannt<QLineEdit>(&d, "txtHyperlink"), QStringLiteral("x"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Link, wort + QStringLiteral("x"));
    }

    // The link field takes characters that the text box drops; textfelderNehmenNurZeichenDesSatzes
    // checks the other side. Three backspaces take "jpg" off the chosen path, "png " is typed in
    // its place, and the Ω follows.
    void einLinkInAnderenSchriftenBleibtBeimBearbeitenGanz()
    {
        // The link keeps every character in the page file: the box takes them, chosen or typed.
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        Optionen.LetzterDateiOrdner = QStringLiteral("/fotos/");
        ui.antworten = {QStringLiteral("/fotos/Лес.jpg")};
        zeige(1, c, [](FrmFrageText &d) {
            benannt<GrafikButton>(&d, "CmdDatei")->click();
            auto *feld = benannt<QLineEdit>(&d, "txtHyperlink");
            feld->setFocus();
            feld->end(false);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(feld, Qt::Key_Backspace);
            QTest::keyClicks(feld, QStringLiteral("png "));
            // keyClicks passes its characters through Latin-1, which has no Ω. This key event
            // carries the character as its own text instead.
            QTest::sendKeyEvent(QTest::Click, feld, Qt::Key_unknown, QStringLiteral("Ω"), Qt::NoModifier);
            QCOMPARE(feld->text(), QStringLiteral("/fotos/Лес.png Ω"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Link, QStringLiteral("/fotos/Лес.png Ω"));
    }

    void dateiknopfNimmtDenGewaehltenPfad()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        Optionen.LetzterDateiOrdner = QStringLiteral("/fotos/");
        ui.antworten = {QStringLiteral("/fotos/urlaub.jpg")};
        zeige(1, c, [](FrmFrageText &d) {
            QCOMPARE(caption(benannt<GrafikButton>(&d, "CmdDatei")), QStringLiteral("Datei"));
            benannt<GrafikButton>(&d, "CmdDatei")->click();
            QCOMPARE(benannt<QLineEdit>(&d, "txtHyperlink")->text(), QStringLiteral("/fotos/urlaub.jpg"));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Link, QStringLiteral("/fotos/urlaub.jpg"));
        // A cancelled choice, started in the program folder when no last folder is known.
        Optionen.LetzterDateiOrdner.clear();
        zeige(1, c, [](FrmFrageText &d) {
            benannt<GrafikButton>(&d, "CmdDatei")->click();
            // The field shows the path stored by the first dialog, and the cancelled choice leaves
            // it there.
            QCOMPARE(benannt<QLineEdit>(&d, "txtHyperlink")->text(), QStringLiteral("/fotos/urlaub.jpg"));
        });
        // The recorded calls show the start folders in order: the last folder while one was set,
        // then the program folder. The check after it makes sure that a cancelled choice does not
        // store a last folder.
        QCOMPARE(ui.aufrufe, (QStringList{QStringLiteral("open 1 /fotos/|"), QStringLiteral("open 1 ") + AppPfad + QStringLiteral("|")}));
        QCOMPARE(Optionen.LetzterDateiOrdner, QString());
    }

    void okBleibtAusSolangeDerTextLeerIst()
    {
        // A new text: empty at load.
        Textelement *c = text(1, beispieltext(QString()));
        // Starting in mode 1 makes the click on option 2 a real change. Changing the mode must not
        // enable OK while the text is empty, neither here nor after the text has been emptied
        // again.
        satz(1).Groessenverhalten = 1;
        zeige(1, c, [](FrmFrageText &d) {
            QVERIFY(!benannt<GrafikButton>(&d, "OK")->isEnabled());
            benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(2);
            QTest::mouseClick(benannt<QRadioButton>(&d, "OptBearbeiten2"), Qt::LeftButton);
            QVERIFY(benannt<QRadioButton>(&d, "OptBearbeiten2")->isChecked());
            QVERIFY(!benannt<GrafikButton>(&d, "OK")->isEnabled());
            // Enter does not press a disabled OK.
            QTest::keyClick(&d, Qt::Key_Return);
            QVERIFY(d.isVisible());
            tippe(benannt<QPlainTextEdit>(&d, "txtEingabe"), QStringLiteral("a"));
            QVERIFY(benannt<GrafikButton>(&d, "OK")->isEnabled());
            tippe(benannt<QPlainTextEdit>(&d, "txtEingabe"), QString());
            QVERIFY(!benannt<GrafikButton>(&d, "OK")->isEnabled());
            benannt<QRadioButton>(&d, "OptBearbeiten1")->click();
            QVERIFY(!benannt<GrafikButton>(&d, "OK")->isEnabled());
        });
        QCOMPARE(satz(1).Text, QString());
    }

    // Several fields on different tabs are changed first, so that a value written early, before
    // OK, would show in the record.
    void abbrechenUndEscSchreibenNichts_data()
    {
        QTest::addColumn<bool>("esc");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Esc") << true;
    }
    void abbrechenUndEscSchreibenNichts()
    {
        QFETCH(bool, esc);
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        const TextTyp vorher = satz(1);
        const int ergebnis = zeige(1, c, [&](FrmFrageText &d) {
            tippe(benannt<QPlainTextEdit>(&d, "txtEingabe"), QStringLiteral("anders"));
            benannt<QLineEdit>(&d, "txtHyperlink")->setText(QStringLiteral("<inhalt>"));
            benannt<QRadioButton>(&d, "OptBearbeiten2")->click();
            benannt<QCheckBox>(&d, "chkTagestipp")->click();
            if (esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                benannt<GrafikButton>(&d, "Abbrechen")->click();
            // Checked inside the script because zeige() would cancel a dialog left open, and the
            // result would be Rejected even if the key or button had done nothing.
            QVERIFY(!d.isVisible());
        });
        QCOMPARE(ergebnis, int(QDialog::Rejected));
        QVERIFY(satz(1) == vorher);
        QCOMPARE(c->Caption(), QStringLiteral("Hallo"));
    }

    // The script never presses OK itself. Accepted can therefore only come from Return reaching
    // the default button, which is enabled because the text is not empty.
    void enterImLinkfeldDruecktOk()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        const int ergebnis = zeige(1, c, [](FrmFrageText &d) {
            benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(1);
            benannt<QLineEdit>(&d, "txtHyperlink")->setFocus();
            QTest::keyClicks(benannt<QLineEdit>(&d, "txtHyperlink"), QStringLiteral("seite2"));
            QTest::keyClick(benannt<QLineEdit>(&d, "txtHyperlink"), Qt::Key_Return);
        });
        QCOMPARE(ergebnis, int(QDialog::Accepted));
        QCOMPARE(satz(1).Link, QStringLiteral("seite2"));
    }

    // The Ω is dropped while ü, ß and the trailing space stay. The text is inserted, not typed, so
    // the filter has to work on more than key presses.
    void textfelderNehmenNurZeichenDesSatzes()
    {
        Textelement *c = text(1, beispieltext(QString()));
        zeige(1, c, [](FrmFrageText &d) {
            benannt<QPlainTextEdit>(&d, "txtEingabe")->insertPlainText(QStringLiteral("Grüße ") + QChar(0x03A9));
            benannt<GrafikButton>(&d, "OK")->click();
        });
        QCOMPARE(satz(1).Text, QStringLiteral("Grüße "));
    }

    void oeffnenImSpielmodusBeendetIhn()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        // Play mode runs: play disabled, stop enabled.
        SchalteSpielmodus(true);
        // The button states are set and the recorded calls cleared after play mode has been
        // switched on, so that what is checked later comes from opening the dialog alone.
        leiste.enabled[21] = false;
        leiste.enabled[22] = true;
        leiste.medien.aufrufe.clear();
        zeige(1, c, [this](FrmFrageText &d) {
            // Before the dialog shows: play, music and the advance timer have stopped.
            QVERIFY(!Spielmodus);
            QVERIFY(!leiste.AnimationEnabled());
            QCOMPARE(leiste.medien.musik(), QStringList{QString()});
            benannt<GrafikButton>(&d, "Abbrechen")->click();
        });
        QVERIFY(!Spielmodus);
        QCOMPARE(leiste.enabled[21], true);
        QCOMPARE(leiste.enabled[22], false);

        // In edit mode the buttons are left as they are.
        leiste.enabled.clear();
        // Play mode is already off, and the empty script leaves the dialog to be cancelled. An
        // empty map shows that no button was set at all, not even to the value it had.
        zeige(1, c, [](FrmFrageText &) {});
        QVERIFY(leiste.enabled.empty());
    }

    void hilfeSagtDassKeineHilfeInstalliertIst()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        zeige(1, c, [](FrmFrageText &d) { benannt<GrafikButton>(&d, "cmdHilfe")->click(); });
        // The size is checked first, and a mismatch ends the test before element 0 is read.
        // QCOMPARE wants the same type on both sides, hence the cast.
        QCOMPARE(meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(meldungen.meldungen[0].text, QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert."));
        QCOMPARE(meldungen.meldungen[0].title, QStringLiteral("Hilfe"));
    }

    void vergroessernWeitetDieFelderUndHaeltDieKnoepfeUntenRechts()
    {
        Textelement *c = text(1, beispieltext(QStringLiteral("Hallo")));
        zeige(1, c, [](FrmFrageText &d) {
            // Lets the layout settle before the starting size is taken, as all later measurements
            // are compared with it.
            QApplication::processEvents();
            const QSize anfang = d.size();
            QCOMPARE(d.minimumSize(), anfang);
            QVERIFY(anfang.width() >= 407 && anfang.height() >= 314);
            // The boxes' sizes on their tabs, and the buttons' distance from the corner.
            const auto masse = [&d] {
                benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(3);
                QApplication::processEvents();
                const QSize tipps = benannt<QPlainTextEdit>(&d, "txtTippDatenbank")->size();
                benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(0);
                QApplication::processEvents();
                return std::make_pair(benannt<QPlainTextEdit>(&d, "txtEingabe")->size(), tipps);
            };
            // bottomRight() of a QRect lies one pixel inside the true edge: a button at x 300, 80
            // wide, gives 379, so in a dialog 400 wide the result is 21 for a gap of 20. Before
            // and after are measured alike, so the extra pixel does not matter.
            const auto ecke = [&d](QWidget *b) {
                return QPoint(d.width(), d.height()) - b->geometry().bottomRight();
            };
            const auto [eingabe, tipps] = masse();
            const QPoint hilfe = ecke(benannt<GrafikButton>(&d, "cmdHilfe")), abbrechen = ecke(benannt<GrafikButton>(&d, "Abbrechen")), ok = ecke(benannt<GrafikButton>(&d, "OK"));

            // The text box must take up the whole growth in both directions. The tip box must gain
            // the full 150 in width, but for its height it is enough that it grows.
            d.resize(anfang + QSize(150, 100));
            const auto [eingabe2, tipps2] = masse();
            QCOMPARE(eingabe2, eingabe + QSize(150, 100));
            QCOMPARE(tipps2.width(), tipps.width() + 150);
            QVERIFY(tipps2.height() > tipps.height());
            QCOMPARE(ecke(benannt<GrafikButton>(&d, "cmdHilfe")), hilfe);
            QCOMPARE(ecke(benannt<GrafikButton>(&d, "Abbrechen")), abbrechen);
            QCOMPARE(ecke(benannt<GrafikButton>(&d, "OK")), ok);
            QVERIFY(benannt<GrafikButton>(&d, "OK")->x() < benannt<GrafikButton>(&d, "Abbrechen")->x() && benannt<GrafikButton>(&d, "Abbrechen")->x() < benannt<GrafikButton>(&d, "cmdHilfe")->x());

            // Not smaller than at load.
            d.resize(200, 150);
            QCOMPARE(d.size(), anfang);
            QCOMPARE(masse().first, eingabe);
        });
    }

    // With MM_SCREENSHOT naming a folder, saves each of the four tabs (for a look under a real X
    // server, for example xvfb-run). Under CI=true it checks them without saving.
    void bildschirmfotosDerVierSeiten()
    {
        MM_SCREENSHOT_TARGET(ordner);
        if (!ordner.isEmpty())
            QDir().mkpath(ordner);
        // Gives the tabs something to show: two lines of text, a link with its target, the
        // wrapping mode, and the tip box ticked with its second option.
        TextTyp t = beispieltext(QStringLiteral("Willkommen auf der Seite\r\nunseres Urlaubs"));
        t.Link = QStringLiteral("<inhalt>");
        t.LinkZiel = 1;
        t.Groessenverhalten = 2;
        t.Tagestipp = 2;
        Textelement *c = text(1, t);
        seite->show();
        zeige(1, c, [&](FrmFrageText &d) {
            // The pictures need a window that is really on screen, so nothing is grabbed before
            // the dialog has been exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            // The order matches the tab indexes 0 to 3, as the loop uses one index for both. Tab 0
            // is saved as text_dialog_text.png.
            const QStringList namen = {QStringLiteral("text"), QStringLiteral("hyperlink"),
                                       QStringLiteral("bearbeiten"), QStringLiteral("animation")};
            for (int i = 0; i < 4; ++i) {
                benannt<QTabWidget>(&d, "SSTab1")->setCurrentIndex(i);
                QImage bild;
                MM_GRAB_SHOWING(bild, screenshot::grab(&d), &d, benannt<QTabWidget>(&d, "SSTab1"), benannt<QTabWidget>(&d, "SSTab1")->currentWidget());
                // Without a folder the tab has still been grabbed and checked; only the saving is
                // left out.
                if (ordner.isEmpty())
                    continue;
                // With the frame, as the window manager draws it.
                QPixmap mitRahmen = d.screen()->grabWindow(0, d.frameGeometry().x(), d.frameGeometry().y(),
                                                           d.frameGeometry().width(), d.frameGeometry().height());
                // Some platforms give no picture of the screen. The grab of the dialog itself,
                // without its frame, is saved then.
                if (mitRahmen.isNull())
                    mitRahmen = QPixmap::fromImage(bild);
                QVERIFY(mitRahmen.save(ordner + QStringLiteral("/text_dialog_") + namen[i] + QStringLiteral(".png")));
            }
        });
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included here,
// after the class.
MM_QTEST_REGISTER(tst_text_dialog, TstTextDialog)
#include "tst_text_dialog.moc"
