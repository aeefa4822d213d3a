// Covers: src/base/dialog_result.cpp
#include "album/album_model.h"
#include "common/qtest_registry.h"
#include "common/named_child.h"
#include "common/modal_helper.h"
#include "elements/button_faces.h"
#include "base/dialog_result.h"
#include "shell/unsaved_changes.h"

#include <QLabel>
#include <QTest>

using modalhelper::wennOffen;

// Checks the question about unsaved files on three levels: the text and fixed layout of the
// window, the gathering of its list from the album, and the number each answer gives. Tests with a
// _data twin run once per row of that twin. The tests that ask the real question hand their action
// to wennOffen first, because the asking call returns only with an answer. Album, the page slots
// and DialogErgebnis are globals, so tests set them before use.
class TstUnsavedChanges : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsAlbumAndChangedPages_data()
    {
        QTest::addColumn<bool>("albumGeaendert");
        QTest::addColumn<QStringList>("seiten");
        QTest::addColumn<QString>("liste");
        // The album line is indented by two blanks and a page line by four, and each line, the
        // last one too, ends with a newline.
        QTest::newRow("album and pages") << true << QStringList{"Seite1", "Urlaub 2"} << "  Album\n    Seite1\n    Urlaub 2\n";
        QTest::newRow("album only") << true << QStringList{} << "  Album\n";
        QTest::newRow("pages only") << false << QStringList{"Seite3"} << "    Seite3\n";
        QTest::newRow("nothing") << false << QStringList{} << "";
    }

    void listsAlbumAndChangedPages()
    {
        QFETCH(bool, albumGeaendert);
        QFETCH(QStringList, seiten);
        QFETCH(QString, liste);
        FrmUngespFiles dlg({albumGeaendert, QStringLiteral("Album"), seiten});
        QCOMPARE(benannt<QLabel>(&dlg, "Label1")->text(), liste);
        QCOMPARE(benannt<QLabel>(&dlg, "Label2")->text(), QStringLiteral("Änderungen an den folgenden Dateien speichern?"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("MirvoMirvo"));
        QCOMPARE(dlg.size(), QSize(355, 207));
        QCOMPARE(benannt<QLabel>(&dlg, "Label1")->geometry(), QRect(10, 30, 249, 165));
        QCOMPARE(benannt<GrafikButton>(&dlg, "Ja")->geometry(), QRect(272, 31, 75, 29));
        QCOMPARE(benannt<GrafikButton>(&dlg, "Nein")->geometry(), QRect(272, 67, 75, 29));
        QCOMPARE(benannt<GrafikButton>(&dlg, "Abbrechen")->geometry(), QRect(272, 103, 75, 29));
    }

    void listComesFromTheAlbumsChangedOpenPages()
    {
        // pages: 1 open and changed, 2 open and unchanged, 3 not open, 4 open and changed
        Album = AlbumTyp{};
        Album.Name = QStringLiteral("Urlaub");
        Album.Geaendert = -1;
        Album.Seitenanzahl = 4;
        Album.Seiten.redim(0, 4);
        const QStringList namen{QString(), "Strand", "Hafen", "Berge", "Abschied"};
        // Entry 0 is filler so that the index is the page number. Page 1 (Strand) sits in slot 2,
        // page 2 (Hafen) in slot 1, page 4 (Abschied) in slot 3, and 0 means no window.
        const int fenster[] = {0, 2, 1, 0, 3};
        for (int i = 1; i <= 4; ++i) {
            Album.Seiten[i].Name = namen[i];
            Album.Seiten[i].Fensterindex = qint16(fenster[i]);
        }
        // The changed flag belongs to the window slot, not to the page number: slots 2 and 3 are
        // changed, which leads back to Strand and Abschied, listed in page order.
        SeitenStatusListe.redim(0, 3);
        SeitenStatusListe[1].Geaendert = 0;
        SeitenStatusListe[2].Geaendert = -1;
        SeitenStatusListe[3].Geaendert = -1;
        const UngespeicherteDateien d = ungespeicherteDateienDesAlbums();
        QCOMPARE(ungespeicherteListe(d), QStringLiteral("  Urlaub\n    Strand\n    Abschied\n"));

        Album.Geaendert = 0;
        QCOMPARE(ungespeicherteListe(ungespeicherteDateienDesAlbums()), QStringLiteral("    Strand\n    Abschied\n"));

        // a page entry naming a slot the arrays do not have is not listed
        Album.Seiten[1].Fensterindex = 9;
        // Slot 9 is past the upper bound 3, so Strand drops out although slot 2 is still marked as
        // changed.
        QCOMPARE(ungespeicherteDateienDesAlbums().Seiten, QStringList{"Abschied"});
        Album = AlbumTyp{};
        setzeSeitenslotsZurueck();
    }

    void longListIsCutNotGrown()
    {
        QStringList viele;
        for (int i = 1; i <= 60; ++i)
            viele << QStringLiteral("Seite%1").arg(i);
        // The album and 60 pages make 61 lines for a label 165 pixels high, far more than fit.
        FrmUngespFiles dlg({true, QStringLiteral("Album"), viele});
        dlg.show();
        QCOMPARE(benannt<QLabel>(&dlg, "Label1")->geometry(), QRect(10, 30, 249, 165));
        QCOMPARE(dlg.size(), QSize(355, 207));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("aktion");
        QTest::addColumn<int>("ergebnis");
        QTest::newRow("Ja") << "Ja" << 6;
        QTest::newRow("Nein") << "Nein" << 7;
        QTest::newRow("Abbrechen") << "Abbrechen" << 2;
        QTest::newRow("Enter") << "enter" << 6;
        // In a two-word action the first word names the button that gets the focus before Return
        // is sent.
        QTest::newRow("Enter on Nein") << "Nein enter" << 7;
        QTest::newRow("Enter on Abbrechen") << "Abbrechen enter" << 2;
        QTest::newRow("close box") << "close" << 2;
    }

    void answers()
    {
        QFETCH(QString, aktion);
        QFETCH(int, ergebnis);
        // an earlier answer (or a caller's preset) never stands for closing the window
        DialogErgebnis = 6;
        wennOffen<FrmUngespFiles>([&](FrmUngespFiles *dlg) {
            if (aktion.endsWith(QLatin1String("enter"))) {
                // the focus moved to a button first, as Tab or a click moves it
                if (aktion != QLatin1String("enter"))
                    dlg->findChild<GrafikButton *>(aktion.section(QLatin1Char(' '), 0, 0))->setFocus();
                // The key goes to the window itself, not to the focused button, so the result 7
                // for "Nein enter" depends on the window heeding the focus.
                QTest::keyClick(dlg, Qt::Key_Return);
            }
            else if (aktion == QLatin1String("close"))
                dlg->close();
            else
                QTest::mouseClick(dlg->findChild<GrafikButton *>(aktion), Qt::LeftButton);
        });
        QCOMPARE(frageUngespeicherteDateien({true, QStringLiteral("Album"), {}}), ergebnis);
        // The return value and the global must agree; in the "close" row a leftover 6 would fail
        // against 2.
        QCOMPARE(DialogErgebnis, ergebnis);
    }

    void escDoesNothing()
    {
        bool nochOffen = false;
        wennOffen<FrmUngespFiles>([&](FrmUngespFiles *dlg) {
            QTest::keyClick(dlg, Qt::Key_Escape);
            nochOffen = dlg->isVisible();
            // Nein ends the question, which would otherwise keep the test waiting; the 7 also
            // shows that Esc had not answered already.
            benannt<GrafikButton>(dlg, "Nein")->click();
        });
        QCOMPARE(frageUngespeicherteDateien({true, QStringLiteral("Album"), {}}), 7);
        QVERIFY(nochOffen);
    }
};

MM_QTEST_REGISTER(tst_unsaved_changes, TstUnsavedChanges)
#include "tst_unsaved_changes.moc"
