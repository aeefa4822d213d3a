// Exports a small album for the browser tests: mm_html_album_fixture <output folder> writes the
// album "Fotos & "Co" <2024>" of the pages "Bilder #1", "Übersicht" and Tom & "Jerry" <b>
// (page i titled "T<i>", with a text "weiter" linking to the next page) through the HTML album
// run into the folder, and prints the frameset's file name.

#include "../generated_album.h"
#include "fixture_program.h"

#include "htmlexport/html_generator_run.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    FixtureProgramm programm(argc, argv);
    if (!programm.bereit())
        return 1;

    const QString ausgabe = QString::fromLocal8Bit(argv[1]);
    const QStringList seiten{QStringLiteral("Bilder #1"), QStringLiteral("Übersicht"), QStringLiteral("Tom & \"Jerry\" <b>")};
    if (!generiertesalbum::erzeuge(QStringLiteral("Fotos & \"Co\" <2024>"), seiten, programm.pfad() + QStringLiteral("/album/"),
                                   false))
        return 1;
    HtmlGeneratorLauf lauf(false);
    if (lauf.beginne(ausgabe) != HtmlGeneratorLauf::Beginn::Laeuft)
        return 1;
    while (!lauf.fertig())
        lauf.naechsterSchritt();
    lauf.beende();
    std::printf("%s\n", qPrintable(Album.Name + QStringLiteral(".html")));
    return programm.meldungen == 0 ? 0 : 1;
}
