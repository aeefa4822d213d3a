/*
 * Asks the X server itself about windows given by id, so a test sees what the window manager made
 * of them and not what Qt assumes. The queries run over Qt's own connection and wait for each
 * reply; without X11 they answer 0, false or an empty rectangle. FremdesFenster instead opens a
 * second connection, which makes its window that of another client.
 */
#include "common/x_windows.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace xfenster {

namespace {

// xcb hands out replies allocated with malloc, so they must go back through free() and not delete.
struct FreiGeben {
    void operator()(void *p) const { std::free(p); }
};
template <class T>
using Antwort = std::unique_ptr<T, FreiGeben>;

xcb_connection_t *verbindung()
{
    // The interface is null on other platforms, such as offscreen. The connection belongs to Qt
    // and must not be closed here.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // The 0 lets the server create an unknown name, so XCB_ATOM_NONE comes back only when the
    // request fails.
    const Antwort<xcb_intern_atom_reply_t> a(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The first 32-bit value of a window property; `fehlt` when the window has no such property.
quint32 wert(xcb_connection_t *c, xcb_window_t w, xcb_atom_t eigenschaft, quint32 fehlt)
{
    const Antwort<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, eigenschaft, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr));
    // A missing property is answered with format 0 and so ends here too. The length is counted in
    // bytes, hence 4 for one value.
    if (!p || p->format != 32 || xcb_get_property_value_length(p.get()) < 4)
        return fehlt;
    return *static_cast<const quint32 *>(xcb_get_property_value(p.get()));
}

xcb_screen_t *bildschirm(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

// The child of the root window that holds w: its frame when the window manager gave it one.
xcb_window_t rahmen(xcb_connection_t *c, xcb_window_t w)
{
    const xcb_window_t root = bildschirm(c)->root;
    // Climbs until the parent is the root: for root > 50 > 40 > 30, starting at 30 gives 50. A
    // window without a frame is returned itself, and the root, having no parent, gives
    // XCB_WINDOW_NONE.
    while (w != XCB_WINDOW_NONE) {
        const Antwort<xcb_query_tree_reply_t> baum(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!baum)
            return XCB_WINDOW_NONE;
        if (baum->parent == root)
            return w;
        w = baum->parent;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

bool fenstermanagerLaeuft()
{
    xcb_connection_t *c = verbindung();
    return c && wert(c, bildschirm(c)->root, atom(c, "_NET_SUPPORTING_WM_CHECK"), 0) != 0;
}

quint32 von(const QWidget *w)
{
    // winId() creates the native window if there is none yet.
    return w ? quint32(w->window()->winId()) : 0;
}

quint32 transientFuer(quint32 fenster)
{
    xcb_connection_t *c = verbindung();
    return c && fenster ? wert(c, fenster, XCB_ATOM_WM_TRANSIENT_FOR, 0) : 0;
}

bool gezeigt(quint32 fenster)
{
    xcb_connection_t *c = verbindung();
    if (!c || !fenster)
        return false;
    const Antwort<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, fenster), nullptr));
    // An iconified window has another WM_STATE. Without a window manager the property is normally
    // absent, wert() gives 0 and the window counts as not shown.
    constexpr quint32 NormalState = 1;
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE && wert(c, fenster, atom(c, "WM_STATE"), 0) == NormalState;
}

QRect lage(quint32 fenster)
{
    xcb_connection_t *c = verbindung();
    if (!c || !fenster)
        return {};
    const Antwort<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, fenster), nullptr));
    // The geometry's own position is relative to the parent, which may be a frame, so the window's
    // origin is translated to root coordinates. Width and height leave the frame out.
    const Antwort<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, fenster, bildschirm(c)->root, 0, 0), nullptr));
    if (!g || !t)
        return {};
    return QRect(t->dst_x, t->dst_y, g->width, g->height);
}

void schliesse(quint32 fenster)
{
    xcb_connection_t *c = verbindung();
    if (!c || !fenster)
        return;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = fenster;
    e.type = atom(c, "_NET_CLOSE_WINDOW");
    e.data.data32[0] = XCB_CURRENT_TIME;
    e.data.data32[1] = 2; // a request from a pager or a program, as wmctrl sends it
    // The message goes to the root window with the masks a window manager listens on; it is the
    // manager that then closes the window.
    xcb_send_event(c, 0, bildschirm(c)->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    xcb_flush(c);
}

bool stehtUeber(quint32 oben, quint32 unten)
{
    xcb_connection_t *c = verbindung();
    if (!c || !oben || !unten)
        return false;
    // Stacking order exists only among siblings, so the two frames are compared, not the windows
    // inside them.
    const xcb_window_t a = rahmen(c, oben);
    const xcb_window_t b = rahmen(c, unten);
    const Antwort<xcb_query_tree_reply_t> baum(
        xcb_query_tree_reply(c, xcb_query_tree(c, bildschirm(c)->root), nullptr));
    if (!baum || a == XCB_WINDOW_NONE || b == XCB_WINDOW_NONE || a == b)
        return false;
    // The root's children come bottom first.
    const xcb_window_t *kinder = xcb_query_tree_children(baum.get());
    int ia = -1, ib = -1;
    for (int i = 0; i < xcb_query_tree_children_length(baum.get()); ++i) {
        if (kinder[i] == a)
            ia = i;
        if (kinder[i] == b)
            ib = i;
    }
    // With the lower frame at index 2 and the upper at 5 this is true. A frame not found stays at
    // -1 and makes it false on either side.
    return ib >= 0 && ia > ib;
}

FremdesFenster::FremdesFenster()
{
    // xcb_connect() returns an object even on failure, so the destructor disconnects in either
    // case.
    m_verbindung = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_verbindung))
        return;
    xcb_screen_t *s = bildschirm(m_verbindung);
    m_fenster = xcb_generate_id(m_verbindung);
    const quint32 werte[] = {s->white_pixel};
    xcb_create_window(m_verbindung, XCB_COPY_FROM_PARENT, m_fenster, s->root, 0, 0, s->width_in_pixels,
                      s->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL, werte);
    const char titel[] = "Fremdes Programm";
    // The length is 16, without the terminating zero.
    xcb_change_property(m_verbindung, XCB_PROP_MODE_REPLACE, m_fenster, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof titel - 1, titel);
    xcb_map_window(m_verbindung, m_fenster);
    // Sends the buffered requests but does not wait for the window to appear; a test has to wait
    // for that itself.
    xcb_flush(m_verbindung);
}

FremdesFenster::~FremdesFenster()
{
    if (m_fenster)
        xcb_destroy_window(m_verbindung, m_fenster);
    xcb_disconnect(m_verbindung);
}

} // namespace xfenster
