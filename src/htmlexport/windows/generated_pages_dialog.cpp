/*
 * Builds the generator dialog in code and runs the page generators that its boxes select. The
 * constructor places the controls, connects them to the handlers and ends play mode; clicks on the
 * labels arrive through the event filter and change the box or option button beside them. OK_Click
 * reads the boxes and calls the generators one after the other, the picture index through a
 * function installed from outside. Of the two free functions at the end, one opens the dialog for
 * an album that has a file, the other makes the contents page without it.
 */
#include "htmlexport/windows/generated_pages_dialog.h"

#include "album/album_model.h"
#include "base/message.h"
#include "base/shell_helpers.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "htmlexport/generated_pages.h"
#include "platform/hook.h"
#include "playmode/play_mode.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>

#include <algorithm>

namespace {

// The window's area in pixels of 15 twips; the window manager's frame lies around it.
constexpr QSize kFenster(312, 221);
constexpr QSize kKnopf(81, 29);

// Installed by the main window while it lives; without one no picture index is made.
Hook<void(bool)> bildindexHook{"Bildindexgenerator"};

// One pass of the event loop: the windows repaint between two generators.
void pumpe()
{
    QCoreApplication::processEvents();
}

} // namespace

// The hook is shared by all dialogs, so this may be called before one exists. A dialog looks at it
// when it is made, to enable its box, and OK_Click calls it.
void FrmGenerator::setzeBildindexgenerator(Bildindexgenerator Generator)
{
    bildindexHook.set(std::move(Generator));
}

FrmGenerator::FrmGenerator(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmGenerator"));
    setWindowTitle(QStringLiteral("MirvoMirvo - Generator"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(kFenster);
    kachleDialogtextur(this);

    const auto label = [this](const char *Name, const QString &Text, QRect Ort) {
        auto *l = new QLabel(Text, this);
        l->setObjectName(QLatin1String(Name));
        l->setFont(dialogSchrift(8.25, true));
        l->setGeometry(Ort);
        passeBreiteAn(l, kFenster.width() - 4);
        return l;
    };
    // A box as wide as its square: the label beside it carries the text and acts on it.
    const auto kasten = [this](const char *Name, QRect Ort) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(Name));
        c->setGeometry(Ort);
        // Ticked before the signals are connected further down, so ChkInhalt_Click does not run
        // while the option buttons are still missing.
        c->setChecked(true);
        return c;
    };
    const auto option = [this](const char *Name, QRect Ort) {
        // Both option buttons have the dialog as parent, which makes them exclude each other:
        // selecting one clears the other without further code.
        auto *o = new QRadioButton(this);
        o->setObjectName(QLatin1String(Name));
        o->setGeometry(Ort);
        return o;
    };
    const auto knopf = [this](const char *Name, const QString &Caption, QPoint Ort) {
        auto *b = new GrafikButton(Caption, this);
        b->setObjectName(QLatin1String(Name));
        b->setGeometry(QRect(Ort, kKnopf));
        return b;
    };

    Label1 = label("Label1", QStringLiteral("Generieren Sie nützliche Seiten zu Ihrem Album:"), QRect(14, 18, 281, 19));
    // The heading keeps its whole text in the desktop's face: it moves left as far as it needs.
    if (const int noetig = QFontMetrics(Label1->font()).horizontalAdvance(Label1->text()) + 2;
        Label1->x() + noetig > kFenster.width() - 4) {
        // The right limit is 312 - 4 = 308. A text needing 300 pixels would end at 14 + 300 = 314,
        // so the label starts at 308 - 300 = 8; one needing 320 starts at the least allowed place,
        // 4, and gets 304 pixels.
        const int links = std::max(4, kFenster.width() - 4 - noetig);
        Label1->setGeometry(links, Label1->y(), kFenster.width() - 4 - links, Label1->height());
    }
    ChkAlbumUmVorne = kasten("ChkAlbumUmVorne", QRect(32, 44, 13, 13));
    Label2 = label("Label2", QStringLiteral("  Umschlag zum Album vorne"), QRect(46, 44, 165, 13));
    ChkUmHinten = kasten("ChkUmHinten", QRect(32, 64, 13, 13));
    Label3 = label("Label3", QStringLiteral("  Umschlag zum Album hinten"), QRect(46, 64, 177, 13));
    chkBildIndex = kasten("chkBildIndex", QRect(32, 85, 14, 13));
    Label4 = label("Label4", QStringLiteral("  Bildindex"), QRect(46, 84, 177, 13));
    ChkInhalt = kasten("ChkInhalt", QRect(32, 105, 13, 15));
    Label5 = label("Label5", QStringLiteral("  Inhaltsverzeichnis zum Album"), QRect(46, 106, 177, 13));
    OptInhaltAnfang = option("OptInhalt1", QRect(46, 123, 13, 13));
    Label6 = label("Label6", QStringLiteral("  An den Anfang"), QRect(60, 122, 97, 13));
    OptInhaltEnde = option("OptInhalt0", QRect(176, 123, 15, 13));
    Label7 = label("Label7", QStringLiteral("  An das Ende"), QRect(192, 124, 97, 13));
    chkSuchseite = kasten("chkSuchseite", QRect(32, 143, 11, 15));
    Label8 = label("Label8", QStringLiteral("  Suchseite"), QRect(44, 146, 177, 13));
    OptInhaltAnfang->setChecked(true);
    OK = knopf("OK", QStringLiteral("OK"), QPoint(19, 185));
    Abbrechen = knopf("Abbrechen", QStringLiteral("Abbrechen"), QPoint(116, 185));
    cmdHilfe = knopf("cmdHilfe", QStringLiteral("Hilfe"), QPoint(212, 186));

    for (QLabel *l : {Label2, Label3, Label4, Label5, Label6, Label7, Label8}) {
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so its mouse events are watched. The heading Label1 is
        // left out, since it belongs to no box.
        l->installEventFilter(this);
    }
    // Also when a label changes the box.
    connect(ChkInhalt, &QCheckBox::toggled, this, &FrmGenerator::ChkInhalt_Click);
    connect(OK, &QAbstractButton::clicked, this, &FrmGenerator::OK_Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &FrmGenerator::Abbrechen_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmGenerator::cmdHilfe_Click);

    // Looked up once: a generator installed later does not enable the box of a dialog that already
    // exists.
    chkBildIndex->setEnabled(bildindexHook.isSet());
    if (parent)
        move(parent->geometry().center() - rect().center());
    Form_Load();
}

void FrmGenerator::Form_Load()
{
    ZeichneButtons(this);
    beendeSpielmodus();
}

// The order of the calls decides what a later generator finds in the album, so it must not be
// changed lightly. The place of the contents page is read once and goes to both the picture index
// and the contents generator. accept() comes last, when the ticked generators have returned.
void FrmGenerator::OK_Click()
{
    hide();
    const bool anDenAnfang = OptInhaltAnfang->isChecked();
    if (chkBildIndex->isChecked())
        bildindexHook(anDenAnfang);
    if (ChkInhalt->isChecked())
        ErzeugeInhalt(anDenAnfang);
    pumpe();
    if (ChkAlbumUmVorne->isChecked())
        ErzeugeUmschlagVorne();
    pumpe();
    if (chkSuchseite->isChecked())
        ErzeugeSuchseite();
    pumpe();
    if (ChkUmHinten->isChecked())
        ErzeugeUmschlagHinten();
    pumpe();
    accept();
}

void FrmGenerator::Abbrechen_Click()
{
    reject();
}

void FrmGenerator::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("Spezialseiten generieren.htm"));
}

// A disabled option button keeps its selection. OK_Click still reads it for the picture index when
// no contents page is wanted.
void FrmGenerator::ChkInhalt_Click()
{
    const bool an = ChkInhalt->isChecked();
    OptInhaltAnfang->setEnabled(an);
    OptInhaltEnde->setEnabled(an);
}

void FrmGenerator::Label_Click(QLabel *Label)
{
    const std::pair<QLabel *, QCheckBox *> kaesten[] = {
        {Label2, ChkAlbumUmVorne}, {Label3, ChkUmHinten}, {Label4, chkBildIndex}, {Label5, ChkInhalt}, {Label8, chkSuchseite}};
    for (const auto &[l, c] : kaesten) {
        // For Label5 the change of the box emits toggled, which runs ChkInhalt_Click and so
        // adjusts the option buttons as a click on the box would. A label that is not in the table
        // passes through the loop without effect.
        if (l == Label)
            c->setChecked(!c->isChecked());
    }
    if (Label == Label6)
        OptInhaltAnfang->setChecked(true);
    else if (Label == Label7)
        OptInhaltEnde->setChecked(true);
}

void FrmGenerator::keyPressEvent(QKeyEvent *event)
{
    // OK is the default button; Esc presses Abbrechen as the dialog's own cancel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Returning without the base class matters: QDialog would otherwise handle the same key
        // and could press a default button as well.
        OK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmGenerator::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, because the cast to QMouseEvent holds only for mouse events. The
    // release counts, so a double click, which brings two releases, toggles a box twice and leaves
    // it as it was.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (auto *l = qobject_cast<QLabel *>(watched))
            Label_Click(l);
    }
    return QDialog::eventFilter(watched, event);
}

void SpezialseitenGenerieren(QWidget *Besitzer)
{
    // Tested before the dialog is made: its constructor ends play mode, which goes on when only
    // the hint is shown.
    if (Album.Datei.isEmpty()) {
        const QChar cr(13);
        Meldung(QStringLiteral("Spezialseiten können erst nach dem Speichern des Albums generiert werden.") + cr
                    + QStringLiteral("Bitte speichern Sie einmal das Album.") + cr
                    + QStringLiteral("Generierte Dateien werden in das gleiche Verzeichnis gelegt."),
                meldung::Information, QStringLiteral("Hinweis"));
        return;
    }
    FrmGenerator dlg(Besitzer);
    dlg.exec();
}

void ErzeugeInhaltsseiteJetzt()
{
    beendeSpielmodus();
    // The argument true is what OK_Click passes while "An den Anfang" is selected.
    ErzeugeInhalt(true);
}
