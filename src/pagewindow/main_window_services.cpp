#include "pagewindow/main_window_services.h"
#include "platform/hook.h"

namespace {
Dienst<Hauptfensterdienste> g_hauptfenster{"Hauptfensterdienste"};
} // namespace

Hauptfensterdienste::~Hauptfensterdienste() = default;

bool Hauptfensterdienste::ToolbarEnabled(int)
{
    return false;
}

void Hauptfensterdienste::SetzeToolbarEnabled(int, bool) {}

int Hauptfensterdienste::ToolbarValue(int)
{
    return 0;
}

void Hauptfensterdienste::SetzeToolbarValue(int, int) {}

void Hauptfensterdienste::SetzeStatustext(const QString &) {}
QString Hauptfensterdienste::Statustext()
{
    return {};
}

void Hauptfensterdienste::ZeigeStatus(const QString &, qint32, qint32) {}

qint32 Hauptfensterdienste::Schriftfarbe()
{
    return 0;
}

void Hauptfensterdienste::SetzeSchriftfarbe(qint32) {}

QString Hauptfensterdienste::Schriftgroesse()
{
    return {};
}

void Hauptfensterdienste::SetzeSchriftgroesse(const QString &) {}

QString Hauptfensterdienste::Schriftname()
{
    return {};
}

bool Hauptfensterdienste::SetzeSchriftname(const QString &)
{
    return false;
}

void Hauptfensterdienste::ZeigeSchriftformat(const SchriftFormat &Format)
{
    SetzeSchriftfarbe(Format.Farbe);
    SetzeSchriftgroesse(QString::number(Format.Groesse));
    SetzeSchriftname(Format.Name);
    SetzeToolbarValue(14, Format.Fett != 0 ? 1 : 0);
    SetzeToolbarValue(15, Format.Kursiv != 0 ? 1 : 0);
    SetzeToolbarValue(16, Format.Unterstrichen != 0 ? 1 : 0);
}

QAction *Hauptfensterdienste::werkzeugknopf(const QString &)
{
    return nullptr;
}

void Hauptfensterdienste::waehleExplorerKnoten(int) {}

void Hauptfensterdienste::AlbumExplorer_DblClick() {}

void Hauptfensterdienste::GeheZuSeite(const QString &, int) {}

QString Hauptfensterdienste::Caption()
{
    return {};
}

QList<QWidget *> Hauptfensterdienste::Kindfenster()
{
    return {};
}

void Hauptfensterdienste::AktiviereKind(QWidget *) {}

void Hauptfensterdienste::Arrange(int) {}

bool Hauptfensterdienste::Verfuegbar(Hauptbefehl)
{
    return false;
}

void Hauptfensterdienste::Ausfuehren(Hauptbefehl) {}

QString Hauptfensterdienste::ZeigeSpeichernDialog(const QString &, int)
{
    return {};
}

QStringList Hauptfensterdienste::WaehleMediendatei()
{
    return {};
}

QString Hauptfensterdienste::ZeigeMusikDialog(const QString &, int)
{
    return {};
}

Hauptfensterdienste &hauptfenster()
{
    return g_hauptfenster.get();
}

void setzeHauptfensterdienste(Hauptfensterdienste *Dienste)
{
    g_hauptfenster.set(Dienste);
}
