#pragma once
// The print sheet "Drucken": the pictures chosen in the browser laid out on one printer page.
// A preview of the printable area with the pictures, the nine handles round the selected one,
// its place and size in centimetres and percent, layout files, and printing through QPrinter.
// The sheet's data and arithmetic are druckbogen::Modell (batchtools/core/print_layout.h).

#include "batchtools/core/print_layout.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class Anwahl;
class Browserwerkzeugdienst;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;
class frmDruckenMulti;

// The page preview: grey ground, the white page with its frame, the pictures; a click on a
// picture selects it. Sizes are derived from the sheet's model on every paint.
class Druckvorschau : public QWidget {
    Q_OBJECT
public:
    explicit Druckvorschau(frmDruckenMulti *bogen);
    // The picture under a point of the preview (the last one painted wins), 0 for none.
    int bildBei(QPointF punkt) const;

Q_SIGNALS:
    void bildGeklickt(int Index);
    void groesseGeaendert();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    frmDruckenMulti *m_bogen;
    int m_gedrueckt = 0;
};

class frmDruckenMulti : public QDialog {
    Q_OBJECT
public:
    // Loads the pictures named by DruckDateiListe (consuming it), reporting the progress through
    // the browser's status line and bar when the browser is given, and arranges them.
    explicit frmDruckenMulti(QWidget *parent = nullptr, Browserwerkzeugdienst *browser = nullptr);
    ~frmDruckenMulti() override;

    druckbogen::Modell modell;
    QVector<QImage> vorschaubilder; // picture i is vorschaubilder[i - 1]

    // What the file dialogs of the layout file and the PDF file are given (setzeDruckdateiwahl):
    // the save flag, title, filter ("Beschreibung|Muster|..."), filter index (from 1), start
    // folder and default extension.
    struct Dateiwahl {
        bool speichern = false;
        QString titel, filter, startordner, endung;
        int filterIndex = 1;
    };

    QPrinter &drucker() { return *m_drucker; }
    // The preview's scale and the page frame in it.
    const druckbogen::Vorschaumass &mass() const { return m_mass; }

    // The commands.
    void WaehleBild(int Index);
    void AktualisiereSeitenrahmen();
    void neuAnordnen();
    void Eigenschaften();
    void Drucken();
    void SpeichereVorlage();
    void LadeVorlage();

private:
    // The controls; tests reach them by their object names. The fields are named after what
    // they hold ("txtOben" .. "txtHoeheZoom"), their step buttons "cmdObenMinusSmall" ..
    // "cmdHoeheProzPlusSmall", the handles "Fokus0" .. "Fokus8".
    QLabel *lblAktiverDrucker = nullptr;
    QPushButton *cmdDruckerEigenschaften = nullptr;
    QPushButton *cmdNeuBerechnen = nullptr;
    QPushButton *cmdDrucken = nullptr;
    QPushButton *cmdAbbrechen = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdLoad = nullptr;
    Druckvorschau *Picture1 = nullptr;
    QLineEdit *felder[druckbogen::AnzahlFelder] = {};
    QPushButton *stufenknoepfe[druckbogen::AnzahlFelder][4] = {}; // "<", "<<", ">>", ">"
    QCheckBox *chkAllBilerMitNehmen = nullptr;
    QCheckBox *chkVerzerrungZulassen = nullptr;
    QCheckBox *chkAlleBilderGleicheGroesse = nullptr;
    Anwahl *Fokus[9] = {};
    QTimer *Timer2 = nullptr;

    void baueFenster();
    // One row of a place or size field: its caption, the four step buttons round the field and
    // the unit, in row reihe of g.
    void baueFeldZeile(QGridLayout *g, int reihe, druckbogen::Feld f, QWidget *rahmen);
    // The column beside the preview: place, size, layout files, print and cancel.
    void baueEinstellungen(QVBoxLayout *rechts);
    // The nine handles on the preview, and the preview's clicks and size changes.
    void baueAnfasser();
    void ladeBilder(Browserwerkzeugdienst *browser);
    void platziereAnfasser();
    void zeigeAnfasser(bool an);
    QString druckerName() const;
    // The layout file chosen in the save or open dialog; empty when cancelled.
    QString vorlagenDatei(bool speichern);

    std::unique_ptr<QPrinter> m_drucker;
    druckbogen::Vorschaumass m_mass;
    QVector<QString> m_ladegruende; // why picture i gave no preview: m_ladegruende[i - 1]
};

// The file dialogs of the layout file and the PDF file: the chosen path, empty when cancelled.
// The program installs its own; by default a QFileDialog is shown.
using Druckdateiwahl = std::function<QString(QWidget *besitzer, const frmDruckenMulti::Dateiwahl &wahl)>;
void setzeDruckdateiwahl(Druckdateiwahl Wahl);
// The printer dialog; true when the user confirmed it. By default QPrintDialog; tests install
// their own.
using Druckerdialog = std::function<bool(QPrinter &drucker, QWidget *besitzer)>;
void setzeDruckerdialog(Druckerdialog Dialog);

// Shows the print sheet for DruckDateiListe modally (the opener the browser calls).
void zeigeDruckbogenFenster(QWidget *besitzer, Browserwerkzeugdienst *browser);
