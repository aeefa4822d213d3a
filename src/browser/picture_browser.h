#pragma once
// The picture browser window.

#include <QString>
#include <QWidget>

class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

// The chooser's result: the folder shown, a '/' unless it ends with one, then the text of
// the file-name box (one name, or several joined by ";"); empty when nothing was chosen.
extern QString GewaehlteDatei;

class FrmBildviewer : public QWidget {
    Q_OBJECT
public:
    explicit FrmBildviewer(QWidget *parent = nullptr);

    // The folder the window shows.
    QString Ordner() const { return m_ordner; }

    // The file-name box: the chosen names joined by ";"; the user may edit it.
    QLineEdit *txtDateiname = nullptr;
    QPushButton *cmdOeffnen = nullptr;
    QPushButton *cmdAbbrechen = nullptr;

    // Shows the window modally as a chooser and returns when it has closed.
    void zeigeModal();

    void cmdOeffnen_Click();
    void cmdAbbrechen_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *m_folder = nullptr;
    QString m_ordner;
    QEventLoop *m_modal = nullptr;
};
