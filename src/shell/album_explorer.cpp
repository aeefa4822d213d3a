// The album explorer pane at the left of the main window: the tree of the album's pages and
// templates, with the resource gauges at its bottom.

#include "shell/main_window.h"

#include "album/album_model.h"
#include "album/recent_albums.h"
#include "editing/window_pictures.h"
#include "shell/core/general_helpers.h"
#include "shell/core/globals.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>

namespace {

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

QTreeWidgetItem *knoten(const QString &text, Knotenrolle rolle, const char *bildname, int seite = 0)
{
    auto *k = new QTreeWidgetItem(QStringList(text));
    k->setData(0, RolleDaten, int(rolle));
    k->setData(0, SeiteDaten, seite);
    k->setIcon(0, bild(bildname));
    return k;
}

// The pictures of the two roots follow their state.
void zeigeZustand(QTreeWidgetItem *k)
{
    const Knotenrolle r = frmMDI::Rolle(k);
    if (r == Knotenrolle::Album)
        k->setIcon(0, bild(k->isExpanded() ? "Album" : "AlbumZu"));
    else if (r == Knotenrolle::Vorlagen)
        k->setIcon(0, bild(k->isExpanded() ? "Vorlagen" : "VorlagenZu"));
}

} // namespace

void frmMDI::baueExplorer()
{
    Picture1 = new QWidget(m_flaeche);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette pal = Picture1->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    Picture1->setPalette(pal);

    lblAExplorer = new QLabel(QStringLiteral("  Album Explorer"), Picture1);
    lblAExplorer->setObjectName(QStringLiteral("lblAExplorer"));
    lblAExplorer->setAutoFillBackground(true);
    QPalette tp = lblAExplorer->palette();
    tp.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    tp.setColor(QPalette::WindowText, Qt::white);
    lblAExplorer->setPalette(tp);
    lblAExplorer->setGeometry(0, 0, 134, 15);

    imgAexplorerXButton = new QLabel(Picture1);
    imgAexplorerXButton->setObjectName(QStringLiteral("imgAexplorerXButton"));
    imgAexplorerXButton->setPixmap(QPixmap::fromImage(Fensterbild(QStringLiteral("XButton"))));
    imgAexplorerXButton->setToolTip(QStringLiteral("Album Explorer schließen"));
    imgAexplorerXButton->setGeometry(120, 1, 12, 12);

    TbarAlbumExpl = new QToolBar(Picture1);
    TbarAlbumExpl->setObjectName(QStringLiteral("TbarAlbumExpl"));
    TbarAlbumExpl->setIconSize(QSize(16, 16));
    TbarAlbumExpl->setGeometry(0, 16, 134, 24);
    const std::pair<const char *, const char *> knoepfe[] = {{"ExplUp", "Seite Nach Oben"}, {"ExplDown", "Seite Nach Unten"}};
    for (const auto &[beschreibung, tipp] : knoepfe) {
        QAction *a = TbarAlbumExpl->addAction(bild(beschreibung), QString());
        a->setObjectName(QString::fromLatin1(beschreibung));
        a->setProperty("Description", QString::fromLatin1(beschreibung));
        a->setToolTip(QString::fromUtf8(tipp));
        a->setEnabled(false);
    }

    AlbumExplorer = new QTreeWidget(Picture1);
    AlbumExplorer->setObjectName(QStringLiteral("AlbumExplorer"));
    AlbumExplorer->setHeaderHidden(true);
    AlbumExplorer->setRootIsDecorated(true);
    AlbumExplorer->setIconSize(QSize(16, 16));
    AlbumExplorer->setGeometry(0, 40, 134, 200);
    connect(AlbumExplorer, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *k) { zeigeZustand(k); });
    connect(AlbumExplorer, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *k) { zeigeZustand(k); });

    lblSizeAexplorer = new QLabel(Picture1);
    lblSizeAexplorer->setObjectName(QStringLiteral("lblSizeAexplorer"));
    lblSizeAexplorer->setCursor(Qt::SizeHorCursor);
    lblSizeAexplorer->hide();

    baueSysinfo();

    Akt = new QPushButton(Picture1);
    Akt->setObjectName(QStringLiteral("Akt"));
    Akt->hide();
    connect(Akt, &QPushButton::clicked, this, [this] {
        AktualisiereAlbumExplorer();
        AktualisiereRecentMenue();
    });

    Picture1->installEventFilter(this);
}

bool frmMDI::explorerEreignis(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::Resize)
        Picture1_Resize();
    return false;
}

void frmMDI::Picture1_Resize()
{
    const int w = Picture1->width();
    const int h = Picture1->height();
    if (h <= 0)
        return;
    const int baumTop = AlbumExplorer->y();
    const int baumBreite = std::max(0, w - 5);
    AlbumExplorer->resize(baumBreite, std::max(0, h - 10 - baumTop - frmSysinfo->height()));
    frmSysinfo->setGeometry(frmSysinfo->x(), h - frmSysinfo->height(), baumBreite, frmSysinfo->height());
    TbarAlbumExpl->resize(baumBreite, TbarAlbumExpl->height());
    lblAExplorer->resize(baumBreite, lblAExplorer->height());
    imgAexplorerXButton->move(lblAExplorer->x() + lblAExplorer->width() - imgAexplorerXButton->width() - 2,
                              imgAexplorerXButton->y());
    lblSizeAexplorer->setText(QString());
    lblSizeAexplorer->setGeometry(w - 9, 35, 25, std::max(0, h - 10));
    lblSizeAexplorer->show();
    lblSizeAexplorer->raise();
    imgAexplorerXButton->raise();
}

void frmMDI::SetzeExplorerbreite(int Pixel)
{
    m_explorerbreite = std::max(0, Pixel);
    legeFlaechenAus();
}

void frmMDI::mnuAlbumExplorer_Click()
{
    // 2010 twips.
    Picture1->show();
    SetzeExplorerbreite(int(std::nearbyint(2010.0 / 15.0)));
}

Knotenrolle frmMDI::Rolle(const QTreeWidgetItem *Knoten)
{
    return Knoten ? Knotenrolle(Knoten->data(0, RolleDaten).toInt()) : Knotenrolle::Album;
}

int frmMDI::Seitennummer(const QTreeWidgetItem *Knoten)
{
    return Knoten && Rolle(Knoten) == Knotenrolle::Seite ? Knoten->data(0, SeiteDaten).toInt() : 0;
}

void frmMDI::AktualisiereAlbumExplorer()
{
    log(QStringLiteral("Start"));
    AlbumExplorer->clear();
    log(QStringLiteral("Knoten definieren"));
    log(QStringLiteral("Knoten Album Zu"));
    QTreeWidgetItem *album = knoten(Album.Name, Knotenrolle::Album, "AlbumZu");
    AlbumExplorer->addTopLevelItem(album);
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        if (DebugLog)
            Protokoll(QStringLiteral("Module 1 - AktualisiereAlbumExplorer - Seite") + Album.Seiten[i].Name);
        album->addChild(knoten(Album.Seiten[i].Name, Knotenrolle::Seite, "Seite", i));
    }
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

void frmMDI::WaehleExplorerKnoten(int Knoten)
{
    QTreeWidgetItem *album = AlbumExplorer->topLevelItem(0);
    if (!album)
        return;
    QTreeWidgetItem *k = Knoten == 1 ? album : album->child(Knoten - 2);
    if (k)
        AlbumExplorer->setCurrentItem(k);
}
