#pragma once
// The program's own modal folder chooser. A caller sets PfadSuchenErgebnis to the folder to
// start in, shows the window modally and then finds in PfadSuchenErgebnis the chosen folder
// (without a trailing '/' except for the root "/"), or "cancel". A start folder that has gone
// opens its nearest parent that is still there (or the home folder). The place box shows the
// folder that OK takes: the one opened in the folder list, not merely the highlighted line.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
namespace ordnerlisten {
class Ortsauswahl;
}

// Before the chooser: the start folder; after it: the chosen folder or "cancel".
extern QString PfadSuchenErgebnis;

class PfadSuchen : public QDialog {
    Q_OBJECT
public:
    explicit PfadSuchen(QWidget *parent = nullptr);

    // The folder open in the folder list (not merely the highlighted line).
    QString Dir1Path() const { return m_pfad; }
    // Opens a folder in the folder list; false (and nothing changes) when it is no folder.
    bool setzeDir1Path(const QString &pfad);

    void Drive1_Change();
    void cmdNewDir_Click();
    void OK_Click();
    void Abbrechen_Click();

public Q_SLOTS:
    // Esc, and the close box: the same as Abbrechen.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    // The drive list: the mounted volumes (their root folders); it shows the open folder.
    ordnerlisten::Ortsauswahl *Drive1 = nullptr;
    // The folder list: the open folder's parents, the open folder and its subfolders.
    QListWidget *Dir1 = nullptr;
    QPushButton *OK = nullptr;
    QPushButton *Abbrechen = nullptr;
    QPushButton *cmdNewDir = nullptr;
    QLineEdit *txtNewDir = nullptr;

    void fuelleDir1();
    void waehleLaufwerkFuer(const QString &pfad);
    void Dir1_DoubleClick(QListWidgetItem *item);

    QString m_pfad;
    bool m_beantwortet = false;
    bool m_laufwerkSperre = false;
};
