#include "playmode/play_mode.h"

#include "album/album_model.h"
#include "base/message.h"
#include "elements/panorama_viewer.h"
#include "elements/picture_control.h"
#include "elements/search_box.h"
#include "elements/text_label.h"
#include "platform/hook.h"
#include "platform/sound/media_control.h"
#include "playmode/effect_overlays.h"
#include "playmode/play_services.h"
#include "playmode/texts_of_the_day.h"

#include <cstdlib>

bool Spielmodus = false;

namespace {

bool tonausgabeGemeldet = false;

Hook<QDate()> spieluhrHook{"Spieluhr", testSeam, [] { return QDate::currentDate(); }};

// Brings the control of a live element in front, as the stacking walk does for one entry.
template <class Feld, class Satz>
void bringeNachVorne(Spielfenster &w, Feld &Steuerelemente, const DynArray<Satz> &Saetze, int n)
{
    if (!Saetze.contains(n) || Saetze[n].Frei != 0)
        return;
    if (QWidget *c = Steuerelemente(n))
        w.ZOrder(c);
}

void schalteFenster(Spielfenster &w, bool start)
{
    const int slot = w.Tag();
    if (!istSlot(slot) || SeitenStatusListe[slot].Frei != 0)
        return;
    if (start)
        w.PicWorkspace_Click();
    for (int j = 1; j <= w.Orbik1().UBound(); ++j) {
        if (Orbik *o = w.Orbik1()(j))
            o->setEditModus(!Spielmodus);
    }
    for (int j = 1; j <= w.Suchmaschine().UBound(); ++j) {
        if (SuchMaschine *s = w.Suchmaschine()(j))
            s->setAktiv(Spielmodus);
    }
    const QDate heute = heutigesDatum();
    for (int j = 1; j <= w.Label1().UBound(); ++j) {
        if (Seitendaten[slot].Texte.contains(j))
            ZeigeTagestext(w.Label1()(j), Seitendaten[slot].Texte[j], Spielmodus, heute);
    }
    // From the bottom of the page to the top: each control raised ends above those before it.
    // The list is read afresh for each entry; handing a picture on may change nothing of it.
    for (int k = 1; istSlot(slot) && k <= Seitendaten[slot].Ebenen.ubound(); ++k) {
        const SeiteTyp &seite = Seitendaten[slot];
        if (!seite.Ebenen.contains(k))
            continue;
        const int n = seite.Ebenen[k].Index;
        const QString art = seite.Ebenen[k].Art.toLower();
        if (art == QLatin1String("bild")) {
            uebergibBildAnEffekte(w, n, k, start);
            // Out of play the editor shows the page stacked as its list says, as the exported
            // page does: a picture listed above a text is in front of it again.
            if (!start)
                bringeNachVorne(w, w.Image1(), seite.Bilder, n);
        }
        else if (art == QLatin1String("text"))
            bringeNachVorne(w, w.Label1(), seite.Texte, n);
        else if (art == QLatin1String("panorama"))
            bringeNachVorne(w, w.Orbik1(), seite.Panoramen, n);
        else if (art == QLatin1String("suchmaschine"))
            bringeNachVorne(w, w.Suchmaschine(), seite.Suchmaschinen, n);
    }
}

} // namespace

void SchalteSpielmodus(bool start)
{
    Spielmodus = start;
    Spieldienste &d = spieldienste();
    for (const auto &w : d.Seitenfenster())
        schalteFenster(*w, start);
    d.SetzeZeitWeiter(0);
    d.SetzeAnimationEnabled(Spielmodus);
    if (Spielmodus) {
        // With no page window active no music is started or stopped.
        const int slot = d.AktiveSeite();
        if (istSlot(slot))
            SpieleHintergrundmusik(Seitendaten[slot].Musik);
    } else {
        SpieleHintergrundmusik(QString());
    }
}

void beendeSpielmodus()
{
    Spieldienste &d = spieldienste();
    if (!d.ToolbarEnabled(22))
        return;
    d.SetzeToolbarEnabled(21, true);
    d.SetzeToolbarEnabled(22, false);
    SchalteSpielmodus(false);
}

void tmrAnimation_Timer()
{
    Spieldienste &d = spieldienste();
    const auto weiterschaltzeit = [&d]() -> qint32 {
        const int slot = d.AktiveSeite();
        return istSlot(slot) ? Seitendaten[slot].Navigation.Weiterschaltzeit : 0;
    };
    const qint32 t = weiterschaltzeit();
    if (t == 0) {
        d.SetzeZeitWeiter(0);
        return;
    }
    d.SetzeZeitWeiter(d.ZeitWeiter() + 1);
    if (qint64(d.ZeitWeiter()) < std::abs(qint64(weiterschaltzeit())))
        return;
    d.GeheZuSeite(d.AktiveCaption(), weiterschaltzeit() > 0 ? 1 : -1);
    d.SetzeZeitWeiter(0);
}

void SpieleHintergrundmusik(const QString &Datei)
{
    Mediensteuerung *m = spieldienste().MMControl1();
    if (!m)
        return;
    m->setCommand(QStringLiteral("Close"));
    if (Datei.isEmpty())
        return;
    m->setNotify(false);
    m->setWait(true);
    m->setShareable(false);
    const QString ende = Datei.right(4).toLower();
    if (ende == QLatin1String(".mid") || ende == QLatin1String("midi"))
        m->setDeviceType(QStringLiteral("sequencer"));
    else if (ende == QLatin1String(".wav") || ende == QLatin1String("wave"))
        m->setDeviceType(QStringLiteral("WaveAudio"));
    m->setFileName(Datei);
    m->setCommand(QStringLiteral("Open"));
    m->setCommand(QStringLiteral("Play"));
    if (!tonausgabeGemeldet && !m->hatTonausgabe()) {
        tonausgabeGemeldet = true;
        // Told without a box: the show goes on and its Stop button keeps working.
        spieldienste().ZeigeHinweis(
            QStringLiteral("Es wurde keine Tonausgabe gefunden. Die Hintergrundmusik wird nicht gespielt."));
    }
}

QDate heutigesDatum()
{
    return spieluhrHook();
}

void setzeSpieluhr(Spieluhr Uhr)
{
    spieluhrHook.set(std::move(Uhr));
}

void vergissTonausgabeMeldung()
{
    tonausgabeGemeldet = false;
}
