// Placing new elements on the page: the insert tools of the menu "Einfügen", the press, moves
// and release on the free workspace with the feedback frame, the rubber band that selects
// what it touches, the new element in the dragged rectangle, the batch insert of many pictures
// (the tool "Bilder" and dropped files). A new text is made in page_texts.cpp.

#include "pagewindow/insert_tool.h"

#include "base/chosen_files.h"
#include "base/general_helpers.h"
#include "base/page_grid.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/text_fitting.h"
#include "elements/core/stacking_list.h"
#include "pagewindow/batch_layout.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_window.h"
#include "playmode/play_mode.h"
#include "pagewindow/selection_controller.h"
#include "pagewindow/workspace_geometry.h"
#include "platform/rounding.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>

DynArray<QString> Einfuegeliste;
qint32 EinfuegePunktX = 0;
qint32 EinfuegePunktY = 0;
QPointer<Orbik> AktuellesPanorama;

namespace {

NichtGeladeneBilder *g_sammlung = nullptr;

void zeigeNichtGeladene(const QList<NichtGeladeneBilder::Datei> &Dateien)
{
    QStringList genannt, zeilen;
    for (const NichtGeladeneBilder::Datei &d : Dateien) {
        if (genannt.contains(d.pfad))
            continue;
        genannt << d.pfad;
        zeilen << (d.grund.isEmpty() ? d.pfad : d.pfad + QStringLiteral(": ") + d.grund);
    }
    if (zeilen.isEmpty())
        return;
    const QString kopf = zeilen.size() == 1
        ? QStringLiteral("Dieses Bild konnte nicht geladen werden und wurde nicht eingefügt:")
        : QStringLiteral("Diese Bilder konnten nicht geladen werden und wurden nicht eingefügt:");
    Meldung(kopf + QChar(13) + zeilen.join(QChar(13)), meldung::Ausruf, QStringLiteral("Warnung"));
}

bool istWerkzeug(const QString &Werkzeug)
{
    return Werkzeug == QLatin1String("Bild") || Werkzeug == QLatin1String("Bilder")
        || Werkzeug == QLatin1String("Text") || Werkzeug == QLatin1String("Panorama")
        || Werkzeug == QLatin1String("Suchmaschine");
}

// A measure in a 16-bit record field.
qint16 alsInteger(qint64 v)
{
    return qint16(std::clamp<qint64>(v, -32768, 32767));
}

// The outline between two corners, whichever way it was dragged.
Rechteck rahmenZwischen(qint32 x1, qint32 y1, qint32 x2, qint32 y2)
{
    return Rechteck{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

template <class T>
void setzeBereich(T &Satz, const Rechteck &Bereich)
{
    Satz.Top = alsInteger(Bereich.Top);
    Satz.Left = alsInteger(Bereich.Left);
    Satz.Height = alsInteger(Bereich.Height);
    Satz.Width = alsInteger(Bereich.Width);
}

void markiereGeaendert(int Seite)
{
    SeitenStatusListe[Seite].Geaendert = -1;
    Album.Geaendert = -1;
}

// The progress of a batch insert. Between two pictures the events run: before the dialog shows,
// all but the user's input (the page is not to be edited under the batch); after half a second
// a modal dialog counts the pictures, whose "Abbrechen" stops the batch before the next one.
class Stapelfortschritt {
public:
    Stapelfortschritt(QWidget *Fenster, int Anzahl)
        : m_fenster(Fenster)
        , m_anzahl(Anzahl)
    {
        m_uhr.start();
    }
    ~Stapelfortschritt() { delete m_dialog.data(); }
    Stapelfortschritt(const Stapelfortschritt &) = delete;
    Stapelfortschritt &operator=(const Stapelfortschritt &) = delete;

    // After Fertig pictures: false when the batch is to stop.
    bool weiter(int Fertig)
    {
        if (!m_dialog && m_fenster && m_uhr.elapsed() >= 500) {
            m_dialog = new QProgressDialog(QString(), QStringLiteral("Abbrechen"), 0, m_anzahl, m_fenster);
            m_dialog->setObjectName(QStringLiteral("frmBilderstapel"));
            m_dialog->setWindowTitle(QStringLiteral("Bilder einfügen"));
            m_dialog->setWindowModality(Qt::ApplicationModal);
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            m_dialog->setMinimumDuration(0);
            m_dialog->show();
        }
        if (m_dialog) {
            m_dialog->setLabelText(QStringLiteral("Bild %1 von %2 eingefügt").arg(Fertig).arg(m_anzahl));
            m_dialog->setValue(Fertig);
            QCoreApplication::processEvents();
            return m_dialog && !m_dialog->wasCanceled();
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }

private:
    QPointer<QWidget> m_fenster;
    int m_anzahl;
    QElapsedTimer m_uhr;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace

InsertTool::InsertTool(const Seitenteile &Teile, SelectionController &Auswahl, Einfuegefenster &Einfuegen)
    : QObject(&Teile.Arbeitsflaeche)
    , m_fenster(Teile.Fenster)
    , m_teile(Teile)
    , m_auswahl(Auswahl)
    , m_einfuegefenster(Einfuegen)
{
    setObjectName(QStringLiteral("Einfuegewerkzeug"));
    // The batch insert runs at the one tick after it was started.
    tmrBilderEinfuegen = new QTimer(this);
    tmrBilderEinfuegen->setObjectName(QStringLiteral("tmrBilderEinfuegen"));
    tmrBilderEinfuegen->setSingleShot(true);
    tmrBilderEinfuegen->setInterval(200);
    connect(tmrBilderEinfuegen, &QTimer::timeout, this, &InsertTool::tmrBilderEinfuegen_Timer);
}

void InsertTool::leere()
{
    RahmenAktiv = 0;
}

// ---- the tools ---------------------------------------------------------

void InsertTool::waehleWerkzeug(const QString &Werkzeug, int Knopf)
{
    SetzMousePointerAlle(2);
    if (QAction *b = werkzeugknopfNr(Knopf); b && b->isCheckable())
        b->setChecked(true);
    EinfuegeModus = Werkzeug;
}

// ---- press, move and release on the free workspace --------------------------------------------

void InsertTool::zeigeZiehrahmen()
{
    m_teile.Rueckmeldung.ZeigeRahmen(rahmenZwischen(MausStartX, MausStartY, MausEndeX, MausEndeY));
}

void InsertTool::MouseDown(int Button, int, qreal X, qreal Y)
{
    if (Button != 1)
        return;
    // With a tool the rectangle snaps to the grid; the rubber band does not.
    const bool werkzeug = istWerkzeug(EinfuegeModus);
    MausStartX = rundeGerade(X);
    MausStartY = rundeGerade(Y);
    MausEndeX = rundeGerade(X + 1);
    MausEndeY = rundeGerade(Y + 1);
    if (werkzeug) {
        MausStartX = RasterX(MausStartX);
        MausStartY = RasterY(MausStartY);
        MausEndeX = RasterX(MausEndeX);
        MausEndeY = RasterY(MausEndeY);
    }
    RahmenAktiv = -1;
    zeigeZiehrahmen();
}

void InsertTool::MouseMove(int, int, qreal X, qreal Y)
{
    if (!RahmenAktiv)
        return;
    MausEndeX = rundeGerade(X);
    MausEndeY = rundeGerade(Y);
    if (istWerkzeug(EinfuegeModus)) {
        MausEndeX = RasterX(MausEndeX);
        MausEndeY = RasterY(MausEndeY);
    }
    zeigeZiehrahmen();
}

void InsertTool::MouseUp(int Button, int Shift, qreal X, qreal Y)
{
    const QPointer<InsertTool> selbst(this);
    if (Button == 2) {
        // The popup runs modal: a tool chosen in it is read below.
        m_einfuegefenster.zeigeEinfuegemenue(m_teile.Arbeitsflaeche.mapToGlobal(QPoint(rundeGerade(X), rundeGerade(Y))));
        if (!selbst)
            return;
    }

    const QString werkzeug = EinfuegeModus;
    if (!istWerkzeug(werkzeug)) {
        if (!RahmenAktiv)
            return;
        RahmenAktiv = 0;
        m_teile.Rueckmeldung.loescheRahmen();
        // A click or a short twitch selects nothing; the band ends where it was last drawn.
        if (std::abs(MausEndeX - MausStartX) + std::abs(MausEndeY - MausStartY) < 10)
            return;
        if (Shift != 1)
            m_auswahl.leereListe();
        waehleImGummiband();
        return;
    }

    if (RahmenAktiv) {
        RahmenAktiv = 0;
        m_teile.Rueckmeldung.loescheRahmen();
        // The rectangle runs from the snapped start to the snapped release point.
        const Rechteck bereich =
            rahmenZwischen(MausStartX, MausStartY, RasterX(rundeGerade(X)), RasterY(rundeGerade(Y)));
        if (!FuegeElementEin(werkzeug, bereich) || !selbst)
            return;
        m_einfuegefenster.deckeElementeAb();
    }
    SchalteSpielmodus(hauptfenster().toolbarEnabled(22));
    m_einfuegefenster.ButtonInDenVordergrund();
}

void InsertTool::waehleImGummiband()
{
    // On each axis the band and the element's box overlap (comparisons strict).
    const auto achse = [](qint32 p, qint32 q, qint32 lo, qint32 hi) {
        return (lo < p && p < hi) || (lo < p && q < hi) || (p < lo && lo < q);
    };
    const auto pruefe = [&](const QString &Typ, auto Feld) {
        for (int i = 1; istSlot(m_fenster.Tag()) && i <= (Seitendaten[m_fenster.Tag()].*Feld).ubound(); ++i) {
            const auto &e = (Seitendaten[m_fenster.Tag()].*Feld)[i];
            if (e.Frei != 0)
                continue;
            const bool beruehrt = achse(MausStartX, MausEndeX, e.Left, e.Left + e.Width)
                && achse(MausStartY, MausEndeY, e.Top, e.Top + e.Height);
            if (!beruehrt || m_auswahl.gelistet(Typ, i))
                continue;
            m_auswahl.SetzAnker(Typ, i, 1);
            m_auswahl.sperreKlick(true);
        }
    };
    pruefe(QStringLiteral("Bild"), &SeiteTyp::Bilder);
    pruefe(QStringLiteral("Text"), &SeiteTyp::Texte);
    pruefe(QStringLiteral("Panorama"), &SeiteTyp::Panoramen);
    pruefe(QStringLiteral("Suchmaschine"), &SeiteTyp::Suchmaschinen);
}

// ---- the new element ----------------------------------------------------------------------------

bool InsertTool::FuegeElementEin(const QString &Werkzeug, const Rechteck &Bereich)
{
    const int seite = m_fenster.Tag();
    if (!istSlot(seite))
        return true;
    const QPointer<InsertTool> selbst(this);

    if (Werkzeug == QLatin1String("Bild"))
        return fuegeBildEin(seite, Bereich);

    if (Werkzeug == QLatin1String("Text")) {
        SchriftFormat schrift;
        m_einfuegefenster.HoleSchriftFormat(schrift);
        m_einfuegefenster.TextEinfuegen(Bereich.Left, Bereich.Top, QString(), true, schrift);
        return bool(selbst);
    }

    if (Werkzeug == QLatin1String("Panorama"))
        return fuegePanoramaEin(seite, Bereich);

    if (Werkzeug == QLatin1String("Suchmaschine")) {
        fuegeSuchmaschineEin(seite, Bereich);
        return true;
    }

    if (Werkzeug == QLatin1String("Bilder")) {
        Optionen.ExplorerModus = QStringLiteral("normal");
        const QStringList pfade = hauptfenster().WaehleMediendatei();
        if (!selbst)
            return false;
        // A cancelled chooser starts no batch.
        if (!pfade.isEmpty())
            starteBilderstapel(pfade, Bereich.Left, Bereich.Top);
        return true;
    }
    return true;
}

NichtGeladeneBilder::NichtGeladeneBilder()
    : m_aussen(g_sammlung)
{
    g_sammlung = this;
}

NichtGeladeneBilder::~NichtGeladeneBilder()
{
    g_sammlung = m_aussen;
    if (m_aussen)
        m_aussen->m_dateien << m_dateien;
    else
        zeigeNichtGeladene(m_dateien);
}

void NichtGeladeneBilder::melde(const QList<Datei> &Dateien)
{
    if (g_sammlung)
        g_sammlung->m_dateien << Dateien;
    else
        zeigeNichtGeladene(Dateien);
}

bool InsertTool::fuegeBildEin(int seite, const Rechteck &Bereich)
{
    const QPointer<InsertTool> selbst(this);
    const int n = FreierBildIndex(seite);
    Bildelement *c = m_teile.Image1.Load(n);
    markiereGeaendert(seite);
    c->setGeometry(Bereich.Left, Bereich.Top, Bereich.Width, Bereich.Height);
    m_fenster.ZOrder(c);
    c->show();
    setzeBereich(Seitendaten[seite].Bilder[n], Bereich);
    m_auswahl.setzeFokus(QStringLiteral("Bild"), qint16(n));
    // The album keeps its own picture folder, in which the chooser starts.
    if (!Album.AlbumBildOrdner.isEmpty())
        Optionen.BildOrdner = Album.AlbumBildOrdner;
    m_einfuegefenster.Bilddialog(n);
    if (!selbst)
        return false;
    if (!Optionen.BildOrdner.isEmpty())
        Album.AlbumBildOrdner = Optionen.BildOrdner;
    m_auswahl.keinFokus();
    return behalteNeuesBild(n);
}

bool InsertTool::fuegePanoramaEin(int seite, const Rechteck &Bereich)
{
    const QPointer<InsertTool> selbst(this);
    const int n = FreierPanoramaIndex(seite);
    Orbik *c = m_teile.Orbik1.Load(n);
    markiereGeaendert(seite);
    AktuellesPanorama = c;
    m_auswahl.setzeFokus(QStringLiteral("Panorama"), qint16(n));
    // The dialog edits the viewer; the viewer takes its place only afterwards.
    m_einfuegefenster.Panoramadialog(n);
    if (!selbst)
        return false;
    c = m_teile.Orbik1(n);
    if (!c || !istSlot(seite) || !Seitendaten[seite].Panoramen.contains(n))
        return true;
    c->setGeometry(Bereich.Left, Bereich.Top, Bereich.Width, Bereich.Height);
    m_fenster.ZOrder(c);
    c->show();
    // The viewer's place and pictures go into the record.
    LesePanorama(seite, n);
    UndoVorherTyp vorher;
    vorher.Panorama = Seitendaten[seite].Panoramen[n];
    SetzeEbene(seite, n, QStringLiteral("panorama"), QStringLiteral("neu"));
    m_fenster.NeuUndo(QStringLiteral("Eingefügt"), QStringLiteral("Panorama"), n, vorher);
    return true;
}

void InsertTool::fuegeSuchmaschineEin(int seite, const Rechteck &Bereich)
{
    const int n = FreierSuchmaschinenIndex(seite);
    SuchMaschine *c = m_teile.Suchmaschine.Load(n);
    markiereGeaendert(seite);
    m_auswahl.setzeFokus(QStringLiteral("Suchmaschine"), qint16(n));
    c->setGeometry(Bereich.Left, Bereich.Top, Bereich.Width, Bereich.Height);
    m_fenster.ZOrder(c);
    c->show();
    SuchmaschineTyp &s = Seitendaten[seite].Suchmaschinen[n];
    setzeBereich(s, Bereich);
    UndoVorherTyp vorher;
    vorher.Suchmaschine = s;
    SetzeEbene(seite, n, QStringLiteral("suchmaschine"), QStringLiteral("neu"));
    m_fenster.NeuUndo(QStringLiteral("Eingefügt"), QStringLiteral("Suchmaschine"), n, vorher);
}

bool InsertTool::behalteNeuesBild(int n)
{
    const bool da = istSlot(m_fenster.Tag()) && Seitendaten[m_fenster.Tag()].Bilder.contains(n);
    if (!da || Seitendaten[m_fenster.Tag()].Bilder[n].Datei.isEmpty()) {
        // No picture: the record is free again and the control goes.
        if (da)
            Seitendaten[m_fenster.Tag()].Bilder[n].Frei = -1;
        m_teile.Image1.Unload(n);
        return false;
    }
    SetzeEbene(m_fenster.Tag(), n, QStringLiteral("bild"), QStringLiteral("neu"));
    const BildTyp &b = Seitendaten[m_fenster.Tag()].Bilder[n];
    if (Bildelement *c = m_teile.Image1(n))
        c->SetzeMousePointer(b.Link.isEmpty() ? 1 : 99);
    UndoVorherTyp vorher;
    vorher.Bild = b;
    m_fenster.NeuUndo(QStringLiteral("Eingefügt"), QStringLiteral("Bild"), n, vorher);
    return true;
}

// ---- the batch insert -----------------------------------------------------------------------------

void InsertTool::starteBilderstapel(const QStringList &Pfade, qint32 left, qint32 top)
{
    Einfuegeliste.redim(0, qint32(Pfade.size()));
    for (qsizetype i = 0; i < Pfade.size(); ++i)
        Einfuegeliste[i + 1] = Pfade[i];
    EinfuegePunktX = left;
    EinfuegePunktY = top;
    m_stapelWartet = true;
    tmrBilderEinfuegen->start();
}

void InsertTool::OLEDragDrop(const QMimeData *Data, qreal X, qreal Y)
{
    if (!Data || !Data->hasUrls())
        return;
    const QStringList dateien = ablegbareDateien(Data->urls());
    if (dateien.isEmpty())
        return;
    starteBilderstapel(dateien, rundeGerade(X), rundeGerade(Y));
}

void InsertTool::tmrBilderEinfuegen_Timer()
{
    // One start runs the batch once, also while a dialog of it is open.
    tmrBilderEinfuegen->stop();
    if (!m_stapelWartet)
        return;
    if (m_stapelLaeuft) {
        // Started while a batch of this window runs: it follows that one.
        tmrBilderEinfuegen->start();
        return;
    }
    m_stapelWartet = false;
    if (!istSlot(m_fenster.Tag()))
        return;
    const QPointer<InsertTool> selbst(this);
    m_stapelLaeuft = true;
    fuegeBilderstapelEin(m_fenster.Tag());
    if (selbst)
        m_stapelLaeuft = false;
}

void InsertTool::fuegeBilderstapelEin(int seite)
{
    // The captions' font, which also gives the height of a caption line.
    ergaenzeEinfuegeeinstellungen(Album);
    const SchriftFormat schrift = Album.TextFormate.Text;
    const QFont font = textelementSchrift(schrift.Name, schrift.Groesse, schrift.Fett != 0, schrift.Kursiv != 0,
                                          schrift.Unterstrichen != 0);
    const qint32 zeilenhoehe =
        MissText(font, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")).height();
    markiereGeaendert(seite);

    // Read once: a drop meanwhile starts a batch of its own.
    const DynArray<QString> liste = Einfuegeliste;
    Reihenlayout layout(einfuegevorgabenAus(Album, EinfuegePunktX, EinfuegePunktY, m_teile.Arbeitsflaeche.width(), zeilenhoehe));
    const bool proportional = Album.EinfSeitenverhaeltnis != 0;
    const bool originalgroesse = Album.EinfOriginalgroesse != 0;
    const bool nameUnten = Album.NameUnten != 0;
    const QString rahmen = Seitendaten[seite].Navigation.Rahmenvorgabe();
    const int anzahl = liste.ubound();
    const QPointer<InsertTool> selbst(this);
    Stapelfortschritt fortschritt(&m_teile.Arbeitsflaeche, anzahl);
    // However the batch ends, the pictures it inserted are selected and scrolled into sight, and
    // the files that gave no picture are named, all in one message.
    QList<int> eingefuegt;
    QList<NichtGeladeneBilder::Datei> nichtGeladen;
    const struct AmEnde {
        std::function<void()> tu;
        ~AmEnde() { tu(); }
    } auswahl{[&] {
        if (selbst && !m_einfuegefenster.seiteVerlassen(seite))
            waehleUndZeigeBilder(eingefuegt);
        NichtGeladeneBilder::melde(nichtGeladen);
    }};

    for (int i = 1; i <= anzahl; ++i) {
        if (i > 1 && !fortschritt.weiter(i - 1))
            break;
        if (!selbst || m_einfuegefenster.seiteVerlassen(seite))
            return;
        const int k = FreierBildIndex(seite);
        m_teile.Image1.Load(k);
        m_auswahl.setzeFokus(QStringLiteral("Bild"), qint16(k));
        {
            // A record a deleted picture left starts empty: nothing of that picture (its effect,
            // its link target) passes to the new one.
            BildTyp &b = Seitendaten[seite].Bilder[k];
            b = BildTyp{};
            const QPoint vorlaeufig = layout.vorlaeufig();
            b.Top = alsInteger(vorlaeufig.y());
            b.Left = alsInteger(vorlaeufig.x());
            b.Height = alsInteger(Album.EinfHoehe);
            b.Width = alsInteger(Album.EinfBreite);
            b.Datei = liste[i];
            b.Link = QStringLiteral("<vollbild>");
            b.Rahmenstring() = rahmen;
        }
        const QString grund = m_einfuegefenster.BilddialogAnwenden(k, proportional, originalgroesse);
        if (!selbst || m_einfuegefenster.seiteVerlassen(seite) || !Seitendaten[seite].Bilder.contains(k))
            return;
        BildTyp &b = Seitendaten[seite].Bilder[k];
        m_auswahl.keinFokus();
        if (b.Datei.isEmpty()) {
            behalteNeuesBild(k);
            // A named file that gives no picture is left out, to be named at the end, and the
            // rest of the list follows; an entry without a file whose chooser was cancelled ends
            // the batch.
            if (!liste[i].isEmpty()) {
                nichtGeladen.append({liste[i], grund});
                continue;
            }
            return;
        }
        const std::optional<QPoint> platz = layout.platziere(b.Width, b.Height);
        if (!platz) {
            b.Datei.clear();
            behalteNeuesBild(k);
            Meldung(QStringLiteral("%1 Bilder passen nicht mehr auf die Seite und wurden nicht eingefügt.")
                        .arg(anzahl - i + 1),
                    meldung::Ausruf, QStringLiteral("Hinweis"));
            return;
        }
        b.Top = qint16(platz->y());
        b.Left = qint16(platz->x());
        if (Bildelement *c = m_teile.Image1(k)) {
            c->setGeometry(b.Left, b.Top, std::max<int>(0, b.Width), std::max<int>(0, b.Height));
            m_fenster.ZOrder(c);
            c->show();
        }
        const qint32 left = b.Left, unten = qint32(b.Top) + b.Height + 2;
        QString ordner, name;
        TeilePfad(b.Datei, ordner, name);
        if (behalteNeuesBild(k))
            eingefuegt << k;
        if (nameUnten)
            m_einfuegefenster.TextEinfuegen(left, unten, name, false, Album.TextFormate.Text);
    }
    if (selbst && !m_einfuegefenster.seiteVerlassen(seite)) {
        if (Bildelement *vorlage = m_teile.Image1(0))
            vorlage->hide();
    }
}

void InsertTool::waehleUndZeigeBilder(const QList<int> &Bilder)
{
    QRect bereich;
    for (int k : Bilder) {
        if (Bildelement *c = m_teile.Image1(k)) {
            m_auswahl.SetzAnker(QStringLiteral("Bild"), k, bereich.isNull() ? 0 : 1);
            bereich |= c->geometry();
        }
    }
    m_einfuegefenster.deckeElementeAb();
    if (!bereich.isNull())
        m_einfuegefenster.zeigeBereich(bereich);
}

