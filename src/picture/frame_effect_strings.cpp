/*
 * Splits the frame and effect strings of picture elements into fields, turns the fields into typed
 * values for the pages and for the picture dialog, and writes both strings back. Every reader goes
 * through frameEffectFields, whose result has at least six fields, so callers index 0 to 5
 * unchecked; frame strings take a further step in frameFields, which puts a cut-up texture path
 * together again. The page readers are strict and take an unreadable number as 0, while the dialog
 * readers take leading numbers and force them into the slider ranges. The only state kept between
 * calls is a small cache of split strings in each thread.
 */
#include "picture/frame_effect_strings.h"

#include "base/general_helpers.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Appended without a comma in front, so text that does not end in a separator has its last field
// run into the first "None": "Lake,40,50" yields "50None" as field 2.
const QString kPadding = QStringLiteral("None,None,None,None,None,None");

bool isNone(const QString &field)
{
    return field.isEmpty() || field == QLatin1String("None");
}

std::optional<double> toReal(const QString &field)
{
    // The whole field must be a number in the C locale, whatever the user's own: "12.5" is read,
    // "50None" is not. Infinity and NaN are turned away too, so callers can round without
    // checking.
    bool ok = false;
    const double v = QLocale::c().toDouble(field.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

QStringList frameEffectFields(const QString &text)
{
    // A page asks for the same few strings of its pictures again and again, an album's pages for
    // those of the pictures they share: the fields of the last few are kept, per thread.
    struct Gelesen {
        QString text;
        QStringList teile;
    };
    // The slots are overwritten in turn, so the oldest entry goes first even if it was just used.
    // Being thread_local, they need no lock.
    constexpr std::size_t kBehalten = 8;
    thread_local std::array<Gelesen, kBehalten> gelesen;
    thread_local std::size_t naechstes = 0;
    // An empty list marks a slot not yet filled. Without that test an empty text would match such
    // a slot and come back with no fields, and at(0) would fail in the callers.
    for (const Gelesen &g : gelesen)
        if (!g.teile.isEmpty() && g.text == text)
            return g.teile;
    QStringList teile;
    qint32 anzahl = 0;
    SplitByChars(teile, anzahl, text + kPadding, QStringLiteral(","), QStringLiteral("("), QStringLiteral(")"));
    teile = teile.mid(0, anzahl);
    while (teile.size() < 6)
        teile.append(QStringLiteral("None"));
    gelesen[naechstes] = {text, teile};
    naechstes = (naechstes + 1) % kBehalten;
    return teile;
}

qint32 fieldToInt(const QString &field)
{
    const std::optional<double> v = toReal(field);
    if (!v)
        return 0;
    const double r = std::nearbyint(*v);
    // Checked before the cast, because converting a double outside the int range is undefined.
    if (r < double(INT_MIN) || r > double(INT_MAX))
        return 0;
    return qint32(r);
}

double fieldToReal(const QString &field)
{
    return toReal(field).value_or(0.0);
}

QStringList frameFields(const QString &Rahmenstring)
{
    QStringList f = frameEffectFields(Rahmenstring);
    if (!Rahmenstring.endsWith(QLatin1Char(',')))
        return f;
    // Split again without the padding, so that only the string's own fields are counted.
    QStringList roh;
    qint32 anzahl = 0;
    SplitByChars(roh, anzahl, Rahmenstring, QStringLiteral(","), QStringLiteral("("), QStringLiteral(")"));
    if (anzahl <= 6)
        return f;
    // A texture path holding a separator: the numbers stand before the fourth comma, the switch
    // between the last two.
    qsizetype vierte = -1;
    // Example: "15,50,50,0,a(b).jpg,1," has its fourth comma at 10 and its last two at 19 and 21.
    // The texture is then the 8 characters from 11, "a(b).jpg", and the switch is "1"; the plain
    // split would have given "b" as field 5.
    for (int n = 0; n < 4; ++n) {
        vierte = Rahmenstring.indexOf(QLatin1Char(','), vierte + 1);
        if (vierte < 0)
            return f;
    }
    const qsizetype letzte = Rahmenstring.size() - 1;
    const qsizetype vorletzte = Rahmenstring.lastIndexOf(QLatin1Char(','), letzte - 1);
    // With fewer than six commas the extra fields came from brackets elsewhere, and no texture
    // stands between these two commas.
    if (vorletzte <= vierte)
        return f;
    const QString textur = Rahmenstring.mid(vierte + 1, vorletzte - vierte - 1).trimmed();
    const QString an = Rahmenstring.mid(vorletzte + 1, letzte - vorletzte - 1).trimmed();
    f = f.mid(0, 4);
    f << (textur.isEmpty() ? QStringLiteral("None") : textur) << (an.isEmpty() ? QStringLiteral("None") : an);
    return f;
}

FrameFields parseFrameString(const QString &Rahmenstring)
{
    const QStringList f = frameFields(Rahmenstring);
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
    return frameFields(Rahmenstring).at(5) == QLatin1String("1");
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
    if (!isLake())
        return std::nullopt;
    return lakeBorder(felder.at(2));
}

double lakeBorder(const QString &field)
{
    qsizetype n = 0;
    if (n < field.size() && (field[n] == QLatin1Char('-') || field[n] == QLatin1Char('+')))
        ++n;
    qsizetype ziffern = 0;
    while (n < field.size() && field[n].isDigit() && field[n].unicode() < 128) {
        ++n;
        ++ziffern;
    }
    if (n < field.size() && field[n] == QLatin1Char('.')) {
        ++n;
        while (n < field.size() && field[n].isDigit() && field[n].unicode() < 128) {
            ++n;
            ++ziffern;
        }
    }
    if (ziffern == 0)
        return 0.0;
    bool ok = false;
    const double v = QLocale::c().toDouble(field.left(n), &ok);
    return ok ? v : 0.0;
}


bool HatEffekt(const QString &Effektstring)
{
    // An unknown name counts as an effect here, although leseEffektFuerDialog reads it as Keine.
    return frameEffectFields(Effektstring).at(0) != QLatin1String("None");
}

// ---- writing ---------------------------------------------------------------------------------

namespace {

// A parameter as the effect strings write it: a blank where a sign would stand.
QString parameter(qint32 Wert)
{
    return Wert < 0 ? QString::number(Wert) : QLatin1Char(' ') + QString::number(Wert);
}

QString effekt(const QString &Name, std::initializer_list<qint32> Parameter, const QString &Schluss)
{
    QString s = Name;
    for (qint32 p : Parameter)
        s += QLatin1Char(',') + parameter(p);
    return s + Schluss;
}

qint32 ganzzahl(double Wert)
{
    const double r = std::nearbyint(Wert); // halves to the even neighbour
    if (!std::isfinite(r))
        return 0;
    // Unlike fieldToInt, a number too large is held at the limit instead of becoming 0: 3000000000
    // gives 2147483647.
    return qint32(std::clamp(r, double(INT_MIN), double(INT_MAX)));
}

// A field by its leading number, rounded and kept within Min..Max.
qint32 zahlImBereich(const QString &Feld, qint32 Min, qint32 Max)
{
    return std::clamp(ganzzahl(zahlAmAnfang(Feld)), Min, Max);
}

// A field as a number box cleans it, from its whole number.
qint32 bereinigt(const QString &Feld, qint32 Min, qint32 Max)
{
    return PruefeZahlEingabe(QString::number(ganzzahl(zahlAmAnfang(Feld))), Min, Max, false).toInt();
}

} // namespace

QString schreibeRahmenstring(qint32 Breite, qint32 Licht, qint32 Schatten, qint32 Farbe, const QString &Textur,
                             bool Rahmen)
{
    // The closing comma is part of the format: without it the padding would turn the switch into
    // "1None", which does not read as on, and frameFields would not rejoin a texture path.
    const QChar k = QLatin1Char(',');
    return QString::number(Breite) + k + QString::number(Licht) + k + QString::number(Schatten) + k
        + QString::number(Farbe) + k + (Textur.isEmpty() ? QStringLiteral("None") : Textur) + k
        + (Rahmen ? QLatin1Char('1') : QLatin1Char('0')) + k;
}

QString schreibeEffektstring(const EffektWerte &w)
{
    const QString fueller = QStringLiteral(",0,0,0");
    switch (w.Art) {
    case Effektart::Keine:
        break;
    case Effektart::Lake:
        return effekt(QStringLiteral("Lake"), {w.LakeSpeed, w.LakeGrenze}, fueller);
    case Effektart::Rain:
        return effekt(QStringLiteral("Rain"), {w.RainSnowSpeed, w.RainSnowAnzahl}, fueller);
    case Effektart::Snow:
        return effekt(QStringLiteral("Snow"), {w.RainSnowSpeed, w.RainSnowAnzahl}, fueller);
    case Effektart::UnderWater:
        return effekt(QStringLiteral("UnderWater"),
                      {w.UnderwaterSpeedDelay, w.UnderwaterSpeedFrames, w.UnderwaterWavehigh, w.UnderwaterWaveWidth},
                      fueller);
    // The comma at the end keeps the second parameter apart from the padding. In the other effects
    // the last filler zero takes up the "None" instead.
    case Effektart::Pano:
        return effekt(QStringLiteral("Pano"), {w.PanoSpeedDelay, w.PanoStartSpeed}, QStringLiteral(","));
    }
    return QString();
}

RahmenWerte leseRahmenFuerDialog(const QString &Rahmenstring)
{
    const QStringList f = frameFields(Rahmenstring);
    // Fields the string lacks arrive as "None" from the padding, so "20," sets the width to 20 and
    // leaves the other controls at their initial values.
    const auto gesetzt = [&f](int n) { return f.at(n) != QLatin1String("None"); };
    RahmenWerte r;
    if (gesetzt(0))
        r.Breite = zahlImBereich(f.at(0), 0, 100);
    if (gesetzt(1))
        r.Licht = bereinigt(f.at(1), 1, 100);
    if (gesetzt(2))
        r.Schatten = bereinigt(f.at(2), 1, 100);
    if (gesetzt(3)) {
        // -1 is "no colour chosen", which the pages show white.
        r.Farbe = ganzzahl(zahlAmAnfang(f.at(3))) == -1 ? 0xFFFFFF : bereinigt(f.at(3), 0, 0xFFFFFF);
    }
    if (gesetzt(4))
        r.Textur = f.at(4);
    r.Rahmen = f.at(5) == QLatin1String("1");
    return r;
}

EffektWerte leseEffektFuerDialog(const QString &Effektstring)
{
    const QStringList f = frameEffectFields(Effektstring);
    const QString &name = f.at(0);
    EffektWerte w;
    if (name == QLatin1String("Lake"))
        w.Art = Effektart::Lake;
    else if (name == QLatin1String("Rain"))
        w.Art = Effektart::Rain;
    else if (name == QLatin1String("Snow"))
        w.Art = Effektart::Snow;
    else if (name == QLatin1String("UnderWater"))
        w.Art = Effektart::UnderWater;
    else if (name == QLatin1String("Pano"))
        w.Art = Effektart::Pano;
    else
        return w;

    const qint32 max1 = w.Art == Effektart::Lake ? 200 : 100;
    qint32 erster = ganzzahl(zahlAmAnfang(f.at(1)));
    // The test uses the unrounded number: 0 for "Lake" becomes 60, but 0.4 counts as given, rounds
    // to 0 and is raised to 1 by the clamp below.
    if (zahlAmAnfang(f.at(1)) <= 0)
        erster = w.Art == Effektart::Lake ? 60 : 30;
    erster = std::clamp(erster, 1, max1);
    const auto p = [&f](int n) { return zahlImBereich(f.at(n), 1, 100); };
    switch (w.Art) {
    case Effektart::Keine:
        break;
    case Effektart::Lake:
        w.LakeSpeed = erster;
        // Read with lakeBorder like the pages, but a missing border, 0 there, becomes 1 here, the
        // slider's lowest value.
        w.LakeGrenze = std::clamp(ganzzahl(lakeBorder(f.at(2))), 1, 100);
        break;
    case Effektart::Rain:
    case Effektart::Snow:
        w.RainSnowSpeed = erster;
        w.RainSnowAnzahl = p(2);
        break;
    case Effektart::UnderWater:
        w.UnderwaterSpeedDelay = erster;
        w.UnderwaterSpeedFrames = p(2);
        w.UnderwaterWavehigh = p(3);
        w.UnderwaterWaveWidth = p(4);
        break;
    case Effektart::Pano:
        w.PanoSpeedDelay = erster;
        w.PanoStartSpeed = p(2);
        break;
    }
    return w;
}

std::optional<qint32> regenAnzahl(bool Schnee, double Dichte, qint32 Breite, qint32 Hoehe)
{
    // Worked in double, since the product can exceed 32 bits. Density 50 over 800 x 600 gives
    // 24000 flakes, or 2181.8 and so 2182 drops.
    const double n = Dichte * double(Breite) * double(Hoehe) / 1000.0 / (Schnee ? 1.0 : 11.0);
    const double r = std::nearbyint(n); // halves to the even neighbour
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}
