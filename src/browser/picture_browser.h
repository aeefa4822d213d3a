#pragma once
// The picture browser window.

#include <QWidget>

class QLabel;

class FrmBildviewer : public QWidget {
    Q_OBJECT
public:
    explicit FrmBildviewer(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_folder = nullptr;
};
