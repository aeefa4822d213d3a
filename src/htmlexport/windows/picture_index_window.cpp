/*
 * Shows the progress of the picture index run and carries the user's wish to stop back to it. The
 * generator runs in the calling function and talks to the window through two callbacks: one brings
 * the status text and bar position, the other lets events through and returns the cancel flag. The
 * button, Esc and closing the window merely set that flag, and the window is hidden after the
 * generator has returned.
 */
#include "htmlexport/windows/picture_index_window.h"

#include "elements/dialog_look.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

FrmBildindex::FrmBildindex(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmBildindex"));
    setWindowTitle(QStringLiteral("MirvoMirvo - Bildindex"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(361, 121);
    // The window is opened with show(), not exec(), so its modality has to be set here, before it
    // appears, to keep input from the other windows during the run.
    setWindowModality(Qt::ApplicationModal);
    kachleDialogtextur(this);

    auto *titel = new QLabel(QStringLiteral("Bildindex generieren"), this);
    titel->setObjectName(QStringLiteral("Label1"));
    titel->setFont(dialogSchrift(8.25, true));
    titel->setGeometry(12, 8, 337, 17);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(12, 30, 337, 19);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    LblStatus = new QLabel(this);
    LblStatus->setObjectName(QStringLiteral("LblStatus"));
    LblStatus->setFont(dialogSchrift(8.25, true));
    LblStatus->setGeometry(12, 56, 337, 17);
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    Abbrechen->setGeometry(120, 84, 121, 25);
    Abbrechen->setAutoDefault(false);
    connect(Abbrechen, &QPushButton::clicked, this, &FrmBildindex::Abbrechen_Click);
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void FrmBildindex::zeigeStatus(const QString &Text, qint32 Wert, qint32 Max)
{
    // Shortened in the middle, so that the beginning and the end of a long text stay readable.
    LblStatus->setText(LblStatus->fontMetrics().elidedText(Text, Qt::ElideMiddle, LblStatus->width()));
    if (Max > 0)
        ProgressBar1->setMaximum(Max);
    // The maximum is set before, so the value is held to the new range: 12 of 10 shows 10, and -1
    // shows 0. QProgressBar ignores a value outside its range, which would leave the bar standing.
    // A Max of 0 or less keeps the former maximum.
    ProgressBar1->setValue(std::clamp(Wert, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

void FrmBildindex::Abbrechen_Click()
{
    // Stays set for the life of the window. The run learns of it when it next asks abgebrochen().
    m_abgebrochen = true;
    LblStatus->setText(QStringLiteral("Abbruch ..."));
}

void FrmBildindex::reject()
{
    // Esc: the run ends and closes the window itself.
    Abbrechen_Click();
}

void FrmBildindex::closeEvent(QCloseEvent *event)
{
    Abbrechen_Click();
    // Ignoring the event keeps the window open until the run has noticed the flag.
    event->ignore();
}

Bildindexergebnis erzeugeBildindexMitFortschritt(QWidget *Besitzer, bool AnDenAnfang, const Statuszeile &Status)
{
    FrmBildindex fenster(Besitzer);
    Bildindexbegleitung begleitung;
    // Captures by reference, which holds because the window and Status outlive the generator call
    // below.
    begleitung.status = [&fenster, &Status](const QString &Text, qint32 Wert, qint32 Max) {
        fenster.zeigeStatus(Text, Wert, Max);
        if (Status)
            Status(Text, Wert, Max);
    };
    // Asked first once the question is answered: the window comes then.
    begleitung.abgebrochen = [&fenster] {
        if (!fenster.isVisible())
            fenster.show();
        // Handles waiting clicks and repaints before the flag is read, so a click on "Abbrechen"
        // counts in this same query.
        QCoreApplication::processEvents();
        return fenster.abgebrochen();
    };
    const Bildindexergebnis ergebnis = ErzeugeBildindex(AnDenAnfang, begleitung);
    fenster.hide();
    return ergebnis;
}
