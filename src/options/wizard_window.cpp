/*
 * Runs the album wizard as a modal dialog: five step frames lie on the same spot, and a start
 * screen can be laid over them. Schritt holds the current step, and Seiten() brings the window in
 * line with it, so code that changes Schritt calls Seiten() next. Pages and pictures live in the
 * global WizardSeiten; the tree and the list are rebuilt from it after a change and translate a
 * selection back into plan indices. Frame colour and texture are kept in Rahmenfarbe and
 * Rahmentextur, from which the previews and the final frame string are made. cmdFertig_Click
 * completes the hand-over and starts the build through a timer; the other ways out start no build.
 */
#include "options/wizard_window.h"

#include "album/album_documents.h"
#include "album/album_model.h"
#include "base/bgr_colour.h"
#include "base/colour_choice.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/served_wait.h"
#include "options/options_services.h"
#include "options/wizard_pictures.h"
#include "options/wizard_plan.h"
#include "picture/dib_tiling.h"
#include "picture/picture_loading.h"
#include "playmode/effect_lake.h"
#include "playmode/play_mode.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTreeWidget>

namespace {

constexpr int kBreite = 598;
constexpr int kHoehe = 359;
// The strip is 91 wide and the window 359 high, just the size wizardStreifen() paints, so the
// picture is shown unscaled. A change here needs one there too.
constexpr int kStreifen = 91;

// Takes a picture by its name and turns it into an icon anew at each call; nothing is cached here.
QIcon baumbild(const char *name)
{
    return QIcon(QPixmap::fromImage(Fensterbild(QString::fromLatin1(name))));
}

// The parent owns the label, so callers may ignore the returned pointer unless they want to change
// the label later.
QLabel *beschriftung(const QString &text, QWidget *parent, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setWordWrap(true);
    l->setFont(dialogSchrift(8.25, false));
    return l;
}

QLabel *bildbox(const char *name, QWidget *parent, const QRect &r)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setFrameShape(QFrame::Box);
    // The picture is stretched to the box without regard to its proportions, so callers can hand
    // over a loaded picture in its own size.
    l->setScaledContents(true);
    return l;
}

// A caption of the start screen: a white bordered box with its text in bold, once in black and
// once in white one pixel right and down.
class Startzeile : public QWidget {
public:
    Startzeile(const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_text(text)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(QColor(0x80, 0x80, 0x80));
        // A one pixel pen draws the right and bottom edges just outside the rectangle given, so it
        // is made one pixel smaller to keep the border inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The desktop's face may run wider than the box: the text is made smaller to fit.
        const QRect r = rect().adjusted(6, 0, -4, 0);
        QFont f = dialogSchrift(9.75, true);
        // At most eight steps of half a point, from 9.75 down to 5.75; a text still too wide then
        // is drawn as it is. The extra pixel leaves room for the white copy, which is shifted to
        // the right.
        for (int i = 0; i < 8 && QFontMetrics(f).horizontalAdvance(m_text) + 1 > r.width(); ++i)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, m_text);
        p.setPen(Qt::white);
        // The white copy has to come second: on the white ground the text is readable only by the
        // black that it leaves uncovered.
        p.drawText(r.translated(1, 1), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
};

} // namespace

frmWizzard::frmWizzard(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The order of construction matters. The step builders and the button row must come before
    // Form_Load(), because that calls Seiten(), which uses the frames and all navigation buttons,
    // and fills in the folder field of step 5. baueStartseite() must come before it as well, since
    // Form_Load() puts the dialog texture on picStarter.
    setObjectName(QStringLiteral("frmWizzard"));
    setWindowTitle(QStringLiteral("Album Wizzard"));
    setModal(true);
    setFixedSize(kBreite, kHoehe);
    kachleDialogtextur(this);
    setFont(dialogSchrift(8.25, false));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, kStreifen, kHoehe);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(wizardStreifen()));

    for (int i = 0; i < 5; ++i) {
        auto *f = new QFrame(this);
        f->setObjectName(QStringLiteral("Frame2%1").arg(i));
        f->setGeometry(96, 26, 497, 297);
        // All frames share one geometry and start hidden; Seiten() shows the one that belongs to
        // Schritt.
        f->hide();
        Frame2 << f;
    }
    baueSchritt1(Frame2[0]);
    baueSchritt2(Frame2[1]);
    baueSchritt3(Frame2[2]);
    baueSchritt4(Frame2[3]);
    baueSchritt5(Frame2[4]);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(96, 325, 497, 32);
    cmdZurueck = dialogKnopf(Frame1, QStringLiteral("cmdZurueck"), QStringLiteral("< Zurück"), QRect(139, 1, 86, 29));
    cmdWeiter = dialogKnopf(Frame1, QStringLiteral("cmdWeiter"), QStringLiteral("Weiter >"), QRect(229, 1, 86, 29));
    cmdAbbrechen = dialogKnopf(Frame1, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"),
                               QRect(319, 1, 86, 29));
    cmdFertig = dialogKnopf(Frame1, QStringLiteral("cmdFertig"), QStringLiteral("Fertig"), QRect(409, 1, 86, 29));
    cmdHilfe = dialogKnopf(this, QStringLiteral("cmdHilfe"), QStringLiteral("?"), QRect(kBreite - 30, 2, 26, 22));
    cmdHilfe->Tag = QStringLiteral("ichnicht");
    connect(cmdZurueck, &QAbstractButton::clicked, this, &frmWizzard::cmdZurueck_Click);
    connect(cmdWeiter, &QAbstractButton::clicked, this, &frmWizzard::cmdWeiter_Click);
    connect(cmdAbbrechen, &QAbstractButton::clicked, this, &frmWizzard::cmdAbbrechen_Click);
    connect(cmdFertig, &QAbstractButton::clicked, this, &frmWizzard::cmdFertig_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &frmWizzard::cmdHilfe_Click);

    baueStartseite();
    Form_Load();
    // Centres the window on its parent: for a parent of 1000 x 700 at the origin the centres are
    // (499, 349) and (298, 179), so the window goes to (201, 170).
    if (parent)
        move(parent->geometry().center() - rect().center());
}

// The widgets are children of the dialog or of its frames, so Qt deletes them together with it.
frmWizzard::~frmWizzard() = default;

// ---- building the steps ----------------------------------------------------------------------

void frmWizzard::baueSchritt1(QFrame *f)
{
    auto *l = beschriftung(QStringLiteral("Dieser Assistent hilft Ihnen bei der Erstellung eines digitalen Fotoalbums."), f,
                           QRect(8, 8, 480, 60));
    l->setFont(dialogSchrift(12, true));
}

void frmWizzard::baueSchritt2(QFrame *f)
{
    // This label is kept as a member because zeigeDesign() adds the name of the design to its
    // text.
    lblBeschreibung = beschriftung(QStringLiteral("Wählen Sie ein Design:"), f, QRect(8, 4, 480, 18));
    lblBeschreibung->setObjectName(QStringLiteral("lblBeschreibung"));
    lblBeschreibung->setWordWrap(false);
    Image2 = bildbox("Image2", f, QRect(8, 28, 355, 239));
    cmdAlbumZurueck = dialogKnopf(f, QStringLiteral("cmdAlbumZurueck"), QStringLiteral("< Zurück"),
                                  QRect(376, 100, 86, 29));
    cmdAlbumVor = dialogKnopf(f, QStringLiteral("cmdAlbumVor"), QStringLiteral("Vor >"), QRect(376, 136, 86, 29));
    connect(cmdAlbumVor, &QAbstractButton::clicked, this, &frmWizzard::cmdAlbumVor_Click);
    connect(cmdAlbumZurueck, &QAbstractButton::clicked, this, &frmWizzard::cmdAlbumZurueck_Click);
}

void frmWizzard::baueSchritt3(QFrame *f)
{
    beschriftung(QStringLiteral("Fügen Sie Seiten und Bilder zu Ihrem Album hinzu."), f, QRect(8, 4, 480, 18));
    cmdSeiteHinzufuegen = dialogKnopf(f, QStringLiteral("cmdSeiteHinzufuegen"), QStringLiteral("Seite hinzufügen"),
                                      QRect(8, 26, 120, 29));
    TreeView1 = new QTreeWidget(f);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setGeometry(8, 60, 170, 230);
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setIconSize(QSize(16, 16));
    ListView1 = new QListWidget(f);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(184, 60, 180, 230);
    ListView1->setViewMode(QListView::ListMode);
    ListView1->setFlow(QListView::TopToBottom);
    ListView1->setIconSize(QSize(16, 16));
    cmdBildHinzufuegen = dialogKnopf(f, QStringLiteral("cmdBildHinzufuegen"), QStringLiteral("Bild hinzufügen"),
                                     QRect(372, 60, 118, 29));
    cmdBildLoeschen = dialogKnopf(f, QStringLiteral("cmdBildLoeschen"), QStringLiteral("Bild löschen"),
                                  QRect(372, 94, 118, 29));
    Image3 = bildbox("Image3", f, QRect(376, 132, 107, 91));
    chkVoransicht = new QCheckBox(QStringLiteral("Voransicht"), f);
    chkVoransicht->setObjectName(QStringLiteral("chkVoransicht"));
    chkVoransicht->setGeometry(376, 228, 110, 20);
    chkVoransicht->setChecked(true);

    connect(cmdSeiteHinzufuegen, &QAbstractButton::clicked, this, &frmWizzard::cmdSeiteHinzufuegen_Click);
    connect(cmdBildHinzufuegen, &QAbstractButton::clicked, this, &frmWizzard::cmdBildHinzufuegen_Click);
    connect(cmdBildLoeschen, &QAbstractButton::clicked, this, &frmWizzard::cmdBildLoeschen_Click);
    connect(chkVoransicht, &QAbstractButton::clicked, this, &frmWizzard::chkVoransicht_Click);
    // Covers moves by keyboard as well as by mouse. While the code itself rebuilds the tree or
    // moves its selection, m_baumWirdGebaut holds the handler back, and that code calls
    // TreeView1_Click() itself when it has finished.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_baumWirdGebaut)
            TreeView1_Click();
    });
    // A click on the item already current lists it again (the root leads to the first page).
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1_Click(); });
    // Only the root has children, so these two handlers just switch its icon between the open and
    // the closed album. ZeigeSeitenbaum() relies on this: it sets the closed icon and then expands
    // the root.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *i) { i->setIcon(0, baumbild("Album")); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem *i) { i->setIcon(0, baumbild("AlbumZu")); });
    // TreeView1_Click() blocks the list's signals while it fills the list, so this runs for the
    // user's own moves and not once for every change made there.
    connect(ListView1, &QListWidget::currentRowChanged, this, [this] { Voransicht(); });
}

void frmWizzard::baueSchritt4(QFrame *f)
{
    beschriftung(QStringLiteral("Sollen alle Bilder mit einem Bilderrahmen versehen werden?:"), f, QRect(8, 4, 480, 18));
    optJa = dialogKnopf(f, QStringLiteral("optJa"), QStringLiteral("JA"), QRect(8, 26, 60, 26));
    optNein = dialogKnopf(f, QStringLiteral("optNein"), QStringLiteral("Nein"), QRect(72, 26, 60, 26));
    for (GrafikButton *b : {optJa, optNein}) {
        b->setCheckable(true);
        // Buttons with this setting exclude each other among the children of one parent, so both
        // have to stay direct children of the step frame.
        b->setAutoExclusive(true);
        connect(b, &QAbstractButton::clicked, this, &frmWizzard::optBilderRahmen_Click);
    }
    // setChecked() does not emit clicked(), so optBilderRahmen_Click() does not run here. It must
    // not, because the three group boxes it shows or hides are only created below; Seiten() calls
    // it when step 4 is entered.
    optNein->setChecked(true);

    Frame4 = dialogGruppe(f, QStringLiteral("Frame4"), QStringLiteral("Rahmen Licht und Breite"),
                          QRect(8, 58, 262, 118));
    // Builds one row of caption, slider and value. The slider and the label come in as references
    // to pointers, so the call fills the members themselves, while the inner handler keeps copies
    // of the two pointers and stays valid after this function has returned. The label gets its
    // first text here, since sliderGeaendert() runs only when the value changes.
    auto zeile = [this](const QString &text, const char *name, const char *wertname, int y, int wert, QSlider *&s,
                        QLabel *&l) {
        beschriftung(text, Frame4, QRect(8, y, 56, 20));
        s = dialogRegler(Frame4, QString::fromLatin1(name), Qt::Horizontal, {0, 100, wert, 5, 0},
                         QRect(64, y, 150, 22));
        l = beschriftung(QString::number(wert), Frame4, QRect(220, y, 34, 20));
        l->setObjectName(QString::fromLatin1(wertname));
        connect(s, &QSlider::valueChanged, this, [this, s, l] { sliderGeaendert(s, l); });
    };
    // The rows stand in the order Breite, Schatten, Licht, but wizardRahmenstring() takes Licht
    // before Schatten; cmdFertig_Click() passes the values by slider and not by row.
    zeile(QStringLiteral("Breite"), "sldRahmenDicke", "lblRahmenDicke", 22, 15, sldRahmenDicke, lblRahmenDicke);
    zeile(QStringLiteral("Schatten"), "sldRahmenSchatten", "lblRahmenSchatten", 52, 50, sldRahmenSchatten,
          lblRahmenSchatten);
    zeile(QStringLiteral("Licht"), "sldRahmenLicht", "lblRahmenLicht", 82, 50, sldRahmenLicht, lblRahmenLicht);

    Frame5 = dialogGruppe(f, QStringLiteral("Frame5"), QStringLiteral("Rahmentexture"), QRect(8, 180, 262, 110));
    PicHintergrund = new QLabel(Frame5);
    PicHintergrund->setObjectName(QStringLiteral("PicHintergrund"));
    PicHintergrund->setGeometry(12, 24, 76, 76);
    PicHintergrund->setFrameShape(QFrame::Box);
    PicHintergrund->setAutoFillBackground(true);
    cmdSuchenRahmentextur = dialogKnopf(Frame5, QStringLiteral("cmdSuchenRahmentextur"), QStringLiteral("Suchen"),
                                        QRect(100, 26, 86, 29));
    CmdColor = dialogKnopf(Frame5, QStringLiteral("CmdColor"), QStringLiteral("Color"), QRect(100, 64, 86, 29));
    cmdSuchenRahmentextur->Tag = QStringLiteral("ichnicht");
    CmdColor->Tag = QStringLiteral("ichnicht");
    connect(cmdSuchenRahmentextur, &QAbstractButton::clicked, this, &frmWizzard::cmdSuchenRahmentextur_Click);
    connect(CmdColor, &QAbstractButton::clicked, this, &frmWizzard::CmdColor_Click);

    Frame3 = dialogGruppe(f, QStringLiteral("Frame3"), QStringLiteral("Vorschau"), QRect(276, 26, 219, 236));
    imgRahmen = new QLabel(Frame3);
    imgRahmen->setObjectName(QStringLiteral("imgRahmen"));
    // The label has exactly the size of the sample photograph, 197 x 205, and the framed preview
    // is made in that size too, so neither is scaled.
    imgRahmen->setGeometry(11, 22, 197, 205);
    imgRahmen->setPixmap(QPixmap::fromImage(wizardMusterfoto()));
}

void frmWizzard::baueSchritt5(QFrame *f)
{
    beschriftung(QStringLiteral("Verzeichnis unter dem das Album gespeichert wird:"), f, QRect(8, 8, 480, 18));
    lblVerzeichnis = new QLabel(f);
    lblVerzeichnis->setObjectName(QStringLiteral("lblVerzeichnis"));
    lblVerzeichnis->setGeometry(8, 32, 480, 22);
    lblVerzeichnis->setFrameShape(QFrame::Box);
    lblVerzeichnis->setAutoFillBackground(true);
    faerbe(lblVerzeichnis, QPalette::Window, Qt::white);
    // The field looks like a text box: a click takes the keyboard there, and what is typed over
    // it goes nowhere, so that no key meant for a name presses a button; Tab, Esc and Return act
    // as anywhere in the window (Return presses "Fertig").
    lblVerzeichnis->setFocusPolicy(Qt::ClickFocus);
    lblVerzeichnis->installEventFilter(this);
    cmdVerzeichnis = dialogKnopf(f, QStringLiteral("cmdVerzeichnis"), QStringLiteral("Ändern ..."),
                                 QRect(8, 62, 86, 29));
    connect(cmdVerzeichnis, &QAbstractButton::clicked, this, &frmWizzard::cmdVerzeichnis_Click);
    beschriftung(QStringLiteral("Klicken Sie nun auf den Button \"Fertig\" um die Generierung des Albums zu starten!"), f,
                 QRect(8, 120, 480, 40));
}

void frmWizzard::baueStartseite()
{
    picStarter = new QWidget(this);
    picStarter->setObjectName(QStringLiteral("picStarter"));
    // Covers everything to the right of the strip, the step frames and the button row included. It
    // stays hidden until zeigeStartseite() is called; without that call the window opens at step
    // 1.
    picStarter->setGeometry(92, 0, 505, 359);
    picStarter->hide();
    faerbe(picStarter, QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    picStarter->setAutoFillBackground(true);

    EffektSee1 = new EffektSee(picStarter);
    EffektSee1->setObjectName(QStringLiteral("EffektSee1"));
    EffektSee1->setGeometry((505 - 318) / 2, 10, 318, 198);
    EffektSee1->setFrameWidth(10);
    EffektSee1->setSpeed(44);
    EffektSee1->setPicture(wizardStartbild());
    EffektSee1->setAnimationOn(true);

    const QString texte[3] = {QStringLiteral("Mit der Hilfe des Assistenten ein neues Album erstellen!"),
                              QStringLiteral("Am zuletzt geöffneten Album weiter arbeiten!"),
                              QStringLiteral("MirvoMirvo normal starten!")};
    const int zeilen[3] = {222, 259, 297};
    // The addresses of the member pointers, so that the loop can fill them. texte, zeilen and
    // knoepfe belong together by index: a new line on the screen needs an entry in each of them
    // and a larger loop limit.
    GrafikButton **knoepfe[3] = {&Command1, &Command2, &Command3};
    for (int i = 0; i < 3; ++i) {
        *knoepfe[i] = dialogKnopf(picStarter, i == 0 ? "Command1" : i == 1 ? "Command2" : "Command3",
                                  QStringLiteral("START"), QRect(8, zeilen[i], 81, 29));
        auto *z = new Startzeile(texte[i], picStarter);
        z->setObjectName(QStringLiteral("Startzeile%1").arg(i + 1));
        z->setGeometry(90, zeilen[i], 403, 28);
    }
    connect(Command1, &QAbstractButton::clicked, this, &frmWizzard::Command1_Click);
    connect(Command2, &QAbstractButton::clicked, this, &frmWizzard::Command2_Click);
    connect(Command3, &QAbstractButton::clicked, this, &frmWizzard::Command3_Click);

    chkDiesesFensterNichtMehr = new QCheckBox(picStarter);
    chkDiesesFensterNichtMehr->setObjectName(QStringLiteral("chkDiesesFensterNichtMehr"));
    chkDiesesFensterNichtMehr->setGeometry(276, 335, 18, 18);
    chkDiesesFensterNichtMehr->setChecked(false);
    connect(chkDiesesFensterNichtMehr, &QAbstractButton::clicked, this, &frmWizzard::chkDiesesFensterNichtMehr_Click);
    // The check box has no text of its own. This label stands beside it, and eventFilter() turns a
    // left click on it into a change of the box.
    lblDiesesFensterNichtMehr = new QLabel(QStringLiteral("  Dieses Fenster nicht mehr zeigen"), picStarter);
    lblDiesesFensterNichtMehr->setObjectName(QStringLiteral("lblDiesesFensterNichtMehr"));
    lblDiesesFensterNichtMehr->setGeometry(294, 334, 209, 20);
    lblDiesesFensterNichtMehr->setFont(dialogSchrift(8.25, false));
    lblDiesesFensterNichtMehr->installEventFilter(this);

    // Enter and Space on the start screen take the normal start; the switch is ticked on
    // purpose only.
    Command3->setFocus();
}

void frmWizzard::zeigeStartseite()
{
    picStarter->setVisible(true);
    // Lifts the screen above its sibling widgets, which keep their places and states underneath.
    picStarter->raise();
}

// ---- load and steps ----------------------------------------------------------------------------

void frmWizzard::Form_Load()
{
    beendeSpielmodus();
    // -1 stands for no colour chosen yet. Step 4 takes it as the sign to fetch the look of the
    // design.
    Rahmenfarbe = -1;
    // The unframed sample is kept as the source for each later preview, so that frames are not
    // drawn on top of earlier ones.
    RahmenMuster.CreateFromPicture(wizardMusterfoto());
    if (DebugLog)
        Protokoll(QStringLiteral("frmWizzard - Form Load : Redim Seiten"));
    Schritt = 1;
    // The plan is global and outlives the window, so whatever an earlier run left in it is
    // replaced here.
    neuerWizardplan();
    Seiten();

    const QString ordner = designordner();
    if (DebugLog)
        Protokoll(QStringLiteral("frmWizzard - Form Load : Prüfe Pfad:") + ordner);
    // Whether this succeeds is not checked: without the folder the list of designs is simply
    // empty, and the step buttons and the design handlers allow for that.
    if (!ExistFolder(ordner))
        QDir().mkpath(ordner);
    File1 = designliste(ordner);
    // -1 means that the user has not yet moved through the list. The place of an already chosen
    // design in File1 is not looked up.
    Designposition = -1;
    if (DebugLog)
        Protokoll(QStringLiteral("frmWizzard - Form Load : Prüfe Pfad:") + Optionen.WizardDesign);
    // A remembered design is kept as long as its file exists. Otherwise the first of the list is
    // taken, or the bare folder path when the list is empty.
    if (!ExistFileOrFolder(Optionen.WizardDesign, true))
        Optionen.WizardDesign = ordner + (File1.isEmpty() ? QString() : File1.first());

    // Serves only the log line below, which names the folder just when it had to be made up and is
    // not the album's own.
    const bool albumordner = ExistFolder(Album.Verzeichnis);
    const QString vorschlag = vorgeschlagenerAlbumordner();
    lblVerzeichnis->setText(vorschlag);
    if (DebugLog)
        Protokoll(QStringLiteral("frmWizzard - Form Load : Ermitteltes verzeichnis:") +
                  (albumordner ? QString() : vorschlag));

    ZeichneButtons(this);
    kachleDialogtextur(picStarter);
}

void frmWizzard::Seiten()
{
    // Keeps Schritt within 1 to 5, since it serves as an index into Frame2 a few lines below.
    Schritt = qBound(1, Schritt, 5);
    for (QFrame *f : std::as_const(Frame2))
        f->hide();
    Frame2[Schritt - 1]->show();
    cmdZurueck->setEnabled(Schritt > 1);
    cmdWeiter->setEnabled(Schritt < 5);
    // Finishing is possible from step 2 on, because what the later steps would set already has a
    // value: a plan with one page, the starting values of the sliders, "Nein" for the frame and a
    // proposed folder.
    cmdFertig->setEnabled(Schritt > 1);
    // On the last step Return presses "Fertig" (keyPressEvent), which shows it by its frame.
    cmdFertig->setStandardknopf(Schritt == 5);
    switch (Schritt) {
    case 2:
        // With Designposition at -1 a single design is enough to enable "Vor >", while "< Zurück"
        // stays disabled.
        cmdAlbumVor->setEnabled(!File1.isEmpty() && Designposition < File1.size() - 1);
        cmdAlbumZurueck->setEnabled(Designposition > 0);
        zeigeDesign();
        break;
    case 3:
        ZeigeSeitenbaum();
        // ZeigeSeitenbaum() selects the first page with its handler held back, so the picture list
        // has to be filled by this call.
        TreeView1_Click();
        break;
    case 4:
        ZeigeSeitenbaum();
        // The look of the design is fetched only while no colour is set. A colour that came from a
        // design or from CmdColor_Click() therefore stays when the user goes back and picks
        // another design.
        if (Rahmenfarbe == -1) {
            const Rahmenvorgabe r = rahmenAusDesign(Optionen.WizardDesign);
            Rahmenfarbe = r.Farbe;
            Rahmentextur = r.Textur;
            setzeTexturvorschau();
        }
        ZeichneRahmenvorschau();
        // Brings the group boxes in line with the JA and Nein buttons, which nothing has done
        // since they were built.
        optBilderRahmen_Click();
        break;
    case 5:
        ZeigeSeitenbaum();
        // "Weiter >" has just been disabled and would hand its focus on to "Abbrechen".
        cmdFertig->setFocus(Qt::OtherFocusReason);
        break;
    default:
        break;
    }
    update();
}

void frmWizzard::cmdWeiter_Click()
{
    if (Schritt >= 5)
        return;
    ++Schritt;
    Seiten();
}

void frmWizzard::cmdZurueck_Click()
{
    if (Schritt <= 1)
        return;
    --Schritt;
    Seiten();
}

void frmWizzard::cmdAbbrechen_Click()
{
    // Changes already made to the plan and to Optionen.WizardDesign are not taken back; what is
    // missing after a cancel is the start of the timer.
    reject();
}

void frmWizzard::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("Wizzard.htm"));
}

void frmWizzard::cmdFertig_Click()
{
    QString ordner = lblVerzeichnis->text();
    // Made anew from the current controls at each press, so a failed attempt leaves nothing that
    // the next one does not overwrite. The colour and texture go in even when "Nein" is chosen;
    // only the last value tells whether frames are wanted.
    WizardRahmen = wizardRahmenstring(sldRahmenDicke->value(), sldRahmenLicht->value(), sldRahmenSchatten->value(),
                                      Rahmenfarbe, Rahmentextur, optJa->isChecked());
    if (const auto fehler = legeAlbumordnerAn(ordner)) {
        Meldung(QStringLiteral("Das Verzeichnis \"%1\" für das Album konnte nicht angelegt werden.\r\n%2\r\n"
                               "Bitte wählen Sie ein anderes Verzeichnis.")
                    .arg(ordner, *fehler),
                meldung::NurOk | meldung::Ausruf, QStringLiteral("Album Wizzard"));
        // Leads back to the step where another folder can be chosen. The window stays open, and
        // neither the album folder nor the timer has been touched.
        Schritt = 5;
        Seiten();
        return;
    }
    // Set only after the folder is known to exist, because the build relies on that. ordner is now
    // the cleaned form with its final slash, which may differ from the text in the label.
    Album.Verzeichnis = ordner;
    optionsdienste().entferneLeereErsteSeite();
    // Started before the window closes, but a timer fires only once control is back in an event
    // loop, so this method can still finish with accept().
    optionsdienste().starteWizzardTimer();
    accept();
}

// ---- design ------------------------------------------------------------------------------------

void frmWizzard::zeigeDesign()
{
    QImage bild;
    {
        // The windows go on while a helper reads the picture; Esc or a close break the read off.
        ServedWait warten(this);
        bild = LadePicture(Optionen.WizardDesign);
    }
    // When nothing could be read the former preview stays, unlike in Voransicht(), which clears
    // its box. The caption below follows the new design in either case.
    if (!bild.isNull())
        Image2->setPixmap(QPixmap::fromImage(bild));
    QString ordner;
    QString name;
    TeilePfad(Optionen.WizardDesign, ordner, name);
    // Cuts off the dot and three letters: "See.jpg" is shown as "See". Without a file name, as
    // with an empty catalogue, the caption keeps its text.
    if (name.size() >= 4)
        lblBeschreibung->setText(QStringLiteral("Wählen Sie ein Design: ") + name.left(name.size() - 4));
}

void frmWizzard::cmdAlbumVor_Click()
{
    if (File1.isEmpty())
        return;
    // An untouched list counts as standing on its first entry. With three designs the first click
    // goes from -1 to 0 and on to 1, so the second design appears; with a single design the
    // position ends at 0.
    if (Designposition < 0)
        Designposition = 0;
    if (Designposition < File1.size() - 1)
        ++Designposition;
    // After this step the position is at least 1 whenever there is more than one design, so the
    // number of designs alone decides.
    cmdAlbumZurueck->setEnabled(File1.size() > 1);
    cmdAlbumVor->setEnabled(Designposition < File1.size() - 1);
    Optionen.WizardDesign = designordner() + File1[Designposition];
    zeigeDesign();
}

void frmWizzard::cmdAlbumZurueck_Click()
{
    if (File1.isEmpty())
        return;
    if (Designposition > 0)
        --Designposition;
    if (Designposition <= 0)
        cmdAlbumZurueck->setEnabled(false);
    cmdAlbumVor->setEnabled(Designposition < File1.size() - 1);
    // The position can still be -1 when nothing has been chosen from the list, and it must not be
    // used as an index then.
    Optionen.WizardDesign = designordner() + File1[qMax(0, Designposition)];
    zeigeDesign();
}

// ---- pages and pictures ------------------------------------------------------------------------

void frmWizzard::ZeigeSeitenbaum()
{
    // Clearing and refilling change the current item. Without the flag the handler would run in
    // the middle of this, with a tree that does not yet match the plan.
    m_baumWirdGebaut = true;
    TreeView1->clear();
    auto *root = new QTreeWidgetItem(TreeView1, QStringList(Album.Name));
    root->setIcon(0, baumbild("AlbumZu"));
    // Pages are added in plan order and without gaps, so child i - 1 is page i. gewaehlteSeite()
    // and cmdSeiteHinzufuegen_Click() count on it; sorting the tree would make them hit the wrong
    // page.
    for (qint32 i = 1; i <= WizardSeiten.ubound(); ++i) {
        auto *k = new QTreeWidgetItem(root, QStringList(WizardSeiten[i].Name));
        k->setIcon(0, baumbild("Seite"));
    }
    root->setExpanded(true);
    if (root->childCount() > 0)
        TreeView1->setCurrentItem(root->child(0));
    m_baumWirdGebaut = false;
}

int frmWizzard::gewaehlteSeite() const
{
    QTreeWidgetItem *i = TreeView1->currentItem();
    // The result is 0 when nothing or only the root is selected. Index 0 of the plan is the
    // placeholder, so callers test for 0 before they use the result.
    if (!i || !i->parent())
        return 0;
    // The third page has child index 2 and gives 3.
    return i->parent()->indexOfChild(i) + 1;
}

void frmWizzard::TreeView1_Click()
{
    QTreeWidgetItem *i = TreeView1->currentItem();
    // The root stands for no page, so the selection moves on to the first one. The flag keeps this
    // move from calling the method again from within itself.
    if (i && !i->parent() && i->childCount() > 0) {
        m_baumWirdGebaut = true;
        TreeView1->setCurrentItem(i->child(0));
        m_baumWirdGebaut = false;
    }
    const int seite = gewaehlteSeite();
    // Clearing the list and choosing a row would each set off a preview and with it a picture
    // read. With the signals blocked there is just the one call at the end.
    ListView1->blockSignals(true);
    ListView1->clear();
    if (seite > 0) {
        const DynArray<BildTyp> &bilder = WizardSeiten[seite].Bilder;
        for (qint32 k = 1; k <= bilder.ubound(); ++k) {
            QString ordner;
            QString name;
            TeilePfad(bilder[k].Datei, ordner, name);
            auto *item = new QListWidgetItem(baumbild("Bild"), name.isEmpty() ? bilder[k].Datei : name);
            // The row carries its index in the plan, counted from 1, while list rows count from 0.
            // Deleting and previewing go by this number and not by the row.
            item->setData(Qt::UserRole, k);
            ListView1->addItem(item);
        }
    }
    if (ListView1->count() == 0) {
        cmdBildLoeschen->setEnabled(false);
    } else {
        // A refill always selects the first picture, also after one further down was added or
        // deleted.
        ListView1->setCurrentRow(0);
        cmdBildLoeschen->setEnabled(true);
    }
    ListView1->blockSignals(false);
    Voransicht();
}

void frmWizzard::cmdSeiteHinzufuegen_Click()
{
    const int neu = fuegeWizardseiteHinzu();
    ZeigeSeitenbaum();
    QTreeWidgetItem *root = TreeView1->topLevelItem(0);
    // The rebuild has selected the first page, so the new one is selected here: plan index 3 is
    // child 2.
    if (root && neu - 1 < root->childCount()) {
        m_baumWirdGebaut = true;
        TreeView1->setCurrentItem(root->child(neu - 1));
        m_baumWirdGebaut = false;
    }
    TreeView1_Click();
}

void frmWizzard::cmdBildHinzufuegen_Click()
{
    // Read before the chooser opens, so the pictures go to the page that was current when the
    // button was pressed.
    const int seite = gewaehlteSeite();
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    const QStringList auswahl = optionsdienste().waehleMediendatei();
    if (auswahl.isEmpty() || seite == 0)
        return;
    fuegeWizardbilderHinzu(seite, auswahl);
    TreeView1_Click();
}

void frmWizzard::cmdBildLoeschen_Click()
{
    const int seite = gewaehlteSeite();
    QListWidgetItem *item = ListView1->currentItem();
    if (seite == 0 || !item)
        return;
    loescheWizardbild(seite, item->data(Qt::UserRole).toInt());
    // The pictures behind the deleted one have moved down by one, so the indices stored in the old
    // rows no longer fit and the list has to be filled again.
    TreeView1_Click();
}

void frmWizzard::chkVoransicht_Click()
{
    // Needed for switching off: Voransicht() returns at once when the box is not ticked and would
    // leave the last picture standing.
    Image3->clear();
    Voransicht();
}

void frmWizzard::Voransicht()
{
    if (!chkVoransicht->isChecked())
        return;
    const int seite = gewaehlteSeite();
    QListWidgetItem *item = ListView1->currentItem();
    QImage bild;
    if (seite > 0 && item) {
        const int k = item->data(Qt::UserRole).toInt();
        if (WizardSeiten[seite].Bilder.contains(k)) {
            // The windows go on while a helper reads the picture; Esc or a close break the read
            // off, and the preview then shows nothing.
            ServedWait warten(this);
            bild = LadePicture(WizardSeiten[seite].Bilder[k].Datei);
        }
    }
    // An empty page, no selection and a picture that could not be read all end here with an empty
    // box, so no picture of another page stays visible.
    if (bild.isNull())
        Image3->clear();
    else
        Image3->setPixmap(QPixmap::fromImage(bild));
}

// ---- frame -------------------------------------------------------------------------------------

void frmWizzard::optBilderRahmen_Click()
{
    const bool ja = optJa->isChecked();
    // Hiding changes no values: the sliders, the colour and the texture are still there when the
    // user returns to "JA".
    Frame3->setVisible(ja);
    Frame4->setVisible(ja);
    Frame5->setVisible(ja);
}

// Shared by the three sliders, each with its own label. Every change draws the whole preview
// again, which includes reading the texture if one is set.
void frmWizzard::sliderGeaendert(QSlider *s, QLabel *l)
{
    l->setText(QString::number(s->value()));
    ZeichneRahmenvorschau();
}

void frmWizzard::setzeTexturvorschau()
{
    QPixmap flaeche(PicHintergrund->size());
    // The colour goes down first and the texture over it, so the colour remains visible where the
    // texture is transparent or cannot be read. Without a colour the window's own ground is used.
    if (Rahmenfarbe >= 0)
        flaeche.fill(bgrFarbe(Rahmenfarbe));
    else
        flaeche.fill(palette().color(QPalette::Window));
    if (!Rahmentextur.isEmpty()) {
        QImage textur;
        {
            // The windows go on while a helper reads the texture; Esc or a close break the read
            // off, and the preview then shows the colour alone.
            ServedWait warten(this);
            textur = LadePicture(Rahmentextur);
        }
        if (!textur.isNull() && textur.width() > 0 && textur.height() > 0) {
            QPainter p(&flaeche);
            // A brush made from a pixmap repeats it, so a small texture fills the whole field.
            p.fillRect(flaeche.rect(), QBrush(QPixmap::fromImage(textur)));
        }
    }
    PicHintergrund->setPixmap(flaeche);
}

void frmWizzard::CmdColor_Click()
{
    // Without a colour so far the dialog is given black, since -1 is not a colour. An empty answer
    // leaves colour and texture as they were.
    const std::optional<qint32> farbe = waehleFarbe(Rahmenfarbe < 0 ? 0 : Rahmenfarbe);
    if (farbe) {
        Rahmenfarbe = *farbe;
        // A texture takes precedence over the colour in the preview, so the new colour would not
        // show there if the texture stayed.
        Rahmentextur.clear();
        setzeTexturvorschau();
    }
    ZeichneRahmenvorschau();
}

void frmWizzard::cmdSuchenRahmentextur_Click()
{
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    const QStringList auswahl = optionsdienste().waehleMediendatei();
    // Both previews read the texture: one Esc breaks both reads off.
    ServedWait warten(this);
    if (!auswahl.isEmpty()) {
        // Several chosen: the first is the texture.
        Rahmentextur = auswahl.first();
        setzeTexturvorschau();
    }
    ZeichneRahmenvorschau();
}

void frmWizzard::ZeichneRahmenvorschau()
{
    const int w = RahmenMuster.Width();
    const int h = RahmenMuster.Height();
    // Nothing is drawn without a sample or when the working picture cannot be created; the label
    // then keeps what it shows. Creating the picture anew each time gives the frame a fresh
    // ground.
    if (!RahmenMuster.isCreated() || !RahmenBild.Create(w, h))
        return;
    if (!Rahmentextur.isEmpty()) {
        // The windows go on while a helper reads the texture; Esc or a close break the read off.
        ServedWait warten(this);
        KachleBildInDib(RahmenBild, Rahmentextur);
    } else if (Rahmenfarbe == -1) {
        // With neither texture nor colour there is nothing to make a frame from, so the plain
        // sample is shown.
        imgRahmen->setPixmap(QPixmap::fromImage(RahmenMuster.Picture()));
        return;
    } else {
        RahmenBild.effectFarbflaeche(Rahmenfarbe);
    }
    const int breite = sldRahmenDicke->value();
    PictureProgress fortschritt;
    // Works on the ground laid above, so it has to follow it and come before the sample, which is
    // placed over the middle.
    RahmenBild.effectRahmen(sldRahmenLicht->value(), sldRahmenSchatten->value(), breite, 1, fortschritt);
    // At a width of 15 the sample shrinks from 197 x 205 to 167 x 175. The slider goes up to 100,
    // but from 99 on 197 - 198 is negative, so no room is left inside and the sample is not drawn.
    const int innenB = w - 2 * breite;
    const int innenH = h - 2 * breite;
    if (innenB >= 1 && innenH >= 1)
        RahmenBild.StretchLoadPicture(RahmenMuster, breite, breite, innenB, innenH, 0, 0, w, h);
    imgRahmen->setPixmap(QPixmap::fromImage(RahmenBild.Picture()));
}

// ---- folder ------------------------------------------------------------------------------------

void frmWizzard::cmdVerzeichnis_Click()
{
    QString start = lblVerzeichnis->text();
    // The folder dialog is given the path without its final slash; the length test keeps the root
    // "/" from becoming empty.
    while (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    const QString ergebnis = optionsdienste().pfadSuchen(start);
    // "kein Pfad" names no folder: taken as a cancel.
    if (ergebnis == QLatin1String("cancel") || ergebnis == QLatin1String("FREI") || ergebnis.isEmpty())
        return;
    // Only the text changes here. The folder itself is created when "Fertig" is pressed.
    lblVerzeichnis->setText(ergebnis.endsWith(QLatin1Char('/')) ? ergebnis : ergebnis + QLatin1Char('/'));
}

// ---- start screen ------------------------------------------------------------------------------

void frmWizzard::Command1_Click()
{
    picStarter->hide();
    Schritt = 1;
    Seiten();
    // The start buttons have just been hidden with their screen, so the keyboard is handed to the
    // button that leads on.
    cmdWeiter->setFocus();
}

void frmWizzard::Command2_Click()
{
    // Hides the window but does not end this method, so the album is opened with the wizard
    // already out of the way. If there is no last album, or it no longer exists, the result is the
    // same as with Command3.
    reject();
    const QString letztes = Optionen.LetztesAlbum;
    if (!letztes.isEmpty() && ExistFileOrFolder(letztes, false))
        albumOeffnen(letztes);
}

void frmWizzard::Command3_Click()
{
    reject();
}

void frmWizzard::chkDiesesFensterNichtMehr_Click()
{
    // The option is a number, with -1 for ticked and 0 for not ticked. It is set at once and so
    // holds whichever way the window is left.
    Optionen.StartfensterAus = chkDiesesFensterNichtMehr->isChecked() ? -1 : 0;
}

void frmWizzard::lblDiesesFensterNichtMehr_Click()
{
    chkDiesesFensterNichtMehr->setChecked(!chkDiesesFensterNichtMehr->isChecked());
    // setChecked() does not emit clicked(), so the handler that stores the option has to be called
    // here.
    chkDiesesFensterNichtMehr_Click();
}

void frmWizzard::keyPressEvent(QKeyEvent *event)
{
    // "Fertig" is the default button of the last step.
    const int k = event->key();
    // Enter on the number pad carries the keypad modifier, which is masked out so that both keys
    // count. With Shift, Ctrl or Alt held the key goes on to QDialog.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && Schritt == 5 && cmdFertig->isEnabled() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Goes through the button's own click and so takes the same way as the mouse, by the
        // connected cmdFertig_Click().
        cmdFertig->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmWizzard::eventFilter(QObject *watched, QEvent *event)
{
    // A result of true ends the event here. The keys let through reach the label, which does not
    // use them, and so travel on to the dialog's own key handling.
    if (watched == lblVerzeichnis && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Tab moves on, Esc cancels and Return presses "Fertig" as anywhere in the window; every
        // other key is swallowed.
        return k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Escape && k != Qt::Key_Return
            && k != Qt::Key_Enter;
    }
    if (watched == lblDiesesFensterNichtMehr && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblDiesesFensterNichtMehr_Click();
        // The press is used up by the switch; other mouse buttons take the normal way below.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
