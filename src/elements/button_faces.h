#pragma once
// Drawn button faces. A graphical button (GrafikButton) shows a picture instead of the
// system's look; when a dialog loads, ZeichneButtons gives its graphical buttons the
// program's face: the button template stretched to the button's size with the caption
// printed on it, and a face for the disabled state.

#include <QAbstractButton>
#include <QCursor>
#include <QImage>
#include <QPixmap>

// A button that shows its pictures: `Picture` normally, `DisabledPicture` while disabled,
// `DownPicture` while it is checked (an option or check button) — each centred on the
// button. Without a picture it looks like a system push button showing its caption.
// Made checkable (and auto-exclusive for an option button) it serves as a graphical
// check box or option button.
class GrafikButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GrafikButton(const QString &caption = QString(), QWidget *parent = nullptr);

    // "ichnicht": keeps its own picture and caption; "flach": gets a plain face.
    QString Tag;

    QPixmap Picture() const { return m_picture; }
    QPixmap DisabledPicture() const { return m_disabled; }
    QPixmap DownPicture() const { return m_down; }
    void setPicture(const QPixmap &p);
    void setDisabledPicture(const QPixmap &p);
    void setDownPicture(const QPixmap &p);

    // An option button: checkable and exclusive within its parent.
    bool istOptionsknopf() const { return isCheckable() && autoExclusive(); }

    // The button that Return presses while the keyboard is on no button of its window (the
    // default button of a dialog or of one of its steps). It is drawn with the focus frame while
    // it holds the focus, however the focus came to it, and while the focus is on another
    // control of its window that is no button; any other button shows the frame as the style
    // decides (after the keyboard moved the focus).
    void setStandardknopf(bool an);
    bool istStandardknopf() const { return m_standard; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether the focus frame is drawn now.
    bool zeigtFokus() const;

    QPixmap m_picture;
    QPixmap m_disabled;
    QPixmap m_down;
    bool m_standard = false;
    QMetaObject::Connection m_fokusWechsel;
};

// The program's button pointer.
QCursor buttonZeiger();

// Gives every button of `Formular` (push, check, option and graphical buttons, in the
// form's control order) the button pointer, and every graphical button whose tag is not
// "ichnicht" its drawn faces in place of its caption.
void ZeichneButtons(QWidget *Formular);

// The faces themselves, from a template whose left and right 20 pixels are its end caps.
// The enabled face: the template stretched to `groesse` in three slices (caps keep their
// width), the caption centred in bold `schrift` in `farbe`.
QImage zeichneButtonFlaeche(const QImage &vorlage, QSize groesse, QFont schrift, const QString &caption,
                            const QColor &farbe);
// The disabled face: the disabled template at its own size, the caption in white one
// pixel lower and further right and in dark grey above it.
QImage zeichneInaktivFlaeche(const QImage &vorlageInaktiv, QFont schrift, const QString &caption);
// The plain face: the disabled template at its own size with the caption in black,
// placed as on a face of `buttonGroesse`.
QImage zeichneFlacheFlaeche(const QImage &vorlageInaktiv, QSize buttonGroesse, QFont schrift,
                            const QString &caption);
