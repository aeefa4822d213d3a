#include "pagewindow/page_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/recent_albums.h"
#include "base/meldung.h"

#include <QAction>
#include <QCloseEvent>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

QString EinfuegeModus;

namespace {

QMap<int, QPointer<frmNotePad>> &fenster()
{
    static QMap<int, QPointer<frmNotePad>> f;
    return f;
}

QColor alsFarbe(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

} // namespace

Seitenarbeitsflaeche::Seitenarbeitsflaeche(QWidget *parent)
    : QWidget(parent)
    , Farbe(Qt::white)
{
    setObjectName(QStringLiteral("PicWorkspace"));
}

void Seitenarbeitsflaeche::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (BackPic.isNull())
        p.fillRect(rect(), Farbe);
    else
        p.drawTiledPixmap(rect(), QPixmap::fromImage(BackPic));
}

frmNotePad::frmNotePad(int Slot, Fensterrolle Rolle, QWidget *parent)
    : QWidget(parent)
    , m_tag(Slot)
    , m_rolle(Rolle)
{
    setObjectName(QStringLiteral("frmNotePad"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Menueleiste = new QMenuBar(this);
    layout->setMenuBar(Menueleiste);
    mnuFile = Menueleiste->addMenu(QStringLiteral("&Datei"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFOpen = mnuFile->addAction(QStringLiteral("Vorh. Seite Hinzu&fügen..."));
    mnuFOpen->setObjectName(QStringLiteral("mnuFOpen"));
    connect(mnuFOpen, &QAction::triggered, this, &frmNotePad::mnuFOpen_Click);
    mnuSeiteEntfernen = mnuFile->addAction(QStringLiteral("Seite &Entfernen"));
    mnuSeiteEntfernen->setObjectName(QStringLiteral("mnuSeiteEntfernen"));
    mnuSeiteEntfernen->setEnabled(!IstVorlage());
    connect(mnuSeiteEntfernen, &QAction::triggered, this, &frmNotePad::mnuSeiteEntfernen_Click);
    m_recentFiles.build(mnuFile, [this](int i) { mnuRecentFile_Click(i); });

    PicWorkspace = new Seitenarbeitsflaeche(this);
    layout->addWidget(PicWorkspace, 1);

    if (m_tag > 0)
        fenster().insert(m_tag, this);
}

frmNotePad::~frmNotePad()
{
    Form_Unload();
}

void frmNotePad::NeuZeichnen()
{
    SetzeSeitenHintergrund(m_tag);
    AktualisiereRecentMenue();
    PicWorkspace->update();
}

void frmNotePad::ZeigeHintergrund(const QImage &Bild, qint32 Farbe)
{
    PicWorkspace->BackPic = Bild;
    PicWorkspace->Farbe = alsFarbe(Farbe);
    PicWorkspace->update();
}

int frmNotePad::SpeicherDieseForm(bool Fragen, bool unter)
{
    if (m_tag <= 0)
        return SpeichernErledigt;
    return ::SpeicherDieseForm(m_tag, Fragen, unter);
}

void frmNotePad::ZeigeRecentFiles(const std::array<QString, 11> &Dateien)
{
    m_recentFiles.show(Dateien, RecentAlbumsMenu::EmptyEntries::Keep);
}

void frmNotePad::mnuRecentFile_Click(int Index)
{
    if (Index >= 1 && Index <= 10)
        AlbumOeffnen(RecentFiles[std::size_t(Index)]);
}

void frmNotePad::mnuFOpen_Click()
{
    QString pfad;
    SeiteOeffnen(0, pfad, false);
}

void frmNotePad::mnuSeiteEntfernen_Click()
{
    if (IstVorlage() || m_tag <= 0)
        return;
    const int r = SpeicherDieseForm(true, false);
    if (r == SpeichernAbgebrochen) {
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), 0,
                QStringLiteral("Abbruch"));
        return;
    }
    if (r == SpeichernFehlgeschlagen)
        return; // the writer has told the user; the page stays in the album

    const int k = FindeAlbumSeite(m_tag, QString());
    if (k > 0) {
        const int n = Album.Seitenanzahl;
        for (int i = k; i < n; ++i)
            Album.Seiten[i] = Album.Seiten[i + 1];
        Album.Seitenanzahl = qint16(n - 1);
        Album.Seiten.redimPreserve(Album.Seitenanzahl);
    }
    albumUi().AktualisiereAlbumExplorer();
    Album.Geaendert = -1;
    verhinderSpeichernBeimUnload = -1;
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    w->close();
}

bool frmNotePad::Form_QueryUnload()
{
    if (m_ohneFrage || m_entladen)
        return true;
    if (IstVorlage()) {
        if (IstSlot(m_tag)) {
            if (m_rolle == Fensterrolle::Seitenvorlage)
                Album.Seitenvorlage = Seitendaten[m_tag];
            else
                Album.Umschlagvorlage = Seitendaten[m_tag];
            // Once the window is gone its changes live in the album alone: the album keeps them
            // as unsaved work, so that no later save or close passes them by.
            if (SeitenStatusListe[m_tag].Geaendert != 0) {
                Album.Geaendert = -1;
                SeitenStatusListe[m_tag].Geaendert = 0;
            }
        }
        return true;
    }
    if (verhinderSpeichernBeimUnload == -1)
        return true;
    // A page that could not be written stays open as well, so nothing is lost.
    return SpeicherDieseForm(true, false) == SpeichernErledigt;
}

void frmNotePad::Form_Unload()
{
    if (m_entladen)
        return;
    m_entladen = true;
    if (m_tag > 0) {
        auto &f = fenster();
        const auto it = f.find(m_tag);
        if (it != f.end() && (it->isNull() || it->data() == this))
            f.erase(it);
        // Closing without a question is the album's own doing: it frees the slot itself.
        if (!m_ohneFrage)
            SeitenfensterEntladen(m_tag);
    }
}

void frmNotePad::SchliesseOhneFrage()
{
    m_ohneFrage = true;
    Form_Unload();
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    w->close();
}

void frmNotePad::closeEvent(QCloseEvent *event)
{
    if (!Form_QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void frmNotePad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The first resize shows the page's background.
    if (m_ersteGroesse && m_tag > 0) {
        m_ersteGroesse = false;
        SetzeSeitenHintergrund(m_tag);
    }
}

frmNotePad *SeitenfensterVon(int Seite)
{
    const auto &f = fenster();
    const auto it = f.constFind(Seite);
    return it == f.constEnd() ? nullptr : it->data();
}

QList<frmNotePad *> AlleSeitenfenster()
{
    QList<frmNotePad *> liste;
    for (const auto &p : fenster()) {
        if (p)
            liste.append(p.data());
    }
    return liste;
}
