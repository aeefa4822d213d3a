/*
 * Passes numbered hints to whatever the window layer has installed, or to the log by default.
 * zeigeHinweis first asks the options whether the number is switched off, then fills in a missing
 * text and calls the hook.
 */
#include "base/hint.h"

#include "base/program_options.h"
#include "platform/hook.h"

#include <QDebug>

namespace {
// Without a window a hint is only logged.
Hook<void(int, const QString &)> hinweisHook{"HinweisHandler", [](int nummer, const QString &text) {
                                                 qWarning().noquote() << "Hinweis" << nummer << "-" << text;
                                             }};
} // namespace

QString hinweisText(int nummer)
{
    if (nummer == HinweisMetafile)
        return QStringLiteral("Das Format wmf oder emf wird von Netscape nicht unterstützt \n\n"
                              "Wir empfehlen die Verwendung von JPEG oder PNG Bildern.");
    return {};
}

bool hinweisAbgeschaltet(int nummer)
{
    const DynArray<qint16> &aus = Optionen.HinweisAus;
    // The index is tested before it is read; a number without an entry counts as switched on.
    return aus.contains(nummer) && aus[nummer] != 0;
}

void zeigeHinweis(int nummer, const QString &text)
{
    if (hinweisAbgeschaltet(nummer))
        return;
    const QString t = text.isEmpty() ? hinweisText(nummer) : text;
    hinweisHook(nummer, t);
}

void setzeHinweisHandler(HinweisHandler h)
{
    hinweisHook.set(std::move(h));
}
