#pragma once
// The program's information window.

#include <QDialog>

class GrafikButton;
class QLabel;

// This build's version.
inline constexpr int ProgrammVersionMajor = 1;
inline constexpr int ProgrammVersionMinor = 0;
inline constexpr int ProgrammVersionRevision = 1;

// "Version: BETA " followed by major.minor.revision.
QString versionsText(int major, int minor, int revision);

// The maker's web page that the link label shows and opens.
QString herstellerAdresse();

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    // No system-information program exists here: says so in a message.
    void StartSysInfo();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *Image1 = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblDisclaimer = nullptr;
    GrafikButton *cmdOK = nullptr;
    GrafikButton *cmdSysteminfo = nullptr;
};
