// The page window's texts: the font of the main window's font controls, for the selected texts
// and for a new text.

#include "pagewindow/page_window.h"

#include "base/font_size.h"
#include "editing/element_typ.h"
#include "elements/selection_handle.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"

#include <algorithm>

qint32 letzteSchriftgroesse = 10;

namespace {

qint16 schalter(int Nummer)
{
    return hauptfenster().ToolbarValue(Nummer) != 0 ? qint16(-1) : qint16(0);
}

} // namespace

void frmNotePad::Font_Change()
{
    if (AuswahlSperre || !istSlot(m_tag))
        return;
    // A click on the free workspace has put the selection away: the font only waits for the
    // next new text.
    if (Fokus[8]->isHidden())
        return;

    // The texts of the selection as it stands, each once.
    std::vector<qint32> texte;
    for (int i = 1; i <= Auswahl.ubound(); ++i) {
        const AuswahlEintrag &e = Auswahl[i];
        if (e.Nr < 1 || e.Typ != QLatin1String("Text") || !eintragLebt(i))
            continue;
        if (std::find(texte.begin(), texte.end(), e.Nr) == texte.end())
            texte.push_back(e.Nr);
    }

    Hauptfensterdienste &h = hauptfenster();
    for (const qint32 nr : texte) {
        UndoVorher.merke(Seitendaten[m_tag], Elementart::Text, nr);
        SchriftFormat &s = Seitendaten[m_tag].Texte[nr].Schrift;
        s.Name = h.Schriftname();
        if (const std::optional<qint32> groesse = schriftgroesseAusText(h.Schriftgroesse())) {
            s.Groesse = *groesse;
            letzteSchriftgroesse = *groesse;
        } else {
            // The text keeps its size, and the box shows it from now on.
            h.SetzeSchriftgroesse(QString::number(s.Groesse));
        }
        s.Fett = schalter(14);
        s.Kursiv = schalter(15);
        s.Unterstrichen = schalter(16);
        s.Farbe = h.Schriftfarbe();
        FormatiereText(m_tag, nr);
        holeInReichweite(Seitendaten[m_tag].Texte[nr], Label1(nr));
        SeitenStatusListe[m_tag].Geaendert = -1;
        Album.Geaendert = -1;
        NeuUndo(QStringLiteral("ändern"), QStringLiteral("Text"), nr);
    }
    SetzAnker(QString(), 0, -1);
}

void frmNotePad::HoleSchriftFormat(SchriftFormat &Format)
{
    Hauptfensterdienste &h = hauptfenster();
    Format.Name = h.Schriftname();
    if (const std::optional<qint32> groesse = schriftgroesseAusText(h.Schriftgroesse()))
        letzteSchriftgroesse = *groesse;
    Format.Groesse = letzteSchriftgroesse;
    Format.Fett = schalter(14);
    Format.Kursiv = schalter(15);
    Format.Unterstrichen = schalter(16);
    Format.Farbe = h.Schriftfarbe();
}
