// Covers: src/pagewindow/page_window.cpp, src/pagewindow/picture_failure_watch.cpp,
//   src/picture/decoding_helper.cpp
// Pictures and texts of a page shown in their controls: placing, rendering once per file,
// selecting, link styling and the measured box of a text, and a saved page opened with its
// elements.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "base/message.h"
#include "common/qtest_registry.h"
#include "elements/selection_handle.h"
#include "common/cut_jpeg.h"
#include "common/decode_faults.h"
#include "common/named_child.h"
#include "common/page_window_support.h"
#include "common/read_only_folder.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/picture_failure_watch.h"
#include "picture/picture_cache.h"
#include "picture/refusal_reasons.h"

#include "base/text_fitting.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// Leaves the displayed text and the size empty, so showing has to fill them. The colour keeps red
// in its lowest byte: 0x204060 comes out as QColor(0x60, 0x40, 0x20) in the tests below. The casts
// fit the record's 16-bit fields, so places beyond 32767 cannot be used.
TextTyp text(const QString &inhalt, QPoint ort)
{
    TextTyp t;
    t.Text = inhalt;
    t.Left = qint16(ort.x());
    t.Top = qint16(ort.y());
    t.Schrift.Name = QStringLiteral("Liberation Sans");
    t.Schrift.Groesse = 12;
    t.Schrift.Farbe = 0x204060;
    return t;
}

} // namespace

// Each test builds a page with seite(), calls ZeigeBild, ZeigeText or FormatiereText on its slot,
// and then compares the control with its record in Seitendaten. The slot is the window's Tag(),
// and elements are numbered from 1 in the records as well as in the controls.
class TstElementPresentation : public QObject {
    Q_OBJECT
    Seitenumgebung u;
    QString rot;  // a 20 x 10 red picture
    QString blau; // a 30 x 30 blue picture

    // A window of a page holding the pictures and texts, their controls loaded but not shown.
    frmNotePad *seite(const QList<BildTyp> &bilder, const QList<TextTyp> &texte = {})
    {
        // The record is put in a new slot first and the window is made for that slot, so a test
        // can change the record afterwards through Seitendaten[w->Tag()].
        frmNotePad *w = u.fenster(Seitenumgebung::neuerSlot(Seitenumgebung::seitensatz(bilder, texte)));
        for (int i = 1; i <= bilder.size(); ++i)
            ladeElement<Bildelement>(w, i);
        for (int i = 1; i <= texte.size(); ++i)
            ladeElement<Textelement>(w, i);
        return w;
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. The picture cache outlives
    // a single test, and the files get the same names each time, so it is emptied lest a picture
    // of an earlier test be served.
    void init()
    {
        u.init();
        pictureCache().clear();
        rot = bilddatei(QStringLiteral("rot.png"), QSize(20, 10), Qt::red);
        blau = bilddatei(QStringLiteral("blau.png"), QSize(30, 30), Qt::blue);
    }
    void cleanup() { u.cleanup(); }

    void aPictureIsPlacedRenderedAndSelected()
    {
        // -1 is this flag's "on": the picture is rendered at the size of its element. With 0 and
        // no frame the file's own picture is kept and the control stretches it.
        Album.LadenVerkleinert = -1;
        frmNotePad *w = seite({bildElement(rot, QRect(15, 25, 60, 30), QStringLiteral("3,50,50,65280,None,1,"))});
        ZeigeBild(w->Tag(), 1, 0);
        Bildelement *c = image1(w, 1);
        QVERIFY(c->isVisible());
        QCOMPARE(c->geometry(), QRect(15, 25, 60, 30));
        QCOMPARE(c->Tag(), rot);
        // The file is only 20 x 10, so a picture of 60 x 30 proves that it was rendered for the
        // element and not just stretched while painting.
        QCOMPARE(c->Picture().size(), QSize(60, 30));
        // Green frame round the red picture.
        QCOMPARE(c->Picture().pixel(30, 15), qRgb(255, 0, 0));
        // Row 1 lies inside the frame along the top edge. Only "not red" is asked, so the exact
        // shade of the frame may change without breaking the test.
        QVERIFY(c->Picture().pixel(30, 1) != qRgb(255, 0, 0));
        const BildTyp &b = Seitendaten[w->Tag()].Bilder[1];
        // The record keeps the size of the rendering, apart from the element's own Width and
        // Height; the next test shows the two drifting apart.
        QCOMPARE(b.DarstellBreite, 60);
        QCOMPARE(b.DarstellHoehe, 30);
        QCOMPARE(auswahlliste(w), QStringList{"Bild 1"});
        QCOMPARE(w->fokusTyp(), QStringLiteral("Bild"));
        QCOMPARE(u.dienste.status.last(), QStringLiteral("B:60 H:30   L:15 T:25"));
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void aSecondShowingOfTheSameFileOnlyMoves()
    {
        Album.LadenVerkleinert = -1;
        frmNotePad *w = seite({bildElement(rot, QRect(15, 25, 60, 30), QStringLiteral("3,50,50,65280,None,1,"))});
        const int s = w->Tag();
        ZeigeBild(s, 1, 0);
        Bildelement *c = image1(w, 1);
        // QImage gives altered or newly made contents another cache key, so an equal key later
        // proves that the very same rendering is still in place.
        const qint64 gerendert = c->Picture().cacheKey();
        const int gelesen = pictureCache().decodeCount();

        Seitendaten[s].Bilder[1].Left = 5;
        // The control grows to 90 while its rendering stays 60 wide, because the Tag still names
        // the same file. That is why DarstellBreite is expected to stay at 60.
        Seitendaten[s].Bilder[1].Width = 90;
        ZeigeBild(s, 1, 0);
        QCOMPARE(c->geometry(), QRect(5, 25, 90, 30));
        QCOMPARE(c->Picture().cacheKey(), gerendert);
        QCOMPARE(Seitendaten[s].Bilder[1].DarstellBreite, 60);

        // An emptied Tag renders again, from the store: the file is not read again.
        c->SetzeTag(QString());
        ZeigeBild(s, 1, 0);
        QCOMPARE(c->Picture().size(), QSize(90, 30));
        QCOMPARE(Seitendaten[s].Bilder[1].DarstellBreite, 90);
        // The count was taken after the first showing, so an equal count means that the new 90 x
        // 30 rendering was made without decoding the file once more.
        QCOMPARE(pictureCache().decodeCount(), gelesen);
    }

    void withoutFrameAndReductionTheControlStretchesTheFile()
    {
        Album.LadenVerkleinert = 0;
        frmNotePad *w = seite({bildElement(rot, QRect(0, 0, 80, 80))});
        ZeigeBild(w->Tag(), 1, 0);
        QCOMPARE(image1(w, 1)->Picture().size(), QSize(20, 10));
        // 0 records that nothing was rendered for the element: the control holds the file's own 20
        // x 10 picture.
        QCOMPARE(Seitendaten[w->Tag()].Bilder[1].DarstellBreite, 0);
        const QImage schirm = arbeitsflaeche(w)->grab(QRect(0, 0, 80, 80)).toImage();
        // The last pixel of the 80 x 80 box is red, so the 2:1 picture fills the whole square and
        // its proportions are not kept.
        QCOMPARE(schirm.pixel(79, 79), qRgb(255, 0, 0));
    }

    // Only a file that is gone is drawn as missing; one that is there but gives no picture says
    // why, with the loader's reason, however the element is drawn. A page shown outside an
    // album's open tells nothing in a message: the box says it.
    void aGoneFileIsMissingAndAnUnreadableOneGivesItsReason_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<bool>("verkleinert");
        QTest::addColumn<bool>("textur");
        // Three states of the file times three ways of drawing give nine rows; the box has to be
        // the same whichever way the element is drawn.
        for (const char *art : {"gone", "cut", "unreadable"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, as it is").arg(art))) << art << false << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, reduced").arg(art))) << art << true << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, framed with a texture").arg(art))) << art << true << true;
        }
    }

    void aGoneFileIsMissingAndAnUnreadableOneGivesItsReason()
    {
        QFETCH(QString, art);
        QFETCH(bool, verkleinert);
        QFETCH(bool, textur);
        Album.LadenVerkleinert = verkleinert ? -1 : 0;
        const QString datei = AppPfad + QStringLiteral("urlaub.jpg");
        // For "gone" the file is never written. The unreadable file is a cut JPEG too, but its
        // permissions are taken away before it is shown.
        if (art != QLatin1String("gone"))
            QVERIFY(schreibeAbgeschnittenesJpeg(datei));
        if (art == QLatin1String("unreadable"))
            QVERIFY(QFile::setPermissions(datei, QFileDevice::Permissions()));
        // The texture, read after the picture, gives its own picture.
        const QString rahmen = textur ? QStringLiteral("3,50,50,65280,%1,1,").arg(blau) : QString();
        frmNotePad *w = seite({bildElement(datei, QRect(10, 10, 160, 120), rahmen)});
        {
            // The block ends the guard right after the showing, so it covers the read of the file
            // and none of the checks below.
            nurlesen::RechteBinden binden;
            ZeigeBild(w->Tag(), 1, 0);
        }
        Bildelement *c = image1(w, 1);
        QCOMPARE(c->Tag(), datei);
        const QString text = c->ohneBildText();
        QCOMPARE(c->toolTip(), text);
        if (art == QLatin1String("gone")) {
            QCOMPARE(c->FehlendeDatei(), QStringLiteral("urlaub.jpg"));
            QCOMPARE(text, Bildelement::fehlttext(QStringLiteral("urlaub.jpg")));
        } else {
            // Missing and unreadable exclude each other: a file that is there must leave
            // FehlendeDatei empty, or the box would tell the wrong story.
            QCOMPARE(c->FehlendeDatei(), QString());
            QCOMPARE(c->UnlesbareDatei(), QStringLiteral("urlaub.jpg"));
            QVERIFY2(refusaltext::isWorded(c->Ladefehler()), qPrintable(c->Ladefehler()));
            // Only the start of the reason is compared, so whatever detail follows it is left
            // open.
            if (art == QLatin1String("cut"))
                QVERIFY2(c->Ladefehler().startsWith(refusal::cutShort(QString())), qPrintable(c->Ladefehler()));
            QCOMPARE(text, Bildelement::unlesbartext(QStringLiteral("urlaub.jpg"), c->Ladefehler()));
            QVERIFY(!text.contains(QStringLiteral("Bild fehlt")));
        }
        // The box is drawn over the element, not the frame or a black canvas.
        const QImage gezeigt = c->grab().toImage();
        QCOMPARE(gezeigt.pixelColor(gezeigt.width() / 2, 3), QColor(0xe0, 0xe0, 0xe0));
        QVERIFY(u.meldungen.meldungen.empty());
        // Gives the owner the access back that the unreadable row took away. In the "gone" row
        // there is no file, the call fails and its result is not looked at.
        QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A picture refused as its page was shown: a refusal of the moment is read again when the
    // page is shown again (its window activated after another one was), and shows its picture
    // then, the selection left as it is; one of the file's bytes keeps its box and is not read
    // again. The first activation after the page was shown reads nothing twice.
    void aRefusalOfTheMomentIsReadAgainWhenThePageIsShownAgain_data()
    {
        QTest::addColumn<int>("art");
        // The rows come from the list of kinds itself, so a kind added there is tested here
        // without a change. The kind travels as an int and is cast back in the test.
        QTest::addColumn<bool>("vomAugenblick");
        for (const dekodierfehler::Art &a : dekodierfehler::arten())
            QTest::newRow(a.name) << int(a.art) << a.vomAugenblick;
    }

    void aRefusalOfTheMomentIsReadAgainWhenThePageIsShownAgain()
    {
        QFETCH(int, art);
        QFETCH(bool, vomAugenblick);
        Album.LadenVerkleinert = 0;
        frmNotePad *w = seite({bildElement(rot, QRect(10, 10, 40, 20)), bildElement(blau, QRect(100, 10, 30, 30))});
        const int s = w->Tag();
        // While a kind is set, decoding fails with it. It is lifted before picture 2 is shown, so
        // that one succeeds and every later read of picture 1 could succeed as well.
        dekodierfehler::Ausfall ausfall{refusal::Kind(art)};
        ZeigeBild(s, 1, 0);
        ausfall.setze(std::nullopt);
        // Picture 2 is shown last and so becomes the selection. The check at the end needs this:
        // reading picture 1 again must not move the selection to it.
        ZeigeBild(s, 2, 0);
        Bildelement *c = image1(w, 1);
        QVERIFY2(c->Ladefehler().startsWith(refusal::sentence(refusal::Kind(art))), qPrintable(c->Ladefehler()));
        QVERIFY(c->Picture().isNull());
        // A showing may read the file more than once, so the tests compare with this count instead
        // of expecting a fixed number.
        const int gelesen = ausfall.gelesen(rot);
        QVERIFY(gelesen > 0);

        w->Form_Activate();
        QCOMPARE(ausfall.gelesen(rot), gelesen);
        // Only an activation that follows a deactivation counts as showing the page again; the
        // activation just before it must read nothing.
        w->Form_Deactivate();
        w->Form_Activate();
        // One line checks both cases: for a refusal of the moment the count must rise, for one of
        // the file's bytes it must not.
        QCOMPARE(ausfall.gelesen(rot) > gelesen, vomAugenblick);
        QCOMPARE(c->UnlesbareDatei().isEmpty(), vomAugenblick);
        // A null QImage reports its size as 0 x 0, which differs from a default QSize of -1 x -1,
        // hence the explicit zeros.
        QCOMPARE(c->Picture().size(), vomAugenblick ? QSize(20, 10) : QSize(0, 0));
        QCOMPARE(c->geometry(), QRect(10, 10, 40, 20));
        QCOMPARE(auswahlliste(w), QStringList{"Bild 2"});
        QVERIFY(u.meldungen.meldungen.empty());
    }

    // A picture that shows no picture of its file is read again once its file changes (its read
    // permission given back, the file written anew, a missing file put back): the watch of its
    // folder tells, the page need not be shown again. A change of another file of the folder
    // reads nothing.
    void aPictureIsReadAgainWhenItsFileChanges_data()
    {
        QTest::addColumn<QString>("art");
        QTest::newRow("permission given back") << QStringLiteral("permission");
        QTest::newRow("written anew") << QStringLiteral("written");
        QTest::newRow("put back") << QStringLiteral("missing");
    }

    void aPictureIsReadAgainWhenItsFileChanges()
    {
        QFETCH(QString, art);
        Album.LadenVerkleinert = 0;
        const bool berechtigung = art == QLatin1String("permission"), fehlt = art == QLatin1String("missing");
        // In the permission row a good picture is there from the start and only its rights are
        // missing. In the other rows the path begins with plain text or with no file at all.
        const QString datei = berechtigung ? bilddatei(QStringLiteral("urlaub.png"), QSize(16, 12), Qt::green)
                                           : AppPfad + QStringLiteral("urlaub.png");
        if (berechtigung) {
            QVERIFY(QFile::setPermissions(datei, QFileDevice::Permissions()));
        } else if (!fehlt) {
            QFile f(datei);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kein Bild");
        }
        frmNotePad *w = seite({bildElement(datei, QRect(10, 10, 40, 20))});
        // Made without a kind, it lets every read go its normal way and serves only to count the
        // reads of a file.
        dekodierfehler::Ausfall zaehler;
        {
            nurlesen::RechteBinden binden;
            ZeigeBild(w->Tag(), 1, 0);
        }
        Bildelement *c = image1(w, 1);
        if (fehlt) {
            QCOMPARE(c->FehlendeDatei(), QStringLiteral("urlaub.png"));
        } else {
            const refusal::Kind erwartet = berechtigung ? refusal::Kind::CannotOpen : refusal::Kind::NotAPicture;
            QVERIFY2(c->Ladefehler().startsWith(refusal::sentence(erwartet)), qPrintable(c->Ladefehler()));
        }
        auto *wache = benannt<Bildfehlerwache>(w, QStringLiteral("Bildfehlerwache"));
        // The spy has to exist before the folder is touched, since it records only signals sent
        // after it was made.
        QSignalSpy geaendert(wache, &Bildfehlerwache::ordnerGeaendert);
        const int gelesen = zaehler.gelesen(datei);

        // The neighbour lies in the watched folder, so the signal comes although the page's own
        // file is unchanged. The watch must then tell the files apart and leave the picture alone.
        bilddatei(QStringLiteral("nachbar.png"), QSize(4, 4), Qt::blue);
        QVERIFY(geaendert.wait(30000));
        // Compared after the wait and not before, because the event loop has to run for the change
        // to arrive at all; an earlier check would pass without proving anything.
        QCOMPARE(zaehler.gelesen(datei), gelesen);
        QVERIFY(!c->UnlesbareDatei().isEmpty() || !c->FehlendeDatei().isEmpty());

        if (berechtigung) {
            QVERIFY(QFile::setPermissions(datei, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        } else {
            bilddatei(QStringLiteral("urlaub.png"), QSize(16, 12), Qt::green);
        }
        // The checks below follow directly, so the picture has to be read again by the time the
        // wait for this signal returns, not at some later turn of the event loop.
        QVERIFY(geaendert.wait(30000));
        QVERIFY(zaehler.gelesen(datei) > gelesen);
        QVERIFY2(c->UnlesbareDatei().isEmpty(), qPrintable(c->Ladefehler()));
        QCOMPARE(c->FehlendeDatei(), QString());
        QCOMPARE(c->Picture().size(), QSize(16, 12));
        QVERIFY(u.meldungen.meldungen.empty());
    }

    // A missing picture whose folder was gone too (nothing there to watch) is read again when
    // its page is shown again, and shows its picture once the file is back.
    void aMissingPictureIsReadAgainWhenThePageIsShownAgain()
    {
        Album.LadenVerkleinert = 0;
        const QString ordner = AppPfad + QStringLiteral("zurueck/");
        // Takes the whole folder away, so that no watch can report the file's return and only the
        // next showing of the page is left to find it.
        QDir(ordner).removeRecursively();
        const QString datei = ordner + QStringLiteral("urlaub.png");
        frmNotePad *w = seite({bildElement(datei, QRect(10, 10, 40, 20))});
        ZeigeBild(w->Tag(), 1, 0);
        Bildelement *c = image1(w, 1);
        QCOMPARE(c->FehlendeDatei(), QStringLiteral("urlaub.png"));
        w->Form_Activate();
        w->Form_Deactivate();
        w->Form_Activate();
        // The page was shown again while the file was still gone: the box stays, and the picture
        // remains one to be tried at the next showing.
        QCOMPARE(c->FehlendeDatei(), QStringLiteral("urlaub.png"));

        QVERIFY(QDir().mkpath(ordner));
        QImage bild(QSize(16, 12), QImage::Format_RGB32);
        bild.fill(Qt::green);
        QVERIFY(bild.save(datei));
        // Putting the file back is not enough here; the page has to be left and activated again
        // before the picture is read.
        w->Form_Deactivate();
        w->Form_Activate();
        QCOMPARE(c->FehlendeDatei(), QString());
        QCOMPARE(c->Picture().size(), QSize(16, 12));
        QVERIFY(u.meldungen.meldungen.empty());
    }

    void whilePicturesAreInsertedTheSelectionStays_data()
    {
        QTest::addColumn<QString>("modus");
        QTest::addColumn<QStringList>("erwartet");
        // Text 1 is selected before the picture appears. With the picture tools it stays selected,
        // while with the text tool or no tool the picture takes the selection.
        QTest::newRow("Bild") << "Bild" << QStringList{"Text 1"};
        QTest::newRow("Bilder") << "Bilder" << QStringList{"Text 1"};
        QTest::newRow("Text") << "Text" << QStringList{"Bild 1"};
        QTest::newRow("no tool") << "" << QStringList{"Bild 1"};
    }

    void whilePicturesAreInsertedTheSelectionStays()
    {
        QFETCH(QString, modus);
        QFETCH(QStringList, erwartet);
        frmNotePad *w =
            seite({bildElement(rot, QRect(0, 0, 20, 10))}, {text(QStringLiteral("Hallo"), QPoint(100, 100))});
        // Shown before the tool is set, so that there is a selection for the picture to keep or to
        // replace.
        ZeigeText(w->Tag(), 1);
        EinfuegeModus = modus;
        ZeigeBild(w->Tag(), 1, 0);
        QCOMPARE(auswahlliste(w), erwartet);
        // The tool affects the selection alone; the picture itself appears in every row.
        QVERIFY(image1(w, 1)->isVisible());
    }

    void aRenderingBeyondThePixelLimitIsReportedAndTheFileStretched()
    {
        Album.LadenVerkleinert = -1;
        // 32767 is the largest 16-bit value. The square would have 1,073,676,289 pixels, which the
        // rendering refuses. The frame asks for a rendering in the first place.
        frmNotePad *w = seite({bildElement(blau, QRect(0, 0, 32767, 32767), QStringLiteral("2,50,50,0,None,1,"))});
        ZeigeBild(w->Tag(), 1, 0);
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(1));
        QCOMPARE(u.meldungen.meldungen[0].text, QStringLiteral("Fehler beim Aktivieren des Bildes aufgetreten.\r\rDas Bild ist zu groß."));
        QCOMPARE(u.meldungen.meldungen[0].style, meldung::Kritisch);
        QCOMPARE(u.meldungen.meldungen[0].title, QStringLiteral("Fehler"));
        Bildelement *c = image1(w, 1);
        // After the refusal the control falls back to the file's own 30 x 30 picture and stretches
        // it, so the element shows its picture without the frame.
        QCOMPARE(c->Picture().size(), QSize(30, 30));
        QCOMPARE(c->Tag(), blau);
        const QImage schirm = arbeitsflaeche(w)->grab(QRect(100, 100, 10, 10)).toImage();
        QCOMPARE(schirm.pixel(5, 5), qRgb(0, 0, 255));
        // The Tag keeps it from being tried again.
        ZeigeBild(w->Tag(), 1, 0);
        QCOMPARE(u.meldungen.meldungen.size(), std::size_t(1));
    }

    void linkStyling_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("linkformat");
        QTest::addColumn<int>("unterstrichen");
        QTest::addColumn<QColor>("farbe");
        QTest::addColumn<bool>("unterstreichung");
        QTest::addColumn<int>("zeiger");
        // 99 is the pointer expected on a link and 1 the one on plain text. With the link format
        // off a link is blue and underlined, whatever the text's own colour is.
        QTest::newRow("link, format off") << "<vor>" << false << 0 << QColor(0, 0, 255) << true << 99;
        QTest::newRow("link, format on") << "Seite2" << true << 0 << QColor(255, 128, 0) << true << 99;
        // Only an empty link counts as none; a single blank already makes the text a link.
        QTest::newRow("a blank is a link") << " " << false << 0 << QColor(0, 0, 255) << true << 99;
        // The link format is switched on here but the text has no link, so its own colour and its
        // missing underline must stay.
        QTest::newRow("no link") << "" << true << 0 << QColor(0x60, 0x40, 0x20) << false << 1;
        QTest::newRow("no link, underlined") << "" << false << 2 << QColor(0x60, 0x40, 0x20) << true << 1;
    }

    void linkStyling()
    {
        QFETCH(QString, link);
        QFETCH(bool, linkformat);
        QFETCH(int, unterstrichen);
        QFETCH(QColor, farbe);
        QFETCH(bool, unterstreichung);
        QFETCH(int, zeiger);
        Album.TextFormate.LinkformatAktiv = linkformat ? -1 : 0;
        // Red is the lowest byte: 0xFF gives 255, 0x80 gives 128 and 0x00 gives 0, the orange
        // expected in the row with the format on.
        Album.TextFormate.Link.Farbe = 0x0080FF;
        // Only the link format's colour is used, never its font.
        Album.TextFormate.Link.Name = QStringLiteral("Liberation Mono");
        Album.TextFormate.Link.Groesse = 30;
        Album.TextFormate.Link.Fett = -1;
        TextTyp t = text(QStringLiteral("Weiter"), QPoint(10, 10));
        t.Link = link;
        t.Schrift.Unterstrichen = qint16(unterstrichen);
        frmNotePad *w = seite({}, {t});
        ZeigeText(w->Tag(), 1);
        Textelement *c = label1(w, 1);
        QCOMPARE(c->ForeColor(), farbe);
        QCOMPARE(c->Font().underline(), unterstreichung);
        QCOMPARE(c->MousePointer(), zeiger);
        QCOMPARE(c->Font().family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(c->Font().pointSizeF(), 12.0);
        QVERIFY(!c->Font().bold());
    }

    void clearingTheLinkGivesTheTextItsOwnStyleBack()
    {
        TextTyp t = text(QStringLiteral("Weiter"), QPoint(10, 10));
        t.Link = QStringLiteral("<vor>");
        frmNotePad *w = seite({}, {t});
        ZeigeText(w->Tag(), 1);
        // Only the record changes. FormatiereText has to bring the existing control back to the
        // text's own colour, underline and pointer, with no second showing.
        Seitendaten[w->Tag()].Texte[1].Link.clear();
        FormatiereText(w->Tag(), 1);
        Textelement *c = label1(w, 1);
        QCOMPARE(c->ForeColor(), QColor(0x60, 0x40, 0x20));
        QVERIFY(!c->Font().underline());
        QCOMPARE(c->MousePointer(), 1);
        QCOMPARE(c->cursor().shape(), Qt::ArrowCursor);
    }

    void anEmptyDisplayedTextIsFilledFromTheText()
    {
        TextTyp leer = text(QStringLiteral("Hallo Welt"), QPoint(10, 10));
        TextTyp nurFormat = text(QStringLiteral("Nicht gezeigt"), QPoint(10, 60));
        // The size of 100 x 50 is there to be overwritten: after formatting, the record must hold
        // the size of the empty label instead.
        nurFormat.Width = 100;
        nurFormat.Height = 50;
        frmNotePad *w = seite({}, {leer, nurFormat});
        const int s = w->Tag();
        EinfuegeModus = QStringLiteral("Text");
        ZeigeText(s, 1);
        // ZeigeText copies Text into the displayed text when that is empty, and stores it in the
        // record, not only in the label.
        QCOMPARE(Seitendaten[s].Texte[1].Anzeigetext(), QStringLiteral("Hallo Welt"));
        QCOMPARE(label1(w, 1)->Caption(), QStringLiteral("Hallo Welt"));
        // Selected also while a tool is chosen.
        QCOMPARE(auswahlliste(w), QStringList{"Text 1"});

        // Formatting alone shows the empty text and stores the size of an empty label.
        FormatiereText(s, 2);
        QCOMPARE(label1(w, 2)->Caption(), QString());
        QCOMPARE(Seitendaten[s].Texte[2].Anzeigetext(), QString());
        // An empty text has no width but keeps a height above 0, and the record takes both from
        // the label.
        QCOMPARE(Seitendaten[s].Texte[2].Width, qint16(0));
        QCOMPARE(Seitendaten[s].Texte[2].Height, qint16(label1(w, 2)->height()));
        QVERIFY(Seitendaten[s].Texte[2].Height > 0);
    }

    void aTextTakesTheMeasuredBoxOfItsLines()
    {
        TextTyp t = text(QString(), QPoint(40, 50));
        t.Anzeigetext() = QStringLiteral("Die erste Zeile\r\nzwei");
        // Too small on purpose: the box comes from measuring the lines, so the stored 5 x 5 must
        // not survive.
        t.Width = 5;
        t.Height = 5;
        t.Schrift.Fett = 1; // any value other than 0 switches a style on
        t.Schrift.Kursiv = 7;
        t.Schrift.Unterstrichen = 2;
        frmNotePad *w = seite({}, {t});
        const int s = w->Tag();
        ZeigeText(s, 1);
        Textelement *c = label1(w, 1);
        QVERIFY(c->Font().bold() && c->Font().italic() && c->Font().underline());
        // Measured with the control's font, since bold and italic change the widths. The first
        // line is the wider one, so it gives the width of the box, and the two lines give twice
        // its height.
        const QSize zeile = MissText(c->Font(), QStringLiteral("Die erste Zeile"));
        QCOMPARE(c->size(), QSize(zeile.width(), 2 * zeile.height()));
        // A reference into the live record, so the comparisons after the next FormatiereText see
        // the new values without fetching it again.
        const TextTyp &r = Seitendaten[s].Texte[1];
        QCOMPARE(QRect(r.Left, r.Top, r.Width, r.Height), QRect(40, 50, zeile.width(), 2 * zeile.height()));

        // Formatting stores where the label stands; showing puts it back where the record says.
        c->move(70, 80);
        // The place goes from the control to the record here, and from the record to the control
        // in ZeigeText. Formatting a label that stands elsewhere therefore overwrites the stored
        // place.
        FormatiereText(s, 1);
        QCOMPARE(QPoint(r.Left, r.Top), QPoint(70, 80));
        Seitendaten[s].Texte[1].Left = 11;
        Seitendaten[s].Texte[1].Top = 12;
        ZeigeText(s, 1);
        QCOMPARE(c->pos(), QPoint(11, 12));
    }

    void aSavedPageOpensWithItsElementsStackedByItsList()
    {
        FensterUi ui;
        ui.dienste = &u.dienste;
        setzeAlbumUi(&ui);
        Album.LadenVerkleinert = -1;
        const QString gruen = bilddatei(QStringLiteral("gruen.png"), QSize(40, 40), Qt::green);

        SeiteTyp seite;
        // The bounds run from 0 to 3 and the elements from 1, so entry 0 is left unused.
        seite.Bilder.redim(0, 3);
        seite.Bilder[1] = bildElement(rot, QRect(10, 20, 100, 50), QStringLiteral("4,50,50,0,None,1,"));
        seite.Bilder[2] = bildElement(blau, QRect(30, 30, 40, 40));
        // Marks picture 2 as a free entry. No control may be made for it, yet picture 3 keeps its
        // number.
        seite.Bilder[2].Frei = -1;
        seite.Bilder[3] = bildElement(gruen, QRect(150, 500, 120, 200));
        seite.Texte.redim(0, 2);
        seite.Texte[1] = text(QStringLiteral("Oben"), QPoint(20, 15));
        seite.Texte[2] = text(QStringLiteral("Unten"), QPoint(60, 40));
        // From the back to the front: picture 3, text 2, picture 1, text 1.
        seite.Ebenen.redim(0, 4);
        // Picture 2 is free and not listed. The place in this list, counted from 1, becomes the
        // element's Ebene: 1 for picture 3 and 4 for text 1.
        const QList<QPair<int, QString>> ebenen = {{3, "bild"}, {2, "text"}, {1, "bild"}, {1, "text"}};
        for (int i = 0; i < 4; ++i) {
            seite.Ebenen[i + 1].Index = ebenen[i].first;
            seite.Ebenen[i + 1].Art = ebenen[i].second;
        }
        const int alt = Seitenumgebung::neuerSlot(seite);
        const QString pfad = AppPfad + QStringLiteral("Strand.apg");
        QVERIFY(SpeicherDatei(pfad, alt));
        // Frees the slot and resets its window state after saving, so the page that opens has to
        // come from the file and not from the record still in memory.
        SeitenStatusListe[alt].Frei = -1;
        Seitenfenster[alt] = SeitenfensterZustand{};

        QString oeffnen = pfad;
        SeiteOeffnen(0, oeffnen, false);
        QVERIFY(u.meldungen.meldungen.empty());
        frmNotePad *w = qobject_cast<frmNotePad *>(u.dienste.aktiv);
        QVERIFY(w);
        // The opened page has its own slot, which need not be the one it was saved from, so the
        // checks go through this window's Tag.
        const int s = w->Tag();

        QVERIFY(!image1(w, 2));
        QCOMPARE(image1(w, 1)->geometry(), QRect(10, 20, 100, 50));
        QCOMPARE(image1(w, 3)->geometry(), QRect(150, 500, 120, 200));
        QCOMPARE(label1(w, 1)->pos(), QPoint(20, 15));
        QCOMPARE(label1(w, 2)->pos(), QPoint(60, 40));
        for (QWidget *c :
             {(QWidget *)image1(w, 1), (QWidget *)image1(w, 3), (QWidget *)label1(w, 1), (QWidget *)label1(w, 2)})
            QVERIFY(c->isVisible());
        QCOMPARE(image1(w, 1)->Tag(), rot);

        // Qt keeps the child widgets of a parent in stacking order and moves a raised one to the
        // end, so a lower index means further back.
        const QObjectList kinder = arbeitsflaeche(w)->children();
        const auto platz = [&](QWidget *c) { return kinder.indexOf(c); };
        QVERIFY(platz(image1(w, 3)) < platz(label1(w, 2)));
        QVERIFY(platz(label1(w, 2)) < platz(image1(w, 1)));
        QVERIFY(platz(image1(w, 1)) < platz(label1(w, 1)));
        QCOMPARE(Seitendaten[s].Texte[1].Ebene, 4);
        QCOMPARE(Seitendaten[s].Bilder[3].Ebene, 1);
        // The handles stay above every element.
        QVERIFY(platz(anker(w, 0)) > platz(label1(w, 1)));

        // Texts first, then pictures: the last picture is the one left selected.
        QCOMPARE(auswahlliste(w), QStringList{"Bild 3"});
        QCOMPARE(w->fokusNr(), qint16(3));
        QVERIFY(anker(w, 8)->Visible());
        // The scroll ranges reach the outermost element.
        QCOMPARE(hscroll1(w)->maximum(), 270);
        QCOMPARE(vscroll1(w)->maximum(), 700);
        // Showing marks nothing changed.
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(0));
    }

    // While the helpers that read a page's pictures say nothing, the windows go on: what was
    // posted runs and the wait cursor shows that the page works. Esc breaks every read of the
    // page off, and a read that ran out of time is told with its reason; each picture then tells
    // why it shows nothing, and the window closes as usual.
    void aSilentHelperHoldsNotThePage_data()
    {
        escOderZeitablauf();
    }

    void aSilentHelperHoldsNotThePage()
    {
        QFETCH(bool, esc);
        QFETCH(int, sekunden);
        QFETCH(int, art);
        Album.LadenVerkleinert = 0;
        // Both names end in the suffix given to the silent helper below, so the reads of both
        // pictures fall to it.
        const QString eins = bilddatei(QStringLiteral("eins_schweigt.png"), QSize(20, 10), Qt::red);
        const QString zwei = bilddatei(QStringLiteral("zwei_schweigt.png"), QSize(20, 10), Qt::blue);
        frmNotePad *w = seite({bildElement(eins, QRect(10, 10, 40, 20)), bildElement(zwei, QRect(100, 10, 30, 30))});
        // The callback runs while the page is at work, so it reaches the window through a pointer
        // that turns null if the window is deleted.
        const QPointer<frmNotePad> fenster(w);
        bool wartete = false;
        Qt::CursorShape zeiger = Qt::ArrowCursor;
        // The callback needs the very helper it is handed to, so it goes through this pointer,
        // filled in once the helper exists. The callback must not run before that.
        SchweigenderHelfer *stumm = nullptr;
        SchweigenderHelfer helfer(QStringLiteral("_schweigt.png"), sekunden, [&] {
            if (stumm->wartet())
                wartete = true;
            // The cursor has to be sampled during the reads, because it is gone again when
            // NeuZeichnen returns.
            if (const QCursor *c = QApplication::overrideCursor())
                zeiger = c->shape();
            if (esc && fenster)
                QTest::keyClick(fenster.data(), Qt::Key_Escape);
        });
        stumm = &helfer;
        w->NeuZeichnen();
        QVERIFY(helfer.begonnen() > 0);
        // NeuZeichnen returns only when the reads are over: each helper that was started must also
        // have ended, whether by Esc or by running out of time.
        QCOMPARE(helfer.beendet(), helfer.begonnen());
        QVERIFY(wartete);
        QCOMPARE(zeiger, Qt::WaitCursor);
        QVERIFY(!QApplication::overrideCursor());
        for (int i = 1; i <= 2; ++i) {
            refusal::Refusal gezeigt;
            // Turns the worded reason back into its kind, so the row can name the expected kind
            // without repeating the wording. Both pictures must give it, not just the one being
            // read when Esc came.
            QVERIFY2(refusaltext::read(image1(w, i)->Ladefehler(), gezeigt), qPrintable(image1(w, i)->Ladefehler()));
            QCOMPARE(int(gezeigt.kind), art);
        }
        w->close();
        QTRY_VERIFY(!w->isVisible());
    }

    void aRebuildMakesTheControlsAnew()
    {
        Album.LadenVerkleinert = -1;
        frmNotePad *w = seite({bildElement(rot, QRect(0, 0, 20, 10)), bildElement(blau, QRect(50, 0, 30, 30))});
        w->NeuZeichnen();
        // Taken after the first rebuild, so it points to the control that the second rebuild has
        // to remove.
        QPointer<Bildelement> zwei = image1(w, 2);
        QVERIFY(zwei);
        const int gelesen = pictureCache().decodeCount();
        Seitendaten[w->Tag()].Bilder[2].Frei = -1;
        w->NeuZeichnen();
        QVERIFY(!image1(w, 2));
        // The control is out of reach at once, but its deletion may wait for the event loop, so
        // this check is retried while events run.
        QTRY_VERIFY(!zwei);
        // Picture 1 is rendered again from the store.
        QCOMPARE(image1(w, 1)->Tag(), rot);
        QCOMPARE(pictureCache().decodeCount(), gelesen);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included at the end, after the class.
MM_QTEST_REGISTER(tst_element_presentation, TstElementPresentation)
#include "tst_element_presentation.moc"
