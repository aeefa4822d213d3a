/*
 * Edits one picture element of a page: the record is read into four tabs, the picture file is
 * loaded, and OK writes tabs, sizes and file name back. Loading yields the natural size and either
 * a reduced copy at once or the whole picture, from which a worker makes that copy. Preview
 * builders that ask too early are noted and run when the copy arrives. A running number tells a
 * current copy from one of an earlier picture, and a busy counter keeps OK, Cancel and closing
 * from acting meanwhile. The same load and OK steps also serve a caller that never shows the
 * dialog.
 */
#include "dialogs/picture_dialog.h"

#include "album/album_model.h"
#include "album/all_pages.h"
#include "base/general_helpers.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "base/shell_helpers.h"
#include "base/text_fitting.h"
#include "dialogs/animation_tab.h"
#include "dialogs/dialog_services.h"
#include "dialogs/frame_tab.h"
#include "dialogs/hyperlink_tab.h"
#include "dialogs/panorama_preview_model.h"
#include "dialogs/picture_tab.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "elements/served_wait.h"
#include "picture/area_resample.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/picture_math.h"
#include "picture/picture_saving.h"
#include "picture/picture_decoders.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"
#include "platform/worker_threads.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

namespace {

// Wide enough for the underwater effect's four slider headings beside its preview.
constexpr QSize kFenster(470, 307);
constexpr QSize kKnopf(90, 27);
// The shorter side of the reduced copy the previews take their pixels from.
constexpr int kKleineSeite = 320;
// Sizes go into the record as 16-bit numbers, so this is the longest side it can hold.
constexpr qint16 kGroessteZahl = 32767;

// Clamps instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536.
qint16 alsInteger(qint64 v)
{
    return qint16(std::clamp<qint64>(v, -32768, kGroessteZahl));
}

// The size of the reduced copy of a picture of Natuerlich pixels: its shorter side kKleineSeite
// pixels, the picture's own size when it is no larger.
QSize kleineGroesse(QSize Natuerlich)
{
    const int W = Natuerlich.width(), H = Natuerlich.height();
    // The larger of the two ratios brings the shorter side to kKleineSeite, and the cap at 1.0
    // prevents enlarging. For 4000 x 3000 the ratios are 0.08 and 0.1067, so the copy is 427 x
    // 320.
    const double s = std::min(1.0, std::max(double(kKleineSeite) / W, double(kKleineSeite) / H));
    if (s >= 1.0)
        return Natuerlich;
    return {std::max(1, int(std::lround(W * s))), std::max(1, int(std::lround(H * s)))};
}

// The reduced copy of a whole picture, shrunk by area averaging as the reduced decode of a JPEG
// file shrinks it (reduced_load.h).
QImage verkleinert(const cDIBSection &Bild)
{
    const QSize k = kleineGroesse(QSize(Bild.Width(), Bild.Height()));
    if (k == QSize(Bild.Width(), Bild.Height()))
        return Bild.pictureTo();
    cDIBSection klein;
    if (!flaechenResample(Bild, klein, k.width(), k.height()))
        return QImage();
    return klein.pictureTo();
}

// The message for a file that gives no picture, with the reason it was refused (none for a file
// that is not there: the path says enough).
QString ladefehlertext(const QString &Datei, const QString &Grund)
{
    return QStringLiteral("Fehler beim laden des Bildes: ") + QChar(13) + Datei + QChar(13)
        + (Grund.isEmpty() ? QString() : Grund + QChar(13)) + QStringLiteral("Bitte laden Sie ein neues Bild!");
}

bool belegt(const QString &Pfad)
{
    // exists() follows a link, so a link whose target is gone would look like a free name;
    // isSymLink() counts it as taken.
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
        // Busy spells nest. Only the step from 0 to 1 sets the cursor and only the step back to 0
        // removes it, so Qt's stack of override cursors gets one entry however many spells
        // overlap.
        if (m_dialog->m_beschaeftigt++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Beschaeftigt()
    {
        if (--m_dialog->m_beschaeftigt == 0)
            QApplication::restoreOverrideCursor();
    }
    // A copy would count down a second time for one count up.
    Beschaeftigt(const Beschaeftigt &) = delete;
    Beschaeftigt &operator=(const Beschaeftigt &) = delete;

private:
    // Not owned; the counter lives in the dialog, so the dialog must outlive this object.
    FrmFrageBild *m_dialog;
};

// The way in for a dialog that will be shown: its previews need no more than a reduced read.
FrmFrageBild::FrmFrageBild(int Seite, int Element, Mediendateiwahl WaehleMediendatei, QWidget *parent)
    : FrmFrageBild(Seite, Element, std::move(WaehleMediendatei), parent, Lesart::Verkleinert)
{
}

FrmFrageBild::FrmFrageBild(int Seite, int Element, Mediendateiwahl WaehleMediendatei, QWidget *parent, Lesart Art)
    : QDialog(parent)
    , m_seite(Seite)
    , m_element(Element)
    , m_waehle(std::move(WaehleMediendatei))
    , m_lesart(Art)
{
    setObjectName(QStringLiteral("frmFrageBild"));
    setWindowTitle(QStringLiteral("Eigenschaften Bild"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(dialogSchrift(8.25, false));
    setFixedSize(kFenster);
    baueSteuerelemente();
    verbinde();
    // Comes last because it fills the tabs. For an element without a file it already opens the
    // file choice, and it may show a message, all before the constructor returns.
    Form_Load();
}

// Runs the dialog's own load and OK steps without showing it. Lesart::Ganz skips the reduced JPEG
// read and keeps Form_Load from reporting a failed load, which is returned here as KeinBild with
// the reason in Grund. In that case the record is not written.
FrmFrageBild::Anwendung FrmFrageBild::wendeAn(int Seite, int Element, bool Proportional, bool Originalgroesse,
                                               Mediendateiwahl WaehleMediendatei, QWidget *parent, QString *Grund)
{
    FrmFrageBild dialog(Seite, Element, std::move(WaehleMediendatei), parent, Lesart::Ganz);
    // m_natuerlich is filled only by a successful load, so a file name with an empty size means
    // the read failed.
    if (!dialog.BildDatei.isEmpty() && dialog.m_natuerlich.isEmpty()) {
        if (Grund) {
            // The dialog keeps no reason for a file that was not found.
            *Grund = !dialog.m_ladefehler.isEmpty() ? dialog.m_ladefehler
                : !QFileInfo::exists(dialog.BildDatei) ? refusal::missing(QString())
                                                        : QString();
        }
        return Anwendung::KeinBild;
    }
    // Both switches must be set before OK_Click, which derives the stored size from them.
    dialog.m_bild->setzeProportional(Proportional);
    dialog.m_bild->setzeOriginalgroesse(Originalgroesse);
    dialog.OK_Click();
    // OK_Click rejects when the element's record does not exist; that comes out as Abgelehnt.
    return dialog.result() == QDialog::Accepted ? Anwendung::Uebernommen : Anwendung::Abgelehnt;
}

FrmFrageBild::~FrmFrageBild()
{
    // A copy still being made finds the dialog gone.
    ++m_kopieNr;
    // Whatever spells are still open are counted down here, and the cursor is restored once, at
    // zero. m_wartet is destroyed after this body; it then counts from 0 to -1 and so restores
    // nothing a second time.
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
    m_bild = new Bildseite;
    m_hyperlink = new Hyperlinkseite;
    m_rahmen = new Rahmenseite(m_seite, m_waehle);
    m_animation = new Animationsseite(SSTab1->width());
    m_bild->setObjectName(QStringLiteral("Bildseite"));
    m_hyperlink->setObjectName(QStringLiteral("Hyperlinkseite"));
    m_rahmen->setObjectName(QStringLiteral("Rahmenseite"));
    m_animation->setObjectName(QStringLiteral("Animationsseite"));
    // The order of the tabs matters: SSTab1_Click knows the animation tab by its index 3.
    SSTab1->addTab(m_bild, QStringLiteral("Bild"));
    SSTab1->addTab(m_hyperlink, QStringLiteral("Hyperlink"));
    SSTab1->addTab(m_rahmen, QStringLiteral("Rahmen"));
    SSTab1->addTab(m_animation, QStringLiteral("Animation"));

    OK = dialogKnopf(this, QStringLiteral("OK"), QStringLiteral("OK"), kKnopf);
    Abbrechen = dialogKnopf(this, QStringLiteral("Abbrechen"), QStringLiteral("Abbrechen"), kKnopf);
    cmdHilfe = dialogKnopf(this, QStringLiteral("cmdHilfe"), QStringLiteral("Hilfe"), kKnopf);
    const int y = kFenster.height() - kKnopf.height() - 8;
    OK->move(kFenster.width() - 3 * (kKnopf.width() + 6), y);
    Abbrechen->move(kFenster.width() - 2 * (kKnopf.width() + 6), y);
    cmdHilfe->move(kFenster.width() - (kKnopf.width() + 6), y);
    // Stays off until a file is named, by the record in Form_Load or by the user in
    // CmdSuchen_Click.
    OK->setEnabled(false);
}

void FrmFrageBild::verbinde()
{
    connect(OK, &QAbstractButton::clicked, this, &FrmFrageBild::OK_Click);
    connect(Abbrechen, &QAbstractButton::clicked, this, &FrmFrageBild::Abbrechen_Click);
    connect(cmdHilfe, &QAbstractButton::clicked, this, &FrmFrageBild::cmdHilfe_Click);
    connect(m_bild, &Bildseite::suchenGedrueckt, this, &FrmFrageBild::CmdSuchen_Click);
    connect(m_bild, &Bildseite::proportionalGeaendert, this, &FrmFrageBild::ChkProportional_Click);
    connect(m_animation, &Animationsseite::vorschauGewuenscht, this, &FrmFrageBild::machVorschau);
    connect(SSTab1, &QTabWidget::currentChanged, this, &FrmFrageBild::SSTab1_Click);
}

// ---- loading -----------------------------------------------------------------------------------

BildTyp *FrmFrageBild::satz() const
{
    // Null for an invalid page, an element number below 1 or an element the page does not hold.
    // Callers fetch the pointer when they need it and do not keep it as a member, since the page
    // data can change while the dialog is open.
    if (!istSlot(m_seite) || m_element < 1 || !Seitendaten[m_seite].Bilder.contains(m_element))
        return nullptr;
    return &Seitendaten[m_seite].Bilder[m_element];
}

void FrmFrageBild::Form_Load()
{
    // While this is set, the four preview builders return at once, so filling the tabs starts no
    // preview from half-loaded values.
    Laedt = true;
    beendeSpielmodus();
    // Optional so that the busy spell can end before the file choice and begin again after it.
    std::optional<Beschaeftigt> sanduhr(std::in_place, this);
    ZeichneButtons(this);
    SSTab1->setCurrentIndex(0);

    const BildTyp leer;
    // Without a record the tabs are filled from a default one, so nothing below has to test for
    // null.
    const BildTyp *b = satz() ? satz() : &leer;
    m_hyperlink->lade(*b);

    m_rahmen->lade(satz() ? satz()->Rahmenstring() : QString());

    BildDatei = b->Datei;
    const bool proportional = b->Proportional != 0;
    if (!BildDatei.isEmpty()) {
        OK->setEnabled(true);
        m_bild->setzeProportional(proportional);
        // Unseen, the caller names a file that gives no picture (the batch insert, all of them
        // in one message).
        bool geladen = false;
        // An exception counts as a file without a picture. The reason is cleared so that the
        // message cannot quote one from an earlier read.
        try {
            geladen = verarbeiteBild(BildDatei);
        } catch (const std::exception &) {
            m_ladefehler.clear();
        }
        // The file name and the enabled OK stay after a failed load: the other settings can still
        // be edited, and OK_Click then skips its size step because m_natuerlich is empty.
        if (!geladen && m_lesart != Lesart::Ganz && !m_leseAbgebrochen)
            Meldung(ladefehlertext(BildDatei, m_ladefehler), meldung::Information, QStringLiteral("Warnung"));
    } else {
        m_hyperlink->vollbildWennLeer();
        // CmdSuchen_Click talks to the user, so the wait cursor must be gone before it runs.
        sanduhr.reset();
        CmdSuchen_Click();
        sanduhr.emplace(this);
    }

    // Read anew instead of through b, as the file choice may have run in between. Laedt is still
    // set, so a preview this asks for is not built yet.
    m_animation->lade(satz() ? satz()->Effektstring() : QString());
    sanduhr.reset();
    Laedt = false;
}

// ---- the picture -------------------------------------------------------------------------------

bool FrmFrageBild::verarbeiteBild(const QString &Datei)
{
    m_leseAbgebrochen = false;
    // The windows go on while a helper reads the file; Esc or a close break the read off.
    ServedWait warten(this);
    // The previews need the reduced copy only, OK the natural size: a JPEG file the store does
    // not hold whole is decoded reduced, its size taken from its header.
    std::shared_ptr<const cDIBSection> bild = pictureCache().keptPicture(Datei);
    // Only for a real file that the cache does not hold already; a kept picture is cheaper than
    // another decode. Lesart::Ganz goes straight to the whole picture.
    if (!bild && m_lesart == Lesart::Verkleinert && QFileInfo(Datei).isFile() && readsAsJpeg(Datei)) {
        cDIBSection klein;
        QSize natuerlich;
        // kleineGroesse is handed over as the rule that turns the natural size into the size to
        // decode to. If this read fails or gives no size, the whole picture is tried below.
        if (ladeBildVerkleinert(Datei, klein, kleineGroesse, &natuerlich) && !natuerlich.isEmpty()) {
            QImage kopie = klein.pictureTo();
            if (!kopie.isNull()) {
                m_natuerlich = natuerlich;
                // A copy still being made belongs to the picture before.
                ++m_kopieNr;
                passeVorschauAn();
                // The number was raised first, so a worker still busy with the previous picture
                // delivers a copy that kopieFertig discards.
                nimmKopie(kopie);
                return true;
            }
        }
    }
    if (!bild)
        bild = pictureCache().picture(Datei);
    // Up to here the size, the copy and m_voll of the previous picture are untouched, so after a
    // failure CmdSuchen_Click can return to the old file just by restoring its name.
    if (!bild || !bild->isCreated() || bild->Width() <= 0 || bild->Height() <= 0) {
        // No reason is kept for a missing file, nor for a picture that was delivered but has no
        // usable area.
        m_ladefehler = bild || letzteBilddateiFehlte() ? QString() : letzterLadefehler();
        m_leseAbgebrochen = warten.brokenOff();
        return false;
    }
    m_natuerlich = QSize(bild->Width(), bild->Height());
    // Emptied so that kopieBereit stops answering with the old picture's copy and waits for the
    // new one.
    m_klein = QImage();
    m_voll = bild;
    ++m_kopieNr;
    m_bild->leereVorschau();
    passeVorschauAn();
    // The constructor loads before the window is visible; the copy is then started by showEvent or
    // made directly in kopieBereit.
    if (isVisible())
        macheKopie();
    return true;
}

void FrmFrageBild::macheKopie()
{
    // One copy at a time. If the picture changes while one is being made, kopieFertig calls here
    // again for the new m_voll.
    if (!m_voll || m_kopieLaeuft)
        return;
    m_kopieLaeuft = true;
    // The shared pointer keeps the picture alive in the worker even when the dialog drops m_voll
    // or is destroyed.
    const std::shared_ptr<const cDIBSection> bild = m_voll;
    const int nr = m_kopieNr;
    const QPointer<FrmFrageBild> ziel(this);
    const auto mache = [bild, nr, ziel] {
        QImage klein = verkleinert(*bild);
        // The result travels through the event queue to the application's thread, and only there
        // is the dialog pointer tested and used. qApp is the receiver because the dialog may be
        // gone by then.
        QMetaObject::invokeMethod(
            qApp,
            [ziel, nr, klein = std::move(klein)] {
                if (ziel)
                    ziel->kopieFertig(nr, klein);
            },
            Qt::QueuedConnection);
    };
    // The workers go with the application, which waits for them. Where the system lets the
    // program start no thread, the copy is made here.
    static QPointer<workerthreads::OwnedWorkers> arbeiter;
    if (!arbeiter)
        arbeiter = new workerthreads::OwnedWorkers(qApp, 1);
    // Even when the copy is made on this thread, its result is queued, so kopieFertig does not run
    // inside macheKopie.
    if (!arbeiter->workers.start(mache))
        mache();
}

void FrmFrageBild::kopieFertig(int Nr, const QImage &Klein)
{
    m_kopieLaeuft = false;
    // Example: copy 4 is being made when another file is chosen and m_kopieNr becomes 5. Copy 4 is
    // dropped here and macheKopie starts on the new picture, or does nothing if that one came
    // reduced and left m_voll empty.
    if (Nr != m_kopieNr) {
        // Another picture was chosen meanwhile.
        macheKopie();
        return;
    }
    nimmKopie(Klein);
}

void FrmFrageBild::nimmKopie(const QImage &Klein)
{
    // The whole picture is no longer needed by the dialog. With m_voll empty, later calls of
    // macheKopie have nothing to do.
    m_voll.reset();
    m_klein = Klein;
    m_bild->zeigeVorschau(m_klein);
    // The previews asked for meanwhile.
    const auto ausstehend = std::exchange(m_ausstehend, {});
    // The waiting spell ends before the builders run; each one opens its own.
    m_wartet.reset();
    // The list was moved out first, so a builder may note itself again without disturbing this
    // loop. Each passes its own checks anew, and one whose tab has been left meanwhile does
    // nothing.
    for (void (FrmFrageBild::*bau)() : ausstehend)
        (this->*bau)();
}

// Answers whether a preview can be drawn now. In a shown dialog that has a picture but no copy
// yet, Bau is noted and nimmKopie calls it later, so a builder simply returns on false.
bool FrmFrageBild::kopieBereit(void (FrmFrageBild::*Bau)())
{
    if (!m_klein.isNull())
        return true;
    if (m_natuerlich.isEmpty())
        return false;
    if (!isVisible() && m_voll) {
        // Not shown: nothing waits on the event loop, the copy is made at once.
        ++m_kopieNr;
        // The raised number makes a copy still under way obsolete, so its flag can be cleared and
        // the new copy delivered directly.
        m_kopieLaeuft = false;
        kopieFertig(m_kopieNr, verkleinert(*m_voll));
        return !m_klein.isNull();
    }
    // The preview follows once the reduced copy is there; busy till then.
    if (std::find(m_ausstehend.begin(), m_ausstehend.end(), Bau) == m_ausstehend.end())
        m_ausstehend.push_back(Bau);
    // One spell covers all noted builders. Until nimmKopie ends it, OK, Cancel and closing do
    // nothing.
    if (!m_wartet)
        m_wartet = std::make_unique<Beschaeftigt>(this);
    macheKopie();
    return false;
}

bool FrmFrageBild::vorschauUngesehen() const
{
    // True only for a visible dialog showing another tab. A dialog that is not shown gives false,
    // so its previews are built on request.
    return isVisible() && SSTab1->currentWidget() != m_animation;
}

void FrmFrageBild::showEvent(QShowEvent *Ereignis)
{
    QDialog::showEvent(Ereignis);
    // Starts the copy that verarbeiteBild put off while the window was hidden; without a whole
    // picture in m_voll it does nothing.
    macheKopie();
}

void FrmFrageBild::passeVorschauAn()
{
    const BildTyp *b = satz();
    m_bild->passeVorschauAn(m_natuerlich, b ? QSize(b->Width, b->Height) : QSize());
}

QImage FrmFrageBild::vorschauBild(int vWidth, int vHeight) const
{
    // Fitted from the natural size, because the copy's sides are rounded and its proportions
    // slightly off. The callers have made sure through kopieBereit that m_klein is there.
    const QSize f = cDIBSection::fitSize(m_natuerlich.width(), m_natuerlich.height(), vWidth, vHeight);
    return m_klein.scaled(f, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void FrmFrageBild::machVorschau(Effektart Art)
{
    switch (Art) {
    case Effektart::Keine:
        break;
    case Effektart::Lake:
        machLake();
        break;
    case Effektart::Rain:
    case Effektart::Snow:
        machRainSnow();
        break;
    case Effektart::UnderWater:
        machUnderwater();
        break;
    case Effektart::Pano:
        machPano();
        break;
    }
}

void FrmFrageBild::machLake()
{
    // kopieBereit must stand last: it notes the request and starts the copy, which must not happen
    // while loading or for a tab nobody sees. The other three builders keep the same order.
    if (Laedt || vorschauUngesehen() || !kopieBereit(&FrmFrageBild::machLake))
        return;
    Beschaeftigt sanduhr(this);
    // The animation tab calls back for the picture at whatever size it needs, and each time gets
    // it scaled from the reduced copy.
    m_lakeBild = m_animation->baueLake([this](int w, int h) { return vorschauBild(w, h); });
    ++m_bauten;
}

void FrmFrageBild::machRainSnow()
{
    if (Laedt || vorschauUngesehen() || !kopieBereit(&FrmFrageBild::machRainSnow))
        return;
    Beschaeftigt sanduhr(this);
    m_animation->baueRainSnow([this](int w, int h) { return vorschauBild(w, h); });
    ++m_bauten;
}

void FrmFrageBild::machUnderwater()
{
    if (Laedt || vorschauUngesehen() || !kopieBereit(&FrmFrageBild::machUnderwater))
        return;
    Beschaeftigt sanduhr(this);
    m_animation->baueUnderwater([this](int w, int h) { return vorschauBild(w, h); });
    ++m_bauten;
}

void FrmFrageBild::machPano()
{
    if (Laedt || vorschauUngesehen() || !kopieBereit(&FrmFrageBild::machPano))
        return;
    Beschaeftigt sanduhr(this);
    m_animation->bauePano([this](int w, int h) { return vorschauBild(w, h); });
    ++m_bauten;
}

// ---- OK and the buttons ------------------------------------------------------------------------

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
    m_hyperlink->speichere(*b);
    // Kept in a local because the same frame may go to other pictures further down.
    const QString rahmen = m_rahmen->rahmenstring();
    b->Rahmenstring() = rahmen;
    const EffektWerte effekt = m_animation->effektWerte();
    b->Effektstring() = schreibeEffektstring(effekt);
    m_bild->speichere(*b);

    // Without a picture the sizes stay as they are.
    if (!m_natuerlich.isEmpty()) {
        // Held in 64 bits so that alsInteger sees the true size and clamps it.
        const qint64 breite = m_natuerlich.width(), hoehe = m_natuerlich.height();
        b->OriginalBreite = alsInteger(breite);
        b->OriginalHoehe = alsInteger(hoehe);
        if (effekt.Art == Effektart::Lake) {
            const double grenze = m_animation->lakeGrenze();
            // The lake makes the picture higher or lower by (limit + 50) percent: with a limit of
            // 70, a height of 600 becomes 720. The proportional fit below works with this height.
            b->OriginalHoehe = alsInteger(picmath::Nearest((grenze + 50.0) * b->OriginalHoehe / 100.0));
        }
        if (m_bild->proportional()) {
            qint32 w = 0, h = 0, ax = 0, ay = 0;
            // Fits the picture's proportions into the width and height the record holds by now;
            // the position results ax and ay are not used.
            BerechneProportional(b->Width, b->Height, b->OriginalBreite, b->OriginalHoehe, w, h, 0, 0, ax, ay);
            b->Width = alsInteger(w);
            b->Height = alsInteger(h);
        }
        // Runs after the proportional step and overwrites its result, so the original size wins
        // when both switches are on.
        if (m_bild->originalgroesse()) {
            qint32 w = qint32(breite), h = qint32(hoehe);
            if (breite > kGroessteZahl || hoehe > kGroessteZahl) {
                // Too large for the record: the largest size of its proportions that fits.
                qint32 ax = 0, ay = 0;
                // Clamping each side alone would distort the picture. 65534 x 20000 becomes 32767
                // x 10000 this way, not 32767 x 20000.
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

    if (m_rahmen->fuerAlle()) {
        // Copies the frame string alone, and skips slots whose Frei is not 0. The lambda holds its
        // own copy of the text, and b is not used after this.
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

// QDialog's accept and reject both end in this virtual method, so the test and the halt of the
// animation apply to every way of closing.
void FrmFrageBild::done(int Ergebnis)
{
    // Esc and the close box too wait for the work in hand.
    if (beschaeftigt())
        return;
    m_animation->halteAn();
    QDialog::done(Ergebnis);
}

void FrmFrageBild::cmdHilfe_Click()
{
    zeigeHilfe(QStringLiteral("bild einfügen.htm"));
}

void FrmFrageBild::CmdSuchen_Click()
{
    // The file choice starts from the current picture's folder, if that file still exists.
    if (ExistFileOrFolder(BildDatei, true)) {
        QString ordner, name;
        TeilePfad(BildDatei, ordner, name);
        Optionen.BildOrdner = ordner;
    }
    Optionen.ExplorerAufruf = 1;
    Optionen.ExplorerModus = QStringLiteral("normal");
    // Without a chooser, or when it returns an empty list, the name is empty and the current
    // picture stays.
    const QString datei = m_waehle ? m_waehle().value(0) : QString();
    if (datei.isEmpty() || !ExistFileOrFolder(datei, true))
        return;
    // Kept for the two ways back below: a read broken off and a file that gives no picture.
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
            bool gelesen = false;
            {
                // The inner block ends the served wait before the conversion is saved and any
                // message appears.
                ServedWait warten(this);
                gelesen = ladeBildInDib(bild, BildDatei);
                // A read broken off takes nothing.
                if (warten.brokenOff()) {
                    BildDatei = vorher;
                    OK->setEnabled(!BildDatei.isEmpty());
                    return;
                }
            }
            if (gelesen) {
                // From a.wmf this gives a.jpg, or a1.jpg when that name is taken, so an existing
                // file is not overwritten.
                const QString jpeg = orbikvorschau::freierJpegName(BildDatei, belegt);
                if (!jpeg.isEmpty() && SpeicherDib(bild, jpeg, 98)) {
                    // From here on the converted file is the element's picture; the original
                    // remains on disk.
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
    // Also reports a file whose read for the conversion failed, since that case passes through
    // above without a message.
    if (!verarbeiteBild(BildDatei)) {
        // A file that gives no picture is not taken; one whose read the user broke off is not
        // taken either, and nothing is said.
        if (!m_leseAbgebrochen)
            Meldung(ladefehlertext(BildDatei, m_ladefehler), meldung::Information, QStringLiteral("Warnung"));
        BildDatei = vorher;
        OK->setEnabled(!BildDatei.isEmpty());
    }
}

void FrmFrageBild::ChkProportional_Click()
{
    // Only the preview follows the switch at once; the stored size is worked out in OK_Click.
    passeVorschauAn();
}

void FrmFrageBild::SSTab1_Click()
{
    // Index 3 is the animation tab. Previews refused while it was hidden get their chance when it
    // comes to the front.
    if (SSTab1->currentIndex() == 3)
        m_animation->zeigeGewaehlte();
}
