/*
 * Shows numbered hints through one replaceable handler and logs them when none is set. A hint
 * switched off in the options reaches neither.
 */
#include "base/hinweis.h"

#include "base/program_options.h"

#include <QDebug>

namespace {
HinweisHandler &handler()
{
    // Local to the function, so it is constructed on first use and can be set even while other
    // statics are being initialised.
    static HinweisHandler h;
    return h;
}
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
    return aus.contains(nummer) && aus[nummer] != 0;
}

void zeigeHinweis(int nummer, const QString &text)
{
    if (hinweisAbgeschaltet(nummer))
        return;
    const QString t = text.isEmpty() ? hinweisText(nummer) : text;
    // Calling an empty std::function would throw, hence the test. Setting an empty handler brings
    // the logging back.
    if (handler()) {
        handler()(nummer, t);
        return;
    }
    qWarning().noquote() << "Hinweis" << nummer << "-" << t;
}

void setzeHinweisHandler(HinweisHandler h)
{
    handler() = std::move(h);
}
