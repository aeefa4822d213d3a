#pragma once
// What an HTML export wrote: a run of the HTML album owns one for the whole run (its mail step
// packs the files it names), and a page written as HTML outside a run has one of its own for
// that page. It keeps every file the page writer handed out a reference for, with the page and
// the element it was written for, and the answers "Ja Alle" and "Nein Alle" to the overwrite
// question, which hold for the rest of the export.

#include <QString>
#include <QStringList>

#include <vector>

// One reference handed out: the file as a path relative to the page's folder, not
// percent-encoded (so any legal name, ";" included, travels whole).
struct HtmlGeschriebeneDatei {
    QString seite;   // the page's name in the album; empty outside a run
    QString element; // the element that asked for it ("Bild 2", "Link von Text 1", "Musik" ...)
    QString datei;
};

// The remembered answer to the overwrite question of the plain copies.
enum class HtmlKopierAntwort {
    Fragen,   // ask for each file
    JaAlle,   // replace every further copy of another size without asking
    NeinAlle, // keep every further existing copy without asking
};

class HtmlSchreibprotokoll {
public:
    void notiere(const QString &Seite, const QString &Element, const QString &Datei)
    {
        m_dateien.push_back({Seite, Element, Datei});
    }
    // Every reference in the order handed out (a file asked for twice is there twice).
    const std::vector<HtmlGeschriebeneDatei> &eintraege() const { return m_dateien; }
    // The files alone, in the same order.
    QStringList dateien() const
    {
        QStringList d;
        d.reserve(qsizetype(m_dateien.size()));
        for (const HtmlGeschriebeneDatei &e : m_dateien)
            d << e.datei;
        return d;
    }

    HtmlKopierAntwort kopierAntwort = HtmlKopierAntwort::Fragen;

private:
    std::vector<HtmlGeschriebeneDatei> m_dateien;
};
