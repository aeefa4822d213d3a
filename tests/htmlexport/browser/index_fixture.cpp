// Exports an album with a picture index for the browser tests: mm_html_index_fixture <output folder>
// makes the album "Reise" of the pages "Strand" and "Berge" (page i titled "T<i>"), each with
// two pictures of its own (JPEG and PNG files of distinct colours), saved and closed, runs the
// picture index (at the start of the album) and the HTML album run into the folder, and prints
// one line of JSON: the index page's file and, per thumbnail in grid order, its source file's
// name and the title of the page it comes from.

#include "../generated_album.h"
#include "fixture_program.h"

#include "album/album_documents.h"
#include "elements/core/stacking_list.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/html_values.h"
#include "htmlexport/picture_index.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    const QString albumOrdner = programm.pfad() + QStringLiteral("/album/");
    const QStringList seiten{QStringLiteral("Strand"), QStringLiteral("Berge")};
    if (!generiertesalbum::erzeuge(QStringLiteral("Reise"), seiten, albumOrdner, false))
        return 1;
    Album.Datei = QStringLiteral("Reise.apr");

    QDir().mkpath(albumOrdner + QStringLiteral("fotos"));
    QJsonArray bilder;
    const QColor farben[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};
    for (int i = 1; i <= 2; ++i) {
        QString pfad;
        SeiteOeffnen(i, pfad, true);
        const int s = Album.Seiten[i].Fensterindex;
        if (s == 0)
            return 1;
        SeiteTyp &p = Seitendaten[s];
        p.Bilder.redim(0, 2);
        for (int j = 1; j <= 2; ++j) {
            const QString name = QStringLiteral("bild%1.%2").arg(2 * i + j - 2).arg(j == 1 ? "jpg" : "png");
            QImage bild(120, 80, QImage::Format_RGB32);
            bild.fill(farben[2 * i + j - 3]);
            if (!bild.save(albumOrdner + QStringLiteral("fotos/") + name))
                return 1;
            BildTyp &b = p.Bilder[j];
            b.Datei = albumOrdner + QStringLiteral("fotos/") + name;
            b.Top = 150;
            b.Left = qint16(20 + 150 * j);
            b.Width = 120;
            b.Height = 80;
            bilder.append(QJsonObject{{QStringLiteral("quelle"), name}, {QStringLiteral("seite"), QStringLiteral("T%1").arg(i)}});
        }
        BaueEbenenListe(s);
        if (!SpeicherDatei(Album.Seiten[i].Verzeichnis + Album.Seiten[i].Datei, s))
            return 1;
        gibLeseslotFrei(s);
    }
    if (ErzeugeBildindex(true) != Bildindexergebnis::Fertig)
        return 1;

    HtmlGeneratorLauf lauf(false);
    if (lauf.beginne(ausgabe) != HtmlGeneratorLauf::Beginn::Laeuft)
        return 1;
    while (!lauf.fertig())
        lauf.naechsterSchritt();
    lauf.beende();
    const QJsonObject ergebnis{{QStringLiteral("index"), HtmlSeitendatei(QStringLiteral("BildIndex"))},
                               {QStringLiteral("bilder"), bilder}};
    std::printf("%s\n", QJsonDocument(ergebnis).toJson(QJsonDocument::Compact).constData());
    return programm.meldungen == 0 ? 0 : 1;
}
