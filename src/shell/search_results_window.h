#pragma once
// The pages that a search box's search found in the editor: a small window beside the page
// windows listing them by title (the page's name where it has none) with their descriptions;
// a double click or Enter on one opens it through the main window's page navigation and closes
// the list. Only one list stands at a time: a new search replaces it.

#include "htmlexport/search_request.h"

#include <QDialog>

class QListWidget;
class QListWidgetItem;

class FrmSuchergebnis : public QDialog {
    Q_OBJECT
public:
    FrmSuchergebnis(const QString &Suchtext, const QList<Suchtreffer> &Treffer, QWidget *parent = nullptr);

    QListWidget *LstSeiten = nullptr;

    // Opens the page of the list's row and closes the window.
    void oeffne(int Zeile);

    // The list that stands, if any.
    static FrmSuchergebnis *offenes();

private:
    QList<Suchtreffer> m_treffer;
};

// Installs the window as the editor search's list of results.
void installiereSuchergebnisfenster();
