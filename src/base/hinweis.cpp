#include "base/hinweis.h"

#include "base/program_options.h"

#include <QDebug>

namespace {
HinweisHandler &handler()
{
    static HinweisHandler h;
    return h;
}
} // namespace

QString HinweisText(int nummer)
{
    if (nummer == HinweisMetafile)
        return QStringLiteral("Das Format wmf oder emf wird von Netscape nicht unterstützt \n\n"
                              "Wir empfehlen die Verwendung von JPEG oder PNG Bildern.");
    return {};
}

bool HinweisAbgeschaltet(int nummer)
{
    const DynArray<qint16> &aus = Optionen.HinweisAus;
    return aus.contains(nummer) && aus[nummer] != 0;
}

void ZeigeHinweis(int nummer, const QString &text)
{
    if (HinweisAbgeschaltet(nummer))
        return;
    const QString t = text.isEmpty() ? HinweisText(nummer) : text;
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
