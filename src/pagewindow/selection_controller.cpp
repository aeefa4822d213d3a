// The selection of a page window: the list of selected elements with its focus element, the
// frame round them, the nine handles on that frame, and the commands that follow it.

#include "pagewindow/selection_controller.h"

#include "base/program_options.h"
#include "elements/selection_handle.h"
#include "pagewindow/batch_layout.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_view.h"
#include "pagewindow/page_workspace.h"

#include <QAction>
#include <QRegularExpression>
#include <QTimer>

#include <array>

namespace {

QString auswahlStatustext(qint32 Left, qint32 Top, qint32 Width, qint32 Height)
{
    return QStringLiteral("B:%1 H:%2   L:%3 T:%4").arg(Width).arg(Height).arg(Left).arg(Top);
}

// True when the status line describes a selection (auswahlStatustext).
bool zeigtAuswahl(const QString &Status)
{
    static const QRegularExpression auswahl(QStringLiteral("^B:-?\\d+ H:-?\\d+   L:-?\\d+ T:-?\\d+$"));
    return auswahl.match(Status).hasMatch();
}

} // namespace

void SelectionController::setzeWerkzeugknoepfe(int Von, int Bis, bool Enabled)
{
    for (int i = Von; i <= Bis; ++i) {
        if (QAction *b = werkzeugknopfNr(i))
            b->setEnabled(Enabled);
    }
}

SelectionController::SelectionController(const Seitenteile &Teile)
    : QObject(&Teile.Arbeitsflaeche)
    , m_fenster(Teile.Fenster)
    , m_teile(Teile)
{
    setObjectName(QStringLiteral("Auswahl"));
    baueAnker(&Teile.Arbeitsflaeche);
    // The first outline of a handle drag is drawn 300 ms after the press.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, &SelectionController::Timer2_Timer);
}

void SelectionController::baueAnker(QWidget *Arbeitsflaeche)
{
    // Pointers of the handles: diagonals at the corners, the edges' directions, the move
    // pointer in the centre.
    constexpr std::array<int, 9> zeiger{8, 7, 6, 9, 8, 7, 6, 9, 5};
    for (int i = 0; i < 9; ++i) {
        auto *h = new Anwahl(i, Arbeitsflaeche);
        h->SetzeMousePointer(zeiger[std::size_t(i)]);
        h->hide();
        connect(h, &Anwahl::MouseDown, this, &SelectionController::Fokus_MouseDown);
        connect(h, &Anwahl::MouseMove, this, &SelectionController::Fokus_MouseMove);
        connect(h, &Anwahl::MouseUp, this, &SelectionController::Fokus_MouseUp);
        connect(h, &Anwahl::KeyDown, this, &SelectionController::Fokus_KeyDown);
        connect(h, &Anwahl::DblClick, this, [this](int Index) { m_fenster.Fokus_DblClick(Index); });
        m_anker[std::size_t(i)] = h;
    }
}

void SelectionController::leere()
{
    m_auswahl.redim(0, 0);
    m_rahmen = Lage{};
    m_sperre = 0;
    m_klickSperre = 0;
    m_ziehenAktiv = 0;
    m_tastaturZiehen = 0;
}

void SelectionController::leereListe()
{
    m_auswahl.redim(0, 0);
}

std::vector<std::pair<QString, qint32>> SelectionController::schnappschuss() const
{
    std::vector<std::pair<QString, qint32>> liste;
    for (qint32 i = 1; i <= m_auswahl.ubound(); ++i)
        liste.emplace_back(m_auswahl[i].Typ, m_auswahl[i].Nr);
    return liste;
}

bool SelectionController::gelistet(const QString &Typ, int Nr) const
{
    for (int i = 1; i <= m_auswahl.ubound(); ++i) {
        if (m_auswahl[i].Typ == Typ && m_auswahl[i].Nr == Nr)
            return true;
    }
    return false;
}

bool SelectionController::eintragLebt(int i) const
{
    if (!m_auswahl.contains(i) || i < 1)
        return false;
    const AuswahlEintrag &e = m_auswahl[i];
    if (!m_teile.steuerelement(e.Typ, e.Nr))
        return false;
    const int tag = m_fenster.Tag();
    if (!istSlot(tag))
        return true;
    // An entry outlives its element when the element is deleted: it is passed over.
    const SeiteTyp &seite = Seitendaten[tag];
    const auto frei = [&e](const auto &feld) { return !feld.contains(e.Nr) || feld[e.Nr].Frei == -1; };
    if (e.Typ == QLatin1String("Bild"))
        return !frei(seite.Bilder);
    if (e.Typ == QLatin1String("Text"))
        return !frei(seite.Texte);
    if (e.Typ == QLatin1String("Panorama"))
        return !frei(seite.Panoramen);
    return !frei(seite.Suchmaschinen);
}

bool SelectionController::ankerSichtbar() const
{
    return m_anker[1]->Visible();
}

bool SelectionController::ankerVerborgen() const
{
    return m_anker[8]->isHidden();
}

void SelectionController::hebeAnker()
{
    for (Anwahl *h : m_anker)
        h->raise();
}

void SelectionController::zeigeAnker(bool Sichtbar)
{
    for (Anwahl *h : m_anker)
        h->setVisible(Sichtbar);
}

void SelectionController::platziereAnker(qreal L, qreal T, qreal W, qreal H)
{
    // Corners outside the frame, the edges' middles on its half, the centre handle in the middle.
    const std::array<QPointF, 9> orte = {
        QPointF(L - 8, T - 8),         QPointF(L + W / 2 - 4, T - 8),         QPointF(L + W, T - 8),
        QPointF(L + W, T + H / 2 - 4), QPointF(L + W, T + H),                 QPointF(L + W / 2 - 4, T + H),
        QPointF(L - 8, T + H),         QPointF(L - 8, T + H / 2 - 4),         QPointF(L + W / 2 - 4, T + H / 2 - 4)};
    for (std::size_t i = 0; i < orte.size(); ++i) {
        m_anker[i]->Platziere(orte[i].x(), orte[i].y());
        m_anker[i]->raise();
    }
}

void SelectionController::setzeAuswahlbefehle(bool Enabled)
{
    Q_EMIT auswahlGeaendert(Enabled);
}

void SelectionController::SetzAnker(const QString &Typ, qint32 bi, int Shift)
{
    if (m_sperre)
        return;
    setzeAuswahlbefehle(true);

    // Selecting ends any insert tool.
    SetzMousePointerAlle(1);
    if (QAction *zeiger = werkzeugknopfNr(1); zeiger && zeiger->isCheckable())
        zeiger->setChecked(true);
    EinfuegeModus.clear();

    if (Shift == 0) {
        m_auswahl.redim(0, 1);
        m_auswahl[1].Nr = bi;
        m_auswahl[1].Typ = Typ;
    } else if (Shift == 1) {
        m_auswahl.redimPreserve(m_auswahl.ubound() + 1);
        AuswahlEintrag &neu = m_auswahl[m_auswahl.ubound()];
        neu = AuswahlEintrag{};
        neu.Nr = bi;
        neu.Typ = Typ;
    }

    const int eintraege = std::max(0, m_auswahl.ubound());
    setzeWerkzeugknoepfe(13, 18, eintraege >= 2);
    setzeWerkzeugknoepfe(19, 20, eintraege >= 3);

    setzeFokus(Typ, qint16(bi));

    BerechneAuswahlRahmen(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height);
    // The status line tells of the page the user sees; a page rebuilt behind it shows its
    // selection when it comes to the front.
    const bool vorne = m_fenster.istAktiv();
    if (vorne)
        hauptfenster().setzeStatustext(auswahlStatustext(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height));
    setzeWerkzeugknoepfe(7, 10, true);

    platziereAnker(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height);
    zeigeAnker(true);
    // The keys go to the handles; a window that cannot take the focus is left as it is. A page
    // rebuilt behind the one the user sees keeps the keys for when it comes to the front: the
    // focus would bring it there now.
    if (vorne)
        m_anker[8]->setFocus();
}

void SelectionController::BerechneAuswahlRahmen(qint32 &Left, qint32 &Top, qint32 &Width, qint32 &Height)
{
    Left = 2000000;
    Top = 4000000;
    Width = 0;
    Height = 0;
    qint64 rechts = -200000, unten = -200000;
    const int tag = m_fenster.Tag();
    for (int i = 1; i <= m_auswahl.ubound(); ++i) {
        if (!eintragLebt(i))
            continue;
        const AuswahlEintrag &e = m_auswahl[i];
        const QRect g = m_teile.steuerelement(e.Typ, e.Nr)->geometry();
        if (e.Typ == QLatin1String("Text") && istSlot(tag) && Seitendaten[tag].Texte.contains(e.Nr)) {
            // The text's font goes into the font controls; the font command, which setting them
            // would run, is locked meanwhile.
            const SchriftFormat s = Seitendaten[tag].Texte[e.Nr].Schrift;
            m_sperre = -1;
            Hauptfensterdienste &h = hauptfenster();
            h.setzeSchriftfarbe(s.Farbe);
            h.setzeSchriftgroesse(QString::number(s.Groesse));
            h.setzeSchriftname(s.Name); // a name the list lacks leaves the box as it was
            h.setzeToolbarValue(14, s.Fett != 0 ? 1 : 0);
            h.setzeToolbarValue(15, s.Kursiv != 0 ? 1 : 0);
            h.setzeToolbarValue(16, s.Unterstrichen != 0 ? 1 : 0);
            m_sperre = 0;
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

void SelectionController::zeigeImHauptfenster()
{
    // The status line and the font buttons describe this page's selection, not the one of the
    // page that was active before; a message standing in the status line stays.
    bool auswahl = false;
    bool text = false;
    for (int i = 1; i <= m_auswahl.ubound(); ++i) {
        if (eintragLebt(i)) {
            auswahl = true;
            text = text || m_auswahl[i].Typ == QLatin1String("Text");
        }
    }
    const QString status = hauptfenster().statustext();
    const bool ersetzen = status.isEmpty() || zeigtAuswahl(status);
    for (int b : {14, 15, 16})
        hauptfenster().setzeToolbarValue(b, 0);
    // Without a selected text the font controls show, and a new text takes, the album's text
    // format, not that of a text selected on another page; the frame below puts a selected
    // text's font in.
    if (m_fokusNr == 0 || !text) {
        m_sperre = -1;
        hauptfenster().zeigeSchriftformat(textformatNeuerTexte(Album));
        m_sperre = 0;
    }
    if (m_fokusNr == 0 || !auswahl) {
        if (ersetzen && !status.isEmpty())
            hauptfenster().setzeStatustext(QString());
        return;
    }
    BerechneAuswahlRahmen(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height);
    if (ersetzen)
        hauptfenster().setzeStatustext(auswahlStatustext(m_rahmen.Left, m_rahmen.Top, m_rahmen.Width, m_rahmen.Height));
}

void SelectionController::vergesseImHauptfenster()
{
    setzeAuswahlbefehle(false);
    for (int b : {14, 15, 16})
        hauptfenster().setzeToolbarValue(b, 0);
    if (zeigtAuswahl(hauptfenster().statustext()))
        hauptfenster().setzeStatustext(QString());
}

void SelectionController::SetzAnkerAlt(qint32 aLeft, qint32 aTop, qint32 aWidth, qint32 aHeight)
{
    setzeAuswahlbefehle(true);
    hauptfenster().setzeStatustext(auswahlStatustext(aLeft, aTop, aWidth, aHeight));
    platziereAnker(aLeft, aTop, aWidth, aHeight);
    // A gesture keeps the display mode it started with.
    const bool live = m_ziehenAktiv ? m_ziehenLive : Optionen.LiveMove != 0;
    if (!live) {
        // Until the frame timer has drawn the first outline only the rectangle is kept.
        m_umriss = Lage{aLeft, aTop, aWidth, aHeight};
        if (!Timer2->isActive())
            m_teile.Rueckmeldung.ZeigeRahmen(m_umriss);
    }
    if (!m_ziehenAktiv)
        zeigeAnker(true);
}

void SelectionController::klick()
{
    if (m_klickSperre) {
        m_klickSperre = 0;
        return;
    }
    keinFokus();
    for (Anwahl *h : m_anker)
        h->hide();
    setzeWerkzeugknoepfe(7, 10, false);
    setzeWerkzeugknoepfe(13, 20, false);
    setzeAuswahlbefehle(false);
    // Nothing of the page the user sees is selected any more: its size and place leave the
    // status line (a message standing there stays).
    Hauptfensterdienste &h = hauptfenster();
    if (m_fenster.istAktiv() && zeigtAuswahl(h.statustext()))
        h.setzeStatustext(QString());
}
