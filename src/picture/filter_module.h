#pragma once
// The numbered pixel filters (1 to 31) applied to a window picture in place. The picture is
// worked as 32-bit rows from the top, four bytes per pixel in the order blue, green, red and a
// fourth byte that no filter changes (a QImage in Format_RGB32 or Format_ARGB32 is that layout
// already; other formats are converted there and back).
//
//  1 sharpen (Param: strength)        2 invert                  3 blur
//  4 diffuse (Param: distance)        5 soften                  6 sharpen more (Param)
//  7 edges (Param: colour)            8 emboss (Param: colour)  9 emboss more (Param: colour)
// 10 engrave (Param: colour)         11 engrave more (colour)  12 grey
// 13 relief                          14 brightness (percent)   15 mosaic (block size)
// 16 swap channels (1 to 5)          17 contrast (percent)     18 threshold (colour)
// 19 sharp dither                    20 ordered dither         21 Floyd-Steinberg (error scale)
// 22 Burkes (error scale)            23 Stucki (error scale)   24 Kuwahara
// 25 maximum                         26 minimum                27 edge minimum
// 28 auto levels                     29 noise (amplitude)      30 saturation (percent)
// 31 gamma (gamma x 100)
//
// Progress: after each processed row the filter sets pProgress (and calls its step, which is
// where the window layer lets pending events run); 100 at the end. It is not reset at the start.

#include <QtGlobal>

class QImage;
class PictureRandom;
class PictureProgress;

// Applies filter FilterNr to the picture. Only one run exists at a time in a thread: a call
// made while another run of the same thread is going on (from a progress step, say) returns at
// once without touching its picture or progress; runs in other threads are not held up. A number outside 1 to 31 or a null picture leaves both unchanged.
// Parameter values that would divide by zero (1: -8, 6: -1, 15: 0, 21 to 23: 0, 31: 0 or less)
// leave the picture unchanged. Filters 4 and 29 draw from zufall; the first form draws from the
// program's random source.
void ApplyFilter(int FilterNr, QImage &hBitmap, int Param, PictureProgress &pProgress);
void ApplyFilter(int FilterNr, QImage &hBitmap, int Param, PictureProgress &pProgress, PictureRandom &zufall);

// Red = Color Mod 256 (with the sign of Color), Green = bits 8 to 15, Blue = bits 16 to 23.
void SplitColor(qint32 Color, qint32 &Red, qint32 &Green, qint32 &Blue);
