// Arranging the selected elements of a page window: the stacking-order commands and the
// alignment and distribution of their controls.

#include "pagewindow/page_window.h"

#include "editing/alignment.h"
#include "editing/element_type.h"
#include "pagewindow/record_bounds.h"
#include "pagewindow/selection_controller.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

// Turns the snapshot's type-and-number pairs into the number-first form that the stacking commands
// and Ausrichten work on.
QList<AuswahlElement> frmNotePad::auswahlElemente() const
{
    QList<AuswahlElement> liste;
    for (const auto &[typ, nr] : m_auswahl->schnappschuss())
        liste.append({nr, typ});
    return liste;
}

void frmNotePad::mnuTextGanzVorne_Click()
{
    ordneAuswahl(m_tag, auswahlElemente(), QString::fromLatin1(ebenenbefehl::GanzVorn));
}

void frmNotePad::mnuTextNachVorne_Click()
{
    ordneAuswahl(m_tag, auswahlElemente(), QString::fromLatin1(ebenenbefehl::NachVorn));
}

void frmNotePad::mnuTextNachHinten_Click()
{
    ordneAuswahl(m_tag, auswahlElemente(), QString::fromLatin1(ebenenbefehl::NachHinten));
}

void frmNotePad::mnuTextGanzHinten_Click()
{
    ordneAuswahl(m_tag, auswahlElemente(), QString::fromLatin1(ebenenbefehl::GanzHinten));
}

void frmNotePad::Ausrichten(const QString &Art)
{
    const std::optional<Ausrichtungsart> art = ausrichtungsart(Art);
    if (!art || !istSlot(m_tag))
        return;

    // The live elements of the selection, each once, with their controls as they stand now.
    struct Eintrag {
        AuswahlElement element;
        Elementart art;
        QWidget *control;
    };
    // Both lists grow together, so index i names the same element in each; an element without a
    // control is left out of both.
    QList<Eintrag> eintraege;
    QList<Lage> lagen;
    for (const AuswahlElement &e : lebendeAuswahl(m_tag, auswahlElemente())) {
        const Elementart a = *artAusWort(e.Art);
        QWidget *c = steuerelement(a, e.Nr);
        if (!c)
            continue;
        eintraege.append({e, a, c});
        lagen.append({c->x(), c->y(), c->width(), c->height()});
    }
    // All new places are computed from the old bounds before the first control moves, so no move
    // influences another.
    const QList<Lage> neu = richteAus(*art, lagen, m_auswahl->rahmen());

    SeiteTyp &seite = Seitendaten[m_tag];
    for (qsizetype i = 0; i < neu.size(); ++i) {
        const Eintrag &e = eintraege[i];
        // NeuUndo below stores UndoVorher, so the record must be captured before schreibeLage
        // overwrites it. Each element gets its own undo step: aligning three makes three.
        UndoVorher.merke(seite, e.art, e.element.Nr);
        // Only Left and Top are taken from the result. The control moves first because
        // schreibeLage is handed the control, so the record receives the place after
        // imRecordbereich has been applied.
        e.control->move(imRecordbereich(neu[i].Left), imRecordbereich(neu[i].Top));
        mitElementfeld(seite, e.art, [&e](auto &feld) { schreibeLage(feld, e.element.Nr, e.control); });
        SeitenStatusListe[m_tag].Geaendert = -1;
        Album.Geaendert = -1;
        NeuUndo(QStringLiteral("Größenänderung"), e.element.Art, e.element.Nr);
    }

    // The list stays; frame, handles and size text follow the moved controls.
    SetzAnker(fokusTyp(), fokusNr(), -1);
}
