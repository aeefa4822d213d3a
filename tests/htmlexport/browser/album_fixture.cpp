// Exports a small album for the browser tests: mm_html_album_fixture <output folder> [--mail |
// --panorama] writes the album "Fotos & "Co" <2024>" of the pages "Bilder #1", "Übersicht" and
// Tom & "Jerry" <b> (page i titled "T<i>", with a text showing its name and a text "weiter"
// linking to the next page; the first page plays the MIDI file "Lied.mid" of two seconds, the
// third page holds a search box) through the HTML album run into
// the folder, and prints the frameset's file name. With --mail it runs the mail variant, whose
// mail program is not started: it prints the archive's path and then "mail:" followed by the
// program and the arguments it would get, separated by tabs. With --panorama the second page
// also holds a panorama of the pictures "kaputt.png" (damaged), "rot.png", "weg.png" (deleted
// before the run) and "blau.png", each with a timed jump of 300 ms to the next; the run's one
// message is printed after the frameset's name as "message:" and the text as a JSON string.

#include "../../common/midi_fixtures.h"
#include "../generated_album.h"
#include "fixture_program.h"

#include "album/album_documents.h"
#include "htmlexport/html_generator_run.h"
#include "htmlexport/mail_archive.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <iterator>
#include <cstring>

namespace {

// A search box below the texts of the page at position i of the page list, saved with it.
bool mitSuchbox(int i)
{
    QString pfad;
    SeiteOeffnen(i, pfad, true);
    const int s = Album.Seiten[i].Fensterindex;
    if (s == 0)
        return false;
    SeiteTyp &p = Seitendaten[s];
    const qint32 n = p.Ebenen.ubound() + 1;
    generiertesalbum::setzeSuchbox(p, n);
    p.Ebenen.redimPreserve(n);
    p.Ebenen[n].Art = QStringLiteral("suchmaschine");
    p.Ebenen[n].Index = 1;
    const bool ok = SpeicherDatei(Album.Seiten[i].Verzeichnis + Album.Seiten[i].Datei, s);
    seitenfensterEntladen(s);
    Seitendaten[s] = SeiteTyp{};
    return ok;
}

// The page at position i of the page list plays Datei, saved with it.
bool mitMusik(int i, const QString &Datei)
{
    QString pfad;
    SeiteOeffnen(i, pfad, true);
    const int s = Album.Seiten[i].Fensterindex;
    if (s == 0)
        return false;
    Seitendaten[s].Musik = Datei;
    const bool ok = SpeicherDatei(Album.Seiten[i].Verzeichnis + Album.Seiten[i].Datei, s);
    seitenfensterEntladen(s);
    Seitendaten[s] = SeiteTyp{};
    return ok;
}

// The panorama of the second page (see above), saved with it; then "weg.png" is deleted.
bool mitPanorama(const QString &ordner)
{
    QString pfad;
    SeiteOeffnen(2, pfad, true);
    const int s = Album.Seiten[2].Fensterindex;
    if (s == 0)
        return false;
    SeiteTyp &p = Seitendaten[s];
    const qint32 n = p.Ebenen.ubound() + 1;
    p.Panoramen.redim(0, 1);
    PanoramaTyp &pano = p.Panoramen[1];
    pano.Left = 10;
    pano.Top = 200;
    pano.Width = 300;
    pano.Height = 100;
    pano.Ebene = n;
    const char *namen[] = {"kaputt.png", "rot.png", "weg.png", "blau.png"};
    const QRgb farben[] = {qRgb(0, 0, 0), qRgb(220, 30, 30), qRgb(30, 220, 30), qRgb(30, 30, 220)};
    pano.BildAnzahl = qint32(std::size(namen)) - 1;
    for (std::size_t j = 0; j < std::size(namen); ++j) {
        PanoramaBildTyp &b = pano.Bilder[j];
        b.Bilddatei = ordner + QLatin1String(namen[j]);
        QImage bild(600, 100, QImage::Format_RGB32);
        bild.fill(farben[j]);
        QByteArray daten;
        QBuffer puffer(&daten);
        if (!puffer.open(QIODevice::WriteOnly) || !bild.save(&puffer, "PNG"))
            return false;
        // The first one cut after half of its bytes.
        if (j == 0)
            daten.truncate(daten.size() / 2);
        QFile f(b.Bilddatei);
        if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size())
            return false;
        b.Zoomstart = QStringLiteral("Full");
        b.HotspotZiel.fill(-1);
        b.Viewerwert3 = j + 1 < std::size(namen) ? 300 : 0;
        b.Viewerwert4 = j + 1 < std::size(namen) ? qint32(j + 1) : -1;
    }
    p.Ebenen.redimPreserve(n);
    p.Ebenen[n].Art = QStringLiteral("panorama");
    p.Ebenen[n].Index = 1;
    const bool ok = SpeicherDatei(Album.Seiten[2].Verzeichnis + Album.Seiten[2].Datei, s);
    seitenfensterEntladen(s);
    Seitendaten[s] = SeiteTyp{};
    return ok && QFile::remove(ordner + QStringLiteral("weg.png"));
}

} // namespace

int main(int argc, char **argv)
{
    const bool mail = argc == 3 && std::strcmp(argv[2], "--mail") == 0;
    const bool panorama = argc == 3 && std::strcmp(argv[2], "--panorama") == 0;
    if (argc != 2 && !mail && !panorama) {
        std::fprintf(stderr, "usage: %s <output folder> [--mail | --panorama]\n", argv[0]);
        return 2;
    }
    FixtureProgramm programm(argc, argv);
    if (!programm.bereit())
        return 1;
    QString mailAufruf;
    setzeMailStarter([&mailAufruf](const QString &Programm, const QStringList &Argumente) {
        mailAufruf = (QStringList{Programm} + Argumente).join(QLatin1Char('\t'));
        return true;
    });

    const QString ausgabe = QString::fromLocal8Bit(argv[1]);
    const QStringList seiten{QStringLiteral("Bilder #1"), QStringLiteral("Übersicht"), QStringLiteral("Tom & \"Jerry\" <b>")};
    if (!generiertesalbum::erzeuge(QStringLiteral("Fotos & \"Co\" <2024>"), seiten, programm.pfad() + QStringLiteral("/album/"),
                                   false)
        || !mitSuchbox(3))
        return 1;
    const QString lied = programm.pfad() + QStringLiteral("/album/Lied.mid");
    QFile f(lied);
    const QByteArray midi = miditest::midiDatei(miditest::gehaltenerTon(4));
    if (!f.open(QIODevice::WriteOnly) || f.write(midi) != midi.size() || !f.flush() || !mitMusik(1, lied))
        return 1;
    f.close();
    if (panorama && !mitPanorama(programm.pfad() + QStringLiteral("/album/")))
        return 1;
    Album.StandardMailOeffnen = -1;
    HtmlGeneratorLauf lauf(mail);
    if (lauf.beginne(ausgabe) != HtmlGeneratorLauf::Beginn::Laeuft)
        return 1;
    while (!lauf.fertig())
        lauf.naechsterSchritt();
    const QString ordner = lauf.ordner();
    lauf.beende();
    std::printf("%s\n", qPrintable(Album.Name + QStringLiteral(".html")));
    if (mail) {
        std::printf("%s\n", qPrintable(ordner + QStringLiteral("mm") + Album.Name + QStringLiteral(".zip")));
        std::printf("mail:%s\n", qPrintable(mailAufruf));
    }
    if (panorama) {
        for (const QString &text : programm.texte)
            std::printf("message:%s\n", QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).constData());
        return programm.meldungen == 1 ? 0 : 1;
    }
    return programm.meldungen == 0 ? 0 : 1;
}
