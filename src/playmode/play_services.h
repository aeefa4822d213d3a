#pragma once
// What play mode uses of the windows above it: the main window's play and stop buttons, its
// counter of seconds towards the page advance and its one-second timer, the active page window,
// the page navigation by name, the hidden media control, and the open page windows with their
// element controls. The page windows and the main window lie above play mode, so the program
// installs the implementation at start-up; tests install their own.
//
// Until one is installed, a default stands in: the buttons are disabled, the counter and the
// timer's state are kept here, no page window is open or active, the navigation opens nothing
// and there is no media control.

#include "elements/control_array.h"

#include <QString>

#include <memory>
#include <vector>

class Bildelement;
class EffektRegen;
class EffektUnterwasser;
class Mediensteuerung;
class Orbik;
class QWidget;
class SuchMaschine;
class Textelement;

// One open page window as play mode works on it.
class Spielfenster {
public:
    virtual ~Spielfenster();
    // The page slot the window shows.
    virtual int Tag() const = 0;
    // The page canvas that holds the element controls.
    virtual QWidget *PicWorkspace() const = 0;
    // Deselects every element and hides the selection handles.
    virtual void PicWorkspace_Click() = 0;
    // Brings a control of the canvas in front of every element.
    virtual void ZOrder(QWidget *Steuerelement) = 0;
    virtual Steuerelementfeld<Bildelement> &Image1() = 0;
    virtual Steuerelementfeld<Textelement> &Label1() = 0;
    virtual Steuerelementfeld<Orbik> &Orbik1() = 0;
    virtual Steuerelementfeld<SuchMaschine> &Suchmaschine() = 0;
    // Lets a click on an overlay of the canvas reach the window for as long as both live: on
    // rain or snow its rainclick, on underwater waves its underwaterclick, with the overlay's
    // ElementIndex.
    virtual void verbindeKlicks(EffektRegen &Overlay) = 0;
    virtual void verbindeKlicks(EffektUnterwasser &Overlay) = 0;
};

class Spieldienste {
public:
    virtual ~Spieldienste();

    // The main tool bar's buttons 21 (play) and 22 (stop).
    virtual bool ToolbarEnabled(int Nummer);
    virtual void SetzeToolbarEnabled(int Nummer, bool Enabled);
    // The main window's counter of seconds towards the page advance (ZeitWeiter).
    virtual qint32 ZeitWeiter();
    virtual void SetzeZeitWeiter(qint32 Wert);
    // The main window's one-second timer of the page advance (tmrAnimation).
    virtual bool AnimationEnabled();
    virtual void SetzeAnimationEnabled(bool Enabled);
    // The open page windows, in ascending slot order.
    virtual std::vector<std::unique_ptr<Spielfenster>> Seitenfenster();
    // The main window's active page window: its slot (Tag), 0 when none is active; its caption.
    virtual int AktiveSeite();
    virtual QString AktiveCaption();
    // Opens the page called Name (any letter case), or the one Versatz places after it in the
    // page list, around its ends; nothing when no page has that name.
    virtual void GeheZuSeite(const QString &Name, int Versatz);
    // The main window's hidden media control; null for none.
    virtual Mediensteuerung *MMControl1();
    // A hint for the user that must not stop the show (the main window's status line); the
    // default tells nobody.
    virtual void ZeigeHinweis(const QString &Text);

private:
    qint32 m_zeitWeiter = 0;
    bool m_animation = false;
};

// The installed implementation (the default while none is installed).
Spieldienste &spieldienste();
// Installs the implementation; the caller keeps ownership. nullptr restores the default.
void setzeSpieldienste(Spieldienste *Dienste);
