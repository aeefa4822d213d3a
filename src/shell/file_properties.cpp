/*
 * Shows a file's properties by asking the desktop's file manager over the session bus, and falls
 * back to a dialog built here. The fallback opens at once when the service is neither running nor
 * startable, and later when the call comes back with an error. The call is asynchronous, so
 * ShowFileProperties returns before the outcome is known, and what the reply handler needs is
 * captured by value or held in a guarded pointer.
 */
#include "shell/file_properties.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kDienst = QStringLiteral("org.freedesktop.FileManager1");

bool dateimanagerDa(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusConnectionInterface *i = bus.interface();
    if (i->isServiceRegistered(kDienst))
        return true;
    // A file manager that is not running still counts: the bus starts an activatable service when
    // the first call reaches it.
    const QDBusReply<QStringList> aktivierbar = i->activatableServiceNames();
    return aktivierbar.isValid() && aktivierbar.value().contains(kDienst);
}

QString datum(const QDateTime &t)
{
    // Converted to local time first, so 5 March 2024, 14:07:09 on the user's clock reads
    // "05.03.2024, 14:07:09".
    return QLocale(QLocale::German, QLocale::Germany).toString(t.toLocalTime(), QStringLiteral("dd.MM.yyyy, HH:mm:ss"));
}

} // namespace

QDialog *zeigeEigenschaftenFenster(const QString &Datei, QWidget *parent)
{
    const QFileInfo info(Datei);
    if (Datei.isEmpty() || !info.exists())
        return nullptr;
    auto *dlg = new QDialog(parent);
    dlg->setObjectName(QStringLiteral("Eigenschaften"));
    // The returned pointer dies with the window, so a caller that keeps it needs a QPointer.
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(QStringLiteral("Eigenschaften von ") + info.fileName());
    auto *layout = new QVBoxLayout(dlg);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    auto zeile = [&](const QString &titel, const QString &wert, const char *name) {
        auto *l = new QLabel(wert, dlg);
        l->setObjectName(QLatin1String(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(titel, l);
    };
    const QLocale de(QLocale::German, QLocale::Germany);
    // A path that ends in "/", such as the root, has no file name; the row then shows the whole
    // path.
    zeile(QStringLiteral("Name:"), info.fileName().isEmpty() ? info.absoluteFilePath() : info.fileName(), "name");
    zeile(QStringLiteral("Ordner:"), info.absolutePath(), "ordner");
    if (info.isDir()) {
        zeile(QStringLiteral("Typ:"), QStringLiteral("Ordner"), "typ");
    } else {
        const QString bytes = de.toString(info.size()) + QStringLiteral(" Bytes");
        // Under 1024 bytes the plain count is enough; above that the rounded size comes first, so
        // 1536 bytes read "1,5 kB (1.536 Bytes)".
        zeile(QStringLiteral("Größe:"),
              info.size() < 1024 ? bytes
                                 : de.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat)
                                       + QStringLiteral(" (") + bytes + QLatin1Char(')'),
              "groesse");
    }
    // Not every file system records a creation time; without one the row is left out.
    if (info.birthTime().isValid())
        zeile(QStringLiteral("Erstellt:"), datum(info.birthTime()), "erstellt");
    zeile(QStringLiteral("Geändert:"), datum(info.lastModified()), "geaendert");
    zeile(QStringLiteral("Letzter Zugriff:"), datum(info.lastRead()), "zugriff");
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg, &QDialog::close);
    layout->addWidget(buttons);
    dlg->show();
    return dlg;
}

void ShowFileProperties(const QString &Datei, QWidget *hWnd)
{
    if (Datei.isEmpty() || !QFileInfo::exists(Datei))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!dateimanagerDa(bus)) {
        zeigeEigenschaftenFenster(Datei, hWnd);
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(kDienst, QStringLiteral("/org/freedesktop/FileManager1"), kDienst,
                                                    QStringLiteral("ShowItemProperties"));
    // The service expects URIs, and a relative path would mean nothing in another process, hence
    // the absolute path as a file URL.
    m << QStringList{QUrl::fromLocalFile(QFileInfo(Datei).absoluteFilePath()).toString()} << QString();
    // Without a parent the watcher outlives this function and the owner window; it deletes itself
    // once the reply is handled.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(m), nullptr);
    // The owner may be destroyed before the reply arrives; the pointer is then null and the
    // fallback window opens without a parent.
    const QPointer<QWidget> besitzer(hWnd);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, Datei, besitzer] {
        if (watcher->isError())
            zeigeEigenschaftenFenster(Datei, besitzer);
        watcher->deleteLater();
    });
}
