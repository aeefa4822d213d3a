#pragma once
// Filter lists of the file dialogs. The program writes them in the classic form, description
// and pattern alternately ("Bitmap (*.bmp)|*.bmp|JPEG Bild|*.jpg;*.jpeg"), entries numbered
// from 1; Qt's file dialog wants one string per entry with the patterns between parentheses.

#include <QList>
#include <QString>
#include <QStringList>

struct DialogFilterEntry {
    QString description;
    QString pattern; // patterns separated by ';' as written in the list
    bool operator==(const DialogFilterEntry &) const = default;
};

// Splits a filter list into its entries. Every character of `separators` ends a field; a NUL
// character always does. A description without a pattern (a trailing separator, an odd field)
// is dropped.
QList<DialogFilterEntry> parseDialogFilter(const QString &filter, const QString &separators = QStringLiteral("|"));

// The filter list written back with NUL characters between its fields (the form a dialog
// object keeps after a choice): "description NUL pattern".
QString joinDialogFilterEntry(const DialogFilterEntry &entry);

// The patterns of one entry as Qt matches them: split at ';', blanks trimmed, empty ones
// dropped, and "*.*" (every file, with or without a dot) written as "*".
QStringList qtPatterns(const QString &pattern);

// One entry in Qt's syntax: the description as it stands, then the patterns in parentheses.
// With QFileDialog::HideNameFilterDetails the dialog shows exactly the description.
QString toQtNameFilter(const DialogFilterEntry &entry);
QStringList toQtNameFilters(const QList<DialogFilterEntry> &entries);

// A Qt filter string as the dialog shows it with HideNameFilterDetails: without its patterns.
QString qtFilterWithoutDetails(const QString &qtFilter);

// The entry (from 1) whose Qt filter string, in full or as shown, is `qtFilter`; 0 when there
// is none.
int filterIndexOfQtFilter(const QList<DialogFilterEntry> &entries, const QString &qtFilter);

// The filter lists of the program's common dialogs.
namespace dialogfilter {
// 1 all files, 2 HTML, 3 text, 4 album page, 5 album, 6 ".apb".
QString albumList();
// The album list's entry "HTML Datei (*.htm;*.html)".
inline constexpr int kAlbumListHtml = 2;
// 1 all files, 2 JPEG, 3 bitmap.
QString pictureList();
// One entry, with a trailing separator.
QString templateExportList();
// 1 all files, 2 media files.
QString mediaList();
// 1 all files, 2 music.
QString musicList();
} // namespace dialogfilter

// The filter list and entry that the save dialog sets for its `FilterIndex`: 9 or less the
// album list with that entry, 11 to 13 the picture list with entry FilterIndex - 10, 14 the
// template export list with entry 1. Any other index sets nothing (returns false): the dialog
// keeps the list and entry of its previous use.
bool saveDialogFilter(int FilterIndex, QString &list, int &entry);
