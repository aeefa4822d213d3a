// The page window's smaller events: the search boxes' press and search request, the clicks of
// the effect controls laid over pictures in play mode.

#include "common/qtest_registry.h"
#include "common/page_window_support.h"

#include <QFile>
#include <QLineEdit>

class TstPageEvents : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    QStringList links; // the links followed: "Link|Typ|Seite|Element"

    // A page with two search boxes and pictures 1 ("<vollbild>"), 2 (deleted, "<vor>") and
    // 3 (no link).
    frmNotePad *seite()
    {
        BildTyp voll = bildElement(bilddatei(QStringLiteral("a.png"), QSize(10, 10), Qt::red), QRect(10, 10, 50, 50));
        voll.Link = QStringLiteral("<vollbild>");
        BildTyp weg = voll;
        weg.Frei = -1;
        weg.Link = QStringLiteral("<vor>");
        BildTyp ohne = voll;
        ohne.Link.clear();
        return u.seite({voll, weg, ohne}, {}, {}, {QRect(100, 300, 200, 24), QRect(100, 400, 200, 24)});
    }

private Q_SLOTS:
    void init()
    {
        u.init();
        links.clear();
        setzeLinkfolger([this](const QString &Link, const QString &Typ, int Seite, int Element) {
            links << QStringLiteral("%1|%2|%3|%4").arg(Link, Typ).arg(Seite).arg(Element);
        });
    }
    void cleanup()
    {
        Spielmodus = false;
        setzeLinkfolger({});
        Album.Verzeichnis.clear();
        u.cleanup();
    }

    void theEffectClicksFollowTheLinkOfALivePictureOnly()
    {
        frmNotePad *w = seite();
        w->rainclick(1);
        w->underwaterclick(1);
        for (int i : {0, 2, 4, 99, -1})
            w->rainclick(i);
        w->underwaterclick(3); // no link: handed on, and nothing happens there
        const QString s = QString::number(w->Tag());
        QCOMPARE(links, (QStringList{"<vollbild>|Bild|" + s + "|1", "<vollbild>|Bild|" + s + "|1", "|Bild|" + s + "|3"}));
    }

    void aSearchRequestIsCheckedInEitherMode()
    {
        frmNotePad *w = seite();
        const auto suche = [w](int i) { Q_EMIT suchmaschine(w, i)->Suchen(i); };
        const auto titel = [this] { return u.meldungen.meldungen.back().title; };

        // Edit mode, an album never saved.
        suche(2);
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(u.meldungen.meldungen[0].text,
                 QStringLiteral("Um die Seiten des Albums zu durchsuchen, müssen Sie Ihr Album gespeichert haben"));
        QCOMPARE(u.meldungen.meldungen[0].style, meldung::Ausruf);
        QCOMPARE(titel(), QStringLiteral("Suchen nicht möglich"));

        // Play mode, a saved album: the box's own text is read.
        SchalteSpielmodus(true);
        Album.Verzeichnis = AppPfad;
        suche(2);
        QCOMPARE(u.meldungen.meldungen.back().text, QStringLiteral("Bitte mindestens einen Suchbegriff eingeben"));
        QCOMPARE(titel(), QStringLiteral("Suche"));
        suchmaschine(w, 2)->textfeld()->setText(QStringLiteral("See"));
        suche(2);
        QCOMPARE(u.meldungen.meldungen.back().text,
                 QStringLiteral("Die Datenbank: ") + AppPfad + QStringLiteral("daten.js\r konnte nicht gefunden werden!"));
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(3));
        suche(1); // box 1 is empty
        QCOMPARE(u.meldungen.meldungen.back().text, QStringLiteral("Bitte mindestens einen Suchbegriff eingeben"));

        // A database without entries finds nothing.
        QFile datenbank(AppPfad + QStringLiteral("daten.js"));
        QVERIFY(datenbank.open(QIODevice::WriteOnly));
        datenbank.write("var e = new Array();\r\ne[0] = new Eintrag(\r\n\"see boot\",\r\n");
        datenbank.close();
        suche(2);
        QTRY_COMPARE(u.meldungen.meldungen.size(), std::size_t(5));
        QCOMPARE(u.meldungen.meldungen.back().text, QStringLiteral("Keine Seite gefunden."));
    }

    void aSearchBoxHandsItsPressOnOnlyAsTheFocusWhileEditing()
    {
        frmNotePad *w = seite();
        w->SetzAnker(QStringLiteral("Bild"), 1, 0);
        // Not the focus: the press is not handed on.
        w->Suchmaschine_MouseDown(1, 1, 0, 5, 5, QPointF(105, 305));
        QVERIFY(!w->ziehtGerade());
        // The focus: the press starts a move as the centre handle does.
        w->SetzAnker(QStringLiteral("Suchmaschine"), 1, 0);
        w->Suchmaschine_MouseDown(1, 1, 0, 5, 5, QPointF(105, 305));
        QVERIFY(w->ziehtGerade());
        w->Suchmaschine_MouseUp(1, 1, 0, 5, 5, QPointF(105, 305));
        QVERIFY(!w->ziehtGerade());
        // Play mode: nothing, not even for the focus.
        Spielmodus = true;
        w->setzeFokus(QStringLiteral("Suchmaschine"), 1);
        w->Suchmaschine_MouseDown(1, 1, 0, 5, 5, QPointF(105, 305));
        QVERIFY(!w->ziehtGerade());
    }
};

MM_QTEST_REGISTER(tst_page_events, TstPageEvents)
#include "tst_page_events.moc"
