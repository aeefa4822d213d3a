/*
 * Turns a list of wished file names into an ordered, checked set of renames and then performs
 * them. Names made by neuerName go into plane, which sorts the wishes into steps, collisions and
 * unusable names by comparing them with the folder's entries. fuehreAus takes that plan, calls the
 * rename function held in umbenennerHook for each step and gathers one message per failure. A plan
 * with collisions holds no steps, and planning itself touches no file.
 */
#include "batchtools/core/rename_plan.h"

#include "platform/file_rename.h"
#include "platform/hook.h"

#include <QDir>
#include <QHash>
#include <QSet>

namespace umbenennen {

namespace {
Hook<bool(const QString &, const Umbenennung &, QString *)> umbenennerHook{"Umbenenner", testSeam, benenneUm};
}

namespace {
// The first occurrence of `suchen` in `n` at or after `von`; without case every character is
// compared lower-cased (one character to one, so positions stay those of the name).
qsizetype finde(const QString &n, const QString &suchen, qsizetype von, bool grossKlein)
{
    if (grossKlein)
        return n.indexOf(suchen, von, Qt::CaseSensitive);
    // A search text longer than the rest of the name fails this test at once, so the loop never
    // reads past the end and -1 comes back.
    for (qsizetype p = von; p + suchen.size() <= n.size(); ++p) {
        qsizetype k = 0;
        while (k < suchen.size() && n.at(p + k).toLower() == suchen.at(k).toLower())
            ++k;
        if (k == suchen.size())
            return p;
    }
    return -1;
}
} // namespace

QString neuerName(const QString &name, const QString &suchen, const QString &ersetzen, bool klein,
                  bool grossKlein)
{
    QString n = klein ? name.toLower() : name;
    // An empty search text would match at the scan position again and again, and the loop below
    // would never end.
    if (suchen.isEmpty())
        return n;
    qsizetype von = 0;
    for (;;) {
        const qsizetype p = finde(n, suchen, von, grossKlein);
        if (p < 0)
            break;
        n = n.left(p) + ersetzen + n.mid(p + suchen.size());
        // Replacing "a" by "aa" in "ba" gives "baa" and goes on at 3, the end. Going on at p would
        // find the inserted text again and never finish.
        von = p + ersetzen.size();
    }
    return n;
}

bool istDateiname(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

Plan plane(const std::vector<Umbenennung> &wuensche, const QStringList &inhalt)
{
    Plan plan;
    std::vector<Umbenennung> offen;
    for (const Umbenennung &w : wuensche) {
        // Neither an unchanged name nor an unusable one reaches offen, so the file's listed name
        // counts as staying and blocks a rename onto it.
        if (w.neu == w.alt)
            continue;
        if (!istDateiname(w.neu))
            plan.ungueltig.push_back(w);
        else
            offen.push_back(w);
    }
    // Names that stay where they are: every entry of the folder that no rename takes away.
    QSet<QString> wegbenannt;
    for (const Umbenennung &u : offen)
        wegbenannt.insert(u.alt);
    QHash<QString, int> zielAnzahl;
    for (const Umbenennung &u : offen)
        ++zielAnzahl[u.neu];
    const QSet<QString> vorhanden(inhalt.begin(), inhalt.end());
    std::vector<bool> kollidiert(offen.size(), false);
    for (size_t i = 0; i < offen.size(); ++i) {
        const QString &z = offen[i].neu;
        // With a and b in the folder, a -> b collides as long as b stays, but not when b -> c is
        // wished too. Two wishes for the same new name both collide, even if the folder has no
        // such entry.
        if (zielAnzahl.value(z) > 1 || (vorhanden.contains(z) && !wegbenannt.contains(z)))
            kollidiert[i] = true;
    }
    // Order: a rename whose target another rename frees waits for that one. What never gets
    // its turn waits in a cycle (or behind a collision) and counts as a collision too.
    QHash<QString, size_t> nachAlt;
    for (size_t i = 0; i < offen.size(); ++i)
        nachAlt.insert(offen[i].alt, i);
    std::vector<bool> erledigt(offen.size(), false);
    bool weiter = true;
    // For a -> b and b -> c the first pass takes only b -> c, the second a -> b. A pass that adds
    // no step ends the loop, so a -> b with b -> a stops with both undone.
    while (weiter) {
        weiter = false;
        for (size_t i = 0; i < offen.size(); ++i) {
            if (erledigt[i] || kollidiert[i])
                continue;
            const auto frei = nachAlt.constFind(offen[i].neu);
            if (frei != nachAlt.constEnd() && !erledigt[*frei])
                continue;
            erledigt[i] = true;
            plan.schritte.push_back(offen[i]);
            weiter = true;
        }
    }
    for (size_t i = 0; i < offen.size(); ++i) {
        if (!erledigt[i])
            plan.kollisionen.push_back(offen[i]);
    }
    // One collision cancels the whole plan, including steps that could have run; unusable names
    // alone do not.
    if (!plan.kollisionen.empty())
        plan.schritte.clear();
    return plan;
}

QStringList ordnerInhalt(const QString &ordner)
{
    return QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString pfadIn(const QString &ordner, const QString &name)
{
    return ordner.endsWith(QLatin1Char('/')) ? ordner + name : ordner + QLatin1Char('/') + name;
}

QString fehlermeldung(const QString &alterPfad, const QString &grund)
{
    return QStringLiteral("Umbenennen des Bildes ") + alterPfad + QStringLiteral("mißlungen!\r\rFehler: ") + grund;
}

QString kollisionsmeldung(const std::vector<Umbenennung> &kollisionen)
{
    QString text = QStringLiteral("Umbenennen nicht möglich, diese Namen wären doppelt:");
    for (const Umbenennung &u : kollisionen)
        text += QLatin1Char('\r') + u.alt + QStringLiteral(" -> ") + u.neu;
    return text;
}

bool benenneUm(const QString &ordner, const Umbenennung &u, QString *grund)
{
    if (!istDateiname(u.neu)) {
        if (grund)
            *grund = QStringLiteral("Ungültiger Dateiname: \"%1\"").arg(u.neu);
        return false;
    }
    return renameNoReplace(pfadIn(ordner, u.alt), pfadIn(ordner, u.neu), grund);
}

QStringList fuehreAus(const QString &ordner, const Plan &plan)
{
    QStringList fehler;
    for (const Umbenennung &u : plan.ungueltig)
        fehler << fehlermeldung(pfadIn(ordner, u.alt),
                                QStringLiteral("Ungültiger Dateiname: \"%1\"").arg(u.neu));
    for (const Umbenennung &u : plan.schritte) {
        QString grund;
        // If b -> c fails, a later a -> b is still tried, finds b in place and fails with its own
        // message.
        const bool ok = umbenennerHook(ordner, u, &grund);
        if (!ok)
            fehler << fehlermeldung(pfadIn(ordner, u.alt), grund);
    }
    return fehler;
}

void setzeUmbenenner(Umbenenner f)
{
    umbenennerHook.set(f);
}

} // namespace umbenennen
