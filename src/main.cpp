#include "picture/decoding_helper.h"
#include "shell/program_services.h"
#include "shell/splash_window.h"

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

int main(int argc, char *argv[])
{
    // Started as a decoding helper, the program serves there and ends.
    decodinghelper::startDecodingHelpersOrServe();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("MirvoMirvo"));
    QApplication::setApplicationName(QStringLiteral("MirvoMirvo"));
    installiereProgrammdienste();

    // Everything after the program name is one path (or the browser switch), however
    // the desktop split it at blanks.
    QStringList args = QApplication::arguments();
    args.removeFirst();
    QString befehl = args.join(QLatin1Char(' '));
    // A file named relative to where the program was started, as a terminal user gives it.
    if (!befehl.isEmpty() && !befehl.startsWith(QLatin1Char('/')) && QFileInfo(befehl).isFile())
        befehl = QFileInfo(befehl).absoluteFilePath();
    auto *splash = new frmSplash(befehl);
    splash->show();
    return app.exec();
}
