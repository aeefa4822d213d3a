#pragma once
// The program's own pictures from its data folder, each loaded once: the dialogs' pictures
// (button templates, background texture, message icons, about banner) and the pictures of the
// main window and the tool window (tool-bar buttons, explorer tree, drag pointers).

#include <QImage>
#include <QString>

// A picture of the folder "Dialogbilder"; a null image when the file is missing or unreadable.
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

// The picture Name (without ".png") of the folder "Hauptfensterbilder"; a null image when it is
// missing.
QImage Fensterbild(const QString &Name);
