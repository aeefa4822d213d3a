/*
 * Paints the start picture and runs the program's start from a timer, one step per tick, so that
 * events are handled between the steps. The order counts: the second step reads the options loaded
 * by the first, and the third depends on the NurExplorer flag that the second may set. Alongside,
 * an event filter hides the picture while modal windows are open, and kommeZurueck brings it back
 * after the last of them.
 */
#include "shell/splash_window.h"

#include "browser/picture_browser.h"
#include "options/wizard_window.h"
#include "platform/app_paths.h"
#include "platform/system_memory.h"
#include "base/file_types.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

frmSplash::frmSplash(const QString &Befehlszeile, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_befehlszeile(Befehlszeile)
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(492, 283);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    lblStatus = new QLabel(QStringLiteral(" Laden ..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(26, 220, 197, 17);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    lblStatus->setFont(f);
    QPalette pal = lblStatus->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
    lblStatus->setPalette(pal);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);
    Timer1->start();
    // Set on the application, so that eventFilter sees the showing and hiding of all its windows
    // and not just of this one.
    qApp->installEventFilter(this);
}

frmSplash::~frmSplash()
{
    qApp->removeEventFilter(this);
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type typ = event->type();
    if ((typ == QEvent::Show || typ == QEvent::Hide) && watched != this && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w->isWindow() && w->isModal()) {
            // Removed before it may be appended again, so a window shown twice stands in the list
            // once.
            m_modaleFenster.removeAll(w);
            if (typ == QEvent::Show) {
                if (isVisible()) {
                    m_beiseite = true;
                    hide();
                }
                // Also true for a second modal window that opens while the picture is already
                // hidden. If the picture was hidden for another reason, such as the timeout, the
                // flag is false and nothing is recorded.
                if (m_beiseite) {
                    m_modaleFenster.append(w);
                    // Looked at once the window is gone for good.
                    connect(w, &QObject::destroyed, this, &frmSplash::kommeZurueck,
                            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
                }
            } else {
                kommeZurueck();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash::kommeZurueck()
{
    // A window deleted in the meantime leaves a null pointer in the list, which would otherwise
    // never become empty.
    m_modaleFenster.removeAll(nullptr);
    if (!m_beiseite || !m_modaleFenster.isEmpty())
        return;
    // The start goes on and reports its steps here again, without taking the keys from the
    // window that has them now.
    m_beiseite = false;
    // After the timeout in Timer1_Timer the picture is meant to stay hidden, so the limit here
    // must match the one there.
    if (m_zaehler <= 200) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
    }
}

void frmSplash::ZeigeStatus(const QString &text)
{
    lblStatus->setText(text);
    // The steps run inside the timer's slot, where an ordinary update would wait until the step
    // had returned.
    lblStatus->repaint();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0.0, QColor(0x2a, 0x3f, 0x5f));
    g.setColorAt(1.0, QColor(0xe8, 0xd8, 0xb8));
    p.fillRect(rect(), g);
    p.setPen(QColor(255, 255, 255));
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(48);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(26, 60, width() - 52, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MirvoMirvo"));
    QFont sub(QStringLiteral("Sans Serif"));
    sub.setPixelSize(16);
    p.setFont(sub);
    p.drawText(QRect(28, 140, width() - 52, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Fotoalben gestalten"));
    p.setPen(QColor(0x60, 0x40, 0x20));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the shrinking its right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    close();
}

void frmSplash::mousePressEvent(QMouseEvent *event)
{
    // Any button drags the window by its picture.
    m_ziehStart = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void frmSplash::mouseMoveEvent(QMouseEvent *event)
{
    // Keeps the grip offset from the press: with the window at (100, 50) and a press at (130, 70)
    // it is (30, 20), so a pointer at (140, 70) moves the window to (110, 50).
    if (event->buttons() != Qt::NoButton)
        move(event->globalPosition().toPoint() - m_ziehStart);
}

void frmSplash::Timer1_Timer()
{
    m_zaehler += 1;
    if (m_zaehler == 1) {
        Tick1();
    } else if (m_zaehler == 2) {
        Tick2();
    } else if (m_zaehler == 3) {
        // The main window's load closes this window, and the modal start screen may
        // delete it before tick 3 returns.
        QPointer<frmSplash> self(this);
        Tick3();
        // The code below reads a member, so a deleted window has to leave here.
        if (!self)
            return;
    }
    // Reached at tick 201, after at least 40 seconds at 200 ms a tick. The window is hidden and
    // not closed, and the timer goes on.
    if (m_zaehler > 200) {
        ZeigeStatus(QStringLiteral("Zeitüberschreitung"));
        hide();
    }
}

void frmSplash::Tick1()
{
    ZeigeStatus(QStringLiteral("Laden der Optionen ..."));
    apppaths::seedProgramFolder();
    // What a killed run left in the program folder (its undo steps, half-written options); an
    // options file or template whose rewrite it cut short is put back before it is read.
    meldeWiederhergestellt(apppaths::removeLeftoversOfEndedRuns());
    QString fehler;
    // A failed read that leaves fehler empty passes without a message. The start goes on in either
    // case with what Optionen then holds.
    if (!leseOptionen(optionenDatei(), Optionen, &fehler) && !fehler.isEmpty())
        Meldung(QStringLiteral("Die Optionen können nicht gelesen werden: ") + fehler, meldung::Ausruf,
                QStringLiteral("Warnung"));
    // Works on the options just read, so it has to come after them.
    vergesseVerschwundenenBildordner(Optionen);
}

void frmSplash::Tick2()
{
    ZeigeStatus(QStringLiteral("Verknüpfen der Dateien ..."));
    AppPfad = apppaths::programFolder();
    const QString befehl = m_befehlszeile.trimmed();
    // The switch is found anywhere in the command line, but only in this lower-case spelling.
    if (befehl.contains(QStringLiteral("/mirvomirvoexplorer"), Qt::CaseSensitive)) {
        NurExplorer = true;
        ZeigeStatus(QStringLiteral("MirvoMirvo Explorer starten ..."));
        m_browser = FrmBildviewer::instanz();
        m_browser->show();
    } else {
        const QString programm = QCoreApplication::applicationFilePath();
        RegistriereDateityp(QStringLiteral("MirvoMirvo"), programm, QStringLiteral("MirvoMirvo Album"), QStringLiteral("apr"));
        RegistriereDateityp(QStringLiteral("MirvoMirvo"), programm, QStringLiteral("MirvoMirvo Seite"), QStringLiteral("apg"));
    }
    if (Optionen.SpeicherBeimStart) {
        // Forcing the system to page out other programs is left to the kernel here:
        // touching all of memory would only invite the out-of-memory killer.
        ZeigeStatus(QStringLiteral("Speicher freigeben..."));
        const double mb = double(readSystemMemory().totalBytes) / 1024.0 / 1024.0;
        // In the default rounding mode a half goes to the even number, so 2.5 MB would be shown as
        // 2.
        const qint64 n = qint64(std::nearbyint(mb));
        ZeigeStatus(QStringLiteral("Speicher freigeben: %1 MB").arg(n));
    }
}

void frmSplash::Tick3()
{
    if (NurExplorer) {
        // The explorer opened in the second step is not a child of this window and stays open.
        close();
        return;
    }
    ZeigeStatus(QStringLiteral("MDI Form laden ..."));
    m_hauptfenster = new frmMDI(m_befehlszeile);
    m_hauptfenster->setAttribute(Qt::WA_DeleteOnClose);
    m_hauptfenster->show();
    // A local copy, because this window may be deleted during the calls below; from Form_Load on,
    // no member may be used.
    frmMDI *hauptfenster = m_hauptfenster;
    // Connected before Form_Load so that the status texts sent during the load appear here; Qt
    // drops the connection when this window is deleted.
    connect(hauptfenster, &frmMDI::ladestatus, this, &frmSplash::ZeigeStatus);
    hauptfenster->Form_Load(this);
    if (!Optionen.StartfensterAus) {
        frmWizzard wizard(hauptfenster);
        wizard.zeigeStartseite();
        wizard.exec();
    }
}
