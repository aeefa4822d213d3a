/*
 * Picks the caption of a text element for the day of the month. Tagestexte turns the stored list
 * into entries, and ZeigeTagestext applies one of them, or the record's own text outside play
 * mode.
 */
#include "playmode/texts_of_the_day.h"

#include "album/album_records.h"
#include "base/general_helpers.h"
#include "elements/text_label.h"

QStringList Tagestexte(const QString &Tippliste)
{
    QString liste = Tippliste;
    liste.remove(QChar(10));
    liste.remove(QChar(13));
    QStringList teile;
    qint32 anzahl = 0;
    SplitByChars(teile, anzahl, liste, QStringLiteral(";"));
    return teile.mid(0, anzahl);
}

void ZeigeTagestext(Textelement *Label, const TextTyp &Satz, bool Spielmodus, const QDate &Heute)
{
    if (Satz.Tagestipp == 0 || !Label)
        return;
    if (!Spielmodus) {
        Label->SetzeCaption(Satz.Text);
        return;
    }
    const QStringList eintraege = Tagestexte(Satz.Tippliste());
    // An invalid date becomes day 0, which has no entry. On the 3rd, entry 2 is shown; a list of
    // two entries keeps the caption.
    const int tag = Heute.isValid() ? Heute.day() : 0;
    const bool hatEintrag = tag >= 1 && tag <= eintraege.size();
    if (Satz.Tagestipp > 1) {
        if (hatEintrag)
            Label->SetzeCaption(eintraege.at(tag - 1));
        Label->SetzeWordWrap(true);
        Label->SetzeWidth(Satz.Width);
    } else {
        Label->SetzeWordWrap(false);
        if (hatEintrag)
            Label->SetzeCaption(eintraege.at(tag - 1));
    }
}
