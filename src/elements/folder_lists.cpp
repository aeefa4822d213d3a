/*
 * Puts places and folder lines into Qt lists and finds them again: fuelleOrdner keeps each line's
 * path in the item's user data, from which ordnerDerZeile reads it, and ortIndex looks a folder up
 * among the texts already listed.
 */
#include "elements/folder_lists.h"

#include "platform/places.h"

#include <QDir>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ordnerlisten {

void Ortsauswahl::setzeOrdner(const QString &Ordner)
{
    m_ordner = QDir::toNativeSeparators(Ordner);
    setToolTip(m_ordner);
    update();
}

void Ortsauswahl::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    if (!m_ordner.isEmpty()) {
        // Only this local option gets the shortened path, so the current entry and its index stay
        // as they are.
        const int platz = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this).width();
        opt.currentText = fontMetrics().elidedText(m_ordner, Qt::ElideMiddle, platz);
    }
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void fuelleOrte(QComboBox *liste)
{
    liste->addItems(places::roots());
}

int ortIndex(const QComboBox *liste, const QString &ordner)
{
    QStringList wurzeln;
    for (int i = 0; i < liste->count(); ++i)
        wurzeln.append(liste->itemText(i));
    // An index into the list's own rows, -1 when placeOf names none of them.
    return int(wurzeln.indexOf(places::placeOf(ordner, wurzeln)));
}

void fuelleOrdner(QListWidget *liste, const QString &ordner)
{
    liste->clear();
    // Row 0 stays current unless a line's path equals ordner exactly, separators included.
    int offen = 0;
    for (const places::FolderLine &z : places::folderLines(ordner)) {
        auto *item = new QListWidgetItem(QString(z.depth * 2, QLatin1Char(' ')) + z.name, liste);
        item->setData(Qt::UserRole, z.path);
        if (z.path == ordner)
            offen = liste->count() - 1;
    }
    liste->setCurrentRow(offen);
}

QString ordnerDerZeile(const QListWidgetItem *zeile)
{
    return zeile ? zeile->data(Qt::UserRole).toString() : QString();
}

} // namespace ordnerlisten
