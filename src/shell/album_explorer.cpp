/*
 * Shows the album as a tree with two roots, the album with its pages and the templates, and turns
 * actions on the tree into changes of the global Album. rebuild() fills the tree from Album and
 * stores a role and a page number in each node; the other methods read these back instead of
 * relying on the text. An edited label goes from ExplorerDelegate to applyLabelEdit, which renames
 * the file and updates the model before the node takes the new text. Width changes are only
 * announced by a signal; the layout follows in resizeEvent.
 */
#include "shell/album_explorer.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/recent_albums.h"
#include "base/data_pictures.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "elements/dialog_look.h"
#include "htmlexport/generated_pages.h"
#include "platform/system_error.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

namespace {

// Both values are stored in column 0 of a node: its Knotenrolle as an int, and its page number
// counted from 1, or 0 for a node that is no page.
constexpr int RolleDaten = Qt::UserRole;
constexpr int SeiteDaten = Qt::UserRole + 1;

QIcon bild(const char *name)
{
    return QIcon(QPixmap::fromImage(Fensterbild(QString::fromLatin1(name))));
}

void log(const QString &zeile)
{
    if (DebugLog)
        Protokoll(QStringLiteral("Module 1 - AktualisiereAlbumExplorer - ") + zeile);
}

// A node whose tool tip is always its whole text, which the narrow pane may cut.
class Knoten : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The tip is derived from the display text at each request, so it follows a renaming without
    // being set again.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::ToolTipRole)
            return QTreeWidgetItem::data(column, Qt::DisplayRole);
        return QTreeWidgetItem::data(column, role);
    }
};

// The node belongs to nobody until the caller adds it to the tree or to another node. It starts
// without the editable flag, which rebuild() adds where renaming is allowed.
QTreeWidgetItem *knoten(const QString &text, Knotenrolle rolle, const char *bildname, int seite = 0)
{
    auto *k = new Knoten(QStringList(text));
    k->setData(0, RolleDaten, int(rolle));
    k->setData(0, SeiteDaten, seite);
    k->setIcon(0, bild(bildname));
    return k;
}

// The pictures of the two roots follow their state.
void zeigeZustand(QTreeWidgetItem *k)
{
    const Knotenrolle r = AlbumExplorerPane::Rolle(k);
    if (r == Knotenrolle::Album)
        k->setIcon(0, bild(k->isExpanded() ? "Album" : "AlbumZu"));
    else if (r == Knotenrolle::Vorlagen)
        k->setIcon(0, bild(k->isExpanded() ? "Vorlagen" : "VorlagenZu"));
}

// Renames Alt to Neu without ever replacing another file. The failure is reported.
bool benenneUm(const QString &Alt, const QString &Neu)
{
    QFile f(Alt);
    // QFile::rename fails when a file called Neu exists. That also covers a file that appeared
    // after the caller's own check.
    if (f.rename(Neu))
        return true;
    Meldung(Alt + QChar(13) + systemFehlertext(f.errorString()), meldung::Kritisch, QStringLiteral("Fehler"));
    return false;
}

// A new label is taken only when the explorer accepts it; a refused one keeps the old text.
class ExplorerDelegate : public QStyledItemDelegate {
public:
    ExplorerDelegate(AlbumExplorerPane *explorer, QTreeWidget *baum)
        : QStyledItemDelegate(baum)
        , m_explorer(explorer)
        , m_baum(baum)
    {
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *zeile = qobject_cast<QLineEdit *>(editor);
        if (!zeile)
            return;
        QTreeWidgetItem *k = m_baum->itemFromIndex(index);
        if (!k)
            return;
        // applyLabelEdit works on the current node, not on the index given here, so the edited
        // node has to be the current one first.
        if (m_baum->currentItem() != k)
            m_baum->setCurrentItem(k);
        QString neu = zeile->text();
        // The editor may be gone after a message box; the node is held by a lasting index.
        const QPersistentModelIndex knoten(index);
        int cancel = 0;
        m_explorer->applyLabelEdit(cancel, neu);
        // The value written is neu and not the editor's text, because applyLabelEdit may have put
        // the old name back into it. The index turns invalid when the node was removed in the
        // meantime, and then nothing is written.
        if (cancel == 0 && knoten.isValid())
            model->setData(knoten, neu, Qt::EditRole);
    }

private:
    AlbumExplorerPane *m_explorer;
    QTreeWidget *m_baum;
};

} // namespace

AlbumExplorerPane::AlbumExplorerPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAutoFillBackground(true);
    faerbe(this, QPalette::Window, QColor(0xC0, 0xC0, 0xC0));

    const Titelleiste titel = baueTitelleiste(this, QStringLiteral("  Album Explorer"), QStringLiteral("lblAExplorer"),
                                              QStringLiteral("imgAexplorerXButton"));
    lblAExplorer = titel.titel;
    lblAExplorer->setGeometry(0, 0, 134, 15);
    imgAexplorerXButton = titel.schliessbild;
    imgAexplorerXButton->setToolTip(QStringLiteral("Album Explorer schließen"));
    imgAexplorerXButton->move(120, 1);

    TbarAlbumExpl = new QToolBar(this);
    TbarAlbumExpl->setObjectName(QStringLiteral("TbarAlbumExpl"));
    TbarAlbumExpl->setIconSize(QSize(16, 16));
    TbarAlbumExpl->setGeometry(0, 16, 134, 24);
    // The first string of each pair serves as picture name, object name and the "Description"
    // property. moveButtonClicked compares that property in lower case, so a changed string has to
    // be changed there too.
    const std::pair<const char *, const char *> knoepfe[] = {{"ExplUp", "Seite Nach Oben"}, {"ExplDown", "Seite Nach Unten"}};
    for (const auto &[beschreibung, tipp] : knoepfe) {
        QAction *a = TbarAlbumExpl->addAction(bild(beschreibung), QString());
        a->setObjectName(QString::fromLatin1(beschreibung));
        a->setProperty("Description", QString::fromLatin1(beschreibung));
        a->setToolTip(QString::fromUtf8(tipp));
        // Nothing is selected yet; checkMoveButtons enables the buttons once a page becomes the
        // current node.
        a->setEnabled(false);
    }
    connect(TbarAlbumExpl, &QToolBar::actionTriggered, this, &AlbumExplorerPane::moveButtonClicked);

    AlbumExplorer = new QTreeWidget(this);
    AlbumExplorer->setObjectName(QStringLiteral("AlbumExplorer"));
    AlbumExplorer->setHeaderHidden(true);
    AlbumExplorer->setRootIsDecorated(true);
    AlbumExplorer->setIconSize(QSize(16, 16));
    AlbumExplorer->setGeometry(0, 40, 134, 200);
    // Labels are edited as in a classic tree: a click on the selected node or F2.
    AlbumExplorer->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // setItemDelegate does not take ownership; the tree is passed as the delegate's parent so that
    // it is deleted with the tree.
    AlbumExplorer->setItemDelegate(new ExplorerDelegate(this, AlbumExplorer));
    connect(AlbumExplorer, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *k) { zeigeZustand(k); });
    connect(AlbumExplorer, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *k) { zeigeZustand(k); });
    connect(AlbumExplorer, &QTreeWidget::itemDoubleClicked, this, &AlbumExplorerPane::nodeActivated);
    connect(AlbumExplorer, &QTreeWidget::currentItemChanged, this, &AlbumExplorerPane::checkMoveButtons);

    lblSizeAexplorer = new QLabel(this);
    lblSizeAexplorer->setObjectName(QStringLiteral("lblSizeAexplorer"));
    lblSizeAexplorer->setCursor(Qt::SizeHorCursor);
    // The grip has no place yet. The first resizeEvent with a height above 0 positions and shows
    // it.
    lblSizeAexplorer->hide();

    Akt = new QPushButton(this);
    Akt->setObjectName(QStringLiteral("Akt"));
    // The button is hidden, so its click is meant to come from code: it rebuilds the tree and then
    // refreshes the menu of recent albums.
    Akt->hide();
    connect(Akt, &QPushButton::clicked, this, [this] {
        rebuild();
        AktualisiereRecentMenue();
    });

    imgAexplorerXButton->installEventFilter(this);
    lblSizeAexplorer->installEventFilter(this);
}

// Takes the gauges into the pane, where resizeEvent keeps them at the bottom edge. Null is allowed
// and frees that space. Qt hides a widget when its parent changes, so showing it is left to the
// caller, and the new place applies from the next resize.
void AlbumExplorerPane::setGauges(QWidget *gauges)
{
    m_gauges = gauges;
    if (m_gauges && m_gauges->parentWidget() != this)
        m_gauges->setParent(this);
}

bool AlbumExplorerPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgAexplorerXButton && event->type() == QEvent::MouseButtonRelease) {
        collapse();
        return true;
    }
    if (watched == lblSizeAexplorer) {
        // The splitter: the width follows the cursor from the press to the release.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Screen coordinates are needed because the grip moves along with the pane's edge;
            // positions relative to the grip would shift during the drag.
            m_splitterStart = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            m_splitterBreite = width();
            return true;
        case QEvent::MouseMove:
            // A negative start width means that no drag is running. Pressed at x = 300 with a
            // width of 134, a move to 350 asks for 184, and a move to 100 would give -66 and is
            // held at 5.
            if (m_splitterBreite >= 0) {
                const int x = static_cast<QMouseEvent *>(event)->globalPosition().toPoint().x();
                setPreferredWidth(std::max(5, x - m_splitterStart.x() + m_splitterBreite));
            }
            return true;
        case QEvent::MouseButtonRelease:
            m_splitterBreite = -1;
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AlbumExplorerPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (h <= 0)
        return;
    const int baumTop = AlbumExplorer->y();
    // The 5 pixels at the right edge stay free for the grip. In the collapsed pane, 5 pixels wide,
    // nothing is left for the tree.
    const int baumBreite = std::max(0, w - 5);
    const int unten = m_gauges ? m_gauges->height() : 0;
    // Ten pixels stay free below the tree. With a height of 500, the tree at y = 40 and gauges 60
    // high, the tree gets 390 and ends at 430, and the gauges start at 440.
    AlbumExplorer->resize(baumBreite, std::max(0, h - 10 - baumTop - unten));
    if (m_gauges)
        m_gauges->setGeometry(m_gauges->x(), h - unten, baumBreite, unten);
    TbarAlbumExpl->resize(baumBreite, TbarAlbumExpl->height());
    lblAExplorer->resize(baumBreite, lblAExplorer->height());
    imgAexplorerXButton->move(lblAExplorer->x() + lblAExplorer->width() - imgAexplorerXButton->width() - 2,
                              imgAexplorerXButton->y());
    lblSizeAexplorer->setText(QString());
    // The grip starts 9 pixels before the right edge and reaches beyond it, where the pane clips
    // it. It overlaps the tree by 4 pixels, so it has to be raised above it to receive the mouse
    // there.
    lblSizeAexplorer->setGeometry(w - 9, 35, 25, std::max(0, h - 10));
    lblSizeAexplorer->show();
    lblSizeAexplorer->raise();
    imgAexplorerXButton->raise();
}

// The pane does not resize itself. It records the wanted width, never below 0, and the receiver of
// the signal has to apply it.
void AlbumExplorerPane::setPreferredWidth(int Pixel)
{
    m_breite = std::max(0, Pixel);
    Q_EMIT preferredWidthChanged();
}

void AlbumExplorerPane::collapse()
{
    // This width leaves just the strip that the grip covers, so the pane can be dragged open
    // again.
    setPreferredWidth(5);
}

void AlbumExplorerPane::restore()
{
    // 2010 twips.
    show();
    // At 15 twips to the pixel this gives 134, the width the constructor lays the controls out
    // for.
    setPreferredWidth(int(std::nearbyint(2010.0 / 15.0)));
}

// A null node also reads as Album. Callers that have to tell the two apart test the pointer first,
// as seitennummer and applyLabelEdit do.
Knotenrolle AlbumExplorerPane::Rolle(const QTreeWidgetItem *Knoten)
{
    return Knoten ? Knotenrolle(Knoten->data(0, RolleDaten).toInt()) : Knotenrolle::Album;
}

int AlbumExplorerPane::seitennummer(const QTreeWidgetItem *Knoten)
{
    return Knoten && Rolle(Knoten) == Knotenrolle::Seite ? Knoten->data(0, SeiteDaten).toInt() : 0;
}

void AlbumExplorerPane::rebuild()
{
    log(QStringLiteral("Start"));
    // This deletes every node, so QTreeWidgetItem pointers held from before are invalid
    // afterwards, and the selection is gone.
    AlbumExplorer->clear();
    log(QStringLiteral("Knoten definieren"));
    log(QStringLiteral("Knoten Album Zu"));
    // The album's and the pages' names can be edited; "Vorlagen" and its entries cannot.
    QTreeWidgetItem *album = knoten(Album.Name, Knotenrolle::Album, "AlbumZu");
    album->setFlags(album->flags() | Qt::ItemIsEditable);
    AlbumExplorer->addTopLevelItem(album);
    // The loop ends at the first page number without an entry. Page i is therefore always child i
    // - 1 of the album node, which selectNode counts on.
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        // Testing the flag here avoids putting the text together for every page when logging is
        // off.
        if (DebugLog)
            Protokoll(QStringLiteral("Module 1 - AktualisiereAlbumExplorer - Seite") + Album.Seiten[i].Name);
        QTreeWidgetItem *seite = knoten(Album.Seiten[i].Name, Knotenrolle::Seite, "Seite", i);
        seite->setFlags(seite->flags() | Qt::ItemIsEditable);
        album->addChild(seite);
    }
    // A node can be expanded only once it is in the tree, so this comes after addTopLevelItem.
    album->setExpanded(true);
    zeigeZustand(album);
    log(QStringLiteral("Knoten Vorlagen"));
    QTreeWidgetItem *vorlagen = knoten(QStringLiteral("Vorlagen"), Knotenrolle::Vorlagen, "VorlagenZu");
    AlbumExplorer->addTopLevelItem(vorlagen);
    vorlagen->addChild(knoten(QStringLiteral("Allgemein"), Knotenrolle::Allgemein, "Vorlage"));
    vorlagen->addChild(knoten(QStringLiteral("Seitenvorlage"), Knotenrolle::Seitenvorlage, "Vorlage"));
    vorlagen->addChild(knoten(QStringLiteral("Umschlagvorlage"), Knotenrolle::Umschlagvorlage, "Vorlage"));
    vorlagen->setExpanded(false);
    log(QStringLiteral("Ende"));
}

void AlbumExplorerPane::selectNode(int Knoten)
{
    QTreeWidgetItem *album = AlbumExplorer->topLevelItem(0);
    if (!album)
        return;
    // Number 1 is the album node and number 2 the first page, so 4 means child 2, which is page 3.
    // For a number without a page child() returns null and the selection stays.
    QTreeWidgetItem *k = Knoten == 1 ? album : album->child(Knoten - 2);
    if (k)
        AlbumExplorer->setCurrentItem(k);
}

QTreeWidgetItem *AlbumExplorerPane::selectedNode() const
{
    return AlbumExplorer->currentItem();
}

void AlbumExplorerPane::checkMoveButtons()
{
    const QTreeWidgetItem *k = AlbumExplorer->currentItem();
    const QList<QAction *> knoepfe = TbarAlbumExpl->actions();
    const auto setze = [&](bool an) {
        for (QAction *a : knoepfe)
            a->setEnabled(an);
    };
    // Roots have no parent. Neither they nor an empty selection can be moved.
    if (!k || !k->parent()) {
        setze(false);
        return;
    }
    if (Rolle(k->parent()) == Knotenrolle::Album)
        setze(true);
    // The template entries leave the buttons as they are.
}

void AlbumExplorerPane::moveButtonClicked(QAction *Button)
{
    AlbumExplorer->setFocus();
    const QTreeWidgetItem *k = AlbumExplorer->currentItem();
    const int p = seitennummer(k);
    // The number is 0 for a missing node and for any node that is not a page, so one test covers
    // both.
    if (p <= 0 || !Button)
        return;
    const QString beschreibung = Button->property("Description").toString().toLower();
    const int n = Album.Seitenanzahl;
    int ziel = 0;
    if (beschreibung == QLatin1String("explup")) {
        // Moving up wraps around: of 5 pages, page 3 goes to place 2 and page 1 to place 5.
        ziel = p >= 2 ? p - 1 : n;
    } else if (beschreibung == QLatin1String("expldown")) {
        if (p > n)
            return;
        // Moving down wraps the other way: of 5 pages, page 5 goes to place 1.
        ziel = p < n ? p + 1 : 1;
    } else {
        return;
    }
    VerschiebeSeite(p, ziel);
}

// Decides on a new label for the current node and carries the renaming out. Cancel is written only
// to refuse, so the caller has to pass 0; when it is still 0 on return, the caller puts NewString
// into the node. The node's own text is not touched here. The file is renamed before the model
// changes, so that a failed renaming leaves both as they were.
void AlbumExplorerPane::applyLabelEdit(int &Cancel, QString &NewString)
{
    QTreeWidgetItem *k = AlbumExplorer->currentItem();
    if (!k)
        return;
    const QString alt = k->text(0);
    const QString neu = NewString;
    const Knotenrolle rolle = Rolle(k);
    if (rolle != Knotenrolle::Album && rolle != Knotenrolle::Seite) {
        Cancel = -1; // the template entries keep their names
        return;
    }
    // Both directions are tested: a reserved page keeps its name, and no other page, nor the
    // album, can take a reserved one.
    if (IstSonderseite(neu) || IstSonderseite(alt)) {
        Meldung(QStringLiteral("Der Name ist reserviert und darf nicht verändert werden!"), meldung::Ausruf, QStringLiteral("Hinweis"));
        Cancel = -1;
        return;
    }

    if (rolle == Knotenrolle::Album) {
        // An unchanged name is accepted before any rule or file is looked at.
        if (neu == Album.Name)
            return;
        // The name becomes the album file's name: it follows the rules of page names.
        if (!pruefeSeitenname(neu)) {
            Cancel = -1;
            return;
        }
        const QString datei = Album.Verzeichnis + Album.Datei;
        // Only an album file is renamed: an album read from a template file leaves the template
        // where it is and gets a file of its own at the next save.
        if (!Album.Datei.endsWith(QLatin1String(".apr"), Qt::CaseInsensitive) || !ExistFileOrFolder(datei, false)) {
            // With folder and file name emptied, the album no longer points at the file it was
            // read from, and the changed mark records the new name as unsaved.
            Album.Verzeichnis.clear();
            Album.Datei.clear();
            Album.Name = neu;
            Album.Geaendert = -1;
            return;
        }
        const QString ziel = Album.Verzeichnis + neu + QStringLiteral(".apr");
        // Another album file of the new name is never replaced.
        if (!gleicheDatei(datei, ziel) && ExistFileOrFolder(ziel, false)) {
            Meldung(QStringLiteral("Album existiert mit dem Namen ") + neu
                        + QStringLiteral(" in dem gleichen Verzeichnis bereits.") + QChar(13)
                        + QStringLiteral("Das Album wird nicht umbenannt."), meldung::Ausruf, QStringLiteral("Warnung"));
            Cancel = -1;
            return;
        }
        // A different spelling of the same file still has to be renamed on disk; only an identical
        // path skips the step.
        if (!gleicheDatei(datei, ziel) || datei != ziel) {
            if (!benenneUm(datei, ziel)) {
                Cancel = -1;
                return;
            }
        }
        // Reached only when the file on disk carries the new name, so the model never names a file
        // that the renaming failed to produce.
        Album.Datei = neu + QStringLiteral(".apr");
        Album.Name = neu;
        return;
    }

    // A page.
    const int p = seitennummer(k);
    // The number comes from the node, and the album may have fewer pages by now; outside 1 to
    // Seitenanzahl there is no entry to rename.
    if (p < 1 || p > Album.Seitenanzahl) {
        Cancel = -1;
        return;
    }
    for (int i = 1; i <= Album.Seitenanzahl; ++i) {
        if (Album.Seiten[i].Name != neu)
            continue;
        // The match is the page itself: the name is unchanged and is accepted as it stands.
        if (i == p)
            return;
        Meldung(QStringLiteral("Name darf nur einmal vorkommen"), meldung::NurOk, QStringLiteral("Ungültiger Name"));
        // A duplicate is not refused through Cancel. The old name is handed back instead, and the
        // caller writes that into the node, so the label ends up unchanged.
        NewString = Album.Seiten[p].Name;
        return;
    }
    if (!pruefeSeitenname(neu)) {
        Cancel = -1;
        return;
    }

    Seiteneintrag &e = Album.Seiten[p];
    const QString datei = e.Verzeichnis + e.Datei;
    // An empty file name is tested on its own, because the joined path would then be just the
    // folder.
    const bool gespeichert = !e.Datei.isEmpty() && ExistFileOrFolder(datei, true);
    // The file keeps its folder; another file of the new name is never replaced, neither now
    // nor by the next save of a page whose own file is gone.
    const QString ziel = e.Verzeichnis + neu + QStringLiteral(".apg");
    // The exception for the page's own file holds only while that file exists. Renaming "Strand"
    // to "Meer" is refused when Meer.apg lies in the folder, whether or not the page has been
    // saved.
    if (!(gespeichert && gleicheDatei(datei, ziel)) && ExistFileOrFolder(ziel, false)) {
        Meldung(QStringLiteral("Eine Datei mit dem Namen ") + neu + QStringLiteral(".apg")
                    + QStringLiteral(" besteht bereits in dem gleichen Verzeichnis.") + QChar(13)
                    + QStringLiteral("Die Seite wird nicht umbenannt."), meldung::Ausruf, QStringLiteral("Warnung"));
        Cancel = -1;
        return;
    }
    // A page without a file has nothing to rename on disk, and an identical path needs no step
    // either.
    if (gespeichert && datei != ziel && !benenneUm(datei, ziel)) {
        Cancel = -1;
        return;
    }

    e.Name = neu;
    Album.Geaendert = -1;
    const int s = e.Fensterindex;
    // The page is open in a window only when its index is above 0 and names a valid slot. Its
    // title and its removal entry show the page name and have to follow.
    if (s > 0 && istSlot(s)) {
        setzeSeitentitel(s, neu);
        albumUi().setzeEntfernenTitel(s, neu + QStringLiteral(" entfernen"));
    }
    // A page without its file is written under the new name at the next save.
    if (!gespeichert && s > 0 && istSlot(s))
        SeitenStatusListe[s].Geaendert = -1;
    // Set for an unsaved page as well, so the entry's name and file name stay in step. It comes
    // after the file checks, which needed the old file name.
    e.Datei = neu + QStringLiteral(".apg");
}
