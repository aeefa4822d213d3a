/*
 * Runs the dialog that sets the pictures of a page's three navigation buttons. The page's record
 * is copied into m_nav, and choosing, removing and previewing work on that copy; only OK_Click()
 * writes it to the page or to all pages. Index 0, 1, 2 means back, contents, forward throughout,
 * and pfad() maps it to the field of the record. Changes to the paths end in
 * ZeigeButtonVorschau(), which may itself tick "Keine Button" and so come back through that box's
 * handler. The folder, chooser settings and kept paths in Optionen change at once, even if the
 * dialog is then cancelled.
 */
#include "dialogs/navigation_dialog.h"

#include "album/album_model.h"
#include "album/all_pages.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "dialogs/dialog_services.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/served_wait.h"
#include "htmlexport/html_picture_files.h"
#include "picture/picture_loading.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

// The window's client area (page pixels of 15 twips).
constexpr QSize kFenster(462, 229);
// The size of a preview frame, used both to build the frames and to fit the pictures into them.
// With a width of 149 and a gap of 3 the frames start every 152 pixels: 4, 156, 308.
constexpr QSize kRahmen(149, 107);
constexpr std::array<int, 3> kRahmenLinks{4, 156, 308};
constexpr int kRahmenOben = 44;
// Each button stands 34 pixels to the right of its frame's left edge, so these values move
// together with kRahmenLinks.
constexpr std::array<int, 3> kSuchenLinks{38, 190, 342};
constexpr QSize kKnopf(90, 29);

// In the index order of pfad(); Form_Load() picks the replacement for a missing picture by that
// index.
const std::array<QString, 3> kStandardbilder = {
    QStringLiteral("ButtonZurück.jpg"), QStringLiteral("ButtonInhalt.jpg"), QStringLiteral("ButtonVor.jpg")};

QLabel *fettesLabel(const QString &Name, const QString &Text, QPoint Ort, QWidget *parent)
{
    auto *l = new QLabel(Text, parent);
    l->setObjectName(Name);
    l->setFont(dialogSchrift(8.25, true));
    l->move(Ort);
    l->adjustSize();
    return l;
}

// A name is taken in the album folder when anything stands there, a dangling link included.
bool belegt(const QString &Pfad)
{
    // exists() follows a link to its target and is false when the target is gone, so the link
    // itself is asked for as well.
    const QFileInfo info(Pfad);
    return info.exists() || info.isSymLink();
}

} // namespace

QRect navigationsvorschau(QSize Bild, QSize Rahmen)
{
    const auto ganz = [](double v) { return rundePixel(v); };
    const double fw = Rahmen.width();
    const double fh = Rahmen.height();
    double w = Bild.width();
    double h = Bild.height();
    int n = 1;
    // A picture of 303 x 201 in a frame of 149 x 107: 303 is above 119.2, n = whole(2.44 + 1) = 3,
    // giving 101 x 67. As 67 is below 85.6 the second step is skipped, and the result lies at left
    // 24, top whole(20 + 4.28) = 24. A picture within both limits keeps its natural size.
    if (w > 0.8 * fw) {
        n = ganz(w * 1.2 / fw + 1);
        w = ganz(Bild.width() / double(n));
        h = ganz(Bild.height() / double(n));
    }
    if (h > 0.8 * fh) {
        // The test uses the height already reduced, the new size the natural one. A picture of 105
        // x 300 skips the first step, so n = whole(1 + 3.36 + 1) = 5, giving 21 x 60 at left 64,
        // top 28.
        n = ganz(n + h * 1.2 / fh + 1);
        w = ganz(Bild.width() / double(n));
        h = ganz(Bild.height() / double(n));
    }
    const int top = ganz((fh - h) / 2 + fh * 0.04);
    const int left = ganz((fw - w) / 2);
    return QRect(left, top, int(w), int(h));
}

FrmFrageNavigat::FrmFrageNavigat(int Seite, Mediendateiwahl WaehleMediendatei, std::function<void()> NeuZeichnen,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_seite(Seite)
    , m_waehle(std::move(WaehleMediendatei))
    , m_neuZeichnen(std::move(NeuZeichnen))
{
    setObjectName(QStringLiteral("FrmFrageNavigat"));
    setWindowTitle(QStringLiteral("Eigenschaften Navigations-Button"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(kFenster);
    kachleDialogtextur(this);
    // The controls must exist before Form_Load(), which sets the boxes and draws the previews. A
    // picture that can't be read is therefore reported while the dialog is still being
    // constructed.
    baueSteuerelemente();
    Form_Load();
}

void FrmFrageNavigat::baueSteuerelemente()
{
    const std::array<QString, 3> titel = {QStringLiteral("Zurück"), QStringLiteral("Inhalt"), QStringLiteral("Vor")};
    for (int i = 0; i < 3; ++i) {
        const auto k = std::size_t(i);
        auto *rahmen = new QLabel(this);
        rahmen->setObjectName(QStringLiteral("PicButton%1").arg(i));
        rahmen->setGeometry(QRect(QPoint(kRahmenLinks[k], kRahmenOben), kRahmen));
        rahmen->setAutoFillBackground(true);
        faerbe(rahmen, QPalette::Window, Qt::white);
        rahmen->setFrameShape(QFrame::Panel);
        rahmen->setFrameShadow(QFrame::Sunken);
        PicButton[k] = rahmen;
        ImgZurueck[k] = new QLabel(rahmen);
        ImgZurueck[k]->setObjectName(QStringLiteral("ImgZurueck%1").arg(i));
        ImgZurueck[k]->setGeometry(12, 24, 123, 65);
        // The label stretches its pixmap to its own size, so setting the geometry in
        // ZeigeButtonVorschau() is what scales the picture. The size given above holds only until
        // then.
        ImgZurueck[k]->setScaledContents(true);
        Label4[k] = fettesLabel(QStringLiteral("Label4%1").arg(i), titel[k], QPoint(4, 2), rahmen);
        Command1[k] = dialogKnopf(this, QStringLiteral("Command1%1").arg(i), QStringLiteral("Suchen"),
                                  QRect(QPoint(kSuchenLinks[k], 14), kKnopf));
        // i is captured by value, so each button keeps its own index after the loop.
        connect(Command1[k], &QAbstractButton::clicked, this, [this, i] { Command1_Click(i); });
    }

    const auto kasten = [this](const QString &Name, int Oben) {
        auto *c = new QCheckBox(this);
        c->setObjectName(Name);
        c->setGeometry(24, Oben, 13, 13);
        return c;
    };
    chkFuerAlle = kasten(QStringLiteral("chkFuerAlle"), 172);
    Label1 = fettesLabel(QStringLiteral("Label1"), QStringLiteral("  Alle Seiten inkl. Vorlage"), QPoint(37, 171), this);
    chkKeineButton = kasten(QStringLiteral("chkKeineButton"), 190);
    Label2 = fettesLabel(QStringLiteral("Label2"), QStringLiteral("  Keine Button"), QPoint(37, 189), this);
    chkKopieren = kasten(QStringLiteral("chkKopieren"), 210);
    Label3 = fettesLabel(QStringLiteral("Label3"), QStringLiteral("  Kopieren ins Albumverzeichnis"), QPoint(37, 209), this);
    for (QLabel *l : {Label1, Label2, Label3}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    // Also when the box is ticked from code: the previews follow.
    connect(chkKeineButton, &QCheckBox::toggled, this, &FrmFrageNavigat::chkKeineButton_Click);

    OK = dialogKnopf(this, QStringLiteral("OK"), QStringLiteral("OK"), QRect(QPoint(261, 195), kKnopf));
    Abbrechen = dialogKnopf(this, QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"),
                            QRect(QPoint(362, 160), kKnopf));
    cmdHilfe = dialogKnopf(this, QStringLiteral("cmdHilfe"), QStringLiteral("Hilfe"), QRect(QPoint(362, 196), kKnopf));
    connect(OK, &QAbstractButton::clicked, this, &FrmFrageNavigat::OK_Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &FrmFrageNavigat::Abbrechen_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmFrageNavigat::cmdHilfe_Click);
}

// Gives a reference into m_nav, so assigning to pfad(i) changes the working record. Each index
// other than 0 and 1 ends at the forward button; callers must keep to 0 to 2.
QString &FrmFrageNavigat::pfad(int Index)
{
    switch (Index) {
    case 0: return m_nav.ButtonZurueck;
    case 1: return m_nav.ButtonInhalt;
    default: return m_nav.ButtonVor;
    }
}

QString FrmFrageNavigat::Pfad(int Index) const
{
    // The cast is only for sharing the switch: the path is returned as a copy and the record is
    // not changed.
    return const_cast<FrmFrageNavigat *>(this)->pfad(Index);
}

void FrmFrageNavigat::Form_Load()
{
    ZeichneButtons(this);
    beendeSpielmodus();

    // The option holds -1 for on and 0 for off, as OK_Click() writes it.
    chkKopieren->setChecked(Optionen.ButtonsKopieren == -1);
    chkKopieren->setEnabled(!Album.Datei.isEmpty());
    if (istSlot(m_seite))
        m_nav = Seitendaten[m_seite].Navigation;
    // A missing picture falls back to the default picture, and that to no button.
    for (int i = 0; i < 3; ++i) {
        // The file name is appended directly, so AppPfad has to end with a separator.
        if (!ExistFileOrFolder(pfad(i), true))
            pfad(i) = AppPfad + kStandardbilder[std::size_t(i)];
    }
    // A second pass, because the first may have put in a default picture that does not exist
    // either. Only m_nav is changed; the page keeps its paths until OK.
    for (int i = 0; i < 3; ++i) {
        if (!ExistFileOrFolder(pfad(i), true))
            pfad(i).clear();
    }
    ZeigeButtonVorschau();
}

void FrmFrageNavigat::ZeigeButtonVorschau()
{
    if (pfad(0).isEmpty() && pfad(1).isEmpty() && pfad(2).isEmpty() && !chkKeineButton->isChecked()) {
        // The handler empties the paths and calls this function again, now with the box ticked, so
        // the nesting stops there and nothing is left to do here. For the same reason unticking
        // the box with no kept paths ticks it again.
        chkKeineButton->setChecked(true); // runs chkKeineButton_Click
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const QString p = pfad(i);
        if (p.isEmpty())
            continue; // the preview keeps what it showed
        QLabel *bild = ImgZurueck[std::size_t(i)];
        // The windows go on while a helper reads the file; Esc or a close break the read off:
        // its preview then shows nothing, nothing is said and the rest are left as they are.
        QImage geladen;
        {
            // The inner braces end the wait as soon as the read is over, so it is no longer
            // running when Meldung() is called below.
            ServedWait warten(this);
            geladen = LadePicture(p);
            if (warten.brokenOff()) {
                bild->clear();
                return;
            }
        }
        if (geladen.isNull()) {
            // A file that is there but can't be read is reported and the preview keeps its earlier
            // picture; a file that has gone meanwhile only empties the preview. Either way the
            // next button follows.
            if (ExistFileOrFolder(p, true)) {
                Meldung(QStringLiteral("Das Bild zum Button: ") + p + QStringLiteral(" konnte nicht geladen werden!"),
                        meldung::NurOk, QString());
            } else {
                bild->clear();
            }
            continue;
        }
        bild->setPixmap(QPixmap::fromImage(geladen));
        // The position is relative to the white frame, since the preview label is its child.
        bild->setGeometry(navigationsvorschau(geladen.size(), kRahmen));
    }
}

void FrmFrageNavigat::Command1_Click(int Index)
{
    if (Index < 0 || Index > 2)
        return;
    QString ordner, datei;
    TeilePfad(pfad(Index), ordner, datei);
    // Set before the chooser runs, so that it starts in the current picture's folder. On a cancel
    // this folder stays in the options.
    Optionen.BildOrdner = ordner;
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    const QString gewaehlt = m_waehle ? m_waehle().value(0) : QString();
    if (gewaehlt.isEmpty())
        return;
    TeilePfad(gewaehlt, ordner, datei);
    Optionen.BildOrdner = ordner;
    pfad(Index) = gewaehlt;
    // All three pictures are read again, not just the new one.
    ZeigeButtonVorschau();
}

void FrmFrageNavigat::chkKeineButton_Click()
{
    if (chkKeineButton->isChecked()) {
        // OK_Click() ignores disabled boxes, so removing the buttons affects this page only, and
        // nothing is copied.
        chkFuerAlle->setEnabled(false);
        chkKopieren->setEnabled(false);
        // The numbering does not follow the index: 2 is back, 3 contents, 1 forward. The other
        // branch must read them in the same pairing or the buttons would swap pictures.
        Optionen.ButtonMerker2 = m_nav.ButtonZurueck;
        Optionen.ButtonMerker3 = m_nav.ButtonInhalt;
        Optionen.ButtonMerker1 = m_nav.ButtonVor;
        m_nav.ButtonZurueck.clear();
        m_nav.ButtonInhalt.clear();
        m_nav.ButtonVor.clear();
    } else {
        chkFuerAlle->setEnabled(true);
        chkKopieren->setEnabled(!Album.Datei.isEmpty());
        m_nav.ButtonZurueck = Optionen.ButtonMerker2;
        m_nav.ButtonInhalt = Optionen.ButtonMerker3;
        m_nav.ButtonVor = Optionen.ButtonMerker1;
    }
    ZeigeButtonVorschau();
}

void FrmFrageNavigat::Label1_Click()
{
    // This works on a disabled box too, but OK_Click() then takes no notice of the tick.
    chkFuerAlle->setChecked(!chkFuerAlle->isChecked());
}

void FrmFrageNavigat::Label2_Click()
{
    // The change of state runs chkKeineButton_Click() through toggled, so the handler must not be
    // called here as well.
    chkKeineButton->setChecked(!chkKeineButton->isChecked());
}

void FrmFrageNavigat::Label3_Click()
{
    chkKopieren->setChecked(!chkKopieren->isChecked());
}

void FrmFrageNavigat::keyPressEvent(QKeyEvent *event)
{
    // OK is the default button, Abbrechen the cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OK_Click();
        // Without this return QDialog would handle Enter too and could press a default button.
        // Other keys, such as Esc for cancel, go on to QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FrmFrageNavigat::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Label1)
            Label1_Click();
        else if (watched == Label2)
            Label2_Click();
        else if (watched == Label3)
            Label3_Click();
    }
    // The release is passed on after the toggle, so the label still gets it.
    return QDialog::eventFilter(watched, event);
}

void FrmFrageNavigat::kopiereInsAlbum()
{
    if (Album.Verzeichnis.isEmpty())
        return;
    QString fehler;
    // Contents, forward, back.
    for (int i : {1, 2, 0}) {
        QString &p = pfad(i);
        if (p.isEmpty())
            continue; // no picture, nothing to copy
        QString ordner, datei;
        TeilePfad(p, ordner, datei);
        if (datei.isEmpty())
            continue;
        // The name is appended directly, so Album.Verzeichnis has to end with a separator.
        const QString ziel = Album.Verzeichnis + datei;
        // A file of that name in the album folder is never replaced: the page takes it.
        if (belegt(ziel)) {
            p = ziel;
            continue;
        }
        QString grund;
        // On a failure the button keeps its old path and the loop goes on. The reasons are
        // gathered, each on a new line, for one message at the end.
        if (kopiereDateiSicher(p, ziel, grund))
            p = ziel;
        else
            fehler += QChar(13) + grund;
    }
    if (!fehler.isEmpty()) {
        Meldung(QStringLiteral("Die Bilder der Button konnten nicht alle ins Albumverzeichnis kopiert werden; "
                               "die Seite zeigt sie von ihrem alten Ort:")
                    + fehler,
                meldung::Ausruf, QStringLiteral("Warnung"));
    }
}

void FrmFrageNavigat::OK_Click()
{
    // The tick is remembered even when the box is disabled and nothing is copied.
    Optionen.ButtonsKopieren = chkKopieren->isChecked() ? -1 : 0;
    if (chkKopieren->isEnabled() && chkKopieren->isChecked())
        kopiereInsAlbum();
    if (chkFuerAlle->isEnabled() && chkFuerAlle->isChecked()) {
        const NavigationTyp nav = m_nav;
        aendereAlleSeiten([&nav](SeiteTyp &Seite) { Seite.Navigation = nav; });
    } else if (istSlot(m_seite)) {
        Seitendaten[m_seite].Navigation = m_nav;
        SeitenStatusListe[m_seite].Geaendert = -1;
    }
    // The redraw must come after the record is written, or the window would still show the old
    // buttons.
    if (m_neuZeichnen)
        m_neuZeichnen();
    accept();
}

void FrmFrageNavigat::Abbrechen_Click()
{
    reject();
}

void FrmFrageNavigat::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("Navigations Button.htm"));
}
