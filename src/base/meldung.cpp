/*
 * Empties the last answer word, then passes the message to the installed handler, or logs it and
 * answers 0 while there is none.
 */
#include "base/meldung.h"

#include <QDebug>

QString MeldungsAntwort;

namespace {
MeldungsHandler &handler()
{
    static MeldungsHandler h;
    return h;
}
} // namespace

int Meldung(const QString &text, int style, const QString &title)
{
    MeldungsAntwort.clear();
    if (handler())
        return handler()(text, style, title);
    qWarning().noquote() << "Meldung:" << title << "-" << text;
    return 0;
}

void setzeMeldungsHandler(MeldungsHandler h)
{
    handler() = std::move(h);
}
