#pragma once
// The panorama dialog "Eigenschaften zum Panorama- Steuerelement": the pictures of one
// panorama element and, for each, its nine hotspots (a rectangle and the picture it leads to),
// its timed jump, its 360-degree flag and its start zoom and view.
//
// The dialog keeps no copy of the element: it is made for the live viewer of the element (the
// page window's AktuellesPanorama) and reads every value from the viewer's members and writes
// every edit back at once, for the viewer's current picture. There is no OK and no cancel:
// "Schließen", Esc and the close box end it, and closing sets the viewer's NoEdit. Reading the
// viewer back into the page record, the undo step and marking the page changed are the
// caller's.
//
// The upper part is a preview of the current picture (Picture1) that zooms, pans and draws
// hotspots with the mouse; its rules are dialogs/panorama_preview_model.h. Each mouse button
// works in one of five modes, chosen in two columns of buttons: 0 move, 1 zoom in, 2 zoom out,
// 3 zoom to a rectangle, 4 draw the frame of the hotspot whose row is chosen. While a move or
// zoom press lasts, TimerMoveAuto runs the drawing step every 16 ms. Without a button held,
// the pointer over a hotspot highlights it; a press then opens the hotspot's picture.
//
// Pictures are added through the picture chooser (files the viewer does not show, ".ico",
// ".wmf", ".png" and ".emf", are offered for conversion into a JPEG beside them) or by dropping
// files on the picture list; a file dropped on the path box Text2 only fills it. A panorama
// holds at most 21 pictures.
//
// Show it with zeigeModal (dialog_services.h).

#include "dialogs/panorama_preview_model.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class GrafikButton;
class Orbik;
class Orbikvorschau;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QRadioButton;
class QScrollBar;
class QTimer;
class cDIBSection;

class FrmFrageOrbik : public QDialog {
    Q_OBJECT
public:
    // The picture and media chooser: the folder and the chosen names, ";" between them, or ""
    // when nothing was chosen.
    using Mediendateiwahl = std::function<QStringList()>;

    // The dialog for the viewer AktuellesPanorama, loaded at once (ending play mode first).
    FrmFrageOrbik(Orbik *AktuellesPanorama, Mediendateiwahl WaehleMediendatei, QWidget *parent = nullptr);
    ~FrmFrageOrbik() override;

    // ---- handlers (the controls run them; callable as the user's actions) ---------------------
    // The picture chosen in Cbo_URLs becomes the viewer's current picture: its values shown,
    // its path written, its file loaded into the preview.
    void Cbo_URLs_Click();
    // The picture chosen in Cbo_URLs into the preview at the fill zoom ("Full"), its top left
    // corner at the preview's; the file of the same name in the "bilder" folder under the
    // viewer's AlternativerPfad when the path gives no picture. Nothing while LadeSperre is set.
    void LadeURL();
    // Recomputes the zoom limits from the preview and the picture and applies the zoom name
    // Z_Typ ("min", "full", "max"; others change nothing).
    void checkZoom(const QString &Z_Typ);
    // Draws the rectangle of hotspot HotIndex (1 to 9) of the current picture highlighted over
    // the preview.
    void MachGrau(qint32 HotIndex);
    // The drawing step: a held zoom button's tick, the pan step, the limits and the paint.
    void TimerMoveAuto_Timer();
    void Picture1_MouseDown(int Button, int Shift, float X, float Y);
    void Picture1_MouseMove(int Button, int Shift, float X, float Y);
    void Picture1_MouseUp(int Button, int Shift, float X, float Y);
    // The zoom box: a number (or a zoom name) typed into it.
    void Text1_Change();
    // The picture filling the preview; the whole picture in view.
    void Cmd_Full_Click();
    void CmdMin_Click();
    // The preview's zoom and view become the current picture's start values.
    void cmdDieseAnsicht_Click();
    // "Hottis": all nine hotspots highlighted.
    void Command1_Click();
    // The hotspot rows shown for the scroll value (1 to 7): three at a time.
    void VScroll1_Change();
    // Row Index chosen; the lowest or highest visible row pages to the middle.
    void HotspotX_Click(int Index);
    // Pictures from the chooser, converted to JPEG where asked, added behind the last.
    void CmdSucheDatei_Click();
    // Files dropped on the picture list: each existing regular file added in turn.
    void Cbo_URLs_OLEDragDrop(const QMimeData *Data);
    // A file dropped on the path box: its path shown, nothing added.
    void Text2_OLEDragDrop(const QMimeData *Data);
    void cmdHilfe_Click();
    void CmdSchliessen_Click();

    // ---- state --------------------------------------------------------------------------------
    const orbikvorschau::Zustand &vorschau() const { return m_z; }
    // The hotspot highlighted under the pointer (0 none), and whether a press opened a
    // hotspot's picture and its release is still to come.
    int aktiverHotspot() const { return AktiverHotspot; }
    bool sprungGesperrt() const { return SprungSperre != 0; }
    // How many pictures the preview has read since the dialog opened.
    int ladevorgaenge() const { return m_ladevorgaenge; }

    void done(int Ergebnis) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *Objekt, QEvent *Ereignis) override;

private:
    // The controls; tests reach them by their object names.
    Orbikvorschau *Picture1 = nullptr;
    QComboBox *Cbo_URLs = nullptr;
    GrafikButton *CmdSucheDatei = nullptr;
    QLineEdit *Text2 = nullptr;
    QGroupBox *Frame4 = nullptr; // "Hotspot  X1, X2, Y1, Y2"
    std::array<QRadioButton *, OrbikModell::Hotspots> HotspotX{};
    std::array<QLineEdit *, OrbikModell::Hotspots> Txt_X1{};
    std::array<QLineEdit *, OrbikModell::Hotspots> Txt_X2{};
    std::array<QLineEdit *, OrbikModell::Hotspots> Txt_Y1{};
    std::array<QLineEdit *, OrbikModell::Hotspots> Txt_Y2{};
    std::array<QComboBox *, OrbikModell::Hotspots> Cbo_Hotspot{};
    QScrollBar *VScroll1 = nullptr;
    QGroupBox *Frame5 = nullptr; // "Bildaufruf nach Zeit (Video animation)"
    QLineEdit *Txt_Timebild = nullptr;
    QComboBox *Cbo_TimeBild = nullptr;
    QCheckBox *Check360 = nullptr;
    QComboBox *CMB_ZoomStartwerte = nullptr;
    QLineEdit *txtX_Startwert = nullptr;
    QLineEdit *txtY_Startwert = nullptr;
    GrafikButton *cmdDieseAnsicht = nullptr;
    QLineEdit *Text1 = nullptr;
    GrafikButton *Cmd_Full = nullptr;
    GrafikButton *CmdMin = nullptr;
    GrafikButton *Command1 = nullptr; // "Hottis"
    std::array<GrafikButton *, 5> OptLeftMouse{};
    std::array<GrafikButton *, 5> OptRightMouse{};
    GrafikButton *cmdHilfe = nullptr;
    GrafikButton *CmdSchliessen = nullptr;
    QTimer *TimerMoveAuto = nullptr;

    void baueSteuerelemente();
    void baueHotspotzeilen();
    void verbinde();
    void Form_Load();
    void LadeVomSteuerelement();
    void ZeigeBildwerte();
    // Adds the picture named in Text2 behind the last; false (after saying so) when the
    // panorama holds its 21 pictures already.
    bool BildHinzufuegen();
    // Whether the panorama holds all the pictures it can; says so when it does.
    bool istVoll();
    // Text2's file converted into a JPEG beside it when the answer (asked unless Antwort
    // holds "ja alle" or "nein alle") says so: Text2 names the JPEG, stays, or is emptied.
    void wandleUm(QString &Antwort, bool &FehlerGemeldet);
    // The list entry Position selected from code, running the list's handler; false, and the
    // selection as it was, when the list has no such entry (-1 clears the selection).
    bool waehleEintrag(QComboBox *Liste, int Position, const std::function<void()> &Handler);
    void zeigeZoom();
    // The mode (0 to 4) of the button value Button, -1 for none.
    int modus(int Button) const;
    void setzeEigenenZeiger(bool An);
    void zeigeBild(std::shared_ptr<const cDIBSection> Bild);
    // The viewer edited; a spare, empty one when it has gone.
    OrbikModell &panorama();

    QPointer<Orbik> m_panorama;
    OrbikModell m_ersatz;
    Mediendateiwahl m_waehle;
    QButtonGroup *m_linkeMaus = nullptr;
    QButtonGroup *m_rechteMaus = nullptr;
    QButtonGroup *m_hotspotzeilen = nullptr;

    // Image1: the current picture at its own size, shared with the store of pictures.
    std::shared_ptr<const cDIBSection> Image1;
    orbikvorschau::Zustand m_z;
    qint16 LadeSperre = 0;
    qint16 MausTaste = 0;
    qint32 MausStartX = 0;
    qint32 MausStartY = 0;
    qint32 HotspotStartX = 0;
    qint32 HotspotStartY = 0;
    qint32 AktiverHotspot = 0;
    qint32 SprungSperre = 0;
    bool m_eigenerZeiger = false;
    bool m_fuelltZoomliste = false;
    int m_ladevorgaenge = 0;
};
