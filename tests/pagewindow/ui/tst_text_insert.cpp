// A new text at a point (TextEinfuegen): with the text dialog or with a given text, on top of
// the page, in the given font, in a record of its own even where a deleted text was.

#include "common/qtest_registry.h"
#include "common/named_child.h"
#include "dialogs/text_dialog.h"
#include "elements/button_faces.h"
#include "elements/core/stacking_list.h"
#include "common/page_window_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

SchriftFormat schrift()
{
    SchriftFormat s;
    s.Name = QStringLiteral("Times New Roman");
    s.Groesse = 17;
    // Any value other than 0 is on; the record keeps the values as given.
    s.Fett = 1;
    s.Kursiv = -1;
    s.Unterstrichen = 0;
    s.Farbe = 0x336699;
    return s;
}

// The deleted text of slot 1: a link, its target and texts of the day, a wrapped display text.
TextTyp geloeschterText()
{
    TextTyp t;
    t.Frei = -1;
    t.Text = QStringLiteral("alt");
    t.Anzeigetext() = QStringLiteral("a\r\nlt");
    t.Link = QStringLiteral("<inhalt>");
    t.LinkZiel = 2;
    t.Tagestipp = 2;
    t.Tippliste() = QStringLiteral("eins;zwei");
    t.UmbruchImWort = 1;
    t.Groessenverhalten = 2;
    return t;
}

} // namespace

class TstTextInsert : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    int slot = 0;

    // A page with picture 1 and text 1 (live, stacked in that order), shown, unchanged.
    frmNotePad *seite(const TextTyp &Text1 = TextTyp{})
    {
        SeiteTyp s;
        s.Bilder.redim(0, 1);
        s.Bilder[1].Datei = bilddatei(QStringLiteral("bild.png"), QSize(40, 30), Qt::darkBlue);
        s.Bilder[1].Left = 50;
        s.Bilder[1].Top = 50;
        s.Bilder[1].Width = 40;
        s.Bilder[1].Height = 30;
        s.Texte.redim(0, 1);
        s.Texte[1] = Text1;
        if (Text1.Frei == 0)
            s.Texte[1].Text = QStringLiteral("da");
        slot = Seitenumgebung::neuerSlot(s);
        BaueEbenenListe(slot);
        frmNotePad *w = u.fenster(slot);
        w->NeuZeichnen();
        SeitenStatusListe[slot].Geaendert = 0;
        Album.Geaendert = 0;
        return w;
    }

    QStringList ebenen() const
    {
        QStringList l;
        const auto &e = Seitendaten[slot].Ebenen;
        for (int i = 1; i <= e.ubound(); ++i)
            l << QStringLiteral("%1 %2").arg(e[i].Art).arg(e[i].Index);
        return l;
    }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup() { u.cleanup(); }

    void ohneDialogIstDerTextGegebenUndFolgtDemKasten()
    {
        frmNotePad *w = seite();
        w->TextEinfuegen(120, 80, QStringLiteral("bild.png"), false, schrift());
        QVERIFY(u.dialoge.isEmpty());
        const TextTyp &t = Seitendaten[slot].Texte[2];
        QCOMPARE(t.Text, QStringLiteral("bild.png"));
        QCOMPARE(t.Anzeigetext(), QStringLiteral("bild.png"));
        QCOMPARE(t.Groessenverhalten, 1);
        QCOMPARE(t.Schrift, schrift());
        const Textelement *c = label1(w, 2);
        QVERIFY(c && c->isVisible());
        QCOMPARE(c->Caption(), QStringLiteral("bild.png"));
        QCOMPARE(QRect(t.Left, t.Top, t.Width, t.Height), c->geometry());
        QCOMPARE(c->pos(), QPoint(120, 80));
        QCOMPARE(undoschritte(w), QStringList{"Eingefügt Text 2"});
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(w->fokusNr(), qint16(2));
        QCOMPARE(w->fokusTyp(), QStringLiteral("Text"));
    }

    void einNeuerTextLiegtObenUndVorn()
    {
        frmNotePad *w = seite();
        u.imDialog = [](QDialog &d) {
            auto &text = dynamic_cast<FrmFrageText &>(d);
            benannt<QPlainTextEdit>(&text, "txtEingabe")->setPlainText(QStringLiteral("neu"));
            benannt<GrafikButton>(&text, "OK")->click();
            return text.result();
        };
        w->TextEinfuegen(55, 55, QString(), true, schrift());
        QCOMPARE(u.dialoge, QStringList{"FrmFrageText"});
        QCOMPARE(ebenen(), (QStringList{"text 1", "bild 1", "text 2"}));
        QCOMPARE(Seitendaten[slot].Texte[2].Ebene, 3);
        // In front of the picture and the other text on the canvas.
        const QObjectList kinder = arbeitsflaeche(w)->children();
        const auto platz = [&kinder](QObject *o) { return kinder.indexOf(o); };
        QVERIFY(platz(label1(w, 2)) > platz(image1(w, 1)));
        QVERIFY(platz(label1(w, 2)) > platz(label1(w, 1)));
        // Its font is the one given, whatever the dialog showed.
        const TextTyp &t = Seitendaten[slot].Texte[2];
        QCOMPARE(t.Schrift, schrift());
        QCOMPARE(t.Text, QStringLiteral("neu"));
        QVERIFY(label1(w, 2)->Font().bold());
        QVERIFY(label1(w, 2)->Font().italic());
        QCOMPARE(label1(w, 2)->Font().pointSize(), 17);
    }

    void abgebrochenBleibtNichtsAberSeiteUndAlbumSindMarkiert()
    {
        frmNotePad *w = seite();
        const QStringList stapel = ebenen();
        u.imDialog = [](QDialog &d) {
            auto &text = dynamic_cast<FrmFrageText &>(d);
            benannt<QPlainTextEdit>(&text, "txtEingabe")->setPlainText(QStringLiteral("doch nicht"));
            benannt<GrafikButton>(&text, "Abbrechen")->click();
            return text.result();
        };
        w->TextEinfuegen(10, 10, QString(), true, schrift());
        QCOMPARE(Seitendaten[slot].Texte[2].Frei, qint16(-1));
        QVERIFY(!label1(w, 2));
        QCOMPARE(ebenen(), stapel);
        QVERIFY(undoschritte(w).isEmpty());
        QCOMPARE(SeitenStatusListe[slot].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
    }

    void einWiederbenutzterSatzBeginntLeer_data()
    {
        QTest::addColumn<bool>("dialog");
        QTest::newRow("with the dialog") << true;
        QTest::newRow("a caption of the batch insert") << false;
    }
    void einWiederbenutzterSatzBeginntLeer()
    {
        QFETCH(bool, dialog);
        frmNotePad *w = seite(geloeschterText());
        u.imDialog = [](QDialog &d) {
            auto &text = dynamic_cast<FrmFrageText &>(d);
            // The dialog shows a new text: nothing of the deleted one.
            if (!benannt<QLineEdit>(&text, "txtHyperlink")->text().isEmpty() || benannt<QCheckBox>(&text, "chkTagestipp")->isChecked()
                || !benannt<QRadioButton>(&text, "OptBearbeiten1")->isChecked())
                return int(QDialog::Rejected);
            benannt<QPlainTextEdit>(&text, "txtEingabe")->setPlainText(QStringLiteral("neu"));
            benannt<GrafikButton>(&text, "OK")->click();
            return text.result();
        };
        w->TextEinfuegen(30, 30, QStringLiteral("neu"), dialog, schrift());
        // The deleted text's record is taken again.
        QCOMPARE(Seitendaten[slot].Texte.ubound(), 1);
        const TextTyp &t = Seitendaten[slot].Texte[1];
        QCOMPARE(t.Frei, qint16(0));
        QCOMPARE(t.Text, QStringLiteral("neu"));
        QCOMPARE(t.Anzeigetext(), QStringLiteral("neu"));
        QCOMPARE(t.Link, QString());
        QCOMPARE(t.LinkZiel, 0);
        QCOMPARE(t.Tagestipp, 0);
        QCOMPARE(t.UmbruchImWort, 0);
        QCOMPARE(t.Groessenverhalten, 1);
        // Without the dialog the tips stay empty; the dialog stores its default list.
        QCOMPARE(t.Tippliste(), dialog ? standardTippliste() : QString());
        // Not a link: the text's own colour and the arrow.
        QCOMPARE(label1(w, 1)->MousePointer(), 1);
        QCOMPARE(label1(w, 1)->ForeColor(), QColor(0x99, 0x66, 0x33));
    }
};

MM_QTEST_REGISTER(tst_text_insert, TstTextInsert)
#include "tst_text_insert.moc"
