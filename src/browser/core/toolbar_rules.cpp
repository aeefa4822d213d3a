/*
 * Turns button descriptions, paths and typed names into actions, names and captions; no function
 * keeps state between calls. The two that look for a free folder name share vorhanden() and only
 * look: nothing is created or reserved, so the name can be taken before the caller uses it.
 * ordnerNameFehler() judges the text alone, so a name it accepts may still exist, which
 * freierOrdnerName() resolves.
 */
#include "browser/core/toolbar_rules.h"

#include "browser/core/file_list.h"

#include <QFileInfo>

namespace werkzeugleiste {

Klick klickFuer(const QString &Beschreibung)
{
    const QString b = Beschreibung.toLower();
    struct Wort {
        const char16_t *wort;
        Aktion aktion;
        const char16_t *befehl;
    };
    // The words must stand here in lower case, since they are compared with the lowered
    // description. The command words go out exactly as spelled.
    static const Wort woerter[] = {
        {u"zurück", Aktion::Zurueck, nullptr},
        {u"weiter", Aktion::Weiter, nullptr},
        {u"zeichnen", Aktion::Befehl, u"zeichnen"},
        {u"drehl", Aktion::Befehl, u"drehen90rechts"},
        {u"drehr", Aktion::Befehl, u"drehen90links"},
        {u"einfügen", Aktion::Befehl, u"Einfügen"},
        {u"ausschneiden", Aktion::Befehl, u"Ausschneiden"},
        {u"löschen", Aktion::Befehl, u"Löschen"},
        {u"kopieren", Aktion::Befehl, u"Kopieren"},
        {u"eigenschaften", Aktion::Befehl, u"Eigenschaften"},
        {u"panorama", Aktion::Befehl, u"MakePano"},
        {u"hilfe", Aktion::Hilfe, nullptr},
        {u"neuverz", Aktion::NeuVerz, nullptr},
        {u"pfadrunter", Aktion::PfadRunter, nullptr},
        {u"vollbild", Aktion::Vollbild, nullptr},
        {u"twain", Aktion::Twain, nullptr},
        {u"zoom", Aktion::Zoom, nullptr},
        {u"print", Aktion::Print, nullptr},
    };
    for (const Wort &w : woerter) {
        if (b == QStringView(w.wort))
            return {w.aktion, w.befehl ? QString::fromUtf16(w.befehl) : QString()};
    }
    return {};
}

QString elternOrdner(const QString &Pfad)
{
    QString p = Pfad;
    // The size test keeps "/" from being stripped to nothing; "/a/b//" becomes "/a/b" and gives
    // "/a".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype schnitt = p.lastIndexOf(QLatin1Char('/'));
    if (schnitt < 0)
        return Pfad;
    // For "/usr" the cut is at 0, and left(0) would give an empty path instead of the root.
    if (schnitt == 0)
        return QStringLiteral("/");
    return p.left(schnitt);
}

namespace {

bool vorhanden(const QString &Ordner, const QString &Name)
{
    // Anything of that name blocks it: a file as much as a folder (or a dangling link).
    const QFileInfo info(Ordner + (Ordner.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + Name);
    // exists() follows a link and is false when its target is gone, hence the second test.
    return info.exists() || info.isSymLink();
}

} // namespace

QString neuerOrdnerVorschlag(const QString &Ordner)
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Neuer Ordner") + QString::number(n);
        if (!vorhanden(Ordner, name))
            return name;
    }
}

QString ordnerNameFehler(const QString &Name)
{
    // The trimmed copy serves only the blank and dot tests. The later tests read Name itself,
    // because trimming would hide a tab or line break at its ends.
    const QString t = Name.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Der Name ist leer.");
    if (t == QLatin1String(".") || t == QLatin1String(".."))
        return QStringLiteral("Die Namen \".\" und \"..\" sind vergeben.");
    if (Name.contains(QLatin1Char('/')))
        return QStringLiteral("Ein Ordnername darf kein \"/\" enthalten.");
    for (const QChar c : Name) {
        // The category also covers the control characters 0x80 to 0x9F.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return QStringLiteral("Ein Ordnername darf keine Steuerzeichen enthalten.");
    }
    return QString();
}

QString freierOrdnerName(const QString &Ordner, const QString &Name, bool *angehaengt)
{
    QString name = Name;
    bool mehr = false;
    for (int k = 1; vorhanden(Ordner, name); ++k) {
        name += QString::number(k);
        mehr = true;
    }
    if (angehaengt)
        *angehaengt = mehr;
    return name;
}

QStringList sendenAnEintraege(const QString &Ordner)
{
    if (Ordner.isEmpty())
        return {};
    DateiListe liste;
    if (!liste.setPath(Ordner))
        return {};
    return liste.namen().mid(0, MaxSendenAn);
}

QString sendenAnBeschriftung(const QString &Eintrag)
{
    // "Brief.tar.gz" gives "Brief"; a name starting with a dot gives an empty caption.
    const qsizetype punkt = Eintrag.indexOf(QLatin1Char('.'));
    return punkt < 0 ? Eintrag : Eintrag.left(punkt);
}

} // namespace werkzeugleiste
