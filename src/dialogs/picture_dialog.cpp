#include "dialogs/picture_dialog.h"

#include "album/album_model.h"
#include "album/album_ui.h"
#include "album/all_pages.h"
#include "album/path_repair.h"
#include "base/chosen_files.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/meldung.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "base/text_fitting.h"
#include "dialogs/dialog_services.h"
#include "dialogs/panorama_preview_model.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/record_text_filter.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/picture_math.h"
#include "picture/picture_saving.h"
#include "playmode/effekt_pano_lauf.h"
#include "playmode/effekt_regen.h"
#include "playmode/effekt_see.h"
#include "playmode/effekt_unterwasser.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>

namespace {

// Wide enough for the underwater effect's four slider headings beside its preview.
constexpr QSize kFenster(470, 307);
constexpr QSize kKnopf(90, 27);
// The shorter side of the reduced copy the previews take their pixels from.
constexpr int kKleineSeite = 320;
constexpr qint16 kGroessteZahl = 32767;

qint16 alsInteger(qint64 v)
{
    return qint16(std::clamp<qint64>(v, -32768, kGroessteZahl));
}

GrafikButton *knopf(const char *Name, const QString &Caption, QWidget *parent, QSize Groesse = kKnopf)
{
    auto *b = new GrafikButton(Caption, parent);
    b->setObjectName(QLatin1String(Name));
    b->setFixedSize(Groesse);
    return b;
}

// A picture button: it keeps its own picture and caption.
GrafikButton *bildknopf(const char *Name, const QString &Caption, QStyle::StandardPixmap Bild, QWidget *parent,
                        QSize Groesse)
{
    GrafikButton *b = knopf(Name, Caption, parent, Groesse);
    b->Tag = QStringLiteral("ichnicht");
    b->setPicture(parent->style()->standardIcon(Bild).pixmap(16));
    return b;
}

QSlider *regler(const char *Name, Qt::Orientation Richtung, int Min, int Max, int Wert, int Teilung, QWidget *parent)
{
    auto *s = new QSlider(Richtung, parent);
    s->setObjectName(QLatin1String(Name));
    s->setRange(Min, Max);
    s->setValue(Wert);
    s->setSingleStep(1);
    s->setPageStep(5);
    s->setTickInterval(Teilung);
    s->setTickPosition(Richtung == Qt::Vertical ? QSlider::TicksRight : QSlider::TicksBelow);
    // Up is more, as on the sliders the dialog was drawn with.
    s->setInvertedAppearance(false);
    return s;
}

QLineEdit *zahlfeld(const char *Name, const QString &Text, QWidget *parent)
{
    auto *f = new QLineEdit(Text, parent);
    f->setObjectName(QLatin1String(Name));
    f->setAlignment(Qt::AlignCenter);
    return f;
}

QLabel *beschriftung(const QString &Text, QWidget *parent, const char *Name = nullptr)
{
    auto *l = new QLabel(Text, parent);
    if (Name)
        l->setObjectName(QLatin1String(Name));
    return l;
}

QLabel *wertfeld(const char *Name, const QString &Text, QWidget *parent)
{
    auto *l = new QLabel(Text, parent);
    l->setObjectName(QLatin1String(Name));
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QRadioButton *option(const char *Name, const QString &Caption, QButtonGroup *Gruppe, int Id, QWidget *parent)
{
    auto *o = new QRadioButton(Caption, parent);
    o->setObjectName(QLatin1String(Name));
    Gruppe->addButton(o, Id);
    return o;
}

void setzeFarbe(QWidget *w, qint32 Farbe)
{
    QPalette p = w->palette();
    p.setBrush(QPalette::Window, QColor(Farbe & 0xFF, (Farbe >> 8) & 0xFF, (Farbe >> 16) & 0xFF));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->update();
}

// The reduced copy of a picture: its shorter side kKleineSeite pixels (the picture itself when
// it is no larger), sampled at twice the size and smoothed down.
QImage verkleinert(const cDIBSection &Bild)
{
    const int W = Bild.Width(), H = Bild.Height();
    const double s = std::min(1.0, std::max(double(kKleineSeite) / W, double(kKleineSeite) / H));
    if (s >= 1.0)
        return Bild.pictureTo();
    const int w = std::max(1, int(std::lround(W * s))), h = std::max(1, int(std::lround(H * s)));
    const int zw = std::min(W, 2 * w), zh = std::min(H, 2 * h);
    cDIBSection zwischen;
    if (!zwischen.Create(zw, zh))
        return QImage();
    Bild.StretchPicture(zwischen, 0, 0, zw, zh, 0, 0, W, H);
    return zwischen.pictureTo().scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString ladefehlertext(const QString &Datei)
{
    return QStringLiteral("Fehler beim laden des Bildes: ") + QChar(13) + Datei + QChar(13)
        + QStringLiteral("Bitte laden Sie ein neues Bild!");
}

bool belegt(const QString &Pfad)
{
    const QFileInfo info(Pfad);
    return info.exists() || info.isSymLink();
}

} // namespace

// The wait cursor and the busy flag, released on every path.
class FrmFrageBild::Beschaeftigt {
public:
    explicit Beschaeftigt(FrmFrageBild *Dialog)
        : m_dialog(Dialog)
    {
        if (m_dialog->m_beschaeftigt++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Beschaeftigt()
    {
        if (--m_dialog->m_beschaeftigt == 0)
            QApplication::restoreOverrideCursor();
    }
    Beschaeftigt(const Beschaeftigt &) = delete;
    Beschaeftigt &operator=(const Beschaeftigt &) = delete;

private:
    FrmFrageBild *m_dialog;
};

FrmFrageBild::FrmFrageBild(int Seite, int Element, Mediendateiwahl WaehleMediendatei, QWidget *parent)
    : QDialog(parent)
    , m_seite(Seite)
    , m_element(Element)
    , m_waehle(std::move(WaehleMediendatei))
{
    setObjectName(QStringLiteral("frmFrageBild"));
    setWindowTitle(QStringLiteral("Eigenschaften Bild"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(dialogSchrift(8.25, false));
    setFixedSize(kFenster);
    baueSteuerelemente();
    verbinde();
    Form_Load();
}

FrmFrageBild::~FrmFrageBild()
{
    // A copy still being made finds the dialog gone.
    ++m_kopieNr;
    while (m_beschaeftigt > 0) {
        --m_beschaeftigt;
        if (m_beschaeftigt == 0)
            QApplication::restoreOverrideCursor();
    }
}

// ---- building ----------------------------------------------------------------------------------

void FrmFrageBild::baueSteuerelemente()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(4, 4, kFenster.width() - 8, 262);
    SSTab1->addTab(baueBildseite(), QStringLiteral("Bild"));
    SSTab1->addTab(baueHyperlinkseite(), QStringLiteral("Hyperlink"));
    SSTab1->addTab(baueRahmenseite(), QStringLiteral("Rahmen"));
    SSTab1->addTab(baueAnimationsseite(), QStringLiteral("Animation"));

    OK = knopf("OK", QStringLiteral("OK"), this);
    Abbrechen = knopf("Abbrechen", QStringLiteral("Abbrechen"), this);
    cmdHilfe = knopf("cmdHilfe", QStringLiteral("Hilfe"), this);
    const int y = kFenster.height() - kKnopf.height() - 8;
    OK->move(kFenster.width() - 3 * (kKnopf.width() + 6), y);
    Abbrechen->move(kFenster.width() - 2 * (kKnopf.width() + 6), y);
    cmdHilfe->move(kFenster.width() - (kKnopf.width() + 6), y);
    OK->setEnabled(false);
}

QWidget *FrmFrageBild::baueBildseite()
{
    auto *seite = new QWidget;
    Frame2 = new QGroupBox(seite);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(4, 2, kVorschau.width() + 10, kVorschau.height() + 10);
    Image1 = new QLabel(Frame2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(5, 5, kVorschau.width(), kVorschau.height());

    CmdSuchen = bildknopf("CmdSuchen", QStringLiteral("Suchen"), QStyle::SP_DirOpenIcon, seite, QSize(100, 40));
    CmdSuchen->move(275, 12);
    const QString tipp = QStringLiteral("Gibt an ob das Bild auf der Seite proportional erscheinen Soll");
    ChkProportional = new QCheckBox(QStringLiteral("Proportional"), seite);
    ChkProportional->setObjectName(QStringLiteral("ChkProportional"));
    ChkProportional->setToolTip(tipp);
    ChkProportional->setGeometry(275, 70, 110, 20);
    chkOriginalgroesse = new QCheckBox(QStringLiteral("Originalgröße"), seite);
    chkOriginalgroesse->setObjectName(QStringLiteral("chkOriginalgroesse"));
    chkOriginalgroesse->setToolTip(tipp);
    chkOriginalgroesse->setGeometry(275, 95, 110, 20);
    return seite;
}

QWidget *FrmFrageBild::baueHyperlinkseite()
{
    auto *seite = new QWidget;
    txtHyperlink = new QLineEdit(seite);
    txtHyperlink->setObjectName(QStringLiteral("txtHyperlink"));
    txtHyperlink->setGeometry(10, 14, 300, 22);
    nurCp1252Zeichen(txtHyperlink);
    CmdDatei = bildknopf("CmdDatei", QStringLiteral("Datei"), QStyle::SP_DirOpenIcon, seite, QSize(60, 39));
    CmdDatei->move(320, 6);

    Frame3 = new QGroupBox(QStringLiteral("Verhalten beim HTML Album"), seite);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(10, 50, 300, 92);
    m_linkVerhalten = new QButtonGroup(this);
    const std::array<QString, 3> ziele = {QStringLiteral("Link im gleichen Frame öffnen"),
                                          QStringLiteral("Link neu im Browser öffnen"),
                                          QStringLiteral("Link im neuem Fenster öffnen")};
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(ziele[std::size_t(i)], Frame3);
        o->setObjectName(QStringLiteral("optLinkVerhalten%1").arg(i));
        o->setGeometry(10, 20 + 22 * i, 280, 20);
        m_linkVerhalten->addButton(o, i);
        optLinkVerhalten[std::size_t(i)] = o;
    }

    Frame1 = new QGroupBox(QStringLiteral("Spezial - Links"), seite);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(10, 150, 370, 62);
    cmdLinkZurueck = knopf("cmdLinkZurueck", QStringLiteral("Zurück"), Frame1, QSize(80, 27));
    cmdLinkInhalt = knopf("cmdLinkInhalt", QStringLiteral("Inhalt"), Frame1, QSize(80, 27));
    CmdLinkVor = knopf("CmdLinkVor", QStringLiteral("Vor"), Frame1, QSize(80, 27));
    cmdVollbild = knopf("cmdVollbild", QStringLiteral("Vollbild"), Frame1, QSize(80, 27));
    cmdLinkZurueck->move(8, 24);
    cmdLinkInhalt->move(98, 24);
    CmdLinkVor->move(188, 24);
    cmdVollbild->move(278, 24);
    return seite;
}

QWidget *FrmFrageBild::baueRahmenseite()
{
    auto *seite = new QWidget;
    chkRahmen = new QCheckBox(QStringLiteral("Zu diesem Bild einen Rahmen dynamisch erstellen"), seite);
    chkRahmen->setObjectName(QStringLiteral("chkRahmen"));
    chkRahmen->setGeometry(10, 6, 370, 20);

    Frame4 = new QGroupBox(QStringLiteral("Rahmen Licht und Breite"), seite);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(8, 30, 168, 150);
    sldRahmenDicke = regler("sldRahmenDicke", Qt::Horizontal, 0, 100, 15, 5, Frame4);
    sldRahmenSchatten = regler("sldRahmenSchatten", Qt::Horizontal, 0, 100, 50, 5, Frame4);
    sldRahmenLicht = regler("sldRahmenLicht", Qt::Horizontal, 0, 100, 50, 5, Frame4);
    Label38 = beschriftung(QStringLiteral("Breite"), Frame4, "Label38");
    Label36 = beschriftung(QStringLiteral("Schatten"), Frame4, "Label36");
    Label40 = beschriftung(QStringLiteral("Licht"), Frame4, "Label40");
    lblRahmenDicke = wertfeld("lblRahmenDicke", QStringLiteral("15"), Frame4);
    lblRahmenSchatten = wertfeld("lblRahmenSchatten", QStringLiteral("50"), Frame4);
    lblRahmenLicht = wertfeld("lblRahmenLicht", QStringLiteral("50"), Frame4);
    const std::array<std::tuple<QLabel *, QSlider *, QLabel *>, 3> zeilen = {
        std::tuple{Label38, sldRahmenDicke, lblRahmenDicke}, std::tuple{Label36, sldRahmenSchatten, lblRahmenSchatten},
        std::tuple{Label40, sldRahmenLicht, lblRahmenLicht}};
    // The names as wide as the widest needs; the sliders take the rest up to the values.
    int namen = 48;
    for (const auto &zeile : zeilen)
        namen = std::max(namen, std::get<0>(zeile)->fontMetrics().horizontalAdvance(std::get<0>(zeile)->text()) + 2);
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const int y = 24 + int(i) * 40;
        std::get<0>(zeilen[i])->setGeometry(6, y, namen, 20);
        std::get<1>(zeilen[i])->setGeometry(6 + namen, y - 4, 124 - namen, 30);
        std::get<2>(zeilen[i])->setGeometry(134, y, 28, 20);
    }

    Frame5 = new QGroupBox(QStringLiteral("Rahmentexture"), seite);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setGeometry(180, 30, 206, 150);
    PicHintergrund = new QWidget(Frame5);
    PicHintergrund->setObjectName(QStringLiteral("PicHintergrund"));
    PicHintergrund->setGeometry(10, 22, 64, 64);
    PicHintergrund->setAutoFillBackground(true);
    setzeFarbe(PicHintergrund, 0);
    CmdColor = bildknopf("CmdColor", QStringLiteral("Color"), QStyle::SP_DialogResetButton, Frame5, QSize(80, 30));
    CmdColor->move(108, 22);
    cmdSuchenRahmentextur =
        bildknopf("cmdSuchenRahmentextur", QStringLiteral("Suchen"), QStyle::SP_DirOpenIcon, Frame5, QSize(80, 30));
    cmdSuchenRahmentextur->move(108, 56);
    chkRahmenAusSeitenHintergrund = new QCheckBox(QStringLiteral("Rahmen wie Seitenhintergrund"), Frame5);
    chkRahmenAusSeitenHintergrund->setObjectName(QStringLiteral("chkRahmenAusSeitenHintergrund"));
    chkRahmenAusSeitenHintergrund->setGeometry(6, 100, 198, 20);

    // The box shows no caption of its own; the label beside it is its caption.
    chkFuerAlle = new QCheckBox(seite);
    chkFuerAlle->setObjectName(QStringLiteral("chkFuerAlle"));
    chkFuerAlle->setAccessibleName(QStringLiteral("Alle Seiten inkl. Vorlage"));
    chkFuerAlle->setGeometry(10, 192, 20, 20);
    Label1 = beschriftung(QStringLiteral("  Alle Bilder aller Seiten"), seite, "Label1");
    Label1->setGeometry(28, 192, 200, 20);
    Label1->installEventFilter(this);
    return seite;
}

QWidget *FrmFrageBild::baueAnimationsseite()
{
    auto *seite = new QWidget;
    m_effekte = new QButtonGroup(this);
    optKeineAnimation = option("optKeineAnimation", QStringLiteral("Keine"), m_effekte, 0, seite);
    optLake = option("optLake", QStringLiteral("Lake"), m_effekte, 1, seite);
    optRain = option("optRain", QStringLiteral("Rain"), m_effekte, 2, seite);
    optSnow = option("optSnow", QStringLiteral("Snow"), m_effekte, 3, seite);
    optPano = option("optPano", QStringLiteral("Pano."), m_effekte, 4, seite);
    optUnderWater = option("optUnderWater", QStringLiteral("Water"), m_effekte, 5, seite);
    const std::array<QRadioButton *, 6> optionen = {optKeineAnimation, optLake, optRain, optSnow, optPano, optUnderWater};
    for (std::size_t i = 0; i < optionen.size(); ++i)
        optionen[i]->setGeometry(6, 8 + 24 * int(i), 80, 20);
    beschriftung(QStringLiteral("(kein HTML)"), seite, "Label15")->setGeometry(22, 8 + 24 * 6, 70, 16);
    optKeineAnimation->setChecked(true);

    const QRect panel(88, 2, kFenster.width() - 8 - 88 - 10, 230);
    auto neuesPanel = [&](const char *Name) {
        auto *p = new QWidget(seite);
        p->setObjectName(QLatin1String(Name));
        p->setGeometry(panel);
        p->hide();
        return p;
    };
    // Below a vertical slider, its box.
    auto senkrecht = [](QSlider *s, QLineEdit *f, QLabel *l, int x) {
        l->setGeometry(x - 6, 0, 44, 16);
        l->setAlignment(Qt::AlignHCenter);
        s->setGeometry(x, 16, 30, 150);
        f->setGeometry(x - 2, 170, 34, 20);
    };

    picLake = neuesPanel("picLake");
    EffektSee1 = new EffektSee(picLake);
    EffektSee1->setObjectName(QStringLiteral("EffektSee1"));
    EffektSee1->setGeometry(2, 2, 150, 150);
    sldLakeSpeed = regler("sldLakeSpeed", Qt::Vertical, 1, 200, 40, 20, picLake);
    sldLakeGrenze = regler("sldLakeGrenze", Qt::Vertical, 1, 100, 50, 10, picLake);
    txtLakeSpeed = zahlfeld("txtLakeSpeed", QStringLiteral("40"), picLake);
    txtLakeGrenze = zahlfeld("txtLakeGrenze", QStringLiteral("50"), picLake);
    senkrecht(sldLakeSpeed, txtLakeSpeed, beschriftung(QStringLiteral("Speed"), picLake, "lblSpeed"), 170);
    senkrecht(sldLakeGrenze, txtLakeGrenze, beschriftung(QStringLiteral("Grenze"), picLake, "Label2"), 230);
    cmdWave = knopf("cmdWave", QStringLiteral("Wave Animation"), picLake, QSize(120, 27));
    cmdWave->move(2, 198);
    tmrMAchLake = new QTimer(this);
    tmrMAchLake->setObjectName(QStringLiteral("tmrMAchLake"));
    tmrMAchLake->setInterval(100);
    tmrMAchLake->setSingleShot(false);

    picRainSnow = neuesPanel("picRainSnow");
    EffektRegen1 = new EffektRegen(picRainSnow);
    EffektRegen1->setObjectName(QStringLiteral("EffektRegen1"));
    EffektRegen1->setGeometry(2, 2, 199, 178);
    sldRainSnowAnzahl = regler("sldRainSnowAnzahl", Qt::Vertical, 1, 100, 50, 10, picRainSnow);
    SldRainSnowSpeed = regler("SldRainSnowSpeed", Qt::Vertical, 1, 100, 50, 10, picRainSnow);
    txtRainSnowAnzahl = zahlfeld("txtRainSnowAnzahl", QStringLiteral("50"), picRainSnow);
    txtRainSnowSpeed = zahlfeld("txtRainSnowSpeed", QStringLiteral("50"), picRainSnow);
    senkrecht(sldRainSnowAnzahl, txtRainSnowAnzahl, beschriftung(QStringLiteral("Dichte"), picRainSnow, "Label3"),
              212);
    senkrecht(SldRainSnowSpeed, txtRainSnowSpeed, beschriftung(QStringLiteral("Speed"), picRainSnow, "Label4"), 258);
    cmdAnimation = knopf("cmdAnimation", QStringLiteral("Animation"), picRainSnow, QSize(100, 27));
    cmdAnimation->move(2, 198);

    picUnderwater = neuesPanel("picUnderwater");
    EffektUnterwasser1 = new EffektUnterwasser(picUnderwater);
    EffektUnterwasser1->setObjectName(QStringLiteral("EffektUnterwasser1"));
    EffektUnterwasser1->setGeometry(2, 2, 171, 153);
    EffektUnterwasser1->setSpeedDelay(25);
    EffektUnterwasser1->setWaveWidth(20);
    sldUnderwaterWavehigh = regler("sldUnderwaterWavehigh", Qt::Vertical, 1, 100, 10, 10, picUnderwater);
    sldUnderwaterWaveWidth = regler("sldUnderwaterWaveWidth", Qt::Vertical, 1, 100, 20, 10, picUnderwater);
    sldUnderwaterSpeedDelay = regler("sldUnderwaterSpeedDelay", Qt::Vertical, 1, 100, 25, 10, picUnderwater);
    sldUnderwaterSpeedFrames = regler("sldUnderwaterSpeedFrames", Qt::Vertical, 1, 100, 10, 10, picUnderwater);
    txtUnderwaterWavehigh = zahlfeld("txtUnderwaterWavehigh", QStringLiteral("10"), picUnderwater);
    txtUnderwaterWaveWidth = zahlfeld("txtUnderwaterWaveWidth", QStringLiteral("20"), picUnderwater);
    txtUnderwaterSpeedDelay = zahlfeld("txtUnderwaterSpeedDelay", QStringLiteral("25"), picUnderwater);
    txtUnderwaterSpeedFrames = zahlfeld("txtUnderwaterSpeedFrames", QStringLiteral("10"), picUnderwater);
    const std::array<std::tuple<QSlider *, QLineEdit *, QLabel *>, 4> wasser = {
        std::tuple{sldUnderwaterWavehigh, txtUnderwaterWavehigh,
                   beschriftung(QStringLiteral("Wellen\nhöhe"), picUnderwater, "Label7")},
        std::tuple{sldUnderwaterWaveWidth, txtUnderwaterWaveWidth, beschriftung(QStringLiteral("weite"), picUnderwater, "Label6")},
        std::tuple{sldUnderwaterSpeedDelay, txtUnderwaterSpeedDelay,
                   beschriftung(QStringLiteral("Speed\nverzög."), picUnderwater, "Label8")},
        std::tuple{sldUnderwaterSpeedFrames, txtUnderwaterSpeedFrames,
                   beschriftung(QStringLiteral("frames"), picUnderwater, "Label9")}};
    // Each column as wide as the widest heading needs and the headings as tall as their lines,
    // the four columns flush with the panel's right edge, beside the preview.
    int spalte = 29;
    int kopf = 0;
    for (const auto &[schieber, feld, kopfzeile] : wasser) {
        const QFontMetrics fm(kopfzeile->font());
        const QStringList zeilen = kopfzeile->text().split(QLatin1Char('\n'));
        for (const QString &zeile : zeilen)
            spalte = std::max(spalte, fm.horizontalAdvance(zeile) + 4);
        kopf = std::max(kopf, fm.height() * int(zeilen.size()));
    }
    // Never over the preview, which is at most 150 pixels wide.
    int x = std::max(2 + 150 + 6, panel.width() - 4 * spalte - 2);
    for (const auto &[schieber, feld, kopfzeile] : wasser) {
        kopfzeile->setAlignment(Qt::AlignHCenter);
        kopfzeile->setGeometry(x, 0, spalte, kopf);
        schieber->setGeometry(x + (spalte - 26) / 2, kopf + 2, 26, 166 - kopf);
        feld->setGeometry(x + (spalte - 28) / 2, 170, 28, 20);
        x += spalte;
    }
    Command1 = knopf("Command1", QStringLiteral("Animation"), picUnderwater, QSize(100, 27));
    Command1->move(2, 198);

    PicPano = neuesPanel("PicPano");
    EffektPanoLauf1 = new EffektPanoLauf(PicPano);
    EffektPanoLauf1->setObjectName(QStringLiteral("EffektPanoLauf1"));
    EffektPanoLauf1->setGeometry(2, 2, 291, 136);
    sldPanoStartSpeed = regler("sldPanoStartSpeed", Qt::Horizontal, 1, 100, 10, 10, PicPano);
    sldPanoSpeedDelay = regler("sldPanoSpeedDelay", Qt::Horizontal, 1, 100, 10, 10, PicPano);
    txtPanoStartSpeed = zahlfeld("txtPanoStartSpeed", QStringLiteral("10"), PicPano);
    // The box shows what OK stores.
    txtPanoSpeedDelay = zahlfeld("txtPanoSpeedDelay", QStringLiteral("10"), PicPano);
    beschriftung(QStringLiteral("MOVE Pixel"), PicPano, "Label14")->setGeometry(2, 146, 80, 18);
    sldPanoStartSpeed->setGeometry(84, 142, 160, 26);
    txtPanoStartSpeed->setGeometry(250, 144, 40, 20);
    beschriftung(QStringLiteral("Speed verzög."), PicPano, "Label13")->setGeometry(2, 174, 80, 18);
    sldPanoSpeedDelay->setGeometry(84, 170, 160, 26);
    txtPanoSpeedDelay->setGeometry(250, 172, 40, 20);
    cmdPanoAnimation = knopf("cmdPanoAnimation", QStringLiteral("Animation"), PicPano, QSize(100, 27));
    cmdPanoAnimation->move(2, 200);
    return seite;
}

void FrmFrageBild::verbinde()
{
    connect(OK, &QAbstractButton::clicked, this, &FrmFrageBild::OK_Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &FrmFrageBild::Abbrechen_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmFrageBild::cmdHilfe_Click);
    connect(CmdSuchen, &QAbstractButton::clicked, this, &FrmFrageBild::CmdSuchen_Click);
    connect(ChkProportional, &QCheckBox::toggled, this, &FrmFrageBild::ChkProportional_Click);
    connect(chkOriginalgroesse, &QCheckBox::toggled, this, &FrmFrageBild::chkOriginalgroesse_Click);
    connect(cmdLinkZurueck, &QAbstractButton::clicked, this, &FrmFrageBild::cmdLinkZurueck_Click);
    connect(cmdLinkInhalt, &QAbstractButton::clicked, this, &FrmFrageBild::cmdLinkInhalt_Click);
    connect(CmdLinkVor, &QAbstractButton::clicked, this, &FrmFrageBild::CmdLinkVor_Click);
    connect(cmdVollbild, &QAbstractButton::clicked, this, &FrmFrageBild::cmdVollbild_Click);
    connect(CmdDatei, &QAbstractButton::clicked, this, &FrmFrageBild::CmdDatei_Click);
    connect(chkRahmen, &QCheckBox::toggled, this, &FrmFrageBild::chkRahmen_Click);
    connect(chkRahmenAusSeitenHintergrund, &QCheckBox::toggled, this,
            &FrmFrageBild::chkRahmenAusSeitenHintergrund_Click);
    connect(CmdColor, &QAbstractButton::clicked, this, &FrmFrageBild::CmdColor_Click);
    connect(cmdSuchenRahmentextur, &QAbstractButton::clicked, this, &FrmFrageBild::cmdSuchenRahmentextur_Click);

    // The frame sliders and the lake sliders answer the user only: a value set from code runs
    // nothing. The slider's position is already the new one when the action is reported.
    connect(sldRahmenDicke, &QSlider::actionTriggered, this, &FrmFrageBild::sldRahmenDicke_Click);
    connect(sldRahmenLicht, &QSlider::actionTriggered, this, &FrmFrageBild::sldRahmenLicht_Click);
    connect(sldRahmenSchatten, &QSlider::actionTriggered, this, &FrmFrageBild::sldRahmenSchatten_Click);
    connect(sldLakeSpeed, &QSlider::actionTriggered, this, &FrmFrageBild::sldLakeSpeed_Click);
    connect(sldLakeGrenze, &QSlider::actionTriggered, this, &FrmFrageBild::sldLakeGrenze_Click);
    connect(tmrMAchLake, &QTimer::timeout, this, &FrmFrageBild::tmrMAchLake_Timer);
    connect(sldRainSnowAnzahl, &QSlider::valueChanged, this, &FrmFrageBild::sldRainSnowAnzahl_Change);
    connect(SldRainSnowSpeed, &QSlider::valueChanged, this, &FrmFrageBild::SldRainSnowSpeed_Change);
    connect(sldUnderwaterSpeedDelay, &QSlider::valueChanged, this, &FrmFrageBild::sldUnderwaterSpeedDelay_Change);
    connect(sldUnderwaterSpeedFrames, &QSlider::valueChanged, this, &FrmFrageBild::sldUnderwaterSpeedFrames_Change);
    connect(sldUnderwaterWavehigh, &QSlider::valueChanged, this, &FrmFrageBild::sldUnderwaterWavehigh_Change);
    connect(sldUnderwaterWaveWidth, &QSlider::valueChanged, this, &FrmFrageBild::sldUnderwaterWaveWidth_Change);
    connect(sldPanoSpeedDelay, &QSlider::valueChanged, this, &FrmFrageBild::sldPanoSpeedDelay_Change);
    connect(sldPanoStartSpeed, &QSlider::valueChanged, this, &FrmFrageBild::sldPanoStartSpeed_Change);

    // A number box is cleaned when its edit ends.
    const std::array<std::tuple<QLineEdit *, QSlider *, int>, 10> felder = {
        std::tuple{txtLakeSpeed, sldLakeSpeed, 200},
        std::tuple{txtLakeGrenze, sldLakeGrenze, 100},
        std::tuple{txtRainSnowAnzahl, sldRainSnowAnzahl, 100},
        std::tuple{txtRainSnowSpeed, SldRainSnowSpeed, 100},
        std::tuple{txtUnderwaterSpeedDelay, sldUnderwaterSpeedDelay, 100},
        std::tuple{txtUnderwaterSpeedFrames, sldUnderwaterSpeedFrames, 100},
        std::tuple{txtUnderwaterWavehigh, sldUnderwaterWavehigh, 100},
        std::tuple{txtUnderwaterWaveWidth, sldUnderwaterWaveWidth, 100},
        std::tuple{txtPanoSpeedDelay, sldPanoSpeedDelay, 100},
        std::tuple{txtPanoStartSpeed, sldPanoStartSpeed, 100},
    };
    for (const auto &[feld, regler, max] : felder) {
        QLineEdit *f = feld;
        QSlider *r = regler;
        const int m = max;
        connect(f, &QLineEdit::editingFinished, this, [this, f, r, m] { zahlEingabe(f, r, m); });
    }

    connect(m_effekte, &QButtonGroup::idToggled, this, [this](int Id, bool An) {
        if (!An)
            return;
        switch (Id) {
        case 0:
            optKeineAnimation_Click();
            break;
        case 1:
            optLake_Click();
            break;
        case 2:
            optRain_Click();
            break;
        case 3:
            optSnow_Click();
            break;
        case 4:
            optPano_Click();
            break;
        case 5:
            optUnderWater_Click();
            break;
        }
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmFrageBild::SSTab1_Click);
    connect(cmdWave, &QAbstractButton::clicked, this, &FrmFrageBild::cmdWave_Click);
    connect(cmdAnimation, &QAbstractButton::clicked, this, &FrmFrageBild::cmdAnimation_Click);
    connect(Command1, &QAbstractButton::clicked, this, &FrmFrageBild::Command1_Click);
    connect(cmdPanoAnimation, &QAbstractButton::clicked, this, &FrmFrageBild::cmdPanoAnimation_Click);
}

// ---- loading -----------------------------------------------------------------------------------

BildTyp *FrmFrageBild::satz() const
{
    if (!istSlot(m_seite) || m_element < 1 || !Seitendaten[m_seite].Bilder.contains(m_element))
        return nullptr;
    return &Seitendaten[m_seite].Bilder[m_element];
}

void FrmFrageBild::Form_Load()
{
    Laedt = true;
    beendeSpielmodus();
    std::optional<Beschaeftigt> sanduhr(std::in_place, this);
    ZeichneButtons(this);
    SSTab1->setCurrentIndex(0);

    const BildTyp leer;
    const BildTyp *b = satz() ? satz() : &leer;
    txtHyperlink->setText(b->Link);
    if (b->LinkZiel >= 0 && b->LinkZiel < 3)
        optLinkVerhalten[std::size_t(b->LinkZiel)]->setChecked(true);

    ladeRahmen();

    BildDatei = b->Datei;
    const bool proportional = b->Proportional != 0;
    if (!BildDatei.isEmpty()) {
        OK->setEnabled(true);
        ChkProportional->setChecked(proportional);
        try {
            if (!verarbeiteBild(BildDatei))
                Meldung(ladefehlertext(BildDatei), meldung::Information, QStringLiteral("Warnung"));
        } catch (const std::exception &) {
            Meldung(ladefehlertext(BildDatei), meldung::Information, QStringLiteral("Warnung"));
        }
    } else {
        if (txtHyperlink->text().isEmpty())
            txtHyperlink->setText(QStringLiteral("<vollbild>"));
        sanduhr.reset();
        CmdSuchen_Click();
        sanduhr.emplace(this);
    }

    ladeEffekt();
    sanduhr.reset();
    Laedt = false;
}

void FrmFrageBild::ladeRahmen()
{
    const BildTyp *b = satz();
    const RahmenWerte r = leseRahmenFuerDialog(b ? b->Rahmenstring() : QString());
    sldRahmenDicke->setValue(r.Breite);
    sldRahmenLicht->setValue(r.Licht);
    sldRahmenSchatten->setValue(r.Schatten);
    RahmenFarbe = r.Farbe;
    RahmenTextur = r.Textur;
    chkRahmen->setChecked(r.Rahmen);
    chkRahmen_Click();
    lblRahmenDicke->setText(QString::number(sldRahmenDicke->value()));
    lblRahmenLicht->setText(QString::number(sldRahmenLicht->value()));
    lblRahmenSchatten->setText(QString::number(sldRahmenSchatten->value()));

    if (RahmenTextur.isEmpty()) {
        zeigeRahmenfarbe();
        return;
    }
    QString textur = RahmenTextur;
    const bool geprueft = PruefeDateiPfad(textur);
    if (geprueft && ExistFileOrFolder(textur, true)) {
        RahmenTextur = textur;
        zeigeTextur();
    } else if (korrigierePfad(textur)) {
        // The found path is what OK stores.
        RahmenTextur = textur;
        zeigeTextur();
    } else {
        zeigeRahmenfarbe();
    }
}

void FrmFrageBild::ladeEffekt()
{
    const BildTyp *b = satz();
    const EffektWerte w = leseEffektFuerDialog(b ? b->Effektstring() : QString());
    optKeineAnimation->setChecked(true);
    switch (w.Art) {
    case Effektart::Keine:
        break;
    case Effektart::Lake:
        optLake->setChecked(true);
        sldLakeSpeed->setValue(w.LakeSpeed);
        EffektSee1->setSpeed(w.LakeSpeed);
        sldLakeGrenze->setValue(w.LakeGrenze);
        txtLakeSpeed->setText(QString::number(sldLakeSpeed->value()));
        if (txtLakeGrenze->text() != QString::number(sldLakeGrenze->value())) {
            // A stored border of its own: the lake preview follows right after the load.
            txtLakeGrenze->setText(QString::number(sldLakeGrenze->value()));
            sldLakeGrenze_Click();
        }
        break;
    case Effektart::Rain:
    case Effektart::Snow:
        (w.Art == Effektart::Rain ? optRain : optSnow)->setChecked(true);
        SldRainSnowSpeed->setValue(w.RainSnowSpeed);
        EffektRegen1->setSpeed(w.RainSnowSpeed);
        EffektRegen1->setSnow(w.Art == Effektart::Snow);
        sldRainSnowAnzahl->setValue(w.RainSnowAnzahl);
        txtRainSnowAnzahl->setText(QString::number(sldRainSnowAnzahl->value()));
        txtRainSnowSpeed->setText(QString::number(SldRainSnowSpeed->value()));
        break;
    case Effektart::UnderWater:
        optUnderWater->setChecked(true);
        sldUnderwaterSpeedDelay->setValue(w.UnderwaterSpeedDelay);
        EffektUnterwasser1->setSpeedDelay(sldUnderwaterSpeedDelay->value());
        sldUnderwaterSpeedFrames->setValue(w.UnderwaterSpeedFrames);
        EffektUnterwasser1->setSpeedFrames(sldUnderwaterSpeedFrames->value());
        sldUnderwaterWavehigh->setValue(w.UnderwaterWavehigh);
        EffektUnterwasser1->setWavehigh(sldUnderwaterWavehigh->value());
        sldUnderwaterWaveWidth->setValue(w.UnderwaterWaveWidth);
        EffektUnterwasser1->setWaveWidth(sldUnderwaterWaveWidth->value());
        break;
    case Effektart::Pano:
        optPano->setChecked(true);
        sldPanoSpeedDelay->setValue(w.PanoSpeedDelay);
        EffektPanoLauf1->setSpeedDelay(sldPanoSpeedDelay->value());
        sldPanoStartSpeed->setValue(w.PanoStartSpeed);
        EffektPanoLauf1->setStartSpeed(sldPanoStartSpeed->value());
        break;
    }
}

// ---- the picture -------------------------------------------------------------------------------

bool FrmFrageBild::verarbeiteBild(const QString &Datei)
{
    const std::shared_ptr<const cDIBSection> bild = pictureCache().picture(Datei);
    if (!bild || !bild->isCreated() || bild->Width() <= 0 || bild->Height() <= 0)
        return false;
    m_natuerlich = QSize(bild->Width(), bild->Height());
    m_klein = QImage();
    m_voll = bild;
    ++m_kopieNr;
    Image1->clear();
    passeVorschauAn();
    if (isVisible())
        macheKopie();
    return true;
}

void FrmFrageBild::macheKopie()
{
    if (!m_voll || m_kopieLaeuft)
        return;
    m_kopieLaeuft = true;
    const std::shared_ptr<const cDIBSection> bild = m_voll;
    const int nr = m_kopieNr;
    const QPointer<FrmFrageBild> ziel(this);
    QThreadPool::globalInstance()->start([bild, nr, ziel] {
        QImage klein = verkleinert(*bild);
        QMetaObject::invokeMethod(
            qApp,
            [ziel, nr, klein = std::move(klein)] {
                if (ziel)
                    ziel->kopieFertig(nr, klein);
            },
            Qt::QueuedConnection);
    });
}

void FrmFrageBild::kopieFertig(int Nr, const QImage &Klein)
{
    m_kopieLaeuft = false;
    if (Nr != m_kopieNr) {
        // Another picture was chosen meanwhile.
        macheKopie();
        return;
    }
    m_voll.reset();
    m_klein = Klein;
    Image1->setPixmap(QPixmap::fromImage(m_klein));
    // The previews asked for meanwhile.
    const auto ausstehend = std::exchange(m_ausstehend, {});
    m_wartet.reset();
    for (void (FrmFrageBild::*bau)() : ausstehend)
        (this->*bau)();
}

bool FrmFrageBild::kopieBereit(void (FrmFrageBild::*Bau)())
{
    if (!m_klein.isNull())
        return true;
    if (m_natuerlich.isEmpty())
        return false;
    if (!isVisible() && m_voll) {
        // Not shown: nothing waits on the event loop, the copy is made at once.
        ++m_kopieNr;
        m_kopieLaeuft = false;
        kopieFertig(m_kopieNr, verkleinert(*m_voll));
        return !m_klein.isNull();
    }
    // The preview follows once the reduced copy is there; busy till then.
    if (std::find(m_ausstehend.begin(), m_ausstehend.end(), Bau) == m_ausstehend.end())
        m_ausstehend.push_back(Bau);
    if (!m_wartet)
        m_wartet = std::make_unique<Beschaeftigt>(this);
    macheKopie();
    return false;
}

void FrmFrageBild::showEvent(QShowEvent *Ereignis)
{
    QDialog::showEvent(Ereignis);
    macheKopie();
}

void FrmFrageBild::passeVorschauAn()
{
    QSize quelle;
    if (ChkProportional->isChecked()) {
        quelle = m_natuerlich;
    } else if (const BildTyp *b = satz()) {
        quelle = QSize(b->Width, b->Height);
    }
    if (quelle.isEmpty() && m_natuerlich.isEmpty())
        return;
    qint32 breite = 0, hoehe = 0, abstandX = 0, abstandY = 0;
    BerechneProportional(kVorschau.width(), kVorschau.height(), quelle.width(), quelle.height(), breite, hoehe, 0, 0,
                         abstandX, abstandY);
    Image1->resize(breite, hoehe);
}

QImage FrmFrageBild::vorschauBild(int vWidth, int vHeight) const
{
    const QSize f = cDIBSection::fitSize(m_natuerlich.width(), m_natuerlich.height(), vWidth, vHeight);
    return m_klein.scaled(f, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FrmFrageBild::machLake()
{
    if (Laedt || !kopieBereit(&FrmFrageBild::machLake))
        return;
    Beschaeftigt sanduhr(this);
    const int g = sldLakeGrenze->value();
    const QImage bild = vorschauBild(150, picmath::Nearest(7500.0 / g));
    const int hoehe = std::max(1, picmath::Nearest(double(bild.height()) * 2.0 * g / 100.0));
    QImage kasten(bild.width(), hoehe, QImage::Format_RGB32);
    kasten.fill(Qt::black);
    {
        QPainter p(&kasten);
        p.drawImage(0, 0, bild);
    }
    m_lakeBild = kasten;
    EffektSee1->resize(kasten.width(), std::max(0, hoehe - 1));
    EffektSee1->setPicture(kasten);
    ++m_bauten;
}

void FrmFrageBild::machRainSnow()
{
    if (Laedt || !kopieBereit(&FrmFrageBild::machRainSnow))
        return;
    Beschaeftigt sanduhr(this);
    const QImage bild = vorschauBild(150, 150);
    EffektRegen1->resize(bild.size());
    EffektRegen1->setPicture(bild);
    // The drops or flakes of the density shown, for the size just given: the preview shows them
    // at once, not only after the slider has been moved.
    setzeRegenAnzahl();
    ++m_bauten;
}

void FrmFrageBild::setzeRegenAnzahl()
{
    const std::optional<qint32> anzahl =
        regenAnzahl(optSnow->isChecked(), sldRainSnowAnzahl->value(), EffektRegen1->width(), EffektRegen1->height());
    EffektRegen1->setAnzahl(anzahl.value_or(0));
}

void FrmFrageBild::machUnderwater()
{
    if (Laedt || !kopieBereit(&FrmFrageBild::machUnderwater))
        return;
    Beschaeftigt sanduhr(this);
    const QImage bild = vorschauBild(150, 150);
    EffektUnterwasser1->resize(bild.size());
    EffektUnterwasser1->setPicture(bild);
    ++m_bauten;
}

void FrmFrageBild::machPano()
{
    if (Laedt || !kopieBereit(&FrmFrageBild::machPano))
        return;
    Beschaeftigt sanduhr(this);
    EffektPanoLauf1->setPicture(vorschauBild(150000, EffektPanoLauf1->height()));
    ++m_bauten;
}

// ---- OK and the buttons ------------------------------------------------------------------------

EffektWerte FrmFrageBild::effektWerte() const
{
    EffektWerte w;
    if (optLake->isChecked())
        w.Art = Effektart::Lake;
    else if (optRain->isChecked())
        w.Art = Effektart::Rain;
    else if (optSnow->isChecked())
        w.Art = Effektart::Snow;
    else if (optUnderWater->isChecked())
        w.Art = Effektart::UnderWater;
    else if (optPano->isChecked())
        w.Art = Effektart::Pano;
    w.LakeSpeed = sldLakeSpeed->value();
    w.LakeGrenze = sldLakeGrenze->value();
    w.RainSnowSpeed = SldRainSnowSpeed->value();
    w.RainSnowAnzahl = sldRainSnowAnzahl->value();
    w.UnderwaterSpeedDelay = sldUnderwaterSpeedDelay->value();
    w.UnderwaterSpeedFrames = sldUnderwaterSpeedFrames->value();
    w.UnderwaterWavehigh = sldUnderwaterWavehigh->value();
    w.UnderwaterWaveWidth = sldUnderwaterWaveWidth->value();
    w.PanoSpeedDelay = sldPanoSpeedDelay->value();
    w.PanoStartSpeed = sldPanoStartSpeed->value();
    return w;
}

void FrmFrageBild::OK_Click()
{
    if (beschaeftigt())
        return;
    BildTyp *b = satz();
    if (!b) {
        reject();
        return;
    }
    SeitenStatusListe[m_seite].Geaendert = -1;
    b->Link = txtHyperlink->text();
    b->LinkZiel = m_linkVerhalten->checkedId();
    const QString rahmen = schreibeRahmenstring(lblRahmenDicke->text().toInt(), lblRahmenLicht->text().toInt(),
                                                lblRahmenSchatten->text().toInt(), RahmenFarbe, RahmenTextur,
                                                chkRahmen->isChecked());
    b->Rahmenstring() = rahmen;
    const EffektWerte effekt = effektWerte();
    b->Effektstring() = schreibeEffektstring(effekt);
    b->Proportional = ChkProportional->isChecked() ? -1 : 0;
    b->Originalgroesse = chkOriginalgroesse->isChecked() ? -1 : 0;

    // Without a picture the sizes stay as they are.
    if (!m_natuerlich.isEmpty()) {
        const qint64 breite = m_natuerlich.width(), hoehe = m_natuerlich.height();
        b->OriginalBreite = alsInteger(breite);
        b->OriginalHoehe = alsInteger(hoehe);
        if (effekt.Art == Effektart::Lake) {
            const double grenze = zahlAmAnfang(txtLakeGrenze->text());
            b->OriginalHoehe = alsInteger(picmath::Nearest((grenze + 50.0) * b->OriginalHoehe / 100.0));
        }
        if (ChkProportional->isChecked()) {
            qint32 w = 0, h = 0, ax = 0, ay = 0;
            BerechneProportional(b->Width, b->Height, b->OriginalBreite, b->OriginalHoehe, w, h, 0, 0, ax, ay);
            b->Width = alsInteger(w);
            b->Height = alsInteger(h);
        }
        if (chkOriginalgroesse->isChecked()) {
            qint32 w = qint32(breite), h = qint32(hoehe);
            if (breite > kGroessteZahl || hoehe > kGroessteZahl) {
                // Too large for the record: the largest size of its proportions that fits.
                qint32 ax = 0, ay = 0;
                BerechneProportional(kGroessteZahl, kGroessteZahl, qint32(breite), qint32(hoehe), w, h, 0, 0, ax, ay);
            }
            b->Width = alsInteger(w);
            b->Height = alsInteger(h);
        }
        if (b->Width <= 0 || b->Height <= 0) {
            // A picture placed by a click, without area, takes its own size.
            b->Width = b->OriginalBreite;
            b->Height = alsInteger(hoehe);
        }
    }
    b->Datei = BildDatei;

    if (chkFuerAlle->isChecked() && chkFuerAlle->isEnabled()) {
        aendereAlleSeiten([rahmen](SeiteTyp &Seite) {
            for (int i = 1; i <= Seite.Bilder.ubound(); ++i) {
                if (Seite.Bilder[i].Frei == 0)
                    Seite.Bilder[i].Rahmenstring() = rahmen;
            }
        });
    }
    accept();
}

void FrmFrageBild::Abbrechen_Click()
{
    if (beschaeftigt())
        return;
    reject();
}

void FrmFrageBild::done(int Ergebnis)
{
    // Esc and the close box too wait for the work in hand.
    if (beschaeftigt())
        return;
    tmrMAchLake->stop();
    QDialog::done(Ergebnis);
}

void FrmFrageBild::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("bild einfügen.htm"));
}

void FrmFrageBild::CmdSuchen_Click()
{
    if (ExistFileOrFolder(BildDatei, true)) {
        QString ordner, name;
        TeilePfad(BildDatei, ordner, name);
        Optionen.BildOrdner = ordner;
    }
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    const QString datei = einfuegepfadeAusAuswahl(m_waehle ? m_waehle() : QString()).value(0);
    if (datei.isEmpty() || !ExistFileOrFolder(datei, true))
        return;
    const QString vorher = BildDatei;
    BildDatei = datei;
    {
        QString ordner, name;
        TeilePfad(BildDatei, ordner, name);
        Optionen.BildOrdner = ordner;
    }
    OK->setEnabled(true);

    const QString endung = BildDatei.right(3).toLower();
    if (endung == QLatin1String("ico") || endung == QLatin1String("wmf") || endung == QLatin1String("emf")) {
        const int antwort = Meldung(QStringLiteral("Der ausgewählte Dateityp: ") + endung
                                        + QStringLiteral(" wird von Netscape nicht unterstützt!") + QChar(13) + QChar(13)
                                        + QStringLiteral("Soll dieser Dateityp ins JPEG Format umgewandelt werden?"),
                                    meldung::JaNein | meldung::Frage, QStringLiteral("Frage"));
        if (antwort == meldung::Ja) {
            Beschaeftigt sanduhr(this);
            cDIBSection bild;
            if (ladeBildInDib(bild, BildDatei)) {
                const QString jpeg = orbikvorschau::freierJpegName(BildDatei, belegt);
                if (!jpeg.isEmpty() && SpeicherDib(bild, jpeg, 98)) {
                    BildDatei = jpeg;
                } else {
                    // The chosen file stays.
                    Meldung(QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.")
                                .arg(jpeg.isEmpty() ? BildDatei : jpeg),
                            meldung::Kritisch, QStringLiteral("Fehler"));
                }
            }
        }
    }
    if (!verarbeiteBild(BildDatei)) {
        // A file that gives no picture is not taken.
        Meldung(ladefehlertext(BildDatei), meldung::Information, QStringLiteral("Warnung"));
        BildDatei = vorher;
        OK->setEnabled(!BildDatei.isEmpty());
    }
}

void FrmFrageBild::ChkProportional_Click()
{
    passeVorschauAn();
}

void FrmFrageBild::chkOriginalgroesse_Click()
{
    if (chkOriginalgroesse->isChecked())
        ChkProportional->setChecked(true);
}

void FrmFrageBild::cmdLinkZurueck_Click()
{
    txtHyperlink->setText(QStringLiteral("<zurück>"));
}

void FrmFrageBild::cmdLinkInhalt_Click()
{
    txtHyperlink->setText(QStringLiteral("<inhalt>"));
}

void FrmFrageBild::CmdLinkVor_Click()
{
    txtHyperlink->setText(QStringLiteral("<vor>"));
}

void FrmFrageBild::cmdVollbild_Click()
{
    txtHyperlink->setText(QStringLiteral("<vollbild>"));
}

void FrmFrageBild::CmdDatei_Click()
{
    const QString start = Optionen.LetzterDateiOrdner.isEmpty() ? AppPfad : Optionen.LetzterDateiOrdner;
    const QString datei = albumUi().ZeigeOeffnenDialog(start, 1, QString());
    if (!datei.isEmpty())
        txtHyperlink->setText(datei);
}

void FrmFrageBild::chkRahmen_Click()
{
    const bool an = chkRahmen->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{sldRahmenDicke, sldRahmenLicht, sldRahmenSchatten,
                                                       lblRahmenDicke, lblRahmenLicht, lblRahmenSchatten, Label36,
                                                       Label38, Label40, CmdColor, cmdSuchenRahmentextur,
                                                       chkRahmenAusSeitenHintergrund})
        w->setEnabled(an);
}

void FrmFrageBild::chkRahmenAusSeitenHintergrund_Click()
{
    if (!chkRahmenAusSeitenHintergrund->isChecked() || !istSlot(m_seite))
        return;
    RahmenFarbe = Seitendaten[m_seite].Hintergrundfarbe;
    RahmenTextur = Seitendaten[m_seite].Hintergrund;
    if (ExistFileOrFolder(RahmenTextur, false))
        zeigeTextur();
    else
        zeigeRahmenfarbe();
}

void FrmFrageBild::CmdColor_Click()
{
    // A cancel leaves colour, texture and the background box as they were.
    const std::optional<qint32> farbe = waehleFarbe(RahmenFarbe);
    if (!farbe)
        return;
    RahmenFarbe = *farbe;
    RahmenTextur.clear();
    zeigeRahmenfarbe();
    const QSignalBlocker still(chkRahmenAusSeitenHintergrund);
    chkRahmenAusSeitenHintergrund->setChecked(false);
}

void FrmFrageBild::cmdSuchenRahmentextur_Click()
{
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    const QString datei = einfuegepfadeAusAuswahl(m_waehle ? m_waehle() : QString()).value(0);
    if (datei.isEmpty())
        return;
    RahmenTextur = datei;
    chkRahmenAusSeitenHintergrund->setChecked(false);
    zeigeTextur();
}

void FrmFrageBild::zeigeRahmenfarbe()
{
    setzeFarbe(PicHintergrund, RahmenFarbe);
}

void FrmFrageBild::zeigeTextur()
{
    zeigeTexturvorschau(PicHintergrund, RahmenTextur);
}

void FrmFrageBild::Label1_Click()
{
    chkFuerAlle->setChecked(!chkFuerAlle->isChecked());
}

bool FrmFrageBild::eventFilter(QObject *Objekt, QEvent *Ereignis)
{
    if (Objekt == Label1 && Ereignis->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(Ereignis)->button() == Qt::LeftButton) {
        Label1_Click();
        return true;
    }
    return QDialog::eventFilter(Objekt, Ereignis);
}

void FrmFrageBild::sldRahmenDicke_Click()
{
    lblRahmenDicke->setText(QString::number(sldRahmenDicke->sliderPosition()));
}

void FrmFrageBild::sldRahmenLicht_Click()
{
    lblRahmenLicht->setText(QString::number(sldRahmenLicht->sliderPosition()));
}

void FrmFrageBild::sldRahmenSchatten_Click()
{
    lblRahmenSchatten->setText(QString::number(sldRahmenSchatten->sliderPosition()));
}

// ---- the effect tab ----------------------------------------------------------------------------

void FrmFrageBild::zeigePanel(QWidget *Panel)
{
    for (QWidget *p : {picLake, picRainSnow, picUnderwater, PicPano})
        p->setVisible(p == Panel);
}

void FrmFrageBild::optKeineAnimation_Click()
{
    zeigePanel(nullptr);
}

void FrmFrageBild::optLake_Click()
{
    zeigePanel(picLake);
    machLake();
}

void FrmFrageBild::optRain_Click()
{
    zeigePanel(picRainSnow);
    EffektRegen1->setSnow(false);
    machRainSnow();
}

void FrmFrageBild::optSnow_Click()
{
    zeigePanel(picRainSnow);
    EffektRegen1->setSnow(true);
    machRainSnow();
}

void FrmFrageBild::optUnderWater_Click()
{
    zeigePanel(picUnderwater);
    machUnderwater();
}

void FrmFrageBild::optPano_Click()
{
    zeigePanel(PicPano);
    machPano();
}

void FrmFrageBild::SSTab1_Click()
{
    if (SSTab1->currentIndex() != 3)
        return;
    if (optPano->isChecked())
        optPano_Click();
    else if (optKeineAnimation->isChecked())
        optKeineAnimation_Click();
    else if (optLake->isChecked())
        optLake_Click();
    else if (optSnow->isChecked())
        optSnow_Click();
    else if (optRain->isChecked())
        optRain_Click();
    else if (optUnderWater->isChecked())
        optUnderWater_Click();
}

void FrmFrageBild::sldLakeSpeed_Click()
{
    EffektSee1->setSpeed(sldLakeSpeed->sliderPosition());
    txtLakeSpeed->setText(QString::number(sldLakeSpeed->sliderPosition()));
}

void FrmFrageBild::sldLakeGrenze_Click()
{
    EffektSee1->setSpeed(sldLakeSpeed->value());
    txtLakeGrenze->setText(QString::number(sldLakeGrenze->sliderPosition()));
    tmrMAchLake->start();
}

void FrmFrageBild::tmrMAchLake_Timer()
{
    tmrMAchLake->stop();
    machLake();
}

void FrmFrageBild::sldRainSnowAnzahl_Change()
{
    setzeRegenAnzahl();
    txtRainSnowAnzahl->setText(QString::number(sldRainSnowAnzahl->value()));
}

void FrmFrageBild::SldRainSnowSpeed_Change()
{
    EffektRegen1->setSpeed(SldRainSnowSpeed->value());
    txtRainSnowSpeed->setText(QString::number(SldRainSnowSpeed->value()));
}

void FrmFrageBild::sldUnderwaterSpeedDelay_Change()
{
    EffektUnterwasser1->setSpeedDelay(sldUnderwaterSpeedDelay->value());
    txtUnderwaterSpeedDelay->setText(QString::number(sldUnderwaterSpeedDelay->value()));
}

void FrmFrageBild::sldUnderwaterSpeedFrames_Change()
{
    EffektUnterwasser1->setSpeedFrames(sldUnderwaterSpeedFrames->value());
    txtUnderwaterSpeedFrames->setText(QString::number(sldUnderwaterSpeedFrames->value()));
}

void FrmFrageBild::sldUnderwaterWavehigh_Change()
{
    EffektUnterwasser1->setWavehigh(sldUnderwaterWavehigh->value());
    txtUnderwaterWavehigh->setText(QString::number(sldUnderwaterWavehigh->value()));
}

void FrmFrageBild::sldUnderwaterWaveWidth_Change()
{
    EffektUnterwasser1->setWaveWidth(sldUnderwaterWaveWidth->value());
    txtUnderwaterWaveWidth->setText(QString::number(sldUnderwaterWaveWidth->value()));
}

void FrmFrageBild::sldPanoSpeedDelay_Change()
{
    EffektPanoLauf1->setSpeedDelay(sldPanoSpeedDelay->value());
    txtPanoSpeedDelay->setText(QString::number(sldPanoSpeedDelay->value()));
}

void FrmFrageBild::sldPanoStartSpeed_Change()
{
    EffektPanoLauf1->setStartSpeed(sldPanoStartSpeed->value());
    txtPanoStartSpeed->setText(QString::number(sldPanoStartSpeed->value()));
}

void FrmFrageBild::zahlEingabe(QLineEdit *Feld, QSlider *Regler, int Max)
{
    const QString sauber = PruefeZahlEingabe(Feld->text(), 1, Max, false);
    if (Feld->text() != sauber)
        Feld->setText(sauber);
    Regler->setValue(sauber.toInt());
    // The lake sliders answer the user only: their handler runs here.
    if (Regler == sldLakeSpeed)
        sldLakeSpeed_Click();
    else if (Regler == sldLakeGrenze)
        sldLakeGrenze_Click();
}

void FrmFrageBild::cmdWave_Click()
{
    EffektSee1->setSpeed(sldLakeSpeed->value());
    EffektSee1->setAnimationOn(!EffektSee1->AnimationOn());
}

void FrmFrageBild::cmdAnimation_Click()
{
    EffektRegen1->setAnimationOn(!EffektRegen1->AnimationOn());
}

void FrmFrageBild::Command1_Click()
{
    EffektUnterwasser1->setAnimationOn(!EffektUnterwasser1->AnimationOn());
}

void FrmFrageBild::cmdPanoAnimation_Click()
{
    EffektPanoLauf1->setAnimationOn(!EffektPanoLauf1->AnimationOn());
}
