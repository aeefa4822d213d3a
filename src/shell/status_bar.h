#pragma once
// The main window's status bar (PicStatusbar): the message field, a second field with the
// progress bar over it, and the size grip.

#include <QStatusBar>

#include <array>

class QLabel;
class QProgressBar;
class QSizeGrip;

class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    // Parent: the main window, whose maximised state hides the size grip.
    explicit MainStatusBar(QWidget *parent);

    // Text in the message field, Wert in the progress bar (whose maximum becomes Max when > 0).
    void showStatus(const QString &Text, qint32 Wert, qint32 Max);
    // Lays out the fields for the bar's width and the window's state.
    void layOut();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::array<QLabel *, 2> lblStatus{};
    QProgressBar *ProgressBar1 = nullptr;
    QSizeGrip *PicStatusEcke = nullptr;
};
