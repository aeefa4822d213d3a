#include "picture/frame_effect_strings.h"

#include "base/general_helpers.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace {

const QString kPadding = QStringLiteral("None,None,None,None,None,None");

bool isNone(const QString &field)
{
    return field.isEmpty() || field == QLatin1String("None");
}

std::optional<double> toReal(const QString &field)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(field.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QStringList frameEffectFields(const QString &text)
{
    QStringList teile;
    qint32 anzahl = 0;
    SplitByChars(teile, anzahl, text + kPadding, QStringLiteral(","), QStringLiteral("("), QStringLiteral(")"));
    teile = teile.mid(0, anzahl);
    while (teile.size() < 6)
        teile.append(QStringLiteral("None"));
    return teile;
}

qint32 fieldToInt(const QString &field)
{
    const std::optional<double> v = toReal(field);
    if (!v)
        return 0;
    const double r = std::nearbyint(*v);
    if (r < double(INT_MIN) || r > double(INT_MAX))
        return 0;
    return qint32(r);
}

double fieldToReal(const QString &field)
{
    return toReal(field).value_or(0.0);
}

FrameFields parseFrameString(const QString &Rahmenstring)
{
    const QStringList f = frameEffectFields(Rahmenstring);
    FrameFields r;
    r.Breite = fieldToInt(f.at(0));
    r.Licht = fieldToInt(f.at(1));
    r.Schatten = fieldToInt(f.at(2));
    r.Farbe = fieldToInt(f.at(3));
    r.Textur = isNone(f.at(4)) ? QString() : f.at(4);
    r.Rahmen = f.at(5) == QLatin1String("1");
    return r;
}

bool HatRahmen(const QString &Rahmenstring)
{
    return frameEffectFields(Rahmenstring).at(5) == QLatin1String("1");
}

EffectFields parseEffectString(const QString &Effektstring)
{
    EffectFields e;
    e.felder = frameEffectFields(Effektstring);
    e.Name = e.felder.at(0);
    return e;
}

std::optional<double> EffectFields::lakeProzent() const
{
    if (!isLake() || isNone(felder.at(2)))
        return std::nullopt;
    return fieldToReal(felder.at(2));
}

bool HatEffekt(const QString &Effektstring)
{
    return frameEffectFields(Effektstring).at(0) != QLatin1String("None");
}

std::optional<qint32> regenAnzahl(bool Schnee, double Dichte, qint32 Breite, qint32 Hoehe)
{
    const double n = Dichte * double(Breite) * double(Hoehe) / 1000.0 / (Schnee ? 1.0 : 11.0);
    const double r = std::nearbyint(n); // halves to the even neighbour
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}
