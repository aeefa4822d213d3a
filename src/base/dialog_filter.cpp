#include "base/dialog_filter.h"

#include <QRegularExpression>

QList<DialogFilterEntry> parseDialogFilter(const QString &filter, const QString &separators)
{
    QStringList fields;
    QString current;
    for (const QChar c : filter) {
        if (c == QChar(0) || separators.contains(c)) {
            fields.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    fields.append(current);

    QList<DialogFilterEntry> entries;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].isEmpty() && fields[i + 1].isEmpty())
            break; // the list's end mark
        entries.append({fields[i], fields[i + 1]});
    }
    return entries;
}

QString joinDialogFilterEntry(const DialogFilterEntry &entry)
{
    return entry.description + QChar(0) + entry.pattern;
}

QStringList qtPatterns(const QString &pattern)
{
    QStringList out;
    for (QString p : pattern.split(QLatin1Char(';'))) {
        p = p.trimmed();
        if (p.isEmpty())
            continue;
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
        if (!out.contains(p))
            out.append(p);
    }
    if (out.isEmpty())
        out.append(QStringLiteral("*"));
    return out;
}

QString toQtNameFilter(const DialogFilterEntry &entry)
{
    const QString patterns = qtPatterns(entry.pattern).join(QLatin1Char(' '));
    if (entry.description.isEmpty())
        return QLatin1Char('(') + patterns + QLatin1Char(')');
    return entry.description + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QStringList toQtNameFilters(const QList<DialogFilterEntry> &entries)
{
    QStringList out;
    out.reserve(entries.size());
    for (const auto &e : entries)
        out.append(toQtNameFilter(e));
    return out;
}

QString qtFilterWithoutDetails(const QString &qtFilter)
{
    // The rule by which QFileDialog hides a filter's patterns.
    static const QRegularExpression re(
        QStringLiteral("^(.*)\\(([a-zA-Z0-9_.,*? +;#\\-\\[\\]@\\{\\}/!<>\\$%&=^~:\\|]*)\\)$"));
    const QRegularExpressionMatch m = re.match(qtFilter);
    return m.hasMatch() ? m.captured(1).trimmed() : qtFilter;
}

int filterIndexOfQtFilter(const QList<DialogFilterEntry> &entries, const QString &qtFilter)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (toQtNameFilter(entries[i]) == qtFilter)
            return int(i + 1);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (qtFilterWithoutDetails(toQtNameFilter(entries[i])) == qtFilter)
            return int(i + 1);
    }
    return 0;
}

namespace dialogfilter {
QString albumList()
{
    return QStringLiteral("Alle Dateien (*.*)|*.*|HTML Datei (*.htm;*.html)|*.htm;*.html|Text Dateien (*.txt)|*.txt|"
                          "Album Seite (*.apg)|*.apg|Album Projekt (*.apr)|*.apr|Album Projekt (*.apb)|*.apb");
}

QString pictureList()
{
    return QStringLiteral("Alle Dateien (*.*)|*.*|JPEG Bild (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp");
}

QString templateExportList()
{
    return QStringLiteral("Vorlagenexport (*.mmv)|*.mmv|");
}

QString mediaList()
{
    return QStringLiteral("Alle Dateien (*.*)|*.*|Medien Dateien (*.bmp;*.gif;*.jpg;*.jpeg)|*.bmp;*.gif;*.jpg;*.jpeg");
}

QString musicList()
{
    return QStringLiteral("Alle Dateien (*.*)|*.*|Musik (*.mid;*.wav)|*.mid;*.wav");
}
} // namespace dialogfilter

bool saveDialogFilter(int FilterIndex, QString &list, int &entry)
{
    if (FilterIndex <= 9) {
        list = dialogfilter::albumList();
        entry = FilterIndex;
        return true;
    }
    if (FilterIndex >= 11 && FilterIndex <= 13) {
        list = dialogfilter::pictureList();
        entry = FilterIndex - 10;
        return true;
    }
    if (FilterIndex == 14) {
        list = dialogfilter::templateExportList();
        entry = 1;
        return true;
    }
    return false;
}
