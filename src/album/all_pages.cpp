/*
 * Runs one change callback over the album's templates first, then over its pages in list order. An
 * open page is changed in its slot and left unsaved there, while a closed one is read, changed,
 * written and released before the next is touched. Pages that fail are collected by name and
 * reported together after the loop.
 */
#include "album/all_pages.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/document_helpers.h"
#include "base/message.h"

#include <QChar>

namespace {

// Changes closed page k through a slot without a window; false when it could not be done.
bool aendereGeschlossen(int k, const std::function<void(SeiteTyp &)> &Aenderung)
{
    // Tested before a slot is taken, because the save below asks nothing: a stored name such as
    // "../x.apg" ends here.
    if (!istSichererSeitendateiname(Album.Seiten[k].Datei))
        return false;
    QString fehler;
    const int s = leseSeiteOhneFenster(k, fehler);
    // With 0 no slot was taken, so there is nothing to release.
    if (s == 0)
        return false;
    Aenderung(Seitendaten[s]);
    SeitenStatusListe[s].Geaendert = -1;
    // The result is kept so that the slot is released after a failed write too.
    const bool geschrieben = SpeicherDieseForm(s, false, false) == SpeichernErledigt;
    seitenfensterEntladen(s);
    return geschrieben;
}

void meldeUebergangen(const QStringList &Namen)
{
    constexpr int kNamen = 12;
    const QChar cr(13);
    QString text = QStringLiteral("Diese Seiten konnten nicht geändert werden, weil ihre Dateien nicht gelesen oder "
                                  "geschrieben werden konnten:")
                   + cr;
    // With 14 names, 12 are listed and the last line counts the other 2.
    for (int j = 0; j < Namen.size() && j < kNamen; ++j)
        text += cr + QLatin1Char('[') + Namen[j] + QLatin1Char(']');
    if (Namen.size() > kNamen)
        text += cr + QStringLiteral("... und %1 weitere Seiten").arg(Namen.size() - kNamen);
    Meldung(text, meldung::Ausruf, QStringLiteral("Warnung"));
}

} // namespace

QStringList aendereAlleSeiten(const std::function<void(SeiteTyp &Seite)> &Aenderung, Vorlagenwahl Vorlagen)
{
    const bool beide = Vorlagen == Vorlagenwahl::Beide;
    Aenderung(Album.Seitenvorlage);
    if (beide)
        Aenderung(Album.Umschlagvorlage);
    Album.Geaendert = -1;
    // An open template window would give its old page back to the template when it closes.
    for (int s = 1; s <= slotAnzahl(); ++s) {
        if (!istVorlagenfenster(s) || (!beide && Seitenfenster[s].Rolle != Fensterrolle::Seitenvorlage))
            continue;
        Aenderung(Seitendaten[s]);
        albumUi().NeuZeichnen(s);
    }

    QStringList uebergangen;
    for (int k = 1; k <= Album.Seitenanzahl && Album.Seiten.contains(k); ++k) {
        const int s = Album.Seiten[k].Fensterindex;
        // An index counts as open only while its slot exists and is in use (Frei is 0).
        if (s > 0 && istSlot(s) && SeitenStatusListe[s].Frei == 0) {
            Aenderung(Seitendaten[s]);
            SeitenStatusListe[s].Geaendert = -1;
            if (Seitenfenster[s].Fenster)
                albumUi().NeuZeichnen(s);
            continue;
        }
        // leseSeiteOhneFenster refuses a page whose index is above 0, so a stale one would make
        // this page count as skipped.
        Album.Seiten[k].Fensterindex = 0; // a slot given up meanwhile
        if (Album.Seiten[k].Datei.isEmpty())
            continue;
        if (!aendereGeschlossen(k, Aenderung))
            uebergangen << Album.Seiten[k].Name;
    }
    if (!uebergangen.isEmpty())
        meldeUebergangen(uebergangen);
    return uebergangen;
}
