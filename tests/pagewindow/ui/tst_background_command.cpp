// The page window's background command: it opens the page background dialog for its own page,
// whose OK renews the window's background; "Alle Seiten" carries the background or the advance
// time to the other pages, open and closed, and to the page template.

#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "common/page_window_support.h"
#include "album/album_files.h"
#include "dialogs/background_dialog.h"

#include <QCheckBox>
#include <QLineEdit>

// Runs the window's background command against a scripted dialog and checks which page records,
// page files, template fields and windows take the change. mitDialog puts a handler into the
// environment, triggers the menu action, and the handler acts on the dialog before pressing OK.
// The tests for "Alle Seiten" start from album(), which leaves one page open and two on disk, and
// read the closed ones back with gelesen. Page and album data are globals, so init and cleanup
// bracket every test.
class TstBackgroundCommand : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    // A member, not a local of album(): setzeAlbumUi gets its address, and the command runs only
    // after album() has returned.
    FensterUi fensterUi;

    // Three pages: "Eins" open in its window, "Zwei" and "Drei" closed in their files, each with
    // a text, a background and an advance time of its own; nothing marked changed.
    frmNotePad *album()
    {
        const QStringList namen{"Eins", "Zwei", "Drei"};
        // Pages count from 1, hence the bounds 0 to 3 and the k - 1 when reading namen.
        Album.Seiten.redim(0, 3);
        Album.Seitenanzahl = 3;
        Album.Datei = QStringLiteral("Reise.apr");
        Album.Verzeichnis = AppPfad;
        frmNotePad *w = nullptr;
        for (int k = 1; k <= 3; ++k) {
            SeiteTyp s;
            s.Texte.redim(0, 1);
            s.Texte[1].Text = namen[k - 1];
            s.Hintergrund = bilddatei(namen[k - 1] + QStringLiteral(".png"), QSize(8, 8), Qt::gray);
            // Colour and time follow the page number, so page 2 has colour 2 and time 20. A 1
            // found later in the file of "Zwei" can only have come from page 1.
            s.Hintergrundfarbe = k;
            s.Navigation.Weiterschaltzeit = 10 * k;
            s.Titel = namen[k - 1];
            // Closed pages need a slot for a moment too, because SpeicherDatei writes a page out
            // of its slot.
            const int slot = Seitenumgebung::neuerSlot(s);
            Album.Seiten[k].Name = namen[k - 1];
            if (k == 1) {
                w = u.fenster(slot);
                w->setWindowTitle(namen[0]);
                w->NeuZeichnen();
                Album.Seiten[k].Fensterindex = qint16(slot);
                continue;
            }
            const QString datei = namen[k - 1] + QStringLiteral(".apg");
            // Saving has to come before the slot is unloaded. A failed save gives null, which the
            // callers check before using the window.
            if (!SpeicherDatei(AppPfad + datei, slot))
                return nullptr;
            seitenfensterEntladen(slot);
            Album.Seiten[k].Datei = datei;
            Album.Seiten[k].Verzeichnis = AppPfad;
        }
        // Cleared last, so that a -1 found by a test was set by the command and not by this setup.
        SeitenStatusListe[w->Tag()].Geaendert = 0;
        Album.Geaendert = 0;
        // The windows are rebuilt through the album, as the main window does it.
        fensterUi.dienste = &u.dienste;
        setzeAlbumUi(&fensterUi);
        return w;
    }

    // Reads from disk, not from Seitendaten, so it shows what the command really wrote. A failed
    // read only warns; the caller's comparisons then work on whatever the record holds.
    static SeiteTyp gelesen(const QString &Name)
    {
        SeiteTyp seite;
        bool alt = false;
        if (!leseSeitenDatei(AppPfad + Name + QStringLiteral(".apg"), seite, alt).ok())
            qWarning("page file not read");
        return seite;
    }

    // Runs the window's background command with the hand's actions in the dialog, then OK.
    void mitDialog(frmNotePad *w, const std::function<void(FrmFrageHintergrund &)> &Hand)
    {
        // Hand is captured by value because the handler stays stored in u after this call, when
        // the reference parameter is gone.
        u.imDialog = [Hand](QDialog &d) {
            auto *h = qobject_cast<FrmFrageHintergrund *>(&d);
            // Another kind of dialog is rejected without running the hand. The cast to int gives
            // both returns the one type the lambda needs.
            if (!h)
                return int(QDialog::Rejected);
            Hand(*h);
            h->OK_Click();
            return h->result();
        };
        benannt<QAction>(w, "mnuHintergrung")->trigger();
    }

private Q_SLOTS:
    void init() { u.init(); }
    void cleanup() { u.cleanup(); }

    void theMenuItemOpensTheDialogOfItsPage()
    {
        // A second open page, created first, shows that the command goes by its own window and not
        // by the first slot.
        frmNotePad *andere = u.seite({});
        Seitendaten[andere->Tag()].Titel = QStringLiteral("Andere");
        frmNotePad *w = u.seite({});
        Seitendaten[w->Tag()].Titel = QStringLiteral("Diese");
        // Emitted by hand, so whatever is connected to the menu's opening runs before the action's
        // state is checked, without a popup.
        benannt<QMenu>(w, "Einfuegen")->aboutToShow();
        QVERIFY(benannt<QAction>(w, "mnuHintergrung")->isEnabled());
        const int vorher = u.ui.hintergruende[w->Tag()];
        // Red sits in the low byte here: 0x0000FF has to appear as Qt::red in the grabbed window
        // below.
        u.farbwahl = 0x0000FF;
        QString titel;
        mitDialog(w, [&](FrmFrageHintergrund &d) {
            titel = benannt<QLineEdit>(&d, "txtTitel")->text();
            d.CmdColor_Click();
        });
        QCOMPARE(u.dialoge, QStringList{"frmFrageHintergrund"});
        QCOMPARE(titel, QStringLiteral("Diese"));
        QCOMPARE(Seitendaten[w->Tag()].Hintergrundfarbe, 0x0000FF);
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(SeitenStatusListe[andere->Tag()].Geaendert, qint16(0));
        // The window shows the new colour.
        QCOMPARE(u.ui.hintergruende[w->Tag()], vorher + 1);
        QCOMPARE(arbeitsflaeche(w)->grab().toImage().pixelColor(400, 300), QColor(Qt::red));
    }

    void changingOnlyTheTitleMarksThePageWithoutRedrawing()
    {
        frmNotePad *w = u.seite({});
        // The counter is taken per slot before the command; an unchanged value afterwards proves
        // that no redraw took place.
        const int vorher = u.ui.hintergruende[w->Tag()];
        mitDialog(w, [](FrmFrageHintergrund &d) { benannt<QLineEdit>(&d, "txtTitel")->setText(QStringLiteral("Neu")); });
        QCOMPARE(Seitendaten[w->Tag()].Titel, QStringLiteral("Neu"));
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(Album.Geaendert, qint16(-1));
        QCOMPARE(u.ui.hintergruende[w->Tag()], vorher);
    }

    void allPagesTakeTheBackground()
    {
        frmNotePad *w = album();
        QVERIFY(w);
        // Yellow differs from the gray of the pages' own pictures, so the grabbed pixel tells old
        // from new.
        const QString neu = bilddatei(QStringLiteral("neu.png"), QSize(8, 8), Qt::yellow);
        u.dienste.auswahlen = {neu};
        // A copy from before the command, to show that the cover template is left alone while the
        // page template changes.
        const SeiteTyp umschlag = Album.Umschlagvorlage;
        mitDialog(w, [&](FrmFrageHintergrund &d) {
            d.CmdSuchen_Click();
            benannt<QCheckBox>(&d, "chkAlleSeiten")->setChecked(true);
        });
        QCOMPARE(Seitendaten[w->Tag()].Hintergrund, neu);
        for (const QString &name : {QStringLiteral("Zwei"), QStringLiteral("Drei")}) {
            const SeiteTyp s = gelesen(name);
            QCOMPARE(s.Hintergrund, neu);
            QCOMPARE(s.Hintergrundfarbe, 1); // the colour of the page the dialog was opened on
            QCOMPARE(s.Texte[1].Text, name);
            QCOMPARE(s.Titel, name);
        }
        // Still 0: the closed pages were changed in their files without staying open in a window.
        QCOMPARE(Album.Seiten[2].Fensterindex, qint16(0));
        QCOMPARE(Album.Seiten[3].Fensterindex, qint16(0));
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        QCOMPARE(arbeitsflaeche(w)->grab().toImage().pixelColor(400, 300), QColor(Qt::yellow));
        QCOMPARE(Album.Seitenvorlage.Hintergrund, neu);
        QCOMPARE(Album.Seitenvorlage.Hintergrundfarbe, 1);
        QCOMPARE(Album.Umschlagvorlage.Hintergrund, umschlag.Hintergrund);
        QCOMPARE(Album.Geaendert, qint16(-1));
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void allPagesTakeOnlyTheAdvanceTime()
    {
        frmNotePad *w = album();
        QVERIFY(w);
        // The backgrounds before the command, for the proof that only the time travels.
        const QString vorlage = Album.Seitenvorlage.Hintergrund;
        const QString zwei = gelesen(QStringLiteral("Zwei")).Hintergrund;
        mitDialog(w, [](FrmFrageHintergrund &d) {
            // One click raises the time of page 1 from 10 to 15. "Zwei" and "Drei" had 20 and 30,
            // so a 15 there is the carried value, not a step of their own.
            d.cmdObenPlus_Click();
            benannt<QCheckBox>(&d, "chkAlleSeitenAnimation")->setChecked(true);
        });
        QCOMPARE(Seitendaten[w->Tag()].Navigation.Weiterschaltzeit, 15);
        const SeiteTyp s = gelesen(QStringLiteral("Zwei"));
        QCOMPARE(s.Navigation.Weiterschaltzeit, 15);
        QCOMPARE(s.Hintergrund, zwei);
        QCOMPARE(s.Hintergrundfarbe, 2);
        QCOMPARE(gelesen(QStringLiteral("Drei")).Navigation.Weiterschaltzeit, 15);
        QCOMPARE(Album.Seitenvorlage.Navigation.Weiterschaltzeit, 15);
        QCOMPARE(Album.Seitenvorlage.Hintergrund, vorlage);
        QCOMPARE(Album.Geaendert, qint16(-1));
    }
};

MM_QTEST_REGISTER(tst_background_command, TstBackgroundCommand)
#include "tst_background_command.moc"
