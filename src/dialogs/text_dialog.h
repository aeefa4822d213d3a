#pragma once
// The text dialog "Eigenschaften zum Text": one text element's text, its link and where the
// link opens in an HTML album, how its box follows a resize, whether a wrapped line may break
// inside a word, and its texts of the day, on the four tabs "Text", "Hyperlink", "Bearbeiten"
// and "Animation".
//
// The dialog is made for element Element of the page in slot Seite, whose page label shows the
// element, and loads the record at once (ending play mode first). It finds the record afresh
// whenever it reads or writes. OK writes the record; for a changed text it also gives the label
// its caption and takes the record's size from the label, and it moves a box that lies out of
// reach back to x or y = 5. Abbrechen, Esc and the close box write nothing. Marking the page
// changed, formatting and selecting the label and the undo step are the caller's.
//
// OK is enabled exactly while the text box holds a text. Show it with zeigeModal
// (dialog_services.h).

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>

class GrafikButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class Textelement;
struct TextTyp;

// The texts of the day a text starts with: "Tip 1" to "Tip 31" separated by semicolons, with a
// line break (CR LF) after the semicolons behind "Tip 11", "Tip 20" and "Tip 29" and after
// "Tip 31"; 215 characters.
QString standardTippliste();

class FrmFrageText : public QDialog {
    Q_OBJECT
public:
    FrmFrageText(int Seite, int Element, Textelement *Beschriftung, QWidget *parent = nullptr);

    // ---- handlers (the controls run them; callable as the user's actions) ---------------------
    void OK_Click();
    void Abbrechen_Click();
    // The program's help at the page on texts.
    void cmdHilfe_Click();
    // The open dialog from the last file folder (else the program folder); a chosen file's
    // path becomes the link.
    void CmdDatei_Click();
    // The link words of the previous page, the contents page and the next page.
    void cmdLinkZurueck_Click();
    void cmdLinkInhalt_Click();
    void CmdLinkVor_Click();
    // Resize option Index chosen: remembered for OK; the word-break box only for wrapping (2).
    void OptBearbeiten_Click(int Index);
    // The tip list can be edited while the texts of the day are on.
    void chkTagestipp_Click();
    // OK follows whether the text box holds a text.
    void txtEingabe_Change();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // ---- controls (tests reach them by their object names) -------------------------------------
    QTabWidget *SSTab1 = nullptr;
    // "Text"
    QPlainTextEdit *txtEingabe = nullptr;
    // "Hyperlink"
    QLineEdit *txtHyperlink = nullptr;
    GrafikButton *CmdDatei = nullptr;
    QGroupBox *Frame3 = nullptr; // "Verhalten beim HTML Album"
    std::array<QRadioButton *, 3> optLinkVerhalten{};
    QGroupBox *Frame1 = nullptr; // "Spezial - Links"
    GrafikButton *cmdLinkZurueck = nullptr;
    GrafikButton *cmdLinkInhalt = nullptr;
    GrafikButton *CmdLinkVor = nullptr;
    // "Bearbeiten"
    std::array<QRadioButton *, 3> OptBearbeiten{};
    QCheckBox *chkUmbruchImWort = nullptr;
    // "Animation"
    QCheckBox *chkTagestipp = nullptr;
    QWidget *Frame2 = nullptr;
    std::array<QRadioButton *, 2> optTagestippEinzeilig{};
    QLabel *Label1 = nullptr;
    QPlainTextEdit *txtTippDatenbank = nullptr;
    // Along the bottom.
    GrafikButton *OK = nullptr;
    GrafikButton *Abbrechen = nullptr;
    GrafikButton *cmdHilfe = nullptr;


    void baueSteuerelemente();
    QWidget *baueTextseite();
    QWidget *baueHyperlinkseite();
    QWidget *baueBearbeitenseite();
    QWidget *baueAnimationsseite();
    void Form_Load();
    // The record edited, looked up afresh; null when the page or the element has gone.
    TextTyp *satz() const;

    int m_seite;
    int m_element;
    QPointer<Textelement> m_beschriftung;
    QButtonGroup *m_linkVerhalten = nullptr;
    QButtonGroup *m_bearbeiten = nullptr;
    QButtonGroup *m_tagestippEinzeilig = nullptr;

    // The text box's content right after loading.
    QString UrsprungsText;
    // The resize option last chosen.
    qint32 GewaehltesGroessenverhalten = 0;
    // The tip list as the record (or the default) gave it, and as the box showed it: an
    // untouched box gives the list back exactly.
    QString m_tipplisteGeladen;
    QString m_tipplisteGezeigt;
};
