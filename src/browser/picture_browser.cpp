#include "browser/picture_browser.h"

#include "shell/core/globals.h"
#include "shell/core/program_options.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

FrmBildviewer::FrmBildviewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmBildviewer"));
    setWindowTitle(QStringLiteral("MirvoMirvo Explorer"));
    resize(800, 600);
    auto *layout = new QVBoxLayout(this);
    m_folder = new QLabel(Optionen.BildOrdner, this);
    layout->addWidget(m_folder);
    layout->addStretch(1);
}

void FrmBildviewer::closeEvent(QCloseEvent *event)
{
    Optionen.ExplorerModus.clear();
    if (NurExplorer) {
        // A browser-alone run ends with the browser: keep the options and quit.
        SchreibeOptionen(OptionenDatei(), Optionen);
        event->accept();
        QApplication::quit();
        return;
    }
    hide();
    event->ignore();
}
