/*
 * Builds the about box and checks its fixed texts and layout, the version string composed from
 * three numbers, and what its two buttons do. Controls are looked up by object name, and a message
 * handler set for one test collects what the system information button reports.
 */
#include "common/named_child.h"
#include "common/qtest_registry.h"
#include "shell/about_box.h"
#include "elements/button_faces.h"
#include "base/message.h"

#include <QLabel>
#include <QTest>

#include <tuple>
#include <vector>

class TstAboutBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsCaptionAndVersion()
    {
        frmAbout dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Info zu MirvoMirvo"));
        QCOMPARE(benannt<QLabel>(&dlg, "lblVersion")->text(), QStringLiteral("Version: BETA 1.0.1"));
        QCOMPARE(benannt<QLabel>(&dlg, "lblDescription")->text(), QStringLiteral("Die Freeware für digitale Fotoalben."));
        QCOMPARE(dlg.size(), QSize(415, 285));
        QCOMPARE(benannt<GrafikButton>(&dlg, "cmdOK")->geometry(), QRect(322, 212, 81, 29));
        QCOMPARE(benannt<GrafikButton>(&dlg, "cmdSysteminfo")->geometry(), QRect(322, 244, 81, 29));
        QVERIFY(!benannt<GrafikButton>(&dlg, "cmdOK")->Picture().isNull());
    }

    void versionText()
    {
        QCOMPARE(versionsText(2, 3, 17), QStringLiteral("Version: BETA 2.3.17"));
    }

    void systeminfoSaysItIsNotAvailable()
    {
        std::vector<std::tuple<QString, int, QString>> meldungen;
        // The handler writes into a local list by reference, so it must be taken out again before
        // the test returns.
        setzeMeldungsHandler([&](const QString &t, int s, const QString &ti) {
            meldungen.emplace_back(t, s, ti);
            return 1;
        });
        frmAbout dlg;
        dlg.show();
        QTest::mouseClick(benannt<GrafikButton>(&dlg, "cmdSysteminfo"), Qt::LeftButton);
        // Removed before the first check, because a failing QCOMPARE leaves the function at once
        // and the handler would then point at a list that is gone.
        setzeMeldungsHandler({});
        QCOMPARE(meldungen.size(), std::size_t(1));
        QCOMPARE(std::get<0>(meldungen[0]), QStringLiteral("Systeminformationen sind momentan nicht verfügbar"));
        QCOMPARE(std::get<1>(meldungen[0]), 0);
        QCOMPARE(std::get<2>(meldungen[0]), QString());
        // The message must leave the box open; only the OK button closes it.
        QVERIFY(dlg.isVisible());
        QTest::mouseClick(benannt<GrafikButton>(&dlg, "cmdOK"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
    }
};

MM_QTEST_REGISTER(tst_about_box, TstAboutBox)
#include "tst_about_box.moc"
