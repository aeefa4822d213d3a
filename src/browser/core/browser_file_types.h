#pragma once
// The file types of the picture browser's type list: the composite patterns, the list's 31
// entries and the pattern an entry stands for.

#include <QString>
#include <QStringList>

namespace dateitypen {

QString allePictures();
QString alleMedien();
QString alleDateien();

// The entries of the file-type list, in order.
QStringList eintraege();

// The entry the template chooser adds and selects.
inline QString vorlagenEintrag() { return QStringLiteral("Albumvorlagen"); }

// The pattern an entry's text stands for: "*.jpg" for "Albumvorlagen", the composite patterns
// for the three "Alle unterstützten ..." entries (all without regard to case), else the text
// before its first run of three blanks, or the whole text.
QString musterFuer(const QString &eintrag);

// The extensions of media files, as the browser's media preview recognises them by a name's
// last four characters.
bool istMediendatei(const QString &name);

} // namespace dateitypen
