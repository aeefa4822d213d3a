#pragma once
// Which window a dialog, a question or a chooser stands over.

class QWidget;

// The window that a dialog, a question or a chooser opened now stands over: the modal window on
// top, else the active window, else `sonst` (the main window; null when there is none). A
// minimised window is restored first, so that what stands over it can be seen.
QWidget *besitzerFuerDialog(QWidget *sonst = nullptr);
