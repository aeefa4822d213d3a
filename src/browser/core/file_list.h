#pragma once
// The picture browser's file list (the hidden list box `File1`): the names of the files of one
// folder that match a pattern, each with a selection flag. The flags are the browser's
// selection; the picture tools read the list, its folder and its flags.

#include <QString>
#include <QStringList>

#include <vector>

class DateiListe {
public:
    // The folder listed ("" until one is set).
    const QString &Path() const { return m_pfad; }
    // Lists the files of a folder. The same folder again reads it anew and keeps the flags of
    // the names still there; another folder clears every flag. False, and nothing changes, when
    // the path is no folder that can be read.
    bool setPath(const QString &pfad);

    // One pattern or several joined by ";" ("*.jpg;*.jpeg"); wildcards match without regard
    // to case and "*.*" matches every name. A new pattern reads the folder anew.
    const QString &Pattern() const { return m_muster; }
    void setPattern(const QString &muster);

    // Reads the folder anew; every flag is cleared.
    void Refresh();

    int ListCount() const { return int(m_namen.size()); }
    // The name at index i, without folder; "" outside the list.
    QString List(int i) const;
    bool Selected(int i) const;
    void setSelected(int i, bool an);

    // Every name in list order.
    const QStringList &namen() const { return m_namen; }
    // The selected names in list order.
    QStringList ausgewaehlteNamen() const;
    // The number of selected entries.
    int anzahlAusgewaehlt() const;
    // Sets every flag.
    void alleAuswaehlen();

    // Whether a name matches a pattern of the kind above.
    static bool passt(const QString &name, const QString &muster);

private:
    void lies(bool auswahlBehalten);

    QString m_pfad;
    QString m_muster = QStringLiteral("*.*");
    QStringList m_namen;
    std::vector<bool> m_auswahl;
};
