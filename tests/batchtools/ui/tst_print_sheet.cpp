// Covers: src/batchtools/print_sheet_window.cpp
// The print sheet window: opening arranged, selecting with a click, dragging a handle, the step
// buttons and the delayed apply, layout files, and printing to PDF read back with poppler.

#include "base/globals.h"
#include "batchtools/print_sheet_window.h"
#include "browser/print_hook.h"
#include "common/browser_service_recorder.h"
#include "common/write_faults.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/read_only_folder.h"
#include "common/refusal_text.h"
#include "common/silent_helper.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "elements/selection_handle.h"
#include "picture/refusal_reasons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace druckbogen;

// Drives the print sheet window through its own buttons, fields and handles, then checks the
// model, the messages and the PDF that comes out. init() writes three one-coloured pictures and
// installs a file chooser that answers m_gewaehlt; neuerBogen() puts the paths into the global
// DruckDateiListe, which the window takes over while it is constructed. Model pictures count from
// 1, so picture i belongs to index i - 1 of m_namen, m_farben and m_groessen. A test sets
// m_gewaehlt before it clicks a button that asks for a file, and pruefeDruck() reads the PDF back
// with poppler and compares it with the places in the model.
class TstPrintSheet : public QObject {
    Q_OBJECT

    Meldungsrekorder m_meldungen;
    // Folder of the test pictures, without a trailing slash; set anew by init() for each test.
    QString m_ordner;
    QStringList m_namen; // the pictures handed over, set by init()
    // Strong, plainly different colours, so that a picture printed at another one's place fails
    // the colour check. The fourth colour and size are used only by the test with four photos;
    // init() writes three files.
    const QRgb m_farben[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    // Large enough that pdfimages' whole-number ppi measure a size to better than 0.02 cm.
    const QSize m_groessen[4] = {QSize(2400, 1800), QSize(1800, 2400), QSize(1200, 1200), QSize(1600, 1200)};
    // Read when the chooser is called, not when it is installed, so a test may change it between
    // two clicks. Empty means the dialog was cancelled.
    QString m_gewaehlt; // what the stubbed file dialog answers

    // Builds a sheet from m_ordner and m_namen as they are now. A test that renames, damages or
    // removes files must do so before this call if the sheet is to meet them while opening, and
    // after it if only the printing is to meet them.
    std::unique_ptr<frmDruckenMulti> neuerBogen(Browserwerkzeugdienst *browser = nullptr)
    {
        // Must be filled before the constructor runs, because the window takes its pictures from
        // this global and empties it.
        DruckDateiListe = druckDateiListeVon(m_ordner, m_namen);
        auto f = std::make_unique<frmDruckenMulti>(nullptr, browser);
        f->resize(900, 600);
        return f;
    }

    // A failing QVERIFY returns from this helper only; the failure is recorded, but the calling
    // test goes on to its next line.
    static void zeige(frmDruckenMulti &f)
    {
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
    }

    // Centre of picture i in pixels of the preview. The preview rectangle is in cm from the
    // frame's corner, so it is first shifted by the frame's own corner and then scaled by s, the
    // pixels per cm. With the frame at 2 cm, a picture at 0.5 cm that is 4 cm wide and s = 20, x
    // is (2.5 + 2) * 20 = 90.
    static QPoint mitte(const frmDruckenMulti &f, int i)
    {
        const QRectF r = f.modell.bild(i).vorschau.translated(f.mass().rahmen.topLeft());
        return QPointF((r.left() + r.width() / 2) * f.mass().s, (r.top() + r.height() / 2) * f.mass().s).toPoint();
    }

    // The nine handles round the selected picture.
    static QList<Anwahl *> anfasser(const frmDruckenMulti &f)
    {
        // Order matters to readers of the tests: Fokus4 is the bottom right corner and Fokus8 the
        // centre.
        QList<Anwahl *> alle;
        for (int k = 0; k < 9; ++k)
            alle.append(benannt<Anwahl>(&f, QStringLiteral("Fokus") + QString::number(k)));
        return alle;
    }

    // Delivers one left-button event straight to the widget, before returning. `knoepfe` is the
    // state after the event: still the left button on a press or move, none on a release. A move
    // names no button of its own, as Qt expects. The global position is worked out at the call, so
    // it follows a handle that has moved since the last event.
    static void maus(QWidget *w, QEvent::Type art, QPoint lokal, Qt::MouseButtons knoepfe)
    {
        QMouseEvent e(art, QPointF(lokal), QPointF(w->mapToGlobal(lokal)),
                      art == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, knoepfe, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    // Returns what the program wrote to standard output, or an empty string if it did not start or
    // took longer than 30 seconds. The exit code is not looked at, so the caller has to notice a
    // failure from the missing text or file.
    static QString laufe(const QString &name, const QStringList &args)
    {
        QProcess p;
        p.start(testenv::program(name), args);
        if (!p.waitForFinished(30000))
            return QString();
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

    // Prints the sheet into a PDF and checks it page, images and colours against the stored
    // places (render at `dpi`).
    void pruefeDruck(frmDruckenMulti &f, const QString &pdf, const QList<int> &gedruckt)
    {
        MM_QTEST_NEEDS_PROGRAMS(QStringLiteral("pdfinfo"), QStringLiteral("pdfimages"), QStringLiteral("pdftoppm"));
        const QString info = laufe(QStringLiteral("pdfinfo"), {pdf});
        // The line break in the pattern belongs to the check: without it, 10 or more pages would
        // also match at their leading 1.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        // The page as the printer has it now, with its orientation, so a landscape sheet has to
        // give a landscape PDF page. One point of slack covers rounding to whole points.
        const QRectF seite = f.drucker().pageLayout().fullRect(QPageLayout::Point);
        const QRegularExpressionMatch groesse =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
        QVERIFY(groesse.hasMatch());
        QVERIFY(std::abs(groesse.captured(1).toDouble() - seite.width()) < 1);
        QVERIFY(std::abs(groesse.captured(2).toDouble() - seite.height()) < 1);

        // pdfimages -list: page num type width height color comp bpc enc interp object ID x-ppi y-ppi ...
        const QStringList zeilen = laufe(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        // The first two lines, column titles and a rule, are already cut off, so one line is left
        // per image. Checking the count first keeps the index in the loop below within range, and
        // shows that a picture left out of the print is not in the PDF.
        QCOMPARE(zeilen.size(), gedruckt.size());
        // Takes it that the images are listed in the order of `gedruckt`, so that line n belongs
        // to picture gedruckt[n].
        for (int n = 0; n < gedruckt.size(); ++n) {
            const QStringList s = zeilen[n].simplified().split(QLatin1Char(' '));
            // Index 13 is the highest one read below: 3 and 4 are the pixel width and height, 12
            // and 13 the ppi across and down. "object ID" counts as two columns.
            QVERIFY(s.size() > 13);
            const Druckbild &b = f.modell.bild(gedruckt[n]);
            // Pixels divided by pixels per inch give inches, times 2.54 gives cm: 2400 pixels at
            // 600 ppi are 4 inches, or 10.16 cm. Half a ppi of rounding shifts that by less than
            // 0.01 cm, inside the 0.02 allowed.
            const double breite = s[3].toDouble() / s[12].toDouble() * 2.54;
            const double hoehe = s[4].toDouble() / s[13].toDouble() * 2.54;
            QVERIFY2(std::abs(breite - b.BreiteAbs) < 0.02, qPrintable(zeilen[n]));
            QVERIFY2(std::abs(hoehe - b.HoeheAbs) < 0.02, qPrintable(zeilen[n]));
        }

        // The rendered page: each colour at its stored place, white just outside it.
        const int dpi = 100;
        // pdftoppm adds ".ppm" to this stem; with -singlefile it adds no page number, so the name
        // is known beforehand.
        const QString stamm = QFileInfo(pdf).absolutePath() + QStringLiteral("/seite");
        laufe(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), pdf, stamm});
        const QImage bild(stamm + QStringLiteral(".ppm"));
        // The output of pdftoppm is not used, so this is where a failed rendering shows.
        QVERIFY(!bild.isNull());
        // Stored places count from the corner of the printable area, while the rendered image
        // shows the whole page, so the margins have to be added. They come in mm and are divided
        // by 10 to match the cm of the model.
        const QRectF druckbereich = f.drucker().pageLayout().paintRect(QPageLayout::Millimeter);
        // From cm to pixels of the rendering: 1 cm at 100 dpi is 39.37 pixels.
        auto px = [&](double cm) { return cm / 2.54 * dpi; };
        for (int i : gedruckt) {
            const Druckbild &b = f.modell.bild(i);
            // With a left margin of 5 mm and Links = 0.5, the left edge lies at 1 cm, so x0 is
            // 39.37.
            const double x0 = px(druckbereich.left() / 10 + b.Links), y0 = px(druckbereich.top() / 10 + b.Oben);
            const double x1 = x0 + px(b.BreiteAbs), y1 = y0 + px(b.HoeheAbs);
            const double ym = (y0 + y1) / 2, xm = (x0 + x1) / 2;
            // The PDF holds the pictures JPEG-compressed: colours within a few steps.
            auto nahe = [](QRgb a, QRgb b) {
                // The differences of the three channels are added up, so the limit holds for the
                // colour as a whole: 8 off in red, green and blue together is already 24 and
                // fails.
                return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 24;
            };
            // Takes the pixel that contains the point. For x0 = 39.37 the inner probe at 40.87
            // reads column 40 and the outer one at 37.87 reads column 37, so the blended edge
            // column 39 is never judged.
            auto farbe = [&](double x, double y) { return bild.pixel(int(std::floor(x)), int(std::floor(y))); };
            const QRgb soll = m_farben[i - 1];
            // One probe near the middle of each side, 1.5 pixels inside. Together they pin down
            // all four edges, so a picture that is shifted or too small fails on at least one
            // side.
            for (const QPointF innen : {QPointF(x0 + 1.5, ym), QPointF(x1 - 1.5, ym), QPointF(xm, y0 + 1.5), QPointF(xm, y1 - 1.5)})
                QVERIFY2(nahe(farbe(innen.x(), innen.y()), soll), qPrintable(QStringLiteral("Bild %1 innen").arg(i)));
            // The same four places just outside must be paper. This catches a picture printed too
            // large, and it needs a free gap round each picture, so it does not suit sheets whose
            // pictures touch or overlap.
            for (const QPointF aussen : {QPointF(x0 - 1.5, ym), QPointF(x1 + 1.5, ym), QPointF(xm, y0 - 1.5), QPointF(xm, y1 + 1.5)})
                QVERIFY2(nahe(farbe(aussen.x(), aussen.y()), qRgb(255, 255, 255)), qPrintable(QStringLiteral("Bild %1 aussen").arg(i)));
        }
    }

private Q_SLOTS:
    // QtTest calls this before each test and each data row. If a check in here fails, the test
    // function itself is not run.
    void init()
    {
        m_ordner = fenstertest::beginneMitOrdner(m_meldungen, QStringLiteral("druckbilder"));
        QVERIFY(!m_ordner.isEmpty());
        m_namen = {QStringLiteral("rot.png"), QStringLiteral("gruen.png"), QStringLiteral("blau.png")};
        for (int i = 0; i < 3; ++i) {
            QImage bild(m_groessen[i], QImage::Format_RGB32);
            bild.fill(m_farben[i]);
            QVERIFY(bild.save(m_ordner + QLatin1Char('/') + m_namen[i]));
        }
        // The same test object serves all tests, so a path chosen in the previous one would
        // otherwise still be the answer here.
        m_gewaehlt.clear();
        // Installed anew each time because a test may put in its own chooser that refers to its
        // local variables; those are gone once that test has returned.
        setzeDruckdateiwahl([this](QWidget *, const frmDruckenMulti::Dateiwahl &) { return m_gewaehlt; });
    }

    void cleanup() { Meldungsrekorder::entferne(); }

    void opensArrangedWithPictureOneSelected()
    {
        Browserwerkzeugrekorder browser;
        auto f = neuerBogen(&browser);
        QCOMPARE(browser.status, QStringLiteral("Fertig ..."));
        QCOMPARE(browser.gezeigt, 0);
        QVERIFY(DruckDateiListe.isEmpty()); // consumed
        QCOMPARE(f->modell.anzahl(), 3);
        // Picture 2 is the second name handed over: the sheet keeps the order of the selection.
        QCOMPARE(f->modell.bild(2).Datei, m_ordner + QStringLiteral("/gruen.png"));
        QCOMPARE(f->modell.bild(2).OrigHoehe, 2400.f);
        QCOMPARE(f->modell.AktuellesBild, 1);
        QCOMPARE(f->modell.bild(1).Links, 0.5f);
        // The field shows the number in the user's locale, so the text is "0,5" or "0.5" depending
        // on where the test runs.
        QCOMPARE(benannt<QLineEdit>(f.get(), "txtLinks")->text(),
                 QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("5"));
        zeige(*f);
        for (Anwahl *a : anfasser(*f))
            QVERIFY(a->Visible());
        // The centre handle sits on the selected picture's centre.
        QVERIFY((benannt<Anwahl>(f.get(), "Fokus8")->geometry().center() - mitte(*f, 1)).manhattanLength() <= 2);
        // The page is centred in the preview.
        const QRectF r = f->mass().rahmen;
        const int vorschaubreite = benannt<Druckvorschau>(f.get(), "Picture1")->width();
        // Twice the left margin plus the frame is the full width only if both margins are equal: 2
        // * 2 cm + 21 cm at 10 pixels per cm gives 250 pixels.
        QVERIFY(std::abs((r.left() * 2 + r.width()) * f->mass().s - vorschaubreite) < 1);
    }

    void clickSelectsAndCornerDragKeepsShape()
    {
        auto f = neuerBogen();
        zeige(*f);
        const QPoint p = mitte(*f, 2);
        QTest::mouseClick(benannt<Druckvorschau>(f.get(), "Picture1"), Qt::LeftButton, Qt::NoModifier, p);
        // Picture 1 is selected on opening, so the click must have changed the selection.
        QCOMPARE(f->modell.AktuellesBild, 2);
        QVERIFY((benannt<Anwahl>(f.get(), "Fokus8")->geometry().center() - p).manhattanLength() <= 2);

        // Drag the bottom right corner 40 pixels left and up: the shape 3 : 4 stays and the top
        // left corner stays put.
        const QRect vorher = f->modell.vorschauPixel(2, f->mass());
        const float gespeichert = f->modell.bild(2).BreiteAbs;
        Anwahl *ecke = benannt<Anwahl>(f.get(), "Fokus4");
        maus(ecke, QEvent::MouseButtonPress, QPoint(4, 4), Qt::LeftButton);
        // The press alone starts the drag; the flag stays set until the release.
        QVERIFY(f->modell.AnkerZiehen);
        maus(ecke, QEvent::MouseMove, QPoint(4 - 40, 4 - 40), Qt::LeftButton);
        const QRect live = f->modell.vorschauPixel(2, f->mass());
        QCOMPARE(live.topLeft(), vorher.topLeft());
        // Picture 2 has 1800 x 2400 pixels, so a width of 90 needs a height of 120. One pixel of
        // slack is for the rounding of both sides to whole pixels.
        QVERIFY(std::abs(live.width() * 4.0 / 3 - live.height()) <= 1);
        QVERIFY(live.width() < vorher.width());
        QCOMPARE(f->modell.bild(2).BreiteAbs, gespeichert); // not stored while dragging
        maus(ecke, QEvent::MouseButtonRelease, QPoint(4 - 40, 4 - 40), Qt::NoButton);
        QVERIFY(!f->modell.AnkerZiehen);
        // Only the release turns the preview size into the stored one: pixels divided by s give
        // cm, then R2 and the narrowing to float. The expected value goes through the same steps,
        // as QCOMPARE on floats tolerates only a tiny difference.
        QCOMPARE(f->modell.bild(2).BreiteAbs, float(R2(live.width() / f->mass().s)));
        for (Anwahl *a : anfasser(*f))
            QVERIFY(a->Visible());
    }

    void heightPercentButtonsWaitOthersActAtOnce()
    {
        auto f = neuerBogen();
        zeige(*f);
        const double breite = f->modell.bild(1).vorschau.width();
        // A step of the height is not applied at once but by Timer2, which the click starts. The
        // width is watched because the shape is kept: a new height brings a new width with it.
        benannt<QPushButton>(f.get(), "cmdHoeheProzPlus")->click(); // ">>"
        QVERIFY(benannt<QTimer>(f.get(), "Timer2")->isActive());
        QCOMPARE(f->modell.bild(1).vorschau.width(), breite);
        // Lets the event loop run until the timer has fired, for a second at most; without a
        // running event loop the timer could not act.
        QTRY_VERIFY_WITH_TIMEOUT(f->modell.bild(1).vorschau.width() > breite + 1, 1000);
        QVERIFY(!benannt<QTimer>(f.get(), "Timer2")->isActive());

        const double hoehe = f->modell.bild(1).vorschau.height();
        // The counterpart: a step of the width changes the picture within the click and leaves the
        // timer off, so the result is checked without waiting.
        benannt<QPushButton>(f.get(), "cmdBreiteProzMinus")->click(); // "<<"
        QVERIFY(!benannt<QTimer>(f.get(), "Timer2")->isActive());
        QVERIFY(f->modell.bild(1).vorschau.height() < hoehe - 1);
    }

    void anEditFollowedByAClickElsewhereStillMovesTheEditedPicture()
    {
        auto f = neuerBogen();
        zeige(*f);
        // Selected first so that the typed 7 replaces the old text and is not added to it.
        benannt<QLineEdit>(f.get(), "txtLinks")->selectAll();
        QTest::keyClicks(benannt<QLineEdit>(f.get(), "txtLinks"), QStringLiteral("7"));
        QVERIFY(benannt<QTimer>(f.get(), "Timer2")->isActive());
        // Clicked while the edit still waits for Timer2. The waiting value has to go to picture 1,
        // where it was typed, before the selection moves on; applied afterwards it would move
        // picture 3.
        QTest::mouseClick(benannt<Druckvorschau>(f.get(), "Picture1"), Qt::LeftButton, Qt::NoModifier, mitte(*f, 3));
        QCOMPARE(f->modell.AktuellesBild, 3);
        QCOMPARE(f->modell.bild(1).Links, 7.f);
        // The stored place and the preview are separate values, so both must have taken the 7.
        QCOMPARE(f->modell.bild(1).vorschau.left(), 7.0);
    }

    void layoutFileRoundTripAndHostileFiles()
    {
        auto f = neuerBogen();
        const QString datei = testenv::root() + QStringLiteral("vorlage.mmp");
        m_gewaehlt = datei;
        benannt<QPushButton>(f.get(), "cmdSave")->click();
        QVERIFY(QFile::exists(datei));
        const float links = f->modell.bild(3).Links;

        // Moves the place away from the saved one, so that loading has something to bring back; 99
        // cannot come from the saved file, whose value is in `links`.
        f->neuAnordnen();
        f->modell.bild(3).Links = 99;
        benannt<QPushButton>(f.get(), "cmdLoad")->click();
        QCOMPARE(f->modell.bild(3).Links, links);
        QVERIFY(m_meldungen.meldungen.empty());

        const QByteArray gut = [&] {
            QFile d(datei);
            return d.open(QIODevice::ReadOnly) ? d.readAll() : QByteArray();
        }();
        // Four ways to be wrong: text that is no layout, a real layout cut in half, a real one
        // with "nan" put in after each line break, and 65536 control bytes without a line break.
        for (const QByteArray &schlecht : {QByteArray("Unsinn\r\n"), gut.left(gut.size() / 2),
                                           QByteArray(gut).replace("\r\n", "\r\nnan\r\n"), QByteArray(1 << 16, '\x01')}) {
            QFile d(datei);
            QVERIFY(d.open(QIODevice::WriteOnly | QIODevice::Truncate));
            d.write(schlecht);
            // Closed before the load so that the bytes are in the file and not still in the buffer
            // of QFile.
            d.close();
            // A marker value: if it is still 42 after the load, the refused file has not changed
            // this place, not even in part.
            f->modell.bild(3).Links = 42;
            m_meldungen.meldungen.clear();
            benannt<QPushButton>(f.get(), "cmdLoad")->click();
            QCOMPARE(f->modell.bild(3).Links, 42.f);
            QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
            QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Die Druckvorlage passt nicht zu diesen Bildern."));
            QCOMPARE(m_meldungen.meldungen[0].style, meldung::Ausruf);
        }
        // Cancelled dialog: nothing.
        m_gewaehlt.clear();
        // The last refused file has left its message in the recorder.
        m_meldungen.meldungen.clear();
        benannt<QPushButton>(f.get(), "cmdLoad")->click();
        QVERIFY(m_meldungen.meldungen.empty());
    }

    void printsOnePageAtTheStoredPlaces_data()
    {
        QTest::addColumn<bool>("quer");
        QTest::newRow("portrait") << false;
        QTest::newRow("landscape") << true;
    }

    void printsOnePageAtTheStoredPlaces()
    {
        QFETCH(bool, quer);
        auto f = neuerBogen();
        // With PDF output, printing asks the file chooser for a target, and no real printer is
        // needed.
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        zeige(*f);
        if (quer) {
            // Plays a user who turns the page and confirms: the change is made on the printer
            // itself, and true reports acceptance.
            setzeDruckerdialog([](QPrinter &d, QWidget *) {
                d.setPageOrientation(QPageLayout::Landscape);
                return true;
            });
            const float links = f->modell.bild(2).Links;
            benannt<QPushButton>(f.get(), "cmdDruckerEigenschaften")->click();
            // Replaced by an answer that changes nothing, so the landscape page set above stays
            // for the rest of the test.
            setzeDruckerdialog([](QPrinter &, QWidget *) { return false; });
            QVERIFY(f->mass().rahmen.width() > f->mass().rahmen.height());
            QCOMPARE(f->modell.bild(2).Links, links); // distances from the frame's corner kept
            benannt<QPushButton>(f.get(), "cmdNeuBerechnen")->click();
        }
        const QString pdf = testenv::root() + QStringLiteral("druck/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        // Both data rows use the same path; without this, the PDF of the first row could pass for
        // that of the second.
        QFile::remove(pdf);
        m_gewaehlt = pdf;
        benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        QVERIFY(QFile::exists(pdf));
        QVERIFY(m_meldungen.meldungen.empty());
        // Printing goes through the pictures and leaves the last one selected.
        QCOMPARE(f->modell.AktuellesBild, 3);
        pruefeDruck(*f, pdf, {1, 2, 3});
    }

    void fourPhotosNamedWithSemicolonsArePlacedAndPrinted()
    {
        // A semicolon inside, before a blank, at the start and at the end. If the names were
        // joined with semicolons and split again, four files would give more than four entries or
        // lose the sign. The files from init() stay in the folder but are not handed over.
        m_namen = {QStringLiteral("a;b.jpg"), QStringLiteral("Köln; Dom.jpg"), QStringLiteral(";vorn.png"),
                   QStringLiteral("hinten;.png")};
        for (int i = 0; i < 4; ++i) {
            QImage bild(m_groessen[i], QImage::Format_RGB32);
            bild.fill(m_farben[i]);
            QVERIFY(bild.save(m_ordner + QLatin1Char('/') + m_namen[i]));
        }
        auto f = neuerBogen();
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        QCOMPARE(f->modell.anzahl(), 4);
        for (int i = 1; i <= 4; ++i) {
            const Druckbild &b = f->modell.bild(i);
            QCOMPARE(b.Datei, m_ordner + QLatin1Char('/') + m_namen[i - 1]);
            // Sizes differ from picture to picture, so this also shows that each entry was read
            // from its own file.
            QCOMPARE(QSizeF(b.OrigBreite, b.OrigHoehe), QSizeF(m_groessen[i - 1]));
            QVERIFY(b.BreiteAbs > 0 && b.HoeheAbs > 0);
        }
        QCOMPARE(f->modell.AktuellesBild, 1);
        const QString pdf = testenv::root() + QStringLiteral("druck3/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        QFile::remove(pdf);
        m_gewaehlt = pdf;
        benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        QVERIFY(m_meldungen.meldungen.empty());
        pruefeDruck(*f, pdf, {1, 2, 3, 4});
    }

    // A picture gone before printing, or one its user may no longer read, is left out and named
    // with the reason.
    void aPictureGoneBeforePrintingIsLeftOutAndNamed()
    {
        // Opened while the three files are still readable, so the sheet knows their sizes and
        // meets the trouble only when it prints.
        auto f = neuerBogen();
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        const QString weg = f->modell.bild(2).Datei;
        const QString gesperrt = f->modell.bild(3).Datei;
        QVERIFY(QFile::remove(weg));
        QVERIFY(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
        const QString pdf = testenv::root() + QStringLiteral("druck2/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        m_gewaehlt = pdf;
        {
            // Holds for this block only and is gone before the rights are given back.
            const nurlesen::RechteBinden binden;
            QVERIFY(nurlesen::unlesbar(gesperrt));
            benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        }
        // Comes before the checks on the message, since a failing QCOMPARE returns from the test
        // at once and would leave the file locked.
        QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        const QStringList zeilen = m_meldungen.meldungen[0].text.split(QLatin1Char('\r'));
        // The heading plus one line for each of the two pictures, parted by carriage returns: both
        // go into one message.
        QCOMPARE(zeilen.size(), 3);
        QCOMPARE(zeilen[0], QStringLiteral("Nicht gedruckt:"));
        // Only the beginning is compared; what may follow the reason is left open.
        QVERIFY2(zeilen[1].startsWith(weg + QStringLiteral(": ") + refusal::missing(QString())), qPrintable(zeilen[1]));
        QVERIFY2(zeilen[2].startsWith(gesperrt + QStringLiteral(": ") + refusal::cannotOpen(QString())), qPrintable(zeilen[2]));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::Ausruf);
        pruefeDruck(*f, pdf, {1});
    }

    // A picture the sheet got no picture of when it opened (its user may not read it, its bytes
    // are damaged) has no size on the sheet; it is named with its reason before anything is
    // written, and a sheet with nothing left to print is not written at all.
    void picturesUnreadableWhenTheSheetOpensAreNamedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<bool>("ersterGut");
        QTest::newRow("beside a good one") << true;
        QTest::newRow("nothing left to print") << false;
    }
    void picturesUnreadableWhenTheSheetOpensAreNamedBeforeAnythingIsWritten()
    {
        QFETCH(bool, ersterGut);
        const QString gesperrt = m_ordner + QStringLiteral("/gruen.png");
        const QString kaputt = m_ordner + QStringLiteral("/blau.png");
        QFile k(kaputt);
        // ReadWrite keeps the contents; opening with WriteOnly alone would empty the file before
        // it could be halved.
        QVERIFY(k.open(QIODevice::ReadWrite));
        QVERIFY(k.resize(k.size() / 2)); // the pixel data cut short
        k.close();
        if (!ersterGut)
            QVERIFY(QFile::remove(m_ordner + QStringLiteral("/rot.png")));
        QVERIFY(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
        // Declared outside the block because the sheet must outlive `binden`.
        std::unique_ptr<frmDruckenMulti> f;
        {
            const nurlesen::RechteBinden binden;
            QVERIFY(nurlesen::unlesbar(gesperrt));
            f = neuerBogen();
        }
        // The file can be read again before the print starts, so the "cannot open" expected below
        // can only be the reason kept from the opening.
        QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = testenv::root() + QStringLiteral("druck5/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        QFile::remove(pdf);
        m_gewaehlt = pdf;
        // Counts how often a target file is asked for: with nothing to print, the question must
        // not come up.
        int gefragt = 0;
        setzeDruckdateiwahl([&](QWidget *, const frmDruckenMulti::Dateiwahl &) {
            ++gefragt;
            return m_gewaehlt;
        });
        QStringList gesagt;
        bool schonGeschrieben = false;
        // Takes the place of the recorder because the moment counts: it looks for the PDF while
        // the message is being shown, which could not be told afterwards.
        setzeMeldungsHandler([&](const QString &text, int, const QString &) {
            gesagt << text;
            schonGeschrieben = schonGeschrieben || QFile::exists(pdf);
            return 0;
        });
        benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        QCOMPARE(gesagt.size(), 1);
        QVERIFY(!schonGeschrieben);
        const QStringList zeilen = gesagt[0].split(QLatin1Char('\r'));
        QCOMPARE(zeilen.size(), ersterGut ? 3 : 4);
        QCOMPARE(zeilen[0], QStringLiteral("Nicht gedruckt:"));
        // With the first picture gone too, its own line comes at index 1 and pushes this one to 2.
        const int gesperrtZeile = ersterGut ? 1 : 2;
        if (!ersterGut)
            QVERIFY2(zeilen[1].startsWith(f->modell.bild(1).Datei + QStringLiteral(": ") + refusal::missing(QString())),
                     qPrintable(zeilen[1]));
        QVERIFY2(zeilen[gesperrtZeile].startsWith(gesperrt + QStringLiteral(": ") + refusal::cannotOpen(QString())),
                 qPrintable(zeilen[gesperrtZeile]));
        const QString kaputtZeile = zeilen[gesperrtZeile + 1];
        // The wording for damaged data is not fixed here. More than the path and the two
        // characters ": " means that some reason is given.
        QVERIFY2(kaputtZeile.startsWith(kaputt + QStringLiteral(": ")) && kaputtZeile.size() > kaputt.size() + 2,
                 qPrintable(kaputtZeile));
        // One good picture: asked once and written. None: neither asked nor written.
        QCOMPARE(QFile::exists(pdf), ersterGut);
        QCOMPARE(gefragt, ersterGut ? 1 : 0);
        if (ersterGut)
            pruefeDruck(*f, pdf, {1});
    }

    // While a helper reads a picture and says nothing, the sheet goes on: what was posted to it
    // runs, and the wait cursor shows that it works. Esc breaks the read off. As the sheet opens:
    // the picture before stays, that one and the ones after it are not read, their reason that
    // the read was broken off, and nothing is said. While it prints: nothing is printed, written
    // or said.
    void aSilentHelperHoldsNotTheSheet_data()
    {
        QTest::addColumn<bool>("beimDrucken");
        QTest::newRow("opening") << false;
        QTest::newRow("printing") << true;
    }
    void aSilentHelperHoldsNotTheSheet()
    {
        QFETCH(bool, beimDrucken);
        QVERIFY(QFile::rename(m_ordner + QStringLiteral("/gruen.png"), m_ordner + QStringLiteral("/schweigt.png")));
        // neuerBogen() builds the paths from m_namen, so the list must follow the rename.
        m_namen[1] = QStringLiteral("schweigt.png");
        const QString pdf = testenv::root() + QStringLiteral("druck6/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        QFile::remove(pdf);
        m_gewaehlt = pdf;
        std::unique_ptr<frmDruckenMulti> f;
        if (beimDrucken) {
            // Opened before `stumm` exists, so picture 2 is still read normally; its size is
            // checked to make sure that only the printing meets the silent helper.
            f = neuerBogen();
            f->drucker().setOutputFormat(QPrinter::PdfFormat);
            QCOMPARE(QSizeF(f->modell.bild(2).OrigBreite, f->modell.bild(2).OrigHoehe), QSizeF(m_groessen[1]));
        }
        // The key goes to whichever window has it: the wait takes it first.
        QWidget empfaenger;
        // Lives until the end of the test, so it also covers the second print in the opening case.
        EscImSchweigen stumm(QStringLiteral("schweigt.png"), &empfaenger);
        if (beimDrucken)
            benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        else
            f = neuerBogen();
        // Exactly one: after Esc no further helper was started for the pictures behind it.
        QCOMPARE(stumm.helfer.beendet(), 1);
        QVERIFY(stumm.wartete);
        QCOMPARE(stumm.zeiger, Qt::WaitCursor);
        // The wait cursor must be taken off again on the way out through Esc too.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(int(stumm.helfer.letzte().kind), int(refusal::Kind::BrokenOff));
        QVERIFY(m_meldungen.meldungen.empty());
        if (beimDrucken) {
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        // Picture 1 was read before the break and keeps its size.
        QCOMPARE(QSizeF(f->modell.bild(1).OrigBreite, f->modell.bild(1).OrigHoehe), QSizeF(m_groessen[0]));
        // Named with the reason when printed.
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        const QStringList zeilen = m_meldungen.meldungen[0].text.split(QLatin1Char('\r'));
        QCOMPARE(zeilen.size(), 3);
        for (int i = 2; i <= 3; ++i) {
            const QString kopf = f->modell.bild(i).Datei + QStringLiteral(": ");
            QVERIFY2(zeilen[i - 1].startsWith(kopf), qPrintable(zeilen[i - 1]));
            refusal::Refusal grund;
            // Reads the reason back from the text after "path: ", so the test compares its kind
            // and not its wording.
            QVERIFY(refusaltext::read(zeilen[i - 1].mid(kopf.size()), grund));
            QCOMPARE(int(grund.kind), int(refusal::Kind::BrokenOff));
        }
        pruefeDruck(*f, pdf, {1});
    }

    void hugeTinyAndOffPagePicturesPrintWithoutHarm()
    {
        MM_QTEST_NEEDS_PROGRAMS(QStringLiteral("pdfimages"));
        auto f = neuerBogen();
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        // Set directly in the model, past the input fields, so printing gets these sizes as they
        // are.
        f->modell.bild(1).BreiteAbs = 1e6f; // far beyond the page, starting on it
        f->modell.bild(1).HoeheAbs = 1e6f;
        f->modell.bild(2).Links = 1e7f;     // wholly off the page
        f->modell.bild(3).BreiteAbs = 0.01f; // 1200 pixels for 0.01 cm: reduced before printing
        f->modell.bild(3).HoeheAbs = 0.01f;
        const QString pdf = testenv::root() + QStringLiteral("druck3/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        m_gewaehlt = pdf;
        benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        QVERIFY(m_meldungen.meldungen.empty());
        const QStringList zeilen = laufe(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                       .mid(2);
        // Pictures 1 and 3; the one wholly off the page is not put into the PDF, and nothing is
        // said about it.
        QCOMPARE(zeilen.size(), 2);
        // Column 3 is the pixel width: the huge picture keeps its 2400 pixels and is not scaled up
        // to its size on paper.
        QCOMPARE(zeilen[0].simplified().split(QLatin1Char(' '))[3], QStringLiteral("2400"));
        // 0.01 cm is under 5 pixels even at 1200 dpi, so a width near the original 1200 would mean
        // that the picture was not reduced.
        QVERIFY(zeilen[1].simplified().split(QLatin1Char(' '))[3].toInt() <= 10);
    }

    void aPrinterThatCannotStartIsReported()
    {
        auto f = neuerBogen();
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        // The folders are not created here, so the file cannot be opened for writing.
        m_gewaehlt = testenv::root() + QStringLiteral("fehlt/nirgends/bogen.pdf");
        benannt<QPushButton>(f.get(), "cmdDrucken")->click();
        QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
        QVERIFY(m_meldungen.meldungen[0].text.startsWith(QStringLiteral("Fehler beim Drucken\r")));
        QCOMPARE(m_meldungen.meldungen[0].style, meldung::Kritisch);
        QVERIFY(!QFile::exists(m_gewaehlt));
    }

    void aPdfThatCannotBeWrittenWholeKeepsTheOldOne()
    {
        auto f = neuerBogen();
        f->drucker().setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = testenv::root() + QStringLiteral("druck4/bogen.pdf");
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        {
            // The block closes the file, so the old contents are on disk before the first attempt.
            QFile alt(pdf);
            QVERIFY(alt.open(QIODevice::WriteOnly));
            alt.write("alter Druck");
        }
        m_gewaehlt = pdf;
        // The first function makes one attempt at printing and returns true if no message came.
        // The second checks what a failed attempt leaves behind; its QCOMPAREs return from that
        // function only.
        const int schritte = schreibfehler::anJedemSchritt(
            [&] {
                // Cleared for each attempt, so that the count below belongs to one attempt alone.
                m_meldungen.meldungen.clear();
                benannt<QPushButton>(f.get(), "cmdDrucken")->click();
                return m_meldungen.meldungen.empty();
            },
            [&](int schritt) {
                QCOMPARE(m_meldungen.meldungen.size(), size_t(1));
                QCOMPARE(m_meldungen.meldungen[0].text, QStringLiteral("Fehler beim Drucken\r") + pdf + QLatin1Char('\r')
                                                            + schreibfehler::keinPlatz());
                QFile alt(pdf);
                QVERIFY(alt.open(QIODevice::ReadOnly));
                QVERIFY2(alt.readAll() == "alter Druck", qPrintable(QString::number(schritt)));
                // Hidden files are listed as well: a failed attempt must leave no half-written or
                // temporary file beside the old PDF.
                QCOMPARE(QDir(QFileInfo(pdf).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                         QStringList{QStringLiteral("bogen.pdf")});
            });
        // Makes sure that the failures really struck at several points; with too few steps the
        // checks above would have proved little.
        QVERIFY(schritte >= 5);
        // The attempt that went through must have replaced the old contents with a complete print.
        pruefeDruck(*f, pdf, {1, 2, 3});
    }

    void theBrowserHookHandsOverFolderAndSelection()
    {
        // Folder and name are joined with a slash, and a semicolon in a name does not split it.
        QCOMPARE(druckDateiListeVon(QStringLiteral("/a/b"), {QStringLiteral("x;1.jpg"), QStringLiteral("y.png")}),
                 (QStringList{QStringLiteral("/a/b/x;1.jpg"), QStringLiteral("/a/b/y.png")}));
        // The root already ends in a slash and gets no second one.
        QCOMPARE(druckDateiListeVon(QStringLiteral("/"), {QStringLiteral("x.jpg")}), QStringList{QStringLiteral("/x.jpg")});
        // An empty selection still gives one entry, the folder with a slash at its end, and not an
        // empty list.
        QCOMPARE(druckDateiListeVon(QStringLiteral("/a/b"), {}), QStringList{QStringLiteral("/a/b/")});
        // The folder alone: one picture that cannot be read, shown as 0 x 0 with 0 %.
        DruckDateiListe = {m_ordner};
        // Constructed directly, because neuerBogen() would overwrite the list just set.
        frmDruckenMulti f;
        QCOMPARE(f.modell.anzahl(), 1);
        QCOMPARE(f.modell.bild(1).OrigBreite, 0.f);
        // With an original width of 0 there is nothing to divide by, so the field has to show 0
        // and not the result of a division by zero.
        QCOMPARE(benannt<QLineEdit>(&f, "txtBreiteZoom")->text(), QStringLiteral("0"));
        benannt<QLineEdit>(&f, "txtBreiteZoom")->setText(QStringLiteral("50"));
        // 50 % of nothing stays nothing.
        QCOMPARE(f.modell.bild(1).BreiteAbs, 0.f);
    }
};

// The class with Q_OBJECT stands in a .cpp file, so its moc code is included below; that include
// has to come after the class.
MM_QTEST_REGISTER(tst_print_sheet, TstPrintSheet)
#include "tst_print_sheet.moc"
