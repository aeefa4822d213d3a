// The page window's editing commands: its undo steps, and copy, cut, paste, delete and select
// all of the edit menu.

#include "pagewindow/page_window.h"

#include "base/message.h"
#include "editing/element_clipboard.h"
#include "editing/element_type.h"
#include "elements/core/stacking_list.h"
#include "elements/served_wait.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_menu_bar.h"
#include "pagewindow/picture_failure_watch.h"
#include "pagewindow/selection_controller.h"

#include <QAction>

template <class Fenster, class F>
decltype(auto) frmNotePad::mitSteuerelementfeld(Fenster &w, Elementart Art, F &&f)
{
    switch (Art) {
    case Elementart::Bild:
        return f(w.Image1);
    case Elementart::Panorama:
        return f(w.Orbik1);
    case Elementart::Suchmaschine:
        return f(w.Suchmaschine);
    case Elementart::Text:
        break;
    }
    return f(w.Label1);
}

// ---- undo -------------------------------------------------------------------------------------

void frmNotePad::NeuUndo(const QString &Aktion, const QString &Typ, qint32 cBI)
{
    NeuUndo(Aktion, Typ, cBI, UndoVorher);
}

void frmNotePad::NeuUndo(const QString &Aktion, const QString &Typ, qint32 Nr, const UndoVorherTyp &Vorher)
{
    m_undo->NeuUndo(Aktion, Typ, Nr, Vorher);
    ToolUndoRedo();
}

void frmNotePad::MachUndo()
{
    // A step that failed leaves the buttons as they were.
    if (m_undo->MachUndo(*this) == UndoRing::Ergebnis::Erledigt)
        ToolUndoRedo();
}

void frmNotePad::MachRedo()
{
    if (m_undo->MachRedo(*this) == UndoRing::Ergebnis::Erledigt)
        ToolUndoRedo();
}

void frmNotePad::abwaehlen()
{
    PicWorkspace_Click();
}

bool frmNotePad::istGeladen(Elementart Art, int Nr)
{
    return steuerelement(Art, Nr) != nullptr;
}

int frmNotePad::hoechsterElementindex(Elementart Art) const
{
    return mitSteuerelementfeld(*this, Art, [](const auto &feld) { return feld.UBound(); });
}

void frmNotePad::ladeSteuerelement(Elementart Art, int Nr)
{
    mitSteuerelementfeld(*this, Art, [Nr](auto &feld) { feld.Load(Nr); });
}

void frmNotePad::entladeSteuerelement(Elementart Art, int Nr)
{
    mitSteuerelementfeld(*this, Art, [Nr](auto &feld) { feld.Unload(Nr); });
    if (Art == Elementart::Bild)
        m_bildfehler->vergiss(Nr);
}

void frmNotePad::setzeRechteck(Elementart Art, int Nr)
{
    QWidget *c = steuerelement(Art, Nr);
    if (!c || !istSlot(m_tag))
        return;
    if (Art == Elementart::Text && Seitendaten[m_tag].Texte.contains(Nr)) {
        // A resize may have changed the label's lines or its font: they come back with the box,
        // which stays as the record holds it.
        const TextTyp box = Seitendaten[m_tag].Texte[Nr];
        FormatiereText(m_tag, Nr);
        TextTyp &t = Seitendaten[m_tag].Texte[Nr];
        t.Left = box.Left;
        t.Top = box.Top;
        t.Width = box.Width;
        t.Height = box.Height;
    }
    mitElementfeld(Seitendaten[m_tag], Art, [&](const auto &feld) {
        if (feld.contains(Nr))
            c->setGeometry(feld[Nr].Left, feld[Nr].Top, feld[Nr].Width, feld[Nr].Height);
    });
}

void frmNotePad::zeigeElement(Elementart Art, int Nr)
{
    switch (Art) {
    case Elementart::Bild:
        // The record put back may frame or change the same file otherwise: it is drawn anew.
        if (Bildelement *c = Image1(Nr))
            c->SetzeTag(QString());
        ZeigeBild(m_tag, Nr, 0);
        break;
    case Elementart::Text:
        ZeigeText(m_tag, Nr);
        break;
    case Elementart::Panorama:
        ZeigePanorama(m_tag, Nr);
        break;
    case Elementart::Suchmaschine:
        ZeigeSuchmaschine(m_tag, Nr);
        break;
    }
}

// ---- edit menu ----------------------------------------------------------------------------------

void frmNotePad::aktualisiereEinfuegen()
{
    const bool elemente = elementclipboard::hatElemente();
    m_menues->setzeEinfuegen(elemente);
    if (hauptfenster().aktivesKind() == this)
        hauptfenster().setzeToolbarEnabled(8, elemente);
}

void frmNotePad::mnuECopy_Click()
{
    if (!istSlot(m_tag))
        return;
    bool gelegt = false;
    std::optional<elementclipboard::Bildfehler> ohneBild;
    {
        // The windows go on while a helper reads the copied picture; Esc or a close break the
        // read off, and the clipboard then carries the elements without it.
        ServedWait warten(this);
        gelegt = elementclipboard::lege(elementclipboard::kopiere(m_tag, m_auswahl->schnappschuss()), &ohneBild);
    }
    if (!gelegt) {
        Meldung(QStringLiteral("Die Auswahl kann nicht kopiert werden: ein Text ist zu lang."), meldung::Kritisch,
                QStringLiteral("Fehler"));
        return;
    }
    // The elements are copied; the picture other programs would take from the clipboard is not
    // there, and the user is told why at the copy.
    if (ohneBild)
        Meldung(QStringLiteral("Die Auswahl wurde ohne das Bild kopiert:") + QChar(13) + ohneBild->Datei + QChar(13)
                    + ohneBild->Grund.text(),
                meldung::Information, QStringLiteral("Warnung"));
    // The clipboard tells every page window; this one follows at once.
    aktualisiereEinfuegen();
}

void frmNotePad::mnuECut_Click()
{
    mnuECopy_Click();
    mnuEDelete_Click();
}

void frmNotePad::mnuEDelete_Click()
{
    if (!istSlot(m_tag))
        return;
    for (const auto &[typ, nr] : m_auswahl->schnappschuss()) {
        // An entry listed twice, or of an element deleted since, finds nothing to delete.
        const std::optional<Elementart> art = elementartAusTyp(typ);
        if (!art || !elementLebt(Seitendaten[m_tag], *art, nr))
            continue;
        SetzeEbene(m_tag, nr, artwort(*art), QStringLiteral("löschen"));
        UndoVorher.merke(Seitendaten[m_tag], *art, nr);
        NeuUndo(QStringLiteral("löschen"), typ, nr);
        mitElementfeld(Seitendaten[m_tag], *art, [nr](auto &feld) { feld[nr].Frei = -1; });
        SeitenStatusListe[m_tag].Geaendert = -1;
        entladeSteuerelement(*art, nr);
    }
    // Nothing stays selected.
    m_auswahl->leereListe();
    m_auswahl->sperreKlick(false);
    PicWorkspace_Click();
}

void frmNotePad::mnuEPaste_Click()
{
    if (!istSlot(m_tag))
        return;
    const std::optional<ZwischenablageTyp> ablage = elementclipboard::hole();
    if (!ablage)
        return;
    for (int i = 1; i <= ablage->anzahl(); ++i) {
        const int x = elementclipboard::fuegeEin(m_tag, *ablage, i);
        if (x == 0)
            continue;
        const QString &typ = ablage->Typ[i];
        const Elementart art = *elementartAusTyp(typ);
        ladeSteuerelement(art, x);
        if (QWidget *c = steuerelement(art, x))
            ZOrder(c);
        PicWorkspace_Click();
        zeigeElement(art, x);
        setzeFokus(typ, qint16(x));
        SetzeEbene(m_tag, x, artwort(art), QStringLiteral("neu"));
        SetzAnker(typ, x, 0);
        NeuUndo(QStringLiteral("Eingefügt"), typ, x);
    }
}

void frmNotePad::mnuESelectAll_Click()
{
    if (!istSlot(m_tag))
        return;
    // Pictures, texts, panoramas, search boxes, each by index. No mark is left for a click that
    // a menu command does not bring.
    for (Elementart art : {Elementart::Bild, Elementart::Text, Elementart::Panorama, Elementart::Suchmaschine}) {
        const qint32 n = mitElementfeld(Seitendaten[m_tag], art, [](const auto &feld) { return feld.ubound(); });
        for (qint32 i = 1; i <= n; ++i) {
            if (elementLebt(Seitendaten[m_tag], art, i))
                SetzAnker(typwort(art), i, 1);
        }
    }
}

void frmNotePad::mnuETime_Click() {}
