/*
 * Switches menu items between two caption sets decoded as UTF-8; the language is settled once,
 * before the first item is touched.
 */
#include "pagewindow/menu_captions.h"

#include "base/program_options.h"

#include <QAction>
#include <QString>

void beschrifteMenues(std::initializer_list<Menuebeschriftung> Tabelle)
{
    const bool deutsch = Optionen.Sprache == QLatin1String("deutsch");
    if (!deutsch && Optionen.Sprache != QLatin1String("englisch"))
        return;
    for (const Menuebeschriftung &z : Tabelle)
        z.Eintrag->setText(QString::fromUtf8(deutsch ? z.Deutsch : z.Englisch));
}
