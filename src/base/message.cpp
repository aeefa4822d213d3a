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
    MeldungsAntwort.clear();
    return meldungsHook(text, style, title);
}

void setzeMeldungsHandler(MeldungsHandler h)
{
    meldungsHook.set(std::move(h));
}
