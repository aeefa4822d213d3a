#pragma once
// Page windows without the main window: a recorder in place of the main window's services,
// an album interface that hands the page background to the window and counts it, a recorder
// of the background music, and page slots made straight in the album model.

#include "album/album_model.h"
#include "album/album_ui.h"
#include "base/colour_choice.h"
#include "base/globals.h"
#include "base/program_options.h"
#include "common/chooser_answers.h"
#include "common/message_recorder.h"
#include "common/named_child.h"
#include "common/page_window_controls.h"
#include "common/play_recorder.h"
#include "common/window_test_state.h"
#include "elements/selection_handle.h"
#include "pagewindow/element_dialogs.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/page_play_services.h"
#include "pagewindow/page_window.h"
#include "pagewindow/popup_menu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include <QWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// A picture file of one colour in the program folder; its full path.
inline QString bilddatei(const QString &name, QSize groesse, QColor farbe)
{
    QImage img(groesse, QImage::Format_RGB32);
    img.fill(farbe);
    const QString pfad = AppPfad + name;
    img.save(pfad);
    return pfad;
}

// A picture element of the file at the place, with the frame string.
inline BildTyp bildElement(const QString &datei, QRect ort, const QString &rahmen = QString())
{
    BildTyp b;
    b.Datei = datei;
    b.Left = qint16(ort.x());
    b.Top = qint16(ort.y());
    b.Width = qint16(ort.width());
    b.Height = qint16(ort.height());
    b.Rahmenstring() = rahmen;
    return b;
}

// An element record's rectangle.
inline QRect rechteck(const auto &Satz)
{
    return QRect(Satz.Left, Satz.Top, Satz.Width, Satz.Height);
}

// The stacking list of the page of slot s as "art index" entries, back to front.
inline QStringList stapeleintraege(int s)
{
    QStringList l;
    const auto &e = Seitendaten[s].Ebenen;
    for (int i = 1; i <= e.ubound(); ++i)
        l << QStringLiteral("%1 %2").arg(e[i].Art).arg(e[i].Index);
    return l;
}

// A text element in Arial 12 at the place, with the resize behaviour.
inline TextTyp textElement(const QString &inhalt, QPoint ort, qint32 verhalten = 0)
{
    TextTyp t;
    t.Text = inhalt;
    t.Left = qint16(ort.x());
    t.Top = qint16(ort.y());
    t.Schrift.Name = QStringLiteral("Arial");
    t.Schrift.Groesse = 12;
    t.Groessenverhalten = verhalten;
    return t;
}

// The mouse driven through the window system as a hand drives it: a press goes to the widget
// under the pointer, which keeps the moves and the release while the button is held.
namespace maus {

inline QWindow *fensterVon(QWidget *w)
{
    return w->window()->windowHandle();
}

// The point of the widget in its window.
inline QPoint imFenster(QWidget *w, QPoint ort)
{
    return fensterVon(w)->mapFromGlobal(w->mapToGlobal(ort));
}

// Presses the button at ort of the widget (its centre when none), with the keys held; the
// point in the window.
inline QPoint druecke(QWidget *w, std::optional<QPoint> ort = std::nullopt, Qt::MouseButton taste = Qt::LeftButton,
                      Qt::KeyboardModifiers tasten = {})
{
    const QPoint p = imFenster(w, ort.value_or(w->rect().center()));
    QTest::mousePress(fensterVon(w), taste, tasten, p);
    return p;
}

// Moves the pointer (the button held) from start by weg in steps moves.
inline void bewege(QWindow *f, QPoint start, QPoint weg, int schritte)
{
    for (int i = 1; i <= schritte; ++i)
        QTest::mouseMove(f, start + QPoint(weg.x() * i / schritte, weg.y() * i / schritte));
}

// A whole left drag: the press on the widget, moves, the release where the pointer ended.
inline void ziehe(QWidget *w, QPoint weg, int schritte = 5, std::optional<QPoint> ort = std::nullopt,
                  Qt::KeyboardModifiers tasten = {})
{
    QWindow *f = fensterVon(w);
    const QPoint start = druecke(w, ort, Qt::LeftButton, tasten);
    bewege(f, start, weg, schritte);
    QTest::mouseRelease(f, Qt::LeftButton, tasten, start + weg);
}

// A press and a release of the button at one place of the widget (its centre when none).
inline void klicke(QWidget *w, Qt::MouseButton taste = Qt::LeftButton, Qt::KeyboardModifiers tasten = {},
                   std::optional<QPoint> ort = std::nullopt)
{
    const QPoint p = druecke(w, ort, taste, tasten);
    QTest::mouseRelease(fensterVon(w), taste, tasten, p);
}

} // namespace maus

// Drags the data onto the workspace and drops it at the point (the drop goes to the widget
// that took the drag when it entered).
inline void lasseFallen(QWidget *ws, QPointF punkt, QMimeData &daten)
{
    QDragEnterEvent hinein(punkt.toPoint(), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ws, &hinein);
    QDropEvent ereignis(punkt, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ws, &ereignis);
}

// A file list as the shell drags it: local paths, or addresses as they are.
inline std::unique_ptr<QMimeData> dateien(const QStringList &pfade)
{
    auto d = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString &p : pfade)
        urls << (p.contains(QLatin1String("://")) ? QUrl(p) : QUrl::fromLocalFile(p));
    d->setUrls(urls);
    return d;
}

// Selection handle i (0 top left ... 8 centre) of the window, found by its name "Fokus<i>".
inline Anwahl *anker(const frmNotePad *w, std::size_t i)
{
    return benannt<Anwahl>(w, QStringLiteral("Fokus%1").arg(i));
}

// The nine selection handles of the window, 0 to 8.
inline std::array<Anwahl *, 9> alleAnker(const frmNotePad *w)
{
    std::array<Anwahl *, 9> griffe{};
    for (std::size_t i = 0; i < griffe.size(); ++i)
        griffe[i] = anker(w, i);
    return griffe;
}

// The selection list of the window as "Typ Nr" entries 1 to the upper bound.
inline QStringList auswahlliste(const frmNotePad *w)
{
    QStringList l;
    const auto &a = w->auswahlListe();
    for (int i = 1; i <= a.ubound(); ++i)
        l << QStringLiteral("%1 %2").arg(a[i].Typ).arg(a[i].Nr);
    return l;
}

// The keys of all twenty buttons of the tool window.
inline const QStringList &alleWerkzeugknoepfe()
{
    static const QStringList keys = {
        "Zeiger",        "Bild",         "Bilder",     "Text",       "Panorama",        "Suchmaschine",  "Vordergrund",
        "VordergrundEins", "HintergrundEins", "Hintergrund", "ShowGrid", "UseGrid",      "SetTop",        "SetDown",
        "SetLeft",       "SetRight",     "setCenterHor", "setCenterVer", "setAuftHor",  "setAuftVer"};
    return keys;
}

// Grid use on with the step in both directions.
inline void setzeRaster(int Schritt)
{
    Optionen.RasterBenutzen = -1;
    Optionen.RasterBreite = Schritt;
    Optionen.RasterHoehe = Schritt;
}

// A left drag on the widget from `von` to `bis` with the keys held, released at `bis`.
inline void zieheMaus(QWidget *w, QPoint von, QPoint bis, Qt::KeyboardModifiers tasten = {})
{
    QTest::mousePress(w, Qt::LeftButton, tasten, von);
    QTest::mouseMove(w, bis);
    QTest::mouseRelease(w, Qt::LeftButton, tasten, bis);
}

// The window's undo steps, oldest first, as "Aktion Typ Nr".
inline QStringList undoschritte(const frmNotePad *w)
{
    QStringList l;
    const UndoRing &ring = w->Undoschritte();
    for (int i = 0, p = ring.UndoAeltester(); i < ring.anzahl(); ++i, p = p % UndoRing::kSchritte + 1) {
        const UndoRing::Schritt &s = ring.schritt(p);
        l << QStringLiteral("%1 %2 %3").arg(s.Aktion, s.Typ).arg(s.Bi);
    }
    return l;
}

// Installs f as the element dialog Feld (&Elementdialoge::Bild, ...), the others staying; an
// empty f takes that dialog away.
template <class Funktion, class F>
void setzeElementdialog(Funktion Elementdialoge::*Feld, F f)
{
    Elementdialoge d = elementdialoge();
    d.*Feld = std::move(f);
    setzeElementdialoge(std::move(d));
}

class DiensteRecorder : public Hauptfensterdienste {
public:
    std::map<int, bool> enabled;  // tool bar buttons by number, as last set
    std::map<int, int> value;     // tool bar buttons' values (1 pressed, 0 released), as last set
    QList<int> knoten;            // explorer nodes selected, in order
    QWidget *aktiv = nullptr;     // the active child
    QStringList status;           // the status texts, in order
    QStringList fortschritt;      // the status with progress, in order: "Text|Wert|Max"
    // The font controls: colour, size, name, and the names the name box lists.
    qint32 farbe = 0;
    QString groesse;
    QString name;
    QStringList schriften{QStringLiteral("Arial"), QStringLiteral("Times New Roman")};
    // Called while the name box is set (the box's click would run the page's font command then).
    std::function<void()> beimSchriftnamen;
    // The tool window's buttons by key; a key not in the map is a button the window lacks.
    std::map<QString, std::shared_ptr<QAction>> werkzeuge;
    // The picture chooser's answers, first one first (none when they are used up: cancelled),
    // and how often it was asked.
    Chooserantworten auswahlen;
    int auswahlAufrufe = 0;
    // The music dialog's answers ("" when the list is used up).
    QStringList musikwahlen;
    // The main window's page navigation and shared commands, in order: "GeheZuSeite Name
    // Versatz", "AlbumExplorer_DblClick", "ausfuehren <command number>".
    QStringList befehle;

    bool toolbarEnabled(int Nummer) override { return enabled.count(Nummer) && enabled[Nummer]; }
    void setzeToolbarEnabled(int Nummer, bool Enabled) override { enabled[Nummer] = Enabled; }
    int toolbarValue(int Nummer) override { return value.count(Nummer) ? value[Nummer] : 0; }
    void setzeToolbarValue(int Nummer, int Value) override { value[Nummer] = Value; }
    void setzeStatustext(const QString &Text) override { status << Text; }
    QString statustext() override { return status.isEmpty() ? QString() : status.last(); }
    void ZeigeStatus(const QString &Text, qint32 Wert, qint32 Max) override
    {
        fortschritt << QStringLiteral("%1|%2|%3").arg(Text).arg(Wert).arg(Max);
    }
    qint32 schriftfarbe() override { return farbe; }
    void setzeSchriftfarbe(qint32 Farbe) override { farbe = Farbe; }
    QString schriftgroesse() override { return groesse; }
    void setzeSchriftgroesse(const QString &Text) override { groesse = Text; }
    QString schriftname() override { return name; }
    bool setzeSchriftname(const QString &Name) override
    {
        if (beimSchriftnamen)
            beimSchriftnamen();
        if (!schriften.contains(Name))
            return false;
        name = Name;
        return true;
    }
    QAction *werkzeugknopf(const QString &Key) override
    {
        const auto it = werkzeuge.find(Key);
        return it == werkzeuge.end() ? nullptr : it->second.get();
    }
    void waehleExplorerKnoten(int Knoten) override { knoten << Knoten; }
    void AlbumExplorer_DblClick() override { befehle << QStringLiteral("AlbumExplorer_DblClick"); }
    void GeheZuSeite(const QString &Name, int Versatz) override
    {
        befehle << QStringLiteral("GeheZuSeite %1 %2").arg(Name).arg(Versatz);
    }
    bool verfuegbar(Hauptbefehl) override { return true; }
    void ausfuehren(Hauptbefehl Befehl) override { befehle << QStringLiteral("ausfuehren %1").arg(int(Befehl)); }
    QStringList WaehleMediendatei() override
    {
        ++auswahlAufrufe;
        return auswahlen.naechste();
    }
    QString ZeigeMusikDialog(const QString &, int) override
    {
        return musikwahlen.isEmpty() ? QString() : musikwahlen.takeFirst();
    }
    QWidget *aktivesKind() override { return aktiv; }

    // A tool window with the buttons of these keys, checkable and enabled.
    void werkzeugfenster(const QStringList &Keys)
    {
        werkzeuge.clear();
        for (const QString &k : Keys) {
            auto a = std::make_shared<QAction>(k, nullptr);
            a->setCheckable(true);
            werkzeuge[k] = a;
        }
    }
    // Whether the tool window's button Key is enabled; false for a button it lacks.
    bool werkzeugAn(const QString &Key) const
    {
        const auto it = werkzeuge.find(Key);
        return it != werkzeuge.end() && it->second->isEnabled();
    }
};

// Hands the background to the page window as the main window does, and counts it per slot.
class HintergrundUi : public AlbumUi {
public:
    std::map<int, int> hintergruende;
    void zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe) override
    {
        ++hintergruende[Seite];
        if (frmNotePad *w = SeitenfensterVon(Seite))
            w->zeigeHintergrund(Bild, Farbe);
    }
    void meldeSeitenHintergrund(int Seite, const QString &Datei, const refusal::Refusal &Grund) override
    {
        if (frmNotePad *w = SeitenfensterVon(Seite))
            w->meldeHintergrundOhneBild(Datei, Grund);
    }
};

// Everything a page window test needs, set up in init() and torn down in cleanup().
struct Seitenumgebung {
    DiensteRecorder dienste;
    HintergrundUi ui;
    // Play mode's services from the page windows and the recorder's buttons, with a recording
    // media control.
    Seitenspieldienste spiel;
    Medienrekorder medien;
    Meldungsrekorder meldungen;
    // The menus popped up (object names) and what the hand does in the next one; with nothing
    // to do the menu closes unchosen.
    QStringList popups;
    std::function<void(QMenu &)> imPopup;
    // The modal dialogs run (object names) and what the hand does in them; with nothing to do a
    // dialog is cancelled.
    QStringList dialoge;
    std::function<int(QDialog &)> imDialog;
    // The common colour dialog's choice; none: cancelled.
    std::optional<qint32> farbwahl;

    void init()
    {
        dienste = DiensteRecorder{};
        farbwahl.reset();
        setzeFarbwahl([this](qint32) { return farbwahl; });
        ui.hintergruende.clear();
        medien = Medienrekorder{};
        spiel.Medien = &medien;
        AppPfad = fenstertest::setzeProgrammZurueck();
        // The steps as the start-up leaves them.
        Optionen.Schritte.SchrittH = 200;
        Optionen.Schritte.SchrittV = 600;
        Album.Seiten.redim(0, 0);
        setzeHauptfensterdienste(&dienste);
        setzeAlbumUi(&ui);
        installiereEbenenFenster();
        EinfuegeModus.clear();
        setzeSpieldienste(&spiel);
        meldungen.installiere();
        popups.clear();
        imPopup = nullptr;
        setzePopupzeiger([this](QMenu &Menue, const QPoint &) {
            popups << Menue.objectName();
            if (auto hand = std::exchange(imPopup, nullptr))
                hand(Menue);
        });
        dialoge.clear();
        imDialog = nullptr;
        setzeDialoglaeufer([this](QDialog &Dialog) {
            dialoge << Dialog.objectName();
            auto hand = std::exchange(imDialog, nullptr);
            return hand ? hand(Dialog) : int(QDialog::Rejected);
        });
        setzeElementdialoge(programmElementdialoge());
        Einfuegeliste.clear();
    }

    void cleanup()
    {
        for (frmNotePad *w : AlleSeitenfenster()) {
            w->verwirfAenderungenBeimSchliessen();
            delete w;
        }
        setzeHauptfensterdienste(nullptr);
        setzeAlbumUi(nullptr);
        setzeEbenenFenster(nullptr);
        EinfuegeModus.clear();
        setzeSpieldienste(nullptr);
        Meldungsrekorder::entferne();
        setzePopupzeiger({});
        setzeDialoglaeufer({});
        setzeElementdialoge({});
        setzeFarbwahl({});
        Einfuegeliste.clear();
        fenstertest::setzeProgrammZurueck();
    }

    // A slot holding Seite, marked as shown by a window.
    static int neuerSlot(const SeiteTyp &Seite = SeiteTyp{})
    {
        const int s = FindeFreienIndex();
        Seitendaten[s] = Seite;
        Seitenfenster[s].Fenster = true;
        return s;
    }

    // A page window of slot s, shown, with an inner area of Breite x Hoehe pixels; the active
    // child unless told otherwise.
    frmNotePad *fenster(int s, int Breite = 800, int Hoehe = 600, bool aktivieren = true)
    {
        auto *w = new frmNotePad(s, Fensterrolle::Seite);
        if (aktivieren)
            dienste.aktiv = w;
        w->show();
        setzeInnengroesse(w, Breite, Hoehe);
        return w;
    }

    // A page record holding these pictures and texts, from index 1.
    static SeiteTyp seitensatz(const QList<BildTyp> &bilder, const QList<TextTyp> &texte = {})
    {
        SeiteTyp s;
        s.Bilder.redim(0, int(bilder.size()));
        for (int i = 0; i < bilder.size(); ++i)
            s.Bilder[i + 1] = bilder[i];
        s.Texte.redim(0, int(texte.size()));
        for (int i = 0; i < texte.size(); ++i)
            s.Texte[i + 1] = texte[i];
        return s;
    }

    // A window of a page with these elements, shown by the page's rebuild, page and album
    // unchanged; panoramas as plain controls at their records' places.
    frmNotePad *seite(const QList<BildTyp> &bilder, const QList<TextTyp> &texte = {},
                      const QList<QRect> &panoramen = {}, const QList<QRect> &suchboxen = {})
    {
        SeiteTyp s = seitensatz(bilder, texte);
        s.Panoramen.redim(0, int(panoramen.size()));
        for (int i = 0; i < panoramen.size(); ++i) {
            PanoramaTyp &p = s.Panoramen[i + 1];
            p.Left = qint16(panoramen[i].x());
            p.Top = qint16(panoramen[i].y());
            p.Width = qint16(panoramen[i].width());
            p.Height = qint16(panoramen[i].height());
        }
        s.Suchmaschinen.redim(0, int(suchboxen.size()));
        for (int i = 0; i < suchboxen.size(); ++i) {
            SuchmaschineTyp &b = s.Suchmaschinen[i + 1];
            b.Left = qint16(suchboxen[i].x());
            b.Top = qint16(suchboxen[i].y());
            b.Width = qint16(suchboxen[i].width());
            b.Height = qint16(suchboxen[i].height());
        }
        frmNotePad *w = fenster(neuerSlot(s));
        w->NeuZeichnen();
        for (int i = 1; i <= panoramen.size(); ++i) {
            QWidget *c = ladeElement<Orbik>(w, i);
            c->setGeometry(panoramen[i - 1]);
            c->show();
        }
        SeitenStatusListe[w->Tag()].Geaendert = 0;
        Album.Geaendert = 0;
        return w;
    }

    static void setzeInnengroesse(frmNotePad *w, int Breite, int Hoehe)
    {
        w->resize(Breite, Hoehe);
        QApplication::processEvents();
        const QSize innen = formflaeche(w)->size();
        if (innen != QSize(Breite, Hoehe))
            w->resize(w->width() + Breite - innen.width(), w->height() + Hoehe - innen.height());
        QApplication::processEvents();
    }
};

// Opens page windows for the album model, as the main window does: shown, 800 x 600 inside,
// the active child.
class FensterUi : public HintergrundUi {
public:
    DiensteRecorder *dienste = nullptr;
    bool erzeugeSeitenfenster(int Seite, QString &) override
    {
        auto *w = new frmNotePad(Seite, Fensterrolle::Seite);
        dienste->aktiv = w;
        w->show();
        Seitenumgebung::setzeInnengroesse(w, 800, 600);
        return true;
    }
    void NeuZeichnen(int Seite) override
    {
        if (frmNotePad *w = SeitenfensterVon(Seite))
            w->NeuZeichnen();
    }
};
