/*
 * Asks the user whether to save although some characters cannot be stored, and returns the
 * decision. Without losses it agrees at once and shows no box.
 */
#include "base/lost_characters.h"

#include "base/message.h"

#include <QChar>

namespace {
// More lines than this make the box taller than the screen.
constexpr std::size_t kZeilen = 12;
} // namespace

bool schreibenTrotzZeichenverlust(const QString &Datei, const std::vector<RecordEncodingCheck::Loss> &Verluste)
{
    if (Verluste.empty())
        return true;
    const QChar cr(13);
    QString text = QStringLiteral("Nicht alle Zeichen können in der Datei ") + Datei + QStringLiteral(" gespeichert werden.")
                   + cr + QStringLiteral("Diese Zeichen werden als \"?\" gespeichert und gehen verloren:") + cr;
    for (std::size_t i = 0; i < Verluste.size() && i < kZeilen; ++i)
        text += cr + Verluste[i].field + QStringLiteral(": \"") + Verluste[i].characters + QLatin1Char('"');
    // With 15 losses, 12 are listed and this line reports the other 3.
    if (Verluste.size() > kZeilen)
        text += cr + QStringLiteral("... und %1 weitere Felder").arg(Verluste.size() - kZeilen);
    text += QString(2, cr) + QStringLiteral("Trotzdem speichern?");
    // Any answer other than Ja counts as a refusal.
    return Meldung(text, meldung::JaNein | meldung::Ausruf, QStringLiteral("Warnung")) == meldung::Ja;
}
