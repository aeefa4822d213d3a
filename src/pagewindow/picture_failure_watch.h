#pragma once
// The picture elements of a page window that show a box in place of their file's picture, and
// when each is to be read again. A refusal of the moment (the file is missing or could not be
// opened, the decoder ended, took too long or could not be started, memory ran short:
// refusal::ofTheMoment) is no verdict on the file: such a picture is read again whenever its page
// is shown again (its window activated after it was left). Any of them is read again once its
// file changes (put back, replaced, its permissions changed, written in place), as the watches of
// the file's folder report it (its names and attributes, and the writes into its files): a file
// may not be watched by a user who may not read it, its folder may. A file refused for what its
// bytes are stays refused until then.
//
// The watch only tells which elements to read again; the window reads them
// (element_presentation.h).

#include "picture/refusal_reasons.h"
#include "platform/file_state.h"
#include "platform/folder_write_watch.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>

class Bildfehlerwache : public QObject {
    Q_OBJECT
public:
    explicit Bildfehlerwache(QObject *parent = nullptr);

    // Element shows no picture of the file Datei, refused with Grund; Stand is the file as it was
    // before it was read (file_state.h). Replaces what was noted of the element.
    void notiere(qint32 Element, const QString &Datei, const refusal::Refusal &Grund, const Dateistand &Stand);
    // Element shows its file's picture, or no longer shows a file.
    void vergiss(qint32 Element);
    void vergissAlle();

    // The page was left (another window became the active one): what is noted now was shown.
    void seiteVerlassen();
    // The elements noted with a refusal of the moment before the page was left last, in element
    // order: a page opened reads its files once, not again as its window first comes up.
    QList<qint32> vomAugenblick() const;
    // The elements whose file is no longer as it was read (also when it is gone), in element
    // order.
    QList<qint32> geaendert() const;
    // Whether anything is noted of the element.
    bool notiert(qint32 Element) const { return m_eintraege.contains(Element); }

    // The pause after the last report of a folder before ordnerGeaendert(): a write of many blocks
    // is reported again and again.
    static constexpr int kPauseMs = 300;

signals:
    // A folder of noted files reported a change and the reports have paused: geaendert() tells
    // which elements to read again.
    void ordnerGeaendert();

private:
    struct Eintrag {
        QString datei;
        bool vomAugenblick = false;
        bool verlassen = false; // noted before the page was left last
        Dateistand stand{};
    };
    // Watches exactly the folders of the noted files.
    void beobachteOrdner();

    QMap<qint32, Eintrag> m_eintraege;
    QFileSystemWatcher m_watcher;
    std::map<QString, std::unique_ptr<Schreibwache>> m_schreibwachen; // by folder
    QTimer m_pause;
};
