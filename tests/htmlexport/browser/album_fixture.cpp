// Exports a small album for the browser tests: mm_html_album_fixture <output folder> writes the
// album "Fotos & "Co" <2024>" of the pages "Bilder #1", "Übersicht" and Tom & "Jerry" <b>
// (page i titled "T<i>", with a text "weiter" linking to the next page) through the HTML album
// run into the folder, and prints the frameset's file name.

#include "../generated_album.h"

#include "base/globals.h"
#include "base/meldung.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/page_html.h"
#include "platform/app_paths.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    QTemporaryDir programm;
    if (!programm.isValid())
        return 1;
    qputenv("MIRVOMIRVO_HOME", programm.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    int meldungen = 0;
    setzeMeldungsHandler([&meldungen](const QString &text, int, const QString &) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        ++meldungen;
        return 0;
    });
    installiereSeitenHtmlSchreiber();

    const QString ausgabe = QString::fromLocal8Bit(argv[1]);
    const QStringList seiten{QStringLiteral("Bilder #1"), QStringLiteral("Übersicht"), QStringLiteral("Tom & \"Jerry\" <b>")};
    if (!generiertesalbum::erzeuge(QStringLiteral("Fotos & \"Co\" <2024>"), seiten, programm.path() + QStringLiteral("/album/"),
                                   false))
        return 1;
    HtmlGeneratorLauf lauf(false);
    if (lauf.beginne(ausgabe) != HtmlGeneratorLauf::Beginn::Laeuft)
        return 1;
    while (!lauf.fertig())
        lauf.naechsterSchritt();
    lauf.beende();
    std::printf("%s\n", qPrintable(Album.Name + QStringLiteral(".html")));
    return meldungen == 0 ? 0 : 1;
}
