#pragma once
// The page background dialog "Eigenschaften Hintergrund": one page's background picture or
// colour, its background music, its title and description and its timed advance in play mode,
// on the four tabs "Bild / Farbe", "Musik", "Beschreibung" and "Animation". Two boxes
// "Alle Seiten" carry the background, or the advance time, to every page and to the page
// template at OK (album/all_pages.h; the cover template keeps its own).
//
// The dialog is made for the page in slot Seite and loads it at once (ending play mode first).
// The picture, colour and music choices live in the dialog until OK; OK writes the page record
// and the changed flags and renews the page window's background; Abbrechen, Esc and the close
// box write nothing. However the dialog closes, a music test stops. Show it with zeigeModal
// (dialog_services.h).
//
// "Kopieren" (only for an album that has a file) copies the background picture into the album
// folder at OK: a file of the same name and the same bytes there is taken as it is, one with
// other bytes makes the copy take the first free name "Name_1.jpg", "Name_2.jpg" ... A copy that
// fails is reported and the page keeps the path it had. A background named without a folder
// lies in the program folder, as the page window finds it.

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class GrafikButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The preview of the background: its colour with the picture tiled over it from the top left
// corner, each tile overlapping the one before by 4 pixels.
class Hintergrundvorschau : public QWidget {
    Q_OBJECT
public:
    explicit Hintergrundvorschau(QWidget *parent = nullptr);
    void setzeFarbe(qint32 Farbe); // &HBBGGRR
    void setzeBild(const QImage &Bild);
    qint32 farbe() const { return m_farbe; }
    const QImage &bild() const { return m_bild; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint32 m_farbe = 0;
    QImage m_bild;
};

// What the dialog asks of the windows above it.
struct Hintergrunddialoge {
    // The picture chooser: the folder and the chosen names, ";" between them, or "".
    std::function<QStringList()> WaehleMediendatei;
    // The music dialog; the chosen path or "".
    std::function<QString(const QString &Startordner, int FilterIndex)> ZeigeMusikDialog;
};

class FrmFrageHintergrund : public QDialog {
    Q_OBJECT
public:
    FrmFrageHintergrund(int Seite, Hintergrunddialoge Dialoge, QWidget *parent = nullptr);

    // The working values: the background picture and colour as chosen so far, and the last
    // advance time that was not 0.
    const QString &AktHintergrund() const { return m_aktHintergrund; }
    qint32 AktFarbe() const { return m_aktFarbe; }
    qint32 MerkZeit() const { return m_merkZeit; }

    // ---- handlers (the controls run them; callable as the user's actions) ---------------------
    void CmdSuchen_Click();
    void CmdColor_Click();
    void cmdSuchMusik_Click();
    void cmdTest_Click();
    void cmdLoeschen_Click();
    // "<<", "<", ">", ">>": "AUS" off, then the time -5, -1, +1, +5.
    void cmdObenminus_Click();
    void cmdObenminusSmall_Click();
    void cmdObenPlus_Click();
    void cmdObenPlusSmall_Click();
    void OK_Click();
    void Abbrechen_Click();
    void cmdHilfe_Click();

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QTabWidget *SSTab1 = nullptr;
    // "Bild / Farbe"
    QGroupBox *Frame2 = nullptr; // "Seiten"
    Hintergrundvorschau *PicHintergrund = nullptr;
    GrafikButton *CmdSuchen = nullptr;
    GrafikButton *CmdColor = nullptr;
    QCheckBox *chkAlleSeiten = nullptr;
    QCheckBox *chkKopieren = nullptr;
    // "Musik"
    QLabel *lblHintergrundMusik = nullptr;
    GrafikButton *cmdSuchMusik = nullptr;
    GrafikButton *cmdTest = nullptr;
    GrafikButton *cmdLoeschen = nullptr;
    // "Beschreibung"
    QLineEdit *txtTitel = nullptr;
    QLineEdit *txtBeschreibung = nullptr;
    // "Animation"
    QLabel *Label2 = nullptr;
    GrafikButton *cmdObenminusSmall = nullptr; // "<"
    GrafikButton *cmdObenminus = nullptr;      // "<<"
    QLineEdit *txtWeiterschaltungZeit = nullptr;
    GrafikButton *cmdObenPlus = nullptr;      // ">>"
    GrafikButton *cmdObenPlusSmall = nullptr; // ">"
    QPushButton *chkAutotimeAus = nullptr;    // "AUS", a toggle button
    QCheckBox *chkAlleSeitenAnimation = nullptr;
    // below the tabs
    GrafikButton *OK = nullptr;
    GrafikButton *Abbrechen = nullptr;
    GrafikButton *cmdHilfe = nullptr;

    void baueSteuerelemente();
    void Form_Load();
    // Run when the box's text or the state of "AUS" really changes, by hand or by code.
    void txtWeiterschaltungZeit_Change();
    void chkAutotimeAus_Click();
    qint32 zeit() const;
    void schalteZeit(int Schritt);
    void zeigeVorschau();
    // Copies the background into the album folder; the working path follows the copy.
    void kopiereInsAlbum();

    int m_seite;
    Hintergrunddialoge m_dialoge;
    QString m_aktHintergrund;
    qint32 m_aktFarbe = 0;
    qint32 m_merkZeit = 0;
};

// The file a background path names, as the page window finds it: backslashes are separators, a
// bare name lies in the program folder. "" when that is no existing file.
QString hintergrunddatei(const QString &Hintergrund);
