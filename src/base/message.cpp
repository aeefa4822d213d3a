/*
 * Routes messages through one hook whose default logs the text and answers 0; an installed handler
 * replaces that default for later calls. The report on safety copies builds on this: it turns the
 * restored and the kept files into at most two messages and sends them to the caller's function or
 * through the same hook.
 */
#include "base/message.h"

#include "platform/hook.h"

#include <QDebug>

QString MeldungsAntwort;

namespace {
// Without a box (tests, tools) a message is only logged and answered with 0.
Hook<int(const QString &, int, const QString &)> meldungsHook{
    "MeldungsHandler", [](const QString &text, int, const QString &title) {
        qWarning().noquote() << "Meldung:" << title << "-" << text;
        return 0;
    }};
} // namespace

int Meldung(const QString &text, int style, const QString &title)
{
    // Emptied before the box runs, so that the word of an earlier message cannot be taken for the
    // answer to this one.
    MeldungsAntwort.clear();
    return meldungsHook(text, style, title);
}

void setzeMeldungsHandler(MeldungsHandler h)
{
    meldungsHook.set(std::move(h));
}

void meldeWiederhergestellt(const SafetyCopyReport &Bericht, const MeldungsHandler &zeige)
{
    // Both messages only inform, so the answer is dropped whichever way they are shown.
    const auto melde = [&zeige](const QString &text, const QString &titel) {
        if (zeige)
            zeige(text, meldung::Ausruf, titel);
        else
            Meldung(text, meldung::Ausruf, titel);
    };
    const QStringList &Dateien = Bericht.restored;
    if (!Dateien.isEmpty()) {
        // Two or more files follow a heading, one per line, with a carriage return (13) as the
        // break: heading, 13, "A", 13, "B".
        melde(Dateien.size() == 1 ? QStringLiteral("Die Datei ") + Dateien.first()
                                        + QStringLiteral(" wurde nach einem abgebrochenen Speichern wiederhergestellt. Sie enthält "
                                                         "wieder den Stand vor diesem Speichern.")
                                  : QStringLiteral("Diese Dateien wurden nach einem abgebrochenen Speichern wiederhergestellt und "
                                                   "enthalten wieder den Stand vor diesem Speichern:")
                                        + QChar(13) + Dateien.join(QChar(13)),
              QStringLiteral("Wiederhergestellt"));
    }
    const QList<SafetyCopyReport::Kept> &behalten = Bericht.kept;
    // An empty list matches neither branch, so nothing is shown for it.
    if (behalten.size() == 1) {
        const SafetyCopyReport::Kept &k = behalten.first();
        melde(QStringLiteral("Die Datei ") + k.file + QStringLiteral(" wurde nach einem abgebrochenen Speichern nicht wiederhergestellt: ")
                  + k.reason + QLatin1Char('.') + QChar(13) + QStringLiteral("Ihr Stand vor diesem Speichern bleibt in der Sicherungskopie ")
                  + k.copy + QStringLiteral(" erhalten."),
              QStringLiteral("Nicht wiederhergestellt"));
    } else if (!behalten.isEmpty()) {
        QString text = QStringLiteral("Diese Dateien wurden nach einem abgebrochenen Speichern nicht wiederhergestellt; ihr Stand vor "
                                      "diesem Speichern bleibt in ihren Sicherungskopien erhalten:");
        for (const SafetyCopyReport::Kept &k : behalten)
            text += QChar(13) + k.file + QStringLiteral(": ") + k.reason + QStringLiteral(" (Sicherungskopie ") + k.copy + QLatin1Char(')');
        melde(text, QStringLiteral("Nicht wiederhergestellt"));
    }
}
