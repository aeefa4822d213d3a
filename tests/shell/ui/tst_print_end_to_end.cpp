// Printing as a user prints: the program started as the picture browser alone, photos chosen in
// its file list, the tool bar's print button, the print sheet the program opens for them and its
// "Drucken". A photo the user may not read and a damaged one are named with their reasons before
// anything is written; a sheet with nothing left to print is not written at all.

#include "base/globals.h"
#include "base/message.h"
#include "batchtools/print_sheet_window.h"
#include "browser/picture_browser.h"
#include "common/main_window_fixture.h"
#include "common/modal_helper.h"
#include "common/qtest_registry.h"
#include "common/read_only_folder.h"
#include "common/test_env.h"
#include "picture/dib_section.h"
#include "picture/picture_loading.h"
#include "shell/program_services.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace hauptfenstertest;

class TstPrintEndToEnd : public QObject {
    Q_OBJECT

    Meldungsrekorder m_rekorder;

private Q_SLOTS:
    void init() { beginneMitSeiten(m_rekorder); }
    void cleanup()
    {
        if (QPointer<FrmBildviewer> b = FrmBildviewer::vorhandeneInstanz())
            b->close();
        NurExplorer = false;
        beendeMitSeiten();
    }

    void aPhotoThatCannotBePrintedIsNamedAndNoBlankSheetIsWritten_data()
    {
        QTest::addColumn<bool>("mitGutem");
        QTest::newRow("alone") << false;
        QTest::newRow("beside a good one") << true;
    }
    void aPhotoThatCannotBePrintedIsNamedAndNoBlankSheetIsWritten()
    {
        QFETCH(bool, mitGutem);
        const QString ordner = testenv::root() + QStringLiteral("druckfotos/");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        const QString gesperrt = ordner + QStringLiteral("gesperrt.png");
        const QString kaputt = ordner + QStringLiteral("kaputt.png");
        QImage bild(300, 200, QImage::Format_RGB32);
        bild.fill(QColor(200, 40, 40));
        for (const QString &datei : {gesperrt, kaputt, ordner + QStringLiteral("gut.png")})
            QVERIFY(bild.save(datei, "PNG"));
        {
            QFile k(kaputt);
            QVERIFY(k.open(QIODevice::ReadWrite));
            QVERIFY(k.resize(k.size() / 2)); // the pixel data cut short
        }
        QVERIFY(QFile::setPermissions(gesperrt, QFileDevice::Permissions()));
        const QString pdf = testenv::root() + QStringLiteral("druckbogen/bogen.pdf");
        QDir(QFileInfo(pdf).absolutePath()).removeRecursively();
        QVERIFY(QDir().mkpath(QFileInfo(pdf).absolutePath()));

        // As the program starts, with the messages noted instead of shown.
        installiereProgrammdienste();
        m_rekorder.installiere();
        ohneStartfenster();
        QPointer<FrmBildviewer> browser = starteNurBrowser();
        QVERIFY(browser);
        QVERIFY(browser->setzeDir1Path(QDir::cleanPath(ordner)));
        QStringList gewaehlt{QStringLiteral("gesperrt.png"), QStringLiteral("kaputt.png")};
        if (mitGutem)
            gewaehlt << QStringLiteral("gut.png");
        browser->waehleAus(gewaehlt);
        // The file the user names for the PDF (the program's own chooser is a file dialog).
        int gefragt = 0;
        setzeDruckdateiwahl([&](QWidget *, const frmDruckenMulti::Dateiwahl &) {
            ++gefragt;
            return pdf;
        });
        QStringList gesagt;
        bool schonGeschrieben = false; // the PDF was there when the user was told
        bool bogenGesehen = false;
        {
            const nurlesen::RechteBinden wieEinNutzer;
            QVERIFY(nurlesen::unlesbar(gesperrt));
            cDIBSection nichts;
            QVERIFY(!ladeBildInDib(nichts, gesperrt));
            const QString grundGesperrt = letzterLadefehler();
            QVERIFY(!ladeBildInDib(nichts, kaputt));
            const QString grundKaputt = letzterLadefehler();
            modalhelper::wennOffen<frmDruckenMulti>([&](frmDruckenMulti *bogen) {
                bogenGesehen = true;
                bogen->drucker().setOutputFormat(QPrinter::PdfFormat);
                setzeMeldungsHandler([&](const QString &text, int, const QString &) {
                    gesagt << text;
                    schonGeschrieben = schonGeschrieben || QFile::exists(pdf);
                    return 0;
                });
                benannt<QPushButton>(bogen, "cmdDrucken")->click();
                m_rekorder.installiere();
                bogen->close();
            });
            QAction *drucken = browser->Button(16);
            QVERIFY(drucken && drucken->isEnabled());
            drucken->trigger();
            QVERIFY(bogenGesehen);
            QCOMPARE(gesagt, QStringList{QStringLiteral("Nicht gedruckt:\r") + gesperrt + QStringLiteral(": ")
                                         + grundGesperrt + QLatin1Char('\r') + kaputt + QStringLiteral(": ")
                                         + grundKaputt});
        }
        QVERIFY2(m_rekorder.meldungen.empty(), qPrintable(m_rekorder.meldungen.empty() ? QString() : m_rekorder.meldungen[0].text));
        QFile::setPermissions(gesperrt, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!schonGeschrieben);
        QCOMPARE(gefragt, mitGutem ? 1 : 0);
        QCOMPARE(QFile::exists(pdf), mitGutem);
        if (mitGutem) {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray inhalt = f.readAll();
            QVERIFY(inhalt.startsWith("%PDF-"));
            QVERIFY(inhalt.contains("/Image")); // the good photo, printed
        }
    }
};

MM_QTEST_REGISTER(tst_print_end_to_end, TstPrintEndToEnd)
#include "tst_print_end_to_end.moc"
