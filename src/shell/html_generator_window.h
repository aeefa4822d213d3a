#pragma once
// The progress window of the HTML album run: it asks for the output folder, then carries out the
// run's steps back to back, one per turn of the event loop, so that the program stays responsive
// and "Abbrechen" stops the run between two steps. The bar shows the steps done; the label the
// file of the step. It is always modal: no page may change while the run reads the album.

#include "htmlexport/html_generator_run.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class FrmHTMLGenerator : public QDialog {
    Q_OBJECT
public:
    FrmHTMLGenerator(bool FuerMail, QWidget *parent = nullptr);
    ~FrmHTMLGenerator() override;

    // How the output folder is chosen: given the proposed folder, returns the chooser's answer
    // (a folder or "cancel"). By default the program's folder chooser; tests put their own.
    using Ordnerwahl = std::function<QString(const QString &Vorschlag)>;
    static void setzeOrdnerwahl(Ordnerwahl Wahl);

    // The start: ends play mode, proposes the folder and asks for it. False when there is
    // nothing to run (cancelled or refused); the window is then not to be shown.
    bool Form_Load();
    void Abbrechen_Click();

    const HtmlGeneratorLauf &lauf() const { return m_lauf; }

Q_SIGNALS:
    // After every step, with the number of steps done.
    void schrittGetan(int Schritt);

public Q_SLOTS:
    // The end, however the window closes: closed before the last step, the run is cancelled and
    // says so (HtmlGeneratorLauf::beende); a mail run gives back the album's settings.
    void done(int Ergebnis) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *Label1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LblStatus = nullptr;
    QPushButton *Abbrechen = nullptr;

    void Timer2_Timer();

    HtmlGeneratorLauf m_lauf;
    QTimer *Timer2 = nullptr;
    bool m_beendet = false;
    bool m_imSchritt = false;
    bool m_schliessen = false;
    int m_schliessErgebnis = 0;
};

// Runs the HTML album export from a command of the main window or a page window.
void zeigeHtmlGenerator(QWidget *Besitzer, bool FuerMail);
