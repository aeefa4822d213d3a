// The handle drag of a page window: the press that starts moving or resizing the selected
// elements, the moves that put their controls where the pointer takes them, and the release
// that writes them into the page.

#include "pagewindow/page_window.h"

#include "base/program_options.h"
#include "base/text_fitting.h"
#include "editing/element_typ.h"
#include "elements/selection_handle.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/handle_drag.h"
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

void frmNotePad::verbergeFuerZug(QWidget *c, bool haeltMaus)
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

void frmNotePad::zeigeNachZug(QWidget *c)
{
    if (c == m_zugUnsichtbar) {
        c->setGraphicsEffect(nullptr);
        m_zugUnsichtbar.clear();
    }
    c->show();
}

bool frmNotePad::gemerkt(int i) const
{
    const std::size_t k = std::size_t(i);
    return k < m_zugVorher.size() && !m_zugVorher[k].Typ.isEmpty() && m_zugVorher[k].Typ == Auswahl[i].Typ
           && m_zugVorher[k].Nr == Auswahl[i].Nr;
}

void frmNotePad::Fokus_MouseDown(int, int, int, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (ZiehenAktiv)
        return;
    if (TastaturZiehen) {
        MausStartX = rundeGerade(X);
        MausStartY = rundeGerade(Y);
    } else {
        ZiehStart.X = rundeGerade(Bildschirmpunkt.x());
        ZiehStart.Y = rundeGerade(Bildschirmpunkt.y());
        MausStartX = ZiehStart.X;
        MausStartY = ZiehStart.Y;
        // A move to the point of the press changes nothing.
        LetzteMausX = ZiehStart.X;
        LetzteMausY = ZiehStart.Y;
    }
    ZiehenAktiv = -1;
    // The keyboard moves in sight; the gesture keeps its mode whatever the option does meanwhile.
    ZiehenLive = Optionen.LiveMove != 0 || TastaturZiehen != 0;
    StartRahmen = AuswahlRahmen;

    m_zugVorher.clear();
    m_zugVorher.resize(std::size_t(std::max(0, Auswahl.ubound()) + 1));
    // The widget that took a mouse press keeps the moves and the release.
    QWidget *gedrueckt = TastaturZiehen ? nullptr : QApplication::widgetAt(Bildschirmpunkt.toPoint());
    for (int i = 1; i <= Auswahl.ubound(); ++i) {
        if (!eintragLebt(i))
            continue;
        AuswahlEintrag &e = Auswahl[i];
        QWidget *c = steuerelement(e.Typ, e.Nr);
        const Lage l = lageVon(c);
        e.Left = l.Left;
        e.Top = l.Top;
        e.Width = l.Width;
        e.Height = l.Height;
        // The record as it is before the gesture, for the undo step of the release.
        ZugVorher &v = m_zugVorher[std::size_t(i)];
        v.Typ = e.Typ;
        v.Nr = e.Nr;
        if (istSlot(m_tag))
            v.Satz.merke(Seitendaten[m_tag], *elementartAusTyp(e.Typ), e.Nr);
        if (!ZiehenLive)
            verbergeFuerZug(c, gedrueckt && (gedrueckt == c || c->isAncestorOf(gedrueckt)));
    }
    if (ZiehenLive)
        return;

    setzeWerkzeugknoepfe(7, 10, false);
    // A pressed handle stays in place, drawn as nothing, until the release.
    for (Anwahl *h : Fokus)
        h->setVisible(false);
    UmrissRahmen = StartRahmen;
    Timer2->start();
}

void frmNotePad::Fokus_MouseMove(int Index, int, int, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (TastaturZiehen) {
        ZiehStart.X = rundeGerade(X);
        ZiehStart.Y = rundeGerade(Y);
    } else {
        ZiehStart.X = rundeGerade(Bildschirmpunkt.x());
        ZiehStart.Y = rundeGerade(Bildschirmpunkt.y());
        // The point the travel is computed from: a repeated one changes nothing.
        if (ZiehStart.X == LetzteMausX && ZiehStart.Y == LetzteMausY)
            return;
        LetzteMausX = ZiehStart.X;
        LetzteMausY = ZiehStart.Y;
    }
    // Several elements are only ever moved together.
    if (Auswahl.ubound() > 1)
        Index = anfasser::Mitte;
    if (!ZiehenAktiv || Index < 0 || Index > 8)
        return;

    const qint32 dx = qint32(qint64(ZiehStart.X) - MausStartX);
    const qint32 dy = qint32(qint64(ZiehStart.Y) - MausStartY);
    // An entry that came into the list during the gesture has no bounds from the press: it
    // stays where it is.
    for (int i = 1; i <= Auswahl.ubound(); ++i) {
        if (eintragLebt(i) && gemerkt(i))
            ziehEintrag(Auswahl[i], Index, dx, dy);
    }
    BerechneAuswahlRahmen(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height);
    SetzAnkerAlt(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height);
}

void frmNotePad::ziehEintrag(const AuswahlEintrag &e, int Anfasser, qint32 dx, qint32 dy)
{
    QWidget *c = steuerelement(e.Typ, e.Nr);
    const Lage start{e.Left, e.Top, e.Width, e.Height};
    const Lage jetzt = lageVon(c);
    SeiteTyp *seite = istSlot(m_tag) ? &Seitendaten[m_tag] : nullptr;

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

void frmNotePad::Fokus_MouseUp(int, int, int, qreal, qreal, QPointF)
{
    if (!ZiehenAktiv)
        return;
    if (!ZiehenLive) {
        if (Timer2->isActive())
            Timer2->stop(); // no frame was ever drawn
        else
            Rueckmeldung->loescheRahmen();
    }
    ZiehenAktiv = 0;

    // Showing a picture anew would select it alone: the selection is locked meanwhile. A
    // message of the picture's presentation may let the window go.
    const QPointer<frmNotePad> selbst(this);
    AuswahlSperre = -1;
    {
        const auto entsperren = qScopeGuard([&] {
            if (selbst)
                AuswahlSperre = 0;
        });
        for (int i = 1; selbst && i <= Auswahl.ubound(); ++i) {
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
    if (FokusNr == 0)
        return;
    SetzAnker(FokusTyp, FokusNr, -1);
    for (Anwahl *h : Fokus)
        h->setVisible(true);
}

void frmNotePad::beendeEintrag(int i)
{
    const AuswahlEintrag e = Auswahl[i];
    const Elementart art = *elementartAusTyp(e.Typ);
    QWidget *c = steuerelement(art, e.Nr);
    if (!istSlot(m_tag)) {
        zeigeNachZug(c);
        return;
    }
    const int slot = m_tag;

    // The "before" is the record at the press: the moves may have rewritten a wrapping text's
    // lines. An entry that came into the list during the gesture has its record as it is now.
    if (gemerkt(i))
        UndoVorher = m_zugVorher[std::size_t(i)].Satz;
    else
        UndoVorher.merke(Seitendaten[slot], art, e.Nr);

    mitElementfeld(Seitendaten[slot], art, [&](auto &feld) { schreibeLage(feld, e.Nr, c); });
    zeigeNachZug(c);
    switch (art) {
    case Elementart::Bild: {
        BildTyp &b = Seitendaten[slot].Bilder[e.Nr];
        // A rendered copy that no longer fits its box within a factor 1.1 is rendered anew;
        // otherwise the control stretches it.
        if ((HatRahmen(b.Rahmenstring()) || Album.LadenVerkleinert != 0)
            && mussNeuGerendertWerden(b.DarstellBreite, b.DarstellHoehe, c->width(), c->height())) {
            if (Bildelement *bild = Image1(e.Nr))
                bild->SetzeTag(QString());
            ZeigeBild(slot, e.Nr, 0);
            if (!SeitenfensterVon(slot) || !istSlot(slot))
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
    NeuUndo(QStringLiteral("Größenänderung"), e.Typ, e.Nr);
}

void frmNotePad::Timer2_Timer()
{
    Timer2->stop();
    Rueckmeldung->ZeigeRahmen(UmrissRahmen);
}
