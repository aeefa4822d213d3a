#pragma once
// The page of the handle-drag measurements (bench/page_drag_bench.cpp), also opened by the test
// that a drag reads no picture file: 100 elements on a page seen at 1280 x 1024 pixels over a
// tiled background.
//
//  - pictures 1 to 60: twelve photograph-like JPEG files of 2000 x 1500 in turn, in boxes of
//    110 x 80 in ten columns and six rows; every second one (the even ones) framed;
//  - texts 1 to 30: 1 to 10 follow their box with the font (text 1 is 200 characters long, on a
//    row of its own), 11 to 20 wrap into their box, 21 to 30 only move;
//  - panoramas 1 to 5 and search boxes 1 to 5 in a row each.

#include "album/album_records.h"
#include "common/page_window_controls.h"
#include "pagewindow/page_window.h"
#include "picture/dib_section.h"
#include "picture/jpeg_codec.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <random>

namespace benchseite {

constexpr int kBreite = 1280;
constexpr int kHoehe = 1024;
constexpr int kBilder = 60;
constexpr int kTexte = 30;
constexpr int kPanoramen = 5;
constexpr int kSuchmaschinen = 5;
// The frame of the framed pictures: 8 pixels, on.
inline const char *const kRahmen = "8,60,60,12632256,None,1,";

// Writes Anzahl photograph-like JPEG files of Groesse, each of its own colours, into Ordner
// (twelve of 2000 x 1500 for this page).
inline QStringList schreibeBilder(const QString &Ordner, int Anzahl = 12, QSize Groesse = QSize(2000, 1500))
{
    QStringList pfade;
    std::mt19937 rng(7);
    for (int n = 0; n < Anzahl; ++n) {
        cDIBSection d;
        d.Create(Groesse.width(), Groesse.height());
        for (int y = 0; y < Groesse.height(); ++y) {
            uchar *p = d.pixel(0, y);
            for (int x = 0; x < Groesse.width(); ++x, p += 3) {
                const int rauschen = int(rng() % 24);
                p[0] = uchar((x / 8 + n * 20 + rauschen) & 0xff);
                p[1] = uchar((y / 6 + n * 35 + rauschen) & 0xff);
                p[2] = uchar(((x + y) / 14 + rauschen) & 0xff);
            }
        }
        const QString pfad = QDir(Ordner).filePath(QStringLiteral("foto%1.jpg").arg(n + 1));
        SaveJpeg(d, pfad, 85);
        pfade << pfad;
    }
    return pfade;
}

// Writes the background tile (96 x 96, a soft pattern) into Ordner.
inline QString schreibeKachel(const QString &Ordner)
{
    QImage kachel(96, 96, QImage::Format_RGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            kachel.setPixel(x, y, qRgb(200 + (x * 3) % 40, 210 + (y * 5) % 30, 190 + ((x + y) * 2) % 50));
    const QString pfad = QDir(Ordner).filePath(QStringLiteral("papier.png"));
    kachel.save(pfad);
    return pfad;
}

// The text of 200 characters that follows its box with the font.
inline QString langerText()
{
    QString t;
    const QString satz = QStringLiteral("Ein Sommertag am See mit Booten, Wolken und Kindern. ");
    while (t.size() < 200)
        t += satz;
    return t.left(200);
}

inline TextTyp text(const QString &inhalt, int left, int top, qint32 verhalten)
{
    TextTyp t;
    t.Text = inhalt;
    t.Left = qint16(left);
    t.Top = qint16(top);
    t.Schrift.Name = QStringLiteral("Arial");
    t.Schrift.Groesse = 10;
    t.Groessenverhalten = verhalten;
    return t;
}

inline SeiteTyp seite(const QStringList &Bilder, const QString &Kachel)
{
    SeiteTyp s;
    s.Hintergrund = Kachel;
    s.Hintergrundfarbe = 0xE0E0E0;
    s.Bilder.redim(0, kBilder);
    for (int i = 1; i <= kBilder; ++i) {
        BildTyp &b = s.Bilder[i];
        b.Datei = Bilder[(i - 1) % Bilder.size()];
        b.Left = qint16(10 + ((i - 1) % 10) * 125);
        b.Top = qint16(10 + ((i - 1) / 10) * 95);
        b.Width = 110;
        b.Height = 80;
        b.OriginalBreite = 2000;
        b.OriginalHoehe = 1500;
        if (i % 2 == 0)
            b.Rahmenstring() = QString::fromLatin1(kRahmen);
    }
    s.Texte.redim(0, kTexte);
    for (int i = 1; i <= kTexte; ++i) {
        const int spalte = (i - 1) % 10;
        const int zeile = (i - 1) / 10;
        if (i == 1) {
            s.Texte[i] = text(langerText(), 10, 960, 1);
            continue;
        }
        const qint32 verhalten = zeile == 0 ? 1 : zeile == 1 ? 2 : 0;
        const QString inhalt = verhalten == 2 ? QStringLiteral("Text %1 bricht in seinen Kasten um").arg(i)
                                              : QStringLiteral("Text %1").arg(i);
        s.Texte[i] = text(inhalt, 10 + spalte * 125, 590 + zeile * 55, verhalten);
        s.Texte[i].UmbruchImWort = 0;
    }
    s.Panoramen.redim(0, kPanoramen);
    for (int i = 1; i <= kPanoramen; ++i) {
        PanoramaTyp &p = s.Panoramen[i];
        p.Left = qint16(10 + (i - 1) * 250);
        p.Top = 770;
        p.Width = 220;
        p.Height = 80;
        p.BildAnzahl = -1;
    }
    s.Suchmaschinen.redim(0, kSuchmaschinen);
    for (int i = 1; i <= kSuchmaschinen; ++i) {
        SuchmaschineTyp &m = s.Suchmaschinen[i];
        m.Left = qint16(10 + (i - 1) * 250);
        m.Top = 870;
        m.Width = 200;
        m.Height = 60;
    }
    return s;
}

// Shows the panoramas and search boxes that the page's rebuild left unshown, at their records'
// places, as plain controls.
inline void zeigeUebrige(frmNotePad *w)
{
    const SeiteTyp &s = Seitendaten[w->Tag()];
    const auto zeige = [](QWidget *c, const auto &satz) {
        if (!c || c->isVisible())
            return;
        c->setGeometry(satz.Left, satz.Top, satz.Width, satz.Height);
        c->show();
    };
    for (int i = 1; i <= kPanoramen; ++i)
        zeige(ladeElement<Orbik>(w, i), s.Panoramen[i]);
    for (int i = 1; i <= kSuchmaschinen; ++i)
        zeige(ladeElement<SuchMaschine>(w, i), s.Suchmaschinen[i]);
}

// Selects every element of the page once, pictures first, the last search box the focus.
inline void waehleAlle(frmNotePad *w)
{
    int shift = 0;
    const auto waehle = [&](const char *typ, int n) {
        for (int i = 1; i <= n; ++i) {
            w->SetzAnker(QString::fromLatin1(typ), i, shift);
            shift = 1;
        }
    };
    waehle("Bild", kBilder);
    waehle("Text", kTexte);
    waehle("Panorama", kPanoramen);
    waehle("Suchmaschine", kSuchmaschinen);
}

} // namespace benchseite
