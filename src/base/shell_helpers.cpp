/*
 * Resolves special folders and hands a file to another program. A send-to call takes one of three
 * routes: the mail program, a desktop entry or an executable. For a desktop entry the Exec value
 * is read raw, unescaped, split into arguments and filled with the file, which yields a program
 * and its argument list. These starts go through one hook, so an installed starter receives them,
 * while the help file is opened by the desktop services instead.
 */
#include "base/shell_helpers.h"

#include "base/globals.h"
#include "base/message.h"
#include "platform/app_paths.h"
#include "platform/hook.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace {

Hook<bool(const QString &, const QStringList &, const QString &)> programmStarterHook{
    "ProgrammStarter", testSeam, [](const QString &program, const QStringList &arguments, const QString &workingDirectory) {
        return QProcess::startDetached(program, arguments, workingDirectory);
    }};

bool starte(const QString &program, const QStringList &arguments, const QString &workingDirectory)
{
    return programmStarterHook(program, arguments, workingDirectory);
}

// The general escapes of a desktop entry value.
QString unescapeValue(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v[i];
        // A backslash at the very end has no partner and is kept as text.
        if (c != QLatin1Char('\\') || i + 1 >= v.size()) {
            out += c;
            continue;
        }
        const QChar e = v[++i];
        switch (e.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default:
            // An unknown escape keeps its backslash, because splitExec still needs it: \" and \$
            // must arrive there unchanged.
            out += c;
            out += e;
            break;
        }
    }
    return out;
}

// Splits an Exec value into its arguments; false on an unclosed quote.
bool splitExec(const QString &s, QStringList &args)
{
    QString cur;
    // Kept apart from `cur` being empty, so that "" yields an empty argument while a run of blanks
    // yields none.
    bool inArg = false;
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A closing quote does not end the argument; only a blank or the end of the value
                // does. So a"b c"d becomes the single argument ab cd.
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < s.size()
                       && QStringLiteral("\"`$\\").contains(s[i + 1])) {
                cur += s[++i];
            } else {
                cur += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArg)
                args.append(cur);
            cur.clear();
            inArg = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArg = true;
        } else if (c == QLatin1Char('\\') && i + 1 < s.size()) {
            cur += s[++i];
            inArg = true;
        } else {
            cur += c;
            inArg = true;
        }
    }
    // Arguments found before the unclosed quote are already in `args`, so the caller must discard
    // the list on false.
    if (quoted)
        return false;
    if (inArg)
        args.append(cur);
    return true;
}

} // namespace

QString HoleSpezialOrdner(qint32 Ordnerkennung)
{
    QString pfad;
    switch (Ordnerkennung) {
    case spezialordner::Dokumente:
        pfad = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case spezialordner::Bilder:
        pfad = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (pfad.isEmpty() || !QFileInfo(pfad).isDir())
            pfad = QDir::homePath();
        break;
    case spezialordner::SendenAn:
        // The name is appended without a separator, so both folders have to end with '/'. AppPfad
        // wins once it is set.
        pfad = (AppPfad.isEmpty() ? apppaths::programFolder() : AppPfad) + QStringLiteral("SendTo");
        break;
    default:
        return QString();
    }
    pfad = pfad.trimmed();
    // The size test keeps a lone "/" from being cut to an empty path.
    while (pfad.size() > 1 && pfad.endsWith(QLatin1Char('/')))
        pfad.chop(1);
    return pfad;
}

QStringList desktopExecArguments(const QString &exec, const QString &file, const QString &name, const QString &icon,
                                 const QString &entryPath)
{
    QStringList raw;
    // Unescaping must come before splitting, as the two levels of backslashes are nested: "\\$" in
    // the file becomes "\$" and then a plain $.
    if (!splitExec(unescapeValue(exec), raw) || raw.isEmpty())
        return {};

    QStringList out;
    bool fileUsed = false;
    for (const QString &arg : raw) {
        // The codes are replaced after splitting, so blanks or quotes in the file name cannot
        // break it into several arguments.
        if (arg == QLatin1String("%f") || arg == QLatin1String("%F") || arg == QLatin1String("%u")
            || arg == QLatin1String("%U")) {
            out.append(file);
            fileUsed = true;
            continue;
        }
        // Standing alone, %i gives two arguments or none; inside a longer word only the icon text
        // is inserted.
        if (arg == QLatin1String("%i")) {
            if (!icon.isEmpty())
                out << QStringLiteral("--icon") << icon;
            continue;
        }
        QString x;
        // Stays true only while nothing but deprecated codes has been met. So "%d" disappears,
        // while "%c" with an empty name remains as an empty argument.
        bool onlyCodes = !arg.isEmpty(); // "" stays an (empty) argument
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != QLatin1Char('%') || i + 1 >= arg.size()) {
                x += arg[i];
                onlyCodes = false;
                continue;
            }
            const QChar code = arg[++i];
            switch (code.unicode()) {
            case 'f': case 'F': case 'u': case 'U':
                x += file;
                fileUsed = true;
                onlyCodes = false;
                break;
            case 'c': x += name; onlyCodes = false; break;
            case 'k': x += entryPath; onlyCodes = false; break;
            case 'i': x += icon; onlyCodes = false; break;
            case '%': x += QLatin1Char('%'); onlyCodes = false; break;
            case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
                break; // deprecated: nothing
            default:
                // An unknown code is passed on unchanged, percent sign included.
                x += QLatin1Char('%');
                x += code;
                onlyCodes = false;
                break;
            }
        }
        if (!(onlyCodes && x.isEmpty()))
            out.append(x);
    }
    // The first argument is the program, so an empty one makes the whole command unusable.
    if (out.isEmpty() || out.front().isEmpty())
        return {};
    if (!fileUsed)
        out.append(file);
    return out;
}

DesktopEntry readDesktopEntry(const QString &path)
{
    DesktopEntry e;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return e;
    QTextStream in(&f);
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The next group header ends the reading; keys of a later group, such as an action
            // with its own Exec, would otherwise overwrite those of the main group.
            if (inGroup)
                break;
            inGroup = line == QLatin1String("[Desktop Entry]");
            e.valid = e.valid || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines with nothing before it.
        if (eq <= 0)
            continue;
        // Keys are compared whole, so a localised "Name[de]" matches none of them and is ignored.
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Type"))
            e.type = value;
        else if (key == QLatin1String("Name"))
            e.name = unescapeValue(value);
        else if (key == QLatin1String("Icon"))
            e.icon = unescapeValue(value);
        else if (key == QLatin1String("Exec"))
            e.exec = value;
    }
    return e;
}

qint32 StarteSendenAn(const QString &Ziel, const QString &Verzeichnis, const QString &Datei)
{
    // The type starts at the first dot, but the ".desktop" test below looks at the end of the
    // name: "My.Editor.desktop" has the type "editor.desktop" and still counts as a desktop entry.
    const qsizetype punkt = Ziel.indexOf(QLatin1Char('.'));
    const QString typ = punkt < 0 ? QString() : Ziel.mid(punkt + 1).toLower();
    // Decided before the existence check, so a mail entry needs no file on disk.
    if (typ == QLatin1String("mapimail")) {
        return starte(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), Datei}, Verzeichnis)
                   ? sendenan::Gestartet
                   : sendenan::DateiFehlt;
    }

    QString ordner = Verzeichnis;
    if (!ordner.isEmpty() && !ordner.endsWith(QLatin1Char('/')))
        ordner += QLatin1Char('/');
    const QString eintrag = ordner + Ziel;
    const QFileInfo info(eintrag);
    // An empty Ziel would leave just the folder, which may well exist, so it is refused
    // separately.
    if (Ziel.isEmpty() || !info.exists())
        return sendenan::DateiFehlt;

    QStringList befehl;
    if (Ziel.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        const DesktopEntry e = readDesktopEntry(eintrag);
        // A missing Type is accepted; only a different one, such as "Link", is turned away.
        if (!e.valid || (!e.type.isEmpty() && e.type != QLatin1String("Application")))
            return sendenan::KeineZuordnung;
        befehl = desktopExecArguments(e.exec, Datei, e.name, e.icon, info.absoluteFilePath());
        if (befehl.isEmpty())
            return sendenan::UngueltigerEintrag;
    } else if (info.isFile() && info.isExecutable()) {
        befehl = {info.absoluteFilePath(), Datei};
    } else {
        return sendenan::KeineZuordnung;
    }
    // takeFirst needs a non-empty list: the desktop branch has returned on an empty one, and the
    // executable branch fills in two elements.
    const QString programm = befehl.takeFirst();
    return starte(programm, befehl, ordner) ? sendenan::Gestartet : sendenan::DateiFehlt;
}

QString KurzerPfad(const QString &Pfad)
{
    return !Pfad.isEmpty() && QFileInfo::exists(Pfad) ? Pfad : QString();
}

void setzeProgrammStarter(ProgrammStarter s)
{
    programmStarterHook.set(std::move(s));
}

void zeigeHilfe(const QString &Thema)
{
    // The desktop opens the file at its first page: a viewer given a page here is not known.
    Q_UNUSED(Thema);
    const QString datei = AppPfad + QStringLiteral("MirvoMirvo.chm");
    // A missing file and a failed opening both fall through to the message.
    if (QFileInfo(datei).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(datei)))
        return;
    Meldung(QStringLiteral("Zu MirvoMirvo ist keine Hilfe installiert."), meldung::Information, QStringLiteral("Hilfe"));
}
