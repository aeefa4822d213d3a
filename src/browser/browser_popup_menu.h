#pragma once
// frmMenue: the picture browser's popup menu, one object that every browser window shares. It
// is made at its first use and stays; each item hands its command word to the browser window
// that opened the menu. Its submenu "Senden An" offers the files of the send-to folder as they
// were when the menu was made.

#include "browser/core/file_list.h"

#include <QList>
#include <QObject>
#include <QPointer>

class FrmBildviewer;
class QAction;
class QMenu;
class QPoint;

class FrmMenue : public QObject {
    Q_OBJECT
public:
    // The menu, made (and its send-to entries read) at the first call.
    static FrmMenue *instanz();
    // The menu when it has been made, else nullptr.
    static FrmMenue *vorhandeneInstanz();
    // Deletes the menu (a browser running alone closes); the next use makes it anew.
    static void entlade();

    ~FrmMenue() override;

    // The popup itself, the menu's window: its items are found by their object names.
    QMenu *popup() const { return Bild; }

    // The send-to folder as it was read, ending with '/' ("" when there is none), and its files.
    QString sendenAnOrdner() const { return m_sendenAnOrdner; }
    const DateiListe &File1() const { return m_file1; }

    // The item that sends Befehl (nullptr for a word no item sends).
    QAction *eintrag(const QString &Befehl) const;

    // Opens the menu at a place of the screen for the browser window Oeffner, and returns at once.
    void zeige(FrmBildviewer *Oeffner, const QPoint &Ort);
    // The browser window that opened the menu last.
    FrmBildviewer *oeffner() const { return m_oeffner; }

    // Sends the first selected file of the opener to send-to entry Index.
    void SendToDest_Click(int Index);

private:
    // The controls; tests reach them by their object names.
    QMenu *Bild = nullptr; // the root of the popup
    QMenu *mnuBearbeiten = nullptr;
    QAction *mnuDrehen90rechts = nullptr;
    QAction *mnuDrehen90links = nullptr;
    QAction *mnuGroesse = nullptr;
    QAction *mnuMakeAVI = nullptr;
    QAction *mnuPanorama = nullptr;
    QAction *mnuAusschneiden = nullptr;
    QAction *mnuKopieren = nullptr;
    QAction *mnuEinfuegen = nullptr;
    QAction *mnuLoeschen = nullptr;
    QAction *mnuDrucken = nullptr;
    QAction *mnuUmbenennen = nullptr;
    QAction *mnuEigenschaften = nullptr;
    QMenu *SendTo = nullptr;
    QList<QAction *> SendToDest; // 14 entries, the unused ones hidden

    FrmMenue();
    void Form_Load();
    void geklickt(const QString &Befehl);

    QPointer<FrmBildviewer> m_oeffner;
    QString m_sendenAnOrdner;
    DateiListe m_file1;
};
