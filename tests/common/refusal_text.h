#pragma once
// For tests that see a refusal only as the text a window, a log or a loader shows: the kind and
// detail that text tells, read from its words (a sentence of a kind, then " (Details: ...)").
// The program itself never reads a refusal back from its words; a test reads what the user reads.

#include "picture/refusal_reasons.h"
#include "platform/system_error.h"

#include <QString>

namespace refusaltext {

// The kind and detail of a text that begins with the sentence of a kind; false for any other.
inline bool read(const QString &text, refusal::Refusal &out)
{
    const QString open = QStringLiteral(" (Details: ");
    for (int i = 0; i <= int(refusal::kLastKind); ++i) {
        const auto kind = refusal::Kind(i);
        const QString sentence = refusal::sentence(kind);
        if (!text.startsWith(sentence))
            continue;
        QString rest = text.mid(sentence.size());
        // The system's reason, where the system refused ("Keine Berechtigung.").
        int systemError = 0;
        const qsizetype details = rest.indexOf(open);
        const QString reason = (details < 0 ? rest : rest.left(details)).trimmed();
        for (int n = 1; n <= 133 && !reason.isEmpty(); ++n) {
            if (reason == systemFehlertext(n) + QLatin1Char('.')) {
                systemError = n;
                rest = rest.mid(details < 0 ? rest.size() : details);
                break;
            }
        }
        if (rest.startsWith(open) && rest.endsWith(QLatin1Char(')')))
            out = {kind, rest.mid(open.size(), rest.size() - open.size() - 1), systemError};
        else
            out = {kind, rest.trimmed(), systemError};
        return true;
    }
    return false;
}

// Whether a text tells a refusal of a kind.
inline bool isWorded(const QString &text)
{
    refusal::Refusal r;
    return read(text, r);
}

// The detail a text of a refusal tells after its sentence; empty for any other text.
inline QString detailOf(const QString &text)
{
    refusal::Refusal r;
    return read(text, r) ? r.detail : QString();
}

} // namespace refusaltext
