#pragma once
// The program's message and question box: a modal window of the program's own look with
// drawn button faces, a tiled background and German captions. Every call of Meldung shows
// its own box once installed with installiereMeldungsfenster(), over the window that asks (the
// main window when no other is active), in front and with the keys. Return presses the focused
// button or the box's default button, Esc the button that declines.

#include <QDialog>

class GrafikButton;
class QLabel;
class QScrollArea;

class frmFrageJaNeinAlle : public QDialog {
    Q_OBJECT
public:
    // The window in its design state: caption "Frage", all nine buttons and all four icons
    // shown at their design places.
    explicit frmFrageJaNeinAlle(QWidget *parent = nullptr);

    // Fills the box for one message: text, title, icon and buttons chosen by `Stil`.
    void Fuellen(const QString &Text, int Stil, const QString &Titel);

    // The answer word of the button that closed this box ("" when none did).
    QString Antwort() const { return m_antwort; }
    // Its result code: 1 OK, 2 Abbrechen, 3 Abbruch, 4 Wiederholen, 5 Ignorieren, 6 Ja,
    // 7 Nein, 8 Ja Alle, 9 Nein Alle, 0 closed without a button.
    int Ergebnis() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    // Label1 stands in the framed box Textbereich, which grows with a long text and scrolls one
    // taller than the screen, opened at its top.
    QScrollArea *Textbereich = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *imgInfo = nullptr;
    QLabel *imgCriticel = nullptr;
    QLabel *imgExclamation = nullptr;
    QLabel *imgFrage = nullptr;
    GrafikButton *cmdJa = nullptr;
    GrafikButton *cmdJaAlle = nullptr;
    GrafikButton *cmdNein = nullptr;
    GrafikButton *cmdNeinAlle = nullptr;
    GrafikButton *cmdOK = nullptr;
    GrafikButton *cmdAbbrechen = nullptr;
    GrafikButton *cmdAbbruch = nullptr;
    GrafikButton *cmdWiederholen = nullptr;
    GrafikButton *cmdIgnorieren = nullptr;

    GrafikButton *neuerButton(const char *name, const QString &caption, int left, const QString &wort);
    void antworte(const QString &wort);
    // The buttons that Return (when no button has the focus) and Esc press; gives the first one
    // the focus.
    void setzeTastenknoepfe(GrafikButton *standard, GrafikButton *abbruch);
    // Fits the text box, the buttons and the window to the text.
    void passeTextbereichAn();

    QString m_antwort;
    GrafikButton *m_standard = nullptr;
    GrafikButton *m_abbruch = nullptr;
    int m_buttonTop = 140;
};

// The result code of an answer word (0 for any other word).
int meldungsErgebnis(const QString &antwort);

// Shows one message box modally and returns its result code; sets MeldungsAntwort.
int zeigeMeldungsfenster(const QString &Text, int Stil, const QString &Titel);

// Makes the box above the one that Meldung shows.
void installiereMeldungsfenster();
