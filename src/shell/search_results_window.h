#pragma once
// The pages that a search box's search found in the editor: a small window beside the page
// windows listing them by title (the page's name where it has none) with their descriptions;
// a double click or Enter on one opens it through the main window's page navigation and closes
// the list. Only one list stands at a time: a new search replaces it. The list (object name
// "LstSeiten") shows its rows from the pages found as it draws them, so that a search that found
// every page of a large album lists them at once.

#include "htmlexport/search_request.h"

#include <QDialog>

class QListView;

class FrmSuchergebnis : public QDialog {
    Q_OBJECT
public:
    FrmSuchergebnis(const QString &Suchtext, const QList<Suchtreffer> &Treffer, QWidget *parent = nullptr);

    // Opens the page of the list's row and closes the window.
    void oeffne(int Zeile);

    // The list that stands, if any.
    static FrmSuchergebnis *offenes();

private:
    QList<Suchtreffer> m_treffer;
    QListView *LstSeiten = nullptr;
};

// Installs the window as the editor search's list of results.
void installiereSuchergebnisfenster();
