// Draws the pictures of the HTML album's tree menu and writes them as GIF files with the
// program's own writer into the folder given as the argument (the data folder's
// "Menü/menu-images"). The background colour is written as the transparent one.

#include "picture/gif_writer.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Edge length of the square pictures in pixels, so coordinates run from 0 to 17 and the middle,
// kSeite / 2, is 9. Lines and box are computed from it; folder, page and album use fixed points
// and would not grow with it.
constexpr int kSeite = 18;
// The fill colour that becomes transparent in the GIF. No pen or brush below uses it, because a
// pixel drawn in it would turn into a hole.
const QColor kDurchsichtig(255, 0, 255);
const QColor kLinie(128, 128, 128);
const QColor kKasten(64, 64, 64);

QImage leer()
{
    QImage b(kSeite, kSeite, QImage::Format_RGB32);
    b.fill(kDurchsichtig);
    return b;
}

// The connecting lines: up from the middle, down from the middle, to the right.
void linien(QPainter &p, bool oben, bool unten, bool rechts)
{
    // With an edge of 18 the strokes meet at pixel (9, 9) and run out to the border pixel 0 or 17,
    // so lines of neighbouring pictures can join without a gap.
    p.setPen(kLinie);
    const int m = kSeite / 2;
    if (oben)
        p.drawLine(m, 0, m, m);
    if (unten)
        p.drawLine(m, m, m, kSeite - 1);
    if (rechts)
        p.drawLine(m, m, kSeite - 1, m);
}

// The box with "+" or "-" over the middle of the lines.
void kasten(QPainter &p, bool plus)
{
    const int m = kSeite / 2;
    p.setPen(kKasten);
    p.setBrush(Qt::white);
    // Covers pixels 5 to 13 in both directions, nine pixels around the middle 9. The white filling
    // hides the crossing of the lines, so linien has to run before kasten.
    p.drawRect(m - 4, m - 4, 8, 8);
    p.drawLine(m - 2, m, m + 2, m);
    if (plus)
        p.drawLine(m, m - 2, m, m + 2);
}

void ordner(QPainter &p, bool offen)
{
    p.setPen(QColor(128, 64, 0));
    p.setBrush(QColor(255, 192, 64));
    p.drawPolygon(QPolygon({QPoint(2, 5), QPoint(7, 5), QPoint(8, 7), QPoint(15, 7), QPoint(15, 14), QPoint(2, 14)}));
    if (offen) {
        // The lighter front of the open folder is painted last, over the body that both states
        // share.
        p.setBrush(QColor(255, 255, 128));
        p.drawPolygon(QPolygon({QPoint(4, 9), QPoint(17, 9), QPoint(15, 14), QPoint(2, 14)}));
    }
}

void seite(QPainter &p)
{
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(11, 2), QPoint(14, 5), QPoint(14, 15), QPoint(4, 15)}));
    p.setPen(QColor(0, 64, 192));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(6, y, 12, y);
}

void album(QPainter &p)
{
    p.setPen(QColor(0, 0, 128));
    p.setBrush(QColor(64, 128, 255));
    p.drawRect(3, 2, 11, 13);
    p.setBrush(QColor(255, 255, 192));
    p.drawRect(6, 5, 6, 5);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(4, 3, 4, 14);
}

} // namespace

// Ends with 2 on a wrong number of arguments, with 1 at the first picture that cannot be written
// (those before it stay in the folder), and with 0 otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString ordnerPfad = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(ordnerPfad);

    struct Bild {
        const char *name;
        std::function<void(QPainter &)> zeichne;
    };
    const std::vector<Bild> bilder{
        {"menu_bar.gif", [](QPainter &p) { linien(p, true, true, false); }},
        {"menu_corner.gif", [](QPainter &p) { linien(p, true, false, true); }},
        {"menu_corner_minus.gif", [](QPainter &p) { linien(p, true, false, true), kasten(p, false); }},
        {"menu_corner_plus.gif", [](QPainter &p) { linien(p, true, false, true), kasten(p, true); }},
        {"menu_folder_close.gif", [](QPainter &p) { ordner(p, false); }},
        {"menu_folder_open.gif", [](QPainter &p) { ordner(p, true); }},
        {"menu_new_root.gif", [](QPainter &p) { album(p); }},
        {"menu_tee.gif", [](QPainter &p) { linien(p, true, true, true); }},
        {"menu_tee_minus.gif", [](QPainter &p) { linien(p, true, true, true), kasten(p, false); }},
        {"menu_tee_plus.gif", [](QPainter &p) { linien(p, true, true, true), kasten(p, true); }},
        {"menu_link_default.gif", [](QPainter &p) { seite(p); }},
    };
    // Red sits in the lowest byte and blue in the highest: 255 + 256 * 0 + 65536 * 255 = 16711935.
    const qint32 trans = kDurchsichtig.red() + 256 * kDurchsichtig.green() + 65536 * kDurchsichtig.blue();
    for (const Bild &b : bilder) {
        QImage bild = leer();
        {
            // The inner block ends the painter before the image goes to the writer; a painter
            // still active would hold on to the image.
            QPainter p(&bild);
            b.zeichne(p);
        }
        GIF gif;
        const QString ziel = ordnerPfad + QLatin1Char('/') + QLatin1String(b.name);
        if (!gif.SaveGIF(bild, ziel, true, trans)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(ziel));
            return 1;
        }
    }
    return 0;
}
