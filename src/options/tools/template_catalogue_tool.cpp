// Makes the program's own template catalogue in a data folder: the frame picture
// "Albumrahmen und Blatt.jpg" (an open album whose two sheets lie where the preview draws),
// the papers of the designs, and for each design "Vorlagen/<name>.vor" written by the
// program's own writer with "Vorlagen/<name>.jpg" drawn by its own preview drawer.
//     mm_vorlagenkatalog <source data folder> <data folder>
// The standard pictures the designs name are taken from the source data folder.

#include "album/album_documents.h"
#include "album/album_files.h"
#include "album/album_model.h"
#include "base/globals.h"
#include "base/message.h"
#include "options/template_preview.h"
#include "picture/picture_saving.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

// A paper of one colour with a quiet, fixed grain.
QImage papier(int Breite, int Hoehe, QColor Farbe, quint32 Saat)
{
    QImage bild(Breite, Hoehe, QImage::Format_RGB32);
    quint32 z = Saat;
    for (int y = 0; y < Hoehe; ++y) {
        auto *zeile = reinterpret_cast<QRgb *>(bild.scanLine(y));
        for (int x = 0; x < Breite; ++x) {
            // Unsigned overflow wraps by definition, so one Saat gives the same paper on every
            // run. The sequence carries on from row to row.
            z = z * 1664525u + 1013904223u;
            // The top eight bits become a shift from -6 to 6. With Saat 1 the first z is
            // 1015568748, its top byte 60, and 60 % 13 - 6 = 2. Adding the same shift to all three
            // channels changes brightness and hardly the hue; qBound stops a channel from running
            // past 0 or 255.
            const int d = int((z >> 24) % 13) - 6;
            zeile[x] = qRgb(qBound(0, Farbe.red() + d, 255), qBound(0, Farbe.green() + d, 255), qBound(0, Farbe.blue() + d, 255));
        }
    }
    return bild;
}

// The cover paper: the colour with a frame line a little inside its edges.
QImage umschlag(QColor Farbe, QColor Linie, quint32 Saat)
{
    // At 40 % this size becomes 324 x 476, so a single copy fills the cover sheet of 323 columns
    // and 476 rows without a visible seam.
    QImage bild = papier(810, 1190, Farbe, Saat);
    QPainter p(&bild);
    p.setPen(QPen(Linie, 6));
    p.drawRect(QRect(30, 30, 750, 1130));
    return bild;
}

// Takes the sheets from the same Blatt values the preview draws with, so what is painted later
// lands on them. The leather edge makes the picture 14 pixels larger each way than the plain
// canvas, 756 x 510.
QImage rahmenbild()
{
    QImage bild(vorschau::kLeinwandBreite + 14, vorschau::kLeinwandHoehe + 14, QImage::Format_RGB32);
    QPainter p(&bild);
    QLinearGradient leder(0, 0, 0, bild.height());
    leder.setColorAt(0, QColor(0x6b, 0x3a, 0x22));
    leder.setColorAt(1, QColor(0x4a, 0x26, 0x16));
    p.fillRect(bild.rect(), leder);
    const QRect umschlagBlatt(vorschau::umschlagBlatt().links, vorschau::umschlagBlatt().oben, vorschau::umschlagBlatt().breite,
                              vorschau::kHintergrundZeilen);
    const QRect seitenBlatt(vorschau::seitenBlatt().links, vorschau::seitenBlatt().oben, vorschau::seitenBlatt().breite,
                            vorschau::kHintergrundZeilen);
    for (const QRect &r : {umschlagBlatt, seitenBlatt}) {
        // The shadow goes first and the sheet then covers it, except for a strip of 4 pixels at
        // the right and bottom.
        p.fillRect(r.translated(4, 4), QColor(0x2a, 0x16, 0x0c));
        p.fillRect(r, QColor(0xfb, 0xf8, 0xf0));
    }
    // The spine between the sheets.
    QLinearGradient ruecken(umschlagBlatt.right() + 1, 0, seitenBlatt.left(), 0);
    ruecken.setColorAt(0, QColor(0x3a, 0x1e, 0x10));
    ruecken.setColorAt(0.5, QColor(0x8a, 0x52, 0x30));
    ruecken.setColorAt(1, QColor(0x3a, 0x1e, 0x10));
    // QRect::right() is the last column inside the sheet, here 335. The spine therefore starts at
    // 347 and is 414 - 335 - 20 = 59 wide, leaving leather on both sides.
    p.fillRect(QRect(umschlagBlatt.right() + 12, 6, seitenBlatt.left() - umschlagBlatt.right() - 20, bild.height() - 12), ruecken);
    return bild;
}

// papierDatei alone decides in main whether papers are made, so both file names must be set
// together or left empty together. The QColor values are given as red, green, blue, the qint32
// ones in reverse order.
struct Design {
    const char *name;
    const char *papierDatei;   // "" keeps the standard paper
    const char *umschlagDatei; // "" keeps the standard cover
    QColor papierFarbe, umschlagFarbe, linie;
    qint32 ueberschrift, text, link; // &HBBGGRR
    const char *schrift;
};

// Turns a QColor into the reversed order: e8 d8 9a becomes 0x9AD8E8. Alpha is dropped.
qint32 bgr(QColor c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Reports a failure itself, so callers only have to stop.
bool schreibe(const QImage &Bild, const QString &Datei, int Qualitaet)
{
    if (SpeicherBilddatei(Bild, Datei, Qualitaet))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Datei));
    return false;
}

} // namespace

// Returns 2 for a wrong call, 1 when a file cannot be written and 0 when the catalogue is
// complete.
int main(int argc, char **argv)
{
    // Has to be set before the QGuiApplication is built, which picks its platform then. Offscreen
    // lets fonts and painting work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source data folder> <data folder>\n", argv[0]);
        return 2;
    }
    // Sends program messages to stderr and answers 0 at once, so a run without windows does not
    // wait for anybody.
    setzeMeldungsHandler([](const QString &text, int, const QString &) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return 0;
    });
    // The closing '/' matters: file names are appended directly, and the preview expects its
    // folder in this form.
    const QString quelle = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QString daten = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(daten + QStringLiteral("Vorlagen"));
    for (const char *n : {"Standard-Papier.jpg", "Standard-Umschlag.jpg", "ButtonInhalt.jpg", "ButtonVor.jpg", "ButtonZurück.jpg"}) {
        const QString name = QString::fromUtf8(n);
        // A picture already in the data folder is kept, so a second run does not replace an
        // adapted one.
        if (!QFile::exists(daten + name))
            QFile::copy(quelle + name, daten + name);
    }
    // Must exist before the first design is drawn, because the preview loads it from the data
    // folder.
    if (!schreibe(rahmenbild(), daten + QStringLiteral("Albumrahmen und Blatt.jpg"), 90))
        return 1;

    const Design designs[] = {
        {"Klassisch", "", "", {}, {}, {}, 0x000000, 0x000000, 0x800000, "Times New Roman"},
        {"Blau", "Papier Blau.jpg", "Umschlag Blau.jpg", QColor(0xdd, 0xe8, 0xf6), QColor(0x2c, 0x4f, 0x8a),
         QColor(0xe8, 0xd8, 0x9a), 0x8A4F2C, 0x402010, 0x8A4F2C, "Arial"},
        {"Sand", "Papier Sand.jpg", "Umschlag Sand.jpg", QColor(0xf1, 0xe4, 0xc8), QColor(0xb8, 0x8f, 0x5a),
         QColor(0x5a, 0x3c, 0x1e), 0x1E3C5A, 0x203040, 0x1E3C8A, "Georgia"},
        {"Nacht", "Papier Nacht.jpg", "Umschlag Nacht.jpg", QColor(0x2a, 0x2d, 0x3a), QColor(0x10, 0x12, 0x1c),
         QColor(0xc8, 0xa8, 0x50), 0x50A8C8, 0xE0E0E0, 0x50C8F0, "Verdana"},
    };
    quint32 saat = 1;
    for (const Design &d : designs) {
        AppPfad.clear(); // pictures named bare: they lie in the program folder
        LadeStandards();
        if (*d.papierDatei) {
            // Each paper takes the next seed, left to right: Blau uses 1 and 2, Sand 3 and 4,
            // Nacht 5 and 6. Inserting a design earlier in the list changes the grain of those
            // after it.
            if (!schreibe(papier(200, 200, d.papierFarbe, saat++), daten + QString::fromUtf8(d.papierDatei), 85)
                || !schreibe(umschlag(d.umschlagFarbe, d.linie, saat++), daten + QString::fromUtf8(d.umschlagDatei), 85))
                return 1;
            Album.Seitenvorlage.Hintergrund = QString::fromUtf8(d.papierDatei);
            Album.Umschlagvorlage.Hintergrund = QString::fromUtf8(d.umschlagDatei);
        }
        TextFormate &f = Album.TextFormate;
        f.Ueberschrift.Name = f.Text.Name = QString::fromUtf8(d.schrift);
        f.Ueberschrift.Farbe = d.ueberschrift;
        f.Text.Farbe = d.text;
        f.Link.Farbe = f.LinkBesucht.Farbe = f.LinkAktiv.Farbe = d.link;

        // The cover carries its title.
        SeiteTyp &u = Album.Umschlagvorlage;
        // The preview starts at index 1, so the title goes there and element 0 stays unused.
        u.Texte.redim(0, 1);
        TextTyp &titel = u.Texte[1];
        // In the preview the title starts at 13 + 64 = 77 across and 14 + 120 = 134 down. Its
        // Width and Height play no part there.
        titel.Left = 160;
        titel.Top = 300;
        titel.Width = 560;
        titel.Height = 80;
        titel.Text = QStringLiteral("Mein Album");
        // Must follow the heading settings above and precede the size and colour below, which it
        // would otherwise overwrite.
        titel.Schrift = f.Ueberschrift;
        titel.Schrift.Groesse = 36;
        // On a coloured cover the title takes the frame line's colour; in Blau the heading colour
        // equals the cover colour and would vanish. Klassisch has no valid linie and uses its
        // heading colour.
        titel.Schrift.Farbe = *d.papierDatei ? bgr(d.linie) : d.ueberschrift;
        u.Ebenen.redim(0, 1);
        u.Ebenen[1].Index = 1;
        u.Ebenen[1].Art = QStringLiteral("text");

        const QString basis = daten + QStringLiteral("Vorlagen/") + QString::fromUtf8(d.name);
        if (!SpeicherDatei(basis + QStringLiteral(".vor"), 0))
            return 1;
        // Draws from the album still in memory, not from the file just written. The papers,
        // buttons and frame must already lie in daten, since bare picture names are looked up
        // there.
        const QImage bild = ZeichneVorlagenVorschau(Album.Umschlagvorlage, Album.Seitenvorlage, daten);
        if (!schreibe(bild, basis + QStringLiteral(".jpg"), 20))
            return 1;
    }
    return 0;
}
