#pragma once
// The album wizard window with its start screen.

#include <QDialog>

class QCheckBox;
class QLabel;

class frmWizzard : public QDialog {
    Q_OBJECT
public:
    explicit frmWizzard(QWidget *parent = nullptr);

    QWidget *picStarter = nullptr;
    QCheckBox *chkNichtMehrZeigen = nullptr;
};
