// Writes a page with live effects for the browser tests: mm_html_effects_fixture <output folder>
// writes "effekte.htm" through the page HTML writer, with lake, rain, snow and panorama-scroll
// pictures (each framed and unframed), an underwater picture, a panorama element and a rain
// picture whose prepared copy the test removes. Each picture is a colour of its own crossed by
// a few thin dark lines at uneven distances, so that every movement shows. Then writes
// "vollbild.htm", a page of an album showing full pictures in a new window, with a plain and a
// rain picture linking to a picture file and a text linking to a page. Prints one JSON
// object: the elements with their place, size, frame width, effect, link target, the size and
// the mean colour of their picture file, and the names of the files written. Exits with 1 when the
// writer showed a message.

#include "fixture_program.h"

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

struct Element {
    const char *name;
    const char *art; // "bild" or "panorama"
    int left, top, width, height;
    int rahmen;         // frame width, 0 for none
    const char *effekt; // effect string of a picture
    QRgb farbe;
    int bildBreite, bildHoehe;
    int linkZiel; // -1 no link, else the LinkZiel field
};

// A picture of one colour crossed by thin dark lines at uneven distances.
QImage muster(int w, int h, QRgb farbe)
{
    QImage bild(w, h, QImage::Format_RGB32);
    bild.fill(farbe);
    const QRgb dunkel = qRgb(20, 20, 60);
    const int abstaende[] = {17, 29, 23, 37, 19, 31, 41, 13};
    int k = 0;
    for (int x = 5; x < w; x += abstaende[k++ % 8]) {
        for (int y = 0; y < h; ++y)
            bild.setPixel(x, y, dunkel);
    }
    for (int y = 3; y < h; y += abstaende[k++ % 8]) {
        for (int x = 0; x < w; ++x)
            bild.setPixel(x, y, dunkel);
    }
    return bild;
}

QJsonArray mittel(const QImage &bild)
{
    double s[3] = {0, 0, 0};
    for (int y = 0; y < bild.height(); ++y) {
        for (int x = 0; x < bild.width(); ++x) {
            const QRgb p = bild.pixel(x, y);
            s[0] += qRed(p);
            s[1] += qGreen(p);
            s[2] += qBlue(p);
        }
    }
    const double n = double(bild.width()) * bild.height();
    return QJsonArray{s[0] / n, s[1] / n, s[2] / n};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    FixtureProgramm programm(argc, argv);
    if (!programm.bereit())
        return 1;

    const QString quellen = programm.pfad() + QStringLiteral("/quellen/");
    QDir().mkpath(quellen);
    QFile ziel(quellen + QStringLiteral("ziel.htm"));
    if (!ziel.open(QIODevice::WriteOnly))
        return 1;
    ziel.write("<html><head><title>Ziel</title></head><body>Ziel</body></html>\r\n");
    ziel.close();

    const Element elemente[] = {
        {"see-rahmen", "bild", 10, 40, 240, 160, 10, "Lake,40,50,0,0,0", qRgb(30, 140, 160), 240, 160, -1},
        {"see", "bild", 270, 40, 240, 160, 0, "Lake,40,50,0,0,0", qRgb(200, 120, 40), 300, 200, 0},
        {"regen-rahmen", "bild", 530, 40, 240, 160, 10, "Rain,30,50,0,0,0", qRgb(40, 160, 60), 240, 160, 2},
        {"regen", "bild", 790, 40, 240, 160, 0, "Rain,30,50,0,0,0", qRgb(160, 60, 140), 240, 160, -1},
        {"schnee-rahmen", "bild", 10, 220, 240, 160, 10, "Snow,30,20,0,0,0", qRgb(60, 90, 180), 240, 160, -1},
        {"schnee", "bild", 270, 220, 240, 160, 0, "Snow,30,20,0,0,0", qRgb(120, 40, 40), 240, 160, -1},
        {"pano-rahmen", "bild", 530, 220, 240, 160, 8, "Pano,25,10,", qRgb(180, 170, 40), 600, 160, -1},
        {"pano", "bild", 790, 220, 240, 160, 0, "Pano,25,10,", qRgb(70, 170, 170), 600, 160, -1},
        {"unterwasser", "bild", 10, 400, 240, 160, 0, "UnderWater,25,10,12,20", qRgb(150, 150, 200), 240, 160, -1},
        {"panorama", "panorama", 270, 400, 500, 160, 0, "", qRgb(200, 80, 100), 1000, 200, -1},
        {"fehlt", "bild", 790, 400, 240, 160, 0, "Rain,30,50,0,0,0", qRgb(10, 200, 10), 240, 160, -1},
    };

    LadeStandards();
    Album.Name = QStringLiteral("Effekte");
    Album.Verzeichnis = programm.pfad() + QStringLiteral("/album/");
    Album.Seiten.redim(0, 0);
    Album.Seitenanzahl = 0;
    setzeSeitenslotsZurueck();
    const int s = NeueSeite(QStringLiteral("Effekte"), false, true);
    if (s == 0)
        return 1;
    SeiteTyp &p = Seitendaten[s];
    p.Titel = QStringLiteral("Effekte");
    p.Hintergrund.clear();
    p.Hintergrundfarbe = 0xFFFFFF;
    p.Navigation.ButtonZurueck.clear();
    p.Navigation.ButtonInhalt.clear();
    p.Navigation.ButtonVor.clear();
    const qsizetype n = std::size(elemente);
    p.Bilder.redim(0, qint32(n));
    p.Panoramen.redim(0, 1);
    p.Ebenen.redim(0, qint32(n));
    for (qsizetype k = 0; k < n; ++k)
        p.Bilder[qint32(k + 1)].Frei = -1;

    QJsonArray liste;
    for (qsizetype k = 0; k < n; ++k) {
        const Element &e = elemente[k];
        const QString name = QString::fromLatin1(e.name);
        const QImage bild = muster(e.bildBreite, e.bildHoehe, e.farbe);
        const QString datei = quellen + name + QStringLiteral(".png");
        if (!bild.save(datei))
            return 1;
        const qint32 ebene = qint32(k + 1);
        p.Ebenen[ebene].Art = QString::fromLatin1(e.art);
        if (QByteArray(e.art) == "panorama") {
            PanoramaTyp &pano = p.Panoramen[1];
            pano.Left = qint16(e.left);
            pano.Top = qint16(e.top);
            pano.Width = qint16(e.width);
            pano.Height = qint16(e.height);
            pano.Ebene = ebene;
            pano.BildAnzahl = 0;
            pano.Bilder[0].Bilddatei = datei;
            pano.Bilder[0].X360 = -1;
            pano.Bilder[0].Zoomstart = QStringLiteral("Full");
            p.Ebenen[ebene].Index = 1;
        } else {
            BildTyp &b = p.Bilder[ebene];
            b.Frei = 0;
            b.Left = qint16(e.left);
            b.Top = qint16(e.top);
            b.Width = qint16(e.width);
            b.Height = qint16(e.height);
            b.Datei = datei;
            b.Effektstring() = QString::fromLatin1(e.effekt);
            if (e.rahmen > 0)
                b.Rahmenstring() = QStringLiteral("%1,60,60,8421504,None,1,").arg(e.rahmen);
            if (e.linkZiel >= 0) {
                b.Link = ziel.fileName();
                b.LinkZiel = e.linkZiel;
            }
            b.Ebene = ebene;
            p.Ebenen[ebene].Index = ebene;
        }
        QJsonObject o{{QStringLiteral("name"), name},
                      {QStringLiteral("art"), QString::fromLatin1(e.art)},
                      {QStringLiteral("effekt"), QString::fromLatin1(e.effekt).section(QLatin1Char(','), 0, 0)},
                      {QStringLiteral("left"), e.left},
                      {QStringLiteral("top"), e.top},
                      {QStringLiteral("width"), e.width},
                      {QStringLiteral("height"), e.height},
                      {QStringLiteral("rahmen"), e.rahmen},
                      {QStringLiteral("bildBreite"), e.bildBreite},
                      {QStringLiteral("bildHoehe"), e.bildHoehe},
                      {QStringLiteral("farbe"), mittel(bild)}};
        if (e.linkZiel >= 0)
            o.insert(QStringLiteral("linkZiel"), e.linkZiel == 1 ? QStringLiteral("_top")
                                                 : e.linkZiel == 2 ? QStringLiteral("_blank")
                                                                   : QStringLiteral("_self"));
        liste.append(o);
    }

    const QString ausgabe = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    if (!SpeicherDatei(ausgabe + QStringLiteral("effekte.htm"), s))
        return 1;

    // A page of an album that shows full pictures in a new window: a plain picture and a rain
    // picture linking to a picture file, and a text linking to a page, all in "_self".
    Album.VollbildNeuesFenster = -1;
    const int v = NeueSeite(QStringLiteral("Vollbild"), false, true);
    if (v == 0)
        return 1;
    SeiteTyp &vp = Seitendaten[v];
    vp.Titel = QStringLiteral("Vollbild");
    vp.Hintergrund.clear();
    vp.Navigation.ButtonZurueck.clear();
    vp.Navigation.ButtonInhalt.clear();
    vp.Navigation.ButtonVor.clear();
    const QString gross = quellen + QStringLiteral("gross.png");
    if (!muster(400, 300, qRgb(90, 90, 200)).save(gross))
        return 1;
    vp.Bilder.redim(0, 2);
    vp.Texte.redim(0, 1);
    vp.Ebenen.redim(0, 3);
    QJsonArray vollbild;
    for (int k = 1; k <= 2; ++k) {
        BildTyp &b = vp.Bilder[k];
        b.Left = qint16(10 + 260 * (k - 1));
        b.Top = 40;
        b.Width = 240;
        b.Height = 160;
        b.Datei = quellen + QStringLiteral("klein%1.png").arg(k);
        if (!muster(240, 160, qRgb(200, 200, 90)).save(b.Datei))
            return 1;
        b.Effektstring() = k == 2 ? QStringLiteral("Rain,30,50,0,0,0") : QString();
        b.Link = gross;
        b.Ebene = k;
        vp.Ebenen[k].Art = QStringLiteral("bild");
        vp.Ebenen[k].Index = k;
        vollbild.append(QJsonObject{{QStringLiteral("x"), b.Left + 120}, {QStringLiteral("y"), b.Top + 80},
                                    {QStringLiteral("ziel"), QStringLiteral("gross.png")}});
    }
    TextTyp &t = vp.Texte[1];
    t.Text = QStringLiteral("Ziel");
    t.Anzeigetext() = t.Text;
    t.Link = ziel.fileName();
    t.Top = 240;
    t.Left = 10;
    t.Width = 100;
    t.Height = 30;
    t.Schrift.Name = QStringLiteral("Arial");
    t.Schrift.Groesse = 12;
    t.Ebene = 3;
    vp.Ebenen[3].Art = QStringLiteral("text");
    vp.Ebenen[3].Index = 1;
    if (!SpeicherDatei(ausgabe + QStringLiteral("vollbild.htm"), v))
        return 1;

    const QJsonObject ergebnis{{QStringLiteral("seite"), QStringLiteral("effekte.htm")},
                               {QStringLiteral("elemente"), liste},
                               {QStringLiteral("vollbildseite"), QStringLiteral("vollbild.htm")},
                               {QStringLiteral("vollbild"), vollbild},
                               {QStringLiteral("dateien"),
                                QJsonArray::fromStringList(QDir(ausgabe).entryList(QDir::Files, QDir::Name))}};
    std::printf("%s\n", QJsonDocument(ergebnis).toJson(QJsonDocument::Compact).constData());
    return programm.meldungen == 0 ? 0 : 1;
}
