/*
 * Builds the effect tab: a column of options on the left and, beside it, four panels in the same
 * place, of which at most one is visible. The constructor creates the controls and connects them
 * last, in verbinde. After that an option's handler shows its panel and asks for a preview by
 * signal; the build methods then fetch a fitted picture through the callback they are given. The
 * sliders carry the settings: number boxes feed them, they feed the previews, lade sets them and
 * effektWerte reads them. Of the sliders only the lake's border needs a new picture, and a timer
 * delays that request.
 */
#include "dialogs/animation_tab.h"

#include "base/general_helpers.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "picture/dib_section.h"
#include "picture/picture_math.h"
#include "playmode/effect_panorama_run.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_lake.h"
#include "playmode/effect_underwater.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

namespace {

// A number box beside or below its slider.
QLineEdit *effektZahlfeld(QWidget *parent, const QString &Name, const QString &Text)
{
    auto *f = dialogFeld(parent, Name, Text);
    f->setAlignment(Qt::AlignCenter);
    return f;
}

// Below a vertical slider, its box; its heading above it.
void ordneSenkrechtAn(QSlider *s, QLineEdit *f, QLabel *l, int x)
{
    // The three controls share a centre line at about x + 15: the heading is 44 wide from x - 6,
    // the slider 30 from x, the box 34 from x - 2. The slider ends at 166, four pixels above the
    // box.
    l->setGeometry(x - 6, 0, 44, 16);
    l->setAlignment(Qt::AlignHCenter);
    s->setGeometry(x, 16, 30, 150);
    f->setGeometry(x - 2, 170, 34, 20);
}

} // namespace

Animationsseite::Animationsseite(int Breite, QWidget *parent)
    : QWidget(parent)
{
    m_effekte = new QButtonGroup(this);
    // One under the other, in the order of their ids.
    const auto option = [this](const char *Name, const QString &Caption, int Id) {
        // The id also sets the row: id 0 lies at y = 8, id 5 at 8 + 120 = 128. The same ids are
        // switched on in verbinde, so a changed id has to be changed there too.
        return dialogOption(this, QLatin1String(Name), Caption, m_effekte, Id, QRect(6, 8 + 24 * Id, 80, 20));
    };
    optKeineAnimation = option("optKeineAnimation", QStringLiteral("Keine"), 0);
    optLake = option("optLake", QStringLiteral("Lake"), 1);
    optRain = option("optRain", QStringLiteral("Rain"), 2);
    optSnow = option("optSnow", QStringLiteral("Snow"), 3);
    optPano = option("optPano", QStringLiteral("Pano."), 4);
    optUnderWater = option("optUnderWater", QStringLiteral("Water"), 5);
    // Takes the place an option with id 6 would have, at y = 152 and indented by 16 pixels.
    dialogLabel(this, QStringLiteral("(kein HTML)"), QRect(22, 8 + 24 * 6, 70, 16), QStringLiteral("Label15"));
    // Checked before verbinde connects the group, so no handler runs here. The panels start
    // hidden, which already fits this option.
    optKeineAnimation->setChecked(true);

    // One rectangle for the four panels, as they replace each other. It begins right of the
    // options and leaves 10 pixels at the right edge: with Breite 400 it is 302 wide and ends at
    // 390.
    const QRect panel(88, 2, Breite - 88 - 10, 230);
    auto neuesPanel = [&](const char *Name) {
        auto *p = new QWidget(this);
        p->setObjectName(QLatin1String(Name));
        p->setGeometry(panel);
        p->hide();
        return p;
    };
    baueLakepanel(picLake = neuesPanel("picLake"));
    baueRainSnowpanel(picRainSnow = neuesPanel("picRainSnow"));
    baueUnderwaterpanel(picUnderwater = neuesPanel("picUnderwater"));
    bauePanopanel(PicPano = neuesPanel("PicPano"));
    // Has to come last: it connects the controls that the four panel builders above have just
    // created, and their pointers are null until then.
    verbinde();
}

void Animationsseite::baueLakepanel(QWidget *Panel)
{
    EffektSee1 = new EffektSee(Panel);
    EffektSee1->setObjectName(QStringLiteral("EffektSee1"));
    EffektSee1->setGeometry(2, 2, 150, 150);
    // The first three numbers are the lowest value, the highest and the start. The start is
    // repeated as text in the number box below, because nothing is connected yet that would copy
    // it; the highest is repeated in the table in verbinde. Change them together.
    sldLakeSpeed = dialogRegler(Panel, QStringLiteral("sldLakeSpeed"), Qt::Vertical, {1, 200, 40, 5, 20});
    sldLakeGrenze = dialogRegler(Panel, QStringLiteral("sldLakeGrenze"), Qt::Vertical, {1, 100, 50, 5, 10});
    txtLakeSpeed = effektZahlfeld(Panel, QStringLiteral("txtLakeSpeed"), QStringLiteral("40"));
    txtLakeGrenze = effektZahlfeld(Panel, QStringLiteral("txtLakeGrenze"), QStringLiteral("50"));
    ordneSenkrechtAn(sldLakeSpeed, txtLakeSpeed,
                     dialogLabel(Panel, QStringLiteral("Speed"), QRect(), QStringLiteral("lblSpeed")), 170);
    ordneSenkrechtAn(sldLakeGrenze, txtLakeGrenze,
                     dialogLabel(Panel, QStringLiteral("Grenze"), QRect(), QStringLiteral("Label2")), 230);
    cmdWave = dialogKnopf(Panel, QStringLiteral("cmdWave"), QStringLiteral("Wave Animation"), QSize(120, 27));
    cmdWave->move(2, 198);
    tmrMAchLake = new QTimer(this);
    tmrMAchLake->setObjectName(QStringLiteral("tmrMAchLake"));
    // Each start() begins the 100 ms again, so a border slider dragged without a pause asks for
    // one preview after it comes to rest instead of one per step. The timer repeats, and its
    // handler stops it.
    tmrMAchLake->setInterval(100);
    tmrMAchLake->setSingleShot(false);
}

void Animationsseite::baueRainSnowpanel(QWidget *Panel)
{
    // One preview and one set of controls serve both rain and snow; setSnow switches between the
    // two.
    EffektRegen1 = new EffektRegen(Panel);
    EffektRegen1->setObjectName(QStringLiteral("EffektRegen1"));
    EffektRegen1->setGeometry(2, 2, 199, 178);
    sldRainSnowAnzahl = dialogRegler(Panel, QStringLiteral("sldRainSnowAnzahl"), Qt::Vertical, {1, 100, 50, 5, 10});
    SldRainSnowSpeed = dialogRegler(Panel, QStringLiteral("SldRainSnowSpeed"), Qt::Vertical, {1, 100, 50, 5, 10});
    txtRainSnowAnzahl = effektZahlfeld(Panel, QStringLiteral("txtRainSnowAnzahl"), QStringLiteral("50"));
    txtRainSnowSpeed = effektZahlfeld(Panel, QStringLiteral("txtRainSnowSpeed"), QStringLiteral("50"));
    ordneSenkrechtAn(sldRainSnowAnzahl, txtRainSnowAnzahl,
                     dialogLabel(Panel, QStringLiteral("Dichte"), QRect(), QStringLiteral("Label3")), 212);
    ordneSenkrechtAn(SldRainSnowSpeed, txtRainSnowSpeed,
                     dialogLabel(Panel, QStringLiteral("Speed"), QRect(), QStringLiteral("Label4")), 258);
    cmdAnimation = dialogKnopf(Panel, QStringLiteral("cmdAnimation"), QStringLiteral("Animation"), QSize(100, 27));
    cmdAnimation->move(2, 198);
}

void Animationsseite::baueUnderwaterpanel(QWidget *Panel)
{
    EffektUnterwasser1 = new EffektUnterwasser(Panel);
    EffektUnterwasser1->setObjectName(QStringLiteral("EffektUnterwasser1"));
    // This size lasts only until baueUnderwater fits the widget to its picture, at most 150 x 150.
    // The column layout below counts on that smaller size.
    EffektUnterwasser1->setGeometry(2, 2, 171, 153);
    // These two match the start values of their sliders below. They are passed on directly because
    // the sliders are not connected yet.
    EffektUnterwasser1->setSpeedDelay(25);
    EffektUnterwasser1->setWaveWidth(20);
    const auto senkrecht = [Panel](const char *Name, int Wert) {
        return dialogRegler(Panel, QLatin1String(Name), Qt::Vertical, {1, 100, Wert, 5, 10});
    };
    sldUnderwaterWavehigh = senkrecht("sldUnderwaterWavehigh", 10);
    sldUnderwaterWaveWidth = senkrecht("sldUnderwaterWaveWidth", 20);
    sldUnderwaterSpeedDelay = senkrecht("sldUnderwaterSpeedDelay", 25);
    sldUnderwaterSpeedFrames = senkrecht("sldUnderwaterSpeedFrames", 10);
    txtUnderwaterWavehigh = effektZahlfeld(Panel, QStringLiteral("txtUnderwaterWavehigh"), QStringLiteral("10"));
    txtUnderwaterWaveWidth = effektZahlfeld(Panel, QStringLiteral("txtUnderwaterWaveWidth"), QStringLiteral("20"));
    txtUnderwaterSpeedDelay = effektZahlfeld(Panel, QStringLiteral("txtUnderwaterSpeedDelay"), QStringLiteral("25"));
    txtUnderwaterSpeedFrames = effektZahlfeld(Panel, QStringLiteral("txtUnderwaterSpeedFrames"), QStringLiteral("10"));
    const auto kopf = [Panel](const QString &Text, const char *Name) {
        return dialogLabel(Panel, Text, QRect(), QLatin1String(Name));
    };
    const std::array<std::tuple<QSlider *, QLineEdit *, QLabel *>, 4> wasser = {
        std::tuple{sldUnderwaterWavehigh, txtUnderwaterWavehigh, kopf(QStringLiteral("Wellen\nhöhe"), "Label7")},
        std::tuple{sldUnderwaterWaveWidth, txtUnderwaterWaveWidth, kopf(QStringLiteral("weite"), "Label6")},
        std::tuple{sldUnderwaterSpeedDelay, txtUnderwaterSpeedDelay, kopf(QStringLiteral("Speed\nverzög."), "Label8")},
        std::tuple{sldUnderwaterSpeedFrames, txtUnderwaterSpeedFrames, kopf(QStringLiteral("frames"), "Label9")}};
    // Each column as wide as the widest heading needs and the headings as tall as their lines,
    // the four columns flush with the panel's right edge, beside the preview.
    int spalte = 29;
    int hoehe = 0;
    for (const auto &[schieber, feld, kopfzeile] : wasser) {
        const QFontMetrics fm(kopfzeile->font());
        // horizontalAdvance measures a single line, so a heading such as "Wellen\nhöhe" is split
        // first. The longer of its lines then counts for the width, and the number of lines for
        // the height.
        const QStringList zeilen = kopfzeile->text().split(QLatin1Char('\n'));
        for (const QString &zeile : zeilen)
            spalte = std::max(spalte, fm.horizontalAdvance(zeile) + 4);
        hoehe = std::max(hoehe, fm.height() * int(zeilen.size()));
    }
    // Never over the preview, which is at most 150 pixels wide.
    int x = std::max(2 + 150 + 6, Panel->width() - 4 * spalte - 2);
    // With a panel 362 wide and columns of 50 the first starts at 362 - 200 - 2 = 160, just past
    // the lower limit of 158, and the last ends at 360.
    for (const auto &[schieber, feld, kopfzeile] : wasser) {
        kopfzeile->setAlignment(Qt::AlignHCenter);
        kopfzeile->setGeometry(x, 0, spalte, hoehe);
        // Slider and box are centred in the column, which is at least 29 wide and so holds the 28
        // pixels of the box. The slider gives up what the headings take: with hoehe 30 it runs
        // from 32 to 168, and for any heading height it ends at 168, above the box at 170.
        schieber->setGeometry(x + (spalte - 26) / 2, hoehe + 2, 26, 166 - hoehe);
        feld->setGeometry(x + (spalte - 28) / 2, 170, 28, 20);
        x += spalte;
    }
    Command1 = dialogKnopf(Panel, QStringLiteral("Command1"), QStringLiteral("Animation"), QSize(100, 27));
    Command1->move(2, 198);
}

void Animationsseite::bauePanopanel(QWidget *Panel)
{
    EffektPanoLauf1 = new EffektPanoLauf(Panel);
    EffektPanoLauf1->setObjectName(QStringLiteral("EffektPanoLauf1"));
    // Unlike the other previews this one keeps its size. Its height of 136 decides how large a
    // picture bauePano asks for, and its width is the window through which the wider picture is
    // seen.
    EffektPanoLauf1->setGeometry(2, 2, 291, 136);
    sldPanoStartSpeed = dialogRegler(Panel, QStringLiteral("sldPanoStartSpeed"), Qt::Horizontal, {1, 100, 10, 5, 10});
    sldPanoSpeedDelay = dialogRegler(Panel, QStringLiteral("sldPanoSpeedDelay"), Qt::Horizontal, {1, 100, 10, 5, 10});
    txtPanoStartSpeed = effektZahlfeld(Panel, QStringLiteral("txtPanoStartSpeed"), QStringLiteral("10"));
    // The box shows what OK stores.
    txtPanoSpeedDelay = effektZahlfeld(Panel, QStringLiteral("txtPanoSpeedDelay"), QStringLiteral("10"));
    dialogLabel(Panel, QStringLiteral("MOVE Pixel"), QRect(2, 146, 80, 18), QStringLiteral("Label14"));
    sldPanoStartSpeed->setGeometry(84, 142, 160, 26);
    txtPanoStartSpeed->setGeometry(250, 144, 40, 20);
    dialogLabel(Panel, QStringLiteral("Speed verzög."), QRect(2, 174, 80, 18), QStringLiteral("Label13"));
    sldPanoSpeedDelay->setGeometry(84, 170, 160, 26);
    txtPanoSpeedDelay->setGeometry(250, 172, 40, 20);
    cmdPanoAnimation = dialogKnopf(Panel, QStringLiteral("cmdPanoAnimation"), QStringLiteral("Animation"),
                                   QSize(100, 27));
    cmdPanoAnimation->move(2, 200);
}

void Animationsseite::verbinde()
{
    // The lake sliders answer the user only: a value set from code runs nothing. The slider's
    // position is already the new one when the action is reported.
    connect(sldLakeSpeed, &QSlider::actionTriggered, this, &Animationsseite::sldLakeSpeed_Click);
    connect(sldLakeGrenze, &QSlider::actionTriggered, this, &Animationsseite::sldLakeGrenze_Click);
    connect(tmrMAchLake, &QTimer::timeout, this, &Animationsseite::tmrMAchLake_Timer);
    // From here on valueChanged is used, which also answers setValue from code, but only when the
    // value really changes. lade and zahlEingabe rely on this to bring previews and boxes up to
    // date.
    connect(sldRainSnowAnzahl, &QSlider::valueChanged, this, &Animationsseite::sldRainSnowAnzahl_Change);
    connect(SldRainSnowSpeed, &QSlider::valueChanged, this, &Animationsseite::SldRainSnowSpeed_Change);
    connect(sldUnderwaterSpeedDelay, &QSlider::valueChanged, this, &Animationsseite::sldUnderwaterSpeedDelay_Change);
    connect(sldUnderwaterSpeedFrames, &QSlider::valueChanged, this,
            &Animationsseite::sldUnderwaterSpeedFrames_Change);
    connect(sldUnderwaterWavehigh, &QSlider::valueChanged, this, &Animationsseite::sldUnderwaterWavehigh_Change);
    connect(sldUnderwaterWaveWidth, &QSlider::valueChanged, this, &Animationsseite::sldUnderwaterWaveWidth_Change);
    connect(sldPanoSpeedDelay, &QSlider::valueChanged, this, &Animationsseite::sldPanoSpeedDelay_Change);
    connect(sldPanoStartSpeed, &QSlider::valueChanged, this, &Animationsseite::sldPanoStartSpeed_Change);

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
        // Plain copies for the lambda, which runs long after the local table is gone; a reference
        // into the table would dangle.
        QLineEdit *f = feld;
        QSlider *r = regler;
        const int m = max;
        connect(f, &QLineEdit::editingFinished, this, [this, f, r, m] { zahlEingabe(f, r, m); });
    }

    // A change of option reports twice, once for the button going off and once for the one going
    // on; only the second counts. Checking an option from code arrives here too, so lade shows
    // panels and asks for previews without calling the handlers itself.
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
    connect(cmdWave, &QAbstractButton::clicked, this, &Animationsseite::cmdWave_Click);
    connect(cmdAnimation, &QAbstractButton::clicked, this, &Animationsseite::cmdAnimation_Click);
    connect(Command1, &QAbstractButton::clicked, this, &Animationsseite::Command1_Click);
    connect(cmdPanoAnimation, &QAbstractButton::clicked, this, &Animationsseite::cmdPanoAnimation_Click);
}

// ---- loading and storing -----------------------------------------------------------------------

void Animationsseite::lade(const QString &Effektstring)
{
    const EffektWerte w = leseEffektFuerDialog(Effektstring);
    // Going back to "Keine" first makes the option checked below toggle even if it was chosen
    // before. Without this, loading a second record with the same effect would ask for no new
    // preview.
    optKeineAnimation->setChecked(true);
    switch (w.Art) {
    case Effektart::Keine:
        break;
    case Effektart::Lake:
        // This already shows the panel and sends the preview request, while the sliders still hold
        // their previous values. That is why a different border needs a second request further
        // down.
        optLake->setChecked(true);
        sldLakeSpeed->setValue(w.LakeSpeed);
        // The lake sliders report nothing when set from code, so the preview's speed and the box
        // are set by hand.
        EffektSee1->setSpeed(w.LakeSpeed);
        sldLakeGrenze->setValue(w.LakeGrenze);
        // Read back from the slider, which keeps its value within 1..200: for 250 the box would
        // show 200.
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
        // The change handler would pass the speed on as well, but it stays silent when the slider
        // already has this value. The explicit calls cover that case.
        SldRainSnowSpeed->setValue(w.RainSnowSpeed);
        EffektRegen1->setSpeed(w.RainSnowSpeed);
        EffektRegen1->setSnow(w.Art == Effektart::Snow);
        // The option has to be checked by now: a changed density runs setzeRegenAnzahl, which
        // looks at optSnow to count flakes or drops.
        sldRainSnowAnzahl->setValue(w.RainSnowAnzahl);
        txtRainSnowAnzahl->setText(QString::number(sldRainSnowAnzahl->value()));
        txtRainSnowSpeed->setText(QString::number(SldRainSnowSpeed->value()));
        break;
    case Effektart::UnderWater:
        optUnderWater->setChecked(true);
        // The number boxes are not set here, as the change handlers write them. The preview is
        // told directly as well, so it gets the value even if the slider did not move. The
        // panorama below works the same way.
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

EffektWerte Animationsseite::effektWerte() const
{
    EffektWerte w;
    // If none of these five is checked, Art keeps the default that EffektWerte gives it.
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
    // The values of all effects are filled in, not only those of the chosen one; a reader has to
    // go by Art to know which apply.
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

double Animationsseite::lakeGrenze() const
{
    // Taken from the text and not from the slider. While the user is still typing the two can
    // differ, until zahlEingabe brings them together at the end of the edit.
    return zahlAmAnfang(txtLakeGrenze->text());
}

void Animationsseite::halteAn()
{
    // Only a request still waiting is dropped; the next move of the border starts the timer again.
    tmrMAchLake->stop();
}

// ---- the previews ------------------------------------------------------------------------------

QImage Animationsseite::baueLake(const Vorschauquelle &Quelle)
{
    // This build shows the border as it stands: a preview still asked for by a moved border or
    // by the load would only repeat it.
    tmrMAchLake->stop();
    // The slider's minimum of 1 keeps the division below from a zero. The height asked for grows
    // as the border falls, so that the finished box stays about 150 high: g = 50 asks for 150 x
    // 150, g = 100 for 150 x 75, g = 25 for 150 x 300.
    const int g = sldLakeGrenze->value();
    const QImage bild = Quelle(150, picmath::Nearest(7500.0 / g));
    // The border counts in percent of half the box, so the box is the picture's height times
    // 2g/100. A picture 100 high gives 200 rows at g = 100, the lower half black; 100 rows at 50,
    // just the picture; and 50 at 25, only its upper half. At least one row remains when the
    // product rounds to 0.
    const int hoehe = std::max(1, picmath::Nearest(double(bild.height()) * 2.0 * g / 100.0));
    QImage kasten(bild.width(), hoehe, QImage::Format_RGB32);
    kasten.fill(Qt::black);
    {
        // The block ends the painter before kasten is handed to the preview and returned.
        QPainter p(&kasten);
        p.drawImage(0, 0, bild);
    }
    EffektSee1->resize(kasten.width(), std::max(0, hoehe - 1));
    EffektSee1->setPicture(kasten);
    return kasten;
}

void Animationsseite::baueRainSnow(const Vorschauquelle &Quelle)
{
    const QImage bild = Quelle(150, 150);
    // The size has to be set before setzeRegenAnzahl runs, since the count is worked out from the
    // widget's width and height.
    EffektRegen1->resize(bild.size());
    EffektRegen1->setPicture(bild);
    // The drops or flakes of the density shown, for the size just given: the preview shows them
    // at once, not only after the slider has been moved.
    setzeRegenAnzahl();
}

void Animationsseite::setzeRegenAnzahl()
{
    // The kind comes from the option and not from the preview widget. When regenAnzahl gives no
    // number, the preview gets 0 particles.
    const std::optional<qint32> anzahl =
        regenAnzahl(optSnow->isChecked(), sldRainSnowAnzahl->value(), EffektRegen1->width(), EffektRegen1->height());
    EffektRegen1->setAnzahl(anzahl.value_or(0));
}

void Animationsseite::baueUnderwater(const Vorschauquelle &Quelle)
{
    const QImage bild = Quelle(150, 150);
    EffektUnterwasser1->resize(bild.size());
    EffektUnterwasser1->setPicture(bild);
}

void Animationsseite::bauePano(const Vorschauquelle &Quelle)
{
    // The width limit is so large that in practice only the height binds: a picture of 4000 x 800
    // comes back as 680 x 136, wider than the preview, which leaves it something to run along.
    EffektPanoLauf1->setPicture(Quelle(150000, EffektPanoLauf1->height()));
}

// ---- the controls ------------------------------------------------------------------------------

void Animationsseite::zeigePanel(QWidget *Panel)
{
    // A null Panel matches none of the four and so hides them all, which is how "Keine" empties
    // the tab.
    for (QWidget *p : {picLake, picRainSnow, picUnderwater, PicPano})
        p->setVisible(p == Panel);
}

void Animationsseite::optKeineAnimation_Click()
{
    zeigePanel(nullptr);
}

void Animationsseite::optLake_Click()
{
    zeigePanel(picLake);
    Q_EMIT vorschauGewuenscht(Effektart::Lake);
}

void Animationsseite::optRain_Click()
{
    zeigePanel(picRainSnow);
    // Set before the signal, because a directly connected receiver builds the preview while the
    // signal is being sent and should find the right kind. optSnow_Click keeps the same order.
    EffektRegen1->setSnow(false);
    Q_EMIT vorschauGewuenscht(Effektart::Rain);
}

void Animationsseite::optSnow_Click()
{
    zeigePanel(picRainSnow);
    EffektRegen1->setSnow(true);
    Q_EMIT vorschauGewuenscht(Effektart::Snow);
}

void Animationsseite::optUnderWater_Click()
{
    zeigePanel(picUnderwater);
    Q_EMIT vorschauGewuenscht(Effektart::UnderWater);
}

void Animationsseite::optPano_Click()
{
    zeigePanel(PicPano);
    Q_EMIT vorschauGewuenscht(Effektart::Pano);
}

void Animationsseite::zeigeGewaehlte()
{
    // The handlers are called directly, as checking an option that is already checked would toggle
    // nothing and so ask for no preview.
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

void Animationsseite::sldLakeSpeed_Click()
{
    // While actionTriggered is being reported, value() is still the old one: on a move from 40 to
    // 45 it gives 40 and sliderPosition() gives 45. When lade or zahlEingabe have set a lake
    // slider, both are equal, so the handlers work for those calls too.
    EffektSee1->setSpeed(sldLakeSpeed->sliderPosition());
    txtLakeSpeed->setText(QString::number(sldLakeSpeed->sliderPosition()));
}

void Animationsseite::sldLakeGrenze_Click()
{
    EffektSee1->setSpeed(sldLakeSpeed->value());
    txtLakeGrenze->setText(QString::number(sldLakeGrenze->sliderPosition()));
    // The picture has to be built again for a new border, so it is only asked for once the timer
    // runs out. A further move before that restarts the wait.
    tmrMAchLake->start();
}

void Animationsseite::tmrMAchLake_Timer()
{
    // Without this the repeating timer would ask for a new preview every 100 ms.
    tmrMAchLake->stop();
    Q_EMIT vorschauGewuenscht(Effektart::Lake);
}

void Animationsseite::sldRainSnowAnzahl_Change()
{
    // The count depends on density and size together, so it is worked out anew; the picture itself
    // stays.
    setzeRegenAnzahl();
    txtRainSnowAnzahl->setText(QString::number(sldRainSnowAnzahl->value()));
}

void Animationsseite::SldRainSnowSpeed_Change()
{
    EffektRegen1->setSpeed(SldRainSnowSpeed->value());
    txtRainSnowSpeed->setText(QString::number(SldRainSnowSpeed->value()));
}

void Animationsseite::sldUnderwaterSpeedDelay_Change()
{
    // valueChanged comes after the change, so value() is already the new one here and in the
    // handlers below. They pass it straight to the preview and ask for no new picture.
    EffektUnterwasser1->setSpeedDelay(sldUnderwaterSpeedDelay->value());
    txtUnderwaterSpeedDelay->setText(QString::number(sldUnderwaterSpeedDelay->value()));
}

void Animationsseite::sldUnderwaterSpeedFrames_Change()
{
    EffektUnterwasser1->setSpeedFrames(sldUnderwaterSpeedFrames->value());
    txtUnderwaterSpeedFrames->setText(QString::number(sldUnderwaterSpeedFrames->value()));
}

void Animationsseite::sldUnderwaterWavehigh_Change()
{
    EffektUnterwasser1->setWavehigh(sldUnderwaterWavehigh->value());
    txtUnderwaterWavehigh->setText(QString::number(sldUnderwaterWavehigh->value()));
}

void Animationsseite::sldUnderwaterWaveWidth_Change()
{
    EffektUnterwasser1->setWaveWidth(sldUnderwaterWaveWidth->value());
    txtUnderwaterWaveWidth->setText(QString::number(sldUnderwaterWaveWidth->value()));
}

void Animationsseite::sldPanoSpeedDelay_Change()
{
    EffektPanoLauf1->setSpeedDelay(sldPanoSpeedDelay->value());
    txtPanoSpeedDelay->setText(QString::number(sldPanoSpeedDelay->value()));
}

void Animationsseite::sldPanoStartSpeed_Change()
{
    EffektPanoLauf1->setStartSpeed(sldPanoStartSpeed->value());
    txtPanoStartSpeed->setText(QString::number(sldPanoStartSpeed->value()));
}

void Animationsseite::zahlEingabe(QLineEdit *Feld, QSlider *Regler, int Max)
{
    // Max has to match the slider's own maximum, otherwise box and slider could end up with
    // different numbers. The text is written only if cleaning changed it; setText does not end an
    // edit, so this method is not called again by it.
    const QString sauber = PruefeZahlEingabe(Feld->text(), 1, Max, false);
    if (Feld->text() != sauber)
        Feld->setText(sauber);
    // For the other sliders a changed value runs their change handler, which updates the preview
    // and writes the same number into the box.
    Regler->setValue(sauber.toInt());
    // The lake sliders answer the user only: their handler runs here.
    if (Regler == sldLakeSpeed)
        sldLakeSpeed_Click();
    else if (Regler == sldLakeGrenze)
        sldLakeGrenze_Click();
}

void Animationsseite::cmdWave_Click()
{
    EffektSee1->setSpeed(sldLakeSpeed->value());
    // The state is asked of the preview each time and not kept in the tab, so the button cannot
    // get out of step with it. The other three animation buttons work the same way.
    EffektSee1->setAnimationOn(!EffektSee1->AnimationOn());
}

void Animationsseite::cmdAnimation_Click()
{
    EffektRegen1->setAnimationOn(!EffektRegen1->AnimationOn());
}

void Animationsseite::Command1_Click()
{
    EffektUnterwasser1->setAnimationOn(!EffektUnterwasser1->AnimationOn());
}

void Animationsseite::cmdPanoAnimation_Click()
{
    EffektPanoLauf1->setAnimationOn(!EffektPanoLauf1->AnimationOn());
}
