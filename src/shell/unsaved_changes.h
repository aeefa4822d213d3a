#pragma once
// The question put before an album with unsaved changes is given up: it lists the album
// and its changed open pages and offers to save them ("Ja"), to discard them ("Nein") or
// to cancel the whole action ("Abbrechen").

#include <QDialog>
#include <QStringList>

class GrafikButton;
class QLabel;

// What the question lists: the album (when it is marked changed) and its changed open
// pages in page-list order.
struct UngespeicherteDateien {
    bool AlbumGeaendert = false;
    QString AlbumName;
    QStringList Seiten;
};

// What the question lists for the open album: the album when its changed flag is set, and
// every page of its list that is open in a slot whose changed flag is set.
UngespeicherteDateien ungespeicherteDateienDesAlbums();

// The list text: the album's name indented by two blanks, then each page indented by four,
// one per line.
QString ungespeicherteListe(const UngespeicherteDateien &dateien);

class FrmUngespFiles : public QDialog {
    Q_OBJECT
public:
    explicit FrmUngespFiles(const UngespeicherteDateien &dateien, QWidget *parent = nullptr);

    // 6 save, 7 discard, 2 cancel; closing the window without a button means cancel.
    int Ergebnis() const { return m_ergebnis; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    GrafikButton *Ja = nullptr;
    GrafikButton *Nein = nullptr;
    GrafikButton *Abbrechen = nullptr;

    void antworte(int ergebnis);

    int m_ergebnis = 2;
};

// Asks the question modally and returns its answer (6, 7 or 2), which it also leaves in
// DialogErgebnis.
int frageUngespeicherteDateien(const UngespeicherteDateien &dateien, QWidget *parent = nullptr);
// The same for the open album.
int frageUngespeicherteDateien(QWidget *parent = nullptr);
