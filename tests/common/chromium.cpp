#include "common/chromium.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

extern char **environ;

namespace testenv {

QString chromium()
{
    const QString debian = QStringLiteral("/usr/bin/chromium");
    if (QFileInfo(debian).isExecutable())
        return debian;
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

namespace {

// How long the browser may take to start, and a page to load and become ready. A browser that
// does not answer a command within the page's time and a margin is taken for hung and ended.
constexpr int StartMs = 60000;
constexpr int SeiteMs = 60000;
constexpr int SpielraumMs = 30000;

// The test program's headless Chromium, driven through its DevTools protocol on a pipe
// (--remote-debugging-pipe): commands go in on the browser's descriptor 3, answers and events
// come out on its descriptor 4, each a JSON object ended by a NUL byte.
class Browser {
public:
    ~Browser() { beende(); }

    bool laeuft()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) != 0) {
            m_pid = -1;
            beende();
        }
        return m_pid > 0;
    }

    bool starte(QString &fehler);
    void beende();

    // Sends the command methode with params (to the page of sitzung, else to the browser) and
    // waits for its answer until frist. std::nullopt with the reason in fehler when the browser
    // answers with an error; one that ends or does not answer in time is ended as well.
    std::optional<QJsonObject> befehl(const QString &methode, const QJsonObject &params, const QString &sitzung,
                                      const QDeadlineTimer &frist, QString &fehler);

private:
    QString protokollEnde() const
    {
        QFile f(m_profil ? m_profil->filePath(QStringLiteral("stderr.txt")) : QString());
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(2000)) : QString();
    }

    std::unique_ptr<QTemporaryDir> m_profil;
    pid_t m_pid = -1;
    int m_befehle = -1;   // our end of the browser's descriptor 3
    int m_antworten = -1; // our end of its descriptor 4
    qint64 m_naechsteId = 1;
    QByteArray m_gelesen; // read from the browser, not yet taken apart
};

bool Browser::starte(QString &fehler)
{
    beende();
    const QString programm = chromium();
    if (programm.isEmpty()) {
        fehler = QStringLiteral("chromium is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    m_profil = std::make_unique<QTemporaryDir>();
    if (!m_profil->isValid()) {
        fehler = QStringLiteral("no temporary profile folder");
        return false;
    }
    int befehle[2], antworten[2];
    if (::pipe2(befehle, O_CLOEXEC) != 0) {
        fehler = QStringLiteral("no pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (::pipe2(antworten, O_CLOEXEC) != 0) {
        fehler = QStringLiteral("no pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(befehle[0]);
        ::close(befehle[1]);
        return false;
    }
    // The browser's ends go to its descriptors 3 and 4 from copies above them, so that neither
    // is overwritten by the other before it is passed on.
    const int seinLesen = ::fcntl(befehle[0], F_DUPFD_CLOEXEC, 10);
    const int seinSchreiben = ::fcntl(antworten[1], F_DUPFD_CLOEXEC, 10);
    ::close(befehle[0]);
    ::close(antworten[1]);
    m_befehle = befehle[1];
    m_antworten = antworten[0];

    const QByteArray protokoll = QFile::encodeName(m_profil->filePath(QStringLiteral("stderr.txt")));
    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_addopen(&aktionen, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&aktionen, 2, protokoll.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&aktionen, seinLesen, 3);
    posix_spawn_file_actions_adddup2(&aktionen, seinSchreiben, 4);
    // Root in a container needs --no-sandbox; the rest keeps the browser off the network.
    std::vector<QByteArray> argumente{QFile::encodeName(programm),
                                      "--headless",
                                      "--no-sandbox",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--remote-debugging-pipe",
                                      "--user-data-dir=" + QFile::encodeName(m_profil->filePath(QStringLiteral("profil"))),
                                      "about:blank"};
    std::vector<char *> argv;
    for (QByteArray &a : argumente)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&m_pid, argv[0], &aktionen, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&aktionen);
    ::close(seinLesen);
    ::close(seinSchreiben);
    if (rc != 0) {
        m_pid = -1;
        fehler = QStringLiteral("chromium did not start: ") + QString::fromLocal8Bit(std::strerror(rc));
        beende();
        return false;
    }
    // A browser that has gone writes to a pipe without a reader: an error, not the end of the test.
    std::signal(SIGPIPE, SIG_IGN);
    if (!befehl(QStringLiteral("Browser.getVersion"), {}, {}, QDeadlineTimer(StartMs), fehler)) {
        fehler = QStringLiteral("chromium did not come up: ") + fehler;
        return false;
    }
    return true;
}

void Browser::beende()
{
    if (m_pid > 0 && m_befehle >= 0) {
        static const QByteArray schliessen = "{\"id\":0,\"method\":\"Browser.close\"}";
        [[maybe_unused]] const ssize_t n = ::write(m_befehle, schliessen.constData(), size_t(schliessen.size()) + 1);
    }
    for (int *fd : {&m_befehle, &m_antworten}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (m_pid > 0) {
        // Closed pipes end the browser; one that does not go within ten seconds is killed.
        const QDeadlineTimer frist(10000);
        while (::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (frist.hasExpired()) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                break;
            }
            ::usleep(20000);
        }
        m_pid = -1;
    }
    m_gelesen.clear();
}

std::optional<QJsonObject> Browser::befehl(const QString &methode, const QJsonObject &params, const QString &sitzung,
                                           const QDeadlineTimer &frist, QString &fehler)
{
    auto abbrechen = [&](const QString &grund) -> std::optional<QJsonObject> {
        const QString ende = protokollEnde();
        fehler = methode + QStringLiteral(": ") + grund + (ende.isEmpty() ? QString() : QStringLiteral("\n") + ende);
        beende();
        return std::nullopt;
    };
    if (m_befehle < 0)
        return abbrechen(QStringLiteral("the browser is not running"));
    const qint64 id = m_naechsteId++;
    QJsonObject nachricht{{QStringLiteral("id"), id}, {QStringLiteral("method"), methode}, {QStringLiteral("params"), params}};
    if (!sitzung.isEmpty())
        nachricht.insert(QStringLiteral("sessionId"), sitzung);
    QByteArray daten = QJsonDocument(nachricht).toJson(QJsonDocument::Compact);
    daten.append('\0');
    for (qsizetype geschrieben = 0; geschrieben < daten.size();) {
        const ssize_t n = ::write(m_befehle, daten.constData() + geschrieben, size_t(daten.size() - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abbrechen(QStringLiteral("the browser takes no commands: ") + QString::fromLocal8Bit(std::strerror(errno)));
        geschrieben += n;
    }
    while (true) {
        for (qsizetype ende; (ende = m_gelesen.indexOf('\0')) >= 0;) {
            const QJsonObject antwort = QJsonDocument::fromJson(m_gelesen.left(ende)).object();
            m_gelesen.remove(0, ende + 1);
            // Events, and answers to commands given up on, are passed over.
            if (antwort.value(QStringLiteral("id")).toInteger(-1) != id)
                continue;
            if (antwort.contains(QStringLiteral("error"))) {
                fehler = methode + QStringLiteral(": ")
                    + antwort.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
                return std::nullopt;
            }
            return antwort.value(QStringLiteral("result")).toObject();
        }
        pollfd p{m_antworten, POLLIN, 0};
        const qint64 rest = frist.remainingTime();
        const int bereit = ::poll(&p, 1, rest < 0 ? -1 : int(rest));
        if (bereit < 0 && errno == EINTR)
            continue;
        if (bereit == 0)
            return abbrechen(QStringLiteral("no answer from the browser in time"));
        char puffer[1 << 16];
        const ssize_t n = ::read(m_antworten, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abbrechen(QStringLiteral("the browser has ended"));
        m_gelesen.append(puffer, n);
    }
}

Browser &browser()
{
    static Browser b;
    return b;
}

// The value of a script evaluated in the page of sitzung; its promise is awaited.
std::optional<QJsonValue> werte(Browser &b, const QString &sitzung, const QString &skript, const QDeadlineTimer &frist,
                                QString &fehler)
{
    const std::optional<QJsonObject> r =
        b.befehl(QStringLiteral("Runtime.evaluate"),
                 {{QStringLiteral("expression"), skript}, {QStringLiteral("awaitPromise"), true},
                  {QStringLiteral("returnByValue"), true}},
                 sitzung, frist, fehler);
    if (!r)
        return std::nullopt;
    if (r->contains(QStringLiteral("exceptionDetails"))) {
        const QJsonObject details = r->value(QStringLiteral("exceptionDetails")).toObject();
        const QString text = details.value(QStringLiteral("exception")).toObject().value(QStringLiteral("description")).toString();
        fehler = QStringLiteral("the page's script failed: ") + (text.isEmpty() ? details.value(QStringLiteral("text")).toString() : text);
        return std::nullopt;
    }
    return r->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

std::optional<QByteArray> domInKontext(Browser &b, const QString &kontext, const QString &url, const QString &bereit,
                                       const QDeadlineTimer &frist, QString &fehler)
{
    const std::optional<QJsonObject> ziel =
        b.befehl(QStringLiteral("Target.createTarget"),
                 {{QStringLiteral("url"), QStringLiteral("about:blank")}, {QStringLiteral("browserContextId"), kontext}}, {}, frist,
                 fehler);
    if (!ziel)
        return std::nullopt;
    const std::optional<QJsonObject> verbunden =
        b.befehl(QStringLiteral("Target.attachToTarget"),
                 {{QStringLiteral("targetId"), ziel->value(QStringLiteral("targetId"))}, {QStringLiteral("flatten"), true}}, {},
                 frist, fehler);
    if (!verbunden)
        return std::nullopt;
    const QString sitzung = verbunden->value(QStringLiteral("sessionId")).toString();
    const std::optional<QJsonObject> geladen =
        b.befehl(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, sitzung, frist, fehler);
    if (!geladen)
        return std::nullopt;
    const QString ladefehler = geladen->value(QStringLiteral("errorText")).toString();
    if (!ladefehler.isEmpty()) {
        fehler = url + QStringLiteral(": ") + ladefehler;
        return std::nullopt;
    }
    // Waits in the page for its load event and for bereit, at most SeiteMs. Until the file's
    // document has replaced the blank one, the wait runs in the blank one and ends with it: the
    // browser then says its context is gone, and the wait starts again in the new document.
    const QString warten =
        QStringLiteral("new Promise((fertig) => { const bis = Date.now() + %1;"
                       " const pruefe = () => {"
                       "  const ok = location.protocol === 'file:' && document.readyState === 'complete' && Boolean(%2);"
                       "  if (ok || Date.now() > bis) fertig(ok); else setTimeout(pruefe, 10); };"
                       " pruefe(); })")
            .arg(SeiteMs)
            .arg(bereit.isEmpty() ? QStringLiteral("true") : QStringLiteral("(") + bereit + QLatin1Char(')'));
    std::optional<QJsonValue> fertig;
    while (!(fertig = werte(b, sitzung, warten, frist, fehler))) {
        const bool ohneKontext = fehler.startsWith(QLatin1String("Runtime.evaluate: "))
            && (fehler.contains(QLatin1String("context"), Qt::CaseInsensitive)
                || fehler.contains(QLatin1String("navigated"), Qt::CaseInsensitive));
        if (!ohneKontext || !b.laeuft() || frist.hasExpired())
            return std::nullopt;
        ::usleep(10000);
    }
    const std::optional<QJsonValue> dom =
        werte(b, sitzung,
              QStringLiteral("(document.doctype ? new XMLSerializer().serializeToString(document.doctype) + '\\n' : '')"
                             " + document.documentElement.outerHTML"),
              frist, fehler);
    if (!dom)
        return std::nullopt;
    if (!fertig->toBool()) {
        fehler = QStringLiteral("the page was not ready within %1 s (%2):\n").arg(SeiteMs / 1000).arg(bereit)
            + dom->toString().right(4000);
        return std::nullopt;
    }
    return dom->toString().toUtf8();
}

} // namespace

std::optional<QByteArray> chromiumDom(const QString &htmlFile, QString *fehler, const QString &bereit)
{
    QString grund;
    Browser &b = browser();
    std::optional<QByteArray> dom;
    if (b.laeuft() || b.starte(grund)) {
        const QDeadlineTimer frist(SeiteMs + SpielraumMs);
        // A browser context of its own: no cache, storage or window of an earlier page.
        const std::optional<QJsonObject> kontext =
            b.befehl(QStringLiteral("Target.createBrowserContext"), {}, {}, frist, grund);
        if (kontext) {
            const QString id = kontext->value(QStringLiteral("browserContextId")).toString();
            const QString url = QUrl::fromLocalFile(QFileInfo(htmlFile).absoluteFilePath()).toString(QUrl::FullyEncoded);
            dom = domInKontext(b, id, url, bereit, frist, grund);
            QString nebenbei;
            if (b.laeuft())
                b.befehl(QStringLiteral("Target.disposeBrowserContext"), {{QStringLiteral("browserContextId"), id}}, {},
                         QDeadlineTimer(SpielraumMs), nebenbei);
        }
    }
    if (!dom && fehler)
        *fehler = grund;
    return dom;
}

} // namespace testenv
