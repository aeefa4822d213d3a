#include "album/unreadable_pictures.h"

#include "base/message.h"

#include <QChar>

#include <algorithm>

namespace {

UnlesbareBilderBeimOeffnen *g_offen = nullptr;

} // namespace

UnlesbareBilderBeimOeffnen::UnlesbareBilderBeimOeffnen(const QStringList &Genannt)
    : m_genannt(Genannt)
    , m_aussen(g_offen)
{
    g_offen = this;
}

UnlesbareBilderBeimOeffnen::~UnlesbareBilderBeimOeffnen()
{
    g_offen = m_aussen;
}

void UnlesbareBilderBeimOeffnen::notiere(const QString &Datei, const QString &Grund)
{
    if (!g_offen || Datei.isEmpty() || g_offen->m_genannt.contains(Datei))
        return;
    auto &bilder = g_offen->m_bilder;
    if (std::none_of(bilder.begin(), bilder.end(), [&](const auto &b) { return b.first == Datei; }))
        bilder.emplace_back(Datei, Grund);
}

QString UnlesbareBilderBeimOeffnen::meldungstext() const
{
    if (m_bilder.empty())
        return {};
    QString text = m_bilder.size() == 1 ? QStringLiteral("Dieses Bild kann nicht gelesen werden:")
                                        : QStringLiteral("Diese Bilder können nicht gelesen werden:");
    for (const auto &[datei, grund] : m_bilder)
        text += QChar(13) + datei + (grund.isEmpty() ? QString() : QStringLiteral(": ") + grund);
    return text;
}

void UnlesbareBilderBeimOeffnen::melde()
{
    const QString text = meldungstext();
    m_bilder.clear();
    if (!text.isEmpty())
        Meldung(text, meldung::Ausruf, QStringLiteral("Fehler beim laden aufgetreten!"));
}
