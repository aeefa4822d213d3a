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

void meldeWiederhergestellt(const QStringList &Dateien, const MeldungsHandler &zeige)
{
    if (Dateien.isEmpty())
        return;
    const QString text = Dateien.size() == 1
                             ? QStringLiteral("Die Datei ") + Dateien.first()
                                   + QStringLiteral(" wurde nach einem abgebrochenen Speichern wiederhergestellt. Sie enthält "
                                                  "wieder den Stand vor diesem Speichern.")
                             : QStringLiteral("Diese Dateien wurden nach einem abgebrochenen Speichern wiederhergestellt und "
                                                  "enthalten wieder den Stand vor diesem Speichern:")
                                   + QChar(13) + Dateien.join(QChar(13));
    const QString titel = QStringLiteral("Wiederhergestellt");
    if (zeige)
        zeige(text, meldung::Ausruf, titel);
    else
        Meldung(text, meldung::Ausruf, titel);
}
