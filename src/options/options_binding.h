#pragma once
// The settings of the options dialog: which control edits which field of which record, as
// what kind of control, within which range, and the value a new album gets without a standard
// template. The one table drives the dialog's fill and its apply step.

#include "album/album_records.h"
#include "base/program_options.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <variant>
#include <vector>

enum class Feldart {
    Haken,   // check box: -1 ticked, 0 not
    Option,  // option button: -1 selected, 0 not
    Zahl,    // number box: the whole number it holds, cleaned to Min..Max
    Text,    // text box: its text
    Farbe,   // colour box: its colour (&HBBGGRR)
    Sprache, // the language buttons: "deutsch", "englisch"
};

using Optionsfeld = std::variant<qint16 AlbumTyp::*, qint32 AlbumTyp::*, QString AlbumTyp::*,
                                 qint16 ProgrammOptionen::*, qint32 ProgrammOptionen::*,
                                 QString ProgrammOptionen::*>;

struct Optionsbindung {
    QString Steuerelement; // the control's name
    Feldart Art;
    Optionsfeld Feld;
    qint32 Min = 0; // number boxes only
    qint32 Max = 0;
    std::optional<qint32> Standard;

    bool imAlbum() const;
    // The field's value: a number (flags and colours included) or a text.
    QVariant lies(const AlbumTyp &A, const ProgrammOptionen &O) const;
    void schreibe(AlbumTyp &A, ProgrammOptionen &O, const QVariant &Wert) const;
};

// The settings in the order the dialog fills them.
const std::vector<Optionsbindung> &Optionsbindungen();
// The row of a control, or null.
const Optionsbindung *bindungFuer(const QString &Steuerelement);

// The controls whose apply is a step of its own (grid, language) rather than a plain store.
bool istRasterOderSprache(const QString &Steuerelement);
