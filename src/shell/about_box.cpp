/*
 * Builds the information window in code: a black dialog of fixed size with a banner, blue labels
 * and two buttons. The constructor places everything once, so there is no layout to keep up. Two
 * things happen later: paintEvent draws the separator line between the labels, and eventFilter
 * turns a click on Label2 into opening the web page.
 */
#include "shell/about_box.h"

#include "base/message.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>

namespace {

const QColor kBlau(0x00, 0x00, 0xff);

// Makes one blue, wrapping label aligned to the top left. The parent owns it, so the returned
// pointer needs no delete.
QLabel *neuesLabel(QWidget *parent, const char *name, const QString &text, QRect geo, const QFont &font,
                   bool schwarzerGrund)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geo);
    l->setFont(font);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, kBlau);
    pal.setColor(QPalette::Window, QColor(0, 0, 0));
    l->setPalette(pal);
    // The black palette background is painted only when schwarzerGrund is true; otherwise whatever
    // the dialog paints behind the label shows through.
    l->setAutoFillBackground(schwarzerGrund);
    return l;
}

} // namespace

QString versionsText(int major, int minor, int revision)
{
    return QStringLiteral("Version: BETA %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString herstellerAdresse()
{
    return QStringLiteral("www.mirvomirvo.example");
}

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(415, 285);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0));
    setPalette(pal);
    setFont(dialogSchrift(8.25, true));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 417, 75);
    Image1->setPixmap(QPixmap::fromImage(DialogBild(QLatin1String(dialogbild::Banner))));

    lblDescription = neuesLabel(this, "lblDescription", QStringLiteral("Die Freeware für digitale Fotoalben."),
                                QRect(8, 144, 201, 50), dialogSchrift(13.5, true), false);
    lblVersion = neuesLabel(this, "lblVersion", QString(), QRect(234, 152, 155, 15), dialogSchrift(8.25, true), true);
    Label1 = neuesLabel(this, "Label1", QStringLiteral("© MirvoMirvo-Team"), QRect(232, 172, 123, 15),
                        dialogSchrift(8.25, true), true);
    Label2 = neuesLabel(this, "Label2", herstellerAdresse(), QRect(8, 96, 185, 26), dialogSchrift(13.5, true, true),
                        false);
    // The address has to stay on one line, so the wrapping set by neuesLabel is switched off
    // before the width is fitted.
    Label2->setWordWrap(false);
    passeBreiteAn(Label2, 410);
    Label2->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    Label2->installEventFilter(this);
    lblDisclaimer = neuesLabel(this, "lblDisclaimer",
                               QStringLiteral("MirvoMirvo ist kostenlos und wird ohne jede Gewährleistung "
                                              "bereitgestellt. Die Nutzung erfolgt auf eigene Gefahr."),
                               QRect(9, 220, 292, 55), dialogSchrift(8.25, true), true);

    cmdOK = new GrafikButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(322, 212, 81, 29);
    cmdOK->setFont(dialogSchrift(8.25, true));
    connect(cmdOK, &QAbstractButton::clicked, this, &QDialog::accept);

    cmdSysteminfo = new GrafikButton(QStringLiteral("Systeminfo"), this);
    cmdSysteminfo->setObjectName(QStringLiteral("cmdSysteminfo"));
    cmdSysteminfo->setGeometry(322, 244, 81, 29);
    cmdSysteminfo->setFont(dialogSchrift(8.25, true));
    connect(cmdSysteminfo, &QAbstractButton::clicked, this, &frmAbout::StartSysInfo);

    // Form_Load
    setWindowTitle(QStringLiteral("Info zu MirvoMirvo"));
    lblVersion->setText(versionsText(ProgrammVersionMajor, ProgrammVersionMinor, ProgrammVersionRevision));
    ZeichneButtons(this);

    // The dialog is centred on the parent's top-level window, whose geometry is in screen
    // coordinates as move() needs for a window. For a size of 415 x 285, rect().center() is (207,
    // 142), so a parent centred at (500, 400) puts the corner at (293, 258). Without a parent the
    // free area of the primary screen is used.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAbout::StartSysInfo()
{
    Meldung(QStringLiteral("Systeminformationen sind momentan nicht verfügbar"), meldung::NurOk, QString());
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    // The base class paints first; the separator is drawn on top of its result. A grey line one
    // pixel wide and a white one two pixels wide, shifted by one pixel, give the engraved look.
    QDialog::paintEvent(event);
    // The etched separator.
    QPainter p(this);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.drawLine(8, 201, 400, 201);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff), 2));
    p.drawLine(9, 202, 400, 202);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // The label keeps receiving the mouse while the button is held, so a release can arrive from
    // outside it. The position test lets the user call the click off by dragging away before
    // letting go.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && Label2->rect().contains(me->position().toPoint())) {
            // herstellerAdresse() carries no scheme because it is also the label's text, so the
            // scheme is added here.
            QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + herstellerAdresse()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
