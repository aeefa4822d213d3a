/*
 * Builds the tab on which a picture's frame is set, and turns a frame string into control states
 * and back. lade() spreads the string over the sliders, their number labels, RahmenFarbe,
 * RahmenTextur and chkRahmen; rahmenstring() puts it together again from the labels, the two
 * members and the box. The labels, not the sliders, supply the stored numbers, so code that moves
 * a slider must set its label too. The colour, texture and page background handlers share
 * RahmenFarbe and RahmenTextur and change them before they redraw the preview.
 */
#include "dialogs/frame_tab.h"

#include "album/album_model.h"
#include "album/path_repair.h"
#include "base/bgr_colour.h"
#include "base/colour_choice.h"
#include "base/general_helpers.h"
#include "base/program_options.h"
#include "dialogs/dialog_services.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "picture/frame_effect_strings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>

#include <initializer_list>
#include <optional>

namespace {

// A frame value shown in a small box beside its slider.
QLabel *rahmenWertfeld(QWidget *parent, const QString &Name, const QString &Text)
{
    // The empty rectangle is a placeholder: ordneReglerzeilenAn() in the constructor places the
    // box later.
    auto *l = dialogLabel(parent, Text, QRect(), Name);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void zeigeBgrFlaeche(QWidget *w, qint32 Farbe)
{
    QPalette p = w->palette();
    p.setBrush(QPalette::Window, bgrFarbe(Farbe));
    w->setPalette(p);
    // A child widget paints its Window brush only with this switch on; without it the new colour
    // would not show.
    w->setAutoFillBackground(true);
    w->update();
}

} // namespace

Rahmenseite::Rahmenseite(int Seite, std::function<QStringList()> WaehleTextur, QWidget *parent)
    : QWidget(parent)
    , m_seite(Seite)
    , m_waehle(std::move(WaehleTextur))
{
    chkRahmen = dialogKasten(this, QStringLiteral("chkRahmen"),
                             QStringLiteral("Zu diesem Bild einen Rahmen dynamisch erstellen"), false,
                             QRect(10, 6, 370, 20));

    Frame4 = dialogGruppe(this, QStringLiteral("Frame4"), QStringLiteral("Rahmen Licht und Breite"),
                          QRect(8, 30, 168, 150));
    sldRahmenDicke = dialogRegler(Frame4, QStringLiteral("sldRahmenDicke"), Qt::Horizontal, {0, 100, 15, 5, 5});
    sldRahmenSchatten = dialogRegler(Frame4, QStringLiteral("sldRahmenSchatten"), Qt::Horizontal, {0, 100, 50, 5, 5});
    sldRahmenLicht = dialogRegler(Frame4, QStringLiteral("sldRahmenLicht"), Qt::Horizontal, {0, 100, 50, 5, 5});
    Label38 = dialogLabel(Frame4, QStringLiteral("Breite"), QRect(), QStringLiteral("Label38"));
    Label36 = dialogLabel(Frame4, QStringLiteral("Schatten"), QRect(), QStringLiteral("Label36"));
    Label40 = dialogLabel(Frame4, QStringLiteral("Licht"), QRect(), QStringLiteral("Label40"));
    // rahmenstring() reads the start texts of these three boxes when no slider was moved and
    // lade() never ran, so they must be whole numbers: toInt() turns other text into 0.
    lblRahmenDicke = rahmenWertfeld(Frame4, QStringLiteral("lblRahmenDicke"), QStringLiteral("15"));
    lblRahmenSchatten = rahmenWertfeld(Frame4, QStringLiteral("lblRahmenSchatten"), QStringLiteral("50"));
    lblRahmenLicht = rahmenWertfeld(Frame4, QStringLiteral("lblRahmenLicht"), QStringLiteral("50"));
    // The names as wide as the widest needs; the sliders take the rest up to the values.
    ordneReglerzeilenAn({{Label38, sldRahmenDicke, lblRahmenDicke},
                         {Label36, sldRahmenSchatten, lblRahmenSchatten},
                         {Label40, sldRahmenLicht, lblRahmenLicht}},
                        {.links = 6, .rechts = 162, .oben = 24, .abstand = 40, .namen = 48, .wertbreite = 28,
                         .luecke = 4, .reglerOben = -4, .reglerhoehe = 30});

    Frame5 = dialogGruppe(this, QStringLiteral("Frame5"), QStringLiteral("Rahmentexture"), QRect(180, 30, 206, 150));
    PicHintergrund = new QWidget(Frame5);
    PicHintergrund->setObjectName(QStringLiteral("PicHintergrund"));
    PicHintergrund->setGeometry(10, 22, 64, 64);
    PicHintergrund->setAutoFillBackground(true);
    zeigeBgrFlaeche(PicHintergrund, 0);
    CmdColor = mitEigenemBild(dialogKnopf(Frame5, QStringLiteral("CmdColor"), QStringLiteral("Color"), QSize(80, 30)),
                              style()->standardIcon(QStyle::SP_DialogResetButton).pixmap(16));
    CmdColor->move(108, 22);
    cmdSuchenRahmentextur = mitEigenemBild(
        dialogKnopf(Frame5, QStringLiteral("cmdSuchenRahmentextur"), QStringLiteral("Suchen"), QSize(80, 30)),
        style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16));
    cmdSuchenRahmentextur->move(108, 56);
    chkRahmenAusSeitenHintergrund =
        dialogKasten(Frame5, QStringLiteral("chkRahmenAusSeitenHintergrund"),
                     QStringLiteral("Rahmen wie Seitenhintergrund"), false, QRect(6, 100, 198, 20));

    // The box shows no caption of its own; the label beside it is its caption.
    chkFuerAlle = dialogKasten(this, QStringLiteral("chkFuerAlle"), QString(), false, QRect(10, 192, 20, 20));
    chkFuerAlle->setAccessibleName(QStringLiteral("Alle Seiten inkl. Vorlage"));
    Label1 = dialogLabel(this, QStringLiteral("  Alle Bilder aller Seiten"), QRect(28, 192, 200, 20),
                         QStringLiteral("Label1"));
    // A QLabel has no clicked signal, so eventFilter() watches for the mouse release and makes the
    // label act as part of the box.
    Label1->installEventFilter(this);

    // toggled also fires when code changes a box, but only on a real change of state; lade() has
    // to allow for that.
    connect(chkRahmen, &QCheckBox::toggled, this, &Rahmenseite::chkRahmen_Click);
    connect(chkRahmenAusSeitenHintergrund, &QCheckBox::toggled, this,
            &Rahmenseite::chkRahmenAusSeitenHintergrund_Click);
    connect(CmdColor, &QAbstractButton::clicked, this, &Rahmenseite::CmdColor_Click);
    connect(cmdSuchenRahmentextur, &QAbstractButton::clicked, this, &Rahmenseite::cmdSuchenRahmentextur_Click);
    // The sliders answer the user only: a value set from code runs nothing. The slider's
    // position is already the new one when the action is reported.
    connect(sldRahmenDicke, &QSlider::actionTriggered, this, &Rahmenseite::sldRahmenDicke_Click);
    connect(sldRahmenLicht, &QSlider::actionTriggered, this, &Rahmenseite::sldRahmenLicht_Click);
    connect(sldRahmenSchatten, &QSlider::actionTriggered, this, &Rahmenseite::sldRahmenSchatten_Click);
}

// Fills the tab from a frame string. The numbers go through the sliders first, then the labels are
// set from the sliders, then the texture decides what the preview shows.
void Rahmenseite::lade(const QString &Rahmenstring)
{
    const RahmenWerte r = leseRahmenFuerDialog(Rahmenstring);
    // setValue() holds a number to the slider's range, so one beyond it ends at the nearest limit.
    sldRahmenDicke->setValue(r.Breite);
    sldRahmenLicht->setValue(r.Licht);
    sldRahmenSchatten->setValue(r.Schatten);
    RahmenFarbe = r.Farbe;
    RahmenTextur = r.Textur;
    chkRahmen->setChecked(r.Rahmen);
    // Called directly because setChecked() emits nothing when the state stays the same: on a new
    // tab the box is already unticked, and a record without a frame would otherwise leave the
    // sliders and buttons enabled.
    chkRahmen_Click();
    // setValue() does not emit actionTriggered, so the labels have to be set here. Reading the
    // slider back rather than r gives the label, and with it rahmenstring(), the number held to
    // the range.
    lblRahmenDicke->setText(QString::number(sldRahmenDicke->value()));
    lblRahmenLicht->setText(QString::number(sldRahmenLicht->value()));
    lblRahmenSchatten->setText(QString::number(sldRahmenSchatten->value()));

    if (RahmenTextur.isEmpty()) {
        zeigeRahmenfarbe();
        return;
    }
    // The search works on a copy, and RahmenTextur is replaced only when a file is found. A
    // texture that can't be found keeps its old path: the preview shows the colour, yet
    // rahmenstring() still writes that path back.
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

// Width, light and shadow come from the labels, which both lade() and the slider handlers keep up
// to date. Colour and texture are handed over together, whichever of them the preview shows.
QString Rahmenseite::rahmenstring() const
{
    return schreibeRahmenstring(lblRahmenDicke->text().toInt(), lblRahmenLicht->text().toInt(),
                                lblRahmenSchatten->text().toInt(), RahmenFarbe, RahmenTextur, chkRahmen->isChecked());
}

// A disabled box counts as unticked, whatever its tick says.
bool Rahmenseite::fuerAlle() const
{
    return chkFuerAlle->isChecked() && chkFuerAlle->isEnabled();
}

// Enables or disables the controls that shape the frame. chkFuerAlle is not among them, so it can
// still be used while chkRahmen is unticked, and the unticked state can go to all pictures too.
void Rahmenseite::chkRahmen_Click()
{
    const bool an = chkRahmen->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{sldRahmenDicke, sldRahmenLicht, sldRahmenSchatten,
                                                       lblRahmenDicke, lblRahmenLicht, lblRahmenSchatten, Label36,
                                                       Label38, Label40, CmdColor, cmdSuchenRahmentextur,
                                                       chkRahmenAusSeitenHintergrund})
        w->setEnabled(an);
}

// Copies the page's background colour and texture at the moment of ticking; a later change of the
// page does not reach the tab. Unticking returns at once and keeps the values taken. istSlot()
// must be asked before m_seite is used as an index into Seitendaten.
void Rahmenseite::chkRahmenAusSeitenHintergrund_Click()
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

void Rahmenseite::CmdColor_Click()
{
    const std::optional<qint32> farbe = waehleFarbe(RahmenFarbe);
    if (!farbe)
        return;
    RahmenFarbe = *farbe;
    // lade() shows a texture it can find in preference to the colour, so the path must go for the
    // chosen colour to be seen when the string is loaded again.
    RahmenTextur.clear();
    zeigeRahmenfarbe();
    // The frame no longer follows the page, so the box is unticked, with toggled held back until
    // the function ends. cmdSuchenRahmentextur_Click() does the same without a blocker, as the
    // box's handler returns at once when it is unticked.
    const QSignalBlocker still(chkRahmenAusSeitenHintergrund);
    chkRahmenAusSeitenHintergrund->setChecked(false);
}

void Rahmenseite::cmdSuchenRahmentextur_Click()
{
    // The chooser's options have to be set before m_waehle runs.
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    // Only the first entry of the list is used. value(0) gives an empty string for an empty list,
    // so a missing chooser, a cancel and an empty answer all end at the next test with nothing
    // changed.
    const QString datei = m_waehle ? m_waehle().value(0) : QString();
    if (datei.isEmpty())
        return;
    // RahmenFarbe is left alone, so the string carries the new texture together with the earlier
    // colour.
    RahmenTextur = datei;
    chkRahmenAusSeitenHintergrund->setChecked(false);
    zeigeTextur();
}

void Rahmenseite::zeigeRahmenfarbe()
{
    zeigeBgrFlaeche(PicHintergrund, RahmenFarbe);
}

void Rahmenseite::zeigeTextur()
{
    zeigeTexturvorschau(PicHintergrund, RahmenTextur);
}

void Rahmenseite::Label1_Click()
{
    chkFuerAlle->setChecked(!chkFuerAlle->isChecked());
}

bool Rahmenseite::eventFilter(QObject *Objekt, QEvent *Ereignis)
{
    // The type is tested before the cast, since only a mouse event may be read as QMouseEvent.
    // Returning true ends the event here, so the label does not handle the release itself.
    if (Objekt == Label1 && Ereignis->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(Ereignis)->button() == Qt::LeftButton) {
        Label1_Click();
        return true;
    }
    return QWidget::eventFilter(Objekt, Ereignis);
}

void Rahmenseite::sldRahmenDicke_Click()
{
    // While actionTriggered is being reported value() still gives the old number, so the three
    // slider handlers read sliderPosition(). lade() can use value(), because setValue() has
    // finished by then.
    lblRahmenDicke->setText(QString::number(sldRahmenDicke->sliderPosition()));
}

void Rahmenseite::sldRahmenLicht_Click()
{
    lblRahmenLicht->setText(QString::number(sldRahmenLicht->sliderPosition()));
}

void Rahmenseite::sldRahmenSchatten_Click()
{
    lblRahmenSchatten->setText(QString::number(sldRahmenSchatten->sliderPosition()));
}
