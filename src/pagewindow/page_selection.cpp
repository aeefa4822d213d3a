// The selection of a page window: the list of selected elements with its focus element, the
// frame round them, the nine handles on that frame, and the commands that follow it.

#include "pagewindow/page_window.h"

#include "base/program_options.h"
#include "elements/selection_handle.h"
#include "pagewindow/main_window_services.h"

#include <QAction>
#include <QRegularExpression>
#include <QTimer>

#include <array>

QAction *werkzeugknopfNr(int Nummer)
{
    static const std::array<const char *, 21> schluessel = {
        nullptr,        "Zeiger",          "Bild",           "Bilder",      "Text",     "Panorama",
        "Suchmaschine", "Vordergrund",     "VordergrundEins", "HintergrundEins", "Hintergrund",
        "ShowGrid",     "UseGrid",         "SetTop",         "SetDown",     "SetLeft",  "SetRight",
        "setCenterHor", "setCenterVer",    "setAuftHor",     "setAuftVer"};
    if (Nummer < 1 || Nummer > 20)
        return nullptr;
    // A button the tool window does not have is passed over.
    return hauptfenster().werkzeugknopf(QString::fromLatin1(schluessel[std::size_t(Nummer)]));
}

namespace {

QString statustext(qint32 Left, qint32 Top, qint32 Width, qint32 Height)
{
    return QStringLiteral("B:%1 H:%2   L:%3 T:%4").arg(Width).arg(Height).arg(Left).arg(Top);
}

// True when the status line describes a selection (statustext).
bool zeigtAuswahl(const QString &Status)
{
    static const QRegularExpression auswahl(QStringLiteral("^B:-?\\d+ H:-?\\d+   L:-?\\d+ T:-?\\d+$"));
    return auswahl.match(Status).hasMatch();
}

} // namespace

void frmNotePad::setzeWerkzeugknoepfe(int Von, int Bis, bool Enabled)
{
    for (int i = Von; i <= Bis; ++i) {
        if (QAction *b = werkzeugknopfNr(i))
            b->setEnabled(Enabled);
    }
}

QWidget *frmNotePad::steuerelement(const QString &Typ, int Nr) const
{
    if (Typ == QLatin1String("Bild"))
        return Image1(Nr);
    if (Typ == QLatin1String("Text"))
        return Label1(Nr);
    if (Typ == QLatin1String("Panorama"))
        return Orbik1(Nr);
    if (Typ == QLatin1String("Suchmaschine"))
        return Suchmaschine(Nr);
    return nullptr;
}

QWidget *frmNotePad::steuerelement(Elementart Art, int Nr) const
{
    switch (Art) {
    case Elementart::Bild:
        return Image1(Nr);
    case Elementart::Text:
        return Label1(Nr);
    case Elementart::Panorama:
        return Orbik1(Nr);
    case Elementart::Suchmaschine:
        return Suchmaschine(Nr);
    }
    return nullptr;
}

bool frmNotePad::eintragLebt(int i) const
{
    if (!Auswahl.contains(i) || i < 1)
        return false;
    const AuswahlEintrag &e = Auswahl[i];
    if (!steuerelement(e.Typ, e.Nr))
        return false;
    if (!istSlot(m_tag))
        return true;
    // An entry outlives its element when the element is deleted: it is passed over.
    const SeiteTyp &seite = Seitendaten[m_tag];
    const auto frei = [&e](const auto &feld) { return !feld.contains(e.Nr) || feld[e.Nr].Frei == -1; };
    if (e.Typ == QLatin1String("Bild"))
        return !frei(seite.Bilder);
    if (e.Typ == QLatin1String("Text"))
        return !frei(seite.Texte);
    if (e.Typ == QLatin1String("Panorama"))
        return !frei(seite.Panoramen);
    return !frei(seite.Suchmaschinen);
}

void frmNotePad::platziereAnker(qreal L, qreal T, qreal W, qreal H)
{
    // Corners outside the frame, the edges' middles on its half, the centre handle in the middle.
    const std::array<QPointF, 9> orte = {
        QPointF(L - 8, T - 8),         QPointF(L + W / 2 - 4, T - 8),         QPointF(L + W, T - 8),
        QPointF(L + W, T + H / 2 - 4), QPointF(L + W, T + H),                 QPointF(L + W / 2 - 4, T + H),
        QPointF(L - 8, T + H),         QPointF(L - 8, T + H / 2 - 4),         QPointF(L + W / 2 - 4, T + H / 2 - 4)};
    for (std::size_t i = 0; i < orte.size(); ++i) {
        Fokus[i]->Platziere(orte[i].x(), orte[i].y());
        Fokus[i]->raise();
    }
}

void frmNotePad::SetzAnker(const QString &Typ, qint32 bi, int Shift)
{
    if (AuswahlSperre)
        return;
    setzeAuswahlbefehle(true);

    // Selecting ends any insert tool.
    SetzMousePointerAlle(1);
    if (QAction *zeiger = werkzeugknopfNr(1); zeiger && zeiger->isCheckable())
        zeiger->setChecked(true);
    EinfuegeModus.clear();

    if (Shift == 0) {
        Auswahl.redim(0, 1);
        Auswahl[1].Nr = bi;
        Auswahl[1].Typ = Typ;
    } else if (Shift == 1) {
        Auswahl.redimPreserve(Auswahl.ubound() + 1);
        AuswahlEintrag &neu = Auswahl[Auswahl.ubound()];
        neu = AuswahlEintrag{};
        neu.Nr = bi;
        neu.Typ = Typ;
    }

    const int eintraege = std::max(0, Auswahl.ubound());
    setzeWerkzeugknoepfe(13, 18, eintraege >= 2);
    setzeWerkzeugknoepfe(19, 20, eintraege >= 3);

    FokusNr = qint16(bi);
    FokusTyp = Typ;

    BerechneAuswahlRahmen(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height);
    hauptfenster().SetzeStatustext(
        statustext(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height));
    setzeWerkzeugknoepfe(7, 10, true);

    platziereAnker(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height);
    for (Anwahl *h : Fokus)
        h->setVisible(true);
    // The keys go to the handles; a window that cannot take the focus is left as it is.
    Fokus[8]->setFocus();
}

void frmNotePad::BerechneAuswahlRahmen(qint32 &Left, qint32 &Top, qint32 &Width, qint32 &Height)
{
    Left = 2000000;
    Top = 4000000;
    Width = 0;
    Height = 0;
    qint64 rechts = -200000, unten = -200000;
    for (int i = 1; i <= Auswahl.ubound(); ++i) {
        if (!eintragLebt(i))
            continue;
        const AuswahlEintrag &e = Auswahl[i];
        const QRect g = steuerelement(e.Typ, e.Nr)->geometry();
        if (e.Typ == QLatin1String("Text") && istSlot(m_tag) && Seitendaten[m_tag].Texte.contains(e.Nr)) {
            // The text's font goes into the font controls; the font command, which setting them
            // would run, is locked meanwhile.
            const SchriftFormat s = Seitendaten[m_tag].Texte[e.Nr].Schrift;
            AuswahlSperre = -1;
            Hauptfensterdienste &h = hauptfenster();
            h.SetzeSchriftfarbe(s.Farbe);
            h.SetzeSchriftgroesse(QString::number(s.Groesse));
            h.SetzeSchriftname(s.Name); // a name the list lacks leaves the box as it was
            h.SetzeToolbarValue(14, s.Fett != 0 ? 1 : 0);
            h.SetzeToolbarValue(15, s.Kursiv != 0 ? 1 : 0);
            h.SetzeToolbarValue(16, s.Unterstrichen != 0 ? 1 : 0);
            AuswahlSperre = 0;
        }
        if (g.x() < Left)
            Left = g.x();
        if (g.y() < Top)
            Top = g.y();
        rechts = std::max<qint64>(rechts, qint64(g.x()) + g.width());
        unten = std::max<qint64>(unten, qint64(g.y()) + g.height());
    }
    Width = qint32(rechts - Left);
    Height = qint32(unten - Top);
}

void frmNotePad::zeigeAuswahlImHauptfenster()
{
    // The status line and the font buttons describe this page's selection, not the one of the
    // page that was active before; a message standing in the status line stays.
    bool auswahl = false;
    for (int i = 1; i <= Auswahl.ubound(); ++i)
        auswahl = auswahl || eintragLebt(i);
    const QString status = hauptfenster().Statustext();
    const bool ersetzen = status.isEmpty() || zeigtAuswahl(status);
    for (int b : {14, 15, 16})
        hauptfenster().SetzeToolbarValue(b, 0);
    if (FokusNr == 0 || !auswahl) {
        if (ersetzen && !status.isEmpty())
            hauptfenster().SetzeStatustext(QString());
        return;
    }
    BerechneAuswahlRahmen(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height);
    if (ersetzen)
        hauptfenster().SetzeStatustext(
            statustext(AuswahlRahmen.Left, AuswahlRahmen.Top, AuswahlRahmen.Width, AuswahlRahmen.Height));
}

void frmNotePad::vergesseAuswahlImHauptfenster()
{
    setzeAuswahlbefehle(false);
    for (int b : {14, 15, 16})
        hauptfenster().SetzeToolbarValue(b, 0);
    if (zeigtAuswahl(hauptfenster().Statustext()))
        hauptfenster().SetzeStatustext(QString());
}

void frmNotePad::SetzAnkerAlt(qint32 aLeft, qint32 aTop, qint32 aWidth, qint32 aHeight)
{
    setzeAuswahlbefehle(true);
    hauptfenster().SetzeStatustext(statustext(aLeft, aTop, aWidth, aHeight));
    platziereAnker(aLeft, aTop, aWidth, aHeight);
    // A gesture keeps the display mode it started with.
    const bool live = ZiehenAktiv ? ZiehenLive : Optionen.LiveMove != 0;
    if (!live) {
        // Until the frame timer has drawn the first outline only the rectangle is kept.
        UmrissRahmen = Rechteck{aLeft, aTop, aWidth, aHeight};
        if (!Timer2->isActive())
            Rueckmeldung->ZeigeRahmen(UmrissRahmen);
    }
    if (!ZiehenAktiv) {
        for (Anwahl *h : Fokus)
            h->setVisible(true);
    }
}

void frmNotePad::PicWorkspace_Click()
{
    if (KlickSperre) {
        KlickSperre = 0;
        return;
    }
    FokusNr = 0;
    for (Anwahl *h : Fokus)
        h->hide();
    setzeWerkzeugknoepfe(7, 10, false);
    setzeWerkzeugknoepfe(13, 20, false);
    setzeAuswahlbefehle(false);
}
