#pragma once
// What the X server and its window manager make of the program's windows, read from the server
// itself rather than from Qt: which window a window is transient for, whether the window manager
// shows it, and which of two windows stands over the other. For window tests on the xcb
// platform under a window manager (mm_add_qtest's WM list). Windows are named by their X ids.

#include <QRect>
#include <QtGlobal>

class QWidget;
struct xcb_connection_t;

namespace xfenster {

// True on the xcb platform with a window manager managing the screen.
bool fenstermanagerLaeuft();

// The X window of w's top-level window (created when it has none yet).
quint32 von(const QWidget *w);

// The window that a window names in WM_TRANSIENT_FOR; 0 when it names none.
quint32 transientFuer(quint32 fenster);

// True when the window manager shows the window: mapped, viewable and in WM_STATE NormalState.
bool gezeigt(quint32 fenster);

// Where the window stands on the screen, as the X server has it: its own area (without the
// frame that the window manager put around it) in root coordinates; empty when it has none.
QRect lage(quint32 fenster);

// Asks the window manager to close the window, as its close box does (_NET_CLOSE_WINDOW).
void schliesse(quint32 fenster);

// True when the frame of `oben` stands over the frame of `unten` among the screen's windows.
bool stehtUeber(quint32 oben, quint32 unten);

// A window of another program over the whole screen, made on a connection of its own, as long as
// the object lives.
class FremdesFenster {
public:
    FremdesFenster();
    ~FremdesFenster();
    FremdesFenster(const FremdesFenster &) = delete;
    FremdesFenster &operator=(const FremdesFenster &) = delete;

    quint32 id() const { return m_fenster; }

private:
    xcb_connection_t *m_verbindung = nullptr;
    quint32 m_fenster = 0;
};

} // namespace xfenster
