#include "htmlexport/search_request.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "htmlexport/search_database.h"
#include "platform/hook.h"

#include "platform/record_io.h"
#include "platform/worker_threads.h"

#include <QChar>
#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Without a results window the hits are not shown.
Hook<void(const QString &, const QList<Suchtreffer> &)> suchtrefferHook{"SuchtrefferAnzeige"};

// What a search's worker hands back to the window thread.
struct Suchergebnis {
    bool gelesen = false;
    QString fehler;
    QList<Suchtreffer> treffer;
};

// The search runs on a worker thread, one search at a time that counts: a new search or the
// closing of the page window that asked cancels the running one, whose worker stops at its next
// look at the flag and whose result, should it have been sent already, is dropped on arrival.
// The runner lives as long as the application; at its end it stops its workers and waits for them.
class Suchlaeufer : public QObject {
public:
    // The runner, made on first use; nullptr with make false when there is none yet.
    static Suchlaeufer *instanz(bool machen)
    {
        static QPointer<Suchlaeufer> laeufer;
        if (!laeufer && machen && QCoreApplication::instance())
            laeufer = new Suchlaeufer(QCoreApplication::instance());
        return laeufer;
    }

    ~Suchlaeufer() override
    {
        {
            const std::lock_guard<std::mutex> sperre(m_senden);
            m_endet = true;
            for (Arbeiter &a : m_arbeiter)
                a.abbruch->store(true);
        }
        for (Arbeiter &a : m_arbeiter)
            if (a.faden.joinable())
                a.faden.join();
    }

    void starte(qint32 seite, const QString &datenbank, const QString &suchtext, bool grossKlein)
    {
        brichAb();
        raeumeAuf();
        const quint64 nummer = ++m_nummer;
        m_seite = seite;
        m_suchtext = suchtext;
        Arbeiter a;
        a.abbruch = std::make_shared<std::atomic<bool>>(false);
        auto ende = std::make_shared<std::promise<void>>();
        a.ende = ende->get_future().share();
        // One worker at a time holds a database: a new one starts when the cancelled one before
        // it has let go, which it does at its next look at its flag.
        std::shared_future<void> vorher;
        if (!m_arbeiter.empty())
            vorher = m_arbeiter.back().ende;
        const auto arbeit = [this, nummer, datenbank, suchtext, grossKlein, abbruch = a.abbruch, ende, vorher] {
            if (vorher.valid())
                vorher.wait();
            if (!abbruch->load()) {
                Suchergebnis ergebnis = suche(datenbank, suchtext, grossKlein, abbruch.get());
                const std::lock_guard<std::mutex> sperre(m_senden);
                if (!m_endet && !abbruch->load())
                    QMetaObject::invokeMethod(
                        this, [this, nummer, e = std::move(ergebnis)] { zeige(nummer, e); }, Qt::QueuedConnection);
            }
            ende->set_value();
        };
        // Where the system lets the program start no thread, the search runs here.
        if (!workerthreads::start(a.faden, arbeit))
            arbeit();
        m_abbruch = a.abbruch;
        m_arbeiter.push_back(std::move(a));
    }

    // Cancels the running search when the page in slot seite asked for it (any page for -1).
    void brichAb(qint32 seite = -1)
    {
        if (!m_abbruch || (seite != -1 && seite != m_seite))
            return;
        m_abbruch->store(true);
        m_abbruch.reset();
        ++m_nummer; // a result already on its way is dropped
    }

    bool arbeitet()
    {
        raeumeAuf();
        return !m_arbeiter.empty();
    }

private:
    struct Arbeiter {
        std::thread faden;
        std::shared_ptr<std::atomic<bool>> abbruch;
        std::shared_future<void> ende; // ready when the worker has let go of everything
    };

    explicit Suchlaeufer(QObject *parent)
        : QObject(parent)
    {
    }

    // On the worker: reads the database and searches it.
    static Suchergebnis suche(const QString &datenbank, const QString &suchtext, bool grossKlein,
                              const std::atomic<bool> *abbruch)
    {
        Suchergebnis ergebnis;
        QByteArray daten;
        if (!recordfile::readAll(datenbank, daten, &ergebnis.fehler, kGroessteSuchdatenbank))
            return ergebnis;
        ergebnis.gelesen = true;
        SuchOptionen o;
        o.grossKlein = grossKlein;
        for (SuchEintrag &e : sucheInSuchdatenbank(daten, suchtext, o, abbruch)) {
            QString name = std::move(e.url);
            if (name.endsWith(QLatin1String(".htm")))
                name.chop(4);
            ergebnis.treffer.push_back({std::move(name), std::move(e.title), std::move(e.desc)});
        }
        return ergebnis;
    }

    // On the window thread: the result of search nummer, unless a later one or a cancel came.
    void zeige(quint64 nummer, const Suchergebnis &ergebnis)
    {
        raeumeAuf();
        if (nummer != m_nummer || !m_abbruch)
            return;
        m_abbruch.reset();
        if (!ergebnis.gelesen) {
            Meldung(QStringLiteral("Die Datenbank: ") + ergebnis.fehler, meldung::Ausruf, QStringLiteral("Suche"));
            return;
        }
        if (ergebnis.treffer.isEmpty()) {
            Meldung(QStringLiteral("Keine Seite gefunden."), meldung::Information, QStringLiteral("Suche"));
            return;
        }
        suchtrefferHook(m_suchtext, ergebnis.treffer);
    }

    // Joins the workers that have ended (at once: they have).
    void raeumeAuf()
    {
        for (auto it = m_arbeiter.begin(); it != m_arbeiter.end();) {
            if (it->ende.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
                if (it->faden.joinable())
                    it->faden.join();
                it = m_arbeiter.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex m_senden; // a worker sends its result only while the runner lives
    bool m_endet = false;
    std::vector<Arbeiter> m_arbeiter;
    std::shared_ptr<std::atomic<bool>> m_abbruch; // of the search that counts; empty when none runs
    quint64 m_nummer = 0;
    qint32 m_seite = -1;           // the page slot that asked for it
    QString m_suchtext;            // and its search text
};

} // namespace

void setzeSuchtrefferAnzeige(SuchtrefferAnzeige Anzeige)
{
    suchtrefferHook.set(std::move(Anzeige));
}

void SucheTesten(qint32 Seite, qint32, const QString &Suchtext, bool GrossKlein)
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
    if (Suchlaeufer *laeufer = Suchlaeufer::instanz(true))
        laeufer->starte(Seite, datenbank, Suchtext, GrossKlein);
}

void brichSucheAb(qint32 Seite)
{
    if (Suchlaeufer *laeufer = Suchlaeufer::instanz(false))
        laeufer->brichAb(Seite);
}

bool sucheArbeitet()
{
    Suchlaeufer *laeufer = Suchlaeufer::instanz(false);
    return laeufer && laeufer->arbeitet();
}
