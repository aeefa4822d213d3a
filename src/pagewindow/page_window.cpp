#include "pagewindow/page_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/recent_albums.h"
#include "base/bgr_colour.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "elements/core/stacking_list.h"
#include "elements/input_codes.h"
#include "elements/selection_handle.h"
#include "elements/served_wait.h"
#include "htmlexport/search_request.h"
#include "pagewindow/element_presentation.h"
#include "pagewindow/main_window_services.h"
#include "pagewindow/navigation_button.h"
#include "pagewindow/page_menu_bar.h"
#include "pagewindow/picture_failure_watch.h"
#include "playmode/play_mode.h"
#include "pagewindow/selection_controller.h"
#include "pagewindow/workspace_geometry.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// The page window that became the active child last: activating it again (when the main
// window comes back to the front) is no new activation.
QPointer<frmNotePad> &zuletztAktiviert()
{
    static QPointer<frmNotePad> w;
    return w;
}

// Thickness of the scroll bars; size of the "-" and "+" buttons.
constexpr int scrollbarDicke = 17;

QPushButton *schrittknopf(const QString &Name, const QString &Text, QSize Groesse, QWidget *parent)
{
    auto *b = new QPushButton(Text, parent);
    b->setObjectName(Name);
    b->setFixedSize(Groesse);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setCursor(zeigerform(1));
    return b;
}

// Element controls load with the template's settings: hidden, the arrow pointer.
template <class T>
T *elementvorlage(QWidget *Eltern, const QString &Name)
{
    auto *w = new T(Eltern);
    w->setObjectName(Name);
    if constexpr (requires { w->SetzeMousePointer(1); })
        w->SetzeMousePointer(1);
    else
        w->setCursor(zeigerform(1));
    return w;
}

// Unloads every item of the array; the template stays.
template <class T>
void entladeAlle(Steuerelementfeld<T> &Feld)
{
    for (int i = Feld.UBound(); i >= 1; --i)
        Feld.Unload(i);
}

// The raising of element controls for the stacking list: the control in front of every other
// element of its window.
class Seitenebenen : public EbenenFenster {
public:
    bool bringeNachVorn(int Seite, Elementart Art, int Index) override
    {
        frmNotePad *w = SeitenfensterVon(Seite);
        QWidget *c = w ? w->steuerelement(Art, Index) : nullptr;
        if (!c)
            return false;
        w->ZOrder(c);
        return true;
    }
};

} // namespace

frmNotePad::frmNotePad(int Slot, Fensterrolle Rolle, QWidget *parent)
    : QWidget(parent)
    , m_tag(Slot)
    , m_rolle(Rolle)
    , m_arbeitsflaechenfarbe(0xC0C0C0)
{
    setObjectName(QStringLiteral("frmNotePad"));
    setWindowTitle(QStringLiteral("Seite"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bildfehler = new Bildfehlerwache(this);
    m_bildfehler->setObjectName(QStringLiteral("Bildfehlerwache"));
    connect(m_bildfehler, &Bildfehlerwache::ordnerGeaendert, this,
            [this] { zeigeBilderErneut(m_bildfehler->geaendert()); });
    m_menues = new PageMenuBar(this, *this);
    connect(&m_menues->einfuegemenue(), &QMenu::aboutToShow, this, &frmNotePad::aktualisiereEinfuegenMenue);
    aktualisiereEinfuegenMenue();
    baueSteuerelemente();
    layout->addWidget(Formflaeche, 1);

    if (m_tag > 0)
        trageSeitenansichtEin(m_tag, *this);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &frmNotePad::aktualisiereEinfuegen);
    Form_Load();
}

frmNotePad::~frmNotePad()
{
    Form_Unload();
}

void frmNotePad::baueSteuerelemente()
{
    Formflaeche = new QWidget(this);
    Formflaeche->setObjectName(QStringLiteral("Formflaeche"));
    Formflaeche->setAutoFillBackground(true);
    QPalette pal = Formflaeche->palette();
    pal.setColor(QPalette::Window, bgrFarbe(0x404040));
    Formflaeche->setPalette(pal);
    Formflaeche->installEventFilter(this);

    PicWorkspace = new Arbeitsflaeche(*this, Formflaeche);
    PicWorkspace->installEventFilter(this);

    // On the workspace, from the bottom up: the navigation buttons, the element controls, the
    // feedback frames, the handles.
    PicZurueck = new Navigationsbild(QStringLiteral("PicZurueck"), PicWorkspace);
    PicInhalt = new Navigationsbild(QStringLiteral("PicInhalt"), PicWorkspace);
    PicVor = new Navigationsbild(QStringLiteral("PicVor"), PicWorkspace);
    connect(PicZurueck, &Navigationsbild::Click, this, &frmNotePad::PicZurueck_Click);
    connect(PicInhalt, &Navigationsbild::Click, this, &frmNotePad::PicInhalt_Click);
    connect(PicVor, &Navigationsbild::Click, this, &frmNotePad::PicVor_Click);
    connect(PicZurueck, &Navigationsbild::DblClick, this, &frmNotePad::PicZurueck_DblClick);
    connect(PicInhalt, &Navigationsbild::DblClick, this, &frmNotePad::PicInhalt_DblClick);
    connect(PicVor, &Navigationsbild::DblClick, this, &frmNotePad::PicVor_DblClick);
    Image1.Erzeuge(PicWorkspace, [this](QWidget *e) {
        auto *b = elementvorlage<Bildelement>(e, QStringLiteral("Image1"));
        verbindeElement(b, &frmNotePad::Image1_MouseDown, &frmNotePad::Image1_MouseMove, &frmNotePad::Image1_MouseUp,
                        &frmNotePad::Image1_DblClick);
        return b;
    });
    Label1.Erzeuge(PicWorkspace, [this](QWidget *e) {
        auto *t = elementvorlage<Textelement>(e, QStringLiteral("Label1"));
        verbindeElement(t, &frmNotePad::Label1_MouseDown, &frmNotePad::Label1_MouseMove, &frmNotePad::Label1_MouseUp,
                        &frmNotePad::Label1_DblClick);
        return t;
    });
    Orbik1.Erzeuge(PicWorkspace, [this](QWidget *e) {
        auto *o = elementvorlage<Orbik>(e, QStringLiteral("Orbik1"));
        verbindeElement(o, &frmNotePad::Orbik1_MouseDown, &frmNotePad::Orbik1_MouseMove, &frmNotePad::Orbik1_MouseUp,
                        &frmNotePad::Orbik1_DblClick);
        return o;
    });
    Suchmaschine.Erzeuge(PicWorkspace, [this](QWidget *e) {
        auto *s = elementvorlage<SuchMaschine>(e, QStringLiteral("Suchmaschine"));
        connect(s, &SuchMaschine::Click, this, &frmNotePad::Suchmaschine_Click);
        connect(s, &SuchMaschine::MouseDown, this, &frmNotePad::Suchmaschine_MouseDown);
        connect(s, &SuchMaschine::MouseMove, this, &frmNotePad::Suchmaschine_MouseMove);
        connect(s, &SuchMaschine::MouseUp, this, &frmNotePad::Suchmaschine_MouseUp);
        connect(s, &SuchMaschine::Suchen, this, &frmNotePad::Suchmaschine_Suchen);
        return s;
    });
    Rueckmeldung = new Rahmenebene(PicWorkspace);
    m_teile.emplace(Seitenteile{*this, *PicWorkspace, *Rueckmeldung, Image1, Label1, Orbik1, Suchmaschine});
    // The handles, above the frames.
    m_auswahl = new SelectionController(teile());
    connect(m_auswahl, &SelectionController::auswahlGeaendert, this, &frmNotePad::setzeAuswahlbefehle);

    VScroll1 = new QScrollBar(Qt::Vertical, Formflaeche);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    HScroll1 = new QScrollBar(Qt::Horizontal, Formflaeche);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    for (QScrollBar *s : {VScroll1, HScroll1}) {
        s->setRange(0, 0);
        s->setSingleStep(20);
        s->setFocusPolicy(Qt::StrongFocus);
        s->setCursor(zeigerform(1));
    }
    VScroll1->resize(scrollbarDicke, 100);
    HScroll1->resize(100, scrollbarDicke);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmNotePad::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmNotePad::VScroll1_Change);

    cmdVminus = schrittknopf(QStringLiteral("cmdVminus"), QStringLiteral("-"), QSize(16, 17), Formflaeche);
    cmdVplus = schrittknopf(QStringLiteral("cmdVplus"), QStringLiteral("+"), QSize(16, 16), Formflaeche);
    cmdHminus = schrittknopf(QStringLiteral("cmdHminus"), QStringLiteral("-"), QSize(17, 16), Formflaeche);
    cmdHplus = schrittknopf(QStringLiteral("cmdHplus"), QStringLiteral("+"), QSize(17, 16), Formflaeche);
    connect(cmdVminus, &QPushButton::clicked, this, &frmNotePad::cmdVminus_Click);
    connect(cmdVplus, &QPushButton::clicked, this, &frmNotePad::cmdVplus_Click);
    connect(cmdHminus, &QPushButton::clicked, this, &frmNotePad::cmdHminus_Click);
    connect(cmdHplus, &QPushButton::clicked, this, &frmNotePad::cmdHplus_Click);

    baueEinfuegewerkzeug();

    // The scroll bars and the buttons cover the workspace's right and bottom strips.
    PicWorkspace->lower();
    SetzeMousePointer(0);
}

// ---- form -------------------------------------------------------------------------------------

void frmNotePad::Form_Load()
{
    m_auswahl->leere();
    keinFokus();
    PicWorkspace->move(0, 0);
    m_undo = std::make_unique<UndoRing>(m_tag);
    UndoVorher = UndoVorherTyp{};
    leereEinfuegewerkzeug();
    HintergrundGesetzt = 0;
    Sprachumschaltung();
}

QString frmNotePad::fokusTyp() const
{
    return m_auswahl->fokusTyp();
}

qint16 frmNotePad::fokusNr() const
{
    return m_auswahl->fokusNr();
}

void frmNotePad::setzeFokus(const QString &Typ, qint16 Nr)
{
    m_auswahl->setzeFokus(Typ, Nr);
}

void frmNotePad::keinFokus()
{
    m_auswahl->keinFokus();
}

void frmNotePad::Form_Activate()
{
    setzeAuswahlbefehle(fokusNr() != 0);
    m_auswahl->zeigeImHauptfenster();
    ToolUndoRedo();
    aktualisiereHauptbefehle();
    // The page's node in the album explorer (node 1 is the album); a template window is named
    // by no page entry and selects nothing.
    if (m_tag != 0) {
        for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
            if (Album.Seiten[i].Fensterindex == m_tag)
                hauptfenster().waehleExplorerKnoten(i + 1);
        }
    }
    // The page's music plays in play mode; editing stops any music.
    if (!Spielmodus)
        SpieleHintergrundmusik(QString());
    else if (istSlot(m_tag))
        SpieleHintergrundmusik(Seitendaten[m_tag].Musik);
    aktualisiereEinfuegen();
    Form_Resize();
    // The page is shown again: what could not be read then may be read now.
    zeigeBilderErneut(m_bildfehler->vomAugenblick());
}

void frmNotePad::Form_Deactivate()
{
    m_bildfehler->seiteVerlassen();
    if (istVorlage() && istSlot(m_tag) && SeitenStatusListe[m_tag].Geaendert != 0)
        vorlagenfensterUebernehmen(m_tag);
}

void frmNotePad::zeigeBilderErneut(const QList<qint32> &Elemente)
{
    // Showing a picture may run a message box, and the window may go meanwhile.
    const QPointer<frmNotePad> fenster(this);
    for (qint32 e : Elemente) {
        if (!fenster || m_entladen)
            return;
        ZeigeBildErneut(m_tag, e);
    }
}

bool frmNotePad::istMinimiert() const
{
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(parentWidget()))
        return sub->isMinimized();
    return window()->isMinimized();
}

void frmNotePad::Form_Resize()
{
    if (!isVisible())
        return;
    const auto *aktiv = qobject_cast<const frmNotePad *>(hauptfenster().aktivesKind());
    if (!aktiv || aktiv->Tag() != m_tag)
        return;
    if (m_tag == 0)
        return;
    if (istMinimiert() || Formflaeche->height() == 0)
        return;

    const int W = Formflaeche->width();
    const int H = Formflaeche->height();
    const int b = cmdHminus->height();
    // Each step on its own: a step that cannot be done is left and the next one runs.
    [&] {
        VScroll1->move(W - VScroll1->width(), 0);
        if (H - 3 * b < 0)
            return;
        VScroll1->resize(VScroll1->width(), H - 3 * b);
        if (H - 50 >= 1 && H - 50 <= GroessterScrollbereich)
            VScroll1->setPageStep(H - 50);
    }();
    [&] {
        HScroll1->move(0, H - HScroll1->height());
        if (W - 3 * b < 0)
            return;
        HScroll1->resize(W - 3 * b, HScroll1->height());
        if (W - 50 >= 1 && W - 50 <= GroessterScrollbereich)
            HScroll1->setPageStep(W - 50);
    }();
    cmdVminus->move(VScroll1->x(), VScroll1->height());
    cmdVplus->move(VScroll1->x(), VScroll1->height() + cmdVminus->height());
    cmdHminus->move(HScroll1->width(), HScroll1->y());
    cmdHplus->move(HScroll1->width() + cmdHminus->width(), HScroll1->y());
    passeArbeitsflaecheAn();
    if (!HintergrundGesetzt) {
        HintergrundGesetzt = -1;
        if (m_imEreignis)
            bestelleHintergrund(Hintergrundauftrag::Anwenden);
        else
            wendeHintergrundAn();
    }
    const std::array<int, 3> links = NavigationsLinks(W, PicZurueck->width(), PicInhalt->width(), PicVor->width());
    PicZurueck->move(links[0], 2);
    PicInhalt->move(links[1], 2);
    PicVor->move(links[2], 2);
    // No element control keeps the keyboard.
    VScroll1->setFocus();
    HScroll1->setFocus();
}

void frmNotePad::passeArbeitsflaecheAn()
{
    PicWorkspace->resize(Formflaeche->width() - PicWorkspace->x(), Formflaeche->height() - PicWorkspace->y());
}

void frmNotePad::aendereScrollbereich(QScrollBar *Leiste, int Max)
{
    // Only a changed range re-fits the workspace.
    if (Max == Leiste->maximum())
        return;
    Leiste->setMaximum(Max);
    passeArbeitsflaecheAn();
}

void frmNotePad::cmdHplus_Click()
{
    aendereScrollbereich(HScroll1, ScrollbereichPlus(HScroll1->maximum(), Optionen.Schritte.SchrittH, 8));
}

void frmNotePad::cmdHminus_Click()
{
    aendereScrollbereich(HScroll1, ScrollbereichMinus(HScroll1->maximum(), Optionen.Schritte.SchrittH));
}

void frmNotePad::cmdVplus_Click()
{
    aendereScrollbereich(VScroll1, ScrollbereichPlus(VScroll1->maximum(), Optionen.Schritte.SchrittV, 28));
}

void frmNotePad::cmdVminus_Click()
{
    aendereScrollbereich(VScroll1, ScrollbereichMinus(VScroll1->maximum(), Optionen.Schritte.SchrittV));
}

void frmNotePad::HScroll1_Change()
{
    PicWorkspace->move(-HScroll1->value(), PicWorkspace->y());
    passeArbeitsflaecheAn();
}

void frmNotePad::VScroll1_Change()
{
    PicWorkspace->move(PicWorkspace->x(), -VScroll1->value());
    PicWorkspace->resize(Formflaeche->width() - VScroll1->width() - PicWorkspace->x(),
                         Formflaeche->height() - HScroll1->height() - PicWorkspace->y());
}

void frmNotePad::SetzeMousePointer(int Zeiger)
{
    m_zeiger = Zeiger;
    // The workspace shows the form's pointer; the scroll bars, buttons, elements and handles
    // keep their own.
    Formflaeche->setCursor(zeigerform(Zeiger));
}

void frmNotePad::setzeAuswahlbefehle(bool Enabled)
{
    m_menues->setzeAuswahlbefehle(Enabled);
    for (int b : {6, 7, 9})
        hauptfenster().setzeToolbarEnabled(b, Enabled);
}

void frmNotePad::ToolUndoRedo()
{
    hauptfenster().setzeToolbarEnabled(11, m_undo->kannUndo());
    hauptfenster().setzeToolbarEnabled(12, m_undo->kannRedo());
}

// ---- workspace --------------------------------------------------------------------------------

bool frmNotePad::ziehtAlsFokus(const QString &Art, int Index) const
{
    return !Spielmodus && fokusTyp() == Art && fokusNr() == Index;
}

void frmNotePad::Suchmaschine_Click(int Index)
{
    if (!Spielmodus)
        SetzAnker(QStringLiteral("Suchmaschine"), Index, 0);
}

void frmNotePad::Suchmaschine_MouseDown(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (ziehtAlsFokus(QStringLiteral("Suchmaschine"), Index))
        Fokus_MouseDown(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Suchmaschine_MouseMove(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (ziehtAlsFokus(QStringLiteral("Suchmaschine"), Index))
        Fokus_MouseMove(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Suchmaschine_MouseUp(int Index, int Button, int Shift, qreal X, qreal Y, QPointF Bildschirmpunkt)
{
    if (ziehtAlsFokus(QStringLiteral("Suchmaschine"), Index))
        Fokus_MouseUp(8, Button, Shift, X, Y, Bildschirmpunkt);
}

void frmNotePad::Suchmaschine_Suchen(int Index)
{
    const SuchMaschine *s = Suchmaschine(Index);
    SucheTesten(m_tag, Index, s ? s->suchtext() : QString(), s && s->CheckGrossKlein());
}

void frmNotePad::rainclick(qint32 Index)
{
    if (!istSlot(m_tag) || Index < 1 || !Seitendaten[m_tag].Bilder.contains(Index))
        return;
    const BildTyp &b = Seitendaten[m_tag].Bilder[Index];
    if (b.Frei == -1)
        return;
    FolgeLink(b.Link, QStringLiteral("Bild"), m_tag, Index);
}

void frmNotePad::underwaterclick(qint32 Index)
{
    rainclick(Index);
}

void frmNotePad::ZOrder(QWidget *Steuerelement)
{
    Steuerelement->raise();
    Rueckmeldung->raise();
    m_auswahl->hebeAnker();
}

bool frmNotePad::istAktiv() const
{
    return hauptfenster().aktivesKind() == static_cast<const QWidget *>(this);
}

void frmNotePad::ButtonInDenVordergrund()
{
    ZOrder(PicVor);
    ZOrder(PicInhalt);
    ZOrder(PicZurueck);
}

// ---- page ---------------------------------------------------------------------------------------

void frmNotePad::ladeNavigationsbild(Navigationsbild *Bild, const QString &Pfad)
{
    if (Pfad.isEmpty()) {
        Bild->hide();
        return;
    }
    Bild->SetzeBild(LadePicture(Pfad));
    Bild->show();
}

// Every element control is made anew, kind by kind; the templates, the handles and the navigation
// buttons stay.
std::pair<qint64, qint64> frmNotePad::zeigeElementeNeu(int &zaehler, const std::function<void(const QString &)> &status)
{
    entladeAlle(Label1);
    entladeAlle(Image1);
    m_bildfehler->vergissAlle();
    entladeAlle(Orbik1);
    entladeAlle(Suchmaschine);
    PicWorkspace_Click();

    qint64 breite = Optionen.Schritte.SchrittH;
    qint64 hoehe = Optionen.Schritte.SchrittV;
    // The extents reach the right and bottom edges of the outermost element.
    const auto erweitere = [&](const QWidget *c) {
        breite = std::max<qint64>(breite, qint64(c->x()) + c->width());
        hoehe = std::max<qint64>(hoehe, qint64(c->y()) + c->height());
    };
    // Each kind in turn; an element is shown in the control of its own index. The record is
    // looked up afresh for every element: showing one may run a message box. Jeder runs for
    // every record before the deleted ones are passed over.
    const auto zeigeAlle = [&](auto feld, auto &Steuerelemente, auto zeige, auto jeder) {
        for (int i = 1; istSlot(m_tag) && i <= (Seitendaten[m_tag].*feld).ubound(); ++i) {
            jeder(i);
            if ((Seitendaten[m_tag].*feld)[i].Frei == -1)
                continue;
            QWidget *c = Steuerelemente.Load(i);
            if (!c)
                continue;
            ZOrder(c);
            zeige(i);
            erweitere(c);
        }
    };
    const auto still = [](int) {};
    const auto zaehle = [&](const QString &Art) {
        return [&, Art](int i) {
            ++zaehler;
            status(Art + QLatin1Char(' ') + QString::number(i) + QStringLiteral(" wird geladen ..."));
        };
    };
    zaehler = 2;
    status(QStringLiteral("Texte werden geladen ..."));
    zeigeAlle(&SeiteTyp::Texte, Label1, [this](int i) { ZeigeText(m_tag, i); }, still);
    zaehler = 3;
    status(QStringLiteral("Suchmaschinen werden geladen ..."));
    zeigeAlle(&SeiteTyp::Suchmaschinen, Suchmaschine, [this](int i) { ZeigeSuchmaschine(m_tag, i); }, still);
    zaehler = 4;
    status(QStringLiteral("Bilder werden geladen ..."));
    // The page's picture files are read several at a time first; each is then shown from the
    // picture store.
    if (istSlot(m_tag)) {
        QStringList dateien;
        const SeiteTyp &seite = Seitendaten[m_tag];
        for (int i = 1; i <= seite.Bilder.ubound(); ++i)
            if (seite.Bilder[i].Frei != -1)
                dateien << seite.Bilder[i].Datei;
        pictureCache().prefetch(dateien);
    }
    zeigeAlle(&SeiteTyp::Bilder, Image1, [this](int i) { ZeigeBild(m_tag, i, 0); }, zaehle(QStringLiteral("Bild")));
    ++zaehler;
    status(QStringLiteral("Panoramen werden geladen ..."));
    zeigeAlle(&SeiteTyp::Panoramen, Orbik1, [this](int i) { ZeigePanorama(m_tag, i); },
              zaehle(QStringLiteral("Panorama")));
    return {breite, hoehe};
}

namespace {

// The window paints nothing while its controls are made (sperre to gib); however the rebuild
// ends, its updates come back and so does the main tool bar's new-page button.
class Malsperre {
public:
    explicit Malsperre(QWidget *f) : m_fenster(f) {}
    ~Malsperre()
    {
        gib();
        hauptfenster().setzeToolbarEnabled(1, true);
    }
    Malsperre(const Malsperre &) = delete;
    Malsperre &operator=(const Malsperre &) = delete;
    void sperre()
    {
        if (m_fenster->updatesEnabled()) {
            m_fenster->setUpdatesEnabled(false);
            m_gesperrt = true;
        }
    }
    void gib()
    {
        if (std::exchange(m_gesperrt, false))
            m_fenster->setUpdatesEnabled(true);
    }

private:
    QWidget *m_fenster;
    bool m_gesperrt = false;
};

} // namespace

void frmNotePad::NeuZeichnen()
{
    Hauptfensterdienste &h = hauptfenster();
    Malsperre sperre(this);
    // While helpers read the page's pictures, the windows go on and Esc breaks the reads off; the
    // page's own repaint waits for the rebuild, and a close of it for the reads' end.
    ServedWait warten(this);

    // The progress runs over every picture and panorama record, deleted ones included.
    const auto obergrenze = [this](auto feld) {
        return istSlot(m_tag) ? std::max(0, int((Seitendaten[m_tag].*feld).ubound())) : 0;
    };
    int zaehler = 1;
    const auto status = [&h, &zaehler](const QString &Text) { h.ZeigeStatus(Text, zaehler, -1); };
    h.ZeigeStatus(QStringLiteral("Seite wird geladen ..."), zaehler,
                  11 + obergrenze(&SeiteTyp::Bilder) + obergrenze(&SeiteTyp::Panoramen));
    sperre.sperre();

    const auto [breite, hoehe] = zeigeElementeNeu(zaehler, status);

    ++zaehler;
    status(QStringLiteral("Button werden geladen ..."));
    if (istSlot(m_tag)) {
        const SeiteTyp &seite = Seitendaten[m_tag];
        ladeNavigationsbild(PicInhalt, seite.Navigation.ButtonInhalt);
        ladeNavigationsbild(PicVor, seite.Navigation.ButtonVor);
        ladeNavigationsbild(PicZurueck, seite.Navigation.ButtonZurueck);
    }
    ++zaehler;
    status(QStringLiteral("Scrollleisten werden geladen ..."));
    VScroll1->setMaximum(Scrollbereich(hoehe));
    HScroll1->setMaximum(Scrollbereich(breite));

    if (istSlot(m_tag)) {
        SeiteTyp &seite = Seitendaten[m_tag];
        QPalette pal = Formflaeche->palette();
        pal.setColor(QPalette::Window, bgrFarbe(seite.Hintergrundfarbe));
        Formflaeche->setPalette(pal);
        // A bare file name (the standard papers) names a picture of the program folder; a path
        // stays as it is, so that a rebuild never changes it again.
        if (!seite.Hintergrund.isEmpty() && !seite.Hintergrund.contains(QLatin1Char('/'))
            && !seite.Hintergrund.contains(QLatin1Char('\\')))
            seite.Hintergrund = AppPfad + seite.Hintergrund;
    }
    ++zaehler;
    status(QStringLiteral("Reihenfolge wird angepasst ..."));
    if (istSlot(m_tag))
        ZeigeEbenen(m_tag, 1);
    ++zaehler;
    status(QStringLiteral("Hintergrund wird angepasst ..."));
    HintergrundGesetzt = 0;
    Form_Resize();
    AktualisiereRecentMenue();
    sperre.gib();

    // No messages are processed here: a window closed meanwhile would be destroyed under the
    // rebuild.
    ++zaehler;
    status(QStringLiteral("Playmode wird eingestellt ..."));
    SchalteSpielmodus(h.toolbarEnabled(22));
    ++zaehler;
    status(QStringLiteral("Fertig ..."));

    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && sub->isHidden())
        sub->show();
    if (isHidden())
        show();
    h.ZeigeStatus(QStringLiteral("Fertig ..."), 0, -1);
    // The background its showing ordered is applied here, under the wait above; what it tells
    // comes after the status above.
    fuehreHintergrundauftragAus();
}

void frmNotePad::zeigeHintergrund(const QImage &Bild, qint32 Farbe)
{
    passeArbeitsflaecheAn();
    if (m_tag == 0)
        return;
    m_kachelVersucht = true;
    if (!Bild.isNull()) {
        vergesseHintergrundOhneBild();
        m_backPic.CreateFromPicture(Bild);
        bereiteBackPicVor();
    } else {
        m_arbeitsflaechenfarbe = Farbe;
        // A picture the page names and that could not be had shows the colour, not the tile
        // of the picture before, and is not read again at the next paint.
        setzeFarbkachel(Farbe);
    }
    PicWorkspace->update();
}

namespace {

// The start of what the status line says of the background picture Datei that could not be had.
QString hintergrundOhneBild(const QString &Datei)
{
    return QStringLiteral("Die Seite zeigt das Hintergrundbild ") + QFileInfo(Datei).fileName() + QStringLiteral(" nicht: ");
}

} // namespace

void frmNotePad::meldeHintergrundOhneBild(const QString &Datei, const refusal::Refusal &Grund)
{
    if (m_entladen || Datei == std::exchange(m_hintergrundGemeldet, Datei))
        return;
    hauptfenster().setzeStatustext(hintergrundOhneBild(Datei) + refusal::sentence(Grund.kind));
}

void frmNotePad::vergesseHintergrundOhneBild()
{
    const QString gemeldet = std::exchange(m_hintergrundGemeldet, QString());
    if (gemeldet.isEmpty() || m_entladen)
        return;
    // Only while the status line still says it: a message put there since stays.
    Hauptfensterdienste &h = hauptfenster();
    if (h.statustext().startsWith(hintergrundOhneBild(gemeldet)))
        h.setzeStatustext(QString());
}

void frmNotePad::LeereBackPic()
{
    m_backPic.ClearUp();
    m_backPixmap = QPixmap();
    m_kachelVersucht = false;
    bestelleHintergrund(Hintergrundauftrag::Fuellen);
    PicWorkspace->update();
}

void frmNotePad::bestelleHintergrund(Hintergrundauftrag Auftrag)
{
    m_hintergrundauftrag = std::max(m_hintergrundauftrag, Auftrag);
    if (std::exchange(m_hintergrundauftragGestellt, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_hintergrundauftragGestellt = false;
            fuehreHintergrundauftragAus();
        },
        Qt::QueuedConnection);
}

void frmNotePad::fuehreHintergrundauftragAus()
{
    const Hintergrundauftrag auftrag = std::exchange(m_hintergrundauftrag, Hintergrundauftrag::Keiner);
    if (auftrag == Hintergrundauftrag::Keiner || m_entladen || !istSlot(m_tag))
        return;
    if (auftrag == Hintergrundauftrag::Anwenden) {
        wendeHintergrundAn();
        return;
    }
    // The page's record may change while the picture is read: what it names now is read.
    const QString datei = Seitendaten[m_tag].Hintergrund;
    const qint32 farbe = Seitendaten[m_tag].Hintergrundfarbe;
    if (m_backPic.isCreated() || datei.isEmpty())
        return;
    // A paint meanwhile orders no second read.
    m_kachelVersucht = true;
    {
        // The windows go on while a helper reads the picture; Esc or a close break the read
        // off, and the page then shows its colour.
        ServedWait warten(this);
        fuelleBackPic(datei, farbe);
    }
    PicWorkspace->update();
}

void frmNotePad::wendeHintergrundAn()
{
    // The windows go on while a helper reads the picture; Esc or a close break the read off, and
    // the page then shows its colour. A paint meanwhile orders no second read.
    m_kachelVersucht = true;
    ServedWait warten(this);
    SetzeSeitenHintergrund(m_tag);
}

int frmNotePad::SpeicherDieseForm(bool Fragen, bool unter)
{
    if (m_tag <= 0)
        return SpeichernErledigt;
    return ::SpeicherDieseForm(m_tag, Fragen, unter);
}

void frmNotePad::mnuSeiteEntfernen_Click()
{
    if (istVorlage() || m_tag <= 0)
        return;
    const int r = SpeicherDieseForm(true, false);
    if (r == SpeichernAbgebrochen) {
        Meldung(QStringLiteral("Sie haben das Speichern von noch nicht gespeicherten Seiten abgebrochen"), meldung::NurOk,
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
    // Closing asks nothing now: the page has just been saved or left unsaved on purpose.
    const QPointer<frmNotePad> selbst(this);
    verhinderSpeichernBeimUnload = -1;
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    w->close();
    if (selbst)
        verhinderSpeichernBeimUnload = 0;
}

bool frmNotePad::Form_QueryUnload()
{
    if (m_ohneFrage || m_entladen)
        return true;
    if (istVorlage()) {
        // Once the window is gone its changes live in the album alone: the album keeps them
        // as unsaved work, so that no later save or close passes them by.
        vorlagenfensterUebernehmen(m_tag);
        return true;
    }
    const bool nurExplorerVorher = NurExplorer;
    NurExplorer = true;
    if (verhinderSpeichernBeimUnload == -1)
        return true;
    // A page that could not be written stays open as well, so nothing is lost.
    if (SpeicherDieseForm(true, false) == SpeichernErledigt)
        return true;
    // The window stays: the picture browser goes on as it did before.
    NurExplorer = nurExplorerVorher;
    return false;
}

void frmNotePad::Form_Unload()
{
    if (m_entladen)
        return;
    m_entladen = true;
    HintergrundGesetzt = 0;
    // A search this page asked for shows nothing once the page is gone.
    brichSucheAb(m_tag);
    // The window's steps go with it.
    m_undo->leere();
    hauptfenster().setzeToolbarEnabled(11, false);
    hauptfenster().setzeToolbarEnabled(12, false);
    // Nothing of this page stays selected in the main window; the page activated next shows its own.
    if (QWidget *aktiv = hauptfenster().aktivesKind(); !aktiv || aktiv == this)
        m_auswahl->vergesseImHauptfenster();
    if (m_tag > 0) {
        trageSeitenansichtAus(m_tag, *this);
        // Closing without a question is the album's own doing: it frees the slot itself.
        if (!m_ohneFrage)
            seitenfensterEntladen(m_tag);
    }
    NurExplorer = false;
}

void frmNotePad::schliesseOhneFrage()
{
    m_ohneFrage = true;
    Form_Unload();
    QWidget *w = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    w->close();
}

// ---- events -------------------------------------------------------------------------------------

void frmNotePad::folgeUnterfenster()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub)
        return;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates alt, Qt::WindowStates neu) {
        if (m_entladen)
            return;
        if (alt.testFlag(Qt::WindowActive) && !neu.testFlag(Qt::WindowActive)) {
            Form_Deactivate();
            return;
        }
        if (alt.testFlag(Qt::WindowActive) || !neu.testFlag(Qt::WindowActive))
            return;
        if (zuletztAktiviert() == this)
            return;
        zuletztAktiviert() = this;
        // The activation runs once the command that brought the window up has finished: a new
        // page's window comes up before the page has its entry in the album's list.
        QTimer::singleShot(0, this, [this] {
            if (!m_entladen)
                Form_Activate();
        });
    });
}

bool frmNotePad::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        folgeUnterfenster();
    return QWidget::event(event);
}

bool frmNotePad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Formflaeche && event->type() == QEvent::Resize) {
        const QScopedValueRollback imEreignis(m_imEreignis, true);
        Form_Resize();
    } else if (watched == PicWorkspace) {
        if (event->type() == QEvent::Resize) {
            Rueckmeldung->setGeometry(PicWorkspace->rect());
        } else if (event->type() == QEvent::Wheel) {
            // The wheel over the page scrolls it (with Shift, or a sideways wheel, across).
            auto *rad = static_cast<QWheelEvent *>(event);
            const bool quer = rad->modifiers().testFlag(Qt::ShiftModifier) || rad->angleDelta().x() != 0;
            QCoreApplication::sendEvent(quer ? HScroll1 : VScroll1, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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

void frmNotePad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QScopedValueRollback imEreignis(m_imEreignis, true);
    Form_Resize();
}

// ---- all page windows ---------------------------------------------------------------------------

// Every view entered is a page window's.
frmNotePad *SeitenfensterVon(int Seite)
{
    return static_cast<frmNotePad *>(seitenansichtVon(Seite));
}

QList<frmNotePad *> AlleSeitenfenster()
{
    QList<frmNotePad *> liste;
    for (Seitenansicht *a : alleSeitenansichten())
        liste.append(static_cast<frmNotePad *>(a));
    return liste;
}

// The default services look for the active child among the page windows; it stands beside them.
QWidget *Hauptfensterdienste::aktivesKind()
{
    // The page windows live in one window area: its active child, else the one last active.
    for (frmNotePad *w : AlleSeitenfenster()) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QMdiArea *area = sub ? sub->mdiArea() : nullptr;
        if (!area)
            continue;
        QMdiSubWindow *aktiv = area->activeSubWindow();
        if (!aktiv)
            aktiv = area->currentSubWindow();
        return aktiv ? aktiv->widget() : nullptr;
    }
    return nullptr;
}

void installiereEbenenFenster()
{
    static Seitenebenen ebenen;
    setzeEbenenFenster(&ebenen);
}

bool frmNotePad::seiteVerlassen(int Seite) const
{
    return m_entladen || !istSlot(Seite) || SeitenfensterVon(Seite) != this;
}

QSize frmNotePad::elementAusdehnung() const
{
    qint64 breite = 0, hoehe = 0;
    const auto erweitere = [&](const auto &Feld) {
        for (int i = 1; i <= Feld.UBound(); ++i) {
            const QWidget *c = Feld(i);
            if (!c || c->isHidden())
                continue;
            breite = std::max<qint64>(breite, qint64(c->x()) + c->width());
            hoehe = std::max<qint64>(hoehe, qint64(c->y()) + c->height());
        }
    };
    erweitere(Image1);
    erweitere(Label1);
    erweitere(Orbik1);
    erweitere(Suchmaschine);
    return QSize(Scrollbereich(breite), Scrollbereich(hoehe));
}

void frmNotePad::deckeElementeAb()
{
    const QSize ausdehnung = elementAusdehnung();
    if (ausdehnung.width() > HScroll1->maximum())
        aendereScrollbereich(HScroll1, ausdehnung.width());
    if (ausdehnung.height() > VScroll1->maximum())
        aendereScrollbereich(VScroll1, ausdehnung.height());
}

void frmNotePad::zeigeBereich(const QRect &Bereich)
{
    // A little of the page round the area stays in sight.
    constexpr int rand = 8;
    const auto folge = [this](QScrollBar *Leiste, int Anfang, int Laenge, int Sichtbar) {
        if (Sichtbar <= 0)
            return;
        int wert = Leiste->value();
        if (Anfang + Laenge > wert + Sichtbar)
            wert = Anfang + Laenge - Sichtbar + rand;
        // An area larger than the window shows its start.
        if (Anfang < wert)
            wert = Anfang - rand;
        wert = std::clamp(wert, 0, GroessterScrollbereich);
        if (wert > Leiste->maximum())
            aendereScrollbereich(Leiste, wert);
        Leiste->setValue(wert);
    };
    folge(HScroll1, Bereich.x(), Bereich.width(), Formflaeche->width() - VScroll1->width());
    folge(VScroll1, Bereich.y(), Bereich.height(), Formflaeche->height() - HScroll1->height());
}

void frmNotePad::PanoramenUmschalten()
{
    for (int i = 1; i <= Orbik1.UBound(); ++i) {
        if (Orbik *o = Orbik1(i))
            o->setEditModus(!o->editModus());
    }
}
