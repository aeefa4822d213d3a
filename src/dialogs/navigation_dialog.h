#pragma once
// The navigation buttons dialog "Eigenschaften Navigations-Button": the pictures of the three
// navigation buttons of one page (back, contents, forward), shown as previews in three frames.
// "Suchen" chooses a picture; "Keine Button" removes all three (the paths are kept in the
// options, ButtonMerker2, 3 and 1, and come back when it is unticked); "Kopieren ins
// Albumverzeichnis" copies the chosen pictures into the album folder at OK (only for an album
// that has a file); "Alle Seiten inkl. Vorlage" gives the page's whole navigation record to
// every page of the album and to both templates at OK (album/all_pages.h).
//
// The dialog is made for the page in slot Seite and loads its navigation record at once
// (ending play mode first): a picture file that is missing falls back to the program folder's
// default picture, and to no button when that is missing too. OK writes the record (the page
// marked changed) and runs NeuZeichnen, the redraw of the page's window; Abbrechen and the
// close box write nothing. Show it with zeigeModal (dialog_services.h).

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "album/album_records.h"

class GrafikButton;
class QCheckBox;
class QLabel;

// Where a picture of Bild's natural size is shown in a preview frame of Rahmen: a picture wider
// than 0.8 of the frame is reduced by the divisor n = whole(width * 1.2 / frame width + 1); one
// that is then higher than 0.8 of the frame by n = whole(n + height * 1.2 / frame height + 1),
// from its natural size. The result is centred across the frame and lies 4 % of the frame's
// height below its middle. whole() goes to the nearest number, halves to the even one.
QRect navigationsvorschau(QSize Bild, QSize Rahmen);

class FrmFrageNavigat : public QDialog {
    Q_OBJECT
public:
    // The picture and media chooser: the folder and the chosen names, ";" between them, or "".
    using Mediendateiwahl = std::function<QStringList()>;

    FrmFrageNavigat(int Seite, Mediendateiwahl WaehleMediendatei, std::function<void()> NeuZeichnen,
                    QWidget *parent = nullptr);

    // The working record: the page's navigation as the dialog has changed it so far.
    const NavigationTyp &Arbeitssatz() const { return m_nav; }
    // The button picture of index 0 (back), 1 (contents) or 2 (forward) in the working record.
    QString Pfad(int Index) const;

    // ---- handlers (the controls run them; callable as the user's actions) ---------------------
    // Chooses the picture of button Index, the chooser starting in the current picture's folder.
    void Command1_Click(int Index);
    // Ticked: the three paths go into the options' keeping and are emptied, and the other two
    // boxes are disabled. Unticked: the kept paths come back. Then the previews.
    void chkKeineButton_Click();
    // The labels toggle their boxes, disabled ones too.
    void Label1_Click();
    void Label2_Click();
    void Label3_Click();
    void OK_Click();
    void Abbrechen_Click();
    // The program's help at the page on navigation buttons.
    void cmdHilfe_Click();
    // Draws the three previews; with no picture at all "Keine Button" is ticked.
    void ZeigeButtonVorschau();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    // Index 0 back, 1 contents, 2 forward.
    std::array<QLabel *, 3> PicButton{}; // the white preview frames
    std::array<QLabel *, 3> Label4{};    // "Zurück", "Inhalt", "Vor"
    std::array<QLabel *, 3> ImgZurueck{}; // the previews
    std::array<GrafikButton *, 3> Command1{}; // "Suchen"
    QCheckBox *chkFuerAlle = nullptr;
    QLabel *Label1 = nullptr; // "  Alle Seiten inkl. Vorlage"
    QCheckBox *chkKeineButton = nullptr;
    QLabel *Label2 = nullptr; // "  Keine Button"
    QCheckBox *chkKopieren = nullptr;
    QLabel *Label3 = nullptr; // "  Kopieren ins Albumverzeichnis"
    GrafikButton *OK = nullptr;
    GrafikButton *Abbrechen = nullptr;
    GrafikButton *cmdHilfe = nullptr;

    void baueSteuerelemente();
    void Form_Load();
    QString &pfad(int Index);
    // Copies the pictures into the album folder; the paths follow the copies.
    void kopiereInsAlbum();

    int m_seite;
    Mediendateiwahl m_waehle;
    std::function<void()> m_neuZeichnen;
    NavigationTyp m_nav;
};
