#include "browser/picture_browser.h"

#include "base/globals.h"
#include "base/program_options.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

QString GewaehlteDatei;

FrmBildviewer::FrmBildviewer(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FrmBildviewer"));
    setWindowTitle(QStringLiteral("MirvoMirvo Explorer"));
    resize(800, 600);
    m_ordner = Optionen.BildOrdner.isEmpty() ? QDir::homePath() : Optionen.BildOrdner;
    auto *layout = new QVBoxLayout(this);
    m_folder = new QLabel(m_ordner, this);
    layout->addWidget(m_folder);
    layout->addStretch(1);

    auto *unten = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("Dateiname(n):"), this);
    txtDateiname = new QLineEdit(this);
    txtDateiname->setObjectName(QStringLiteral("txtDateiname"));
    cmdOeffnen = new QPushButton(QStringLiteral("Öffnen"), this);
    cmdOeffnen->setObjectName(QStringLiteral("cmdOeffnen"));
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    unten->addWidget(label1);
    unten->addWidget(txtDateiname, 1);
    unten->addWidget(cmdOeffnen);
    unten->addWidget(cmdAbbrechen);
    layout->addLayout(unten);
    connect(cmdOeffnen, &QPushButton::clicked, this, &FrmBildviewer::cmdOeffnen_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &FrmBildviewer::cmdAbbrechen_Click);
}

void FrmBildviewer::cmdOeffnen_Click()
{
    GewaehlteDatei = m_ordner;
    if (!GewaehlteDatei.endsWith(QLatin1Char('/')))
        GewaehlteDatei += QLatin1Char('/');
    GewaehlteDatei += txtDateiname->text();
    close();
}

void FrmBildviewer::cmdAbbrechen_Click()
{
    GewaehlteDatei.clear();
    close();
}

void FrmBildviewer::zeigeModal()
{
    QPointer<FrmBildviewer> self(this);
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    m_modal = &loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!self)
        return;
    m_modal = nullptr;
    setWindowModality(Qt::NonModal);
}

void FrmBildviewer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_modal)
        m_modal->quit();
}

void FrmBildviewer::closeEvent(QCloseEvent *event)
{
    Optionen.ExplorerModus.clear();
    Optionen.BildOrdner = m_ordner;
    if (NurExplorer && !m_modal) {
        // A browser-alone run ends with the browser: keep the options and quit.
        schreibeOptionen(optionenDatei(), Optionen);
        event->accept();
        QApplication::quit();
        return;
    }
    hide();
    event->ignore();
}
