// The page window's texts: a new text at a point, and the font of the main window's font
// controls for the selected texts and for a new text.

#include "pagewindow/page_window.h"

#include "base/font_size.h"
#include "editing/element_type.h"
#include "elements/core/stacking_list.h"
#include "elements/selection_handle.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/selection_controller.h"

#include <QPointer>

#include <algorithm>

qint32 letzteSchriftgroesse = 10;

namespace {

qint16 schalter(int Nummer)
{
    return hauptfenster().toolbarValue(Nummer) != 0 ? qint16(-1) : qint16(0);
}

} // namespace

void frmNotePad::TextEinfuegen(qint32 left, qint32 top, const QString &Text, bool Dialog, const SchriftFormat &Schrift)
{
    const int seite = m_tag;
    const int n = FreierTextIndex(seite);
    if (n < 1)
        return;
    setzeFokus(QStringLiteral("Text"), qint16(n));
    SeitenStatusListe[seite].Geaendert = -1;
    Album.Geaendert = -1;
    Textelement *c = Label1.Load(n);
    // A slot a deleted text left starts empty: nothing of that text (its link, its texts of the
    // day) passes to the new one.
    Seitendaten[seite].Texte[n] = TextTyp{};
    Seitendaten[seite].Texte[n].Groessenverhalten = 1;
    if (Dialog) {
        const QPointer<frmNotePad> selbst(this);
        oeffneTextdialog(*this, n);
        if (!selbst)
            return;
        c = Label1(n);
        if (!istSlot(seite) || !Seitendaten[seite].Texte.contains(n))
            return;
        if (!c || c->Caption().isEmpty()) {
            // No text: the element goes again. The page stays marked.
            Label1.Unload(n);
            Seitendaten[seite].Texte[n].Frei = -1;
            return;
        }
    } else {
        TextTyp &t = Seitendaten[seite].Texte[n];
        c->SetzeCaption(Text);
        t.Text = Text;
        t.Anzeigetext() = Text;
    }
    c->move(left, top);
    ZOrder(c);
    c->show();
    // The label takes the font as it is formatted, from the record.
    Seitendaten[seite].Texte[n].Schrift = Schrift;
    SetzeEbene(seite, n, QStringLiteral("text"), QStringLiteral("neu"));
    FormatiereText(seite, n);
    UndoVorher.Text = Seitendaten[seite].Texte[n];
    NeuUndo(QStringLiteral("Eingefügt"), QStringLiteral("Text"), n);
}

void frmNotePad::Font_Change()
{
    if (m_auswahl->gesperrt() || !istSlot(m_tag))
        return;
    // A click on the free workspace has put the selection away: the font only waits for the
    // next new text.
    if (m_auswahl->ankerVerborgen())
        return;

    // The texts of the selection as it stands, each once.
    std::vector<qint32> texte;
    const DynArray<AuswahlEintrag> &auswahl = m_auswahl->liste();
    for (int i = 1; i <= auswahl.ubound(); ++i) {
        const AuswahlEintrag &e = auswahl[i];
        if (e.Nr < 1 || e.Typ != QLatin1String("Text") || !m_auswahl->eintragLebt(i))
            continue;
        if (std::find(texte.begin(), texte.end(), e.Nr) == texte.end())
            texte.push_back(e.Nr);
    }

    Hauptfensterdienste &h = hauptfenster();
    for (const qint32 nr : texte) {
        UndoVorher.merke(Seitendaten[m_tag], Elementart::Text, nr);
        SchriftFormat &s = Seitendaten[m_tag].Texte[nr].Schrift;
        s.Name = h.schriftname();
        if (const std::optional<qint32> groesse = schriftgroesseAusText(h.schriftgroesse())) {
            s.Groesse = *groesse;
            letzteSchriftgroesse = *groesse;
        } else {
            // The text keeps its size, and the box shows it from now on.
            h.setzeSchriftgroesse(QString::number(s.Groesse));
        }
        s.Fett = schalter(14);
        s.Kursiv = schalter(15);
        s.Unterstrichen = schalter(16);
        s.Farbe = h.schriftfarbe();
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
    Format.Name = h.schriftname();
    if (const std::optional<qint32> groesse = schriftgroesseAusText(h.schriftgroesse()))
        letzteSchriftgroesse = *groesse;
    Format.Groesse = letzteSchriftgroesse;
    Format.Fett = schalter(14);
    Format.Kursiv = schalter(15);
    Format.Unterstrichen = schalter(16);
    Format.Farbe = h.schriftfarbe();
}
