#pragma once
// The main tool bar (Toolbar1): 25 buttons that other parts address by their number, with the
// font boxes over button 18 and the text colour shown under the colour button.

#include "base/font_format.h"

#include <QToolBar>

#include <array>

class QComboBox;
class QFontComboBox;
class QFrame;

class MainToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit MainToolBar(QWidget *parent = nullptr);

    // Button 1..25 (separators and the font-box placeholder included), or null.
    QAction *Button(int Index) const;
    // The Description of a button ("" for separators and the placeholder).
    static QString description(const QAction *Button);

    // The text colour shown under the colour button, &HBBGGRR.
    qint32 fontColour() const { return m_schriftfarbe; }
    void setFontColour(qint32 Farbe);

    // The font box shows the family that draws the font Name (a record's name such as "Arial"
    // shows its substitute), or nothing when the list lacks it.
    void selectFont(const QString &Name);
    // The size box gets its list of sizes and the text "10".
    void fillFontSizes();
    // The boxes, the colour and the bold, italic and underline buttons show Format, the name
    // as selectFont shows it.
    void showFormat(const SchriftFormat &Format);
    // The font boxes. fontName is the name to store: the name last selected or chosen, unless
    // another family has been picked from the list since. chooseFont selects the font of that
    // name (the family that draws it) as a program does, without reporting it as chosen; when
    // the list lacks that family the box stays as it was and it gives false.
    QString fontName() const;
    bool chooseFont(const QString &Name);
    QString fontSize() const;
    void setFontSize(const QString &Text);
    // The entries of the font box, in its order.
    QStringList fontNames() const;

Q_SIGNALS:
    // A button was clicked (a check button has toggled already).
    void buttonClicked(QAction *Button);
    // A font or a size was chosen from a box's list; a typed size is not.
    void fontChosen();
    void fontSizeChosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QAction *, 26> m_buttons{};
    QFontComboBox *CmbFonts = nullptr;
    QComboBox *CmbFontSize = nullptr;
    QFrame *PicFontColor = nullptr;
    qint32 m_schriftfarbe = 0;
    QString m_schriftname;
    bool m_groesseGetippt = false;
};
