/*
 * Builds the hint window in code, runs it modally and, on OK, writes the state of its box into
 * Optionen.HinweisAus. The hint number travels as text in a hidden label from setzeHinweis to
 * cmdOK_Click, so setzeHinweis has to run before the window is shown. Closing by Esc or the close
 * box leaves the options as they were. installiereHinweisfenster registers the window as the
 * handler for hints.
 */
#include "shell/hint_dialog.h"

#include "base/hint.h"
#include "base/program_options.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "shell/common_dialogs.h"
#include "shell/tiling.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

frmHinweis::frmHinweis(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmHinweis"));
    setWindowTitle(QStringLiteral("Hinweis"));
    setFixedSize(405, 262);
    setFont(dialogSchrift(8.25, true));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(pal);

    lblHinweistext = new QLabel(this);
    lblHinweistext->setObjectName(QStringLiteral("lblHinweistext"));
    lblHinweistext->setGeometry(7, 11, 388, 184);
    lblHinweistext->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblHinweistext->setLineWidth(1);
    lblHinweistext->setAutoFillBackground(true);
    QPalette grau = lblHinweistext->palette();
    grau.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    grau.setColor(QPalette::WindowText, QColor(0, 0, 0));
    lblHinweistext->setPalette(grau);
    lblHinweistext->setFont(dialogSchrift(9.75, true));
    lblHinweistext->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblHinweistext->setWordWrap(true);
    lblHinweistext->setTextFormat(Qt::PlainText);

    lblHinwnummer = new QLabel(this);
    lblHinwnummer->setObjectName(QStringLiteral("lblHinwnummer"));
    lblHinwnummer->hide();

    chkNichtMehr = new QCheckBox(this);
    chkNichtMehr->setObjectName(QStringLiteral("chkNichtMehr"));
    // Just large enough for the tick mark: the caption is the separate Label1, which passes its
    // clicks on to the box.
    chkNichtMehr->setGeometry(8, 202, 13, 14);

    Label1 = new QLabel(QStringLiteral("   Diesen Hinweis nicht mehr melden"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(22, 202, 211, 17);
    Label1->setFont(dialogSchrift(8.25, true));
    passeBreiteAn(Label1, 401);
    // QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
    Label1->installEventFilter(this);

    cmdOK = new GrafikButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(160, 228, 81, 29);
    cmdOK->setFont(dialogSchrift(8.25, true));
    connect(cmdOK, &QAbstractButton::clicked, this, &frmHinweis::cmdOK_Click);

    // Form_Load: the program's pointer (a busy one, say) gives way to the arrow while the
    // hint is open.
    ZeichneButtons(this);
    // Qt keeps override pointers on a stack. One is pushed only over an existing one, and the flag
    // makes the destructor pop exactly that one; an unmatched pop would remove somebody else's.
    if (QApplication::overrideCursor()) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_zeigerGesetzt = true;
    }
    setCursor(Qt::ArrowCursor);

    // Centred in the area left free by panels: with 1920 x 1040 at the origin the centre is (959,
    // 519), less (202, 130) for half the window, giving (757, 389).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmHinweis::~frmHinweis()
{
    // Form_Unload, however the window was closed: the saved pointer comes back.
    if (m_zeigerGesetzt)
        QApplication::restoreOverrideCursor();
}

void frmHinweis::Label1_Click()
{
    chkNichtMehr->setChecked(!chkNichtMehr->isChecked());
}

void frmHinweis::cmdOK_Click()
{
    bool ok = false;
    const int nummer = lblHinwnummer->text().trimmed().toInt(&ok);
    // Only a number that HinweisAus already holds is stored; an unknown or unreadable one is
    // dropped and adds no entry. The box starts unticked in each new window, so OK without
    // touching it stores 0, and a tick stores -1.
    if (ok && Optionen.HinweisAus.contains(nummer))
        Optionen.HinweisAus[nummer] = chkNichtMehr->isChecked() ? qint16(-1) : qint16(0);
    accept();
}

void frmHinweis::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The background is tiled for the window's current size, so it is laid again after each size
    // change, including the one delivered on first showing.
    KachleFormHintergrund(this, dialogHintergrund());
}

bool frmHinweis::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        // The label gets the release even when the mouse was dragged off it after the press; the
        // position test lets the user back out that way.
        if (me->button() == Qt::LeftButton && Label1->rect().contains(me->position().toPoint())) {
            Label1_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmHinweis::setzeHinweis(int nummer, const QString &text)
{
    lblHinwnummer->setText(QString::number(nummer));
    lblHinweistext->setText(anzeigeZeilen(text));
}

void zeigeHinweisfenster(int nummer, const QString &text)
{
    // Over the window that asks; the owner may go while the hint is open and takes it along.
    QPointer<frmHinweis> dlg = new frmHinweis(dialogBesitzer());
    dlg->setzeHinweis(nummer, text);
    dlg->exec();
    // If the owner took the window along, the QPointer is null by now and the delete does nothing;
    // otherwise this frees it, since closing does not.
    delete dlg;
}

void installiereHinweisfenster()
{
    setzeHinweisHandler(&zeigeHinweisfenster);
}
