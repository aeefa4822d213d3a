#pragma once
// The album explorer pane at the left of the main window (Picture1): the tree of the album's
// pages and templates under its title and two move buttons, the splitter at its right edge and
// the resource gauges at its bottom. Renaming a node renames the album's or the page's file;
// opening a node is the main window's command.

#include <QPoint>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// What an explorer node stands for (kept in the node, never read from its text).
enum class Knotenrolle { Album = 1, Seite, Vorlagen, Allgemein, Seitenvorlage, Umschlagvorlage };

class AlbumExplorerPane : public QWidget {
    Q_OBJECT
public:
    explicit AlbumExplorerPane(QWidget *parent = nullptr);

    // The frame kept at the pane's bottom, below the tree (the resource gauges).
    void setGauges(QWidget *gauges);

    // Rebuilds the tree from the album.
    void rebuild();
    // Node Knoten (1 the album, k + 1 page k) becomes the selected one.
    void selectNode(int Knoten);
    // The selected node, or null.
    QTreeWidgetItem *selectedNode() const;
    // The node's role and, for a page, its page number.
    static Knotenrolle Rolle(const QTreeWidgetItem *Knoten);
    static int seitennummer(const QTreeWidgetItem *Knoten);

    // Enables the two move buttons for a selected page, disables them for a root node.
    void checkMoveButtons();
    // Checks and applies the new label NewString of the selected node (the album or a page,
    // renaming its file); Cancel -1 keeps the old label, a changed NewString is shown instead.
    void applyLabelEdit(int &Cancel, QString &NewString);
    // The move buttons ("ExplUp", "ExplDown") move the selected page, around the list's ends.
    void moveButtonClicked(QAction *Button);

    // The width the main window gives the pane, in pixels.
    int preferredWidth() const { return m_breite; }
    void setPreferredWidth(int Pixel);
    // Collapses the pane to a thin strip, or shows it again at its first width.
    void collapse();
    void restore();

Q_SIGNALS:
    // A node was double-clicked: the main window opens what it stands for.
    void nodeActivated();
    // The preferred width changed: the main window lays itself out again.
    void preferredWidthChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *lblAExplorer = nullptr;
    QLabel *imgAexplorerXButton = nullptr;
    QToolBar *TbarAlbumExpl = nullptr;
    QTreeWidget *AlbumExplorer = nullptr;
    QLabel *lblSizeAexplorer = nullptr;
    QPushButton *Akt = nullptr;
    QWidget *m_gauges = nullptr;

    int m_breite = 139;
    QPoint m_splitterStart;    // the cursor at the splitter's press
    int m_splitterBreite = -1; // the pane's width at the press; -1: no drag
};
