// The HTML album run over a generated album of 200 pages (each with two texts, a link to the
// next page and a search box), through the progress window as the program shows it, on the
// offscreen platform. A heartbeat timer of 5 ms runs beside it: the longest gap between two
// beats is the longest time the event loop was held (goal: under 50 ms), the whole run's wall
// time the other figure (goal: under 10 s). Picture copies are left aside: the pages have no
// background picture and no buttons. With "--bilder" they keep the template's background and
// buttons, which every page copies or finds beside it.
//
//   mm_bench_html_album [--bilder] [--seiten N]

#include "../tests/htmlexport/generated_album.h"

#include "base/globals.h"
#include "base/meldung.h"
#include "htmlexport/page_html.h"
#include "platform/app_paths.h"
#include "shell/html_generator_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    bool bilder = false;
    int n = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--bilder") == 0)
            bilder = true;
        else if (std::strcmp(argv[i], "--seiten") == 0 && i + 1 < argc)
            n = std::max(1, std::atoi(argv[++i]));
    }
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    qputenv("MIRVOMIRVO_HOME", (tmp.path() + QStringLiteral("/programm")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    // A search script of a realistic size for the search boxes.
    {
        QFile s(AppPfad + QStringLiteral("suchscr.js"));
        if (!s.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < 300; ++i)
            s.write("document.write('<body><p>Suche ' + i + '</p>');\r\n");
    }
    int meldungen = 0;
    setzeMeldungsHandler([&meldungen](const QString &text, int, const QString &) {
        if (meldungen++ < 3)
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    });
    installiereSeitenHtmlSchreiber();

    QStringList namen;
    for (int i = 1; i <= n; ++i)
        namen << QStringLiteral("Seite %1").arg(i);
    if (!bilder) {
        LadeStandards();
        Album.Seitenvorlage.Hintergrund.clear();
        Album.Seitenvorlage.Navigation = NavigationTyp{};
    }
    const QString albumOrdner = tmp.path() + QStringLiteral("/album/");
    if (!generiertesalbum::erzeuge(QStringLiteral("Bench"), namen, albumOrdner, true))
        return 1;
    if (!bilder) {
        // erzeuge starts from the defaults: the pages were made from the template; strip them.
        for (int i = 1; i <= n; ++i) {
            QString pfad;
            SeiteOeffnen(i, pfad, true);
            const int s = Album.Seiten[i].Fensterindex;
            Seitendaten[s].Hintergrund.clear();
            Seitendaten[s].Navigation = NavigationTyp{};
            SpeicherDatei(albumOrdner + Album.Seiten[i].Name + QStringLiteral(".apg"), s);
            seitenfensterEntladen(s);
            Seitendaten[s] = SeiteTyp{};
        }
    }
    const QString aus = tmp.path() + QStringLiteral("/aus");
    FrmHTMLGenerator::setzeOrdnerwahl([&aus](const QString &) { return aus; });

    QElapsedTimer uhr;
    qint64 letzterSchlag = -1;
    qint64 laengsteLuecke = 0;
    QTimer herz;
    herz.setInterval(5);
    QObject::connect(&herz, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.nsecsElapsed();
        if (letzterSchlag >= 0)
            laengsteLuecke = std::max(laengsteLuecke, jetzt - letzterSchlag);
        letzterSchlag = jetzt;
    });
    std::vector<qint64> schritte;
    qint64 vorigerSchritt = 0;

    FrmHTMLGenerator fenster(false);
    if (!fenster.Form_Load())
        return 1;
    QObject::connect(&fenster, &FrmHTMLGenerator::schrittGetan, [&](int) {
        const qint64 jetzt = uhr.nsecsElapsed();
        schritte.push_back(jetzt - vorigerSchritt);
        vorigerSchritt = jetzt;
    });
    uhr.start();
    herz.start();
    const int ergebnis = fenster.exec();
    const qint64 gesamt = uhr.nsecsElapsed();
    herz.stop();

    auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("pages: %d, pictures: %s, steps: %zu, completed: %s, messages: %d\n", n, bilder ? "template's" : "none",
                schritte.size(), ergebnis == QDialog::Accepted ? "yes" : "no", meldungen);
    std::printf("whole run: %.1f ms (goal < 10000 ms)\n", ms(gesamt));
    if (schritte.size() == std::size_t(n) + 2) {
        std::vector<qint64> seiten(schritte.begin(), schritte.begin() + n);
        std::sort(seiten.begin(), seiten.end());
        std::printf("page step: median %.2f ms, longest %.2f ms; menu step: %.2f ms (files written with the event loop "
                    "served between them)\n",
                    ms(seiten[seiten.size() / 2]), ms(seiten.back()), ms(schritte[std::size_t(n)]));
    }
    std::printf("longest gap between heartbeats of 5 ms: %.2f ms (goal < 50 ms)\n", ms(laengsteLuecke));
    return ergebnis == QDialog::Accepted ? 0 : 1;
}
