#pragma once
// The selection of a page window and its handle drag: the list of selected elements with the
// frame round them, the nine handles on that frame (named "Fokus0" to "Fokus8"), the status
// text and the commands that follow the selection, and the gesture of a press, moves and a
// release on a handle (or on the focus element, or driven by the arrow keys) that moves or
// resizes the selected elements. A page window has one, made on its workspace; the window's
// handle events (Fokus_MouseDown, ...) and SetzAnker forward here. It also keeps the focus element, which the window's fokusTyp,
// fokusNr, setzeFokus and keinFokus read and set.

#include "album/album_model.h"
#include "editing/alignment.h"
#include "editing/undo_ring.h"
#include "pagewindow/page_parts.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <array>
#include <utility>
#include <vector>

class Anwahl;
class QTimer;
class QWidget;
class Rahmenebene;

// One entry of a page window's selection list: the element (index and kind word) and the
// bounds of its control when the current handle drag started.
struct AuswahlEintrag {
    qint32 Nr = 0;
    QString Typ;
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Width = 0;
    qint32 Height = 0;
};

class SelectionController : public QObject {
    Q_OBJECT
public:
    // The handles go onto the window's workspace, above what lies on it now; the drag's outline
    // goes into the feedback frames.
    explicit SelectionController(const Seitenteile &Teile);

    // Empty list, no frame, nothing locked, no gesture (the window's loading).
    void leere();

    // ---- the list -----------------------------------------------------------------------------
    // The entries 1 to the upper bound, and the frame as last computed.
    const DynArray<AuswahlEintrag> &liste() const { return m_auswahl; }
    const Lage &rahmen() const { return m_rahmen; }
    // Empties the list (the handles stay as they are).
    void leereListe();
    // True when entry i names an element whose record is live and whose control is loaded.
    bool eintragLebt(int i) const;
    // The entries (kind word, index) as they stand.
    std::vector<std::pair<QString, qint32>> schnappschuss() const;
    // Whether the entry (Typ, Nr) is listed.
    bool gelistet(const QString &Typ, int Nr) const;

    // The focus element: its kind word and its index (0: none). Clearing it keeps the kind word.
    const QString &fokusTyp() const { return m_fokusTyp; }
    qint16 fokusNr() const { return m_fokusNr; }
    void setzeFokus(const QString &Typ, qint16 Nr)
    {
        m_fokusNr = Nr;
        m_fokusTyp = Typ;
    }
    void keinFokus() { m_fokusNr = 0; }

    // Selecting and the font command are locked while the selection is being changed from code.
    bool gesperrt() const { return m_sperre != 0; }
    // The next click on the free workspace keeps the selection (a rubber band has just made it).
    void sperreKlick(bool Sperren) { m_klickSperre = Sperren ? -1 : 0; }

    // ---- selecting ---------------------------------------------------------------------------
    // The window's SetzAnker, BerechneAuswahlRahmen, SetzAnkerAlt and PicWorkspace_Click.
    void SetzAnker(const QString &Typ, qint32 bi, int Shift);
    void BerechneAuswahlRahmen(qint32 &Left, qint32 &Top, qint32 &Width, qint32 &Height);
    void SetzAnkerAlt(qint32 aLeft, qint32 aTop, qint32 aWidth, qint32 aHeight);
    void klick();
    // The status line and the bold, italic and underline buttons of the main window for this
    // selection, as the window becomes active; and their end as it closes.
    void zeigeImHauptfenster();
    void vergesseImHauptfenster();

    // ---- handles -----------------------------------------------------------------------------
    // Whether the handles are shown (a selection on the page; not during a gesture without live
    // moving); hidden also counts a window not shown.
    bool ankerSichtbar() const;
    bool ankerVerborgen() const;
    // Brings the handles in front of everything on the workspace.
    void hebeAnker();

    // ---- the handle drag (the window's Fokus_MouseDown, ...) ---------------------------------
    void Fokus_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Fokus_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Fokus_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt);
    void Fokus_KeyDown(int Index, int KeyCode, int Shift);
    void Timer2_Timer();
    bool ziehtGerade() const { return m_ziehenAktiv != 0; }

Q_SIGNALS:
    // The selection became something (true) or nothing (false): the commands that need a
    // selection (cut, copy, delete) follow it.
    void auswahlGeaendert(bool Ausgewaehlt);

private:
    void baueAnker(QWidget *Arbeitsflaeche);
    // The nine handles round the rectangle, brought in front of everything on the workspace.
    void platziereAnker(qreal L, qreal T, qreal W, qreal H);
    void zeigeAnker(bool Sichtbar);
    // The tool window's buttons Von to Bis.
    static void setzeWerkzeugknoepfe(int Von, int Bis, bool Enabled);
    // Enables or disables cut, copy and delete (menu and main tool bar).
    void setzeAuswahlbefehle(bool Enabled);
    // Takes up the press: every entry's bounds and record.
    void merkeEintraege(QWidget *Gedrueckt);
    // Whether entry i was in the list at the press (its bounds and record kept then).
    bool gemerkt(int i) const;
    // The handle drag's steps for one entry.
    void ziehEintrag(const AuswahlEintrag &e, int Anfasser, qint32 dx, qint32 dy);
    void beendeEintrag(int i);
    void verbergeFuerZug(QWidget *c, bool haeltMaus);
    void zeigeNachZug(QWidget *c);
    // The keyboard's handle drag: handle Anfasser pulled from (100, 100) by (dx, dy).
    void tastaturZug(int Anfasser, qint64 dx, qint64 dy, bool TextGroesse);

    Teilefenster &m_fenster;
    Seitenteile m_teile;
    // The nine selection handles: 0 top left, 1 top middle, 2 top right, 3 right middle,
    // 4 bottom right, 5 bottom middle, 6 bottom left, 7 left middle, 8 centre.
    std::array<Anwahl *, 9> m_anker{};

    DynArray<AuswahlEintrag> m_auswahl;
    QString m_fokusTyp;
    qint16 m_fokusNr = 0;
    Lage m_rahmen;
    qint16 m_sperre = 0;
    qint16 m_klickSperre = 0;

    // The handle drag: in progress; driven by the keyboard (the points are the events' X and Y);
    // its display mode (live, or hidden elements under a frame), chosen at the press; the start
    // point and the last point taken (screen pixels for the mouse); the selection frame at the
    // press; the outline on screen (or to be drawn); the 300 ms timer that draws the first
    // outline.
    qint16 m_ziehenAktiv = 0;
    qint16 m_tastaturZiehen = 0;
    bool m_ziehenLive = true;
    qint32 m_startX = 0;
    qint32 m_startY = 0;
    qint32 m_letzteX = 0;
    qint32 m_letzteY = 0;
    Lage m_startRahmen;
    Lage m_umriss;
    QTimer *Timer2 = nullptr;
    // The record of every entry at the press, the "before" of its undo step.
    struct ZugVorher {
        QString Typ;
        qint32 Nr = 0;
        UndoVorherTyp Satz;
    };
    std::vector<ZugVorher> m_zugVorher;
    // The element control that took the press, drawn as nothing while a gesture without live
    // moving runs (it holds the mouse).
    QPointer<QWidget> m_zugUnsichtbar;
};
