/*
 * Turns font names from records into fonts that can be drawn here. fontFamilyInUse asks the font
 * system once per name and keeps the answer for the rest of the run; the other functions build on
 * it. The shared table is guarded by a mutex.
 */
#include "base/font_names.h"

#include <QFontInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>

QString fontFamilyInUse(const QString &name)
{
    if (name.trimmed().isEmpty())
        return QString();
    static QMutex sperre;
    static QHash<QString, QString> bekannt;
    const QMutexLocker lock(&sperre);
    // The key is the name exactly as given, so spellings that differ in case or blanks get entries
    // of their own.
    auto it = bekannt.constFind(name);
    if (it != bekannt.constEnd())
        return *it;
    // The font system matches the name as drawing would, substitutes included.
    QFont f(name);
    const QString familie = QFontInfo(f).family();
    bekannt.insert(name, familie);
    return familie;
}

QFont fontForName(const QString &name)
{
    QFont f;
    const QString familie = fontFamilyInUse(name);
    if (!familie.isEmpty())
        f.setFamily(familie);
    return f;
}

bool isOtherFont(const QString &name, const QString &family)
{
    if (family.isEmpty())
        return false;
    // With "Liberation Sans" standing in for "Arial", picking either one counts as no change.
    return family.compare(name, Qt::CaseInsensitive) != 0
        && family.compare(fontFamilyInUse(name), Qt::CaseInsensitive) != 0;
}

QFont textelementSchrift(const QString &Name, qint32 Groesse, bool Fett, bool Kursiv, bool Unterstrichen)
{
    // Beyond this the font system's metrics stop being sound.
    constexpr qreal kGroessteSchrift = 12000.0;
    QFont f = fontForName(Name);
    f.setPointSizeF(std::clamp<qreal>(Groesse, 1.0, kGroessteSchrift));
    f.setBold(Fett);
    f.setItalic(Kursiv);
    f.setUnderline(Unterstrichen);
    return f;
}
