#pragma once
// The main window: a multiple-document window holding the page windows.

#include <QMainWindow>

class QMdiArea;
class frmSplash;

class frmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDI(const QString &Befehlszeile, QWidget *parent = nullptr);
    ~frmMDI() override;

    // The program's main window, or null before it is created and after it is gone.
    static frmMDI *instanz();

    // The load: reports its steps on the start-up window and closes it as its last step.
    void Form_Load(frmSplash *splash);

    QMdiArea *mdiArea() const { return m_mdi; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_befehlszeile;
    QMdiArea *m_mdi = nullptr;
};
