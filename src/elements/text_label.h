#pragma once
// The control that shows a text element: a transparent label that sizes itself to its caption
// in its font, as wide as the longest line and as high as all lines, measured by the program's
// own text measuring (MissText) so that a text takes the same box on every screen. The caption
// breaks at its own line breaks (CR LF, CR or LF); with word wrap on it also breaks to fit the
// label's width, which it then keeps, growing or shrinking downward only.

#include "base/font_names.h"
#include "elements/element_control.h"

#include <QColor>
#include <QFont>
#include <QString>

struct TextTyp;
class Textelement;

// A text box stays within reach: when its right edge lies left of x = 5 it is moved right until
// the edge lies there, and likewise for its bottom edge and y = 5. The record's Left and Top
// follow, and so does the label when there is one.
void holeInReichweite(TextTyp &Satz, Textelement *Label);

class Textelement : public Elementsteuerelement {
    Q_OBJECT
public:
    explicit Textelement(QWidget *parent = nullptr);

    const QString &Caption() const { return m_caption; }
    void SetzeCaption(const QString &Caption);

    const QFont &Font() const { return m_schrift; }
    void SetzeFont(const QFont &Schrift);

    const QColor &ForeColor() const { return m_farbe; }
    void SetzeForeColor(const QColor &Farbe);

    // Off as the label starts. Turning it on keeps the width the label has.
    bool WordWrap() const { return m_wordWrap; }
    void SetzeWordWrap(bool An);
    // With word wrap on: the width in pixels, the caption broken to fit it. Without word wrap
    // the label keeps sizing itself to its caption.
    void SetzeWidth(int Breite);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void passeGroesseAn();

    QString m_caption;
    QString m_zeilen; // the caption as drawn, with the breaks of the word wrap
    bool m_wordWrap = false;
    QFont m_schrift;
    QColor m_farbe = Qt::black;
};
