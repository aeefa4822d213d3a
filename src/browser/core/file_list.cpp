/*
 * Keeps the names of one folder and their selection flags in two parallel containers, which lies()
 * rebuilds together. setPath, setPattern and Refresh all end in it, but only setPath on the folder
 * already listed asks it to carry the flags over. They are carried by name, because indexes shift
 * when files come or go. The methods taking an index check it against the name list, so an index
 * left from an earlier reading cannot reach outside.
 */
#include "browser/core/file_list.h"

#include "base/message.h"
#include "platform/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

QList<QRegularExpression> ausdruecke(const QString &muster)
{
    QList<QRegularExpression> liste;
    for (const QString &teil : muster.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = teil.trimmed();
        // Taken as a wildcard, "*.*" would demand a dot and drop a name such as "README", so both
        // forms become an expression that matches everything.
        if (t == QLatin1String("*.*") || t == QLatin1String("*")) {
            liste.append(QRegularExpression(QStringLiteral(".*"), QRegularExpression::DotMatchesEverythingOption));
            continue;
        }
        // The converted expression is anchored at both ends: "*.jpg" takes "a.JPG" but not
        // "a.jpg.txt".
        liste.append(QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(t),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    }
    return liste;
}

bool passtEiner(const QString &name, const QList<QRegularExpression> &liste)
{
    return std::any_of(liste.begin(), liste.end(), [&](const QRegularExpression &r) { return r.match(name).hasMatch(); });
}

} // namespace

bool DateiListe::passt(const QString &name, const QString &muster)
{
    return passtEiner(name, ausdruecke(muster));
}

bool DateiListe::setPath(const QString &pfad)
{
    const QFileInfo info(pfad);
    if (pfad.isEmpty() || !info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    // Compared before m_pfad is overwritten, and in cleaned form, so "/a/b/" counts as the listed
    // folder "/a/b".
    const bool gleich = QDir::cleanPath(pfad) == m_pfad;
    m_pfad = QDir::cleanPath(pfad);
    // A folder opened anew loses what a killed run of the program left in it; a picture whose
    // rewrite in place that run cut short is put back.
    if (!gleich) {
        SafetyCopyReport wiederhergestellt;
        removeStaleTemporaries(m_pfad, &wiederhergestellt);
        meldeWiederhergestellt(wiederhergestellt);
    }
    // Read only after the clean-up above, so that the list shows the folder as that leaves it.
    lies(gleich);
    return true;
}

void DateiListe::setPattern(const QString &muster)
{
    m_muster = muster;
    lies(false);
}

void DateiListe::Refresh()
{
    lies(false);
}

void DateiListe::lies(bool auswahlBehalten)
{
    QSet<QString> vorher;
    if (auswahlBehalten) {
        // The selected names must be collected before the clearing below, which drops names and
        // flags alike.
        const QStringList gewaehlt = ausgewaehlteNamen();
        vorher = QSet<QString>(gewaehlt.cbegin(), gewaehlt.cend());
    }
    m_namen.clear();
    m_auswahl.clear();
    if (m_pfad.isEmpty())
        return;
    const QList<QRegularExpression> liste = ausdruecke(m_muster);
    // Sorted below: the directory's own order is enough here.
    const QStringList alle = QDir(m_pfad).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString &name : alle) {
        if (passtEiner(name, liste))
            m_namen.append(name);
    }
    std::sort(m_namen.begin(), m_namen.end(), [](const QString &a, const QString &b) {
        // Names equal but for case are ordered by their code units ("A.jpg" before "a.jpg"), so
        // the order does not depend on how the directory lists them.
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    m_auswahl.assign(std::size_t(m_namen.size()), false);
    for (qsizetype i = 0; i < m_namen.size(); ++i)
        m_auswahl[std::size_t(i)] = vorher.contains(m_namen[i]);
}

QString DateiListe::List(int i) const
{
    return i >= 0 && i < m_namen.size() ? m_namen[i] : QString();
}

bool DateiListe::Selected(int i) const
{
    return i >= 0 && i < m_namen.size() && m_auswahl[std::size_t(i)];
}

void DateiListe::setSelected(int i, bool an)
{
    if (i >= 0 && i < m_namen.size())
        m_auswahl[std::size_t(i)] = an;
}

QStringList DateiListe::ausgewaehlteNamen() const
{
    QStringList namen;
    for (qsizetype i = 0; i < m_namen.size(); ++i) {
        if (m_auswahl[std::size_t(i)])
            namen.append(m_namen[i]);
    }
    return namen;
}

int DateiListe::anzahlAusgewaehlt() const
{
    return int(std::count(m_auswahl.begin(), m_auswahl.end(), true));
}

void DateiListe::alleAuswaehlen()
{
    std::fill(m_auswahl.begin(), m_auswahl.end(), true);
}
