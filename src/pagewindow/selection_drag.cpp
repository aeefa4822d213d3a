// The handle drag of a page window: the press that starts moving or resizing the selected
// elements, the moves that put their controls where the pointer takes them, and the release
// that writes them into the page; and the arrow keys on the handles, which run one such drag.

#include "pagewindow/selection_controller.h"

#include "base/program_options.h"
#include "base/text_fitting.h"
#include "editing/element_type.h"
#include "elements/input_codes.h"
#include "elements/picture_control.h"
#include "elements/selection_handle.h"
#include "elements/text_label.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/handle_drag.h"
#include "pagewindow/page_view.h"
#include "pagewindow/page_workspace.h"
#include "pagewindow/record_bounds.h"
#include "picture/frame_effect_strings.h"
#include "platform/rounding.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The point most recently taken for a handle drag (screen pixels for the mouse), shared by all
// page windows.
struct {
    qint32 X = 0;
    qint32 Y = 0;
} ZiehStart;

Lage lageVon(const QWidget *c)
{
    return {c->x(), c->y(), c->width(), c->height()};
}

// The records' place and size of an element, from the bounds its control has reached.
QRect rechteck(const Lage &l)
{
    return QRect(l.Left, l.Top, l.Width, l.Height);
}

} // namespace

void SelectionController::verbergeFuerZug(QWidget *c, bool haeltMaus)
{
    if (!haeltMaus) {
        c->hide();
        return;
    }
    // Hiding the widget that took the press would end the gesture: it is drawn as nothing.
    auto *nichts = new QGraphicsOpacityEffect(c);
    nichts->setOpacity(0.0);
    c->setGraphicsEffect(nichts);
    m_zugUnsichtbar = c;
}

void SelectionController::zeigeNachZug(QWidget *c)
{
    if (c == m_zugUnsichtbar) {
        c->setGraphicsEffect(nullptr);
        m_zugUnsichtbar.clear();
    }
    c->show();
}

bool SelectionController::gemerkt(int i) const
{
    const std::size_t k = std::size_t(i);
    return k < m_zugVorher.size() && !m_zugVorher[k].Typ.isEmpty() && m_zugVorher[k].Typ == m_auswahl[i].Typ
           && m_zugVorher[k].Nr == m_auswahl[i].Nr;
}

void SelectionController::Fokus_MouseDown(int, int, int, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (m_ziehenAktiv)
        return;
    if (m_tastaturZiehen) {
        m_startX = rundeGerade(X);
        m_startY = rundeGerade(Y);
    } else {
        ZiehStart.X = rundeGerade(Bildschirmpunkt.x());
        ZiehStart.Y = rundeGerade(Bildschirmpunkt.y());
        m_startX = ZiehStart.X;
        m_startY = ZiehStart.Y;
        // A move to the point of the press changes nothing.
        m_letzteX = ZiehStart.X;
        m_letzteY = ZiehStart.Y;
    }
    m_ziehenAktiv = -1;
    // The keyboard moves in sight; the gesture keeps its mode whatever the option does meanwhile.
    m_ziehenLive = Optionen.LiveMove != 0 || m_tastaturZiehen != 0;
    m_startRahmen = m_rahmen;

    // The widget that took a mouse press keeps the moves and the release.
    merkeEintraege(m_tastaturZiehen ? nullptr : QApplication::widgetAt(Bildschirmpunkt.toPoint()));
    if (m_ziehenLive)
        return;

    setzeWerkzeugknoepfe(7, 10, false);
    // A pressed handle stays in place, drawn as nothing, until the release.
    zeigeAnker(false);
    m_umriss = m_startRahmen;
    Timer2->start();
}

void SelectionController::merkeEintraege(QWidget *Gedrueckt)
{
    m_zugVorher.clear();
    m_zugVorher.resize(std::size_t(std::max(0, m_auswahl.ubound()) + 1));
    for (int i = 1; i <= m_auswahl.ubound(); ++i) {
        if (!eintragLebt(i))
            continue;
        AuswahlEintrag &e = m_auswahl[i];
        QWidget *c = m_teile.steuerelement(e.Typ, e.Nr);
        const Lage l = lageVon(c);
        e.Left = l.Left;
        e.Top = l.Top;
        e.Width = l.Width;
        e.Height = l.Height;
        // The record as it is before the gesture, for the undo step of the release.
        ZugVorher &v = m_zugVorher[std::size_t(i)];
        v.Typ = e.Typ;
        v.Nr = e.Nr;
        if (istSlot(m_fenster.Tag()))
            v.Satz.merke(Seitendaten[m_fenster.Tag()], *elementartAusTyp(e.Typ), e.Nr);
        if (!m_ziehenLive)
            verbergeFuerZug(c, Gedrueckt && (Gedrueckt == c || c->isAncestorOf(Gedrueckt)));
    }
}

void SelectionController::Fokus_MouseMove(int Index, int, int, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (m_tastaturZiehen) {
        ZiehStart.X = rundeGerade(X);
        ZiehStart.Y = rundeGerade(Y);
    } else {
        ZiehStart.X = rundeGerade(Bildschirmpunkt.x());
        ZiehStart.Y = rundeGerade(Bildschirmpunkt.y());
        // The point the travel is computed from: a repeated one changes nothing.
        if (ZiehStart.X == m_letzteX && ZiehStart.Y == m_letzteY)
            return;
        m_letzteX = ZiehStart.X;
        m_letzteY = ZiehStart.Y;
    }
    // Several elements are only ever moved together.
    if (m_auswahl.ubound() > 1)
        Index = anfasser::Mitte;
    if (!m_ziehenAktiv || Index < 0 || Index > 8)
        return;

    const qint32 dx = qint32(qint64(ZiehStart.X) - m_startX);
    const qint32 dy = qint32(qint64(ZiehStart.Y) - m_startY);
    // An entry that came into the list during the gesture has no bounds from the press: it
    // stays where it is.
    for (int i = 1; i <= m_auswahl.ubound(); ++i) {
        if (eintragLebt(i) && gemerkt(i))
            ziehEintrag(m_auswahl[i], Index, dx, dy);
    }
    BerechneAuswahlRahmen(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height);
    SetzAnkerAlt(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height);
}

void SelectionController::ziehEintrag(const AuswahlEintrag &e, int Anfasser, qint32 dx, qint32 dy)
{
    QWidget *c = m_teile.steuerelement(e.Typ, e.Nr);
    const Lage start{e.Left, e.Top, e.Width, e.Height};
    const Lage jetzt = lageVon(c);
    SeiteTyp *seite = istSlot(m_fenster.Tag()) ? &Seitendaten[m_fenster.Tag()] : nullptr;

    if (e.Typ != QLatin1String("Text")) {
        // The entry's own record says whether it keeps its proportions.
        std::optional<QSize> proportion;
        if (e.Typ == QLatin1String("Bild") && seite && seite->Bilder.contains(e.Nr)) {
            const BildTyp &b = seite->Bilder[e.Nr];
            if (b.Proportional != 0)
                proportion = QSize(b.OriginalBreite, b.OriginalHoehe);
        }
        c->setGeometry(rechteck(ziehBox(Anfasser, start, jetzt, dx, dy, proportion)));
        return;
    }

    auto *label = static_cast<Textelement *>(c);
    if (!seite || !seite->Texte.contains(e.Nr))
        return;
    TextTyp &t = seite->Texte[e.Nr];
    const QString text = t.Text;
    const qint32 umbruch = t.UmbruchImWort;
    const QFont schrift = label->Font();
    TextMessung messung;
    messung.passeSchriftAn = [&](qint32 B, qint32 H, qint32 &fitW, qint32 &fitH, float &groesse) {
        PasseSchriftAn(B, H, text, fitW, fitH, groesse, schrift);
    };
    messung.brecheUm = [&](qint32 B, qint32 H, qint32 &fitW, qint32 &fitH) {
        return BrecheTextUm(B, H, text, fitW, fitH, schrift, umbruch);
    };
    const TextZug zug = ziehText(Anfasser, start, jetzt, dx, dy, t.Groessenverhalten, messung);
    if (zug.Schriftgroesse) {
        QFont f = schrift;
        f.setPointSizeF(std::max(1.0f, *zug.Schriftgroesse));
        label->SetzeFont(f);
    }
    if (zug.Caption) {
        label->SetzeCaption(*zug.Caption);
        t.Anzeigetext() = *zug.Caption;
    }
    label->setGeometry(rechteck(zug.lage));
}

void SelectionController::Fokus_MouseUp(int, int, int, qreal, qreal, QPointF)
{
    if (!m_ziehenAktiv)
        return;
    if (!m_ziehenLive) {
        if (Timer2->isActive())
            Timer2->stop(); // no frame was ever drawn
        else
            m_teile.Rueckmeldung.loescheRahmen();
    }
    m_ziehenAktiv = 0;

    // Showing a picture anew would select it alone: the selection is locked meanwhile. A
    // message of the picture's presentation may let the window go.
    const QPointer<SelectionController> selbst(this);
    m_sperre = -1;
    {
        const auto entsperren = qScopeGuard([&] {
            if (selbst)
                m_sperre = 0;
        });
        for (int i = 1; selbst && i <= m_auswahl.ubound(); ++i) {
            if (eintragLebt(i))
                beendeEintrag(i);
        }
    }
    if (!selbst)
        return;
    m_zugVorher.clear();
    // A control drawn as nothing whose entry has gone meanwhile comes back as well.
    if (m_zugUnsichtbar)
        zeigeNachZug(m_zugUnsichtbar);

    // A selection taken away during the gesture (the elements deleted) stays away.
    if (m_fokusNr == 0)
        return;
    SetzAnker(m_fokusTyp, m_fokusNr, -1);
    zeigeAnker(true);
}

void SelectionController::beendeEintrag(int i)
{
    const AuswahlEintrag e = m_auswahl[i];
    const Elementart art = *elementartAusTyp(e.Typ);
    QWidget *c = m_teile.steuerelement(art, e.Nr);
    if (!istSlot(m_fenster.Tag())) {
        zeigeNachZug(c);
        return;
    }
    const int slot = m_fenster.Tag();

    // The "before" is the record at the press: the moves may have rewritten a wrapping text's
    // lines. An entry that came into the list during the gesture has its record as it is now.
    UndoVorherTyp vorher;
    if (gemerkt(i))
        vorher = m_zugVorher[std::size_t(i)].Satz;
    else
        vorher.merke(Seitendaten[slot], art, e.Nr);

    mitElementfeld(Seitendaten[slot], art, [&](auto &feld) { schreibeLage(feld, e.Nr, c); });
    zeigeNachZug(c);
    switch (art) {
    case Elementart::Bild: {
        BildTyp &b = Seitendaten[slot].Bilder[e.Nr];
        // A rendered copy that no longer fits its box within a factor 1.1 is rendered anew;
        // otherwise the control stretches it.
        if ((HatRahmen(b.Rahmenstring()) || Album.LadenVerkleinert != 0)
            && mussNeuGerendertWerden(b.DarstellBreite, b.DarstellHoehe, c->width(), c->height())) {
            if (Bildelement *bild = m_teile.Image1(e.Nr))
                bild->SetzeTag(QString());
            ZeigeBild(slot, e.Nr, 0);
            if (!seitenansichtVon(slot) || !istSlot(slot))
                return;
        }
        break;
    }
    case Elementart::Text:
        Seitendaten[slot].Texte[e.Nr].Schrift.Groesse = rundeGerade(static_cast<Textelement *>(c)->Font().pointSizeF());
        break;
    case Elementart::Panorama:
    case Elementart::Suchmaschine:
        break;
    }
    SeitenStatusListe[slot].Geaendert = -1;
    Album.Geaendert = -1;
    m_fenster.NeuUndo(QStringLiteral("Größenänderung"), e.Typ, e.Nr, vorher);
}

void SelectionController::Timer2_Timer()
{
    Timer2->stop();
    m_teile.Rueckmeldung.ZeigeRahmen(m_umriss);
}

// ---- the keys on the handles -------------------------------------------------------------------

namespace {

// The point from which a keyboard gesture pulls its handle.
constexpr qreal tastenstart = 100;

} // namespace

void SelectionController::Fokus_KeyDown(int, int KeyCode, int Shift)
{
    // No selection shown, or the handles put away by a mouse gesture: the key does nothing.
    if (!ankerSichtbar())
        return;
    // A key while the mouse moves the selection would pull it from the mouse's start point.
    if (m_ziehenAktiv)
        return;
    if (KeyCode == tastencodes::Enter) {
        m_fenster.Fokus_DblClick(1);
        return;
    }
    if (KeyCode < tastencodes::Links || KeyCode > tastencodes::Runter)
        return;
    if (Shift < 0 || Shift > (umschalttaste::Shift | umschalttaste::Strg))
        return;

    const bool waagrecht = KeyCode == tastencodes::Links || KeyCode == tastencodes::Rechts;
    const int richtung = KeyCode == tastencodes::Links || KeyCode == tastencodes::Hoch ? -1 : 1;
    const bool raster = Optionen.RasterBenutzen != 0;
    const qint64 schritt = !raster ? 1 : (waagrecht ? Optionen.RasterBreite : Optionen.RasterHoehe);
    const bool groesse = (Shift & umschalttaste::Shift) != 0;
    const bool text = m_fokusTyp == QLatin1String("Text");
    // Shift resizes by the right or the bottom edge; a text by ten or twenty steps.
    const bool fuenffach = (Shift & umschalttaste::Strg) != 0;
    qint64 schritte = fuenffach ? 5 : 1;
    if (groesse && text)
        schritte = fuenffach ? 20 : 10;
    const int anfasser = !groesse ? 8 : (waagrecht ? 3 : 5);
    const qint64 weg = richtung * schritte * schritt;
    tastaturZug(anfasser, waagrecht ? weg : 0, waagrecht ? 0 : weg, groesse && text);
}

void SelectionController::tastaturZug(int Anfasser, qint64 dx, qint64 dy, bool TextGroesse)
{
    // A grid of absurd size still gives a point the drag can hold.
    constexpr qint64 weit = qint64(1) << 24;
    const qreal zielX = tastenstart + qreal(std::clamp(dx, -weit, weit));
    const qreal zielY = tastenstart + qreal(std::clamp(dy, -weit, weit));

    const QPointer<SelectionController> selbst(this);
    m_tastaturZiehen = -1;
    Fokus_MouseDown(Anfasser, 0, 0, tastenstart, tastenstart, QPointF());
    // The text's font follows its box while the keys resize it.
    const int tag = m_fenster.Tag();
    if (TextGroesse && istSlot(tag) && Seitendaten[tag].Texte.contains(m_fokusNr))
        Seitendaten[tag].Texte[m_fokusNr].Groessenverhalten = 1;
    Fokus_MouseMove(Anfasser, 0, 0, zielX, zielY, QPointF());
    Fokus_MouseUp(Anfasser, 0, 0, tastenstart, tastenstart, QPointF());
    if (selbst)
        m_tastaturZiehen = 0;
}
