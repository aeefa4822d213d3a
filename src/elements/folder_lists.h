#pragma once
// The place list and the folder list that the folder chooser and the picture browser share:
// the places of platform/places.h in a drop-down list, and a folder with its parents and
// subfolders in a list, each line indented by its depth and carrying its whole path.

#include <QComboBox>
#include <QString>

class QListWidget;
class QListWidgetItem;

namespace ordnerlisten {

// The place list shows the folder that the folder list stands in, not only the place holding it
// (a root "/" told nothing of where the list is); its entries stay the places to choose from.
class Ortsauswahl : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // The folder shown in the box (empty: the chosen place's own name).
    void setzeOrdner(const QString &Ordner);
    // The folder the box shows, as the user reads it.
    QString ordner() const { return m_ordner; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_ordner;
};

// Fills the place list with the places.
void fuelleOrte(QComboBox *liste);
// The index of the place of a folder in the place list (-1 when the list is empty).
int ortIndex(const QComboBox *liste, const QString &ordner);

// Fills the folder list for an open folder and makes the open folder the current line.
void fuelleOrdner(QListWidget *liste, const QString &ordner);
// The whole path of a line of the folder list.
QString ordnerDerZeile(const QListWidgetItem *zeile);

} // namespace ordnerlisten
