/*
 * Builds a fixed-size tabbed dialog in code, fills it from one page record in Seitendaten and
 * writes that record back at OK. The picture path, colour and remembered time are working values
 * in members, the music path lives in its label and the rest in the input boxes, so cancelling
 * needs no undo. The constructor builds the controls before Form_Load fills them, because loading
 * relies on signals that are already connected. Choosing a picture or colour ends in
 * zeigeVorschau, which resolves the path through hintergrunddatei and hands the image to the
 * preview. OK_Click copies the picture first, so that the records receive the path of the copy.
 */
#include "dialogs/background_dialog.h"

#include "album/album_model.h"
#include "album/all_pages.h"
#include "album/path_repair.h"
#include "base/colour_choice.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "base/tile_grid.h"
#include "dialogs/dialog_services.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/record_text_filter.h"
#include "elements/served_wait.h"
#include "htmlexport/html_picture_files.h"
#include "picture/picture_loading.h"
#include "platform/sound/media_control.h"
#include "playmode/play_services.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>

namespace {

constexpr QSize kFenster(424, 322);
constexpr QSize kKnopf(90, 29);
constexpr int kUeberlappung = 4;

// Red sits in the lowest byte and blue in the third, the reverse of the usual RGB order: 0xFF8000
// gives red 0, green 128, blue 255. The top byte is ignored.
QColor bgr(qint32 Farbe)
{
    return QColor(Farbe & 0xFF, (Farbe >> 8) & 0xFF, (Farbe >> 16) & 0xFF);
}

// A picture button: it keeps its picture (above its caption) when the faces are drawn.
GrafikButton *bildknopf(const QString &Name, const QString &Caption, const QImage &Bild, const QRect &Ort,
                        QWidget *parent)
{
    // The picture is fitted into 24 x 24 without distortion, so one of 48 x 32 becomes 24 x 16.
    return mitEigenemBild(dialogKnopf(parent, Name, Caption, Ort),
                          QPixmap::fromImage(Bild.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// No layout manages these labels, so adjustSize gives each one the size of its text; the text has
// to be set before that. The parent owns the label.
QLabel *beschriftung(const QString &Name, const QString &Text, QPoint Ort, QWidget *parent)
{
    auto *l = new QLabel(Text, parent);
    l->setObjectName(Name);
    l->move(Ort);
    l->adjustSize();
    return l;
}

QCheckBox *kasten(const QString &Name, const QString &Text, QPoint Ort, QWidget *parent)
{
    auto *c = new QCheckBox(Text, parent);
    c->setObjectName(Name);
    c->move(Ort);
    c->adjustSize();
    return c;
}

// A name is taken in the album folder when anything stands there, a dangling link included.
bool belegt(const QString &Pfad)
{
    // exists() follows a link and is false when its target is gone, so isSymLink() is needed to
    // notice the dangling link itself.
    const QFileInfo info(Pfad);
    return info.exists() || info.isSymLink();
}

// "Name.jpg" for k 0, "Name_k.jpg" after.
QString nummeriert(const QString &Datei, int k)
{
    if (k == 0)
        return Datei;
    // Only the last dot counts, and only when something stands before it: "a.b.jpg" with k 2 gives
    // "a.b_2.jpg", "Bild" with k 1 gives "Bild_1", and ".jpg" with k 1 gives ".jpg_1".
    const qsizetype punkt = Datei.lastIndexOf(QLatin1Char('.'));
    const QString stamm = punkt > 0 ? Datei.left(punkt) : Datei;
    const QString endung = punkt > 0 ? Datei.mid(punkt) : QString();
    return stamm + QLatin1Char('_') + QString::number(k) + endung;
}

// Four colour patches, the picture of the colour button.
QImage farbfelder()
{
    // A new QImage has undefined pixels; the four 12 x 12 patches below cover the whole area, so
    // no clearing is needed.
    QImage img(24, 24, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, 12, 12, QColor(0xD0, 0x30, 0x30));
    p.fillRect(12, 0, 12, 12, QColor(0x30, 0xA0, 0x30));
    p.fillRect(0, 12, 12, 12, QColor(0x30, 0x50, 0xD0));
    p.fillRect(12, 12, 12, 12, QColor(0xE8, 0xC8, 0x30));
    p.setPen(QColor(0x40, 0x40, 0x40));
    // A one-pixel outline reaches one pixel beyond the given width and height, so 23 puts the
    // frame exactly on the edge of the 24-pixel image.
    p.drawRect(0, 0, 23, 23);
    return img;
}

void stoppeMusik()
{
    // The media control may be absent, in which case there is nothing to close.
    if (Mediensteuerung *m = spieldienste().MMControl1())
        m->setCommand(QStringLiteral("Close"));
}

} // namespace

QString hintergrunddatei(const QString &Hintergrund)
{
    // An empty path returns before the program folder is put in front, as otherwise the folder
    // itself would be tested. The separators are converted first so that "ordner\bild.jpg" is not
    // mistaken for a bare name. AppPfad is joined directly and so has to end with a separator.
    QString pfad = mitSchraegstrichen(Hintergrund);
    if (pfad.isEmpty())
        return {};
    if (!pfad.contains(QLatin1Char('/')))
        pfad = AppPfad + pfad;
    return ExistFileOrFolder(pfad, true) ? pfad : QString();
}

// ---- the preview ----------------------------------------------------------------------------

Hintergrundvorschau::Hintergrundvorschau(QWidget *parent)
    : QWidget(parent)
{
}

// update() only schedules a repaint, so setting the colour and the picture one after the other
// does not paint twice in between.
void Hintergrundvorschau::setzeFarbe(qint32 Farbe)
{
    m_farbe = Farbe;
    update();
}

// A null image is valid here and removes the former picture, leaving the plain colour.
void Hintergrundvorschau::setzeBild(const QImage &Bild)
{
    m_bild = Bild;
    update();
}

void Hintergrundvorschau::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Two pixels on each side are kept for the border: a preview of 236 x 188 leaves 232 x 184 for
    // the tiles.
    const QRect innen = rect().adjusted(2, 2, -2, -2);
    // The colour goes down first over the full area, so it shows when there is no picture and
    // through transparent parts of one.
    p.fillRect(rect(), bgr(m_farbe));
    if (!m_bild.isNull()) {
        // The grid gives the left and top offsets of the tiles relative to the inner area. With a
        // picture 100 wide the overlap of 4 makes a step of 96, so tiles start at 0, 96 and 192
        // and the last one runs past 232; the clip below cuts it off.
        const KachelRaster r = berechneKachelRaster(innen.size(), m_bild.size(), kUeberlappung, KachelGrenze::Flaeche);
        p.setClipRect(innen);
        for (int y : r.ys) {
            for (int x : r.xs)
                p.drawImage(innen.topLeft() + QPoint(x, y), m_bild);
        }
        // The border lies outside the inner area, so its lines would vanish if the clip stayed on.
        p.setClipping(false);
    }
    // A sunken border.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

// ---- the dialog -----------------------------------------------------------------------------

FrmFrageHintergrund::FrmFrageHintergrund(int Seite, Hintergrunddialoge Dialoge, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_seite(Seite)
    , m_dialoge(std::move(Dialoge))
{
    // The font is set before the controls are built, since captions and check boxes measure their
    // text just once, when they are created.
    setObjectName(QStringLiteral("frmFrageHintergrund"));
    setWindowTitle(QStringLiteral("Eigenschaften Hintergrund"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(kFenster);
    kachleDialogtextur(this);
    baueSteuerelemente();
    Form_Load();
}

// Positions are fixed pixels relative to the parent, which matches the fixed window size; there
// are no layouts to move things when a text grows. Qt's parent chain owns the controls, so the
// member pointers are never deleted here.
void FrmFrageHintergrund::baueSteuerelemente()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(6, 6, 412, 266);
    // Each page starts without a parent; addTab hands it to the tab widget, which then owns it
    // together with the controls placed on it.
    const auto seite = [this](const QString &Titel) {
        auto *w = new QWidget;
        w->setAutoFillBackground(false);
        SSTab1->addTab(w, Titel);
        return w;
    };

    // "Bild / Farbe"
    QWidget *bild = seite(QStringLiteral("Bild / Farbe"));
    Frame2 = new QGroupBox(QStringLiteral("Seiten"), bild);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(8, 6, 390, 222);
    PicHintergrund = new Hintergrundvorschau(Frame2);
    PicHintergrund->setObjectName(QStringLiteral("PicHintergrund"));
    PicHintergrund->setGeometry(12, 22, 236, 188);
    const QImage ordner = style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(24).toImage();
    CmdSuchen = bildknopf(QStringLiteral("CmdSuchen"), QStringLiteral("Suchen"), ordner, QRect(270, 22, 100, 50), Frame2);
    const QImage farben = farbfelder();
    CmdColor = bildknopf(QStringLiteral("CmdColor"), QStringLiteral("Color"), farben, QRect(270, 80, 100, 50), Frame2);
    chkAlleSeiten = kasten(QStringLiteral("chkAlleSeiten"), QStringLiteral("Alle Seiten"), QPoint(270, 150), Frame2);
    chkKopieren = kasten(QStringLiteral("chkKopieren"), QStringLiteral("Kopieren"), QPoint(270, 176), Frame2);
    connect(CmdSuchen, &QAbstractButton::clicked, this, &FrmFrageHintergrund::CmdSuchen_Click);
    connect(CmdColor, &QAbstractButton::clicked, this, &FrmFrageHintergrund::CmdColor_Click);

    // "Musik"
    QWidget *musik = seite(QStringLiteral("Musik"));
    lblHintergrundMusik = new QLabel(musik);
    lblHintergrundMusik->setObjectName(QStringLiteral("lblHintergrundMusik"));
    lblHintergrundMusik->setGeometry(12, 24, 386, 24);
    lblHintergrundMusik->setFrameShape(QFrame::Panel);
    lblHintergrundMusik->setFrameShadow(QFrame::Sunken);
    // A label does not paint its own background by default, so the white set on the next line
    // would stay invisible without this.
    lblHintergrundMusik->setAutoFillBackground(true);
    faerbe(lblHintergrundMusik, QPalette::Window, Qt::white);
    const QImage ton = style()->standardIcon(QStyle::SP_MediaVolume).pixmap(24).toImage();
    cmdSuchMusik = bildknopf(QStringLiteral("cmdSuchMusik"), QStringLiteral("Suchen"), ton, QRect(12, 64, 100, 50), musik);
    cmdTest = dialogKnopf(musik, QStringLiteral("cmdTest"), QStringLiteral("Test"), QRect(QPoint(130, 75), kKnopf));
    cmdLoeschen = dialogKnopf(musik, QStringLiteral("cmdLoeschen"), QStringLiteral("Löschen"),
                              QRect(QPoint(230, 75), kKnopf));
    connect(cmdSuchMusik, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdSuchMusik_Click);
    connect(cmdTest, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdTest_Click);
    connect(cmdLoeschen, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdLoeschen_Click);

    // "Beschreibung"
    QWidget *text = seite(QStringLiteral("Beschreibung"));
    beschriftung(QStringLiteral("Label10"), QStringLiteral("Titel"), QPoint(12, 16), text);
    txtTitel = dialogFeld(text, QStringLiteral("txtTitel"), QStringLiteral("Text1"), QRect(12, 34, 386, 22));
    beschriftung(QStringLiteral("Label11"), QStringLiteral("Beschreibung"), QPoint(12, 72), text);
    txtBeschreibung = dialogFeld(text, QStringLiteral("txtBeschreibung"), QStringLiteral("Text2"),
                                 QRect(12, 90, 386, 22));
    nurCp1252Zeichen(txtTitel);
    nurCp1252Zeichen(txtBeschreibung);

    // "Animation"
    QWidget *animation = seite(QStringLiteral("Animation"));
    Label2 = new QLabel(QStringLiteral("Automatische Weiterschaltung auf die nächste Seite nach t = Sekunden.  "
                                       "Hinweis: 0 enspricht keiner Weiterschaltung. Wert kleiner 0 entspricht "
                                       "einer Rückschaltung"),
                        animation);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setGeometry(12, 12, 386, 64);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The time controls share this top line; the box and the "Sek." caption are moved down by 3
    // and 7 pixels to line up with the taller buttons.
    constexpr int zeile = 96;
    cmdObenminusSmall = dialogKnopf(animation, QStringLiteral("cmdObenminusSmall"), QStringLiteral("<"),
                                    QRect(12, zeile, 40, 29));
    cmdObenminus = dialogKnopf(animation, QStringLiteral("cmdObenminus"), QStringLiteral("<<"),
                               QRect(56, zeile, 40, 29));
    txtWeiterschaltungZeit =
        dialogFeld(animation, QStringLiteral("txtWeiterschaltungZeit"), QStringLiteral("0"),
                   QRect(102, zeile + 3, 60, 22));
    txtWeiterschaltungZeit->setAlignment(Qt::AlignRight);
    cmdObenPlus = dialogKnopf(animation, QStringLiteral("cmdObenPlus"), QStringLiteral(">>"),
                              QRect(168, zeile, 40, 29));
    cmdObenPlusSmall = dialogKnopf(animation, QStringLiteral("cmdObenPlusSmall"), QStringLiteral(">"),
                                   QRect(212, zeile, 40, 29));
    beschriftung(QStringLiteral("Label3"), QStringLiteral("Sek."), QPoint(260, zeile + 7), animation);
    chkAutotimeAus = new QPushButton(QStringLiteral("AUS"), animation);
    chkAutotimeAus->setObjectName(QStringLiteral("chkAutotimeAus"));
    chkAutotimeAus->setCheckable(true);
    chkAutotimeAus->setGeometry(300, zeile, 60, 29);
    chkAlleSeitenAnimation =
        kasten(QStringLiteral("chkAlleSeitenAnimation"), QStringLiteral("Alle Seiten"), QPoint(12, 150), animation);
    connect(cmdObenminusSmall, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdObenminusSmall_Click);
    connect(cmdObenminus, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdObenminus_Click);
    connect(cmdObenPlus, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdObenPlus_Click);
    connect(cmdObenPlusSmall, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdObenPlusSmall_Click);
    // Both run only when the text or the state really changes, whether by hand or by code.
    connect(txtWeiterschaltungZeit, &QLineEdit::textChanged, this, &FrmFrageHintergrund::txtWeiterschaltungZeit_Change);
    connect(chkAutotimeAus, &QAbstractButton::toggled, this, &FrmFrageHintergrund::chkAutotimeAus_Click);

    // below the tabs
    OK = dialogKnopf(this, QStringLiteral("OK"), QStringLiteral("OK"), QRect(QPoint(118, 284), kKnopf));
    Abbrechen = dialogKnopf(this, QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"),
                            QRect(QPoint(220, 284), kKnopf));
    cmdHilfe = dialogKnopf(this, QStringLiteral("cmdHilfe"), QStringLiteral("Hilfe"), QRect(QPoint(322, 284), kKnopf));
    connect(OK, &QAbstractButton::clicked, this, &FrmFrageHintergrund::OK_Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &FrmFrageHintergrund::Abbrechen_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmFrageHintergrund::cmdHilfe_Click);
}

// Loads the page into the finished controls. The working members are set before the preview is
// drawn from them, and OK is disabled before the title and description go in, because those two
// texts may enable it again.
void FrmFrageHintergrund::Form_Load()
{
    ZeichneButtons(this);
    beendeSpielmodus();

    // Any value other than 0 means on; OK_Click stores -1 or 0. The box can be ticked and disabled
    // at once when the album has no file, which is why OK_Click tests both states.
    chkKopieren->setChecked(Optionen.HintergrundKopieren != 0);
    chkKopieren->setEnabled(!Album.Datei.isEmpty());

    // A copy is taken, so nothing done in the dialog touches the record before OK. An invalid slot
    // yields an empty record, and the dialog still opens.
    const SeiteTyp seite = istSlot(m_seite) ? Seitendaten[m_seite] : SeiteTyp{};
    m_aktHintergrund = seite.Hintergrund;
    m_aktFarbe = seite.Hintergrundfarbe;
    lblHintergrundMusik->setText(seite.Musik);
    // A picture that has travelled with its album is looked for again; one that is found as
    // it stands keeps its path (a bare name stays a name of the program folder).
    if (!m_aktHintergrund.isEmpty() && hintergrunddatei(m_aktHintergrund).isEmpty()) {
        // The search works on a copy, and its result is adopted only on success, so a picture that
        // is not found keeps its stored path. A path found anew differs from the stored one and
        // therefore counts as a change in OK_Click.
        QString pfad = m_aktHintergrund;
        if (PruefeDateiPfad(pfad))
            m_aktHintergrund = pfad;
    }
    PicHintergrund->setzeFarbe(m_aktFarbe);
    zeigeVorschau();

    // OK starts disabled; a title or description other than the boxes' own enables it.
    OK->setEnabled(false);
    // Connected before the texts are loaded, so loading itself can enable OK: the title box still
    // holds "Text1", and a page with an empty title changes that text.
    connect(txtTitel, &QLineEdit::textChanged, OK, [this] { OK->setEnabled(true); });
    connect(txtBeschreibung, &QLineEdit::textChanged, OK, [this] { OK->setEnabled(true); });
    txtBeschreibung->setText(seite.Beschreibung);
    txtTitel->setText(seite.Titel);

    // "AUS" and the remembered time follow the page's time, also when the box keeps its text.
    const QString zeitText = QString::number(seite.Navigation.Weiterschaltzeit);
    // setText with an equal text emits no textChanged. For a page time of 0 the box already holds
    // "0", so the handler is called directly; otherwise "AUS" would stay unpressed.
    if (txtWeiterschaltungZeit->text() != zeitText)
        txtWeiterschaltungZeit->setText(zeitText);
    else
        txtWeiterschaltungZeit_Change();
}

// The image starts as null and is handed on in every case, so a cleared path, a missing file or a
// failed read also removes the former picture from the preview.
void FrmFrageHintergrund::zeigeVorschau()
{
    const QString datei = hintergrunddatei(m_aktHintergrund);
    // A picture that cannot be read leaves the colour alone. The windows go on while a helper
    // reads it; Esc or a close break the read off, and the preview then shows the colour too.
    QImage bild;
    if (!datei.isEmpty()) {
        // The wait lives in its own block and so ends before the preview receives the image.
        ServedWait warten(this);
        bild = LadePicture(datei);
    }
    PicHintergrund->setzeBild(bild);
}

// An empty or non-numeric text counts as 0, because toInt returns 0 when it fails.
qint32 FrmFrageHintergrund::zeit() const
{
    return txtWeiterschaltungZeit->text().toInt();
}

// Keeps box, "AUS" and remembered time in step: 0 presses "AUS", any other value releases it and
// is remembered. This handler and chkAutotimeAus_Click trigger each other, but the chain ends
// because Qt sends no signal when a text or state stays the same.
void FrmFrageHintergrund::txtWeiterschaltungZeit_Change()
{
    const QString geprueft = PruefeZahlEingabe(txtWeiterschaltungZeit->text(), 0, 100000, false);
    if (geprueft != txtWeiterschaltungZeit->text())
        txtWeiterschaltungZeit->setText(geprueft); // runs this handler again for the clean text
    // The value comes from the checked text, so the outer run finishes with the corrected number
    // after the nested one has returned.
    const qint32 wert = geprueft.toInt();
    if (wert == 0) {
        chkAutotimeAus->setChecked(true);
    } else {
        m_merkZeit = wert;
        chkAutotimeAus->setChecked(false);
    }
}

// With 7 in the box, pressing "AUS" remembers 7 and writes "0"; the text handler then finds the
// button already pressed and stops. Releasing it writes "7" back.
void FrmFrageHintergrund::chkAutotimeAus_Click()
{
    if (chkAutotimeAus->isChecked()) {
        // This must come before the box is overwritten, as the old time would otherwise be lost.
        m_merkZeit = zeit();
        txtWeiterschaltungZeit->setText(QStringLiteral("0"));
    } else {
        txtWeiterschaltungZeit->setText(QString::number(m_merkZeit));
    }
}

// Releasing "AUS" first puts the remembered time back into the box, and the step is counted from
// there: 7, then "AUS", then ">>" gives 12 and not 5.
void FrmFrageHintergrund::schalteZeit(int Schritt)
{
    chkAutotimeAus->setChecked(false);
    // The sum is formed in 64 bits, so it cannot overflow. Its range is not checked here; the text
    // handler does that with the limits 0 and 100000.
    txtWeiterschaltungZeit->setText(QString::number(qint64(zeit()) + Schritt));
}

void FrmFrageHintergrund::cmdObenminus_Click()
{
    schalteZeit(-5);
}

void FrmFrageHintergrund::cmdObenminusSmall_Click()
{
    schalteZeit(-1);
}

void FrmFrageHintergrund::cmdObenPlus_Click()
{
    schalteZeit(5);
}

void FrmFrageHintergrund::cmdObenPlusSmall_Click()
{
    schalteZeit(1);
}

// The chooser takes no start folder as an argument, so it is passed through the global option,
// which is swapped for the call and put back afterwards.
void FrmFrageHintergrund::CmdSuchen_Click()
{
    // The chooser starts in the folder of the page's picture; the remembered picture folder
    // stays as it was.
    const QString merker = Optionen.BildOrdner;
    const QString gespeichert = istSlot(m_seite) ? Seitendaten[m_seite].Hintergrund : QString();
    QString ordner, datei;
    const QString gefunden = hintergrunddatei(gespeichert);
    // When the file cannot be found, the folder is still taken from the stored path as written.
    TeilePfad(gefunden.isEmpty() ? mitSchraegstrichen(gespeichert) : gefunden, ordner, datei);
    Optionen.BildOrdner = ordner;
    Optionen.ExplorerModus = QStringLiteral("normal");
    // Only the first entry is used. value(0) gives an empty string for an empty list, so a
    // cancelled choice and a missing chooser take the same way out.
    const QString gewaehlt =
        m_dialoge.WaehleMediendatei ? m_dialoge.WaehleMediendatei().value(0) : QString();
    // Restored before the test for an empty choice, so that cancelling leaves the option unchanged
    // too.
    Optionen.BildOrdner = merker;
    if (gewaehlt.isEmpty())
        return;
    m_aktHintergrund = gewaehlt;
    OK->setEnabled(true);
    zeigeVorschau();
}

// Without a chosen colour the function returns early, and both the picture and the old colour
// stay.
void FrmFrageHintergrund::CmdColor_Click()
{
    const std::optional<qint32> farbe = waehleFarbe(m_aktFarbe);
    if (!farbe)
        return;
    // A colour takes the place of the picture.
    m_aktFarbe = *farbe;
    // With the path empty, zeigeVorschau passes on a null image, which lets the new colour show.
    m_aktHintergrund.clear();
    PicHintergrund->setzeFarbe(m_aktFarbe);
    zeigeVorschau();
    OK->setEnabled(true);
}

// The label is the only place where the new path is kept until OK; cmdTest_Click and OK_Click read
// it from there. An empty result leaves the music as it was.
void FrmFrageHintergrund::cmdSuchMusik_Click()
{
    const QString musik = m_dialoge.ZeigeMusikDialog ? m_dialoge.ZeigeMusikDialog(QString(), 2) : QString();
    if (musik.isEmpty())
        return;
    lblHintergrundMusik->setText(musik);
    OK->setEnabled(true);
}

void FrmFrageHintergrund::cmdTest_Click()
{
    // Plays what the label shows, so a choice can be heard before it is stored; done() stops it.
    SpieleHintergrundmusik(lblHintergrundMusik->text());
}

void FrmFrageHintergrund::cmdLoeschen_Click()
{
    lblHintergrundMusik->clear();
}

// Tries the names in turn until one ends the search. If "Bild.jpg" and "Bild_1.jpg" exist with
// other contents, the copy becomes "Bild_2.jpg". Each way out either sets the working path to a
// file in the album folder or leaves it untouched.
void FrmFrageHintergrund::kopiereInsAlbum()
{
    const QString quelle = hintergrunddatei(m_aktHintergrund);
    if (quelle.isEmpty() || Album.Verzeichnis.isEmpty())
        return; // only a picture that is there is copied
    QString ordner, datei;
    TeilePfad(quelle, ordner, datei);
    const QString album = mitSchraegstrichen(Album.Verzeichnis);
    for (int k = 0;; ++k) {
        // The parts are joined directly, so the album folder has to end with a separator.
        const QString ziel = album + nummeriert(datei, k);
        // Tested before belegt, since the source itself would count as a taken name. The path then
        // stays exactly as it was written.
        if (gleicheDatei(quelle, ziel))
            return; // it lies in the album folder already
        if (!belegt(ziel)) {
            QString fehler;
            if (kopiereDateiSicher(quelle, ziel, fehler)) {
                m_aktHintergrund = ziel;
            } else {
                Meldung(QStringLiteral("Das Hintergrundbild konnte nicht ins Albumverzeichnis kopiert werden; die "
                                       "Seite zeigt es von seinem alten Ort:")
                            + QChar(13) + fehler,
                        meldung::Ausruf, QStringLiteral("Warnung"));
            }
            // A failed copy ends the search as well; no further number is tried, and the working
            // path still names the source.
            return;
        }
        // The same picture under this name is taken as it is; another one is passed over.
        if (istEchteDatei(ziel) && gleicherInhalt(quelle, ziel)) {
            m_aktHintergrund = ziel;
            return;
        }
    }
}

// The order matters: the copy may change the working path, which then goes to all pages if asked,
// and finally to this page. This page takes every value from the dialog, whatever the two "Alle
// Seiten" boxes say.
void FrmFrageHintergrund::OK_Click()
{
    Optionen.HintergrundKopieren = chkKopieren->isChecked() ? -1 : 0;
    if (chkKopieren->isEnabled() && chkKopieren->isChecked())
        kopiereInsAlbum();

    const bool hintergrundAlle = chkAlleSeiten->isEnabled() && chkAlleSeiten->isChecked();
    const bool zeitAlle = chkAlleSeitenAnimation->isEnabled() && chkAlleSeitenAnimation->isChecked();
    const qint32 neueZeit = zeit();
    if (hintergrundAlle || zeitAlle) {
        hide();
        // Local copies let the lambda work with fixed values instead of reading the dialog's
        // members through this.
        const QString bild = m_aktHintergrund;
        const qint32 farbe = m_aktFarbe;
        aendereAlleSeiten(
            [=](SeiteTyp &s) {
                // The two choices are independent, so ticking only one leaves the other fields of
                // those pages as they are.
                if (hintergrundAlle) {
                    s.Hintergrund = bild;
                    s.Hintergrundfarbe = farbe;
                }
                if (zeitAlle)
                    s.Navigation.Weiterschaltzeit = neueZeit;
            },
            Vorlagenwahl::NurSeitenvorlage);
    }

    if (istSlot(m_seite)) {
        SeiteTyp &s = Seitendaten[m_seite];
        const QString musik = lblHintergrundMusik->text();
        // Compared before anything is written, so OK without a change sets no changed flag here
        // and does not reload the picture. After a run over all pages the record may already hold
        // the new background and time.
        if (s.Hintergrund != m_aktHintergrund || s.Hintergrundfarbe != m_aktFarbe || s.Musik != musik
            || s.Navigation.Weiterschaltzeit != neueZeit) {
            s.Navigation.Weiterschaltzeit = neueZeit;
            s.Hintergrund = m_aktHintergrund;
            s.Musik = musik;
            s.Hintergrundfarbe = m_aktFarbe;
            SeitenStatusListe[m_seite].Geaendert = -1;
            Album.Geaendert = -1;
            // The windows go on while a helper reads the picture; Esc or a close break the read
            // off, and the page then shows its colour.
            ServedWait warten(this);
            // Receives only the slot number, so the new values must already be in the page record.
            SetzeSeitenHintergrund(m_seite);
        }
        // Title and description are compared separately because they need the changed flags but no
        // new background. The test has to precede the assignments below, which would make both
        // sides equal.
        if (s.Beschreibung != txtBeschreibung->text() || s.Titel != txtTitel->text()) {
            SeitenStatusListe[m_seite].Geaendert = -1;
            Album.Geaendert = -1;
        }
        s.Beschreibung = txtBeschreibung->text();
        s.Titel = txtTitel->text();
        SpieleHintergrundmusik(Spielmodus ? s.Musik : QString());
    }
    accept();
}

void FrmFrageHintergrund::Abbrechen_Click()
{
    // Nothing has to be restored, as the choices so far exist only in the dialog.
    reject();
}

void FrmFrageHintergrund::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("hintergrund.htm"));
}

// QDialog's accept() and reject() both end here, and Esc and the close box go through reject(), so
// this one override covers each way of closing.
void FrmFrageHintergrund::done(int r)
{
    // However the dialog closes, a music test ends with it.
    stoppeMusik();
    QDialog::done(r);
}

void FrmFrageHintergrund::keyPressEvent(QKeyEvent *event)
{
    // OK is the default button while it is enabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (OK->isEnabled())
            OK_Click();
        // The key is used up even while OK is disabled; passed on, it could make QDialog click a
        // default push button instead.
        return;
    }
    QDialog::keyPressEvent(event);
}
