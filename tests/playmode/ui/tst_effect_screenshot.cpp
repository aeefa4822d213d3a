// With MM_SCREENSHOT set, saves a picture of the effect controls (lake, rain, snow, underwater,
// panorama) on one framed picture, each at two moments of its animation, for a look under a
// real X server (xvfb-run). MM_SCREENSHOT names a folder, or a PNG file to write. Under CI=true
// it draws and checks them without saving.

#include "common/qtest_registry.h"
#include "common/screenshot.h"
#include "effect_test_support.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

using namespace effecttest;

namespace {

constexpr int kBildW = 240;
constexpr int kBildH = 180;
constexpr int kRahmen = 8;

// A small landscape in a bevelled frame band of kRahmen pixels.
QImage landschaft()
{
    QImage img(kBildW, kBildH, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient himmel(0, 0, 0, kBildH);
    himmel.setColorAt(0, QColor(40, 90, 170));
    himmel.setColorAt(0.5, QColor(250, 190, 120));
    himmel.setColorAt(1, QColor(30, 60, 90));
    p.fillRect(img.rect(), himmel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 235, 150));
    p.drawEllipse(QPointF(170, 50), 18, 18);
    QPainterPath berge;
    berge.moveTo(0, 95);
    berge.lineTo(40, 45);
    berge.lineTo(75, 80);
    berge.lineTo(120, 30);
    berge.lineTo(165, 85);
    berge.lineTo(200, 60);
    berge.lineTo(kBildW, 95);
    berge.lineTo(kBildW, kBildH);
    berge.lineTo(0, kBildH);
    p.setBrush(QColor(70, 80, 110));
    p.drawPath(berge);
    p.setBrush(QColor(60, 120, 60));
    p.drawRect(0, 82, kBildW, kBildH);
    for (int x = 20; x < kBildW; x += 37) {
        p.setBrush(QColor(30, 80, 35));
        p.drawPolygon(QPolygonF({QPointF(x, 60), QPointF(x - 9, 88), QPointF(x + 9, 88)}));
    }
    p.setBrush(QColor(180, 60, 50));
    p.drawRect(95, 70, 26, 18);
    // The frame band: light at the top and left, dark at the bottom and right.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < kRahmen; ++i) {
        const int hell = 230 - i * 12;
        const int dunkel = 60 + i * 10;
        p.setPen(QColor(hell, hell, hell - 20));
        p.drawLine(i, i, kBildW - 1 - i, i);
        p.drawLine(i, i, i, kBildH - 1 - i);
        p.setPen(QColor(dunkel, dunkel, dunkel - 10));
        p.drawLine(i, kBildH - 1 - i, kBildW - 1 - i, kBildH - 1 - i);
        p.drawLine(kBildW - 1 - i, i, kBildW - 1 - i, kBildH - 1 - i);
    }
    return img;
}

} // namespace

class TstEffectScreenshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoMomentsOfEveryEffect()
    {
        MM_SCREENSHOT_TARGET(ziel);
        const QImage bild = landschaft();

        auto *see = new EffektSee;
        see->setSpeed(200);
        auto *regen = new EffektRegen;
        regen->setSpeed(50);
        regen->setAnzahl(196); // density 50 over 240 x 180
        auto *schnee = new EffektRegen;
        schnee->setSnow(true);
        schnee->setSpeed(50);
        schnee->setAnzahl(2160);
        auto *wasser = new EffektUnterwasser;
        wasser->setSpeedDelay(25);
        wasser->setSpeedFrames(10);
        wasser->setWavehigh(10);
        wasser->setWaveWidth(20);
        auto *pano = new EffektPanoLauf;
        pano->setSpeedDelay(10);
        pano->setStartSpeed(10);
        const QList<std::pair<EffectControl *, const char *>> alle = {
            {see, "EffektSee"}, {regen, "EffektRegen (Regen)"}, {schnee, "EffektRegen (Schnee)"},
            {wasser, "EffektUnterwasser"}, {pano, "EffektPanoLauf"}};

        QWidget fenster;
        fenster.setWindowTitle(QStringLiteral("Effekte"));
        auto *gitter = new QGridLayout(&fenster);
        int spalte = 0;
        for (const auto &[c, name] : alle) {
            c->setObjectName(QString::fromLatin1(name));
            c->setFixedSize(kBildW, kBildH);
            c->setPicture(bild);
            c->setFrameWidth(kRahmen);
            gitter->addWidget(new QLabel(QString::fromLatin1(name)), 0, spalte);
            gitter->addWidget(c, 1, spalte);
            ++spalte;
        }
        fenster.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenster));
        // Running on their own timers, as on a page in play mode.
        for (const auto &[c, name] : alle)
            c->setAnimationOn(true);
        for (const auto &[c, name] : alle)
            QVERIFY(c->isTimerRunning());
        QList<const QWidget *> steuerungen;
        for (const auto &[c, name] : alle)
            steuerungen << c;
        QImage ruhend;
        MM_GRAB_SHOWING(ruhend, screenshot::grab(&fenster).convertToFormat(QImage::Format_RGB32), &fenster, steuerungen);
        // Two moments: once every effect has drawn over the still picture, and once every one
        // has moved on from there.
        const auto alleBewegt = [&](const QImage &vorher, QImage &jetzt) {
            jetzt = screenshot::grab(&fenster).convertToFormat(QImage::Format_RGB32);
            for (const QWidget *c : steuerungen) {
                const QRect ort(c->mapTo(&fenster, QPoint(0, 0)), c->size());
                if (jetzt.copy(ort) == vorher.copy(ort))
                    return false;
            }
            return true;
        };
        QImage erstes;
        QTRY_VERIFY(alleBewegt(ruhend, erstes));
        QImage zweites;
        QTRY_VERIFY(alleBewegt(erstes, zweites));

        QImage beide(erstes.width(), erstes.height() * 2 + 10, QImage::Format_RGB32);
        beide.fill(Qt::white);
        {
            QPainter p(&beide);
            p.drawImage(0, 0, erstes);
            p.drawImage(0, erstes.height() + 10, zweites);
        }
        if (ziel.isEmpty())
            return;
        const QString datei = ziel.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)
                                  ? ziel
                                  : QDir(ziel).filePath(QStringLiteral("effekt_steuerungen.png"));
        QVERIFY(QDir().mkpath(QFileInfo(datei).absolutePath()));
        QVERIFY(beide.save(datei));
    }
};

MM_QTEST_REGISTER(tst_effect_screenshot, TstEffectScreenshot)
#include "tst_effect_screenshot.moc"
