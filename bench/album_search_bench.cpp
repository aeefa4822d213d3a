// The search of a search box inside the editor over the largest databases the reader takes, as
// the program runs it: the request, the search, the list of results (or the message) shown, on
// the offscreen platform. A heartbeat timer of 5 ms runs beside it: the longest gap between two
// beats is the longest time the window thread was held (goal: under 50 ms of its processor time,
// the wall clock printed beside it). The peak memory the search took on top of what the program
// held before it, with its decoding helpers (bench_group.h: a control group's peak, reset before
// each case; the program's own high-water mark printed beside), goal: under 100 MB.
//
// The databases, each just under the reader's bound of 16 MiB:
//   - one entry whose keywords are one-letter words (about eight million of them), then a small entry;
//   - 100,000 entries (the most the reader takes) of a few words each, as an album's pages give them.
// The searches: a term found only in the last word of the large entry, a term found nowhere, a
// term found in some of the 100,000 entries and one found in all of them, and a search replaced by
// a new one while it runs.
//
//   mm_bench_album_search [part of a case's name]

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "bench_memory.h"

#include "album/album_model.h"
#include "base/message.h"
#include "htmlexport/search_database.h"
#include "htmlexport/search_request.h"
#include "picture/decoding_helper.h"
#include "shell/search_results_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

using benchmemory::setzeHochwasserZurueck;
using benchmemory::statusKiB;

QByteArray eintragsAnfang()
{
    return "p[p.length]          = new Eintrag();\r\n";
}

// One entry of one-letter words up to just under the bound (the last word "Ende"), then a small one.
QByteArray einbuchstabig()
{
    const QByteArray kopf = "var p = new Array(); // Sammlung aller Seiten\r\n\r\n" + eintragsAnfang()
                            + "p[p.length-1].kw     = 'MirvoMirvo,";
    const QByteArray rest = "Ende';\r\np[p.length-1].url    = 'Riesig.htm';\r\np[p.length-1].Bilder = ''\r\n"
                            "p[p.length-1].title  = 'Gross';\r\n\r\n"
                            + eintragsAnfang()
                            + "p[p.length-1].kw     = 'MirvoMirvo,Zebra ';\r\np[p.length-1].url    = 'Klein.htm';\r\n"
                              "p[p.length-1].Bilder = 'zoo.jpg '\r\n\r\n";
    QByteArray d;
    d.reserve(kGroessteSuchdatenbank);
    d += kopf;
    const qsizetype platz = kGroessteSuchdatenbank - rest.size() - 16;
    for (int i = 0; d.size() + 2 <= platz; ++i)
        d.append(char('a' + i % 25)).append(' ');
    d += rest;
    return d;
}

// 100,000 entries of a word, a page name and a picture each (the most that fit under the bound
// with the lines every entry has).
QByteArray hunderttausend()
{
    QByteArray d = "var p = new Array(); // Sammlung aller Seiten\r\n\r\n";
    for (int i = 0; i < int(kGroessteSuchEintraege); ++i) {
        d += eintragsAnfang();
        d += "p[p.length-1].kw     = 'MirvoMirvo,W" + QByteArray::number(i % 997) + " ';\r\n";
        d += "p[p.length-1].url    = 'S" + QByteArray::number(i) + ".htm';\r\n";
        d += "p[p.length-1].Bilder = 'b" + QByteArray::number(i % 10) + ".jpg '\r\n\r\n";
    }
    d += "for (var i=0; i < p.length; i++)\r\n  p[i].kw = splitter(p[i].kw);\r\n";
    return d;
}

struct Fall {
    std::string name;
    std::function<QByteArray()> datenbank;
    QStringList suchen;   // the searches, each started 30 ms after the one before
    QString erwartet;     // what the last one shows: "<n> Seiten" or the message
};

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Album.Verzeichnis = tmp.path() + QLatin1Char('/');
    const QString datei = Album.Verzeichnis + QStringLiteral("daten.js");

    QString gezeigt; // what the search showed last: "<n> Seiten" or the message
    bool fertig = false;
    setzeMeldungsHandler([&](const QString &text, int, const QString &) {
        gezeigt = text;
        fertig = true;
        return 0;
    });
    installiereSuchergebnisfenster();

    // The entries whose word begins with "w5": 5, 50 to 59 and 500 to 599 of every 997.
    int mitW5 = 0;
    for (int i = 0; i < int(kGroessteSuchEintraege); ++i)
        mitW5 += QByteArray::number(i % 997).startsWith('5') ? 1 : 0;
    const Fall faelle[] = {
        {"one-letter words, last word", einbuchstabig, {QStringLiteral("ende")}, QStringLiteral("1 Seiten")},
        {"one-letter words, not found", einbuchstabig, {QStringLiteral("zebra gnu")},
         QStringLiteral("Keine Seite gefunden.")},
        {"one-letter words, replaced", einbuchstabig, {QStringLiteral("zebra gnu"), QStringLiteral("zebra")},
         QStringLiteral("1 Seiten")},
        {"100000 entries, some", hunderttausend, {QStringLiteral("w5")}, QStringLiteral("%1 Seiten").arg(mitW5)},
        {"100000 entries, all", hunderttausend, {QStringLiteral("mirvomirvo")}, QStringLiteral("100000 Seiten")},
        {"100000 entries, none", hunderttausend, {QStringLiteral("zebra")}, QStringLiteral("Keine Seite gefunden.")},
    };
    benchgroup::printCountedHow();
    const bool hochwasser = benchgroup::resetPeak();
    if (!hochwasser)
        std::printf("(the peak cannot be set back here: peak memory sampled at each beat)\n");
    for (const Fall &f : faelle) {
        if (argc > 1 && f.name.find(argv[1]) == std::string::npos)
            continue;
        {
            const QByteArray d = f.datenbank();
            if (d.size() > kGroessteSuchdatenbank) {
                std::printf("%s: the database is too large (%lld bytes)\n", f.name.c_str(), (long long)d.size());
                return 1;
            }
            QFile aus(datei);
            if (!aus.open(QIODevice::WriteOnly) || aus.write(d) != d.size())
                return 1;
        }
        if (FrmSuchergebnis *alt = FrmSuchergebnis::offenes())
            delete alt;
        app.processEvents();
        malloc_trim(0);
        gezeigt.clear();
        fertig = false;

        const long vorherEigen = statusKiB("VmRSS");
        setzeHochwasserZurueck();
        const double vorher = benchgroup::nowMb();
        benchgroup::resetPeak();
        double hoechst = vorher;
        benchclock::Herzschlag herz(5);
        // Without a high-water mark the peak is sampled; the samples cost the window thread time.
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { hoechst = std::max(hoechst, benchgroup::nowMb()); });
        if (!hochwasser)
            probe.start(5);
        herz.start();
        QElapsedTimer uhr;
        uhr.start();
        for (int i = 0; i < f.suchen.size(); ++i)
            QTimer::singleShot(30 * i, [&f, i] { SucheTesten(1, 1, f.suchen.at(i)); });
        QEventLoop warten;
        QTimer blick;
        qint64 fertigNach = -1;
        QObject::connect(&blick, &QTimer::timeout, [&] {
            if (FrmSuchergebnis *liste = FrmSuchergebnis::offenes()) {
                const QListView *zeilen = liste->findChild<QListView *>(QStringLiteral("LstSeiten"));
                gezeigt = QStringLiteral("%1 Seiten").arg(zeilen ? zeilen->model()->rowCount() : -1);
                fertig = true;
            }
            if (fertig && fertigNach < 0)
                fertigNach = uhr.elapsed();
            // A little longer: the list of results drawn, a late result (there must be none) arrived.
            if (fertigNach >= 0 && uhr.elapsed() > fertigNach + 200 && !sucheArbeitet())
                warten.quit();
            if (uhr.elapsed() > 120000)
                warten.quit();
        });
        blick.start(5);
        warten.exec();
        herz.stop();
        probe.stop();
        const double extraMiB = (hochwasser ? benchgroup::peakMb() : hoechst) - vorher;
        const double eigenMiB = double(statusKiB("VmHWM") - vorherEigen) / 1024.0;
        const auto w = herz.wechselInLuecke();
        std::printf("%-32s shown after %6lld ms: %-22s longest gap %6.1f ms wall, %6.1f ms processor "
                    "(waited %ld, put aside %ld, %ld fresh pages); peak extra memory %6.1f MiB with the helpers "
                    "(the program's own %6.1f MiB)\n",
                    f.name.c_str(), fertigNach, qPrintable(gezeigt), herz.lueckeMs(), herz.lueckeCpuMs(), w.freiwillig,
                    w.verdraengt, w.seitenfehler, extraMiB, eigenMiB);
        if (gezeigt != f.erwartet) {
            std::printf("  wrong result: expected %s\n", qPrintable(f.erwartet));
            return 1;
        }
        benchgoal::atMost(f.name + ": longest gap (processor)", herz.lueckeCpuMs(), 50, "ms");
        benchgoal::atMost(f.name + ": peak extra memory", extraMiB, 100, "MiB");
    }
    if (FrmSuchergebnis *alt = FrmSuchergebnis::offenes())
        delete alt;
    return benchgoal::goalReport();
}
