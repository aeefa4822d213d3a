#pragma once
// The options dialog without its window: the state of every control, the change rules that run
// when a control changes (by the user or by the fill), the fill from the options record and the
// album, the text formats of the tab "Fonts" in their working copy, and the apply step. The
// window (options_window.h) shows this state and hands every user change to it.

#include "album/album_records.h"
#include "options/options_binding.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>

// One control as the dialog holds it.
struct Optionssteuerung {
    Feldart Art = Feldart::Haken;
    QString Text;      // number and text boxes; the selected entry of a list
    bool An = false;   // check boxes and option buttons
    qint32 Farbe = 0;  // colour boxes
    bool Enabled = true;
    QStringList Liste; // the entries of a list
    qint32 Min = 0;    // number boxes
    qint32 Max = 0;
};

// A font frame's preview label.
struct Schriftvorschau {
    QString Name;
    qreal Groesse = 10;
    bool Fett = false;
    bool Kursiv = false;
    bool Unterstrichen = false;
    qint32 Farbe = 0;
};

class Optionsformular {
public:
    // The controls in their state when the window loads.
    Optionsformular();

    // ---- the controls ----------------------------------------------------------------------
    const Optionssteuerung &steuerung(const QString &Name) const;
    bool hat(const QString &Name) const { return m_steuer.count(Name) != 0; }
    // Every control name.
    QStringList namen() const;

    // Called with a control's name after its state changed ("cmdOK" for "Übernehmen",
    // "lblUeberschriftTest0"/"1" for a preview).
    std::function<void(const QString &Name)> beiAenderung;

    // A new text in a number or text box: number boxes are cleaned to their range (with the
    // messages), then the change rules run. An equal text changes nothing.
    void setzeText(const QString &Name, const QString &Text);
    // A check box ticked or not; equal states change nothing.
    void setzeHaken(const QString &Name, bool An);
    // An option button selected (the others of its group are deselected) or deselected.
    void setzeOption(const QString &Name, bool An);

    // ---- the tab "Fonts" and the colour boxes ----------------------------------------------
    TextFormate ArbeitsFormate;
    std::array<Schriftvorschau, 2> Vorschau;
    // The font name or size chosen in frame i (0 heading, 1 normal text); an entry the list
    // does not hold changes nothing.
    void waehleSchrift(int i, const QString &Name);
    void waehleGroesse(int i, const QString &Groesse);
    // The font button of frame i: the common font dialog for the format, nothing else.
    void cmdUeberschriftFont_Click(int i);
    // A click on colour box k (0..7).
    void PicFontColor_Click(int k);

    // ---- state ------------------------------------------------------------------------------
    bool ImLaden = false;
    bool UebernehmenEnabled() const { return m_uebernehmen; }

    // ---- the steps --------------------------------------------------------------------------
    // Fills the controls from Optionen and Album.
    void fuelle();
    // The apply step: records, open pages, tool window, menus.
    void uebernehmen();
    // The hidden base-path row's folder button.
    void cmdPfadsuchen_Click();
    // "Speicher jetzt optimieren".
    void cmdSpeicherOptimieren_Click();

private:
    Optionssteuerung &st(const QString &Name);
    void neu(const QString &Name, Feldart Art, const QString &Text = QString(), bool An = false);
    void melde(const QString &Name);
    void setzeEnabled(const QString &Name, bool Enabled);
    // Ticks or unticks a check box or option button; true when its state changed.
    bool schalte(const QString &Name, bool An);
    void setzeUebernehmen(bool Enabled);
    void aenderungsregeln(const QString &Name);
    void schriftregel(int i, const QString &Steuerelement);
    void fuelleSchriften();
    // A name the font list lacks: the list shows the family installed in its place, when it
    // has it, without storing that family in the format.
    void zeigeErsatzschrift(int i, const QString &Name);
    // The font list shows the format's own font (step 4 of the font fill).
    void zeigeGespeicherteSchrift(int i);
    SchriftFormat &format(int i);
    void setzeFarbe(int k, qint32 Farbe);

    std::map<QString, Optionssteuerung> m_steuer;
    bool m_uebernehmen = false;
};

// The system's total memory in megabytes, from the text of /proc/meminfo (rounded, halves to
// even); 0 when the text names none.
qint32 gesamtspeicherMB(const QByteArray &Meminfo);

// The font sizes the size lists offer.
const QList<int> &Schriftgroessen();
