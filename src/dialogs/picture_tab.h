#pragma once
// The picture dialog's tab "Bild": the preview of the chosen picture, the button that chooses
// another, and whether the element keeps the picture's proportions or takes its natural size.
// Choosing and loading the picture is the dialog's (FrmFrageBild); the tab shows what it gets.

#include <QSize>
#include <QWidget>

class GrafikButton;
class QCheckBox;
class QGroupBox;
class QImage;
class QLabel;
struct BildTyp;

class Bildseite : public QWidget {
    Q_OBJECT
public:
    explicit Bildseite(QWidget *parent = nullptr);

    // The preview box, in pixels.
    static constexpr QSize kVorschau{249, 219};

    // "Originalgröße" checks "Proportional" too.
    void chkOriginalgroesse_Click();
    // The preview fitted into its box by the proportions of `Natuerlich` (the picture's natural
    // size) when "Proportional" is checked, else of `Satz` (the element's size); nothing while
    // neither is known.
    void passeVorschauAn(QSize Natuerlich, QSize Satz);
    void zeigeVorschau(const QImage &Bild);
    void leereVorschau();
    // The two boxes as the record keeps them.
    void speichere(BildTyp &Satz) const;
    // "Proportional" and "Originalgröße", ticked or not.
    bool proportional() const;
    void setzeProportional(bool An);
    bool originalgroesse() const;
    void setzeOriginalgroesse(bool An);

Q_SIGNALS:
    // "Suchen" pressed.
    void suchenGedrueckt();
    // "Proportional" ticked or cleared, by hand or from code.
    void proportionalGeaendert(bool An);

private:
    // The controls; tests reach them by their object names.
    QGroupBox *Frame2 = nullptr;
    QLabel *Image1 = nullptr; // the preview, stretched to its size
    GrafikButton *CmdSuchen = nullptr;
    QCheckBox *ChkProportional = nullptr;
    QCheckBox *chkOriginalgroesse = nullptr;
};
