/*
 * Runs the properties window of a panorama viewer: a live preview with move, zoom and hotspot
 * tools, a picture list, and boxes for hotspots, timed change and start view. The model behind
 * panorama() holds the values, and its URL_Index decides which picture the boxes read and write,
 * so the index is set before ZeigeBildwerte fills them. Picking a picture runs Cbo_URLs_Click,
 * which leads through LadeURL to zeigeBild. Mouse and zoom input change the shared state m_z, and
 * TimerMoveAuto_Timer draws from it, as a timer tick or by direct call. LadeSperre holds back
 * reading files while entries are filled in.
 */
#include "dialogs/panorama_dialog.h"

#include "base/chosen_files.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "dialogs/dialog_services.h"
#include "dialogs/panorama_preview.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/panorama_viewer.h"
#include "elements/record_text_filter.h"
#include "elements/served_wait.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/picture_saving.h"
#include "platform/rounding.h"
#include "playmode/play_mode.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {

// The window's client area and the preview box (page pixels of 15 twips).
constexpr QSize kFenster(598, 520);
constexpr QRect kVorschau(2, 0, 554, 334);
// The drawing step's interval while a move or zoom press lasts: as often as a window timer
// ticked where a millisecond was asked for.
constexpr int kTick = 16;
// Picture indexes start at 0, so the number of pictures is one more than the last index. The text
// of kVoll names this limit as a literal and has to change together with it.
constexpr int kBilderHoechstens = OrbikModell::LetzterIndex + 1;

const QString kFrageJpeg = QStringLiteral(
    "Der Dateityp wird im Panorama Steuerelement nicht unterstützt! Soll die Datei ins JPEG Format "
    "umgewandelt werden?");
const QString kVoll = QStringLiteral("Ein Panorama kann höchstens 21 Bilder aufnehmen.");

// The tool tips of the mouse-mode buttons, left and right column.
const std::array<QString, 5> kTippsLinks = {
    QStringLiteral("Bild verschieben (linke Maustaste)"),
    QStringLiteral("Bild zoomen, größer (linke Maustaste)"),
    QStringLiteral("Bild zoomen, kliner (linke Maustaste)"),
    QStringLiteral("Bild zoomen, ausschneiden (linke Maustaste)"),
    QStringLiteral("Hotspot definieren (linke Maustaste)"),
};
const std::array<QString, 5> kTippsRechts = {
    QStringLiteral("Bild verschieben (rechte Maustaste)"),
    QStringLiteral("Bild zoomen, größer (rechte Maustaste)"),
    QStringLiteral("Bild zoomen, kleiner (rechte Maustaste)"),
    QStringLiteral("Bild zoomen, ausschneiden (rechte Maustaste)"),
    QStringLiteral("Hotspot definieren (rechte Maustaste)"),
};

// The pictures of the picture buttons.
enum class Symbol { Verschieben, Groesser, Kleiner, Ausschneiden, Hotspot, Einpassen, Vollstaendig, Ordner };

// Draws the symbol into r with sizes taken mostly as fractions of k, half the shorter side, so it
// follows the button size. For a 19 by 20 button knopfbild passes a box of 12 by 13, which makes k
// 6.
void zeichneSymbol(QPainter &p, Symbol s, const QRectF &r)
{
    const QPointF m = r.center();
    const double k = std::min(r.width(), r.height()) / 2.0;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::NoBrush);
    // The two points must differ, because the direction is divided by their distance.
    auto pfeil = [&](QPointF von, QPointF nach) {
        p.drawLine(von, nach);
        // d is the unit vector along the arrow and n the one across it. The head therefore reaches
        // 3 units back from the tip and 2.5 to either side, whatever the length of the shaft.
        const QPointF d = (nach - von) / std::hypot(nach.x() - von.x(), nach.y() - von.y());
        const QPointF n(-d.y(), d.x());
        QPainterPath spitze;
        spitze.moveTo(nach);
        spitze.lineTo(nach - d * 3.0 + n * 2.5);
        spitze.lineTo(nach - d * 3.0 - n * 2.5);
        spitze.closeSubpath();
        p.fillPath(spitze, Qt::black);
    };
    auto lupe = [&](bool plus) {
        // The lens sits a quarter of k up and left of the centre, which leaves room for the handle
        // at the lower right.
        const QPointF c = m + QPointF(-k * 0.25, -k * 0.25);
        const double rad = k * 0.55;
        p.setBrush(QColor(0xe8, 0xf4, 0xff));
        p.drawEllipse(c, rad, rad);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::black, 2.0));
        // The handle starts at 0.7 of the radius in both directions, which is just about the rim
        // on the diagonal (cos 45° is 0.707).
        p.drawLine(c + QPointF(rad * 0.7, rad * 0.7), m + QPointF(k * 0.9, k * 0.9));
        // Back to the thin pen, or the minus and plus signs would be drawn as thick as the handle.
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(c - QPointF(rad * 0.55, 0), c + QPointF(rad * 0.55, 0));
        if (plus)
            p.drawLine(c - QPointF(0, rad * 0.55), c + QPointF(0, rad * 0.55));
    };
    switch (s) {
    case Symbol::Verschieben:
        pfeil(m, m + QPointF(k, 0));
        pfeil(m, m - QPointF(k, 0));
        pfeil(m, m + QPointF(0, k));
        pfeil(m, m - QPointF(0, k));
        break;
    case Symbol::Groesser: lupe(true); break;
    case Symbol::Kleiner: lupe(false); break;
    case Symbol::Ausschneiden:
        p.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
        p.drawRect(r.adjusted(1, 2, -1, -2));
        break;
    case Symbol::Hotspot: {
        p.setBrush(QColor(0xff, 0xe0, 0x60));
        p.drawRect(r.adjusted(1, 2, -1, -2));
        QFont f = p.font();
        // With k at 6 this gives 7.8, cut to 7 pixels.
        f.setPixelSize(int(k * 1.3));
        f.setBold(true);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("H"));
        break;
    }
    case Symbol::Einpassen:
        p.drawRect(r.adjusted(0, 1, 0, -1));
        pfeil(m, r.topLeft() + QPointF(1.5, 2.5));
        pfeil(m, r.bottomRight() - QPointF(1.5, 2.5));
        break;
    case Symbol::Vollstaendig:
        p.drawRect(r.adjusted(0, 1, 0, -1));
        p.setBrush(QColor(0x60, 0x90, 0xd0));
        p.drawRect(QRectF(m - QPointF(k * 0.45, k * 0.35), m + QPointF(k * 0.45, k * 0.35)));
        break;
    case Symbol::Ordner: {
        QPainterPath ordner;
        ordner.moveTo(r.left(), r.bottom() - 1);
        ordner.lineTo(r.left(), r.top() + 2);
        ordner.lineTo(r.left() + k * 0.8, r.top() + 2);
        ordner.lineTo(r.left() + k, r.top() + 4);
        ordner.lineTo(r.right(), r.top() + 4);
        ordner.lineTo(r.right(), r.bottom() - 1);
        ordner.closeSubpath();
        p.setBrush(QColor(0xf0, 0xd0, 0x60));
        p.drawPath(ordner);
        break;
    }
    }
}

// A picture button's face of its whole size: a raised (or, checked, a sunken) bevel round the
// symbol.
QPixmap knopfbild(Symbol s, QSize Groesse, bool gedrueckt)
{
    // The face is painted at the full button size. A pressed face swaps the light and dark edges,
    // which makes the same bevel look sunken.
    QPixmap pm(Groesse);
    pm.fill(gedrueckt ? QColor(0xe8, 0xe4, 0xdc) : QColor(0xd4, 0xd0, 0xc8));
    QPainter p(&pm);
    const QRect r = pm.rect().adjusted(0, 0, -1, -1);
    p.setPen(gedrueckt ? QColor(0x80, 0x80, 0x80) : Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(gedrueckt ? Qt::white : QColor(0x40, 0x40, 0x40));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    // The 3 pixel margin keeps the symbol off the bevel lines.
    zeichneSymbol(p, s, QRectF(r).adjusted(3, 3, -3, -3));
    return pm;
}

GrafikButton *bildknopf(const char *Name, Symbol s, const QRect &Ort, QWidget *parent, const QString &Tipp = QString(),
                        bool Option = false)
{
    // Picture buttons keep their own pictures when the window's buttons get their faces.
    GrafikButton *b = mitEigenemBild(dialogKnopf(parent, QLatin1String(Name), QString(), Ort),
                                     knopfbild(s, Ort.size(), false));
    // Option buttons stay down once chosen, so they need a second face that shows the checked
    // state.
    if (Option) {
        b->setCheckable(true);
        b->setDownPicture(knopfbild(s, Ort.size(), true));
    }
    if (!Tipp.isEmpty())
        b->setToolTip(Tipp);
    return b;
}

GrafikButton *textknopf(const char *Name, const QString &Caption, const QRect &Ort, QWidget *parent,
                        bool eigeneFlaeche = false)
{
    GrafikButton *b = dialogKnopf(parent, QLatin1String(Name), Caption, Ort);
    if (eigeneFlaeche)
        b->Tag = QStringLiteral("ichnicht");
    return b;
}

// The placeholder text shows while the list has no selection (index -1), which is why fuegeAn
// takes care to keep that state.
QComboBox *liste(const QString &Name, const QString &Platzhalter, const QRect &Ort, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(Name);
    c->setPlaceholderText(Platzhalter);
    c->setGeometry(Ort);
    return c;
}

// A member's number as a box shows it: the shortest text that reads back as the same number.
QString zahltext(double v)
{
    // Below 1e15 the number is written out without an exponent, so 1000000 stays 1000000. From
    // there on the exponent form keeps the text from growing with the size of the number.
    if (std::abs(v) >= 1e15)
        return QString::number(v, 'g', QLocale::FloatingPointShortest);
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// Appends an entry to a picture list; a list without a selection keeps none (a combo box would
// choose its first entry).
void fuegeAn(QComboBox *Liste, const QString &Eintrag)
{
    // Read before the entry is added, since adding to an empty list may already move the
    // selection.
    const int gewaehlt = Liste->currentIndex();
    Liste->addItem(Eintrag);
    if (gewaehlt < 0)
        Liste->setCurrentIndex(-1);
}

// The answer word of a button of the four-answer question.
QString antwortwort(int Antwort)
{
    // An answer outside the four gives an empty word. wandleUm then neither converts nor drops the
    // file, and asks again for the next one.
    switch (Antwort) {
    case meldung::Ja: return QStringLiteral("ja");
    case meldung::JaAlle: return QStringLiteral("ja alle");
    case meldung::Nein: return QStringLiteral("nein");
    case meldung::NeinAlle: return QStringLiteral("nein alle");
    default: return QString();
    }
}

// A name that anything (a file, a folder, a link, also a dangling one) already takes.
bool belegt(const QString &Pfad)
{
    const QFileInfo info(Pfad);
    // exists() follows a link to its target and is false for a dangling one, so the link itself
    // has to be asked for too.
    return info.exists() || info.isSymLink();
}

} // namespace

// The order of the three last calls matters. The boxes are built with sample texts such as X1
// before verbinde connects them, so those texts never reach the model. Form_Load comes last
// because it relies on the connected handlers.
FrmFrageOrbik::FrmFrageOrbik(Orbik *AktuellesPanorama, Mediendateiwahl WaehleMediendatei, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_panorama(AktuellesPanorama)
    , m_waehle(std::move(WaehleMediendatei))
{
    setObjectName(QStringLiteral("FrmFrageOrbik"));
    setWindowTitle(QStringLiteral("Eigenschaften zum Panorama- Steuerelement"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(kFenster);
    baueSteuerelemente();
    verbinde();
    Form_Load();
}

FrmFrageOrbik::~FrmFrageOrbik()
{
    // Unloaded without closing (a window that goes with its owner): the viewer still learns it.
    if (m_panorama)
        m_panorama->setNoEdit(true);
}

// Gives the model to work on: the viewer itself or, without a viewer, the window's own m_ersatz.
// Handlers can thus read and write without testing for a viewer.
OrbikModell &FrmFrageOrbik::panorama()
{
    if (m_panorama)
        return *m_panorama;
    return m_ersatz;
}

void FrmFrageOrbik::baueSteuerelemente()
{
    Picture1 = new Orbikvorschau(this);
    Picture1->setGeometry(kVorschau);

    TimerMoveAuto = new QTimer(this);
    TimerMoveAuto->setObjectName(QStringLiteral("TimerMoveAuto"));
    TimerMoveAuto->setInterval(kTick);
    // Each tick runs one drawing step, so uneven ticks would show as an uneven move or zoom. The
    // default coarse timer is allowed to drift.
    TimerMoveAuto->setTimerType(Qt::PreciseTimer);

    // The tool column right of the preview.
    dialogLabel(this, QStringLiteral("Maus"), QRect(558, 0, 40, 15));
    // Each mouse button has an exclusive group of its own. The ids are the mode numbers that
    // modus() returns and the mouse handlers compare: 0 moves, 1 zooms in, 2 zooms out, 3 zooms to
    // a drawn rectangle, 4 draws a hotspot.
    m_linkeMaus = new QButtonGroup(this);
    m_rechteMaus = new QButtonGroup(this);
    // The order has to match the mode numbers and both tool tip tables, since one index serves for
    // all of them.
    const std::array<Symbol, 5> symbole = {Symbol::Verschieben, Symbol::Groesser, Symbol::Kleiner,
                                            Symbol::Ausschneiden, Symbol::Hotspot};
    for (int i = 0; i < 5; ++i) {
        // Rows are 22 pixels apart: the last one (i = 4) starts at 104 and ends at 124, just above
        // the next label at 128.
        const int oben = 16 + 22 * i;
        OptLeftMouse[std::size_t(i)] =
            bildknopf("OptLeftMouse", symbole[std::size_t(i)], QRect(558, oben, 19, 20), this,
                      kTippsLinks[std::size_t(i)], true);
        // The five buttons of a column are created under one name; the index makes each object
        // name unique.
        OptLeftMouse[std::size_t(i)]->setObjectName(QStringLiteral("OptLeftMouse%1").arg(i));
        OptRightMouse[std::size_t(i)] =
            bildknopf("OptRightMouse", symbole[std::size_t(i)], QRect(578, oben, 19, 20), this,
                      kTippsRechts[std::size_t(i)], true);
        OptRightMouse[std::size_t(i)]->setObjectName(QStringLiteral("OptRightMouse%1").arg(i));
        m_linkeMaus->addButton(OptLeftMouse[std::size_t(i)], i);
        m_rechteMaus->addButton(OptRightMouse[std::size_t(i)], i);
    }
    // With no button checked, checkedId() would be -1 and a press would do nothing, so both groups
    // start in move mode.
    OptLeftMouse[0]->setChecked(true);
    OptRightMouse[0]->setChecked(true);

    dialogLabel(this, QStringLiteral("Ansicht"), QRect(558, 128, 40, 15));
    Text1 = dialogFeld(this, QStringLiteral("Text1"), QStringLiteral("100"), QRect(558, 143, 39, 20));
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setToolTip(QStringLiteral("Zoomfaktor in Prozent"));
    Cmd_Full = bildknopf("Cmd_Full", Symbol::Einpassen, QRect(558, 166, 19, 19), this, QStringLiteral("Bild einpassen"));
    CmdMin = bildknopf("CmdMin", Symbol::Vollstaendig, QRect(578, 166, 19, 19), this,
                       QStringLiteral("Bild vollständig anzeigen"));
    Command1 = textknopf("Command1", QStringLiteral("Hottis"), QRect(558, 190, 39, 22), this, true);

    // The picture list under the preview, the chooser button and the path box.
    Cbo_URLs = liste(QStringLiteral("Cbo_URLs"), QStringLiteral("Picture"), QRect(2, 338, 416, 22), this);
    Cbo_URLs->setAcceptDrops(true);
    // Drag and drop events go to the box and not to the window, so the window has to watch them
    // through eventFilter.
    Cbo_URLs->installEventFilter(this);
    CmdSucheDatei = bildknopf("CmdSucheDatei", Symbol::Ordner, QRect(420, 337, 23, 24), this);
    Text2 = dialogFeld(this, QStringLiteral("Text2"), QString(), QRect(446, 339, 110, 20));
    Text2->setAcceptDrops(true);
    Text2->installEventFilter(this);

    baueHotspotzeilen();

    Frame5 = new QGroupBox(QStringLiteral("Bildaufruf nach Zeit (Video animation)"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setGeometry(2, 448, 441, 46);
    Txt_Timebild = dialogFeld(Frame5, QStringLiteral("Txt_Timebild"), QStringLiteral("0"), QRect(8, 18, 60, 20));
    dialogLabel(Frame5, QStringLiteral("ms"), QRect(72, 20, 20, 16));
    Cbo_TimeBild = liste(QStringLiteral("Cbo_TimeBild"), QStringLiteral("kein"), QRect(96, 17, 336, 22), Frame5);

    // The picture's flag and start values right of the groups.
    dialogLabel(this, QStringLiteral("Bild"), QRect(452, 364, 30, 16));
    Check360 = new QCheckBox(QStringLiteral("360 "), this);
    Check360->setObjectName(QStringLiteral("Check360"));
    Check360->setGeometry(486, 363, 60, 18);
    Check360->setToolTip(QStringLiteral("Bild stellt ein Rundumansicht dar (360°)"));
    dialogLabel(this, QStringLiteral("Start"), QRect(452, 386, 40, 16));
    CMB_ZoomStartwerte = liste(QStringLiteral("CMB_ZoomStartwerte"), QString(), QRect(452, 402, 144, 22), this);
    CMB_ZoomStartwerte->setEditable(true);
    // Keeps the Enter key from adding typed text to the list as a new row. The typed text still
    // counts, as it is read with currentText().
    CMB_ZoomStartwerte->setInsertPolicy(QComboBox::NoInsert);
    CMB_ZoomStartwerte->setToolTip(QStringLiteral("Zoomwert zum startzeitpunkt des Bildes"));
    nurCp1252Zeichen(CMB_ZoomStartwerte->lineEdit());
    txtX_Startwert = dialogFeld(this, QStringLiteral("txtX_Startwert"), QStringLiteral("0"), QRect(452, 428, 70, 20));
    txtX_Startwert->setToolTip(QStringLiteral("Startwert X"));
    txtY_Startwert = dialogFeld(this, QStringLiteral("txtY_Startwert"), QStringLiteral("0"), QRect(526, 428, 70, 20));
    txtY_Startwert->setToolTip(QStringLiteral("Startwert Y"));
    cmdDieseAnsicht = textknopf("cmdDieseAnsicht", QStringLiteral("Diese Ansicht"), QRect(452, 452, 144, 26), this, true);

    cmdHilfe = textknopf("cmdHilfe", QStringLiteral("Hilfe"), QRect(452, 486, 70, 29), this);
    CmdSchliessen = textknopf("CmdSchliessen", QStringLiteral("Schließen"), QRect(526, 486, 70, 29), this);

}

void FrmFrageOrbik::baueHotspotzeilen()
{
    // Builds one row of controls for each hotspot. The boxes get their left edge and size here but
    // all lie at the top; VScroll1_Change gives them their height in the frame and hides those out
    // of view.
    Frame4 = new QGroupBox(QStringLiteral("Hotspot  X1, X2, Y1, Y2"), this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(2, 362, 441, 84);
    m_hotspotzeilen = new QButtonGroup(this);
    for (int i = 0; i < OrbikModell::Hotspots; ++i) {
        const auto k = std::size_t(i);
        HotspotX[k] = new QRadioButton(QString::number(i + 1), Frame4);
        HotspotX[k]->setObjectName(QStringLiteral("HotspotX%1").arg(i));
        // The id is the row counted from 0, while the label and the model count hotspots from 1.
        m_hotspotzeilen->addButton(HotspotX[k], i);
        Txt_X1[k] = dialogFeld(Frame4, QStringLiteral("Txt_X1%1").arg(i), QStringLiteral("X1"), QRect(38, 0, 52, 19));
        Txt_X2[k] = dialogFeld(Frame4, QStringLiteral("Txt_X2%1").arg(i), QStringLiteral("X2"), QRect(92, 0, 52, 19));
        Txt_Y1[k] = dialogFeld(Frame4, QStringLiteral("Txt_Y1%1").arg(i), QStringLiteral("Y1"), QRect(146, 0, 52, 19));
        Txt_Y2[k] = dialogFeld(Frame4, QStringLiteral("Txt_Y2%1").arg(i), QStringLiteral("Y2"), QRect(200, 0, 52, 19));
        Cbo_Hotspot[k] = liste(QStringLiteral("Cbo_Hotspot%1").arg(i), QStringLiteral("kein"),
                               QRect(254, 0, 162, 21), Frame4);
    }
    // One row is always meant to be checked, as it is the one that receives a frame drawn in the
    // preview.
    HotspotX[0]->setChecked(true);
    VScroll1 = new QScrollBar(Qt::Vertical, Frame4);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(420, 14, 17, 64);
    // The value is the number of the first visible row, counted from 1. Three rows show at a time,
    // so 1 shows rows 1 to 3 and 7 shows rows 7 to 9.
    VScroll1->setRange(1, 7);
    VScroll1->setPageStep(1);
    VScroll1->setValue(1);
    // Called by hand because valueChanged is not connected until verbinde runs.
    VScroll1_Change();
}

void FrmFrageOrbik::verbinde()
{
    connect(Picture1, &Orbikvorschau::MouseDown, this, &FrmFrageOrbik::Picture1_MouseDown);
    connect(Picture1, &Orbikvorschau::MouseMove, this, &FrmFrageOrbik::Picture1_MouseMove);
    connect(Picture1, &Orbikvorschau::MouseUp, this, &FrmFrageOrbik::Picture1_MouseUp);
    connect(Picture1, &Orbikvorschau::Resize, this, [this] {
        // The fill zoom for the new size, the view recomputed and drawn.
        checkZoom(QStringLiteral("Full"));
        orbikvorschau::setzeAusschnitt(m_z);
        TimerMoveAuto_Timer();
    });
    connect(TimerMoveAuto, &QTimer::timeout, this, &FrmFrageOrbik::TimerMoveAuto_Timer);
    for (QButtonGroup *g : {m_linkeMaus, m_rechteMaus})
        connect(g, &QButtonGroup::idClicked, this, [this] { Picture1->setFocus(); });

    connect(Text1, &QLineEdit::textChanged, this, &FrmFrageOrbik::Text1_Change);
    connect(Cmd_Full, &QAbstractButton::clicked, this, &FrmFrageOrbik::Cmd_Full_Click);
    connect(CmdMin, &QAbstractButton::clicked, this, &FrmFrageOrbik::CmdMin_Click);
    connect(Command1, &QAbstractButton::clicked, this, &FrmFrageOrbik::Command1_Click);
    connect(cmdDieseAnsicht, &QAbstractButton::clicked, this, &FrmFrageOrbik::cmdDieseAnsicht_Click);
    connect(CmdSucheDatei, &QAbstractButton::clicked, this, &FrmFrageOrbik::CmdSucheDatei_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmFrageOrbik::cmdHilfe_Click);
    connect(CmdSchliessen, &QAbstractButton::clicked, this, &FrmFrageOrbik::CmdSchliessen_Click);
    // activated comes from a choice by the user and not from setCurrentIndex. Code that selects a
    // row itself goes through waehleEintrag, which calls the handler.
    connect(Cbo_URLs, &QComboBox::activated, this, &FrmFrageOrbik::Cbo_URLs_Click);
    connect(VScroll1, &QScrollBar::valueChanged, this, &FrmFrageOrbik::VScroll1_Change);
    connect(m_hotspotzeilen, &QButtonGroup::idClicked, this, &FrmFrageOrbik::HotspotX_Click);

    // The boxes that write to the viewer, each for the current picture.
    for (int i = 0; i < OrbikModell::Hotspots; ++i) {
        const auto k = std::size_t(i);
        // The control arrays count from 0 and the model's hotspots from 1. Both numbers are
        // captured by value, since the handlers run long after the loop has ended.
        const int n = i + 1;
        // No picture number is passed: the setters act on the picture that URL_Index names at that
        // moment. Code that changes the index has to refill the boxes, or they show one picture's
        // values and edit another's.
        connect(Txt_X1[k], &QLineEdit::textChanged, this, [this, n](const QString &t) { panorama().setHotspot_X1(n, t); });
        connect(Txt_X2[k], &QLineEdit::textChanged, this, [this, n](const QString &t) { panorama().setHotspot_X2(n, t); });
        connect(Txt_Y1[k], &QLineEdit::textChanged, this, [this, n](const QString &t) { panorama().setHotspot_Y1(n, t); });
        connect(Txt_Y2[k], &QLineEdit::textChanged, this, [this, n](const QString &t) { panorama().setHotspot_Y2(n, t); });
        connect(Cbo_Hotspot[k], &QComboBox::activated, this,
                [this, n, k] { panorama().setHotspot_URLName(n, Cbo_Hotspot[k]->currentIndex()); });
    }
    connect(Txt_Timebild, &QLineEdit::textChanged, this,
            [this](const QString &t) { panorama().setNext_Time(fuehrenderZahlenwert(t)); });
    connect(Cbo_TimeBild, &QComboBox::activated, this,
            [this] { panorama().setNext_URLName(Cbo_TimeBild->currentIndex()); });
    connect(Check360, &QCheckBox::toggled, this, [this](bool An) { panorama().setX360(An); });
    // Clearing and filling the list changes its edit text as well. Without the flag those passing
    // texts would be stored as the current picture's start zoom.
    auto zoomStart = [this] {
        if (!m_fuelltZoomliste)
            panorama().setZoom_Startwert(CMB_ZoomStartwerte->currentText());
    };
    connect(CMB_ZoomStartwerte, &QComboBox::editTextChanged, this, zoomStart);
    connect(CMB_ZoomStartwerte, &QComboBox::activated, this, zoomStart);
    connect(txtX_Startwert, &QLineEdit::textChanged, this, [this](const QString &t) { panorama().setX_Startwert(t); });
    connect(txtY_Startwert, &QLineEdit::textChanged, this, [this](const QString &t) { panorama().setY_Startwert(t); });
}

// ---- loading --------------------------------------------------------------------------------

void FrmFrageOrbik::Form_Load()
{
    ZeichneButtons(this);
    beendeSpielmodus();
    // Remembered first, because LadeVomSteuerelement steps through the indexes and leaves the
    // viewer on picture 0.
    const int gemerkt = panorama().URL_Index();
    // While the lock is set LadeURL returns at once. Row 0, selected during filling, is therefore
    // not read from its file just to be replaced by the remembered picture below.
    LadeSperre = -1;
    LadeVomSteuerelement();
    LadeSperre = 0;
    // An index beyond the list selects nothing and runs no handler; the window then stays on row 0
    // and keeps the viewer's own picture in the preview.
    if (gemerkt >= 0)
        waehleEintrag(Cbo_URLs, gemerkt, [this] { Cbo_URLs_Click(); });
}

void FrmFrageOrbik::LadeVomSteuerelement()
{
    m_fuelltZoomliste = true;
    CMB_ZoomStartwerte->clear();
    for (const char *z : {"Min", "Full", "Max", "50", "100", "200"})
        CMB_ZoomStartwerte->addItem(QLatin1String(z));
    // Row 1 is Full, the same value that ZeigeBildwerte puts in for a picture without a start
    // zoom.
    CMB_ZoomStartwerte->setCurrentIndex(1);
    m_fuelltZoomliste = false;

    OrbikModell &v = panorama();
    Check360->setChecked(v.X360());
    // The picture the viewer shows, until the current picture is loaded.
    std::shared_ptr<cDIBSection> bild;
    if (m_panorama) {
        const QImage gezeigt = m_panorama->Picture();
        if (!gezeigt.isNull()) {
            // The preview gets a copy of its own in DIB form. A viewer without a picture leaves
            // the pointer null, and zeigeBild then shows an empty preview.
            bild = std::make_shared<cDIBSection>();
            bild->CreateFromPicture(gezeigt);
        }
    }
    zeigeBild(bild);

    // URL_Count is the last index and not the number of pictures: with 2 the loop visits 0, 1 and
    // 2, and with -1 it does not run.
    for (int i = 0; i <= v.URL_Count(); ++i) {
        // PictureFromURL takes no index and answers for the current picture, so the index has to
        // move along with the loop.
        v.setURL_Index(i);
        const QString pfad = v.PictureFromURL();
        if (pfad.isEmpty())
            continue;
        // Each path goes into all the lists in the same order, so a row number means the same path
        // in every list. The targets of hotspots and of the timed change are stored as such row
        // numbers.
        fuegeAn(Cbo_URLs, pfad);
        fuegeAn(Cbo_TimeBild, pfad);
        for (QComboBox *c : Cbo_Hotspot)
            fuegeAn(c, pfad);
    }
    // The values have to be read with the index back on the first picture, or they would be those
    // of the last one visited.
    v.setURL_Index(0);
    ZeigeBildwerte();
    waehleEintrag(Cbo_URLs, 0, [this] { Cbo_URLs_Click(); });
}

void FrmFrageOrbik::ZeigeBildwerte()
{
    // Setting a box to a new text fires its handler, which writes the number straight back into
    // the model. That is harmless as long as the text reads back as the same number, which
    // zahltext sees to; a rounded text would change the stored value just by showing it.
    OrbikModell &v = panorama();
    for (int n = 1; n <= OrbikModell::Hotspots; ++n) {
        const auto k = std::size_t(n - 1);
        Txt_X1[k]->setText(zahltext(v.Hotspot_X1(n)));
        Txt_X2[k]->setText(zahltext(v.Hotspot_X2(n)));
        Txt_Y1[k]->setText(zahltext(v.Hotspot_Y1(n)));
        Txt_Y2[k]->setText(zahltext(v.Hotspot_Y2(n)));
    }
    Txt_Timebild->setText(zahltext(v.Next_Time()));
    // A target the lists do not have leaves that list as it is.
    waehleEintrag(Cbo_TimeBild, v.Next_URLName(), [this] { panorama().setNext_URLName(Cbo_TimeBild->currentIndex()); });
    for (int n = 1; n <= OrbikModell::Hotspots; ++n) {
        QComboBox *c = Cbo_Hotspot[std::size_t(n - 1)];
        waehleEintrag(c, v.Hotspot_URLName(n), [this, n, c] { panorama().setHotspot_URLName(n, c->currentIndex()); });
    }
    // An empty start zoom is replaced in the model itself, so merely showing such a picture sets
    // it to Full.
    if (v.Zoom_Startwert().isEmpty())
        v.setZoom_Startwert(QStringLiteral("Full"));
    CMB_ZoomStartwerte->setCurrentText(v.Zoom_Startwert());
    txtX_Startwert->setText(zahltext(v.X_Startwert()));
    txtY_Startwert->setText(zahltext(v.Y_Startwert()));
    Check360->setChecked(v.X360());
}

// Selects a row and then runs the handler that a click would have run, since setCurrentIndex does
// not emit activated. Position -1 is allowed and clears the selection. With three rows -1 to 2 are
// accepted; anything else returns false and leaves the list and the model untouched.
bool FrmFrageOrbik::waehleEintrag(QComboBox *Liste, int Position, const std::function<void()> &Handler)
{
    if (Position < -1 || Position >= Liste->count())
        return false;
    Liste->setCurrentIndex(Position);
    Handler();
    return true;
}

void FrmFrageOrbik::Cbo_URLs_Click()
{
    OrbikModell &v = panorama();
    // The index changes first, as the calls below read and write the picture it names.
    v.setURL_Index(Cbo_URLs->currentIndex());
    // The new picture starts at its origin; the offset belonged to the picture shown before.
    m_z.AnsichtX = 0;
    m_z.AnsichtY = 0;
    ZeigeBildwerte();
    // LadeURL reads the path from the list, so the model's entry is set to the same text.
    v.setPictureFromURL(Cbo_URLs->currentText());
    LadeURL();
}

void FrmFrageOrbik::LadeURL()
{
    // Any value but 0 locks. Whoever sets the lock has to clear it and load once afterwards.
    if (LadeSperre)
        return;
    QString pfad = Cbo_URLs->currentText();
    // The windows go on while a helper reads the file; Esc or a close break the read off, and a
    // read broken off tries no other file.
    ServedWait warten(this);
    std::shared_ptr<const cDIBSection> bild = pfad.isEmpty() ? nullptr : pictureCache().picture(pfad);
    // Counts each load that passes the lock. A second try in the other folder belongs to the same
    // load.
    ++m_ladevorgaenge;
    const QString ordner = panorama().AlternativerPfad();
    if ((!bild || !bild->isCreated()) && !pfad.isEmpty() && !ordner.isEmpty() && !warten.brokenOff()) {
        // Paths may use either separator, so the later of the two ends the folder part. From
        // fotos\a.jpg the name a.jpg is left, and with the folder /web the second try is
        // /web/bilder/a.jpg. A path without a separator gives -1, and mid(0) takes it whole.
        const qsizetype trenner = std::max(pfad.lastIndexOf(QLatin1Char('/')), pfad.lastIndexOf(QLatin1Char('\\')));
        pfad = ordner + (ordner.endsWith(QLatin1Char('/')) || ordner.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("/"))
            + QStringLiteral("bilder/") + pfad.mid(trenner + 1);
        bild = pictureCache().picture(pfad);
    }
    // A picture that could not be read clears the preview, so the old one does not stay under the
    // new name.
    zeigeBild(bild && bild->isCreated() ? bild : nullptr);
}

// Makes Bild the shown picture; null means none and gives a size of 0 by 0. Ownership is shared,
// so a picture from the cache lives at least as long as it is on show. The section is computed
// after the zoom because it works on the state that checkZoom has just set.
void FrmFrageOrbik::zeigeBild(std::shared_ptr<const cDIBSection> Bild)
{
    Image1 = std::move(Bild);
    m_z.W = Image1 ? Image1->Width() : 0;
    m_z.H = Image1 ? Image1->Height() : 0;
    m_z.ZoomFaktor = 1;
    checkZoom(QStringLiteral("Full"));
    zeigeZoom();
    orbikvorschau::setzeAusschnitt(m_z);
    TimerMoveAuto_Timer();
}

// ---- zoom -----------------------------------------------------------------------------------

void FrmFrageOrbik::checkZoom(const QString &Z_Typ)
{
    // Field and picture size are taken afresh at each call, so callers need not keep them current
    // in m_z.
    const QSize innen = Picture1->innenGroesse();
    m_z.BildfeldBreite = innen.width();
    m_z.BildfeldHoehe = innen.height();
    m_z.W = Image1 ? Image1->Width() : 0;
    m_z.H = Image1 ? Image1->Height() : 0;
    orbikvorschau::checkZoom(m_z, Z_Typ);
}

void FrmFrageOrbik::zeigeZoom()
{
    // A changed text fires Text1_Change, which may redraw the preview on its own. Setting the text
    // that is already there fires nothing, and that ends the round between these two methods.
    Text1->setText(QString::number(m_z.ZoomFaktor));
}

void FrmFrageOrbik::Text1_Change()
{
    const QSize innen = Picture1->innenGroesse();
    m_z.BildfeldBreite = innen.width();
    m_z.BildfeldHoehe = innen.height();
    // A text that zoomGetippt turns down leaves the preview as it was, so the box can be in a
    // half-typed state.
    if (!orbikvorschau::zoomGetippt(m_z, Text1->text()))
        return;
    zeigeZoom();
    MausStartX = 0;
    MausStartY = 0;
    Picture1->Cls();
    TimerMoveAuto_Timer();
}

void FrmFrageOrbik::Cmd_Full_Click()
{
    m_z.ZoomFaktor = 1;
    checkZoom(QStringLiteral("Full"));
    zeigeZoom();
    MausStartX = 0;
    MausStartY = 0;
    // zeigeZoom may have drawn already, through Text1_Change and with the old offset. The reset
    // offset shows with the drawing step at the end.
    m_z.AnsichtX = 0;
    m_z.AnsichtY = 0;
    Picture1->Cls();
    TimerMoveAuto_Timer();
}

void FrmFrageOrbik::CmdMin_Click()
{
    // Takes the same way as a typed number: the new text fires Text1_Change, which passes it to
    // zoomGetippt and redraws.
    Text1->setText(QStringLiteral("0"));
}

void FrmFrageOrbik::cmdDieseAnsicht_Click()
{
    // Filling the three boxes is enough to store the view, because their handlers write the start
    // zoom and start values of the current picture.
    CMB_ZoomStartwerte->setCurrentText(Text1->text());
    txtY_Startwert->setText(QString::number(m_z.AnsichtY));
    txtX_Startwert->setText(QString::number(m_z.AnsichtX));
}

// ---- the preview ----------------------------------------------------------------------------

int FrmFrageOrbik::modus(int Button) const
{
    // Button 1 is the left and 2 the right mouse button. Anything else, also 0 for no button,
    // gives -1, which matches no mode.
    if (Button == 1)
        return m_linkeMaus->checkedId();
    if (Button == 2)
        return m_rechteMaus->checkedId();
    return -1;
}

void FrmFrageOrbik::TimerMoveAuto_Timer()
{
    // MausTaste holds the button of a running press and is 0 otherwise. Direct calls between
    // presses therefore draw without zooming, while ticks during a press in mode 1 or 2 zoom on.
    const int m = modus(MausTaste);
    const orbikvorschau::Zoomen richtung = m == 1 ? orbikvorschau::Zoomen::Hinein
        : m == 2                                  ? orbikvorschau::Zoomen::Heraus
                                                  : orbikvorschau::Zoomen::Nicht;
    m_z.Ist360 = panorama().X360();
    const std::vector<orbikvorschau::Malteil> teile = orbikvorschau::zeichenschritt(m_z, richtung);
    if (richtung != orbikvorschau::Zoomen::Nicht)
        zeigeZoom();
    // male takes a picture by reference, so an empty one stands in when nothing is loaded.
    static const cDIBSection keinBild;
    orbikvorschau::male(Picture1->Bild(), Image1 ? *Image1 : keinBild, teile, Orbikvorschau::hintergrund());
    Picture1->update();
}

void FrmFrageOrbik::setzeEigenenZeiger(bool An)
{
    // The flag is more than the cursor's state: Picture1_MouseDown takes it to mean that
    // AktiverHotspot names the hotspot under the pointer. The two are set and cleared together.
    m_eigenerZeiger = An;
    if (An)
        Picture1->setCursor(Qt::PointingHandCursor);
    else
        Picture1->unsetCursor();
}

void FrmFrageOrbik::Picture1_MouseDown(int Button, int /*Shift*/, float X, float Y)
{
    // Kept in a member because the timer's ticks carry no button of their own.
    MausTaste = qint16(Button);
    // Steps left from an earlier drag would move the picture before the mouse has moved.
    m_z.SchrittX = 0;
    m_z.SchrittY = 0;
    const int m = modus(Button);
    // A hotspot frame, also over a highlighted hotspot.
    if (m == 4) {
        HotspotStartX = rundeGerade(X);
        HotspotStartY = rundeGerade(Y);
        // A click without a drag leaves this frame of one pixel, which Picture1_MouseUp still
        // turns into a hotspot.
        Picture1->setzeHotspotRahmen(QRect(HotspotStartX, HotspotStartY, 1, 1));
        Picture1->zeigeHotspotRahmen();
        return;
    }
    // Along the highlighted hotspot: its picture, or the current one again for a target that
    // names no picture.
    if (m_eigenerZeiger) {
        OrbikModell &v = panorama();
        const int ziel = v.Hotspot_URLName(AktiverHotspot);
        // URL_Count is itself a valid index, hence the <=.
        if (ziel >= 0 && ziel <= v.URL_Count())
            v.setURL_Index(ziel);
        if (v.URL_Index() >= 0)
            waehleEintrag(Cbo_URLs, v.URL_Index(), [this] { Cbo_URLs_Click(); });
        // The button is still down over the new picture. The lock ignores moves until the release,
        // so that the rest of this press does not drag or draw in it.
        SprungSperre = 1;
        AktiverHotspot = 0;
        setzeEigenenZeiger(false);
        return;
    }
    if (m == 3) {
        // This mode needs just the fixed corner. The rectangle is drawn by the mouse moves, so the
        // timer is not started.
        MausStartX = rundeGerade(X);
        MausStartY = rundeGerade(Y);
    } else if (m >= 0 && m <= 2) {
        MausStartX = rundeGerade(X);
        MausStartY = rundeGerade(Y);
        // From here on the ticks do the work, so a picture goes on moving or zooming while the
        // pointer rests.
        TimerMoveAuto->start();
        Picture1->setCursor(Qt::SizeAllCursor);
    }
}

void FrmFrageOrbik::Picture1_MouseMove(int Button, int /*Shift*/, float X, float Y)
{
    if (SprungSperre == 1)
        return;
    const int m = modus(Button);
    if (m == 3) {
        // The four lines join the fixed corner and the pointer into a rectangle, in whatever
        // direction the pointer was dragged.
        const int x = rundeGerade(X);
        const int y = rundeGerade(Y);
        Picture1->zeigeLinien({QLine(x, y, MausStartX, y), QLine(x, MausStartY, MausStartX, MausStartY),
                               QLine(x, MausStartY, x, y), QLine(MausStartX, MausStartY, MausStartX, y)});
    }
    if (m >= 0 && m <= 2) {
        // The step is a third of the distance from the starting point, so the picture moves faster
        // the further the mouse is pulled: 30 pixels to the right give a step of 10. m_z carries
        // it to the ticks.
        m_z.SchrittX = rundeGerade((X - MausStartX) / 3.0);
        m_z.SchrittY = rundeGerade((Y - MausStartY) / 3.0);
    }
    if (m == 4) {
        // The frame grows only to the right and downwards from its start.
        QRect r = Picture1->hotspotRahmen();
        if (X > HotspotStartX)
            r.setWidth(rundeGerade(X - HotspotStartX));
        if (Y > HotspotStartY)
            r.setHeight(rundeGerade(Y - HotspotStartY));
        Picture1->setzeHotspotRahmen(r);
    }
    if (Button != 0)
        return;

    // Over a hotspot, without a button held.
    OrbikModell &v = panorama();
    // Gives the number of the hotspot under the pointer counted from 1, or 0 for none, which is
    // why 0 also stands for no active hotspot.
    const int n = orbikvorschau::hotspotUnter(m_z, QPointF(X, Y), Picture1->innenGroesse(), v.bild(v.URL_Index()).hotspots);
    if (n != 0) {
        Picture1->setToolTip(QStringLiteral("Hotspot %1").arg(n));
        // The highlight is painted once on entering; further moves inside the same hotspot change
        // nothing.
        if (AktiverHotspot == n)
            return;
        setzeEigenenZeiger(true);
        m_z.SchrittX = 0;
        m_z.SchrittY = 0;
        // Drawing comes before MachGrau. It removes the highlight of a neighbouring hotspot the
        // pointer came from, and it would paint over the new one if it came later.
        TimerMoveAuto_Timer();
        AktiverHotspot = n;
        MachGrau(n);
    } else if (AktiverHotspot != 0) {
        setzeEigenenZeiger(false);
        AktiverHotspot = 0;
        MausTaste = 0;
        m_z.SchrittX = 0;
        m_z.SchrittY = 0;
        Picture1->setToolTip(QString());
        // Leaving a hotspot takes its highlight away by drawing the view afresh. The cleared
        // button and steps make sure that this neither zooms nor moves.
        TimerMoveAuto_Timer();
    }
}

void FrmFrageOrbik::Picture1_MouseUp(int Button, int /*Shift*/, float X, float Y)
{
    MausTaste = 0;
    m_z.SchrittX = 0;
    m_z.SchrittY = 0;
    if (SprungSperre == 1) {
        // This release ends the press that jumped to another picture. That press never started the
        // timer or a frame, so there is nothing more to finish.
        SprungSperre = 0;
        return;
    }
    // Asks with the released button, since MausTaste has been cleared above.
    const int m = modus(Button);
    if (m == 3) {
        orbikvorschau::rechteckZoom(m_z, QPoint(MausStartX, MausStartY), QPointF(X, Y), Picture1->innenGroesse());
        zeigeZoom();
        Picture1->versteckeLinien();
        TimerMoveAuto_Timer();
    }
    TimerMoveAuto->stop();
    // Over a hotspot the pointing hand stays; otherwise the cursor of the move goes.
    if (!m_eigenerZeiger)
        Picture1->unsetCursor();
    if (m == 4) {
        Picture1->versteckeHotspotRahmen();
        // checkedId() is -1 with no row checked; the frame then goes to the first row.
        const int k = std::max(0, m_hotspotzeilen->checkedId());
        const int n = k + 1;
        const auto zeile = std::size_t(k);
        const QRect rahmen = Picture1->hotspotRahmen();
        // The frame is in preview pixels, while hotspots are kept in picture pixels independent of
        // zoom and offset.
        const orbikvorschau::Rechteck r = orbikvorschau::hotspotAusRahmen(m_z, rahmen, Picture1->innenGroesse());
        const double a = r.X2 - r.X1; // the width and height in picture pixels
        const double b = r.Y2 - r.Y1;
        OrbikModell &v = panorama();
        v.setHotspot_X1(n, r.X1);
        // The right edge is the stored left edge plus the width, and not r.X2, so the width holds
        // whatever the setter kept for X1. With a width of 40 and a stored X1 of 12 it becomes 52.
        // Y2 is built the same way, and X1 and Y1 have to be written first.
        v.setHotspot_X2(n, a + v.Hotspot_X1(n));
        Txt_X1[zeile]->setText(zahltext(v.Hotspot_X1(n)));
        Txt_X2[zeile]->setText(zahltext(v.Hotspot_X2(n)));
        v.setHotspot_Y1(n, r.Y1);
        v.setHotspot_Y2(n, b + v.Hotspot_Y1(n));
        Txt_Y1[zeile]->setText(zahltext(v.Hotspot_Y1(n)));
        Txt_Y2[zeile]->setText(zahltext(v.Hotspot_Y2(n)));
    }
}

void FrmFrageOrbik::MachGrau(qint32 HotIndex)
{
    // Hotspots count from 1 here, so 0, which stands for none, is turned away before it becomes an
    // index.
    if (HotIndex < 1 || HotIndex > OrbikModell::Hotspots)
        return;
    OrbikModell &v = panorama();
    const OrbikModell::Hotspot &h = v.bild(v.URL_Index()).hotspots[std::size_t(HotIndex - 1)];
    // Paints into the preview's bitmap on top of the drawn picture. Nothing is remembered, so the
    // next drawing step starts without the highlight.
    orbikvorschau::machGrau(Picture1->Bild(), orbikvorschau::grauecken(m_z, h, Picture1->innenGroesse()));
    Picture1->update();
}

void FrmFrageOrbik::Command1_Click()
{
    // Highlights the hotspots of the current picture together, without making one of them active.
    for (int n = 1; n <= OrbikModell::Hotspots; ++n)
        MachGrau(n);
}

// ---- hotspot rows ---------------------------------------------------------------------------

void FrmFrageOrbik::VScroll1_Change()
{
    const int v = VScroll1->value();
    for (int i = 0; i < OrbikModell::Hotspots; ++i) {
        const auto k = std::size_t(i);
        const int oben = orbikvorschau::hotspotZeileOben(i, v);
        const int boxOben = orbikvorschau::hotspotBoxOben(i, v);
        // The radio button was created without a place, so it gets its full geometry; the boxes
        // just change their height in the frame.
        HotspotX[k]->setGeometry(6, oben, 30, 17);
        for (QWidget *w : std::initializer_list<QWidget *>{Txt_X1[k], Txt_X2[k], Txt_Y1[k], Txt_Y2[k], Cbo_Hotspot[k]})
            w->move(w->x(), boxOben);
        // Shows three rows from the one the value names: with v = 4 the indexes 3 to 5, which are
        // hotspots 4 to 6.
        const bool sichtbar = i >= v - 1 && i <= v + 1;
        for (QWidget *w : std::initializer_list<QWidget *>{HotspotX[k], Txt_X1[k], Txt_X2[k], Txt_Y1[k], Txt_Y2[k],
                                                           Cbo_Hotspot[k]})
            w->setVisible(sichtbar);
    }
}

void FrmFrageOrbik::HotspotX_Click(int Index)
{
    const int v = VScroll1->value();
    const int neu = orbikvorschau::hotspotSeite(Index, v);
    if (neu != v)
        VScroll1->setValue(neu);
}

// ---- adding pictures ------------------------------------------------------------------------

bool FrmFrageOrbik::istVoll()
{
    // The list decides and not the model's count. The message is part of the test, so callers just
    // stop.
    if (Cbo_URLs->count() < kBilderHoechstens)
        return false;
    Meldung(kVoll, meldung::Ausruf, QStringLiteral("Hinweis"));
    return true;
}

// Adds the path in Text2 to the lists and the model and makes it the current picture. False means
// that the panorama is full and ends a run over several files; a blank box adds nothing but
// returns true, so the run goes on.
bool FrmFrageOrbik::BildHinzufuegen()
{
    if (Text2->text().trimmed().isEmpty())
        return true;
    if (istVoll())
        return false;
    OrbikModell &v = panorama();
    // A selected row means that pictures exist and the new one goes behind them. Without a
    // selection this is the first one, and waehleEintrag below selects it for the next call.
    if (Cbo_URLs->currentIndex() >= 0) {
        // The count is first matched to the list and then raised by one. With three rows it
        // becomes 2 and then 3, the index of the row that fuegeAn is about to add.
        v.setURL_Count(Cbo_URLs->count() - 1);
        v.setURL_Count(v.URL_Count() + 1);
        v.setURL_Index(v.URL_Count());
    } else {
        // The first picture takes the viewer's current index; a viewer without pictures gets
        // the list up to it.
        if (v.URL_Index() < 0)
            v.setURL_Index(0);
        if (v.URL_Index() > v.URL_Count())
            v.setURL_Count(v.URL_Index());
    }
    const QString pfad = Text2->text();
    fuegeAn(Cbo_URLs, pfad);
    for (QComboBox *c : Cbo_Hotspot)
        fuegeAn(c, pfad);
    fuegeAn(Cbo_TimeBild, pfad);
    ZeigeBildwerte();
    waehleEintrag(Cbo_URLs, v.URL_Index(), [this] { Cbo_URLs_Click(); });
    v.setPictureFromURL(Cbo_URLs->currentText());
    LadeURL();
    return true;
}

// Text2 carries the file in and the result out: the path of the new JPEG, the unchanged path, or
// nothing if the file is to be left out. Antwort and FehlerGemeldet belong to the caller and last
// for one run over the chosen files.
void FrmFrageOrbik::wandleUm(QString &Antwort, bool &FehlerGemeldet)
{
    // The answers for all files are the ones that skip the question. A plain yes or no counts for
    // one file, so the next file asks again.
    if (Antwort.isEmpty() || Antwort == QLatin1String("ja") || Antwort == QLatin1String("nein"))
        Antwort = antwortwort(Meldung(kFrageJpeg, meldung::JaNeinAlle | meldung::Frage, QStringLiteral("Frage")));
    // An empty word, from a question closed without an answer, matches neither branch; the file is
    // then added unconverted.
    if (Antwort == QLatin1String("ja") || Antwort == QLatin1String("ja alle")) {
        cDIBSection bild;
        bool gelesen = false;
        {
            // The wait ends with this block, before the file is saved and before a message can
            // open.
            ServedWait warten(this);
            gelesen = ladeBildInDib(bild, Text2->text());
        }
        if (!gelesen)
            return; // added as it is (a read broken off too)
        // belegt is passed as the test for names in use, so the JPEG does not take the place of an
        // existing file or link. An empty result means that no name was found and counts as a
        // failed save.
        const QString jpeg = orbikvorschau::freierJpegName(Text2->text(), belegt);
        if (!jpeg.isEmpty() && SpeicherDib(bild, jpeg, 98)) {
            Text2->setText(jpeg);
            return;
        }
        // The chosen file stays; one message for the run.
        if (!FehlerGemeldet) {
            FehlerGemeldet = true;
            Meldung(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.")
                        .arg(jpeg.isEmpty() ? Text2->text() : jpeg),
                    meldung::Kritisch, QStringLiteral("Fehler"));
        }
    } else if (Antwort == QLatin1String("nein") || Antwort == QLatin1String("nein alle")) {
        // The empty box tells CmdSucheDatei_Click to skip this file.
        Text2->clear();
    }
}

void FrmFrageOrbik::CmdSucheDatei_Click()
{
    MeldungsAntwort.clear();
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    const QStringList auswahl = m_waehle ? m_waehle() : QStringList();
    if (auswahl.isEmpty())
        return;
    // Declared outside the loop so that an answer for all files, and the single error message,
    // hold for the whole run.
    QString antwort;
    bool fehlerGemeldet = false;
    // Each added file asks for a load. With the lock set, choosing five files loads one picture
    // into the preview, the one selected at the end.
    LadeSperre = -1;
    for (const QString &pfad : auswahl) {
        // A name that is no readable file (a folder, a pipe, a file gone) is passed over.
        if (!istRegulaereDatei(pfad))
            continue;
        // Tested before the conversion, so that no JPEG is written for a picture that would find
        // no room.
        if (istVoll())
            break;
        Text2->setText(pfad);
        if (orbikvorschau::brauchtJpeg(Text2->text()))
            wandleUm(antwort, fehlerGemeldet);
        if (!Text2->text().isEmpty() && !BildHinzufuegen())
            break;
    }
    // Both ways of stopping early leave just the loop and not the method, so the lock is always
    // released here.
    LadeSperre = 0;
    LadeURL();
}

void FrmFrageOrbik::Cbo_URLs_OLEDragDrop(const QMimeData *Data)
{
    if (!Data || !Data->hasUrls())
        return;
    // LadeSperre is left alone, so each dropped file is loaded into the preview as it is added.
    // The loop ends when the panorama is full.
    for (const QString &pfad : ablegbareDateien(Data->urls())) {
        Text2->setText(pfad);
        if (!BildHinzufuegen())
            break;
    }
}

void FrmFrageOrbik::Text2_OLEDragDrop(const QMimeData *Data)
{
    if (!Data || !Data->hasUrls())
        return;
    const QStringList dateien = ablegbareDateien(Data->urls());
    // Just fills the box, with the first file of several; the lists and the model do not change.
    if (!dateien.isEmpty())
        Text2->setText(dateien.first());
}

bool FrmFrageOrbik::eventFilter(QObject *Objekt, QEvent *Ereignis)
{
    if (Objekt != Cbo_URLs && Objekt != Text2)
        return QDialog::eventFilter(Objekt, Ereignis);
    switch (Ereignis->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events derive from QDropEvent, so one cast serves for both.
        auto *e = static_cast<QDropEvent *>(Ereignis);
        // Without files the two boxes differ. False lets the text box handle the drag itself, such
        // as dragged text, while true ends the event for the list.
        if (!e->mimeData()->hasUrls())
            return Objekt == Text2 ? false : true;
        // Without this acceptance no drop event would follow.
        e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(Ereignis);
        if (!e->mimeData()->hasUrls())
            return Objekt == Text2 ? false : true;
        e->acceptProposedAction();
        if (Objekt == Cbo_URLs)
            Cbo_URLs_OLEDragDrop(e->mimeData());
        else
            Text2_OLEDragDrop(e->mimeData());
        return true;
    }
    default:
        return QDialog::eventFilter(Objekt, Ereignis);
    }
}

// ---- closing --------------------------------------------------------------------------------

void FrmFrageOrbik::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("Panorama einfügen.htm"));
}

void FrmFrageOrbik::CmdSchliessen_Click()
{
    // accept() leads to done(), which stops the timer and tells the viewer.
    accept();
}

// The button, Esc and the window's close box all end here, so the cleanup sits in this one place.
// The destructor covers a window that is deleted without being closed.
void FrmFrageOrbik::done(int Ergebnis)
{
    // The window may be closed in the middle of a press, and the ticks must not go on after it.
    TimerMoveAuto->stop();
    if (m_panorama)
        m_panorama->setNoEdit(true);
    QDialog::done(Ergebnis);
}

void FrmFrageOrbik::keyPressEvent(QKeyEvent *event)
{
    // "Schließen" is the default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CmdSchliessen_Click();
        return;
    }
    // The other keys keep QDialog's handling, such as Esc, which closes the window through
    // reject().
    QDialog::keyPressEvent(event);
}
