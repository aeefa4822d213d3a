/*
 * Lays the handed-over pictures out on one page, shows that page in a scaled preview, and prints
 * it to a printer or into a PDF file. Places and sizes live in modell in centimetres from the
 * printable area's corner; fields, step buttons and drag handles change them there, and the model
 * answers through the callbacks set in the constructor. The preview, its hit test and the handles
 * all turn centimetres into pixels with m_mass, which has to be renewed when the preview size or
 * the printer changes. Pictures are counted from 1 in the model, while the lists of preview images
 * and load reasons beside it count from 0. Printing reads each file again at the size the output
 * device needs.
 */
#include "batchtools/print_sheet_window.h"

#include "base/dialog_filter.h"
#include "base/globals.h"
#include "base/message.h"
#include "browser/browser_tool_service.h"
#include "browser/print_hook.h"
#include "elements/selection_handle.h"
#include "elements/served_wait.h"
#include "picture/picture_loading.h"
#include "platform/hook.h"
#include "platform/safe_file.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace druckbogen;

namespace {

// Pairs of label and pattern. The second pair, the *.mmp one, is the one vorlagenDatei preselects
// with filterIndex 2, so the order here and that number belong together.
const QString kVorlagenFilter = QStringLiteral("Alle Dateien (*.*)|*.*|Druckvorlage (*.mmp)|*.mmp");

// The file choice used unless another is installed. It returns the chosen path, or an empty string
// when the dialog is cancelled; the callers take the empty string as "stop here".
QString standardDateiwahl(QWidget *besitzer, const frmDruckenMulti::Dateiwahl &w)
{
    QFileDialog d(besitzer, w.titel, w.startordner);
    d.setAcceptMode(w.speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(w.speichern ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filter = toQtNameFilters(parseDialogFilter(w.filter));
    d.setNameFilters(filter);
    // filterIndex counts from 1, so 2 selects filter[1]. An index outside the list, such as 0,
    // leaves the dialog's own preselection.
    if (w.filterIndex >= 1 && w.filterIndex <= filter.size())
        d.selectNameFilter(filter[w.filterIndex - 1]);
    d.setDefaultSuffix(w.endung);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().first();
}

// The dialog works on the caller's printer object itself, so accepted settings are in drucker
// without being handed back.
bool standardDruckerdialog(QPrinter &drucker, QWidget *besitzer)
{
    QPrintDialog d(&drucker, besitzer);
    return d.exec() == QDialog::Accepted;
}

// The window asks for files and printer settings only through these two hooks, at the moment it
// needs them, so a function installed by the setters below also counts for a window that is
// already open.
Hook<QString(QWidget *, const frmDruckenMulti::Dateiwahl &)> dateiwahlHook{"Druckdateiwahl", standardDateiwahl};
Hook<bool(QPrinter &, QWidget *)> druckerdialogHook{"Druckerdialog", testSeam, standardDruckerdialog};

} // namespace

void setzeDruckdateiwahl(Druckdateiwahl Wahl)
{
    dateiwahlHook.set(std::move(Wahl));
}

void setzeDruckerdialog(Druckerdialog Dialog)
{
    druckerdialogHook.set(std::move(Dialog));
}

// ---- the preview ------------------------------------------------------------------------------

Druckvorschau::Druckvorschau(frmDruckenMulti *bogen)
    : QWidget(bogen)
    , m_bogen(bogen)
{
    setObjectName(QStringLiteral("Picture1"));
    setMinimumSize(120, 120);
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Finds the picture under a point in widget pixels, or 0 for none. It searches from the last
// picture down because paintEvent draws upwards from the first: where pictures overlap, the one
// seen on top is the one hit.
int Druckvorschau::bildBei(QPointF punkt) const
{
    const Vorschaumass &m = m_bogen->mass();
    const Modell &mod = m_bogen->modell;
    for (int i = mod.anzahl(); i >= 1; --i) {
        const Druckbild &b = mod.bild(i);
        if (!b.sichtbar)
            continue;
        // From page centimetres to widget pixels: shift by the page's corner, then multiply by the
        // scale. With the corner at 1 cm, a picture 2 cm from the left and m.s = 20, the left edge
        // is (2 + 1) * 20 = 60 pixels. paintEvent must calculate the same way, or clicks miss what
        // is shown.
        const QRectF r = b.vorschau.translated(m.rahmen.topLeft());
        const QRectF px(r.left() * m.s, r.top() * m.s, r.width() * m.s, r.height() * m.s);
        if (px.normalized().contains(punkt))
            return i;
    }
    return 0;
}

// Draws the grey surround, the white page, the visible pictures in ascending order and the page's
// outline last, so that no picture covers it.
void Druckvorschau::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    const Vorschaumass &m = m_bogen->mass();
    const QRect seite(int(std::lround(m.rahmen.left() * m.s)), int(std::lround(m.rahmen.top() * m.s)),
                      int(std::lround(m.rahmen.width() * m.s)), int(std::lround(m.rahmen.height() * m.s)));
    p.fillRect(seite, Qt::white);
    const Modell &mod = m_bogen->modell;
    // The preview scales without smoothing; Drucken switches smoothing on for the print.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int i = 1; i <= mod.anzahl(); ++i) {
        const Druckbild &b = mod.bild(i);
        if (!b.sichtbar)
            continue;
        const QRectF r = b.vorschau.translated(m.rahmen.topLeft());
        const QRectF px(r.left() * m.s, r.top() * m.s, r.width() * m.s, r.height() * m.s);
        if (!px.intersects(QRectF(rect())))
            continue;
        // value() gives a null image for an index outside the list, so a picture that could not be
        // loaded just leaves its place white.
        const QImage &bild = m_bogen->vorschaubilder.value(i - 1);
        if (!bild.isNull())
            p.drawImage(px, bild);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws the right and bottom edges one pixel beyond the rectangle's size; the
    // adjustment keeps the outline inside the white page.
    p.drawRect(seite.adjusted(0, 0, -1, -1));
}

// Only remembers which picture was pressed, 0 for none; the release decides whether it was a
// click.
void Druckvorschau::mousePressEvent(QMouseEvent *event)
{
    m_gedrueckt = bildBei(event->position());
}

void Druckvorschau::mouseReleaseEvent(QMouseEvent *event)
{
    const int i = bildBei(event->position());
    // A click counts only when press and release hit the same picture, so pressing on one and
    // letting go on another or beside it selects nothing.
    if (i != 0 && i == m_gedrueckt)
        Q_EMIT bildGeklickt(i);
    m_gedrueckt = 0;
}

void Druckvorschau::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scale depends on the widget's size; the window renews it on this signal.
    Q_EMIT groesseGeaendert();
}

// ---- the window -------------------------------------------------------------------------------

frmDruckenMulti::frmDruckenMulti(QWidget *parent, Browserwerkzeugdienst *browser)
    : QDialog(parent)
    , m_drucker(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmDruckenMulti"));
    setWindowTitle(QStringLiteral("Drucken"));
    // zeigeDruckbogenFenster keeps the window on the stack, so closing it must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The painter's origin is then the corner of the printable area, the point from which the
    // model measures its centimetres.
    m_drucker->setFullPage(false);
    // Without an installed printer the sheet prints into a PDF file.
    if (QPrinterInfo::availablePrinters().isEmpty())
        m_drucker->setOutputFormat(QPrinter::PdfFormat);
    // The widgets come first: the callbacks below reach into felder, Timer2 and the handles, and
    // ladeBilder needs the preview to work out the scale.
    baueFenster();

    // Model to field. The comparison leaves a field alone that already shows the text, because
    // setText would move the cursor while the user types; a real change comes back to the model
    // through textChanged.
    modell.textGeschrieben = [this](Feld f) {
        if (felder[f] && felder[f]->text() != modell.text(f))
            felder[f]->setText(modell.text(f));
    };
    // start() on a running timer begins its interval again, so each call puts the take-over off by
    // the full time.
    modell.timerNeustart = [this] { Timer2->start(); };
    modell.timerAus = [this] { Timer2->stop(); };
    modell.anfasserPlatzieren = [this] { platziereAnfasser(); };
    modell.anfasserZeigen = [this](bool an) { zeigeAnfasser(an); };

    ladeBilder(browser);
}

frmDruckenMulti::~frmDruckenMulti() = default;

void frmDruckenMulti::baueFenster()
{
    resize(584, 381);
    auto *haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(6, 6, 6, 6);

    auto *oben = new QHBoxLayout;
    oben->addWidget(new QLabel(QStringLiteral("Drucker:"), this));
    lblAktiverDrucker = new QLabel(this);
    lblAktiverDrucker->setObjectName(QStringLiteral("lblAktiverDrucker"));
    lblAktiverDrucker->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    oben->addWidget(lblAktiverDrucker, 1);
    cmdDruckerEigenschaften = new QPushButton(QStringLiteral("Eigenschaften"), this);
    cmdDruckerEigenschaften->setObjectName(QStringLiteral("cmdDruckerEigenschaften"));
    oben->addWidget(cmdDruckerEigenschaften);
    haupt->addLayout(oben);

    auto *zweite = new QHBoxLayout;
    zweite->addWidget(new QLabel(QStringLiteral("Vorschau:"), this));
    cmdNeuBerechnen = new QPushButton(QStringLiteral("Neu anordnen"), this);
    cmdNeuBerechnen->setObjectName(QStringLiteral("cmdNeuBerechnen"));
    zweite->addWidget(cmdNeuBerechnen);
    zweite->addStretch(1);
    haupt->addLayout(zweite);

    auto *mitte = new QHBoxLayout;
    Picture1 = new Druckvorschau(this);
    mitte->addWidget(Picture1, 1);
    auto *rechts = new QVBoxLayout;
    mitte->addLayout(rechts);
    haupt->addLayout(mitte, 1);

    // Creates cmdDrucken, cmdAbbrechen, cmdSave and cmdLoad, which the loop and the connections
    // below use, so it has to run before them.
    baueEinstellungen(rechts);
    // Buttons in a QDialog are auto-default, so Enter in one of the number fields would press one
    // of them. Switching that off keeps Enter from printing or rearranging the sheet; the step
    // buttons get the same in baueFeldZeile.
    for (QPushButton *k : {cmdDruckerEigenschaften, cmdNeuBerechnen, cmdDrucken, cmdAbbrechen, cmdSave, cmdLoad})
        k->setAutoDefault(false);

    // The check boxes only set flags in the model; these handlers neither move a picture nor
    // repaint.
    connect(chkAllBilerMitNehmen, &QCheckBox::toggled, this, [this](bool an) { modell.chkAllBilerMitNehmen = an; });
    connect(chkVerzerrungZulassen, &QCheckBox::toggled, this, [this](bool an) { modell.chkVerzerrungZulassen = an; });
    connect(chkAlleBilderGleicheGroesse, &QCheckBox::toggled, this,
            [this](bool an) { modell.chkAlleBilderGleicheGroesse = an; });
    connect(cmdDruckerEigenschaften, &QPushButton::clicked, this, &frmDruckenMulti::Eigenschaften);
    connect(cmdNeuBerechnen, &QPushButton::clicked, this, &frmDruckenMulti::neuAnordnen);
    connect(cmdDrucken, &QPushButton::clicked, this, &frmDruckenMulti::Drucken);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdSave, &QPushButton::clicked, this, &frmDruckenMulti::SpeichereVorlage);
    connect(cmdLoad, &QPushButton::clicked, this, &frmDruckenMulti::LadeVorlage);

    // Delays the take-over of typed values. The model starts and stops the timer through its
    // callbacks; single shot with 300 ms means that several restarts in quick succession end in
    // one UebernehmeEingaben, 300 ms after the last of them.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(300);
    connect(Timer2, &QTimer::timeout, this, [this] {
        modell.UebernehmeEingaben();
        Picture1->update();
    });

    // Needs Picture1, which is the parent of the handles and the source of two of the signals
    // connected there.
    baueAnfasser();
}

// Builds one row of the settings: label, two buttons that lower the value, the field, two that
// raise it, and the unit. The name tables are indexed by Feld, so their order has to match that
// enumeration, and a new field needs an entry in each of them.
void frmDruckenMulti::baueFeldZeile(QGridLayout *g, int reihe, Feld f, QWidget *rahmen)
{
    static const char *const feldnamen[AnzahlFelder] = {"txtOben",      "txtLinks",      "txtBreiteAbs",
                                                        "txtHoeheAbs",  "txtBreiteZoom", "txtHoeheZoom"};
    static const char *const zeilen[AnzahlFelder] = {"Oben:", "Links:", "Breite:", "Höhe:", "Breite(%):", "Höhe(%):"};
    static const char *const knopfnamen[AnzahlFelder] = {"Oben", "Links", "BreiteAbs", "HoeheAbs", "BreiteProz", "HoeheProz"};
    static const char *const stufentexte[4] = {"<", "<<", ">>", ">"};
    static const Stufe stufen[4] = {KleinMinus, Minus, Plus, KleinPlus};
    static const char *const stufennamen[4] = {"%1MinusSmall", "%1Minus", "%1Plus", "%1PlusSmall"};

    // The labels contain umlauts and are therefore decoded as UTF-8; the object names and button
    // texts are plain ASCII.
    g->addWidget(new QLabel(QString::fromUtf8(zeilen[f]), rahmen), reihe, 0);
    // Column 3 is left out for the text field. Button s = 2, the ">>" with the step Plus, goes
    // into column 4, right of the field.
    const int spalten[4] = {1, 2, 4, 5};
    for (int s = 0; s < 4; ++s) {
        auto *k = new QPushButton(QString::fromLatin1(stufentexte[s]), rahmen);
        // The name is put together from both tables: for txtBreiteZoom and s = 0, "%1MinusSmall"
        // with "BreiteProz" gives "cmdBreiteProzMinusSmall".
        k->setObjectName(QStringLiteral("cmd") + QString::fromLatin1(stufennamen[s]).arg(QLatin1String(knopfnamen[f])));
        k->setFixedWidth(26);
        k->setAutoDefault(false);
        stufenknoepfe[f][s] = k;
        g->addWidget(k, reihe, spalten[s]);
        // f and s are captured by value because the loop goes on; stufen is static and can be used
        // without a capture.
        connect(k, &QPushButton::clicked, this, [this, f, s] {
            modell.stufe(f, stufen[s]);
            Picture1->update();
        });
    }
    auto *e = new QLineEdit(modell.text(f), rahmen);
    e->setObjectName(QString::fromLatin1(feldnamen[f]));
    e->setFixedWidth(64);
    felder[f] = e;
    g->addWidget(e, reihe, 3);
    // The comparison relies on the two percent fields standing last in Feld, as they do in the
    // tables above.
    g->addWidget(new QLabel(f >= txtBreiteZoom ? QStringLiteral("%") : QStringLiteral("cm"), rahmen), reihe, 6);
    // Connected after the field got its first text, so building the row sends nothing to the
    // model. textChanged also fires when the program sets the text, not only when the user types.
    connect(e, &QLineEdit::textChanged, this, [this, f](const QString &t) { modell.setzeText(f, t); });
}

void frmDruckenMulti::baueEinstellungen(QVBoxLayout *rechts)
{
    auto *Frame1 = new QGroupBox(QStringLiteral("Position"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g1 = new QGridLayout(Frame1);
    g1->setHorizontalSpacing(2);
    chkAllBilerMitNehmen = new QCheckBox(QStringLiteral("Alle Bilder mitnehmen"), Frame1);
    chkAllBilerMitNehmen->setObjectName(QStringLiteral("chkAllBilerMitNehmen"));
    // Spans the seven columns, 0 to 6, of a field row; the other full-width entries below do the
    // same.
    g1->addWidget(chkAllBilerMitNehmen, 0, 0, 1, 7);
    baueFeldZeile(g1, 1, txtOben, Frame1);
    baueFeldZeile(g1, 2, txtLinks, Frame1);
    rechts->addWidget(Frame1);

    auto *Frame2 = new QGroupBox(QStringLiteral("Größe"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *g2 = new QGridLayout(Frame2);
    g2->setHorizontalSpacing(2);
    baueFeldZeile(g2, 0, txtBreiteAbs, Frame2);
    baueFeldZeile(g2, 1, txtHoeheAbs, Frame2);
    baueFeldZeile(g2, 2, txtBreiteZoom, Frame2);
    baueFeldZeile(g2, 3, txtHoeheZoom, Frame2);
    chkVerzerrungZulassen = new QCheckBox(QStringLiteral("Verzerrung zulassen"), Frame2);
    chkVerzerrungZulassen->setObjectName(QStringLiteral("chkVerzerrungZulassen"));
    g2->addWidget(chkVerzerrungZulassen, 4, 0, 1, 7);
    chkAlleBilderGleicheGroesse = new QCheckBox(QStringLiteral("Alle Bilder gleich groß"), Frame2);
    chkAlleBilderGleicheGroesse->setObjectName(QStringLiteral("chkAlleBilderGleicheGroesse"));
    g2->addWidget(chkAlleBilderGleicheGroesse, 5, 0, 1, 7);
    auto *vorlage = new QHBoxLayout;
    cmdSave = new QPushButton(QStringLiteral("Save"), Frame2);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdLoad = new QPushButton(QStringLiteral("Load"), Frame2);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    vorlage->addWidget(cmdSave);
    vorlage->addWidget(cmdLoad);
    g2->addLayout(vorlage, 6, 0, 1, 7);
    rechts->addWidget(Frame2);
    rechts->addStretch(1);

    auto *unten = new QHBoxLayout;
    cmdDrucken = new QPushButton(QStringLiteral("Drucken"), this);
    cmdDrucken->setObjectName(QStringLiteral("cmdDrucken"));
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    unten->addWidget(cmdDrucken);
    unten->addStretch(1);
    unten->addWidget(cmdAbbrechen);
    rechts->addLayout(unten);
}

// Creates the nine drag handles as children of the preview, so they are positioned in its pixels,
// and connects the preview's own signals. Index 0 is the top left corner, 1 to 7 follow clockwise,
// 8 is the middle; platziereAnfasser uses the same order.
void frmDruckenMulti::baueAnfasser()
{
    // Handles k and k + 4 lie opposite each other and share a pointer number, for instance 0 and 4
    // with 8. The middle handle has its own.
    static const int zeiger[9] = {8, 7, 6, 9, 8, 7, 6, 9, 5};
    for (int k = 0; k < 9; ++k) {
        auto *a = new Anwahl(k, Picture1);
        a->SetzeMousePointer(zeiger[k]);
        a->hide();
        Fokus[k] = a;
        // The handle moves under the mouse during a drag, so positions relative to it would shift
        // along with it; global positions stay comparable from press to release.
        connect(a, &Elementsteuerelement::MouseDown, this, [this](int, int, int, qreal, qreal, QPointF global) {
            modell.anfasserGedrueckt(global.toPoint(), m_mass);
        });
        connect(a, &Elementsteuerelement::MouseMove, this, [this](int Index, int, int, qreal, qreal, QPointF global) {
            // Moves without a drag in progress, such as the mouse just passing over a handle,
            // change nothing.
            if (!modell.AnkerZiehen)
                return;
            modell.anfasserBewegt(Index, global.toPoint(), m_mass);
            Picture1->update();
        });
        connect(a, &Elementsteuerelement::MouseUp, this, [this](int, int, int, qreal, qreal, QPointF) {
            modell.anfasserLosgelassen();
            Picture1->update();
        });
    }

    connect(Picture1, &Druckvorschau::bildGeklickt, this, &frmDruckenMulti::WaehleBild);
    // The scale comes first because placing the pictures and handles again builds on it. While a
    // handle is being dragged only the scale is renewed, and the running drag keeps its picture as
    // it is.
    connect(Picture1, &Druckvorschau::groesseGeaendert, this, [this] {
        AktualisiereSeitenrahmen();
        if (modell.AnkerZiehen) {
            return;
        }
        modell.platziereAlle();
        WaehleBild(modell.AktuellesBild);
    });
}

// Takes over the list of files, reads a preview for each and lays the sheet out. It runs inside
// the constructor, so the pictures are read before the window is shown by exec().
void frmDruckenMulti::ladeBilder(Browserwerkzeugdienst *browser)
{
    // Reports to the browser's status and progress display, and does nothing when the window was
    // opened without a browser.
    auto melde = [browser](const QString &text, int wert) {
        if (browser) {
            browser->zeigeStatus(text);
            browser->zeigeFortschritt(wert);
        }
    };
    melde(QStringLiteral("Bitte warten ..."), 10);
    // The hand-over is consumed; an empty one gives one picture without a file.
    QStringList dateien = std::exchange(DruckDateiListe, QStringList());
    // One empty name keeps the number of pictures at 1 or more, so that selecting picture 1 later
    // finds one. Drucken recognises the empty name and passes over it in silence.
    if (dateien.isEmpty())
        dateien << QString();
    melde(QStringLiteral("Laden der Bilder..."), 20);
    const int n = int(dateien.size());
    // The three lists are sized together because the loop fills them by index; entry i - 1 of the
    // two image lists belongs to modell.bild(i).
    modell.bilder.resize(n);
    vorschaubilder.resize(n);
    m_ladegruende.resize(n);
    // The windows go on while helpers read the pictures; Esc or a close break the reads off, and
    // the pictures not read by then stay without a picture, their reason that the read was
    // broken off.
    ServedWait warten(this);
    for (int i = 1; i <= n; ++i) {
        melde(QStringLiteral("Laden der Bilder..."), ladefortschritt(i, n));
        Vorschaubild v;
        // After a break-off the remaining files are no longer read, but the loop goes on, so that
        // each picture still gets its file name and a reason that Drucken can show.
        if (!warten.brokenOff())
            v = ladeVorschaubild(dateien[i - 1]);
        // The reason is replaced only where no picture came; one that was read in full before the
        // break-off stays in use.
        if (warten.brokenOff() && v.bild.isNull())
            v.grund = refusal::Refusal{refusal::Kind::BrokenOff, {}}.text();
        Druckbild &b = modell.bild(i);
        b.Datei = dateien[i - 1];
        b.OrigBreite = float(v.OrigBreite);
        b.OrigHoehe = float(v.OrigHoehe);
        vorschaubilder[i - 1] = std::move(v.bild);
        m_ladegruende[i - 1] = std::move(v.grund);
    }
    melde(QStringLiteral("Vorschau..."), 100);
    // neuAnordnen takes the width and height of the printable area from m_mass, so the frame must
    // be known first.
    AktualisiereSeitenrahmen();
    melde(QStringLiteral("Fertig ..."), 0);
    neuAnordnen();
}

QString frmDruckenMulti::druckerName() const
{
    if (m_drucker->outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("PDF");
    return m_drucker->printerName();
}

// Renews the printer label and the scale from the current preview size and printer. The printable
// area is asked for in millimetres and divided by 10, so 190 x 277 mm becomes 19 x 27.7 cm. It
// does not move pictures; callers that need that do it afterwards.
void frmDruckenMulti::AktualisiereSeitenrahmen()
{
    lblAktiverDrucker->setText(druckerName());
    const QRectF seite = m_drucker->pageLayout().paintRect(QPageLayout::Millimeter);
    m_mass = berechneVorschaumass(Picture1->size(), QSizeF(seite.width() / 10, seite.height() / 10));
    Picture1->update();
}

// Arranges the pictures anew for the printable width and height in centimetres and selects the
// first one. m_mass has to be up to date when this is called.
void frmDruckenMulti::neuAnordnen()
{
    ordneAn(modell.bilder, m_mass.rahmen.width(), m_mass.rahmen.height());
    WaehleBild(1);
    AktualisiereSeitenrahmen();
}

void frmDruckenMulti::WaehleBild(int Index)
{
    // A change typed a moment ago is applied before the selection moves on.
    modell.erledigeAnstehendes();
    modell.WaehleBild(Index);
    Picture1->update();
}

// Puts the handles around the selected picture; the model calls it through anfasserPlatzieren. A
// selection outside the list leaves the handles as they are.
void frmDruckenMulti::platziereAnfasser()
{
    const int i = modell.AktuellesBild;
    if (i < 1 || i > modell.anzahl())
        return;
    const QRectF r = modell.bild(i).vorschau.translated(m_mass.rahmen.topLeft());
    const double L = r.left() * m_mass.s, T = r.top() * m_mass.s, W = r.width() * m_mass.s, H = r.height() * m_mass.s;
    // Corner and side handles sit outside the picture: 8 pixels before its left and top edges,
    // directly at its right and bottom ones. Subtracting 4 centres a handle 8 pixels wide. With L
    // = 60 and W = 100, handles 0, 1 and 2 start at x = 52, 106 and 160.
    const QPointF orte[9] = {{L - 8, T - 8},         {L + W / 2 - 4, T - 8}, {L + W, T - 8},
                             {L + W, T + H / 2 - 4}, {L + W, T + H},         {L + W / 2 - 4, T + H},
                             {L - 8, T + H},         {L - 8, T + H / 2 - 4}, {L + W / 2 - 4, T + H / 2 - 4}};
    for (int k = 0; k < 9; ++k) {
        Fokus[k]->Platziere(orte[k].x(), orte[k].y());
        // Raised in turn, so the middle handle ends up on top where a small picture makes them
        // overlap.
        Fokus[k]->raise();
        Fokus[k]->setVisible(true);
    }
    Picture1->update();
}

void frmDruckenMulti::zeigeAnfasser(bool an)
{
    for (Anwahl *a : Fokus)
        a->setVisible(an);
}

void frmDruckenMulti::Eigenschaften()
{
    // Typed values still waiting are taken over while the page they were typed for is still set.
    modell.erledigeAnstehendes();
    if (!druckerdialogHook(*m_drucker, this))
        return;
    // The dialog has worked on the printer object, so the origin at the printable area is set
    // again before the new page is measured.
    m_drucker->setFullPage(false);
    AktualisiereSeitenrahmen();
    modell.platziereAlle();
    WaehleBild(modell.AktuellesBild);
}

// Prints in three stages: sort the pictures into those to print and those to name as not printed,
// settle the target, then read and paint one picture after the other. Each stage can end the
// print, and until the first picture is painted nothing has been started on the device.
void frmDruckenMulti::Drucken()
{
    modell.erledigeAnstehendes();
    // What cannot be printed is named, with its reason, before anything is written, and a sheet
    // with nothing on it is not written at all.
    QStringList nichtGedruckt;
    const auto nenne = [&nichtGedruckt](const QString &datei, const QString &grund) {
        nichtGedruckt << (grund.isEmpty() ? datei : datei + QStringLiteral(": ") + grund);
    };
    const auto sageNichtGedruckt = [&nichtGedruckt] {
        if (!nichtGedruckt.isEmpty())
            Meldung(QStringLiteral("Nicht gedruckt:") + QLatin1Char('\r') + nichtGedruckt.join(QLatin1Char('\r')),
                    meldung::Ausruf, QStringLiteral("Warnung"));
    };
    // Centimetres on the page, from the printable area's top left corner.
    const QRectF druckbereich = m_drucker->pageLayout().paintRect(QPageLayout::Millimeter);
    // Starts at 0, 0 and not at the printable area's position on the paper, because the pictures'
    // places are measured from that corner.
    const QRectF seite(0, 0, druckbereich.width() / 10, druckbereich.height() / 10);
    QList<int> aufDerSeite;
    for (int i = 1; i <= modell.anzahl(); ++i) {
        const Druckbild &b = modell.bild(i);
        if (b.Datei.isEmpty())
            continue; // a sheet opened without a file: no picture to name
        if (vorschaubilder.value(i - 1).isNull()) {
            // Gave no picture when the sheet opened (and so no size on it either).
            nenne(b.Datei, m_ladegruende.value(i - 1));
            continue;
        }
        const QRectF ziel(b.Links, b.Oben, b.BreiteAbs, b.HoeheAbs);
        if (!ziel.intersects(seite))
            continue; // placed off the page: nothing of it would show
        // A rectangle with a negative width or height can still intersect the page; it is not
        // printed but named, without a reason.
        if (ziel.width() > 0 && ziel.height() > 0)
            aufDerSeite << i;
        else
            nenne(b.Datei, QString());
    }
    // Leaves before a file is asked for, since there would be nothing to write into it.
    if (aufDerSeite.isEmpty()) {
        sageNichtGedruckt();
        return;
    }
    if (m_drucker->outputFormat() == QPrinter::PdfFormat) {
        Dateiwahl w;
        w.speichern = true;
        w.titel = QStringLiteral("Wähle Datei für den Druck (PDF)");
        w.filter = QStringLiteral("PDF-Datei (*.pdf)|*.pdf");
        // The printer object keeps the name set below, so a second print from the same window
        // starts from the file chosen last.
        w.startordner = m_drucker->outputFileName();
        w.endung = QStringLiteral("pdf");
        const QString datei = dateiwahlHook(this, w);
        if (datei.isEmpty())
            return;
        m_drucker->setOutputFileName(datei);
    }
    // Names the target in error messages and, for a PDF, is also the path written at the end.
    const QString name = m_drucker->outputFormat() == QPrinter::PdfFormat ? m_drucker->outputFileName()
                                                                          : m_drucker->printerName();
    const auto fehler = [&name](const QString &grund = QString()) {
        Meldung(QStringLiteral("Fehler beim Drucken") + QLatin1Char('\r') + name
                    + (grund.isEmpty() ? QString() : QLatin1Char('\r') + grund),
                meldung::Kritisch, QStringLiteral("Fehler"));
    };
    // A PDF is made in memory and written through a temporary file beside the target, checked
    // and renamed over it: a failed write leaves the old file whole.
    const bool alsPdf = m_drucker->outputFormat() == QPrinter::PdfFormat;
    // Declared before the writer, and the painter after both: they are destroyed in reverse order,
    // so neither the painter nor the writer outlives what it writes to.
    QBuffer pdfDaten;
    std::unique_ptr<QPdfWriter> pdf;
    if (alsPdf) {
        pdfDaten.open(QIODevice::WriteOnly);
        pdf = std::make_unique<QPdfWriter>(&pdfDaten);
        // The writer takes over the printer's resolution and page layout, so the places worked out
        // for the printer's page also hold in the PDF.
        pdf->setResolution(m_drucker->resolution());
        pdf->setPageLayout(m_drucker->pageLayout());
        pdf->setCreator(m_drucker->creator());
        pdf->setTitle(m_drucker->docName());
    }
    // Both devices are used through their common base from here on; only abort() and the final
    // writing still tell them apart.
    QPagedPaintDevice &geraet = alsPdf ? static_cast<QPagedPaintDevice &>(*pdf) : *m_drucker;
    // The print starts with the first picture in hand: one that the file no longer gives (gone,
    // its permission taken since the sheet opened) leaves no page behind.
    const double punkteX = geraet.logicalDpiX() / 2.54, punkteY = geraet.logicalDpiY() / 2.54;
    QPainter p;
    // The windows go on while helpers read the pictures; Esc or a close break the print off:
    // nothing is printed or written, and nothing is said.
    ServedWait warten(this);
    for (int i = 1; i <= modell.anzahl(); ++i) {
        // Moves the selection along in the preview as the print goes on, also over pictures that
        // are passed over; after a complete run the last picture is selected.
        modell.WaehleBild(i);
        if (!aufDerSeite.contains(i))
            continue;
        const Druckbild &b = modell.bild(i);
        const QRectF ziel(b.Links, b.Oben, b.BreiteAbs, b.HoeheAbs);
        // Reads the file afresh for the size in device dots instead of enlarging the preview
        // image. At 600 dpi there are 600 / 2.54 = 236.2 dots per centimetre, so a picture 10 cm
        // wide is asked for with about 2362 dots.
        const QImage bild = druckbild(b.Datei, QSizeF(ziel.width() * punkteX, ziel.height() * punkteY));
        // Tested before the null check: a broken-off read can also come back without a picture,
        // and would otherwise be listed as a failure of the file.
        if (warten.brokenOff()) {
            if (p.isActive()) {
                // A printer job has to be aborted before the painter ends, because end() would
                // finish it. A PDF exists only in memory so far and is simply dropped.
                if (!alsPdf)
                    m_drucker->abort();
                p.end();
            }
            Picture1->update();
            return;
        }
        if (bild.isNull()) {
            // Asked right after the failed read, before the next picture is loaded.
            nenne(b.Datei, letzterLadefehler());
            continue;
        }
        if (!p.isActive()) {
            if (!p.begin(&geraet)) {
                Picture1->update();
                fehler();
                return;
            }
            // From here the painter counts in centimetres, so the places from the model can be
            // used for drawing unchanged.
            p.scale(punkteX, punkteY);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        }
        p.drawImage(ziel, bild);
    }
    Picture1->update();
    sageNichtGedruckt();
    // Still inactive means that none of the pictures could be read this time; they have just been
    // named, and no page was begun.
    if (!p.isActive())
        return;
    // end() completes the document. The PDF data in the buffer are whole only after it, so they
    // must not be written earlier.
    if (!p.end()) {
        fehler();
        return;
    }
    if (alsPdf) {
        QString grund;
        if (!writeFileSafely(name, pdfDaten.data(), &grund))
            fehler(grund);
    }
}

// Asks for a template file, for saving or opening, starting in the program's folder. An empty
// string means that the user cancelled.
QString frmDruckenMulti::vorlagenDatei(bool speichern)
{
    Dateiwahl w;
    w.speichern = speichern;
    w.titel = speichern ? QStringLiteral("Wähle Datei zum Speichern der Druckvorlage")
                        : QStringLiteral("Wähle Datei zum Öffnen der Druckvorlage");
    w.filter = kVorlagenFilter;
    w.filterIndex = 2;
    w.startordner = AppPfad;
    w.endung = QStringLiteral("mmp");
    return dateiwahlHook(this, w);
}

void frmDruckenMulti::SpeichereVorlage()
{
    const QString datei = vorlagenDatei(true);
    if (datei.isEmpty())
        return;
    QString grund;
    if (!writeFileSafely(datei, vorlageText(modell.bilder), &grund))
        Meldung(QStringLiteral("Die Druckvorlage kann nicht gespeichert werden:") + QLatin1Char('\r') + datei
                    + QLatin1Char('\r') + grund,
                meldung::Kritisch, QStringLiteral("Fehler"));
}

// Puts the pictures at the places stored in a template. Both checks come before the first change,
// so a file that cannot be used leaves the sheet as it was.
void frmDruckenMulti::LadeVorlage()
{
    const QString datei = vorlagenDatei(false);
    if (datei.isEmpty())
        return;
    bool lesbar = false;
    const auto plaetze = liesVorlagendatei(datei, modell.anzahl(), &lesbar);
    // Asked first, so that missing places afterwards mean a file that was read but does not suit
    // this number of pictures; the user gets a different message for each case.
    if (!lesbar) {
        Meldung(QStringLiteral("Die Druckvorlage kann nicht gelesen werden:") + QLatin1Char('\r') + datei,
                meldung::Ausruf, QStringLiteral("Warnung"));
        return;
    }
    if (!plaetze) {
        Meldung(QStringLiteral("Die Druckvorlage passt nicht zu diesen Bildern."), meldung::Ausruf,
                QStringLiteral("Warnung"));
        return;
    }
    for (int i = 1; i <= modell.anzahl(); ++i) {
        Druckbild &b = modell.bild(i);
        // Places are assigned by position, not by file name: picture 1 gets the first stored
        // place, whatever file it shows.
        const Platz &p = (*plaetze)[i - 1];
        b.Links = p.Links;
        b.Oben = p.Oben;
        b.BreiteAbs = p.BreiteAbs;
        b.HoeheAbs = p.HoeheAbs;
        // The preview and the handles go by vorschau, the print by the four single values, so both
        // have to be set to the same rectangle.
        b.vorschau = QRectF(b.Links, b.Oben, b.BreiteAbs, b.HoeheAbs);
        b.sichtbar = true;
    }
    modell.WaehleBild(modell.AktuellesBild);
    Picture1->update();
}

// Shows the sheet modally and returns when it is closed. There is no result to hand back, since
// printing and saving happen inside the window; browser may be null, which only drops the progress
// reports.
void zeigeDruckbogenFenster(QWidget *besitzer, Browserwerkzeugdienst *browser)
{
    frmDruckenMulti f(besitzer, browser);
    f.exec();
}
