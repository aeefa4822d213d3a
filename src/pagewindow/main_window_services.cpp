#include "pagewindow/main_window_services.h"
#include "platform/hook.h"

#include <array>

namespace {
Dienst<Hauptfensterdienste> g_hauptfenster{"Hauptfensterdienste"};
} // namespace

Hauptfensterdienste::~Hauptfensterdienste() = default;

bool Hauptfensterdienste::toolbarEnabled(int)
{
    return false;
}

void Hauptfensterdienste::setzeToolbarEnabled(int, bool) {}

int Hauptfensterdienste::toolbarValue(int)
{
    return 0;
}

void Hauptfensterdienste::setzeToolbarValue(int, int) {}

void Hauptfensterdienste::setzeStatustext(const QString &) {}
QString Hauptfensterdienste::statustext()
{
    return {};
}

void Hauptfensterdienste::ZeigeStatus(const QString &, qint32, qint32) {}

qint32 Hauptfensterdienste::schriftfarbe()
{
    return 0;
}

void Hauptfensterdienste::setzeSchriftfarbe(qint32) {}

QString Hauptfensterdienste::schriftgroesse()
{
    return {};
}

void Hauptfensterdienste::setzeSchriftgroesse(const QString &) {}

QString Hauptfensterdienste::schriftname()
{
    return {};
}

bool Hauptfensterdienste::setzeSchriftname(const QString &)
{
    return false;
}

// Goes through the virtual setters, so an implementation that overrides only those still receives
// the whole format.
void Hauptfensterdienste::zeigeSchriftformat(const SchriftFormat &Format)
{
    setzeSchriftfarbe(Format.Farbe);
    setzeSchriftgroesse(QString::number(Format.Groesse));
    // The result is dropped: a name the list lacks leaves the name box as it was, while the other
    // controls still change.
    setzeSchriftname(Format.Name);
    // Any nonzero flag counts as set, so a Fett of -1 presses button 14 with 1.
    setzeToolbarValue(14, Format.Fett != 0 ? 1 : 0);
    setzeToolbarValue(15, Format.Kursiv != 0 ? 1 : 0);
    setzeToolbarValue(16, Format.Unterstrichen != 0 ? 1 : 0);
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

QList<QWidget *> Hauptfensterdienste::kindfenster()
{
    return {};
}

void Hauptfensterdienste::aktiviereKind(QWidget *) {}

void Hauptfensterdienste::Arrange(int) {}

bool Hauptfensterdienste::verfuegbar(Hauptbefehl)
{
    return false;
}

void Hauptfensterdienste::ausfuehren(Hauptbefehl) {}

QString Hauptfensterdienste::ZeigeSpeichernDialog(const QString &, int)
{
    return {};
}

// The empty list reads as a cancelled chooser, so the tool "Bilder" starts no batch.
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

QAction *werkzeugknopfNr(int Nummer)
{
    // The position is the button number, so the order must stay: 4 gives "Text", 13 gives
    // "SetTop". The null at 0 only shifts the count to start at 1.
    static const std::array<const char *, 21> schluessel = {
        nullptr,        "Zeiger",          "Bild",           "Bilder",      "Text",     "Panorama",
        "Suchmaschine", "Vordergrund",     "VordergrundEins", "HintergrundEins", "Hintergrund",
        "ShowGrid",     "UseGrid",         "SetTop",         "SetDown",     "SetLeft",  "SetRight",
        "setCenterHor", "setCenterVer",    "setAuftHor",     "setAuftVer"};
    // Keeps out the null entry at 0 and numbers past the end, such as 21; a longer table needs
    // this bound raised too.
    if (Nummer < 1 || Nummer > 20)
        return nullptr;
    // A button the tool window does not have is passed over.
    return hauptfenster().werkzeugknopf(QString::fromLatin1(schluessel[std::size_t(Nummer)]));
}
