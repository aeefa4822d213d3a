// Exports an album with a picture index for the browser tests: mm_html_index_fixture <output folder>
// makes the album "Reise" of the pages "Strand" and "Berge" (page i titled "T<i>"), with pictures
// of their own (JPEG and PNG files of distinct colours, 120 x 80): on "Strand" a framed one and a
// plain one, on "Berge" one with a lake, a plain one and two more. It saves and closes the pages,
// runs the picture index (at the start of the album), then takes the third picture of "Berge" off
// its page and deletes the file of the fourth, and runs the HTML album into "html" and the mail
// album into "mail" of the folder. It prints one line of JSON: the index page's file, the two
// folders and the archive, per thumbnail in grid order its source file's name, colour, the title
// of the page it comes from and whether its file is gone, and the messages of the runs.
#include "../generated_album.h"
#include "fixture_program.h"

#include "album/album_documents.h"
#include "elements/core/stacking_list.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/generated_pages.h"
#include "htmlexport/html_values.h"
#include "htmlexport/picture_index.h"

#include <QColor>
#include <QFile>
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
    struct Vorgabe {
        int seite;
        const char *name;
        QColor farbe;
        const char *rahmen;
        const char *effekt;
    };
    const Vorgabe vorgaben[] = {
        {1, "bild1.jpg", Qt::red, "6,50,50,0,None,1,", ""},
        {1, "bild2.png", Qt::blue, "", ""},
        {2, "bild3.jpg", Qt::green, "", "Lake, 60, 50,"},
        {2, "bild4.png", Qt::yellow, "", ""},
        {2, "bild5.jpg", Qt::cyan, "", ""},     // taken off its page after the index is made
        {2, "bild6.jpg", Qt::magenta, "", ""}, // its file deleted after the index is made
    };
    QJsonArray bilder;
    for (int i = 1; i <= 2; ++i) {
        QString pfad;
        SeiteOeffnen(i, pfad, true);
        const int s = Album.Seiten[i].Fensterindex;
        if (s == 0)
            return 1;
        SeiteTyp &p = Seitendaten[s];
        int j = 0;
        for (const Vorgabe &v : vorgaben)
            j += v.seite == i ? 1 : 0;
        p.Bilder.redim(0, j);
        j = 0;
        for (const Vorgabe &v : vorgaben) {
            if (v.seite != i)
                continue;
            ++j;
            const QString name = QLatin1String(v.name);
            QImage bild(120, 80, QImage::Format_RGB32);
            bild.fill(v.farbe);
            if (!bild.save(albumOrdner + QStringLiteral("fotos/") + name))
                return 1;
            BildTyp &b = p.Bilder[j];
            b.Datei = albumOrdner + QStringLiteral("fotos/") + name;
            b.Top = 150;
            b.Left = qint16(20 + 150 * j);
            b.Width = 120;
            b.Height = 80;
            b.Rahmenstring() = QLatin1String(v.rahmen);
            b.Effektstring() = QLatin1String(v.effekt);
            bilder.append(QJsonObject{{QStringLiteral("quelle"), name},
                                      {QStringLiteral("farbe"), QJsonArray{v.farbe.red(), v.farbe.green(), v.farbe.blue()}},
                                      {QStringLiteral("seite"), QStringLiteral("T%1").arg(i)},
                                      {QStringLiteral("pfad"), b.Datei},
                                      {QStringLiteral("fehlt"), name == QLatin1String("bild6.jpg")}});
        }
        BaueEbenenListe(s);
        if (!SpeicherDatei(Album.Seiten[i].Verzeichnis + Album.Seiten[i].Datei, s))
            return 1;
        gibLeseslotFrei(s);
    }
    if (ErzeugeBildindex(true) != Bildindexergebnis::Fertig)
        return 1;

    // After the index: a picture taken off its page, another whose file is gone.
    const int berge = sonderseite::finde(QStringLiteral("Berge"));
    QString pfad;
    SeiteOeffnen(berge, pfad, true);
    const int s = berge > 0 ? Album.Seiten[berge].Fensterindex : 0;
    if (s == 0)
        return 1;
    Seitendaten[s].Bilder[3].Frei = -1;
    BaueEbenenListe(s);
    if (!SpeicherDatei(Album.Seiten[berge].Verzeichnis + Album.Seiten[berge].Datei, s))
        return 1;
    gibLeseslotFrei(s);
    if (!QFile::remove(albumOrdner + QStringLiteral("fotos/bild6.jpg")))
        return 1;

    QJsonArray meldungen;
    setzeMeldungsHandler([&](const QString &text, int, const QString &) {
        meldungen.append(text);
        return 0;
    });
    Album.StandardMailOeffnen = 0;
    for (const bool mail : {false, true}) {
        HtmlGeneratorLauf lauf(mail);
        if (lauf.beginne(ausgabe + (mail ? QStringLiteral("/mail") : QStringLiteral("/html")))
            != HtmlGeneratorLauf::Beginn::Laeuft)
            return 1;
        while (!lauf.fertig())
            lauf.naechsterSchritt();
        lauf.beende();
    }
    const QJsonObject ergebnis{{QStringLiteral("index"), HtmlSeitendatei(QStringLiteral("BildIndex"))},
                               {QStringLiteral("html"), QStringLiteral("html")},
                               {QStringLiteral("mail"), QStringLiteral("mail")},
                               {QStringLiteral("zip"), QStringLiteral("mail/mmReise.zip")},
                               {QStringLiteral("bilder"), bilder},
                               {QStringLiteral("meldungen"), meldungen}};
    std::printf("%s\n", QJsonDocument(ergebnis).toJson(QJsonDocument::Compact).constData());
    return programm.meldungen == 0 ? 0 : 1;
}
