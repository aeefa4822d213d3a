// The media preview of the browser: the first selected music or video file plays in the player on
// the tool bar; its time stands in the status line and its position in the progress bar, and a
// press on the bar plays from there.

#include "browser/picture_browser.h"

#include "browser/core/media_preview.h"
#include "platform/media_control.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

FrmBildviewer::MedienFabrik &medienFabrik()
{
    static FrmBildviewer::MedienFabrik f;
    return f;
}

} // namespace

void FrmBildviewer::setzeMedienFabrik(MedienFabrik fabrik)
{
    medienFabrik() = std::move(fabrik);
}

void FrmBildviewer::baueMedienspieler()
{
    MMControl1 = new QWidget(tbToolBar);
    MMControl1->setObjectName(QStringLiteral("MMControl1"));
    MMControl1->setFixedSize(210, 22);
    auto *reihe = new QHBoxLayout(MMControl1);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(2);
    auto knopf = [&](const char *name, QStyle::StandardPixmap bild, const QString &tipp, const QString &befehl) {
        auto *k = new QToolButton(MMControl1);
        k->setObjectName(QString::fromLatin1(name));
        k->setIcon(style()->standardIcon(bild));
        k->setToolTip(tipp);
        k->setFixedSize(40, 22);
        connect(k, &QToolButton::clicked, this, [this, befehl] {
            if (m_medien)
                m_medien->setCommand(befehl);
        });
        reihe->addWidget(k);
    };
    knopf("cmdPlay", QStyle::SP_MediaPlay, QStringLiteral("Abspielen"), QStringLiteral("Play"));
    knopf("cmdStop", QStyle::SP_MediaStop, QStringLiteral("Stopp"), QStringLiteral("Stop"));
    reihe->addStretch(1);
    m_medienAktion = tbToolBar->addWidget(MMControl1);
    m_medienAktion->setVisible(false);
    m_medienTakt = new QTimer(this);
    m_medienTakt->setInterval(250);
    connect(m_medienTakt, &QTimer::timeout, this, &FrmBildviewer::MMControl1_StatusUpdate);
}

void FrmBildviewer::medienVorschau(const QString &Datei)
{
    const bool oeffnen = !Datei.isEmpty() && medienvorschau::spielbar(Datei);
    if (oeffnen && Datei == m_medienDatei && m_medien)
        return;
    if (m_medien) {
        m_medien->setCommand(QStringLiteral("Stop"));
        m_medien->setCommand(QStringLiteral("Close"));
        m_medien.reset();
    }
    m_medienDatei.clear();
    if (m_medienTakt)
        m_medienTakt->stop();
    if (!oeffnen) {
        if (m_medienAktion)
            m_medienAktion->setVisible(false);
        return;
    }
    m_medien = medienFabrik() ? medienFabrik()() : erzeugeMediensteuerung();
    if (!m_medien)
        return;
    m_medien->setFileName(Datei);
    m_medien->setCommand(QStringLiteral("Open"));
    m_medienDatei = Datei;
    m_medienAktion->setVisible(true);
    m_medienTakt->start();
}

void FrmBildviewer::MMControl1_StatusUpdate()
{
    if (!m_medien || m_medienDatei.isEmpty())
        return;
    const qint64 laenge = m_medien->Length();
    const qint64 position = m_medien->Position();
    lblStatus->setText(medienvorschau::statusText(position, laenge));
    const int p = medienvorschau::prozent(position, laenge);
    if (p >= 0)
        ProgressBar1->setValue(p);
}

void FrmBildviewer::ProgressBar1_MouseDown(int x)
{
    if (!m_medien || m_medienDatei.isEmpty() || !m_medienAktion->isVisible())
        return;
    m_medien->setCommand(QStringLiteral("Stop"));
    m_medien->setFrom(medienvorschau::sprungPosition(m_medien->Length(), x, ProgressBar1->width()));
    m_medien->setCommand(QStringLiteral("Play"));
}
