#pragma once
// The picture dialog's tab "Hyperlink": the element's link (typed, a chosen file or one of the
// special links of an HTML album) and where the link opens in an HTML album.

#include <QWidget>

#include <array>

class GrafikButton;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;
struct BildTyp;

class Hyperlinkseite : public QWidget {
    Q_OBJECT
public:
    explicit Hyperlinkseite(QWidget *parent = nullptr);

    void cmdLinkZurueck_Click();
    void cmdLinkInhalt_Click();
    void CmdLinkVor_Click();
    void cmdVollbild_Click();
    // The file chooser, from the folder last used; its file becomes the link.
    void CmdDatei_Click();

    // Link and target from the record, and back.
    void lade(const BildTyp &Satz);
    void speichere(BildTyp &Satz) const;
    // The link "<vollbild>" when none is given.
    void vollbildWennLeer();

private:
    // The controls; tests reach them by their object names.
    QLineEdit *txtHyperlink = nullptr;
    GrafikButton *CmdDatei = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<QRadioButton *, 3> optLinkVerhalten{};
    QGroupBox *Frame1 = nullptr;
    GrafikButton *cmdLinkZurueck = nullptr;
    GrafikButton *cmdLinkInhalt = nullptr;
    GrafikButton *CmdLinkVor = nullptr;
    GrafikButton *cmdVollbild = nullptr;

    QButtonGroup *m_linkVerhalten = nullptr;
};
