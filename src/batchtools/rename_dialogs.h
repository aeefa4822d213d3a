#pragma once
// The browser's renaming dialogs: frmUmbenennen gives one file a typed name, frmUmbenennenMulti
// replaces a search text in the names of all selected files. Both give the names on disk, then
// make the browser read its folder again, and close.

#include "browser/browser_tools.h"

#include <QDialog>

class GrafikButton;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

class FrmUmbenennen : public QDialog {
    Q_OBJECT
public:
    explicit FrmUmbenennen(const BrowserWerkzeugKontext &kontext, QWidget *parent = nullptr);

    void cmdOK_Click();

private:
    // The controls; tests reach them by their object names.
    QLineEdit *Text1 = nullptr;
    GrafikButton *cmdOK = nullptr;
    GrafikButton *cmdAbbrechen = nullptr;

    BrowserWerkzeugKontext m_kontext;
    QString m_alterName;
};

class FrmUmbenennenMulti : public QDialog {
    Q_OBJECT
public:
    explicit FrmUmbenennenMulti(const BrowserWerkzeugKontext &kontext, QWidget *parent = nullptr);

    void cmdOK_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Return presses the focused button, else OK, wherever the focus is (the boxes, the check
    // boxes); Esc cancels.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *Label1 = nullptr;
    QComboBox *cmbSuchenNach = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbErsetztenDurch = nullptr;
    QLabel *Label3 = nullptr;
    QCheckBox *chkKleinschreibung = nullptr;
    QLabel *Label4 = nullptr;
    QCheckBox *chkGrossKlein = nullptr;
    GrafikButton *cmdOK = nullptr;
    GrafikButton *cmdAbbrechen = nullptr;

    BrowserWerkzeugKontext m_kontext;
};

// The browser's command "Umbenennen": exactly one selected file opens frmUmbenennen, any other
// count frmUmbenennenMulti, modally.
void oeffneUmbenennenDialog(const BrowserWerkzeugKontext &kontext);
