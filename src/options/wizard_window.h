#pragma once
// The album wizard `frmWizzard`: five steps (introduction, design, pages and pictures, frame,
// album folder) that plan a new album in WizardSeiten, WizardRahmen, Optionen.WizardDesign and
// Album.Verzeichnis (options/wizard_plan.h). "Fertig" hands the plan over by starting the main
// window's timer tmrWizzard; the wizard builds nothing itself.
//
// The start screen `picStarter` lies over the steps; the start-up shows it, every other opener
// leaves it hidden. Each opening makes a new window (and a new plan of one page).

#include "picture/dib_section.h"

#include <QDialog>
#include <QStringList>

class EffektSee;
class GrafikButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QSlider;
class QTreeWidget;
class QTreeWidgetItem;

class frmWizzard : public QDialog {
    Q_OBJECT
public:
    explicit frmWizzard(QWidget *parent = nullptr);
    ~frmWizzard() override;

    // Shows the step held in Schritt and prepares it.
    void Seiten();
    int Schritt = 1;

    // The colour (BGR, -1 none yet) and texture of the frame.
    qint32 Rahmenfarbe = -1;
    QString Rahmentextur;

    // The design step: the catalogue's previews by name and the one shown (-1 unset).
    QStringList File1;
    int Designposition = -1;

    // The frame step's texture and the preview drawn with it.
    cDIBSection RahmenMuster;
    cDIBSection RahmenBild;

    // Shows the start screen over the steps (the start-up's way in).
    void zeigeStartseite();

    // The steps' commands.
    void cmdWeiter_Click();
    void cmdZurueck_Click();
    void cmdFertig_Click();
    void cmdAbbrechen_Click();
    void cmdHilfe_Click();
    void cmdAlbumVor_Click();
    void cmdAlbumZurueck_Click();
    void cmdSeiteHinzufuegen_Click();
    void TreeView1_Click();
    void cmdBildHinzufuegen_Click();
    void cmdBildLoeschen_Click();
    void chkVoransicht_Click();
    void optBilderRahmen_Click();
    void CmdColor_Click();
    void cmdSuchenRahmentextur_Click();
    void cmdVerzeichnis_Click();
    void ZeichneRahmenvorschau();

    // The start screen's choices.
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void chkDiesesFensterNichtMehr_Click();
    void lblDiesesFensterNichtMehr_Click();

    // The wizard page of the tree's current item (1..n); 0 for none.
    int gewaehlteSeite() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *Image1 = nullptr; // the decorative strip
    QList<QFrame *> Frame2;   // the five step frames
    QFrame *Frame1 = nullptr; // the button bar
    GrafikButton *cmdZurueck = nullptr;
    GrafikButton *cmdWeiter = nullptr;
    GrafikButton *cmdAbbrechen = nullptr;
    GrafikButton *cmdFertig = nullptr;
    GrafikButton *cmdHilfe = nullptr;

    // Step 2
    QLabel *lblBeschreibung = nullptr;
    QLabel *Image2 = nullptr;
    GrafikButton *cmdAlbumVor = nullptr;
    GrafikButton *cmdAlbumZurueck = nullptr;

    // Step 3
    GrafikButton *cmdSeiteHinzufuegen = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QListWidget *ListView1 = nullptr;
    GrafikButton *cmdBildHinzufuegen = nullptr;
    GrafikButton *cmdBildLoeschen = nullptr;
    QLabel *Image3 = nullptr;
    QCheckBox *chkVoransicht = nullptr;

    // Step 4
    GrafikButton *optJa = nullptr;   // "JA"
    GrafikButton *optNein = nullptr; // "Nein"
    QGroupBox *Frame3 = nullptr;     // "Vorschau"
    QGroupBox *Frame4 = nullptr;     // "Rahmen Licht und Breite"
    QGroupBox *Frame5 = nullptr;     // "Rahmentexture"
    QSlider *sldRahmenDicke = nullptr;
    QSlider *sldRahmenSchatten = nullptr;
    QSlider *sldRahmenLicht = nullptr;
    QLabel *lblRahmenDicke = nullptr;
    QLabel *lblRahmenSchatten = nullptr;
    QLabel *lblRahmenLicht = nullptr;
    QLabel *PicHintergrund = nullptr;
    GrafikButton *cmdSuchenRahmentextur = nullptr;
    GrafikButton *CmdColor = nullptr;
    QLabel *imgRahmen = nullptr;

    // Step 5
    QLabel *lblVerzeichnis = nullptr;
    GrafikButton *cmdVerzeichnis = nullptr;

    // The start screen
    QWidget *picStarter = nullptr;
    EffektSee *EffektSee1 = nullptr;
    GrafikButton *Command1 = nullptr;
    GrafikButton *Command2 = nullptr;
    GrafikButton *Command3 = nullptr;
    QCheckBox *chkDiesesFensterNichtMehr = nullptr;
    QLabel *lblDiesesFensterNichtMehr = nullptr;

    void baueSchritt1(QFrame *f);
    void baueSchritt2(QFrame *f);
    void baueSchritt3(QFrame *f);
    void baueSchritt4(QFrame *f);
    void baueSchritt5(QFrame *f);
    void baueStartseite();
    void Form_Load();
    void zeigeDesign();
    void ZeigeSeitenbaum();
    void Voransicht();
    void setzeTexturvorschau();
    void sliderGeaendert(QSlider *s, QLabel *l);

    bool m_baumWirdGebaut = false;
};
