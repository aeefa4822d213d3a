#include "common/chromium.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace testenv {

QString chromium()
{
    const QString debian = QStringLiteral("/usr/bin/chromium");
    if (QFileInfo(debian).isExecutable())
        return debian;
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

std::optional<QByteArray> chromiumDom(const QString &htmlFile, QString *fehler, int virtualMs)
{
    auto scheitern = [fehler](const QString &grund) -> std::optional<QByteArray> {
        if (fehler)
            *fehler = grund;
        return std::nullopt;
    };
    const QString programm = chromium();
    if (programm.isEmpty())
        return scheitern(QStringLiteral("chromium is not installed (scripts/install-deps.sh installs it)"));
    QTemporaryDir profil;
    if (!profil.isValid())
        return scheitern(QStringLiteral("no temporary profile folder"));

    QProcess p;
    // Root in a container needs --no-sandbox; the rest keeps the browser off the network.
    p.start(programm, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                       QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                       QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                       QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profil.path(),
                       QStringLiteral("--virtual-time-budget=") + QString::number(virtualMs), QStringLiteral("--dump-dom"),
                       QUrl::fromLocalFile(QFileInfo(htmlFile).absoluteFilePath()).toString(QUrl::FullyEncoded)});
    if (!p.waitForStarted(10000))
        return scheitern(QStringLiteral("chromium did not start: ") + p.errorString());
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished(5000);
        return scheitern(QStringLiteral("chromium did not finish within 90 s"));
    }
    const QByteArray dom = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || dom.isEmpty())
        return scheitern(QStringLiteral("chromium failed (exit code %1): ").arg(p.exitCode())
                         + QString::fromLocal8Bit(p.readAllStandardError().right(2000)));
    return dom;
}

} // namespace testenv
