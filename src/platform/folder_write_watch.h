#pragma once
// Writes into the files of one folder, as the system reports them (inotify): a file written into
// and a file closed after writing, each with its name. One watch covers the whole folder, however
// many files it holds. QFileSystemWatcher reports a folder's names and attributes only, so a file
// rewritten in place under its name (`cat neu.jpg > alt.jpg`) passes it unseen.
//
// Reports come on the thread that owns the watch, from its event loop; a write of many blocks
// gives many reports of its name.

#include <QObject>
#include <QString>

class QSocketNotifier;

class Schreibwache : public QObject {
    Q_OBJECT
public:
    explicit Schreibwache(QObject *parent = nullptr);
    ~Schreibwache() override;

    // Watches the folder in place of the one watched so far (an empty path: none). False, and
    // nothing watched, when the system gives no watch (the reason in *fehler).
    bool beobachte(const QString &Ordner, QString *fehler = nullptr);
    // The folder watched ("" when none).
    const QString &ordner() const { return m_ordner; }

signals:
    // A file of the folder was written into, or closed after writing (its name in the folder).
    void geschrieben(const QString &Name);

private:
    void beende();
    void lies();

    QString m_ordner;
    int m_fd = -1;
    int m_wd = -1;
    quint64 m_runde = 0; // counts the watches ended
    QSocketNotifier *m_melder = nullptr;
};
