#pragma once
// The generated pages dialog "MirvoMirvo - Generator": one box per generated page (front cover,
// back cover, picture index, contents page, search page) and the contents page's place ("An den
// Anfang" or "An das Ende"). OK runs the ticked generators in a fixed order: picture index,
// contents, front cover, search page, back cover; the window's events are let through between
// them. Because the contents page comes before the covers and the search page, a first run does
// not list those on it.
//
// Making the dialog ends play mode. The dialog need not be shown: the album wizard makes one
// and calls OK_Click. Every dialog starts with all boxes ticked and "An den Anfang" selected.

#include <QDialog>

#include <functional>

class GrafikButton;
class QCheckBox;
class QLabel;
class QRadioButton;

class FrmGenerator : public QDialog {
    Q_OBJECT
public:
    explicit FrmGenerator(QWidget *parent = nullptr);

    // The picture index generator (AnDenAnfang as the contents page's place). Until one is
    // installed the box "Bildindex" is disabled and OK makes no index. An empty function removes it.
    using Bildindexgenerator = std::function<void(bool AnDenAnfang)>;
    static void setzeBildindexgenerator(Bildindexgenerator Generator);

    // ---- handlers (the controls run them; callable as the user's actions) ---------------------
    // Hides the dialog, runs the ticked generators and closes it.
    void OK_Click();
    void Abbrechen_Click();
    void cmdHilfe_Click();
    // Enables both position buttons while the contents box is ticked.
    void ChkInhalt_Click();
    // Labels 2, 3, 4, 5 and 8 toggle their boxes; 6 and 7 select their position, disabled or not.
    void Label_Click(QLabel *Label);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *Label1 = nullptr;
    QCheckBox *ChkAlbumUmVorne = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *ChkUmHinten = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *chkBildIndex = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *ChkInhalt = nullptr;
    QLabel *Label5 = nullptr;
    QRadioButton *OptInhaltAnfang = nullptr; // OptInhalt(1), "An den Anfang"
    QLabel *Label6 = nullptr;
    QRadioButton *OptInhaltEnde = nullptr; // OptInhalt(0), "An das Ende"
    QLabel *Label7 = nullptr;
    QCheckBox *chkSuchseite = nullptr;
    QLabel *Label8 = nullptr;
    GrafikButton *OK = nullptr;
    GrafikButton *Abbrechen = nullptr;
    GrafikButton *cmdHilfe = nullptr;

    void Form_Load();
};

// The command "Spezialseiten generieren": the dialog, modal, for an album that has been saved;
// otherwise the hint that the album must be saved first.
void SpezialseitenGenerieren(QWidget *Besitzer);

// The contents page at once, at the start of the album (the contents button in play mode):
// play mode ends first.
void ErzeugeInhaltsseiteJetzt();
