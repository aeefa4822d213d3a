#pragma once
// The start-up window: a framed-less picture that stays on top and runs the start in
// three timed steps (options, program folder and file types, main window).

#include "browser/picture_browser.h"
#include "shell/main_window.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    // Befehlszeile: the arguments after the program name, joined by single blanks.
    explicit frmSplash(const QString &Befehlszeile, QWidget *parent = nullptr);
    ~frmSplash() override;

    // Sets the status line and repaints it at once.
    void ZeigeStatus(const QString &text);
    float Zaehler() const { return m_zaehler; }

    // The windows that the start-up created (for the program's own use and tests).
    frmMDI *Hauptfenster() const { return m_hauptfenster; }
    FrmBildviewer *Browser() const { return m_browser; }

public Q_SLOTS:
    void Timer1_Timer();

protected:
    // A modal window (a message, a question, a file dialog) that opens while this window is up
    // would wait unseen beneath it: the window steps aside until the last of them has closed.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *lblStatus = nullptr;
    QTimer *Timer1 = nullptr;

    void Tick1();
    void Tick2();
    void Tick3();
    // Shows the window again once every modal window that made it step aside has gone.
    void kommeZurueck();

    QString m_befehlszeile;
    float m_zaehler = 0;
    QPoint m_ziehStart;
    QPointer<frmMDI> m_hauptfenster;
    QPointer<FrmBildviewer> m_browser;
    QList<QPointer<QWidget>> m_modaleFenster; // open modal windows that made it step aside
    bool m_beiseite = false;
};
