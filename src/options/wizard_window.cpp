#include "options/wizard_window.h"

#include "base/program_options.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmWizzard::frmWizzard(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWizzard"));
    setWindowTitle(QStringLiteral("Album-Assistent"));
    auto *outer = new QVBoxLayout(this);
    picStarter = new QWidget(this);
    picStarter->setObjectName(QStringLiteral("picStarter"));
    picStarter->setVisible(false);
    auto *layout = new QVBoxLayout(picStarter);
    auto *title = new QLabel(QStringLiteral("Willkommen bei MirvoMirvo"), picStarter);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    chkNichtMehrZeigen = new QCheckBox(QStringLiteral("  Dieses Fenster nicht mehr zeigen"), picStarter);
    chkNichtMehrZeigen->setChecked(Optionen.StartfensterAus != 0);
    connect(chkNichtMehrZeigen, &QCheckBox::toggled, this,
            [](bool on) { Optionen.StartfensterAus = on ? -1 : 0; });
    layout->addWidget(chkNichtMehrZeigen);
    auto *ok = new QPushButton(QStringLiteral("OK"), picStarter);
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
    outer->addWidget(picStarter);
    // Enter and Space start with the button; the switch beside it is ticked on purpose only.
    ok->setDefault(true);
    ok->setFocus();
}
