/*
 * Lets the user try effects on the first selected picture, collect them in a list and hand that
 * list over as a job for the selected files. Picture1 holds the source in box size; a test copies
 * it, applies an effect and shows the result in Picture2, which Uebernehmen can make the new
 * source. The list buttons turn the controls' values into text entries in m_liste instead. The
 * selected files are only read here; zeigeBearbeitungsdialog returns the job after OK and nothing
 * otherwise. The widgets are built before their value signals are connected, so start values
 * trigger no test.
 */
#include "batchtools/picture_editing_dialog.h"

#include "base/colour_choice.h"
#include "base/dialog_result.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "batchtools/browser_batch_run.h"
#include "batchtools/core/effect_entries.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/pic_view.h"
#include "elements/picture_control.h"
#include "elements/record_text_filter.h"
#include "elements/served_wait.h"
#include "picture/area_resample.h"
#include "picture/dib_tiling.h"
#include "picture/filter_module.h"
#include "picture/jpeg_codec.h"
#include "picture/picture_loading.h"
#include "picture/picture_math.h"
#include "platform/hook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

// Width and height of both preview boxes in pixels. Vorschaubox paints its image unscaled, so
// alsBox, the limits in pannen and the canvas of testeRahmen all work with this one size; an image
// of another size would be cropped or leave a black rest.
constexpr int kBoxB = 181, kBoxH = 153;

// CustomizeWindowHint switches off the default title bar buttons, so the title and the close box
// have to be asked for one by one.
constexpr Qt::WindowFlags kFesterDialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

const QString kZurListe = QStringLiteral("Zur Liste -->");

// The name suffix refuses "/" (it would make the name a path) and what Windows-1252 cannot hold.
class AnhangValidator : public Cp1252Validator
{
public:
    using Cp1252Validator::Cp1252Validator;
    // Cleans the text instead of rejecting it: pasting "a/b" with the cursor at 3 leaves "ab" with
    // the cursor at 2. The base class then judges the text that is left, so its own character rule
    // still applies.
    State validate(QString &input, int &pos) const override
    {
        // Runs from the end so that removing a character does not shift the positions still to be
        // visited. The cursor moves back only for slashes in front of it.
        for (int i = int(input.size()) - 1; i >= 0; --i) {
            if (input.at(i) == QLatin1Char('/')) {
                input.remove(i, 1);
                if (pos > i)
                    --pos;
            }
        }
        return Cp1252Validator::validate(input, pos);
    }
};

// A label drawn over the dialog's texture.
QLabel *reiterLabel(QWidget *p, const QString &text, const QRect &ort, const char *name = nullptr)
{
    auto *l = dialogLabel(p, text, ort, QLatin1String(name));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

QImage schwarzeBox()
{
    QImage b(kBoxB, kBoxH, QImage::Format_RGB32);
    b.fill(Qt::black);
    return b;
}

// Brings a picture into an image of exactly the box size. With strecken it fills the whole box
// without keeping its proportions, so 800 x 600 becomes 181 x 153; otherwise it is drawn from the
// top left corner, and what does not fit is cut off while a smaller picture leaves black. A
// section that was never created gives a black box.
QImage alsBox(const cDIBSection &d, bool strecken)
{
    QImage b = schwarzeBox();
    if (!d.isCreated())
        return b;
    QPainter p(&b);
    // A picture larger than the box is shrunk by averaging, so that fine texture does not turn
    // into false patterns; a smaller one is stretched.
    cDIBSection klein;
    // When the averaging returns false, the next branch still stretches the same picture into the
    // box, so a large picture is shown either way.
    if (strecken && (d.Width() > kBoxB || d.Height() > kBoxH) && flaechenResample(d, klein, kBoxB, kBoxH))
        klein.PaintPicture(p, 0, 0, -1, -1, 0, 0);
    else if (strecken)
        d.StretchPicture(p, 0, 0, kBoxB, kBoxH, 0, 0, d.Width(), d.Height());
    else
        d.PaintPicture(p, 0, 0, -1, -1, 0, 0);
    return b;
}

} // namespace

namespace {
// The dialogs of Bearbeitungsdialoge.
Hook<QString(const QString &, int)> speichernHook{"Bearbeitungsdialoge.speichern"};
Hook<QString(const QString &, int)> oeffnenHook{"Bearbeitungsdialoge.oeffnen"};
// Returns the chosen folder. An empty answer leaves the folder field as it is, and the word "FREI"
// empties it. Its caller checks that a function is installed before it asks.
Hook<QString(const QString &)> pfadSuchenHook{"Bearbeitungsdialoge.pfadSuchen"};
// Returns the chosen files; an empty list means that nothing was chosen.
Hook<QStringList()> mediendateiHook{"Bearbeitungsdialoge.mediendatei"};
} // namespace

// Hands out the functions installed at the moment, so that a caller can keep them, install others
// and put the old ones back with setzeBearbeitungsdialoge.
Bearbeitungsdialoge bearbeitungsdialoge()
{
    return {speichernHook.installed(), oeffnenHook.installed(), pfadSuchenHook.installed(),
            mediendateiHook.installed()};
}

// Replaces all four functions at once. To exchange a single one, start from bearbeitungsdialoge()
// and change that member, because a member left empty is installed as empty too.
void setzeBearbeitungsdialoge(Bearbeitungsdialoge Dialoge)
{
    speichernHook.set(std::move(Dialoge.speichern));
    oeffnenHook.set(std::move(Dialoge.oeffnen));
    pfadSuchenHook.set(std::move(Dialoge.pfadSuchen));
    mediendateiHook.set(std::move(Dialoge.mediendatei));
}

// ---- Vorschaubox ---------------------------------------------------------------------------------

Vorschaubox::Vorschaubox(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, which avoids flicker when previews
    // follow each other quickly. In return paintEvent has to cover the whole box itself, which is
    // why it fills it black before drawing a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Ends the state set by zeigeOhneBild: name, reason and tool tip go together, so a box shows
// either a picture or the note why there is none. A null image without a name gives a plain black
// box.
void Vorschaubox::zeige(const QImage &b)
{
    bild = b;
    m_ohneBildName.clear();
    m_ohneBildGrund.clear();
    setToolTip(QString());
    update();
}

// Drops the picture and keeps the name and the reason for paintEvent. For a missing file the
// reason is left empty, and that emptiness is how paintEvent tells a missing file from an
// unreadable one; an unreadable file therefore needs a reason that is not empty.
void Vorschaubox::zeigeOhneBild(const QString &Name, bool Fehlt, const QString &Grund)
{
    bild = QImage();
    m_ohneBildName = Name;
    m_ohneBildGrund = Fehlt ? QString() : Grund;
    setToolTip(Fehlt ? Bildelement::fehlttext(Name) : Bildelement::unlesbartext(Name, Grund));
    update();
}

void Vorschaubox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The note is drawn only while there is no picture and a name is set. A box that was never
    // given anything has neither and falls through to the black fill.
    if (bild.isNull() && !m_ohneBildName.isEmpty()) {
        if (m_ohneBildGrund.isEmpty())
            Bildelement::zeichneFehlend(p, rect(), m_ohneBildName);
        else
            Bildelement::zeichneUnlesbar(p, rect(), m_ohneBildName, m_ohneBildGrund);
        return;
    }
    p.fillRect(rect(), Qt::black);
    if (!bild.isNull())
        p.drawImage(0, 0, bild);
}

// Passes the position on in the box's own coordinates. The three mouse functions may be left
// unset, as they are for the result box and the texture swatch, and an unset one is skipped. Mouse
// tracking is not switched on here, so Qt reports moves only while a button is held.
void Vorschaubox::mousePressEvent(QMouseEvent *e)
{
    if (gedrueckt)
        gedrueckt(e->position().toPoint());
}

void Vorschaubox::mouseMoveEvent(QMouseEvent *e)
{
    if (bewegt)
        bewegt(e->position().toPoint());
}

void Vorschaubox::mouseReleaseEvent(QMouseEvent *e)
{
    if (losgelassen)
        losgelassen(e->position().toPoint());
}

// ---- building ----------------------------------------------------------------------------------

QString FrmGroesseAendern::standardAnhang(const QDateTime &zeit)
{
    // The time serves as part of a file name, and a colon is not allowed in one on Windows:
    // 14:07:09 becomes 14-07-09. The dots of the date are turned into hyphens in the same way.
    QString t = zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    t.replace(QLatin1Char('.'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    return QStringLiteral("Work") + t;
}

// The order matters. baueFenster creates the widgets that the later calls use: Einpassen fills
// Picture1, setzeSpeicherModus reads the save options and zeigeListe fills List1. Einpassen
// already reads the first selected file, so the constructor can take as long as that read.
FrmGroesseAendern::FrmGroesseAendern(const QString &ordner, const QStringList &ausgewaehlt, QWidget *parent)
    : QDialog(parent, kFesterDialog), m_ordner(ordner), m_ausgewaehlt(ausgewaehlt)
{
    // One generator serves the random effect's test and the test of the whole list. It is seeded
    // once per dialog, so repeated tests go on in the same sequence instead of starting it again.
    m_zufall.seedFromTimeOfDay();
    baueFenster();
    ZeichneButtons(this);
    Einpassen();
    txtSpeichernNameAnhaengen->setText(standardAnhang(QDateTime::currentDateTime()));
    setzeSpeicherModus();
    m_liste.beginne();
    zeigeListe();
}

FrmGroesseAendern::~FrmGroesseAendern() = default;

// Must run after the last baueReiter call, because it shares out each row by the captions of all
// its buttons. It changes only x, width and, if needed, the font; the row itself was fixed by
// baueReiter.
void FrmGroesseAendern::ordneReiterAn()
{
    // Five tabs a row over the 310 pixels of the tab control: each button as wide as its
    // caption needs, the rest of the row shared out evenly, so that a long caption ("Störungen
    // entf.", "Weichzeichnen") keeps the type of the others. Only a row whose captions cannot
    // fit at all gets a smaller type for its long ones.
    constexpr int reihe = 310, rand = 10;
    for (int start = 0; start < reiter.size(); start += 5) {
        const int n = std::min<int>(5, int(reiter.size()) - start);
        QList<int> breiten;
        int summe = 0;
        for (int k = 0; k < n; ++k) {
            QPushButton *b = reiter.at(start + k);
            breiten << QFontMetrics(b->font()).horizontalAdvance(b->text()) + rand;
            summe += breiten.last();
        }
        // A row that is too wide falls back to equal buttons of 310 / 5 = 62 pixels. A caption
        // wider than 62 - 10 = 52 pixels loses half a point at a time until it fits or reaches the
        // lower limit of 5.5; shorter captions keep their font.
        if (summe > reihe) {
            for (int k = 0; k < n; ++k) {
                QPushButton *b = reiter.at(start + k);
                QFont schrift = b->font();
                while (schrift.pointSizeF() > 5.5 && QFontMetrics(schrift).horizontalAdvance(b->text()) > reihe / 5 - rand)
                    schrift.setPointSizeF(schrift.pointSizeF() - 0.5);
                b->setFont(schrift);
                breiten[k] = reihe / 5;
            }
            summe = reihe / 5 * n;
        }
        const int zugabe = n > 0 ? (reihe - summe) / n : 0;
        int x = 8;
        for (int k = 0; k < n; ++k) {
            // The last button also takes what the division leaves over, so that the row ends
            // flush. With captions adding up to 283, 27 pixels are spare: each button gets 5 more
            // and the last another 2.
            const int w = breiten[k] + zugabe + (k == n - 1 ? (reihe - summe) - zugabe * n : 0);
            QPushButton *b = reiter.at(start + k);
            b->setGeometry(x, b->y(), w, b->height());
            x += w;
        }
    }
}

QWidget *FrmGroesseAendern::baueReiter(const QString &name)
{
    auto *seite = new QWidget(SSTab1);
    // The caption may end in a blank, as "Wave " does; trimming keeps the blank out of the object
    // names.
    seite->setObjectName(QStringLiteral("tab_") + name.trimmed());
    auto *knopf = new QPushButton(name, this);
    knopf->setObjectName(QStringLiteral("reiter_") + name.trimmed());
    knopf->setCheckable(true);
    knopf->setFocusPolicy(Qt::TabFocus);
    // reiter and SSTab1 grow together, so button i belongs to page i, and baueFenster relies on
    // that when it looks up the opening tab. For i = 7 the button lands in column 2 of row 1, at x
    // = 8 + 2 * 62 = 132 and y = 6 + 21 = 27.
    const int i = int(reiter.size());
    knopf->setGeometry(8 + (i % 5) * 62, 6 + (i / 5) * 21, 62, 21);
    knopf->setFont(dialogSchrift(7.5, false));
    reiter << knopf;
    SSTab1->addWidget(seite);
    // The buttons are checkable but in no group, so each click sets the state of them all. This
    // also presses the current tab's button in again, which Qt has just released because it was
    // clicked a second time.
    connect(knopf, &QPushButton::clicked, this, [this, seite, knopf] {
        for (QPushButton *k : reiter)
            k->setChecked(k == knopf);
        SSTab1->setCurrentWidget(seite);
    });
    return seite;
}

// Builds first and connects last. The connecting methods use widgets from several of the building
// methods, and setting start values before that reaches no handler.
void FrmGroesseAendern::baueFenster()
{
    setObjectName(QStringLiteral("frmGroesseAendern"));
    setWindowTitle(QStringLiteral("MirvoMirvo Bilder bearbeiten"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(705, 499);
    kachleDialogtextur(this);

    // The tabs: a grid of buttons, five a row, over the pages.
    SSTab1 = new QStackedWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // Four rows of tab buttons end at 6 + 4 * 21 = 90, so the pages begin just below them. A fifth
    // row would run into the pages.
    SSTab1->setGeometry(8, 92, 311, 245);
    baueUmformen();
    baueTonreiter();
    baueFilterreiter();
    QWidget *rahmenSeite = baueRahmenreiter();
    baueWellenreiter();
    // The tabs built so far have the indexes 0 to 15; these four continue the count to 20 and
    // complete the fourth row.
    for (int i = 16; i < 20; ++i)
        baueReiter(QStringLiteral("Tab %1").arg(i));
    ordneReiterAn();
    // The dialog opens on "Rahmen".
    reiter.at(SSTab1->indexOf(rahmenSeite))->click();

    baueVorschauUndListe();
    baueOptionen();

    verbindeListe();
    verbindeGroesse();
    verbindeEffekte();
    verbindeRahmenUndWelle();
    verbindeOptionen();
}

// Creates the buttons at the foot of a tab and returns them as test and list button, in that
// order, for std::tie. With test as nullptr there is no test button and the first value is null;
// the wave tab uses this.
std::pair<GrafikButton *, GrafikButton *> FrmGroesseAendern::testUndListe(QWidget *p, const char *test,
                                                                         const QString &testText, const char *liste)
{
    GrafikButton *t = test ? dialogKnopf(p, test, testText, QRect(10, 210, 90, 24)) : nullptr;
    GrafikButton *l = dialogKnopf(p, liste, kZurListe, QRect(205, 210, 95, 24));
    // verbindeListe connects whatever is in m_zurListe, so a list button needs no connection of
    // its own. It does need a branch in eintragVon.
    m_zurListe << l;
    return std::make_pair(t, l);
}

// "Umformen" with its inner tabs.
void FrmGroesseAendern::baueUmformen()
{
    QWidget *s = baueReiter(QStringLiteral("Umformen"));
    SSTab2 = new QTabWidget(s);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    SSTab2->setGeometry(0, 0, 311, 245);
    // Created without a parent; addTab makes the page a child of SSTab2, which then deletes it.
    auto *g = new QWidget;
    SSTab2->addTab(g, QStringLiteral("Größe"));
    optGroesse[0] = dialogOption(g, "optGroesse0", QStringLiteral("Prozentual"), true, QRect(10, 8, 120, 18));
    optGroesse[1] = dialogOption(g, "optGroesse1", QStringLiteral("feste Größe"), false, QRect(160, 8, 120, 18));
    reiterLabel(g, QStringLiteral("Breite %"), QRect(10, 34, 70, 16));
    txtBreitePozent = dialogFeld(g, "txtBreitePozent", QStringLiteral("100"), QRect(85, 32, 60, 20));
    reiterLabel(g, QStringLiteral("Höhe %"), QRect(10, 60, 70, 16));
    txtHoeheProzent = dialogFeld(g, "txtHoeheProzent", QStringLiteral("100"), QRect(85, 58, 60, 20));
    chkProzgleich = dialogKasten(g, "chkProzgleich", QStringLiteral("Gleich"), true, QRect(10, 86, 120, 18));
    reiterLabel(g, QStringLiteral("Breite Pixel"), QRect(160, 34, 75, 16));
    txtBreitePixel = dialogFeld(g, "txtBreitePixel", QStringLiteral("100"), QRect(235, 32, 60, 20));
    reiterLabel(g, QStringLiteral("Höhe Pixel"), QRect(160, 60, 75, 16));
    txtHoehePixel = dialogFeld(g, "txtHoehePixel", QStringLiteral("100"), QRect(235, 58, 60, 20));
    Command5 = dialogKnopf(g, "Command5", kZurListe, QRect(200, 185, 95, 24));
    m_zurListe << Command5;

    // "Spiegeln" and "Drehen": two options, the test and the entry button.
    const auto zweiWege = [&](const QString &titel, QRadioButton *&a, const char *aName, const QString &aText,
                              QRadioButton *&b, const char *bName, const QString &bText, GrafikButton *&test,
                              const char *testName, GrafikButton *&liste, const char *listeName) {
        // Each pair gets a page of its own because Qt lets radio buttons with the same parent
        // exclude each other. On one shared page, choosing a mirror direction would clear the
        // chosen rotation.
        auto *seite = new QWidget;
        SSTab2->addTab(seite, titel);
        a = dialogOption(seite, aName, aText, true, QRect(10, 10, 200, 18));
        b = dialogOption(seite, bName, bText, false, QRect(10, 32, 200, 18));
        test = dialogKnopf(seite, testName, QStringLiteral("Test"), QRect(10, 185, 90, 24));
        liste = dialogKnopf(seite, listeName, kZurListe, QRect(200, 185, 95, 24));
        m_zurListe << liste;
    };
    // The lambda fills the members through references, so these pointers are valid only after this
    // call.
    zweiWege(QStringLiteral("Spiegeln"), optHorizontal, "optHorizontal", QStringLiteral("Horizontal"), optVertikal,
             "optVertikal", QStringLiteral("Vertikal"), cmdSpiegeln, "cmdSpiegeln", cmdSpiegelnUebern,
             "cmdSpiegelnUebern");
    zweiWege(QStringLiteral("Drehen"), opt90GradRechts, "opt90GradRechts", QStringLiteral("90 Grad nach rechts"),
             opt90GradLinks, "opt90GradLinks", QStringLiteral("90 Grad nach links"), cmdDrehen, "cmdDrehen",
             cmdDrehenUebern, "cmdDrehenUebern");
}

// The tabs of brightness, relief, ripple, sharpness, grey, contrast, noise and buttons.
void FrmGroesseAendern::baueTonreiter()
{
    {
        QWidget *s = baueReiter(QStringLiteral("Helligkeit"));
        reiterLabel(s, QStringLiteral("Stärke der Aufhellung"), QRect(10, 10, 250, 16));
        // In this and the following tabs the third slider number equals the start text of the
        // display beside it. Nothing brings the two into line until the slider is first moved, so
        // change them together.
        Slider1 = dialogRegler(s, "Slider1", Qt::Horizontal, {-200, 200, 0, 5, 10}, QRect(10, 30, 220, 30));
        txtBrightness = dialogFeld(s, "txtBrightness", QStringLiteral("0"), QRect(240, 34, 55, 20));
        chkMethode = dialogKasten(s, "chkMethode", QStringLiteral("Methode 2"), true, QRect(10, 70, 150, 18));
        std::tie(cmdBrightTets, Command4) = testUndListe(s, "cmdBrightTets", QStringLiteral("Test"), "Command4");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Emboss"));
        std::tie(cmdBlurtest, Command3) = testUndListe(s, "cmdBlurtest", QStringLiteral("Test"), "Command3");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Ripple"));
        reiterLabel(s, QStringLiteral("Horizontal"), QRect(10, 10, 150, 16));
        sldRipple = dialogRegler(s, "sldRipple", Qt::Horizontal, {0, 100, 10, 1, 1}, QRect(10, 30, 220, 30));
        txtRipple = dialogFeld(s, "txtRipple", QStringLiteral("10"), QRect(240, 34, 55, 20));
        reiterLabel(s, QStringLiteral("Vertikal"), QRect(10, 70, 150, 16));
        sldRippleVert = dialogRegler(s, "sldRippleVert", Qt::Horizontal, {0, 100, 10, 1, 1}, QRect(10, 90, 220, 30));
        txtRippleVert = dialogFeld(s, "txtRippleVert", QStringLiteral("10"), QRect(240, 94, 55, 20));
        std::tie(cmdRipple, cmdRippleUebern) = testUndListe(s, "cmdRipple", QStringLiteral("Test"), "cmdRippleUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Schärfen"));
        sldSchaerfen = dialogRegler(s, "sldSchaerfen", Qt::Horizontal, {0, 100, 10, 5, 5}, QRect(10, 30, 220, 30));
        Text1 = dialogFeld(s, "Text1", QStringLiteral("10"), QRect(240, 34, 55, 20));
        std::tie(cmdSchaerfen, cmdSchaerfUebern) = testUndListe(s, "cmdSchaerfen", QStringLiteral("Test"), "cmdSchaerfUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("SW-Photo"));
        std::tie(cmdSWWeiss, cmdSWUebern) = testUndListe(s, "cmdSWWeiss", QStringLiteral("Test"), "cmdSWUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Kontrast"));
        reiterLabel(s, QStringLiteral("Kontrast"), QRect(10, 10, 150, 16));
        sldKontrast = dialogRegler(s, "sldKontrast", Qt::Horizontal, {-200, 200, 5, 5, 10}, QRect(10, 30, 220, 30));
        txtKontrast = dialogFeld(s, "txtKontrast", QStringLiteral("5"), QRect(240, 34, 55, 20));
        std::tie(cmdKontrast, cmdKontrastUebern) = testUndListe(s, "cmdKontrast", QStringLiteral("Test"), "cmdKontrastUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Zufall"));
        std::tie(cmdZufall, cmdZufallUebern) = testUndListe(s, "cmdZufall", QStringLiteral("Test"), "cmdZufallUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Button"));
        reiterLabel(s, QStringLiteral("Dicke"), QRect(10, 10, 80, 16));
        sldButtonDicke = dialogRegler(s, "sldButtonDicke", Qt::Horizontal, {0, 100, 15, 5, 5}, QRect(10, 28, 220, 30));
        // The values of this tab are shown in labels, not in fields, so they can be set only by
        // slider. eintragVon reads the label texts, while the test reads the sliders.
        lblButtonDicke = reiterLabel(s, QStringLiteral("15"), QRect(240, 34, 50, 16), "lblButtonDicke");
        reiterLabel(s, QStringLiteral("Schatten"), QRect(10, 64, 80, 16));
        sldButtonSchatten = dialogRegler(s, "sldButtonSchatten", Qt::Horizontal, {0, 100, 10, 5, 5},
                                         QRect(10, 82, 220, 30));
        lblButtonSchatten = reiterLabel(s, QStringLiteral("10"), QRect(240, 88, 50, 16), "lblButtonSchatten");
        reiterLabel(s, QStringLiteral("Licht"), QRect(10, 118, 80, 16));
        SldButtonLicht = dialogRegler(s, "SldButtonLicht", Qt::Horizontal, {0, 100, 5, 5, 5}, QRect(10, 136, 220, 30));
        lblButtonLicht = reiterLabel(s, QStringLiteral("5"), QRect(240, 142, 50, 16), "lblButtonLicht");
        std::tie(cmdButton, cmdButtonUebern) = testUndListe(s, "cmdButton", QStringLiteral("Test"), "cmdButtonUebern");
    }
}

// The tabs of noise removal, saturation, softening, tiling and blur.
void FrmGroesseAendern::baueFilterreiter()
{
    {
        QWidget *s = baueReiter(QStringLiteral("Störungen entf."));
        lblRedNoiseRadius = reiterLabel(s, QStringLiteral("Anzahl unterschiedlicher Pixel im Umkreis"),
                                        QRect(10, 4, 280, 16),
                                  "lblRedNoiseRadius");
        sldRedNoiseRadius = dialogRegler(s, "sldRedNoiseRadius", Qt::Horizontal, {1, 7, 5, 1, 10},
                                         QRect(10, 20, 220, 28));
        txtRedNoiseRadius = dialogFeld(s, "txtRedNoiseRadius", QStringLiteral("5"), QRect(240, 24, 55, 20));
        // The radius counts only for the last two methods, and at the start no method is chosen.
        // The click handlers of the options in verbindeEffekte switch these three widgets on and
        // off later.
        for (QWidget *w : {static_cast<QWidget *>(lblRedNoiseRadius), static_cast<QWidget *>(sldRedNoiseRadius),
                           static_cast<QWidget *>(txtRedNoiseRadius)})
            w->setEnabled(false);
        reiterLabel(s, QStringLiteral("Schwellwert"), QRect(10, 52, 100, 16));
        reiterLabel(s, QStringLiteral("Min"), QRect(10, 72, 30, 16));
        sldRedNoiseSchwelle = dialogRegler(s, "sldRedNoiseSchwelle", Qt::Horizontal, {0, 255, 2, 5, 10},
                                           QRect(40, 66, 190, 28));
        txtRedNoiseSchwelle = dialogFeld(s, "txtRedNoiseSchwelle", QStringLiteral("2"), QRect(240, 70, 55, 20));
        reiterLabel(s, QStringLiteral("Max"), QRect(10, 102, 30, 16));
        sldRedNoiseSchwelleOben = dialogRegler(s, "sldRedNoiseSchwelleOben", Qt::Horizontal, {0, 255, 20, 5, 10},
                                               QRect(40, 96, 190, 28));
        txtRedNoiseSchwelleOben = dialogFeld(s, "txtRedNoiseSchwelleOben", QStringLiteral("20"),
                                             QRect(240, 100, 55, 20));
        const QString namen[4] = {QStringLiteral("Mitteln 1"), QStringLiteral("Mitteln 2"), QStringLiteral("Einzeln 1"),
                                  QStringLiteral("Einzeln 2")};
        // Two columns of two: k = 3 goes to x = 10 + 140 = 150 and y = 130 + 20 = 150. None is
        // preselected, and until one is clicked the method number handed on is 0.
        for (int k = 0; k < 4; ++k) {
            OptRedNoiseMethode[k] = dialogOption(s, "", namen[k], false,
                                                 QRect(10 + (k % 2) * 140, 130 + (k / 2) * 20, 130, 18));
            OptRedNoiseMethode[k]->setObjectName(QStringLiteral("OptRedNoiseMethode%1").arg(k));
        }
        chkRedNoise = dialogKasten(s, "chkRedNoise", QStringLiteral("Bearbeitete Punkte anzeigen"), false,
                                   QRect(10, 174, 250, 18));
        std::tie(cmdTestRedNoise, cmdRedNoiseZurListe)
            = testUndListe(s, "cmdTestRedNoise", QStringLiteral("Test"), "cmdRedNoiseZurListe");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Sättigung"));
        reiterLabel(s, QStringLiteral("Stärke der Farbintensivierung"), QRect(10, 10, 250, 16));
        sldColor = dialogRegler(s, "sldColor", Qt::Horizontal, {-200, 200, 20, 5, 10}, QRect(10, 30, 220, 30));
        txtColor = dialogFeld(s, "txtColor", QStringLiteral("20"), QRect(240, 34, 55, 20));
        chkRotColorInt = dialogKasten(s, "chkRotColorInt", QStringLiteral("Rottöne intensivieren"), false,
                                      QRect(10, 70, 250, 18));
        chkGruenColorInt = dialogKasten(s, "chkGruenColorInt", QStringLiteral("Grüntöne intensivieren"), false,
                                        QRect(10, 92, 250, 18));
        chkBlauColorInt = dialogKasten(s, "chkBlauColorInt", QStringLiteral("Blautöne intensivieren"), true,
                                       QRect(10, 114, 250, 18));
        std::tie(cmdFarbeTest, cmdColorUebern) = testUndListe(s, "cmdFarbeTest", QStringLiteral("Testen"), "cmdColorUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Weichzeichnen"));
        reiterLabel(s, QStringLiteral("Stärke der Weichzeichnung"), QRect(10, 10, 250, 16));
        sldWeichz = dialogRegler(s, "sldWeichz", Qt::Horizontal, {-200, 200, 0, 5, 10}, QRect(10, 30, 220, 30));
        txtWeichz = dialogFeld(s, "txtWeichz", QStringLiteral("0"), QRect(240, 34, 55, 20));
        std::tie(cmdWeichz, cmdWeichListe) = testUndListe(s, "cmdWeichz", QStringLiteral("Test"), "cmdWeichListe");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Kachel"));
        auto *erkl = reiterLabel(
            s, QStringLiteral("Legen Sie die Methode Fest, mit der die Grafik zum Kacheln symetrisch werden soll."),
            QRect(10, 8, 290, 34));
        erkl->setWordWrap(true);
        optKachelMethode[0] = dialogOption(s, "optKachelMethode0", QStringLiteral("Spiegeln"), true,
                                           QRect(10, 48, 150, 18));
        optKachelMethode[1] = dialogOption(s, "optKachelMethode1", QStringLiteral("Smoth"), false,
                                           QRect(10, 70, 150, 18));
        optKachelMethode[1]->setEnabled(false);
        chkKachelGroesseBeibehalten = dialogKasten(s, "chkKachelGroesseBeibehalten",
                                                   QStringLiteral("Größe Beibehalten"), false,
                                             QRect(10, 100, 200, 18));
        std::tie(cmdKachel, cmdKachelUebern) = testUndListe(s, "cmdKachel", QStringLiteral("Test"), "cmdKachelUebern");
    }
    {
        QWidget *s = baueReiter(QStringLiteral("Blur"));
        std::tie(CmdBlur, cmdBlurUebern) = testUndListe(s, "CmdBlur", QStringLiteral("Test"), "cmdBlurUebern");
    }
}

QWidget *FrmGroesseAendern::baueRahmenreiter()
{
    // The page is handed back to baueFenster, which opens the dialog on it.
    QWidget *s = baueReiter(QStringLiteral("Rahmen"));
    reiterLabel(s, QStringLiteral("Dicke"), QRect(10, 4, 80, 16));
    sldRahmenDicke = dialogRegler(s, "sldRahmenDicke", Qt::Horizontal, {0, 100, 15, 5, 5}, QRect(10, 20, 200, 28));
    lblRahmenDicke = reiterLabel(s, QStringLiteral("15"), QRect(215, 26, 30, 16), "lblRahmenDicke");
    reiterLabel(s, QStringLiteral("Schatten"), QRect(10, 52, 80, 16));
    sldRahmenSchatten = dialogRegler(s, "sldRahmenSchatten", Qt::Horizontal, {0, 100, 50, 5, 5},
                                     QRect(10, 68, 200, 28));
    lblRahmenSchatten = reiterLabel(s, QStringLiteral("50"), QRect(215, 74, 30, 16), "lblRahmenSchatten");
    reiterLabel(s, QStringLiteral("Licht"), QRect(10, 100, 80, 16));
    sldRahmenLicht = dialogRegler(s, "sldRahmenLicht", Qt::Horizontal, {0, 100, 50, 5, 5}, QRect(10, 116, 200, 28));
    lblRahmenLicht = reiterLabel(s, QStringLiteral("50"), QRect(215, 122, 30, 16), "lblRahmenLicht");
    reiterLabel(s, QStringLiteral("Textur"), QRect(250, 4, 55, 16));
    // The same class as the previews, used here as a small swatch that zeigeSwatch fills. Its
    // mouse functions stay unset.
    PicHintergrund = new Vorschaubox(s);
    PicHintergrund->setObjectName(QStringLiteral("PicHintergrund"));
    PicHintergrund->setGeometry(250, 22, 50, 50);
    CmdColor = dialogKnopf(s, "CmdColor", QStringLiteral("Color"), QRect(250, 78, 50, 22));
    CmdSuchen = dialogKnopf(s, "CmdSuchen", QStringLiteral("Suchen"), QRect(250, 104, 50, 22));
    std::tie(cmdTestRahmen, cmdRahmenUebern) = testUndListe(s, "cmdTestRahmen", QStringLiteral("Test"),
                                                            "cmdRahmenUebern");
    return s;
}

void FrmGroesseAendern::baueWellenreiter()
{
    QWidget *s = baueReiter(QStringLiteral("Wave "));
    SldWave = dialogRegler(s, "SldWave", Qt::Horizontal, {0, 100, 10, 1, 1}, QRect(10, 20, 285, 30));
    chkWaveBildHalb = dialogKasten(s, "chkWaveBildHalb", QStringLiteral("Bild Anpassen"), false,
                                   QRect(10, 60, 200, 18));
    chkWaveSpiegeln = dialogKasten(s, "chkWaveSpiegeln", QStringLiteral("Wellen Spiegeln"), false,
                                   QRect(10, 82, 200, 18));
    cmdWave = dialogKnopf(s, "cmdWave", QStringLiteral("Wave Animation"), QRect(10, 110, 120, 24));
    // The wave has no single test: the slider shows it at once and cmdWave runs it as an
    // animation, so only the list button is kept.
    std::tie(std::ignore, cmdWaveUebern) = testUndListe(s, nullptr, QString(), "cmdWaveUebern");
    // Owned by the dialog and not started here. OK and reject both stop it, so no tick draws into
    // a dialog that has been left.
    tmrWave = new QTimer(this);
    tmrWave->setObjectName(QStringLiteral("tmrWave"));
    tmrWave->setInterval(100);
}

// The preview boxes, their buttons and the effect list.
void FrmGroesseAendern::baueVorschauUndListe()
{
    // The preview boxes.
    const auto box = [this](const char *name, const QString &titel, int x) {
        reiterLabel(this, titel, QRect(x, 4, 120, 16));
        // The border lies one pixel outside the box on each side, hence 183 x 155 around 181 x
        // 153. It is created before the box so that the box lies on top of it and gets the mouse.
        auto *rand = new QFrame(this);
        rand->setFrameShape(QFrame::Box);
        rand->setGeometry(x - 1, 21, kBoxB + 2, kBoxH + 2);
        auto *b = new Vorschaubox(this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 22, kBoxB, kBoxH);
        return b;
    };
    Picture1 = box("Picture1", QStringLiteral("Original"), 325);
    Picture2 = box("Picture2", QStringLiteral("Ergebnis"), 521);
    cmdUebernehmen = dialogKnopf(this, "cmdUebernehmen", QStringLiteral("<"), QRect(507, 86, 13, 25));
    cmdOriginalEinpassen = dialogKnopf(this, "cmdOriginalEinpassen", QStringLiteral("Einpassen"),
                                       QRect(325, 180, 70, 22));
    cmdOriginal1zu1 = dialogKnopf(this, "cmdOriginal1zu1", QStringLiteral("1:1"), QRect(400, 180, 40, 22));
    cmdZoom = dialogKnopf(this, "cmdZoom", QStringLiteral("Vollbild"), QRect(445, 180, 60, 22));
    chkAutoTest = dialogKasten(this, "chkAutoTest", QStringLiteral("AutoTest"), false, QRect(521, 182, 100, 18));

    // The effect list.
    reiterLabel(this, QStringLiteral("Bildeffekte zur Anwendung (Makro)"), QRect(325, 206, 260, 16));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setGeometry(325, 224, 270, 110);
    // eventFilter gets the list's key presses before the list itself does and uses this to delete
    // an entry with the Delete key.
    List1->installEventFilter(this);
    cmdSpeichern = dialogKnopf(this, "cmdSpeichern", QStringLiteral("Speichern"), QRect(603, 224, 94, 24));
    cmdoeffnen = dialogKnopf(this, "cmdoeffnen", QStringLiteral("Öffnen"), QRect(603, 252, 94, 24));
    cmdListeTest = dialogKnopf(this, "cmdListeTest", QStringLiteral("Test Liste"), QRect(603, 280, 94, 24));
}

// The filter criteria, the save options and the buttons along the right.
void FrmGroesseAendern::baueOptionen()
{
    // Filter criteria.
    auto *filter = new QGroupBox(QStringLiteral("Filterkriterien"), this);
    filter->setGeometry(8, 342, 200, 90);
    chkPixelGroesse = dialogKasten(filter, "chkPixelGroesse", QStringLiteral("Bild größer"), false,
                                   QRect(8, 18, 150, 18));
    lblBreiteFilter = reiterLabel(filter, QStringLiteral("Breite"), QRect(8, 42, 45, 16), "lblBreiteFilter");
    txtBreiteFilter = dialogFeld(filter, "txtBreiteFilter", QStringLiteral("100"), QRect(55, 40, 50, 20));
    lblHoeheFilter = reiterLabel(filter, QStringLiteral("Höhe"), QRect(8, 66, 45, 16), "lblHoeheFilter");
    txtHoeheFilter = dialogFeld(filter, "txtHoeheFilter", QStringLiteral("100"), QRect(55, 64, 50, 20));
    reiterLabel(filter, QStringLiteral("Pixel"), QRect(112, 54, 40, 16));
    // The check box starts unchecked, so this call disables the two size fields at once;
    // verbindeOptionen connects the later clicks.
    setzeFilter();

    // Save options.
    auto *speichern = new QGroupBox(QStringLiteral("Optionen Speichern"), this);
    speichern->setGeometry(214, 342, 381, 150);
    OpSpeichern[0] = dialogOption(speichern, "OpSpeichern0", QStringLiteral("Überschreiben"), false,
                                  QRect(8, 18, 130, 18));
    OpSpeichern[1] = dialogOption(speichern, "OpSpeichern1", QStringLiteral("neue Datei"), true,
                                  QRect(150, 18, 130, 18));
    reiterLabel(speichern, QStringLiteral("Verzeichnis"), QRect(8, 44, 95, 16));
    txtSpeichernVerzeichnis = dialogFeld(speichern, "txtSpeichernVerzeichnis", QString(), QRect(105, 42, 235, 20));
    CmdDatei = dialogKnopf(speichern, "CmdDatei", QStringLiteral("..."), QRect(345, 42, 28, 20));
    reiterLabel(speichern, QStringLiteral("Name anhängen"), QRect(8, 70, 95, 16));
    txtSpeichernNameAnhaengen = dialogFeld(speichern, "txtSpeichernNameAnhaengen", QString(), QRect(105, 68, 268, 20));
    // The field owns the validator and deletes it. A slash is taken out while typing, and the OK
    // handler looks for one again.
    txtSpeichernNameAnhaengen->setValidator(new AnhangValidator(txtSpeichernNameAnhaengen));
    reiterLabel(speichern, QStringLiteral("Typ:"), QRect(8, 96, 95, 16));
    cmbDateityp = new QComboBox(speichern);
    cmbDateityp->setObjectName(QStringLiteral("cmbDateityp"));
    cmbDateityp->setEditable(true);
    // The type can be typed freely. NoInsert keeps a typed text from being added to the choices
    // when Return is pressed; auftrag takes whatever text stands in the box, chosen or typed.
    cmbDateityp->setInsertPolicy(QComboBox::NoInsert);
    cmbDateityp->addItems({QStringLiteral("*.bmp Windows Bitmap"), QStringLiteral("*.jpg JPEG Format"),
                           QStringLiteral("*.png portable network grafix"), QStringLiteral("*.tif Tag Image File Format")});
    cmbDateityp->setCurrentIndex(1);
    cmbDateityp->setGeometry(105, 94, 268, 22);
    reiterLabel(speichern, QStringLiteral("jpg Kompressionsqualität"), QRect(8, 124, 160, 16));
    txtJPGKompression = dialogFeld(speichern, "txtJPGKompression", QStringLiteral("80"), QRect(170, 122, 40, 20));
    reiterLabel(speichern, QStringLiteral("%"), QRect(214, 124, 20, 16));

    cmdOK = dialogKnopf(this, "cmdOK", QStringLiteral("OK"), QRect(603, 380, 94, 26));
    cmdAbbrechen = dialogKnopf(this, "cmdAbbrechen", QStringLiteral("Abbrechen"), QRect(603, 412, 94, 26));
    cmdHilfe = dialogKnopf(this, "cmdHilfe", QStringLiteral("Hilfe"), QRect(603, 460, 94, 26));
}

// The effect list, the preview boxes and their buttons.
void FrmGroesseAendern::verbindeListe()
{
    // Every list button shares one handler and passes itself on, and eintragVon decides by the
    // pointer which effect is meant. b has to be captured by value because it changes with each
    // turn of the loop.
    for (QAbstractButton *b : m_zurListe)
        connect(b, &QAbstractButton::clicked, this, [this, b] { zurListe(b); });
    // Keeps the selected row in m_liste in step with a click or an arrow key in List1. The other
    // direction goes through zeigeListe, which blocks this signal.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r != m_liste.auswahl())
            m_liste.setzeAuswahl(r);
    });
    connect(cmdSpeichern, &QAbstractButton::clicked, this, &FrmGroesseAendern::ListeSpeichern);
    connect(cmdoeffnen, &QAbstractButton::clicked, this, &FrmGroesseAendern::ListeOeffnen);
    connect(cmdListeTest, &QAbstractButton::clicked, this, &FrmGroesseAendern::ListeTesten);
    connect(cmdOriginalEinpassen, &QAbstractButton::clicked, this, &FrmGroesseAendern::Einpassen);
    connect(cmdOriginal1zu1, &QAbstractButton::clicked, this, &FrmGroesseAendern::Original1zu1);
    connect(cmdUebernehmen, &QAbstractButton::clicked, this, &FrmGroesseAendern::Uebernehmen);
    connect(cmdZoom, &QAbstractButton::clicked, this, &FrmGroesseAendern::Vollbild);
    connect(cmdHilfe, &QAbstractButton::clicked, this, [] { zeigeHilfe(QStringLiteral("Bearbeiten der Bilder.htm")); });

    // A press fixes the point from which pannen measures. Whether the picture can be moved at all
    // is decided there, so a press in the fitted view does no more than set these values.
    Picture1->gedrueckt = [this](QPoint p) {
        MausStartX = p.x();
        MausStartY = p.y();
        MausGedrueckt = true;
    };
    Picture1->bewegt = [this](QPoint p) { pannen(p); };
    Picture1->losgelassen = [this](QPoint) { MausGedrueckt = false; };
}

void FrmGroesseAendern::verbindeGroesse()
{
    connect(optGroesse[0], &QAbstractButton::clicked, this, &FrmGroesseAendern::setzeGroessenModus);
    connect(optGroesse[1], &QAbstractButton::clicked, this, &FrmGroesseAendern::setzeGroessenModus);
    // The connections above react only to clicks, so the start state has to be set once by hand.
    setzeGroessenModus();
    // Checks the width first and then copies the checked text, so the height takes over the
    // corrected value. Only this field asks for a message, so one entry copied into both fields is
    // not announced twice.
    connect(txtBreitePozent, &QLineEdit::textChanged, this, [this] {
        pruefeGroesse(txtBreitePozent, 0, 1000, true);
        if (chkProzgleich->isChecked())
            txtHoeheProzent->setText(txtBreitePozent->text());
    });
    // With "Gleich" checked, a height typed by hand is replaced by the width. This does not run in
    // circles, since QLineEdit sends textChanged only when the text really differs.
    connect(txtHoeheProzent, &QLineEdit::textChanged, this, [this] {
        pruefeGroesse(txtHoeheProzent, 0, 1000, false);
        if (chkProzgleich->isChecked())
            txtHoeheProzent->setText(txtBreitePozent->text());
    });
    connect(txtBreitePixel, &QLineEdit::textChanged, this, [this] { pruefeGroesse(txtBreitePixel, 1, 10000, false); });
    connect(txtHoehePixel, &QLineEdit::textChanged, this, [this] { pruefeGroesse(txtHoehePixel, 1, 10000, false); });
    connect(chkProzgleich, &QAbstractButton::clicked, this, [this] {
        if (chkProzgleich->isChecked())
            txtHoeheProzent->setText(txtBreitePozent->text());
    });
}

// The sliders and their displays, the test buttons and what re-tests.
void FrmGroesseAendern::verbindeEffekte()
{
    // The connections keep copies of these functions, which therefore outlive this method. They
    // capture only this and read the controls anew on each run; a local variable captured by
    // reference would be gone by then.
    const auto helligkeit = [this] {
        if (chkMethode->isChecked())
            filtere(14, wertVon(txtBrightness, Slider1));
        else
            teste([this](cDIBSection &d, PictureProgress &p) { d.effectBrightnessBits(wertVon(txtBrightness, Slider1), p); });
    };
    const auto ripple = [this] {
        teste([this](cDIBSection &d, PictureProgress &p) {
            d.effectRippleBits(wertVon(txtRipple, sldRipple), wertVon(txtRippleVert, sldRippleVert), p);
        });
    };
    const auto schaerfen = [this] {
        teste([this](cDIBSection &d, PictureProgress &p) { d.effectSchaerfen2(p, wertVon(Text1, sldSchaerfen)); });
    };
    const auto kontrast = [this] {
        teste([this](cDIBSection &d, PictureProgress &p) { d.effectKontrastBits(wertVon(txtKontrast, sldKontrast), p); });
    };
    const auto knopfEffekt = [this] {
        teste([this](cDIBSection &d, PictureProgress &p) {
            d.effectButtonize(SldButtonLicht->value(), sldButtonSchatten->value(), sldButtonDicke->value(), p);
        });
    };
    const auto saettigung = [this] {
        // Blue counts 1, green 2 and red 4, so blue and red together give 5. eintragVon adds the
        // same weights for the list entry; both have to stay alike, or a test and its entry would
        // colour differently.
        const int farbe = (chkBlauColorInt->isChecked() ? 1 : 0) + (chkGruenColorInt->isChecked() ? 2 : 0)
                        + (chkRotColorInt->isChecked() ? 4 : 0);
        teste([this, farbe](cDIBSection &d, PictureProgress &p) { d.effectFarbeSaturation(wertVon(txtColor, sldColor), farbe, p); });
    };
    const auto weich = [this] { filtere(5, wertVon(txtWeichz, sldWeichz)); };

    // Each slider gets the same function that its test button starts, so AutoTest and a click give
    // the same result.
    verbindeSchieber(Slider1, txtBrightness, helligkeit);
    verbindeSchieber(sldRipple, txtRipple, ripple);
    verbindeSchieber(sldRippleVert, txtRippleVert, ripple);
    verbindeSchieber(sldSchaerfen, Text1, schaerfen);
    verbindeSchieber(sldKontrast, txtKontrast, kontrast);
    verbindeSchieber(sldButtonDicke, lblButtonDicke, knopfEffekt);
    verbindeSchieber(sldButtonSchatten, lblButtonSchatten, knopfEffekt);
    verbindeSchieber(SldButtonLicht, lblButtonLicht, knopfEffekt);
    verbindeSchieber(sldRedNoiseRadius, txtRedNoiseRadius, [this] { testeRedNoise(); });
    verbindeSchieber(sldColor, txtColor, saettigung);
    verbindeSchieber(sldWeichz, txtWeichz, weich);
    verbindeSchieber(sldRahmenDicke, lblRahmenDicke, [this] { testeRahmen(); });
    verbindeSchieber(sldRahmenSchatten, lblRahmenSchatten, [this] { testeRahmen(); });
    verbindeSchieber(sldRahmenLicht, lblRahmenLicht, [this] { testeRahmen(); });
    // The thresholds keep the upper one at or above the lower one, both within 0..255.
    connect(sldRedNoiseSchwelle, &QSlider::valueChanged, this, [this](int v) {
        txtRedNoiseSchwelle->setText(QString::number(v));
        if (v > sldRedNoiseSchwelleOben->value())
            sldRedNoiseSchwelleOben->setValue(std::min(v + 1, sldRedNoiseSchwelleOben->maximum()));
        autoTest([this] { testeRedNoise(); });
    });
    // The opposite case: the upper threshold moved to 10 under a lower one of 30 sets the lower
    // one to 9. The lower handler has then already run the automatic test, so the return avoids a
    // second one. At 0 both end at 0.
    connect(sldRedNoiseSchwelleOben, &QSlider::valueChanged, this, [this](int v) {
        txtRedNoiseSchwelleOben->setText(QString::number(v));
        if (v < sldRedNoiseSchwelle->value()) {
            sldRedNoiseSchwelle->setValue(std::max(v - 1, sldRedNoiseSchwelle->minimum()));
            return;
        }
        autoTest([this] { testeRedNoise(); });
    });
    verbindeTextfeld(txtBrightness, Slider1, true);
    verbindeTextfeld(txtColor, sldColor, true);
    verbindeTextfeld(txtWeichz, sldWeichz, true);
    verbindeTextfeld(Text1, sldSchaerfen, true);
    verbindeTextfeld(txtRedNoiseRadius, sldRedNoiseRadius, true);
    verbindeTextfeld(txtRedNoiseSchwelle, sldRedNoiseSchwelle, true);
    verbindeTextfeld(txtRedNoiseSchwelleOben, sldRedNoiseSchwelleOben, true);
    // These three leave a refused text standing. A whole number outside the slider's range stays
    // in the field and is used by wertVon, while the slider keeps its old value.
    verbindeTextfeld(txtKontrast, sldKontrast, false);
    verbindeTextfeld(txtRipple, sldRipple, false);
    verbindeTextfeld(txtRippleVert, sldRippleVert, false);

    // The test buttons.
    connect(cmdBrightTets, &QAbstractButton::clicked, this, helligkeit);
    connect(cmdBlurtest, &QAbstractButton::clicked, this,
            [this] { teste([](cDIBSection &d, PictureProgress &p) { d.effectEmbossBits(p); }); });
    connect(cmdRipple, &QAbstractButton::clicked, this, ripple);
    connect(cmdSchaerfen, &QAbstractButton::clicked, this, schaerfen);
    connect(cmdSWWeiss, &QAbstractButton::clicked, this,
            [this] { teste([](cDIBSection &d, PictureProgress &p) { d.effectGrayBits(p); }); });
    connect(cmdKontrast, &QAbstractButton::clicked, this, kontrast);
    // The effect draws from m_zufall, so each click goes on in the random sequence.
    connect(cmdZufall, &QAbstractButton::clicked, this,
            [this] { teste([this](cDIBSection &d, PictureProgress &p) { d.effectRandomiseBits(p, false, m_zufall); }); });
    connect(cmdButton, &QAbstractButton::clicked, this, knopfEffekt);
    connect(cmdTestRedNoise, &QAbstractButton::clicked, this, [this] { testeRedNoise(); });
    connect(cmdFarbeTest, &QAbstractButton::clicked, this, saettigung);
    connect(cmdWeichz, &QAbstractButton::clicked, this, weich);
    connect(cmdKachel, &QAbstractButton::clicked, this, [this] { testeKachel(); });
    connect(CmdBlur, &QAbstractButton::clicked, this, [this] { filtere(3, 0); });
    connect(cmdTestRahmen, &QAbstractButton::clicked, this, [this] { testeRahmen(); });
    connect(cmdSpiegeln, &QAbstractButton::clicked, this, [this] { testeSpiegeln(); });
    connect(cmdDrehen, &QAbstractButton::clicked, this, [this] { testeDrehen(); });

    // Re-tests of the check boxes and options.
    for (QCheckBox *c : {chkRotColorInt, chkGruenColorInt, chkBlauColorInt})
        connect(c, &QAbstractButton::clicked, this, [this, saettigung] { autoTest(saettigung); });
    connect(chkRedNoise, &QAbstractButton::clicked, this, [this] { autoTest([this] { testeRedNoise(); }); });
    for (int k = 0; k < 4; ++k) {
        connect(OptRedNoiseMethode[k], &QAbstractButton::clicked, this, [this, k] {
            // Methods are counted from 0 here, so this means the two "Einzeln" options. The list
            // entry and the test count them from 1, as 3 and 4.
            const bool radius = k >= 2;
            sldRedNoiseRadius->setEnabled(radius);
            txtRedNoiseRadius->setEnabled(radius);
            lblRedNoiseRadius->setEnabled(radius);
            autoTest([this] { testeRedNoise(); });
        });
    }
    for (QRadioButton *o : {opt90GradRechts, opt90GradLinks})
        connect(o, &QAbstractButton::clicked, this, [this] { autoTest([this] { testeDrehen(); }); });
    for (QRadioButton *o : {optHorizontal, optVertikal})
        connect(o, &QAbstractButton::clicked, this, [this] { autoTest([this] { testeSpiegeln(); }); });
    // Keeping the size is offered only with the mirroring method, so the box follows that option
    // on each click.
    for (QRadioButton *o : optKachelMethode)
        connect(o, &QAbstractButton::clicked, this,
                [this] { chkKachelGroesseBeibehalten->setEnabled(optKachelMethode[0]->isChecked()); });
}

// The wave, and the frame's background.
void FrmGroesseAendern::verbindeRahmenUndWelle()
{
    // The wave: every change of the slider shows the preview, AutoTest or not.
    connect(SldWave, &QSlider::valueChanged, this, &FrmGroesseAendern::WellenVorschau);
    connect(tmrWave, &QTimer::timeout, this, &FrmGroesseAendern::WellenTick);
    connect(cmdWave, &QAbstractButton::clicked, this, [this] {
        if (tmrWave->isActive())
            tmrWave->stop();
        else
            tmrWave->start();
        // Set on every click, whether the animation starts or stops. On a running timer it takes
        // effect at once and on a stopped one it is remembered, so the 100 milliseconds from the
        // building give way to 10 from the first click on.
        tmrWave->setInterval(10);
    });

    // The frame's background.
    connect(CmdColor, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<qint32> f = waehleFarbe(RahmenFarbe))
            RahmenFarbe = *f;
        // The texture has to go, because zeigeSwatch and testeRahmen use the colour only while
        // RahmenBild is empty.
        RahmenBild.clear();
        zeigeSwatch();
    });
    connect(CmdSuchen, &QAbstractButton::clicked, this, [this] {
        Optionen.ExplorerAufruf = 1;
        Optionen.ExplorerModus = QStringLiteral("normal");
        // Several chosen: the first is the texture.
        const QString datei = mediendateiHook().value(0);
        // value(0) of an empty list is an empty string, so a cancelled choice ends here and the
        // present texture or colour stays.
        if (datei.isEmpty())
            return;
        RahmenBild = datei;
        zeigeSwatch();
    });
    // Shows the start background before anything has been chosen.
    zeigeSwatch();
}

void FrmGroesseAendern::verbindeOptionen()
{
    connect(chkPixelGroesse, &QAbstractButton::clicked, this, &FrmGroesseAendern::setzeFilter);
    connect(txtBreiteFilter, &QLineEdit::textChanged, this, [this] { pruefeGroesse(txtBreiteFilter, 1, 10000, false); });
    connect(txtHoeheFilter, &QLineEdit::textChanged, this, [this] { pruefeGroesse(txtHoeheFilter, 1, 10000, false); });
    connect(txtJPGKompression, &QLineEdit::textChanged, this, [this] { pruefeGroesse(txtJPGKompression, 1, 100, false); });
    connect(OpSpeichern[0], &QAbstractButton::clicked, this, &FrmGroesseAendern::setzeSpeicherModus);
    connect(OpSpeichern[1], &QAbstractButton::clicked, this, &FrmGroesseAendern::setzeSpeicherModus);
    connect(CmdDatei, &QAbstractButton::clicked, this, [this] {
        if (!pfadSuchenHook.isSet())
            return;
        const QString ordner = pfadSuchenHook(m_ordner);
        if (ordner.isEmpty())
            return;
        // The chooser's word "FREI" stands for no folder at all and is stored as an empty field,
        // unlike an empty answer, which changes nothing.
        txtSpeichernVerzeichnis->setText(ordner == QLatin1String("FREI") ? QString() : ordner);
    });
    connect(cmdOK, &QAbstractButton::clicked, this, [this] {
        // A slash would turn the new name into a path, so the suffix is tested once more on
        // leaving. The dialog stays open after the message and the text can be corrected.
        if (txtSpeichernNameAnhaengen->text().contains(QLatin1Char('/'))) {
            Meldung(QStringLiteral("Der Text bei „Name anhängen“ darf kein „/“ enthalten."), meldung::Ausruf,
                    QStringLiteral("Hinweis"));
            return;
        }
        tmrWave->stop();
        // Set before accept() ends exec(), because zeigeBearbeitungsdialog looks at this global as
        // well as at the return value.
        DialogErgebnis = 1;
        accept();
    });
    connect(cmdAbbrechen, &QAbstractButton::clicked, this, &FrmGroesseAendern::reject);
}

// ---- the value displays ------------------------------------------------------------------------

void FrmGroesseAendern::autoTest(const std::function<void()> &test)
{
    // The automatic re-tests pass through here, while the test buttons call their effect directly.
    // The check box is read at the moment of the change, so it needs no handler of its own.
    if (chkAutoTest->isChecked())
        test();
}

void FrmGroesseAendern::verbindeSchieber(QSlider *s, QObject *anzeige, std::function<void()> test)
{
    // The display is written before the test runs, since many tests read the number from the field
    // through wertVon; the other way round they would use the value before the move. anzeige may
    // be a field or a label, told apart by the casts.
    connect(s, &QSlider::valueChanged, this, [this, anzeige, test](int v) {
        if (auto *t = qobject_cast<QLineEdit *>(anzeige))
            t->setText(QString::number(v));
        else if (auto *l = qobject_cast<QLabel *>(anzeige))
            l->setText(QString::number(v));
        autoTest(test);
    });
}

// The way from field to slider. A whole number within the slider's range moves the slider, whose
// handler writes the field and runs the automatic test. With zurueckschreiben anything else is
// replaced by the slider's value: 500 in the brightness field, whose slider ends at 200, goes back
// to the number before.
void FrmGroesseAendern::verbindeTextfeld(QLineEdit *t, QSlider *s, bool zurueckschreiben)
{
    connect(t, &QLineEdit::textChanged, this, [t, s, zurueckschreiben](const QString &text) {
        qint32 v = 0;
        const bool zahl = effektliste::ganzeZahl(text, v) && v >= s->minimum() && v <= s->maximum();
        if (zahl && v != s->value()) {
            s->setValue(v); // its change step writes the value back and re-tests
            return;
        }
        // A refused text, or the same value: the box shows the slider's value again.
        if (zurueckschreiben && text != QString::number(s->value()))
            t->setText(QString::number(s->value()));
    });
}

// The field comes first and the slider is the fallback for a text that is no whole number. The
// range is not checked, so in a field without write-back a number beyond the slider's range
// reaches the effect as typed.
int FrmGroesseAendern::wertVon(const QLineEdit *t, const QSlider *s) const
{
    qint32 v = 0;
    return effektliste::ganzeZahl(t->text(), v) ? v : s->value();
}

// Replaces the text by what PruefeZahlEingabe makes of it for the range min to max. It is called
// on every change of text, so also while the user is still typing.
void FrmGroesseAendern::pruefeGroesse(QLineEdit *t, int min, int max, bool melden)
{
    // The setText below triggers textChanged and so this method again. The flag is shared by all
    // fields, so a second field changed inside the check, such as the height copied from the
    // width, is not checked in the middle of it either.
    if (m_pruefung)
        return;
    m_pruefung = true;
    const QString sauber = PruefeZahlEingabe(t->text(), min, max, melden);
    if (sauber != t->text())
        t->setText(sauber);
    m_pruefung = false;
}

void FrmGroesseAendern::setzeGroessenModus()
{
    // The two options exclude each other, so the first one alone decides. A field that is switched
    // off keeps its text, and the list entry carries both pairs of numbers together with this
    // choice.
    const bool prozent = optGroesse[0]->isChecked();
    txtBreitePozent->setEnabled(prozent);
    txtHoeheProzent->setEnabled(prozent);
    chkProzgleich->setEnabled(prozent);
    txtBreitePixel->setEnabled(!prozent);
    txtHoehePixel->setEnabled(!prozent);
}

void FrmGroesseAendern::setzeSpeicherModus()
{
    // Overwriting needs neither folder, suffix nor type. The fields are only disabled, not
    // emptied, so auftrag still hands over their texts together with the overwrite flag.
    const bool neu = !OpSpeichern[0]->isChecked();
    txtSpeichernVerzeichnis->setEnabled(neu);
    txtSpeichernNameAnhaengen->setEnabled(neu);
    cmbDateityp->setEnabled(neu);
}

void FrmGroesseAendern::setzeFilter()
{
    const bool an = chkPixelGroesse->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(txtBreiteFilter), static_cast<QWidget *>(txtHoeheFilter),
                       static_cast<QWidget *>(lblBreiteFilter), static_cast<QWidget *>(lblHoeheFilter)})
        w->setEnabled(an);
}

// ---- the effect list ---------------------------------------------------------------------------

QString FrmGroesseAendern::eintragVon(QAbstractButton *b) const
{
    // Writes the state of one tab as text, either a bare word or a word with values, such as
    // "Button(5,10,15)" from the start values. ListeTesten takes these texts apart again with
    // effektliste::teile and auftrag passes them on, so the words and the order of the values are
    // a fixed format, not captions.
    const auto bit = [](const QCheckBox *c) { return c->isChecked() ? 1 : 0; };
    const auto in = [](const QString &wort, const QStringList &p) {
        return wort + QLatin1Char('(') + p.join(QLatin1Char(',')) + QLatin1Char(')');
    };
    if (b == Command5)
        return in(QStringLiteral("Größe"), {txtBreitePixel->text(), txtHoehePixel->text(), txtBreitePozent->text(),
                                            txtHoeheProzent->text(), effektliste::wahrheitstext(optGroesse[0]->isChecked())});
    // The order is light, shadow, thickness, while the tab shows thickness first.
    if (b == cmdButtonUebern)
        return in(QStringLiteral("Button"), {lblButtonLicht->text(), lblButtonSchatten->text(), lblButtonDicke->text()});
    if (b == cmdColorUebern)
        return in(QStringLiteral("Color"),
                  {txtColor->text(),
                   QString::number(bit(chkBlauColorInt) + 2 * bit(chkGruenColorInt) + 4 * bit(chkRotColorInt))});
    if (b == cmdRedNoiseZurListe) {
        // 0 means that no method is chosen, 1 to 4 count the options from the first. With
        // untouched controls the entry reads "RedNoise(5,2,20,0)". testeRedNoise counts in the
        // same way.
        int methode = 0;
        for (int k = 0; k < 4; ++k)
            if (OptRedNoiseMethode[k]->isChecked())
                methode = k + 1;
        return in(QStringLiteral("RedNoise"), {txtRedNoiseRadius->text(), txtRedNoiseSchwelle->text(),
                                               txtRedNoiseSchwelleOben->text(), QString::number(methode)});
    }
    if (b == cmdWeichListe)
        return in(QStringLiteral("WeichZ"), {txtWeichz->text()});
    if (b == cmdBlurUebern)
        return QStringLiteral("Blureffect");
    // Carries the colour as well as the texture path, whichever is in use. Without a texture the
    // last value is empty, and the entry ends in a comma and the closing bracket.
    if (b == cmdRahmenUebern)
        return in(QStringLiteral("Rahmen"), {lblRahmenLicht->text(), lblRahmenSchatten->text(), lblRahmenDicke->text(),
                                             QString::number(RahmenFarbe), RahmenBild});
    if (b == cmdWaveUebern)
        return in(QStringLiteral("Wave"), {QString::number(SldWave->value()), QString::number(bit(chkWaveBildHalb))});
    if (b == cmdZufallUebern)
        return QStringLiteral("Zufall");
    if (b == cmdKontrastUebern)
        return in(QStringLiteral("Kontrast"), {txtKontrast->text()});
    if (b == cmdSWUebern)
        return QStringLiteral("SW-Photo");
    if (b == Command3)
        return QStringLiteral("Emboss");
    if (b == cmdKachelUebern) {
        // -1 stands for neither option being checked.
        const int methode = optKachelMethode[0]->isChecked() ? 0 : optKachelMethode[1]->isChecked() ? 1 : -1;
        return in(QStringLiteral("Kachel"), {QString::number(methode), QString::number(bit(chkKachelGroesseBeibehalten))});
    }
    if (b == Command4)
        return in(QStringLiteral("Helligkeit"), {txtBrightness->text(), QString::number(bit(chkMethode))});
    if (b == cmdRippleUebern)
        return in(QStringLiteral("Ripple"), {txtRipple->text(), txtRippleVert->text()});
    if (b == cmdSchaerfUebern)
        return QStringLiteral("Schärfen");
    // The sign gives the direction: minus is a turn to the left, plus one to the right.
    if (b == cmdDrehenUebern)
        return opt90GradLinks->isChecked() ? QStringLiteral("Drehen(-90)") : QStringLiteral("Drehen(+90)");
    if (b == cmdSpiegelnUebern)
        return optHorizontal->isChecked() ? QStringLiteral("Spiegeln(1)") : QStringLiteral("Spiegeln(0)");
    // The list buttons created here all have a branch above. A new one without its own branch
    // would end here and put an empty entry into the list.
    return QString();
}

// m_liste decides where the entry goes and which row is selected afterwards; the widget is then
// simply filled again from it.
void FrmGroesseAendern::zurListe(QAbstractButton *b)
{
    m_liste.einfuegen(eintragVon(b));
    zeigeListe();
}

// Copies m_liste into List1 and has to be called after each change of the entries, because the
// widget does not notice them by itself.
void FrmGroesseAendern::zeigeListe()
{
    // Clearing and filling the widget changes its current row. Without the blocker the handler in
    // verbindeListe would write those passing rows into m_liste, and the selection would be lost
    // before the last line reads it.
    const QSignalBlocker sperre(List1);
    List1->clear();
    List1->addItems(m_liste.eintraege());
    List1->setCurrentRow(m_liste.auswahl());
}

bool FrmGroesseAendern::eventFilter(QObject *watched, QEvent *event)
{
    // The Delete key is used up here even when there was nothing to delete; every other key goes
    // on to the list as usual.
    if (watched == List1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (m_liste.loescheAuswahl())
            zeigeListe();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An empty file name means the choice was cancelled and ends the method quietly. A failed write is
// reported with its reason.
void FrmGroesseAendern::ListeSpeichern()
{
    const QString datei = speichernHook(AppPfad, 6);
    if (datei.isEmpty())
        return;
    QString fehler;
    if (!m_liste.speichere(datei, &fehler))
        Meldung(QStringLiteral("Die Effektliste konnte nicht gespeichert werden: ") + datei + QStringLiteral("\r\r") + fehler,
                meldung::Kritisch, QStringLiteral("Fehler"));
}

void FrmGroesseAendern::ListeOeffnen()
{
    const QString datei = oeffnenHook(AppPfad, 6);
    if (datei.isEmpty())
        return;
    QString fehler;
    // After a failed read the message is the only reaction: the shown list is not filled again.
    if (!m_liste.lade(datei, &fehler)) {
        Meldung(QStringLiteral("Die Effektliste konnte nicht gelesen werden: ") + datei + QStringLiteral("\r\r") + fehler,
                meldung::Kritisch, QStringLiteral("Fehler"));
        return;
    }
    zeigeListe();
}

void FrmGroesseAendern::ListeTesten()
{
    if (Picture1->bild.isNull())
        return;
    // Works on a copy of the source box, so Picture1 stays as it is and the test can be repeated.
    cDIBSection R;
    R.CreateFromPicture(Picture1->bild);
    {
        // A frame's texture is read by a helper: the windows go on meanwhile, and Esc or a close
        // break the read off.
        ServedWait warten(this);
        // Every entry works on the result of the one before, so the order of the list shows in the
        // preview. The wave's fitting option is taken from the check box as it stands now.
        for (const QString &e : m_liste.eintraege())
            effektliste::fuehreVorschauAus(R, effektliste::teile(e), chkWaveBildHalb->isChecked(), m_zufall);
    }
    // Shown unstretched: a result that has grown larger than the box is cut off at the right and
    // bottom, a smaller one leaves black.
    Picture2->zeige(alsBox(R, false));
}

// ---- the source box ----------------------------------------------------------------------------

void FrmGroesseAendern::Einpassen()
{
    // Leaves the 1:1 view first. pannen then ignores the mouse, which would otherwise draw the old
    // full-size picture over the fitted one.
    Ansicht1zu1 = false;
    Picture1->unsetCursor();
    if (m_ausgewaehlt.isEmpty())
        return;
    cDIBSection d;
    bool gelesen = false;
    {
        // The windows go on while a helper reads the file; Esc or a close break the read off,
        // and the box then says so, as it says why any file gives no picture.
        ServedWait warten(this);
        gelesen = ladeBildInDib(d, m_ausgewaehlt.first());
    }
    if (!gelesen || !d.isCreated()) {
        zeigeOhneBild(m_ausgewaehlt.first());
        return;
    }
    // Only a picture that was read clears the note; Vollbild uses the path kept here to show why
    // there is no picture.
    m_ohneBild.clear();
    d.effectVerkleinern(kBoxB, kBoxH, 0, 0);
    Picture1->zeige(alsBox(d, true));
}

// The question whether the file was missing and the error text both belong to the last load. This
// method therefore has to follow the failed load directly, before anything else reads a picture.
void FrmGroesseAendern::zeigeOhneBild(const QString &Pfad)
{
    m_ohneBild = Pfad;
    Picture1->zeigeOhneBild(QFileInfo(Pfad).fileName(), letzteBilddateiFehlte(), letzterLadefehler());
}

// Shows the picture in its real size from its top left corner and keeps the whole of it in
// QuellDib, because pannen later draws other parts of it without reading the file again.
void FrmGroesseAendern::Original1zu1()
{
    VersatzX = 0;
    VersatzY = 0;
    if (m_ausgewaehlt.isEmpty())
        return;
    const QString pfad = m_ausgewaehlt.first();
    bool gelesen = false;
    {
        ServedWait warten(this);
        // The JPEG reader is tried first. Only when it returns false does the general loader read
        // the same file, so other formats arrive there.
        gelesen = LoadJpeg(QuellDib, pfad) || ladeBildInDib(QuellDib, pfad);
    }
    if (!gelesen) {
        // Throws away whatever a failed read may have left. The 1:1 view is switched on below in
        // this case too, and the test for a created section in pannen then keeps the note in the
        // box from being painted over.
        QuellDib = cDIBSection();
        zeigeOhneBild(pfad);
    } else {
        m_ohneBild.clear();
        Picture1->zeige(alsBox(QuellDib, false));
    }
    Ansicht1zu1 = true;
    Picture1->setCursor(Qt::SizeAllCursor);
}

// Draws another part of the full-size picture while the mouse button is held in the 1:1 view. The
// offsets are the source position of the box's top left corner, so a growing offset shows parts
// further right or down.
void FrmGroesseAendern::pannen(QPoint p)
{
    if (!MausGedrueckt || !Ansicht1zu1 || !QuellDib.isCreated())
        return;
    const int qb = QuellDib.Width(), qh = QuellDib.Height();
    VersatzX = p.x() - MausStartX + VersatzX;
    if (kBoxB > qb)
        VersatzX = 0;
    // First the upper limit, then zero, and the order counts. A picture 400 wide allows offsets up
    // to 400 - 181 = 219. One that is 100 wide would get 100 - 181 = -81, which the next test
    // lifts to 0, so small pictures stay at the left edge.
    if (qb < kBoxB + VersatzX)
        VersatzX = qb - kBoxB;
    if (VersatzX < 0)
        VersatzX = 0;
    VersatzY = p.y() - MausStartY + VersatzY;
    if (qh < kBoxH + VersatzY)
        VersatzY = qh - kBoxH;
    if (VersatzY < 0)
        VersatzY = 0;
    QImage b = schwarzeBox();
    QPainter maler(&b);
    QuellDib.PaintPicture(maler, 0, 0, kBoxB, kBoxH, VersatzX, VersatzY);
    // The painter has to let go of the image before the image is handed on.
    maler.end();
    Picture1->zeige(b);
}

// Makes the result the new source, so that the next test builds on it and effects can be stacked.
// Without a result the source stays as it is.
void FrmGroesseAendern::Uebernehmen()
{
    if (!Picture2->bild.isNull()) {
        m_ohneBild.clear();
        Picture1->zeige(Picture2->bild);
    }
    // QuellDib still holds the picture from the file, so dragging in the 1:1 view would paint over
    // the result just taken. The view is left to prevent that.
    Ansicht1zu1 = false;
    Picture1->unsetCursor();
}

void FrmGroesseAendern::Vollbild()
{
    // The view shows this drawing, not the last picture the browser showed full-screen.
    const QString vorher = VollbildDatei;
    // The global is empty only while the view is constructed and has its old value again before
    // the view opens.
    VollbildDatei.clear();
    frmPicView v(this);
    VollbildDatei = vorher;
    // Without a result of a picture that cannot be read, the view says why, as the browser's does.
    if (Picture2->bild.isNull() && !m_ohneBild.isEmpty())
        v.SetzeBildpfad(m_ohneBild);
    else
        v.SetzeBild(Picture2->bild.isNull() ? schwarzeBox() : Picture2->bild, QString());
    v.setWindowState(Qt::WindowMaximized);
    v.exec();
}

// ---- the tests ---------------------------------------------------------------------------------

void FrmGroesseAendern::teste(const std::function<void(cDIBSection &, PictureProgress &)> &effekt, bool strecken)
{
    // The common frame of the tests built on cDIBSection. The effect gets a fresh copy of the
    // source box, so a second test starts from the source again and not from the first result.
    // Without a source picture nothing happens and Picture2 keeps what it shows.
    if (Picture1->bild.isNull())
        return;
    cDIBSection d;
    d.CreateFromPicture(Picture1->bild);
    if (!d.isCreated())
        return;
    effekt(d, m_fortschritt);
    Picture2->zeige(alsBox(d, strecken));
}

// The counterpart of teste for effects reached by number through ApplyFilter, which changes the
// image handed to it. b shares its pixels with the source only until it is written to, so Picture1
// keeps its picture. The result has the size of the box already and needs no alsBox.
void FrmGroesseAendern::filtere(int nummer, int wert)
{
    if (Picture1->bild.isNull())
        return;
    QImage b = Picture1->bild.convertToFormat(QImage::Format_RGB32);
    ApplyFilter(nummer, b, wert, m_fortschritt);
    Picture2->zeige(b);
}

void FrmGroesseAendern::testeRedNoise()
{
    int methode = 0;
    for (int k = 0; k < 4; ++k)
        if (OptRedNoiseMethode[k]->isChecked())
            methode = k + 1;
    const bool anzeigen = chkRedNoise->isChecked();
    // Capturing by reference is allowed here because teste runs the effect before it returns.
    teste([&](cDIBSection &d, PictureProgress &p) {
        d.EffectReduceNoise(p, wertVon(txtRedNoiseRadius, sldRedNoiseRadius), wertVon(txtRedNoiseSchwelle, sldRedNoiseSchwelle),
                            wertVon(txtRedNoiseSchwelleOben, sldRedNoiseSchwelleOben), methode, anzeigen);
    });
}

void FrmGroesseAendern::testeKachel()
{
    if (!optKachelMethode[0]->isChecked())
        return;
    const int unter = chkKachelGroesseBeibehalten->isChecked() ? 1 : 0;
    // Stretching is asked for because the tiled picture may have another size than the box;
    // unstretched, part of it could be cut off.
    teste([unter](cDIBSection &d, PictureProgress &p) { d.effectKachel(0, unter, p); }, true);
}

// Turning 181 x 153 gives 153 x 181, which is higher than the box. The result is therefore shown
// with strecken and fills the box again, at the price of its proportions.
void FrmGroesseAendern::testeDrehen()
{
    const int richtung = opt90GradLinks->isChecked() ? 1 : 0;
    teste(
        [richtung](cDIBSection &d, PictureProgress &p) {
            // The turned picture has other dimensions and so gets a section of its own. swap puts
            // it into d, the one that teste shows afterwards.
            cDIBSection gedreht;
            d.effectBildDrehen90power(richtung, gedreht, p);
            d.swap(gedreht);
        },
        true);
}

void FrmGroesseAendern::testeSpiegeln()
{
    const bool linksRechts = optHorizontal->isChecked();
    teste([linksRechts](cDIBSection &d, PictureProgress &) {
        // A negative source size reads backwards. For a width of 181 the columns run from 180 down
        // to 0, which exchanges left and right; the other branch does the same with the rows and
        // exchanges top and bottom.
        const int W = d.Width(), H = d.Height();
        if (linksRechts)
            d.StretchPicture(d, 0, 0, W, H, W - 1, 0, -W, H);
        else
            d.StretchPicture(d, 0, 0, W, H, 0, H - 1, W, -H);
    });
}

// Does not go through teste, because the canvas is not the source: a surface of box size gets the
// texture or colour, then the frame, and last the picture shrunk into its middle.
void FrmGroesseAendern::testeRahmen()
{
    if (Picture1->bild.isNull())
        return;
    cDIBSection leinwand;
    if (!leinwand.Create(kBoxB, kBoxH))
        return;
    if (!RahmenBild.isEmpty()) {
        // The windows go on while a helper reads the texture; Esc or a close break the read off.
        ServedWait warten(this);
        KachleBildInDib(leinwand, RahmenBild);
    } else
        leinwand.effectFarbflaeche(RahmenFarbe);
    const int dicke = sldRahmenDicke->value();
    leinwand.effectRahmen(sldRahmenLicht->value(), sldRahmenSchatten->value(), dicke, 1, m_fortschritt);
    // A thickness of 15 leaves 151 x 123 for the picture. From 77 on the height is used up, as 153
    // - 2 * 77 = -1, and only the frame is shown; the slider goes up to 100.
    const int iw = kBoxB - 2 * dicke, ih = kBoxH - 2 * dicke;
    if (iw > 0 && ih > 0)
        leinwand.StretchLoadPicture(Picture1->bild, dicke, dicke, iw, ih, 0, 0, kBoxB, kBoxH);
    Picture2->zeige(alsBox(leinwand, false));
}

// Builds the image in exactly the swatch's size, since the box paints unscaled. The texture goes
// before the colour, as in testeRahmen, so the swatch shows what the frame will use.
void FrmGroesseAendern::zeigeSwatch()
{
    cDIBSection d;
    if (!d.Create(PicHintergrund->width(), PicHintergrund->height()))
        return;
    if (!RahmenBild.isEmpty()) {
        ServedWait warten(this);
        KachleBildInDib(d, RahmenBild);
    } else
        d.effectFarbflaeche(RahmenFarbe);
    PicHintergrund->zeige(d.Picture());
}

// Shows the picture with a waved lower half. The section is taken anew from the source each time,
// so the cuts and waves of the previous preview do not add up while the animation runs.
void FrmGroesseAendern::WellenVorschau()
{
    if (Picture1->bild.isNull())
        return;
    m_wellenDib.CreateFromPicture(Picture1->bild);
    if (!m_wellenDib.isCreated())
        return;
    const int W = m_wellenDib.Width(), H = m_wellenDib.Height();
    QImage ergebnis = schwarzeBox();
    QPainter maler(&ergebnis);
    m_wellenDib.PaintPicture(maler, 0, 0, -1, -1, 0, 0);
    // The share of rows that the wave works with: for the box height of 153 it is 154 / 2 = 77.
    const int h = rundeGerade((H + 1) / 2.0);
    // With "Bild Anpassen" the whole picture is first pressed into the upper 77 rows. After the
    // cut it is painted over the unpressed copy that already stands in the result.
    if (chkWaveBildHalb->isChecked()) {
        m_wellenDib.StretchPicture(m_wellenDib, 0, 0, W, h, 0, 0, W, H);
        m_wellenDib.effectCut(0, 0, 0, h);
        m_wellenDib.PaintPicture(maler, 0, 0, -1, -1, 0, 0);
    } else {
        m_wellenDib.effectCut(0, 0, 0, h);
    }
    m_wellenDib.effectWaves(SldWave->value(), 1, m_fortschritt);
    // Painted last, from row 153 - 77 = 76 downwards, so the waves lie over what was drawn there
    // before.
    m_wellenDib.PaintPicture(maler, 0, H - h, -1, -1, 0, 0);
    maler.end();
    Picture2->zeige(ergebnis);
}

// Lets the slider run through 1 to 12 and start again at 1. From a higher position, such as 50,
// the first tick jumps to 1. The value differs from the old one on every tick, so the slider
// always sends its signal and the preview moves on.
void FrmGroesseAendern::WellenTick()
{
    int v = SldWave->value() + 1;
    if (v > 12)
        v = 1;
    SldWave->setValue(v); // its change shows the preview
}

// ---- leaving -----------------------------------------------------------------------------------

StapelAuftrag FrmGroesseAendern::auftrag() const
{
    // Collects the job straight from the widgets, so it has to be called while the dialog object
    // still exists; that it is already closed does not matter. Numbers are handed over as the text
    // in their fields, and fields that are switched off are included.
    StapelAuftrag a;
    a.dateien = m_ausgewaehlt;
    a.eintraege = m_liste.eintraege();
    StapelOptionen &o = a.optionen;
    o.groessenFilter = chkPixelGroesse->isChecked();
    o.filterBreite = txtBreiteFilter->text();
    o.filterHoehe = txtHoeheFilter->text();
    o.ueberschreiben = OpSpeichern[0]->isChecked();
    o.verzeichnis = txtSpeichernVerzeichnis->text();
    o.namensAnhang = txtSpeichernNameAnhaengen->text();
    o.dateityp = cmbDateityp->currentText();
    o.jpgKompression = txtJPGKompression->text();
    return a;
}

// The common way out for "Abbrechen", Esc and the close box. The timer is stopped and the result
// set to 2 before the base class ends exec().
void FrmGroesseAendern::reject()
{
    tmrWave->stop();
    MausGedrueckt = false;
    Ansicht1zu1 = false;
    DialogErgebnis = 2;
    QDialog::reject();
}

void FrmGroesseAendern::keyPressEvent(QKeyEvent *event)
{
    // "OK" is the default button, "Abbrechen" the cancel button.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Goes through the button and not straight to accept(), so that the slash test and the
            // stopping of the timer happen here as well.
            cmdOK->click();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            cmdAbbrechen->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void FrmGroesseAendern::closeEvent(QCloseEvent *event)
{
    // The close box counts as "Abbrechen"; it never refuses.
    reject();
    // reject() has already closed the dialog, so the event only needs to be let through.
    event->accept();
}

// Runs the dialog and reads the job from it before d is destroyed at the end of this function. A
// job comes back only if exec() and the global result both say OK; every other way out gives
// nullopt.
std::optional<StapelAuftrag> zeigeBearbeitungsdialog(Browserwerkzeugdienst &browser)
{
    FrmGroesseAendern d(browser.ordner(), browser.ausgewaehltePfade(), browser.fenster());
    if (d.exec() != QDialog::Accepted || DialogErgebnis != 1)
        return std::nullopt;
    return d.auftrag();
}
