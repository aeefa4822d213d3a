#pragma once
// The pictures' live effects in play mode: the switch hands each picture entry of a page's
// stacking list here, from the bottom of the page up.
//
// When play starts, a picture whose effect is "Lake", "Rain", "Snow", "UnderWater" or "Pano"
// (compared exactly) gets an overlay: an effect control of the matching class laid exactly over
// its picture control, on the page canvas, given the picture and the effect's parameters,
// started, brought in front and the picture control hidden. Every other effect leaves the
// picture as it is. When play stops the picture shows again and its overlays go.
//
// An overlay is a direct child of the canvas named after its class followed by the picture's
// stacking position (EffektRegen12); that name is the only link between the two. What the
// controls were once given by dispatch id they are given here by property:
//
//   class              property      id           class              property      id
//   EffektSee          AnimationOn   0x68030000   EffektUnterwasser  ElementIndex  0x68030000
//                      Speed         0x68030002                      SpeedFrames   0x68030001
//                      FrameWidth    0x68030004                      AnimationOn   0x68030002
//                      Picture       0x68030005                      SpeedDelay    0x68030004
//                      ElementIndex  0x68030015                      FrameWidth    0x68030005
//   EffektRegen        Snow          0x6803001B                      Picture       0x68030006
//                      Anzahl        0x6803001D                      WaveWidth     0x68030008
//                      ElementIndex  0x6803001E                      Wavehigh      0x68030009
//                      AnimationOn   0x68030020   EffektPanoLauf     AnimationOn   0x6803000F
//                      Speed         0x68030022                      SpeedDelay    0x68030010
//                      FrameWidth    0x68030024                      StartSpeed    0x68030011
//                      Picture       0x68030025                      ElementIndex  0x68030012
//                                                                    FrameWidth    0x68030014
//                                                                    Picture       0x68030015
//   every control: Left 0x80010003, Top 0x80010004, Width 0x80010005, Height 0x80010006,
//   Visible 0x80010007, ZOrder 0x80011001 (0: in front, raise()).

#include <QImage>
#include <QString>

class EffectControl;
class QWidget;
class Spielfenster;

// A new, hidden effect control of the class called Klasse ("EffektSee", "EffektRegen",
// "EffektUnterwasser", "EffektPanoLauf") on Container, named Name; null for another class.
EffectControl *erzeugeEffektsteuerung(const QString &Klasse, QWidget *Container, const QString &Name);
// The direct child of Container named Name; null when there is none.
QWidget *findeSteuerung(QWidget *Container, const QString &Name);
// Removes the direct child of Container named Name; false when there is none.
bool entferneSteuerung(QWidget *Container, const QString &Name);

// The picture a panorama-scroll overlay scrolls, for an element Breite pixels wide and Hoehe
// high with a frame band of Rahmen pixels whose picture control shows Ansicht: without a frame
// the file Datei at height Hoehe in its own proportions; with one the file fitted to the inner
// height, repeated until the strip is wider than the inner width of Ansicht, and joined with
// Ansicht's frame (the inner columns first, the rest of the strip to the right of Breite). Null
// when the file gives no picture or the band leaves no inner height.
QImage panoLaufBild(const QString &Datei, const QImage &Ansicht, int Breite, int Hoehe, int Rahmen);

// A panorama-scroll overlay gets its picture from a worker: when play starts the overlay takes
// its place in the stacking at once, hidden, and shows (the picture control hidden) once its
// picture is made; one whose picture cannot be made goes again. This waits until every picture
// being made has been handed to its overlay (for tests and measurements).
void warteAufPanoramastreifen();

// Picture Element at stacking position Ebene of the window's page, for the direction start
// (true: play mode starts). A deleted picture, and one without a loaded control, are passed
// over. Starting replaces the overlays an earlier start left at that position, so a page applied
// twice keeps one overlay per picture. Stopping shows the picture control again and removes
// the overlays at that position, whatever the picture's effect is now.
void uebergibBildAnEffekte(Spielfenster &Fenster, int Element, int Ebene, bool start);
