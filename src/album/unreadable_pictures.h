#pragma once
// The pictures an album's open meets that are there but give no picture beyond those its check of
// every page named already (by their headers). While the open shows its first page, the page's
// picture elements note each such file with the loader's reason; the open then names them in one
// message, each file once. Outside an open nothing is noted: the element's own box says why it
// shows no picture.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class UnlesbareBilderBeimOeffnen {
public:
    // Genannt: the files named already, which are not noted again.
    explicit UnlesbareBilderBeimOeffnen(const QStringList &Genannt = {});
    ~UnlesbareBilderBeimOeffnen();
    UnlesbareBilderBeimOeffnen(const UnlesbareBilderBeimOeffnen &) = delete;
    UnlesbareBilderBeimOeffnen &operator=(const UnlesbareBilderBeimOeffnen &) = delete;

    // Notes the file Datei, which gives no picture for the reason Grund, while an open runs (the
    // first reason a file is noted with is kept); nothing otherwise.
    static void notiere(const QString &Datei, const QString &Grund);

    // The files noted so far, in the order first met, each with its reason.
    const std::vector<std::pair<QString, QString>> &bilder() const { return m_bilder; }
    // The message that names them: "Dieses Bild kann nicht gelesen werden:" (or "Diese Bilder
    // können nicht gelesen werden:") and a line "<file>: <reason>" for each; "" for none.
    QString meldungstext() const;
    // Shows that message (nothing for none) and forgets the files.
    void melde();

private:
    std::vector<std::pair<QString, QString>> m_bilder;
    QStringList m_genannt;
    UnlesbareBilderBeimOeffnen *m_aussen = nullptr;
};
