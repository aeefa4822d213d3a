#pragma once
// The insert tools of a page window: the press, moves and release on the free workspace with
// the feedback frame, the rubber band that selects what it touches, the new picture, text,
// panorama or search box in the dragged rectangle, and the batch insert of many pictures (the
// tool "Bilder", dropped files, the wizard). A page window has one, made on its workspace; the
// window's workspace events (PicWorkspace_MouseDown, ...) and its insert commands forward here.

#include "album/album_model.h"
#include "editing/alignment.h"
#include "pagewindow/page_parts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QMimeData;
class QTimer;
class SelectionController;

// The files of a batch insert that gave no picture are left out and named together in one
// message when the batch ends, each on a line "<file>: <reason>" (the loader's reason). While a
// collection is open (the album wizard's build, which runs a batch on each of its pages), they
// are gathered instead and named in one message when the outermost collection closes, each file
// once, with the first reason it was named with.
class NichtGeladeneBilder {
public:
    // A file that gave no picture, and why ("" when no reason is known).
    struct Datei {
        QString pfad;
        QString grund;
    };

    NichtGeladeneBilder();
    ~NichtGeladeneBilder();
    NichtGeladeneBilder(const NichtGeladeneBilder &) = delete;
    NichtGeladeneBilder &operator=(const NichtGeladeneBilder &) = delete;

    // Names Dateien at once, or gathers them while a collection is open; nothing for none.
    static void melde(const QList<Datei> &Dateien);

private:
    QList<Datei> m_dateien;
    NichtGeladeneBilder *m_aussen = nullptr;
};

class InsertTool : public QObject {
    Q_OBJECT
public:
    // The tools work on the window's parts and its selection, and ask the window (Einfuegen) for
    // its scroll ranges, its insert menu, its new texts and the element dialogs.
    InsertTool(const Seitenteile &Teile, SelectionController &Auswahl, Einfuegefenster &Einfuegen);

    // No frame being drawn (the window's loading).
    void leere();

    // Chooses the insert tool Werkzeug, whose button on the tool window is number Knopf: the
    // cross pointer on every page window and the button pressed.
    static void waehleWerkzeug(const QString &Werkzeug, int Knopf);

    // ---- the free workspace (the window's PicWorkspace_MouseDown, ...) -----------------------
    void MouseDown(int Button, int Shift, qreal X, qreal Y);
    void MouseMove(int Button, int Shift, qreal X, qreal Y);
    void MouseUp(int Button, int Shift, qreal X, qreal Y);
    void OLEDragDrop(const QMimeData *Data, qreal X, qreal Y);

    // ---- new elements (the window's FuegeElementEin, ...) -------------------------------------
    bool FuegeElementEin(const QString &Werkzeug, const Lage &Bereich);
    void starteBilderstapel(const QStringList &Pfade, qint32 left, qint32 top);
    void tmrBilderEinfuegen_Timer();
    bool batchWartet() const { return m_stapelWartet; }

private:
    // The feedback frame from the start point to the end point.
    void zeigeZiehrahmen();
    // Adds every live element the rubber band touches to the selection.
    void waehleImGummiband();
    // The new element of each kind in the rectangle.
    bool fuegeBildEin(int Seite, const Lage &Bereich);
    bool fuegePanoramaEin(int Seite, const Lage &Bereich);
    void fuegeSuchmaschineEin(int Seite, const Lage &Bereich);
    // Picture element n as the insert made it: the control (a hand pointer for a link), the
    // stacking entry and the step. False, and the element removed, when it has no file.
    bool behalteNeuesBild(int n);
    // The batch insert into page Seite, as the tick runs it.
    void fuegeBilderstapelEin(int Seite);
    // Selects the pictures Bilder (the first as the anchor) and scrolls them into sight.
    void waehleUndZeigeBilder(const QList<int> &Bilder);

    Teilefenster &m_fenster;
    Seitenteile m_teile;
    SelectionController &m_auswahl;
    Einfuegefenster &m_einfuegefenster;
    // The gesture's start point and the frame's end point as last drawn (workspace pixels), and
    // whether a frame is being drawn.
    qint32 MausStartX = 0;
    qint32 MausStartY = 0;
    qint32 MausEndeX = 0;
    qint32 MausEndeY = 0;
    qint16 RahmenAktiv = 0;
    // The batch insert's timer (200 ms, one tick), whether a batch waits for it and whether one
    // runs.
    QTimer *tmrBilderEinfuegen = nullptr;
    bool m_stapelWartet = false;
    bool m_stapelLaeuft = false;
};
