#pragma once
// A test double that answers the HTML writer's overwrite question from a list, and the
// fixture of the link and picture-file tests.

#include "../album/album_test_support.h"

#include "htmlexport/html_links.h"
#include "htmlexport/html_picture_files.h"

#include <QDir>

#include <deque>
#include <optional>

class FrageUi : public RecorderUi {
public:
    std::deque<int> antworten; // answers to the overwrite question, then 0
    QStringList fragen;
    int frageKopieUeberschreiben(const QString &Text, const QString &Titel) override
    {
        fragen << Titel + QLatin1Char('|') + Text;
        if (antworten.empty())
            return 0;
        const int a = antworten.front();
        antworten.pop_front();
        return a;
    }
};

// An album in a program folder, with the question answered from FrageUi and an output folder
// "html/" for the pages.
class HtmlLinks : public AlbumFixture {
protected:
    FrageUi frageUi;
    QString aus;
    HtmlSchreibprotokoll protokoll; // what the references written so far wrote

    void SetUp() override
    {
        AlbumFixture::SetUp();
        setzeAlbumUi(&frageUi);
        aus = prog + QStringLiteral("html/");
        QDir().mkpath(aus);
    }
    QString link(const QString &text, int seite, int index = 0)
    {
        QString fehler;
        const std::optional<QString> r = LinkZiel(text, aus + QStringLiteral("p.htm"), seite, index, 0, 0, 0, 0, protokoll, &fehler);
        return r ? *r : QStringLiteral("<Fehler: ") + fehler + QLatin1Char('>');
    }
};
