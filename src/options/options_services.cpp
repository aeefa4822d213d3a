/*
 * Holds the two connection points through which the options dialog reaches code above it: one
 * exchangeable service object and three template hooks. Callers fetch the object through
 * optionsdienste() and call its virtual methods; the base class bodies here are the default that
 * answers while nothing is installed. The template operations travel as one struct, but each sits
 * in its own hook.
 */
#include "options/options_services.h"
#include "platform/hook.h"

#include <QFontDatabase>

namespace {
Dienst<Optionsdienste> g_optionsdienste{"Optionsdienste"};
// The template operations (Vorlagenoperationen).
Hook<void()> alsStandardHook{"Vorlagen.SpeichereAlsStandard"};
Hook<void()> speichereVorlageHook{"Vorlagen.SpeichereVorlage"};
Hook<void(const QString &)> ladeAlbumvorlageHook{"Vorlagen.LadeAlbumvorlage"};
} // namespace

Vorlagenoperationen vorlagenoperationen()
{
    // The struct is a snapshot: a caller that keeps it does not notice a later installation.
    return {alsStandardHook.installed(), speichereVorlageHook.installed(), ladeAlbumvorlageHook.installed()};
}

void setzeVorlagenoperationen(Vorlagenoperationen Operationen)
{
    alsStandardHook.set(std::move(Operationen.SpeichereAlsStandard));
    speichereVorlageHook.set(std::move(Operationen.SpeichereVorlage));
    ladeAlbumvorlageHook.set(std::move(Operationen.LadeAlbumvorlage));
}

Optionsdienste::~Optionsdienste() = default;

QStringList Optionsdienste::schriftnamen()
{
    return QFontDatabase::families();
}

void Optionsdienste::zeigeSchriftdialog(SchriftFormat &) {}

QString Optionsdienste::pfadSuchen(const QString &)
{
    // The chooser's cancel word, not an empty path, so a caller must compare with it.
    return QStringLiteral("cancel");
}

void Optionsdienste::speicherFreigeben(qint32) {}
void Optionsdienste::setzeTextfarbe(int, int, qint32) {}
void Optionsdienste::zeichneSeiteNeu(int) {}
void Optionsdienste::seitenSprachumschaltung(int) {}
void Optionsdienste::hauptSprachumschaltung() {}
void Optionsdienste::setzeRasterknoepfe(bool, bool) {}

QStringList Optionsdienste::waehleMediendatei()
{
    return {};
}

void Optionsdienste::entferneLeereErsteSeite() {}
void Optionsdienste::starteWizzardTimer() {}

Optionsdienste &optionsdienste()
{
    return g_optionsdienste.get();
}

void setzeOptionsdienste(Optionsdienste *Dienste)
{
    g_optionsdienste.set(Dienste);
}
