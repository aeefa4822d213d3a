/*
 * Paints three fixed pictures with QPainter, each into a fresh RGB32 image that is returned by
 * value. The two landscapes take their hill outlines from bergkette, which turns a base height, an
 * amplitude and a phase into a closed shape ready to be filled. Layers are painted from back to
 * front, so the order of the calls decides what covers what. No random numbers and no state kept
 * between calls are involved.
 */
#include "options/wizard_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// A ridge line across the picture: the sum of a few sines, deterministic.
QPainterPath bergkette(int breite, int hoehe, double basis, double hub, double phase)
{
    QPainterPath p;
    // The outline starts and ends on the line y = hoehe, so the filled shape covers what lies
    // between the ridge and that line.
    p.moveTo(0, hoehe);
    for (int x = 0; x <= breite; x += 3) {
        const double t = double(x) / breite;
        // The three weights 0.55, 0.3 and 0.15 add up to 1, so the ridge stays within hub of
        // basis: with basis 120 and hub 10, y lies between 110 and 130.
        const double y = basis - hub * (0.55 * std::sin(6.0 * t + phase) + 0.3 * std::sin(13.0 * t + 2 * phase) +
                                        0.15 * std::sin(29.0 * t + 3 * phase));
        p.lineTo(x, y);
    }
    p.lineTo(breite, hoehe);
    p.closeSubpath();
    return p;
}

} // namespace

QImage wizardStreifen()
{
    QImage bild(91, 359, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 359);
    g.setColorAt(0, QColor(18, 42, 96));
    g.setColorAt(0.6, QColor(52, 104, 170));
    g.setColorAt(1, QColor(214, 170, 92));
    p.fillRect(bild.rect(), g);
    // A stack of tilted photographs.
    const QColor farben[4] = {QColor(230, 120, 80), QColor(90, 170, 110), QColor(240, 210, 90), QColor(120, 160, 230)};
    for (int i = 0; i < 4; ++i) {
        // Saving and restoring per photograph keeps the shifts and turns from adding up; the
        // centres lie at y = 70, 132, 194 and 256.
        p.save();
        p.translate(46, 70 + i * 62);
        p.rotate(i % 2 ? 9 : -7);
        p.setPen(QPen(QColor(40, 40, 40, 120), 1));
        p.setBrush(QColor(250, 250, 246));
        p.drawRect(-30, -24, 60, 48);
        p.setPen(Qt::NoPen);
        p.setBrush(farben[i]);
        p.drawRect(-26, -20, 52, 34);
        p.setBrush(farben[i].darker(150));
        p.drawEllipse(QPointF(-8 + i * 4, -2), 8, 8);
        p.restore();
    }
    p.setPen(QColor(255, 255, 255, 200));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 320, 91, 30), Qt::AlignCenter, QStringLiteral("Album"));
    return bild;
}

QImage wizardMusterfoto()
{
    QImage bild(197, 205, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient himmel(0, 0, 0, 120);
    himmel.setColorAt(0, QColor(70, 130, 210));
    himmel.setColorAt(1, QColor(190, 220, 245));
    // This fill also gives the new image its first defined pixels. Below y = 120 the gradient goes
    // on in its last colour.
    p.fillRect(bild.rect(), himmel);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 170));
    p.drawEllipse(QPointF(150, 38), 16, 16);
    p.setBrush(QColor(255, 255, 255, 210));
    p.drawEllipse(QPointF(40, 40), 22, 10);
    p.drawEllipse(QPointF(58, 34), 16, 10);
    p.setBrush(QColor(96, 140, 90));
    p.drawPath(bergkette(197, 205, 120, 10, 0.7));
    QLinearGradient wiese(0, 120, 0, 205);
    wiese.setColorAt(0, QColor(110, 180, 70));
    wiese.setColorAt(1, QColor(60, 120, 40));
    p.setBrush(wiese);
    // The nearer meadow is painted after the hills and covers their lower part.
    p.drawPath(bergkette(197, 205, 140, 6, 2.1));
    // The tree.
    p.setBrush(QColor(100, 70, 40));
    p.drawRect(62, 110, 10, 52);
    p.setBrush(QColor(40, 110, 40));
    p.drawEllipse(QPointF(67, 96), 30, 28);
    p.setBrush(QColor(60, 140, 50));
    p.drawEllipse(QPointF(58, 88), 18, 16);
    // Flowers.
    for (int i = 0; i < 14; ++i) {
        // The remainders scatter the flowers without chance: i = 4 gives 212 mod 180 = 32, so x =
        // 42. x stays from 10 to below 190, y from 165 to below 200.
        const double x = 10 + std::fmod(i * 53.0, 180.0);
        const double y = 165 + std::fmod(i * 17.0, 35.0);
        p.setBrush(i % 3 == 0 ? QColor(230, 60, 60) : i % 3 == 1 ? QColor(250, 230, 80) : QColor(250, 250, 250));
        p.drawEllipse(QPointF(x, y), 2.5, 2.5);
    }
    return bild;
}

QImage wizardStartbild()
{
    QImage bild(319, 199, QImage::Format_RGB32);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient himmel(0, 0, 0, 100);
    himmel.setColorAt(0, QColor(40, 40, 110));
    himmel.setColorAt(0.6, QColor(200, 100, 90));
    himmel.setColorAt(1, QColor(250, 190, 110));
    p.fillRect(bild.rect(), himmel);
    p.setPen(Qt::NoPen);
    QRadialGradient sonne(QPointF(210, 88), 26);
    sonne.setColorAt(0, QColor(255, 250, 210));
    // The rim colour has alpha 0, so the sun fades into the sky without an edge.
    sonne.setColorAt(1, QColor(255, 200, 120, 0));
    p.setBrush(sonne);
    p.drawEllipse(QPointF(210, 88), 26, 26);
    p.setBrush(QColor(70, 60, 100));
    // A hoehe of 100 ends both mountain shapes at the shore line, where the lake begins.
    p.drawPath(bergkette(319, 100, 70, 22, 0.3));
    p.setBrush(QColor(40, 40, 70));
    p.drawPath(bergkette(319, 100, 88, 10, 1.9));
    // The lower half is the lake; the control draws its reflection there.
    p.fillRect(QRect(0, 100, 319, 99), QColor(30, 50, 90));
    return bild;
}
