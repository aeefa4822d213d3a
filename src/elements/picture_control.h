#pragma once
// The control that shows a picture element: its picture stretched to the control's size
// (nearest neighbour, rows and columns dropped or repeated), with nothing drawn where there is
// no picture. The stretched copy for the screen is made once for each size the control takes,
// not at every repaint. Its Tag is the path of the file it shows; empty: nothing rendered yet.
// A decoded file given as it is (shared with the picture store) is stretched from its own
// buffer: no copy of the whole picture is made unless Picture() is asked for.

#include "elements/element_control.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class cDIBSection;
class QFont;
class QPainter;
class QRect;

class Bildelement : public Elementsteuerelement {
    Q_OBJECT
public:
    explicit Bildelement(QWidget *parent = nullptr);

    // The picture as given (its own size); null for none.
    const QImage &Picture() const;
    void SetzePicture(const QImage &Bild);
    // The decoded file as the picture, shared, not copied; null for none.
    void SetzePicture(std::shared_ptr<const cDIBSection> Bild);

    // The name of the file the element names but cannot show ("" while it shows its file): such
    // an element is drawn as a grey box saying that the picture is missing, with that name.
    const QString &FehlendeDatei() const { return m_fehlt; }
    void SetzeFehlendeDatei(const QString &Name);
    // The name of a file that is there but gives no picture, and why ("" while it shows its
    // file, or one that is missing): such an element is drawn as the box of unlesbartext.
    const QString &UnlesbareDatei() const { return m_unlesbar; }
    const QString &Ladefehler() const { return m_grund; }
    void SetzeUnlesbareDatei(const QString &Name, const QString &Grund);
    // The words the element shows in place of its picture (its box and its tool tip); "" while
    // it shows its file.
    QString ohneBildText() const;
    // The words the box of a missing picture shows.
    static QString fehlttext(const QString &Name);
    // Draws the box of a missing picture over Flaeche (the panorama viewer draws the same).
    static void zeichneFehlend(QPainter &Maler, const QRect &Flaeche, const QString &Name);
    // The words of the box of a file that is there but gives no picture, and why.
    static QString unlesbartext(const QString &Name, const QString &Grund);
    // Draws that box over Flaeche.
    static void zeichneUnlesbar(QPainter &Maler, const QRect &Flaeche, const QString &Name, const QString &Grund);
    // The lines in which such a box Breite pixels wide shows Text in the font Schrift: each line
    // of Text (ended by LF, CR or both) broken between words (a word wider than the box alone is
    // broken where a line ends).
    static QStringList kastenZeilen(const QString &Text, const QFont &Schrift, int Breite);

    const QString &Tag() const { return m_tag; }
    void SetzeTag(const QString &Tag) { m_tag = Tag; }

    // The copy made for the screen at the control's size as it was last painted; null before
    // the first paint, and when the control is too large to keep one (it is then stretched
    // while painting).
    const QPixmap &bildschirmbild() const { return m_bereit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool hatBild() const;
    // The copy at the control's size, pixel for pixel the picture's scaled() copy without
    // smoothing.
    QImage gestreckt() const;

    // Made from m_datei when asked for.
    mutable QImage m_bild;
    std::shared_ptr<const cDIBSection> m_datei;
    QPixmap m_bereit;
    QString m_tag;
    QString m_fehlt;
    QString m_unlesbar;
    QString m_grund;
};
