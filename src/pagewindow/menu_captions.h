#pragma once
// The menu captions in German or English, as the main window's and the page windows' menu bars
// switch them: each item with its caption in both languages.

#include <initializer_list>

class QAction;

struct Menuebeschriftung {
    QAction *Eintrag;
    const char *Deutsch;
    const char *Englisch;
};

// Sets each item's caption in the language of Optionen.Sprache ("deutsch" or "englisch",
// compared exactly), in the order given; any other value changes nothing.
void beschrifteMenues(std::initializer_list<Menuebeschriftung> Tabelle);
