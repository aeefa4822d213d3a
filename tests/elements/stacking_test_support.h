#pragma once
// A page in slot 1 described in a short notation, and a recorder in place of the page window.
//
// An element is written as a kind letter and its index: "t3" text 3, "b1" picture 1, "p2"
// panorama 2, "s1" search box 1. In a stacking list the letter also gives the stored kind word:
// lower case for the stored word ("b1" is ("bild", 1)), upper case for the capitalised word
// ("B1" is ("Bild", 1)), and "x" for a word the program does not know ("x1" is ("rahmen", 1)).

#include "album/album_model.h"
#include "elements/core/stacking_controls.h"
#include "elements/core/stacking_list.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

// A list of elements written with spaces between them: L("t1 b2") is {"t1", "b2"}.
inline QStringList L(const char *elemente)
{
    return QString::fromUtf8(elemente).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Stands in for the page window: keeps the canvas order of the controls (bottom to top) and
// every raise in the order it came.
class KontrollenRecorder : public EbenenFenster {
public:
    QStringList canvas;       // bottom first
    QStringList angehoben;    // every raise, in order
    QSet<QString> nichtGeladen; // controls the window does not have
    QList<int> seiten;        // the slot of every raise

    bool bringeNachVorn(int Seite, Elementart Art, int Index) override;
};

class StackingFixture : public ::testing::Test {
protected:
    KontrollenRecorder fenster;

    void SetUp() override;
    void TearDown() override;

    // Slot 1 holds a page with these live and deleted elements (every element array exists;
    // records not named are deleted fillers). The page window of the slot is open, its
    // canvas holding the live elements' controls in the given order.
    void seite(const QStringList &lebend, const QStringList &geloescht = {});
    // Sets the stacking list of slot 1 and gives each named element its position as Ebene.
    void liste(const QStringList &eintraege, bool ebenenSetzen = true);
    // The stacking list of slot 1, positions 1..n.
    QStringList liste() const;

    // The record fields of an element of slot 1.
    static qint32 &ebene(const QString &element);
    static qint16 &frei(const QString &element);

    // Calls SetzeEbene on slot 1.
    static void setze(const QString &element, const QString &aktion);

    static bool geaendert() { return SeitenStatusListe[1].Geaendert != 0; }

    // Every live element of slot 1 stands in the list once, at the position its Ebene holds,
    // and the list holds nothing else.
    static ::testing::AssertionResult invariantenGelten();
};
