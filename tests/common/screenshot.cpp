/*
 * Takes a picture of a window and tells in words what keeps it from showing that window. The
 * checks for an empty or one-coloured picture read the pixels, while those for the controls ask
 * the live widgets, so the window must still stand as it did when the picture was taken. Controls
 * given by name are looked up first and then go through the same checks as those given by pointer.
 */
#include "common/screenshot.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace screenshot {

QImage grab(QWidget *fenster)
{
    QPixmap bild;
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && fenster->screen())
        bild = fenster->screen()->grabWindow(fenster->winId());
    // Also catches a screen grab that was tried and came back empty.
    if (bild.isNull())
        bild = fenster->grab();
    return bild.toImage();
}

namespace {

QString name(const QWidget *c)
{
    return c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName();
}

} // namespace

QString problems(const QImage &bild, const QWidget *fenster, const QList<const QWidget *> &steuerungen)
{
    QStringList fehler;
    if (bild.isNull()) {
        fehler << QStringLiteral("no picture of the window");
    } else {
        // At 32 bits a pixel, each scan line can be read as an array of QRgb.
        const QImage rgb = bild.convertToFormat(QImage::Format_RGB32);
        const QRgb erste = rgb.pixel(0, 0);
        bool einfarbig = true;
        for (int y = 0; y < rgb.height() && einfarbig; ++y) {
            const auto *zeile = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width() && einfarbig; ++x)
                einfarbig = zeile[x] == erste;
        }
        if (einfarbig)
            fehler << QStringLiteral("the picture is all one colour (#%1)").arg(erste & 0xffffff, 6, 16, QLatin1Char('0'));
    }
    const QRect flaeche = fenster->rect();
    for (const QWidget *c : steuerungen) {
        // The order matters: the null test guards every later call, and mapTo needs a control that
        // lies below the window. Each control adds at most its first problem.
        if (!c) {
            fehler << QStringLiteral("a control is missing");
        } else if (c != fenster && !fenster->isAncestorOf(c)) {
            fehler << QStringLiteral("\"%1\" is not in the window").arg(name(c));
        } else if (!c->isVisible()) {
            fehler << QStringLiteral("\"%1\" is hidden").arg(name(c));
        } else if (c->width() <= 0 || c->height() <= 0) {
            fehler << QStringLiteral("\"%1\" has no size").arg(name(c));
        } else if (const QRect ort(c->mapTo(fenster, QPoint(0, 0)), c->size()); !flaeche.contains(ort)) {
            // In a window 100 wide, a control at x 90 with width 20 ends at 109, past the last
            // column 99, and is reported.
            fehler << QStringLiteral("\"%1\" at %2,%3 (%4 x %5) is not inside the window (%6 x %7)")
                          .arg(name(c))
                          .arg(ort.x())
                          .arg(ort.y())
                          .arg(ort.width())
                          .arg(ort.height())
                          .arg(flaeche.width())
                          .arg(flaeche.height());
        }
    }
    return fehler.join(QStringLiteral("; "));
}

QString problems(const QImage &bild, const QWidget *fenster, const QStringList &namen)
{
    QList<const QWidget *> steuerungen;
    QStringList fehlen;
    for (const QString &n : namen) {
        if (const QWidget *c = fenster->findChild<QWidget *>(n))
            steuerungen << c;
        else
            fehlen << QStringLiteral("no control \"%1\"").arg(n);
    }
    QString fehler = problems(bild, fenster, steuerungen);
    // Missing names come first; an empty result is left out so that no "; " trails.
    if (!fehlen.isEmpty())
        fehler = (fehlen + (fehler.isEmpty() ? QStringList() : QStringList{fehler})).join(QStringLiteral("; "));
    return fehler;
}

} // namespace screenshot
