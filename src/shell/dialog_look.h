#pragma once
// What the program's dialogs share: their fonts, their pictures (button templates,
// background texture, message icons, about banner) and pixel rounding.

#include <QFont>
#include <QImage>
#include <QString>

// The dialogs' "MS Sans Serif": the desktop's sans-serif face at `punkt` points.
QFont DialogSchrift(qreal punkt, bool fett, bool unterstrichen = false);

// A picture of the folder "Dialogbilder" in the program's data folder, loaded once;
// a null image when the file is missing or unreadable.
QImage DialogBild(const QString &name);

// The pictures the dialogs use, by name.
namespace dialogbild {
inline constexpr char ButtonVorlage[] = "button.png"; // 86 x 31, caps of 20 pixels
inline constexpr char ButtonVorlageInaktiv[] = "button_inaktiv.png"; // 86 x 31
inline constexpr char Hintergrund[] = "hintergrund.png"; // 600 x 120
inline constexpr char Info[] = "info.png"; // 32 x 32 each
inline constexpr char Stopp[] = "stopp.png";
inline constexpr char Achtung[] = "achtung.png";
inline constexpr char Frage[] = "frage.png";
inline constexpr char Banner[] = "banner.png"; // 417 x 75
} // namespace dialogbild

// The nearest whole pixel, halves going to the even neighbour.
int RundePixel(double v);

// Line breaks as the program's texts carry them (CR, CR LF) turned into those a label shows.
QString AnzeigeZeilen(QString text);

class QLabel;
// A one-line label whose text is wider in the desktop's face than the label was drawn for
// is widened to its text, as far as `rechterRand` (a position in its parent).
void PasseBreiteAn(QLabel *label, int rechterRand);
