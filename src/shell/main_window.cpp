#include "shell/main_window.h"

#include "platform/app_paths.h"
#include "shell/core/globals.h"
#include "shell/core/program_options.h"
#include "shell/splash_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>

namespace {
frmMDI *g_instanz = nullptr;
}

frmMDI *frmMDI::instanz()
{
    return g_instanz;
}

frmMDI::~frmMDI()
{
    if (g_instanz == this)
        g_instanz = nullptr;
}

frmMDI::frmMDI(const QString &Befehlszeile, QWidget *parent)
    : QMainWindow(parent)
    , m_befehlszeile(Befehlszeile)
{
    g_instanz = this;
    setObjectName(QStringLiteral("frmMDI"));
    setWindowTitle(QStringLiteral("MirvoMirvo"));
    resize(1024, 720);
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
}

void frmMDI::Form_Load(frmSplash *splash)
{
    if (AppPfad.isEmpty())
        AppPfad = apppaths::programFolder();
    DebugLog = QFileInfo::exists(AppPfad + QStringLiteral("testmodus.txt"));
    if (Optionen.Sprache.isEmpty())
        Optionen.Sprache = QStringLiteral("deutsch");
    QDir().mkpath(AppPfad + QStringLiteral("Temp"));
    if (splash)
        splash->close();
}

void frmMDI::closeEvent(QCloseEvent *event)
{
    SchreibeOptionen(OptionenDatei(), Optionen);
    apppaths::removeSessionTempFolder();
    event->accept();
}
