#pragma once
// What the program's dialogs share: their fonts, their pictures (base/data_pictures.h) and
// pixel rounding.

#include "base/data_pictures.h"

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

// The dialogs' "MS Sans Serif": the desktop's sans-serif face at `punkt` points.
QFont dialogSchrift(qreal punkt, bool fett, bool unterstrichen = false);

// The nearest whole pixel, halves going to the even neighbour.
int rundePixel(double v);

// Line breaks as the program's texts carry them (CR, CR LF) turned into those a label shows.
QString anzeigeZeilen(QString text);

class QLabel;
class QWidget;

// The dialogs' texture tiled over the window from its top left corner, as its background.
void kachleDialogtextur(QWidget *Dialog);

// Sets one colour of the widget's palette.
void faerbe(QWidget *w, QPalette::ColorRole rolle, const QColor &farbe);

// A one-line label whose text is wider in the desktop's face than the label was drawn for
// is widened to its text, as far as `rechterRand` (a position in its parent).
void passeBreiteAn(QLabel *label, int rechterRand);
