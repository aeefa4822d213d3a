#pragma once
// "Alle Seiten inkl. Vorlage": one change made to every page of the album and to both of its
// templates at once, open and closed pages alike, without opening a window.

#include "album/album_records.h"

#include <QStringList>

#include <functional>

// Makes Aenderung on the page template and the cover template (and on the page of an open
// template window, which is rebuilt), on every open page (marked changed and rebuilt in its
// window) and on every closed page: its file is read into a slot without a window, changed,
// written back under its own name without a question, and the slot is released. The album is
// marked changed. A closed page that has never been saved is left alone: it is made from the
// page template when opened. A closed page whose file cannot be read or written (or whose
// stored file name a plain save may not write to) is skipped and the others go on; all of
// them are named in one message at the end. Returns the names of the pages skipped.
// With Vorlagen NurSeitenvorlage the cover template (and an open cover template window) keeps
// its page as it was.
enum class Vorlagenwahl { Beide, NurSeitenvorlage };
QStringList aendereAlleSeiten(const std::function<void(SeiteTyp &Seite)> &Aenderung,
                              Vorlagenwahl Vorlagen = Vorlagenwahl::Beide);
