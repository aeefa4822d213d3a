// The media preview of the browser: the first selected music or video file plays in the player on
// the tool bar; its time stands in the status line and its position in the progress bar, and a
// press on the bar plays from there.

#include "browser/picture_browser.h"

#include "browser/core/media_preview.h"
#include "platform/hook.h"
#include "platform/sound/media_control.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <algorithm>
#include <functional>

namespace {

// Makes the players of the preview: the platform's, a recorder in tests.
Hook<std::unique_ptr<Mediensteuerung>()> medienFabrikHook{"MedienFabrik", testSeam, erzeugeMediensteuerung};

// The small window a video plays in. Closing it stops the video; the file stays open in the
// player on the tool bar, whose play button shows the window again.
class VideoFenster : public QWidget {
public:
    VideoFenster(QWidget *browser, std::function<void()> beimSchliessen)
        : QWidget(browser, Qt::Tool), m_beimSchliessen(std::move(beimSchliessen))
    {
        setObjectName(QStringLiteral("frmVideo"));
        auto *spalte = new QVBoxLayout(this);
        spalte->setContentsMargins(0, 0, 0, 0);
        m_bild = new QVideoWidget(this);
        m_bild->setObjectName(QStringLiteral("vidBild"));
        spalte->addWidget(m_bild);
        resize(320, 240);
    }
    // Where the player draws the video.
    QVideoSink *videoAusgabe() const { return m_bild->videoSink(); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_beimSchliessen)
            m_beimSchliessen();
        QWidget::closeEvent(event);
    }

private:
    QVideoWidget *m_bild = nullptr;
    std::function<void()> m_beimSchliessen;
};

} // namespace

void FrmBildviewer::setzeMedienFabrik(MedienFabrik fabrik)
{
    medienFabrikHook.set(std::move(fabrik));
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
            if (!m_medien)
                return;
            if (befehl == QLatin1String("Play") && m_videoFenster && !m_videoFenster->isVisible())
                m_videoFenster->show();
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

void FrmBildviewer::medienVorschau(const QString &Datei, bool fensterZeigen)
{
    const bool oeffnen = !Datei.isEmpty() && medienvorschau::spielbar(Datei);
    if (oeffnen && Datei == m_medienDatei && m_medien)
        return;
    schliesseMedien();
    if (m_medienTakt)
        m_medienTakt->stop();
    if (!oeffnen) {
        if (m_medienAktion)
            m_medienAktion->setVisible(false);
        return;
    }
    m_medien = medienFabrikHook();
    if (!m_medien)
        return;
    if (medienvorschau::istVideo(Datei)) {
        auto *fenster = new VideoFenster(this, [this] {
            if (m_medien)
                m_medien->setCommand(QStringLiteral("Stop"));
        });
        fenster->setWindowTitle(QFileInfo(Datei).fileName());
        // Over the upper right corner of the thumbnails, inside the browser.
        const QRect feld = geometry();
        const int x = feld.right() - fenster->width() - 24;
        const int y = feld.top() + tbToolBar->height() + 40;
        fenster->move(std::max(feld.left(), x), y);
        m_videoFenster = fenster;
        m_medien->setVideoAusgabe(fenster->videoAusgabe());
    }
    m_medien->setFileName(Datei);
    m_medien->setCommand(QStringLiteral("Open"));
    m_medienDatei = Datei;
    m_medienAktion->setVisible(true);
    m_medienTakt->start();
    // A file that cannot play at all says so at once; one whose decoder fails later hides its
    // window at the next tick.
    if (m_medien->Abspielfehler() != Mediensteuerung::Fehler::Keiner)
        MMControl1_StatusUpdate();
    else if (m_videoFenster && fensterZeigen)
        m_videoFenster->show();
}

void FrmBildviewer::schliesseMedien()
{
    // The player lets go of the video window's picture sink before the window goes.
    if (m_medien) {
        m_medien->setVideoAusgabe(nullptr);
        m_medien->setCommand(QStringLiteral("Stop"));
        m_medien->setCommand(QStringLiteral("Close"));
        m_medien.reset();
    }
    m_medienDatei.clear();
    lblStatus->setToolTip(QString());
    if (m_videoFenster) {
        QWidget *fenster = m_videoFenster;
        m_videoFenster = nullptr;
        fenster->hide();
        delete fenster;
    }
}

void FrmBildviewer::MMControl1_StatusUpdate()
{
    if (!m_medien || m_medienDatei.isEmpty())
        return;
    // A file that cannot play says why, instead of a time of nothing.
    switch (m_medien->Abspielfehler()) {
    case Mediensteuerung::Fehler::KeineTonausgabe:
        lblStatus->setText(QStringLiteral("Keine Tonausgabe"));
        lblStatus->setToolTip(QStringLiteral("Es wurde keine Tonausgabe gefunden: die Datei wird nicht abgespielt."));
        return;
    case Mediensteuerung::Fehler::NichtAbspielbar:
        lblStatus->setText(QStringLiteral("Nicht abspielbar"));
        lblStatus->setToolTip(QStringLiteral("Die Datei kann nicht abgespielt werden: sie ist beschädigt, "
                                             "oder für ihr Format ist kein Decoder installiert."));
        // No empty video window stays on screen.
        if (m_videoFenster && m_videoFenster->isVisible())
            m_videoFenster->hide();
        return;
    case Mediensteuerung::Fehler::Keiner:
        break;
    }
    lblStatus->setToolTip(QString());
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
