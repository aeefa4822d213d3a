#pragma once
// What the program's dialogs share: their fonts, their pictures (base/data_pictures.h) and
// pixel rounding.

#include "base/data_pictures.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QSize>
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

// The title bar of the windows that dock at an edge of the main window (the tool window, its
// holder, the album explorer): the title Text in white on dark blue and the close image of
// 12 x 12 pixels, children of parent named Titelname and Bildname, placed by the caller.
struct Titelleiste {
    QLabel *titel;
    QLabel *schliessbild;
};
Titelleiste baueTitelleiste(QWidget *parent, const QString &Text, const QString &Titelname, const QString &Bildname);

// A one-line label whose text is wider in the desktop's face than the label was drawn for
// is widened to its text, as far as `rechterRand` (a position in its parent).
void passeBreiteAn(QLabel *label, int rechterRand);

// ---- building a dialog's controls ---------------------------------------------------------------
// Each makes one control in `parent` with its object name (an empty name sets none) and its
// caption, and places it at `ort`; a null rectangle leaves the placing to the caller (a layout or
// a later move).

class GrafikButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPixmap;
class QRadioButton;
class QSlider;

GrafikButton *dialogKnopf(QWidget *parent, const QString &name, const QString &caption, const QRect &ort = QRect());
// A button of one fixed size, placed by the caller.
GrafikButton *dialogKnopf(QWidget *parent, const QString &name, const QString &caption, QSize feste);
// Makes `knopf` a picture button: it keeps its own picture (beside its caption) and face when
// the window's button faces are drawn (ZeichneButtons).
GrafikButton *mitEigenemBild(GrafikButton *knopf, const QPixmap &bild);
QLabel *dialogLabel(QWidget *parent, const QString &text, const QRect &ort = QRect(), const QString &name = QString());
QLineEdit *dialogFeld(QWidget *parent, const QString &name, const QString &text, const QRect &ort = QRect());
QCheckBox *dialogKasten(QWidget *parent, const QString &name, const QString &text, bool an = false,
                        const QRect &ort = QRect());
QRadioButton *dialogOption(QWidget *parent, const QString &name, const QString &text, bool an = false,
                           const QRect &ort = QRect());
// An option button of `gruppe` with its id there.
QRadioButton *dialogOption(QWidget *parent, const QString &name, const QString &text, QButtonGroup *gruppe, int id,
                           const QRect &ort = QRect());
QGroupBox *dialogGruppe(QWidget *parent, const QString &name, const QString &titel, const QRect &ort = QRect());

// A slider's range, its start, its page step and the distance of its ticks (0: no ticks; they
// stand below a horizontal slider, right of a vertical one). Its single step is 1.
struct Reglerbereich {
    int min = 0;
    int max = 100;
    int wert = 0;
    int seite = 5;
    int teilung = 0;
};
QSlider *dialogRegler(QWidget *parent, const QString &name, Qt::Orientation richtung, const Reglerbereich &bereich,
                      const QRect &ort = QRect());

// A labelled slider row: its name, the slider and the label that shows its value.
struct Reglerzeile {
    QLabel *name = nullptr;
    QSlider *regler = nullptr;
    QLabel *wert = nullptr;
};
// Where labelled slider rows stand in their parent: one under the other from `oben`, `abstand`
// apart, within `links`..`rechts`; the names as wide as the widest needs but at least `namen`,
// each value `wertbreite` wide at the right, the slider between them with `luecke` before the
// value, `reglerhoehe` tall from `reglerOben` below the row's top. Names and values are 20 tall.
struct Zeilenmass {
    int links = 0;
    int rechts = 0;
    int oben = 0;
    int abstand = 0;
    int namen = 0;
    int wertbreite = 0;
    int luecke = 0;
    int reglerOben = 0;
    int reglerhoehe = 0;
};
void ordneReglerzeilenAn(const QList<Reglerzeile> &zeilen, const Zeilenmass &mass);
