#pragma once
// Which window a dialog, a question or a chooser stands over.

class QWidget;

// The window that a dialog, a question or a chooser opened now stands over: the modal window on
// top, else the active window, else `sonst` (the main window; null when there is none). A
// minimised window is restored first, so that what stands over it can be seen.
QWidget *besitzerFuerDialog(QWidget *sonst = nullptr);

// Places the top-level window `fenster` centred over `besitzer` (over its screen when null): its
// own area over the owner's own area, the window-manager frame of the owner taken as its own,
// kept within the screen. The window stands at the same place over the same owner each time it
// is placed, whatever frame the window system had given it when it was shown before.
void stelleUeber(QWidget *fenster, const QWidget *besitzer);
