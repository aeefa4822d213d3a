#pragma once
// The effect list of the picture editing dialog: an ordered list of entry texts such as
// "Kontrast(5)" or "Zufall", with the empty entry as the insertion mark; its list file; and how
// an entry is taken apart and its parameters are read, alike on every machine.

#include <QString>
#include <QStringList>

class Effektliste
{
public:
    const QStringList &eintraege() const { return m_eintraege; }
    int anzahl() const { return int(m_eintraege.size()); }
    QString eintrag(int i) const { return m_eintraege.value(i); }
    // The selected entry, -1 when none is.
    int auswahl() const { return m_auswahl; }
    void setzeAuswahl(int i);

    // As the dialog starts: the empty entry alone, selected.
    void beginne();
    // Inserts an entry in front of the selected one (which moves down and stays selected);
    // with no selection the entry goes to the end.
    void einfuegen(const QString &text);
    // Removes the selected entry unless it is the empty one; the entry that moves into its
    // place becomes selected (none when it was the last). False when nothing was removed.
    bool loescheAuswahl();

    // Writes every entry as one line ended by CR LF, in Windows-1252 when that holds every
    // character, else in UTF-8; the file is replaced only once complete. False with the
    // system's reason in *fehler.
    bool speichere(const QString &Datei, QString *fehler = nullptr) const;
    // Replaces the list by the lines of a list file (UTF-8 when the bytes are valid UTF-8,
    // else Windows-1252; lines end with CR LF or LF) and selects the last entry. False, and the
    // list unchanged, when the file cannot be read or is too large to be a list.
    bool lade(const QString &Datei, QString *fehler = nullptr);

    // The bytes of a list file for these entries, and the entries of such bytes.
    static QByteArray dateiInhalt(const QStringList &eintraege);
    static QStringList zeilenVon(const QByteArray &inhalt);

    // The largest list file read (a list of effects is a few hundred bytes).
    static constexpr qint64 kGroessteDatei = 4 * 1024 * 1024;

private:
    QStringList m_eintraege;
    int m_auswahl = -1;
};

namespace effektliste {

// The parts of an entry: part 0 the word, parts 1, 2, ... its parameters, each trimmed; the text
// is split at "(", "," and ")" with a blank appended, so a closing ")" separates and an empty
// last parameter arrives as ")". The fifth parameter of "Rahmen" (a picture path, which may hold
// those characters itself) is all the text after the fourth "," up to the last ")", trimmed.
QStringList teile(const QString &eintrag);

// The parameter readers. Whole and number read a decimal number with "." as decimal point
// (blanks around it allowed); a whole number is rounded half to even and must fit 32 bits.
// False when the text is no such number.
bool ganzeZahl(const QString &text, qint32 &wert);
bool zahl(const QString &text, double &wert);
// The leading decimal number of a text, 0 when it starts with none; never fails.
double fuehrendeZahl(const QString &text);
// "True"/"False", "Wahr"/"Falsch" (any letter case) or a number, non-zero being true.
bool wahrheitswert(const QString &text, bool &wert);
// The text a truth value is written as.
inline QString wahrheitstext(bool wert) { return wert ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace effektliste
