#pragma once
// The options dialog's view of the windows above it, recorded: the font list and the answers
// of the font and folder choosers are set by the test; what the apply step does to page
// windows, the tool window and the menus is recorded in order.

#include "base/program_options.h"
#include "options/options_services.h"

#include <QStringList>

#include <optional>

class Optionsrekorder : public Optionsdienste {
public:
    QStringList schriften = {QStringLiteral("Times New Roman"), QStringLiteral("Arial"), QStringLiteral("Courier New")};
    std::optional<SchriftFormat> schriftwahl;   // none: the font dialog is cancelled
    QString pfadwahl = QStringLiteral("cancel");
    QStringList aufrufe;                        // "Textfarbe 1 2 ff0000", "Neu 1 (Raster 10)", ...
    QStringList pfadStarts;

    QStringList schriftnamen() override { return schriften; }
    void zeigeSchriftdialog(SchriftFormat &Format) override
    {
        if (schriftwahl) {
            Format.Name = schriftwahl->Name;
            Format.Groesse = schriftwahl->Groesse;
            Format.Fett = schriftwahl->Fett;
            Format.Kursiv = schriftwahl->Kursiv;
        }
    }
    QString pfadSuchen(const QString &Start) override
    {
        pfadStarts << Start;
        return pfadwahl;
    }
    void speicherFreigeben(qint32 MB) override { aufrufe << QStringLiteral("Speicher %1").arg(MB); }
    void setzeTextfarbe(int Seite, int Text, qint32 Farbe) override
    {
        aufrufe << QStringLiteral("Textfarbe %1 %2 %3").arg(Seite).arg(Text).arg(Farbe, 0, 16);
    }
    void zeichneSeiteNeu(int Seite) override
    {
        // With the grid size the redraw sees.
        aufrufe << QStringLiteral("Neu %1 (Raster %2)").arg(Seite).arg(Optionen.RasterBreite);
    }
    void seitenSprachumschaltung(int Seite) override
    {
        aufrufe << QStringLiteral("Sprache %1 %2").arg(Seite).arg(Optionen.Sprache);
    }
    void hauptSprachumschaltung() override { aufrufe << QStringLiteral("Hauptsprache ") + Optionen.Sprache; }
    void setzeRasterknoepfe(bool Zeigen, bool Benutzen) override
    {
        aufrufe << QStringLiteral("Knoepfe %1 %2").arg(Zeigen).arg(Benutzen);
    }
};
