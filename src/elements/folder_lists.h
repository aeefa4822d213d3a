#pragma once
// The place list and the folder list that the folder chooser and the picture browser share:
// the places of platform/places.h in a drop-down list, and a folder with its parents and
// subfolders in a list, each line indented by its depth and carrying its whole path.

#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace ordnerlisten {

// Fills the place list with the places.
void fuelleOrte(QComboBox *liste);
// The index of the place of a folder in the place list (-1 when the list is empty).
int ortIndex(const QComboBox *liste, const QString &ordner);

// Fills the folder list for an open folder and makes the open folder the current line.
void fuelleOrdner(QListWidget *liste, const QString &ordner);
// The whole path of a line of the folder list.
QString ordnerDerZeile(const QListWidgetItem *zeile);

} // namespace ordnerlisten
