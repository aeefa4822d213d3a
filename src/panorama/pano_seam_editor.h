#pragma once
// The seam editor frmMakePanoNaht: one pair of preview pictures, the right one moved against
// the left one with the mouse or the "+"/"-" buttons; where they overlap both show at half
// strength. "Fertig" hands the new position back through the panorama window's members.
//
// Positions are in preview pixels: X is the column of the left picture where the right
// picture's left edge lies (0: the pictures do not overlap), Y how many rows lower the right
// picture lies.

#include "picture/dib_section.h"

#include <QCursor>
#include <QDialog>
#include <QImage>

class GrafikButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// What the editor hands back: RueckgabeZeile 0 leaves the pair as it was.
struct PanoNahtRueckgabe {
    qint32 RueckgabeZeile = 0;
    bool RueckgabeVonLinks = false;
    qint32 RueckgabeYvers = 0;
};

class FrmMakePanoNaht;

// The work area: a white persistent image that takes the mouse for the editor.
class PanoNahtFlaeche : public QWidget {
    Q_OBJECT
public:
    explicit PanoNahtFlaeche(FrmMakePanoNaht *editor, QWidget *parent);
    // What the area shows; drawn at (0, 0), white beyond it.
    QImage bild;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    FrmMakePanoNaht *m_editor;
};

class FrmMakePanoNaht : public QDialog {
    Q_OBJECT
public:
    // links and rechts are the pair's preview pictures; the results go to rueckgabe.
    FrmMakePanoNaht(const QImage &links, const QImage &rechts, PanoNahtRueckgabe &rueckgabe,
                    QWidget *parent = nullptr);

    // The left and the right picture (the hidden picture boxes of the form) and the pointers
    // they lend the work area: the closed hand while dragging, the pointing hand otherwise.
    QImage Picture2;
    QImage Picture3;
    const QCursor Picture2Zeiger{Qt::ClosedHandCursor};
    const QCursor Picture3Zeiger{Qt::PointingHandCursor};

    // Shows the pair's place before this editing under "Bisher" (what "<" takes over).
    void zeigeBisher(qint32 X, qint32 Y);

    // Draws the pair with the right picture at X, Y; Y comes back changed when the right
    // picture would lie wholly above the left one. X = 0 shows them side by side.
    void Setpicture(qint32 &X, qint32 &Y);

    // Top, Left, Width, Height of the two pictures in the work area.
    struct Lage {
        int Top = 0;
        int Left = 0;
        int Width = 0;
        int Height = 0;
    };
    Lage LinkesBild;
    Lage RechtesBild;
    bool verschiebt() const { return Verschieben; }

    void Timer1_Timer();
    void cmdXMinus_Click();
    void cmdXPlus_Click();
    void cmdYMinus_Click();
    void cmdYPlus_Click();
    void cmdUebernehmeAlt_Click();
    void cmdFertig_Click();
    void cmdAbbrechen_Click();

    void Picture1_MouseDown(QPointF punkt);
    void Picture1_MouseMove(QPointF punkt);
    void Picture1_MouseUp();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QPushButton *cmdBack = nullptr;
    QWidget *PicPhase0 = nullptr;
    GrafikButton *cmdAbbrechen = nullptr;
    GrafikButton *cmdFertig = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    GrafikButton *cmdYMinus = nullptr;
    GrafikButton *cmdYPlus = nullptr;
    QLineEdit *txtY = nullptr;
    GrafikButton *cmdXMinus = nullptr;
    GrafikButton *cmdXPlus = nullptr;
    QLineEdit *txtX = nullptr;
    GrafikButton *cmdUebernehmeAlt = nullptr;
    QLabel *lblYAlt = nullptr;
    QLabel *lblXAlt = nullptr;
    QTimer *Timer1 = nullptr;
    PanoNahtFlaeche *Picture1 = nullptr;

    void baueSteuerelemente();
    void ordneAn();
    // Cleans txtX to 0 .. W and txtY to -(H - 1) .. H - 1 and reads them.
    void leseWerte(qint32 &X, qint32 &Y);
    void zeigeWerte(qint32 X, qint32 Y);
    // Clears the work area to its background (the left picture once the first drawing ran).
    void leere();
    void male(const QImage &bild, int left, int top);
    // Blends the right picture at 50 % into the breite x Hr strip at the right picture's place.
    void mische(int breite);
    // Draws the right picture at its place under the left one and blends the streifen-wide strip
    // at its left edge (none for 0, nor when the right picture lies above the work area).
    void zeichnePaar(int streifen);
    bool imRechtenBild(QPointF p) const;

    PanoNahtRueckgabe &m_rueckgabe;
    QImage m_hintergrund;
    cDIBSection Mischpuffer;
    int GriffX = 0;
    int GriffY = 0;
    int Streifenbreite = 0;
    bool Verschieben = false;
    QCursor m_eigenerZeiger{Qt::PointingHandCursor};
};
