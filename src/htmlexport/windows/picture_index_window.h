#pragma once
// The progress window of the picture index run: modal over its owner while the small copies are
// made, with the run's status text and bar. "Abbrechen", Esc and closing the window stop the run,
// which then leaves the album as it was. The window appears once the overwrite question is
// answered and goes when the run ends.

#include "htmlexport/picture_index.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmBildindex : public QDialog {
    Q_OBJECT
public:
    explicit FrmBildindex(QWidget *parent = nullptr);

    // Shows Text, and the bar at Wert of its maximum (which Max sets when above 0).
    void zeigeStatus(const QString &Text, qint32 Wert, qint32 Max);
    void Abbrechen_Click();
    bool abgebrochen() const { return m_abgebrochen; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *LblStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Abbrechen = nullptr;

    bool m_abgebrochen = false;
};

// The status line of the main window, or nothing.
using Statuszeile = std::function<void(const QString &Text, qint32 Wert, qint32 Max)>;

// Runs the picture index generator with its progress window over Besitzer; every status goes to
// the window and to Statuszeile.
Bildindexergebnis erzeugeBildindexMitFortschritt(QWidget *Besitzer, bool AnDenAnfang, const Statuszeile &Status);
