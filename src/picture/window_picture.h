#pragma once
// Window pictures: the QImage that controls show and that picture files are saved from,
// made from a picture buffer; and the conversion between pixels and twips.

#include <QImage>

#include <utility>

class cDIBSection;

// A new window picture (Format_RGB32) of width x height pixels holding the rectangle of src
// at (left, top); parts of the rectangle outside src are black. A null picture when width or
// height is 0 or less.
QImage hDCToPicture(const cDIBSection &src, int left, int top, int width, int height);
QImage hDCToPicture(const QImage &src, int left, int top, int width, int height);

// Twips per pixel of the screen (1440 / logical dots per inch, to the nearest whole number);
// 15 when there is no screen.
int twipsPerPixelX();
int twipsPerPixelY();

// (x * twips per pixel, y * twips per pixel).
std::pair<int, int> PixelsToTwips(int x, int y);
std::pair<int, int> PixelsToTwips(int x, int y, int twipsPerPixelX, int twipsPerPixelY);
// (x / twips per pixel, y / twips per pixel), each to the nearest integer, halves to even.
std::pair<int, int> TwipsToPixels(int x, int y);
std::pair<int, int> TwipsToPixels(int x, int y, int twipsPerPixelX, int twipsPerPixelY);
