#pragma once
// A page window's controls as tests and benchmarks reach them: the widgets by their object
// names, the element controls through the window.

#include "common/named_child.h"
#include "pagewindow/navigation_button.h"
#include "pagewindow/page_window.h"

#include <QPushButton>
#include <QScrollBar>
#include <QString>

#include <array>
#include <type_traits>

// The window's controls by their object names: the inner area, the workspace, the feedback
// frames, the scroll bars, a "-" or "+" button ("cmdHminus", "cmdHplus",
// "cmdVminus", "cmdVplus") and a navigation button ("PicZurueck", "PicInhalt", "PicVor").
inline QWidget *formflaeche(const frmNotePad *w)
{
    return benannt<QWidget>(w, QStringLiteral("Formflaeche"));
}
inline Arbeitsflaeche *arbeitsflaeche(const frmNotePad *w)
{
    return benannt<Arbeitsflaeche>(w, QStringLiteral("PicWorkspace"));
}
inline Rahmenebene *rueckmeldung(const frmNotePad *w)
{
    return benannt<Rahmenebene>(w, QStringLiteral("Rueckmeldung"));
}
inline QScrollBar *hscroll1(const frmNotePad *w)
{
    return benannt<QScrollBar>(w, QStringLiteral("HScroll1"));
}
inline QScrollBar *vscroll1(const frmNotePad *w)
{
    return benannt<QScrollBar>(w, QStringLiteral("VScroll1"));
}
inline QPushButton *schrittknopf(const frmNotePad *w, const QString &Name)
{
    return benannt<QPushButton>(w, Name);
}
inline Navigationsbild *navigationsbild(const frmNotePad *w, const QString &Name)
{
    return benannt<Navigationsbild>(w, Name);
}
// The three navigation buttons: back, contents, forward.
inline std::array<Navigationsbild *, 3> navigationsbilder(const frmNotePad *w)
{
    return {navigationsbild(w, QStringLiteral("PicZurueck")), navigationsbild(w, QStringLiteral("PicInhalt")),
            navigationsbild(w, QStringLiteral("PicVor"))};
}

// Element control i of the window by the array it belongs to: a picture (Image1), a text
// (Label1), a panorama (Orbik1), a search box (Suchmaschine); null when it is not loaded.
inline Bildelement *image1(const frmNotePad *w, int i)
{
    return w->steuerelement<Bildelement>(i);
}
inline Textelement *label1(const frmNotePad *w, int i)
{
    return w->steuerelement<Textelement>(i);
}
inline Orbik *orbik1(const frmNotePad *w, int i)
{
    return w->steuerelement<Orbik>(i);
}
inline SuchMaschine *suchmaschine(const frmNotePad *w, int i)
{
    return w->steuerelement<SuchMaschine>(i);
}

// The kind of element whose control is of class T.
template <class T>
constexpr Elementart elementartVon()
{
    if constexpr (std::is_same_v<T, Bildelement>)
        return Elementart::Bild;
    else if constexpr (std::is_same_v<T, Textelement>)
        return Elementart::Text;
    else if constexpr (std::is_same_v<T, Orbik>)
        return Elementart::Panorama;
    else {
        static_assert(std::is_same_v<T, SuchMaschine>, "no element control of this class");
        return Elementart::Suchmaschine;
    }
}

// Loads the control of element i of the class T's kind on the window, hidden and showing no
// record, as a page put together without its rebuild has it.
template <class T>
T *ladeElement(frmNotePad *w, int i)
{
    w->ladeSteuerelement(elementartVon<T>(), i);
    return w->steuerelement<T>(i);
}
