#pragma once
// What an HTML export wrote: a run of the HTML album owns one for the whole run (its mail step
// packs the files it names), and a page written as HTML outside a run has one of its own for
// that page. It keeps every file the page writer handed out a reference for, with the page and
// the element it was written for, the copies written or named in each folder, and the answers
// "Ja Alle" and "Nein Alle" to the overwrite question, which hold for the rest of the export.
// A run's record also leads to the run's gathering (html_gathering.h).

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class HtmlSammlung;
class HtmlBildvorarbeit;
struct HtmlKopientafel;

// One reference handed out: the file as a path relative to the page's folder, not
// percent-encoded (so any legal name, ";" included, travels whole).
struct HtmlGeschriebeneDatei {
    QString seite;   // the page's name in the album; empty outside a run
    QString element; // the element that asked for it ("Bild 2", "Link von Text 1", "Musik" ...);
                     // empty outside a run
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
    // Sammlung: the gathering of the run the record belongs to, or none.
    explicit HtmlSchreibprotokoll(HtmlSammlung *Sammlung = nullptr);
    ~HtmlSchreibprotokoll();
    HtmlSchreibprotokoll(HtmlSchreibprotokoll &&) noexcept;
    HtmlSchreibprotokoll &operator=(HtmlSchreibprotokoll &&) noexcept;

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

    // The gathering of the HTML album run the pages are written for; nullptr for a page written
    // on its own and for a file asked for outside a run.
    HtmlSammlung *sammlung = nullptr;

    // The run's workers that decode the pictures of the coming pages ahead
    // (html_picture_prefetch.h); nullptr where the writer does all the work itself.
    HtmlBildvorarbeit *vorarbeit = nullptr;

    // The copies written or named in each folder for this record (html_picture_files.cpp): a
    // new record names its copies afresh.
    HtmlKopientafel &kopien();

private:
    std::vector<HtmlGeschriebeneDatei> m_dateien;
    std::unique_ptr<HtmlKopientafel> m_kopien;
};
