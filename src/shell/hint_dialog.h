#pragma once
// The hint window: a numbered hint with a box to switch it off for good.

#include <QDialog>

class GrafikButton;
class QCheckBox;
class QLabel;

class frmHinweis : public QDialog {
    Q_OBJECT
public:
    explicit frmHinweis(QWidget *parent = nullptr);
    ~frmHinweis() override;

    // Puts hint `nummer` with its text into the window.
    void setzeHinweis(int nummer, const QString &text);

    // Label1_Click: toggles the box.
    void Label1_Click();
    // cmdOK_Click: stores the box in HinweisAus of the hint and closes.
    void cmdOK_Click();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *lblHinweistext = nullptr;
    QLabel *lblHinwnummer = nullptr; // invisible: carries the hint number as text
    QCheckBox *chkNichtMehr = nullptr;
    QLabel *Label1 = nullptr;
    GrafikButton *cmdOK = nullptr;

    bool m_zeigerGesetzt = false;
};

// Shows hint `nummer` with `text` modally (whether it is switched off is the caller's test).
void zeigeHinweisfenster(int nummer, const QString &text);

// Makes the window above the one that zeigeHinweis shows.
void installiereHinweisfenster();
