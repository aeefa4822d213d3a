/*
 * Makes file extensions known to the desktop by writing one MIME package file per extension and a
 * single desktop entry that they share. RegistriereDateityp builds both texts, merges the new type
 * into those the entry already lists, and has each file written when its bytes would change. A
 * write schedules one run of the database tools for the data folder, which needs a running event
 * loop. When nothing has changed, the files are read and compared but neither written nor
 * refreshed.
 */
#include "base/file_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace {

QString dataHome()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base;
}

// A file that cannot be opened reads as empty, so a missing desktop entry yields no earlier types.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Writes the file when its content differs; true when it was written.
bool writeIfDifferent(const QString &path, const QByteArray &content)
{
    // The existence test keeps a missing file apart from an empty one, since readFile returns the
    // same for both.
    if (QFileInfo::exists(path) && readFile(path) == content)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place in commit(), so a failed write
    // leaves the old file whole. False therefore means either unchanged or failed.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        return false;
    return f.commit();
}

QString xmlEscape(QString s)
{
    // The ampersand goes first; replaced later, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    return s.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
}

// A desktop entry's string values escape these characters with a backslash.
QString desktopValueEscape(QString s)
{
    // The backslash goes first, or those added for line breaks and tabs would be doubled too.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    s.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return s;
}

QStringList existingMimeTypes(const QByteArray &desktop)
{
    for (const QByteArray &line : desktop.split('\n')) {
        if (line.startsWith("MimeType=")) {
            // Skips the 9 characters of "MimeType=". The list ends with ';', which would otherwise
            // give an empty type that is written back.
            QStringList types = QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            return types;
        }
    }
    return {};
}

void refreshDesktopDatabases(const QString &base)
{
    // Both file types are registered one after the other at start-up; two tools rewriting the same
    // cache at once trip over each other. One refresh per folder, once the event loop runs.
    static QSet<QString> pending;
    if (pending.contains(base))
        return;
    pending.insert(base);
    QTimer::singleShot(0, [base] {
        // Taken out before the tools start, so that a later registration can schedule a new
        // refresh.
        pending.remove(base);
        // Run directly, never through a shell; missing tools are simply skipped.
        const QString mime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (!mime.isEmpty())
            QProcess::startDetached(mime, {base + QStringLiteral("/mime")});
        const QString desk = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
        if (!desk.isEmpty())
            QProcess::startDetached(desk, {base + QStringLiteral("/applications")});
    });
}

} // namespace

QString mimeTypFuerEndung(const QString &Endung)
{
    return QStringLiteral("application/x-mirvomirvo-") + Endung.toLower();
}

QString desktopExecArgument(const QString &path)
{
    // Inside double quotes the characters " ` $ and \ are escaped with a backslash;
    // a literal percent sign is doubled.
    QString q;
    for (QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            q += QLatin1Char('%');
        q += c;
    }
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool RegistriereDateityp(const QString &Typbeschreibung, const QString &Programm,
                         const QString &Typname, const QString &Endung)
{
    const QString base = dataHome();
    const QString mimeType = mimeTypFuerEndung(Endung);

    // This form of arg() fills all places in one pass, so a "%1" inside Typname is not replaced
    // again.
    const QString mimeXml = QStringLiteral(
                                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                "  <mime-type type=\"%1\">\n"
                                "    <comment>%2</comment>\n"
                                "    <glob pattern=\"*.%3\"/>\n"
                                "  </mime-type>\n"
                                "</mime-info>\n")
                                .arg(xmlEscape(mimeType), xmlEscape(Typname), xmlEscape(Endung.toLower()));
    bool changed = writeIfDifferent(base + QStringLiteral("/mime/packages/mirvomirvo-%1.xml").arg(Endung.toLower()),
                                    mimeXml.toUtf8());

    const QString desktopPath = base + QStringLiteral("/applications/mirvomirvo.desktop");
    QStringList types = existingMimeTypes(readFile(desktopPath));
    if (!types.contains(mimeType))
        types << mimeType;
    // Sorting makes the text independent of the order in which extensions are registered, so a
    // mere change of order causes no rewrite.
    types.sort();
    // Two layers of escaping: first the quoting of the argument, then that of a string value, so
    // "$" becomes "\$" and then "\\$". The "%f" is added after the percent signs are doubled and
    // so remains a field code.
    const QString exec = desktopValueEscape(desktopExecArgument(Programm) + QStringLiteral(" %f"));
    // From the old entry just the MIME types survive. Calls for different extensions must pass the
    // same Typbeschreibung and Programm, or each would rewrite the file.
    const QString desktop = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=%1\n"
                                           "Comment=Fotoalben gestalten\n"
                                           "Exec=%2\n"
                                           "Terminal=false\n"
                                           "Categories=Graphics;Photography;\n"
                                           "MimeType=%3;\n")
                                .arg(desktopValueEscape(Typbeschreibung), exec, types.join(QLatin1Char(';')));
    changed |= writeIfDifferent(desktopPath, desktop.toUtf8());

    if (changed)
        refreshDesktopDatabases(base);
    return changed;
}
