/*
 * Lays out the preview, the button and the two check boxes at fixed pixel positions and passes
 * presses and ticks on as signals. The two boxes hold the tab's state: loading sets them, and
 * speichere turns them into the record's flags. The preview comes in two independent steps,
 * passeVorschauAn for the label's size and zeigeVorschau for its pixels.
 */
#include "dialogs/picture_tab.h"

#include "album/album_records.h"
#include "base/text_fitting.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyle>

Bildseite::Bildseite(QWidget *parent)
    : QWidget(parent)
{
    // The group is 10 pixels larger than the preview box each way (259 x 229), which leaves the
    // label at 5, 5 a margin of 5 on every side.
    Frame2 = dialogGruppe(this, QStringLiteral("Frame2"), QString(),
                          QRect(4, 2, kVorschau.width() + 10, kVorschau.height() + 10));
    Image1 = dialogLabel(Frame2, QString(), QRect(5, 5, kVorschau.width(), kVorschau.height()),
                         QStringLiteral("Image1"));
    // The pixmap is stretched to the label, so resizing the label is enough to change the
    // preview's proportions.
    Image1->setScaledContents(true);

    CmdSuchen = mitEigenemBild(dialogKnopf(this, QStringLiteral("CmdSuchen"), QStringLiteral("Suchen"), QSize(100, 40)),
                               style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16));
    CmdSuchen->move(275, 12);
    const QString tipp = QStringLiteral("Gibt an ob das Bild auf der Seite proportional erscheinen Soll");
    ChkProportional = dialogKasten(this, QStringLiteral("ChkProportional"), QStringLiteral("Proportional"));
    ChkProportional->setToolTip(tipp);
    ChkProportional->setGeometry(275, 70, 110, 20);
    chkOriginalgroesse = dialogKasten(this, QStringLiteral("chkOriginalgroesse"), QStringLiteral("Originalgröße"));
    chkOriginalgroesse->setToolTip(tipp);
    chkOriginalgroesse->setGeometry(275, 95, 110, 20);

    // toggled also fires for changes made from code, so setzeOriginalgroesse ticks "Proportional"
    // as well.
    connect(chkOriginalgroesse, &QCheckBox::toggled, this, &Bildseite::chkOriginalgroesse_Click);
    connect(CmdSuchen, &QAbstractButton::clicked, this, &Bildseite::suchenGedrueckt);
    connect(ChkProportional, &QCheckBox::toggled, this, &Bildseite::proportionalGeaendert);
}

// Works one way only: clearing either box leaves the other as it is.
void Bildseite::chkOriginalgroesse_Click()
{
    if (chkOriginalgroesse->isChecked())
        ChkProportional->setChecked(true);
}

void Bildseite::passeVorschauAn(QSize Natuerlich, QSize Satz)
{
    const QSize quelle = ChkProportional->isChecked() ? Natuerlich : Satz;
    if (quelle.isEmpty() && Natuerlich.isEmpty())
        return;
    qint32 breite = 0, hoehe = 0, abstandX = 0, abstandY = 0;
    BerechneProportional(kVorschau.width(), kVorschau.height(), quelle.width(), quelle.height(), breite, hoehe, 0, 0,
                         abstandX, abstandY);
    // Only the size changes; the computed offsets are not applied, so the picture stays at the
    // group's top left.
    Image1->resize(breite, hoehe);
}

void Bildseite::zeigeVorschau(const QImage &Bild)
{
    Image1->setPixmap(QPixmap::fromImage(Bild));
}

void Bildseite::leereVorschau()
{
    Image1->clear();
}

void Bildseite::speichere(BildTyp &Satz) const
{
    // A ticked box is stored as -1, a cleared one as 0.
    Satz.Proportional = ChkProportional->isChecked() ? -1 : 0;
    Satz.Originalgroesse = chkOriginalgroesse->isChecked() ? -1 : 0;
}

bool Bildseite::proportional() const
{
    return ChkProportional->isChecked();
}

void Bildseite::setzeProportional(bool An)
{
    // An unchanged value emits no proportionalGeaendert.
    ChkProportional->setChecked(An);
}

bool Bildseite::originalgroesse() const
{
    return chkOriginalgroesse->isChecked();
}

void Bildseite::setzeOriginalgroesse(bool An)
{
    chkOriginalgroesse->setChecked(An);
}
