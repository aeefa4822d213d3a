#include "htmlexport/search_request.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/hook.h"
#include "base/meldung.h"
#include "htmlexport/search_database.h"

#include <QChar>
#include <QCoreApplication>

#include <chrono>
#include <future>

namespace {

// Without a results window the hits are not shown.
Hook<void(const QString &, const QList<Suchtreffer> &)> suchtrefferHook{"SuchtrefferAnzeige"};

} // namespace

void setzeSuchtrefferAnzeige(SuchtrefferAnzeige Anzeige)
{
    suchtrefferHook.set(std::move(Anzeige));
}

void SucheTesten(qint32, qint32, const QString &Suchtext, bool GrossKlein)
{
    if (Album.Verzeichnis.isEmpty()) {
        Meldung(QStringLiteral("Um die Seiten des Albums zu durchsuchen, müssen Sie Ihr Album gespeichert haben"),
                meldung::Ausruf, QStringLiteral("Suchen nicht möglich"));
        return;
    }
    if (Suchtext.isEmpty()) {
        Meldung(QStringLiteral("Bitte mindestens einen Suchbegriff eingeben"), meldung::Ausruf, QStringLiteral("Suche"));
        return;
    }
    const QString datenbank = Album.Verzeichnis + QStringLiteral("daten.js");
    if (!ExistFileOrFolder(datenbank, false)) {
        Meldung(QStringLiteral("Die Datenbank: ") + datenbank + QChar(13) + QStringLiteral(" konnte nicht gefunden werden!"),
                meldung::Ausruf, QStringLiteral("Suche"));
        return;
    }
    // Read on a worker thread, bounded by what an album's database can hold; the window is
    // drawn meanwhile but takes no input.
    struct Gelesen {
        bool ok = false;
        QList<SuchEintrag> eintraege;
        QString fehler;
    };
    auto arbeit = std::async(std::launch::async, [datenbank] {
        Gelesen g;
        g.ok = leseSuchdatenbankDatei(datenbank, g.eintraege, &g.fehler);
        return g;
    });
    while (arbeit.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Gelesen gelesen = arbeit.get();
    if (!gelesen.ok) {
        Meldung(QStringLiteral("Die Datenbank: ") + gelesen.fehler, meldung::Ausruf, QStringLiteral("Suche"));
        return;
    }
    const QList<SuchEintrag> &eintraege = gelesen.eintraege;
    SuchOptionen o;
    o.grossKlein = GrossKlein;
    QList<Suchtreffer> treffer;
    for (const qsizetype i : suche(eintraege, Suchtext, o)) {
        const SuchEintrag &e = eintraege.at(i);
        QString name = e.url;
        if (name.endsWith(QLatin1String(".htm")))
            name.chop(4);
        treffer.push_back({name, e.title, e.desc});
    }
    if (treffer.isEmpty()) {
        Meldung(QStringLiteral("Keine Seite gefunden."), meldung::Information, QStringLiteral("Suche"));
        return;
    }
    suchtrefferHook(Suchtext, treffer);
}
