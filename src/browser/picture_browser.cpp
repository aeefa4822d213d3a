#include "browser/picture_browser.h"

#include "base/globals.h"
#include "base/general_helpers.h"
#include "base/message.h"
#include "base/program_options.h"
#include "browser/browser_popup_menu.h"
#include "browser/core/browser_file_types.h"
#include "browser/core/browser_layout.h"
#include "browser/core/decoded_pictures.h"
#include "browser/core/thumb_grid.h"
#include "browser/core/thumbnail_service.h"
#include "browser/thumb_grid_widget.h"
#include "browser/core/browser_options.h"
#include "elements/dialog_owner.h"
#include "elements/folder_lists.h"
#include "platform/app_paths.h"

#include <QApplication>
#include <QMouseEvent>
#include "platform/sound/media_control.h"
#include <cmath>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

QStringList GewaehlteDatei;
QString TempPfad;

namespace {

QPointer<FrmBildviewer> s_instanz;

// The window while it is shown for another window: a dialog of that one, sizeable, with its
// minimise and maximise boxes.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                         | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// Heights of the design, in pixels.
constexpr int FrameHoehe = 975 / browserlayout::TwipsProPixel;
constexpr int StatusHoehe = 285 / browserlayout::TwipsProPixel;
constexpr int ToolbarHoehe = 24;
constexpr int InfoHoehe = 120;

// The strip beside the template catalogue: an open album drawn on a blue ground.
class Vorlagenstreifen : public QWidget {
public:
    explicit Vorlagenstreifen(QWidget *parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient verlauf(0, 0, 0, height());
        verlauf.setColorAt(0, QColor(0x1f, 0x3a, 0x68));
        verlauf.setColorAt(1, QColor(0x8a, 0xa8, 0xd8));
        p.fillRect(rect(), verlauf);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF buch(20, 40, width() - 40, 90);
        p.setPen(QPen(QColor(0x40, 0x28, 0x10), 2));
        p.setBrush(QColor(0x8b, 0x5a, 0x2b));
        p.drawRoundedRect(buch.adjusted(-4, -4, 4, 4), 4, 4);
        p.setBrush(QColor(0xf4, 0xee, 0xdc));
        const QRectF links(buch.left(), buch.top(), buch.width() / 2 - 1, buch.height());
        const QRectF rechts(buch.center().x() + 1, buch.top(), buch.width() / 2 - 1, buch.height());
        p.drawRect(links);
        p.drawRect(rechts);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6f, 0x9f, 0x5f));
        p.drawRect(links.adjusted(8, 10, -8, -40));
        p.setBrush(QColor(0xd0, 0x80, 0x50));
        p.drawRect(rechts.adjusted(8, 30, -8, -12));
        p.setPen(Qt::white);
        QFont f = font();
        f.setBold(true);
        f.setPointSize(f.pointSize() + 3);
        p.setFont(f);
        p.drawText(QRect(0, 150, width(), 60), Qt::AlignHCenter | Qt::TextWordWrap, QStringLiteral("Album-\nvorlagen"));
    }
};

QString ordnerFehler(const QString &pfad)
{
    const QFileInfo info(pfad);
    if (!info.exists())
        return QStringLiteral("Pfad nicht gefunden");
    if (!info.isDir())
        return QStringLiteral("Kein Verzeichnis");
    return QStringLiteral("Zugriff verweigert");
}

bool zeigbarerOrdner(const QString &pfad)
{
    const QFileInfo info(pfad);
    return !pfad.trimmed().isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

QString sauber(const QString &pfad)
{
    return QDir::cleanPath(QDir(pfad).absolutePath());
}

// The folder itself or the nearest folder above it that can be shown; the home folder when
// there is none.
QString naechsterZeigbarerOrdner(const QString &pfad)
{
    QString p = sauber(pfad);
    while (!zeigbarerOrdner(p)) {
        const QString oben = QFileInfo(p).path();
        if (oben == p)
            return sauber(QDir::homePath());
        p = oben;
    }
    return p;
}

} // namespace

FrmBildviewer::FrmBildviewer(QWidget *parent, bool auswahlfenster)
    : QWidget(parent, Qt::Window), m_auswahlfenster(auswahlfenster)
{
    setObjectName(QStringLiteral("FrmBildviewer"));
    setWindowTitle(QStringLiteral("MirvoMirvo Explorer"));
    // The design size, 11325 x 9780 twips.
    resize(11325 / browserlayout::TwipsProPixel, 9780 / browserlayout::TwipsProPixel);
    baueSteuerelemente();
    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FrmBildviewer::fokusfensterGewechselt);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            m_vorherProgrammfenster = false;
    });
    ladeFenster();
}

FrmBildviewer::~FrmBildviewer()
{
    qApp->removeEventFilter(this);
}

FrmBildviewer *FrmBildviewer::instanz()
{
    if (!s_instanz)
        s_instanz = new FrmBildviewer();
    return s_instanz;
}

FrmBildviewer *FrmBildviewer::vorhandeneInstanz()
{
    return s_instanz;
}

void FrmBildviewer::verwerfeInstanz()
{
    delete s_instanz;
    FrmMenue::entlade();
}

void FrmBildviewer::baueSteuerelemente()
{
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setFixedHeight(ToolbarHoehe);
    tbToolBar->setMovable(false);
    baueWerkzeugleiste();
    baueMedienspieler();

    Drive1 = new ordnerlisten::Ortsauswahl(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    ordnerlisten::fuelleOrte(Drive1);
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_laufwerkSperre)
            Drive1_Change();
    });

    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    connect(Dir1, &QListWidget::itemActivated, this, &FrmBildviewer::Dir1_DblClick);

    TxtFileinfo = new QPlainTextEdit(this);
    TxtFileinfo->setObjectName(QStringLiteral("TxtFileinfo"));
    TxtFileinfo->setReadOnly(true);

    picLinks = new Vorlagenstreifen(this);
    picLinks->setObjectName(QStringLiteral("picLinks"));
    picLinks->hide();

    Picture2 = new GitterFlaeche(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->beiDruck = [this](QMouseEvent *e) {
        Picture2_MouseDown(e->button(), thumbgitter::umschaltVon(e->modifiers()), int(std::lround(e->position().x())),
                           int(std::lround(e->position().y())));
    };
    Picture2->beiLoslassen = [this](QMouseEvent *e) { Picture2_MouseUp(e->button()); };
    Picture2->beiZiehen = [this] { ziehen(); };
    Picture2->beiDoppelklick = [this](QMouseEvent *) { Picture2_DblClick(); };
    // The wheel over the grid scrolls it as it does over the scroll bar.
    Picture2->beiRad = [this](QWheelEvent *e) { QCoreApplication::sendEvent(VScroll1, e); };
    m_erzeuger = new ThumbnailErzeuger(this);
    m_vorrat = new Bildvorrat(this);
    connect(m_erzeuger, &ThumbnailErzeuger::thumbnailFertig, this, &FrmBildviewer::thumbnailFertig);
    Picture2->setFocusPolicy(Qt::StrongFocus);

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setFixedWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    VScroll1->setRange(0, 0);
    // The grid follows its scroll bar at once.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int wert) {
        if (wert != ErsteZeile && ZellenBreite > 0)
            ZeigeBilder();
    });

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFixedHeight(FrameHoehe);
    Label1 = new QLabel(QStringLiteral("Dateiname(n):"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(105 / browserlayout::TwipsProPixel, 285 / browserlayout::TwipsProPixel - 4);
    Label1->adjustSize();
    txtDateiname = new QLineEdit(Frame1);
    txtDateiname->setObjectName(QStringLiteral("txtDateiname"));
    txtDateiname->setGeometry(browserlayout::TextLinks, 195 / browserlayout::TwipsProPixel, 200,
                              315 / browserlayout::TwipsProPixel);
    Label2 = new QLabel(QStringLiteral("Dateityp:"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(105 / browserlayout::TwipsProPixel, 645 / browserlayout::TwipsProPixel - 4);
    Label2->adjustSize();
    cmbPattern = new QComboBox(Frame1);
    cmbPattern->setObjectName(QStringLiteral("cmbPattern"));
    cmbPattern->setGeometry(browserlayout::ListeLinks, 585 / browserlayout::TwipsProPixel, 200,
                            cmbPattern->sizeHint().height());
    connect(cmbPattern, &QComboBox::currentIndexChanged, this, [this] { cmbPattern_Click(); });
    cmdOeffnen = new QPushButton(QStringLiteral("Öffnen"), Frame1);
    cmdOeffnen->setObjectName(QStringLiteral("cmdOeffnen"));
    cmdOeffnen->setGeometry(0, 195 / browserlayout::TwipsProPixel, browserlayout::KnopfBreite, browserlayout::KnopfHoehe);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), Frame1);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    cmdAbbrechen->setGeometry(0, 585 / browserlayout::TwipsProPixel, browserlayout::KnopfBreite,
                              browserlayout::KnopfHoehe);
    for (QPushButton *b : {cmdOeffnen, cmdAbbrechen})
        b->setAutoDefault(false);
    connect(cmdOeffnen, &QPushButton::clicked, this, &FrmBildviewer::cmdOeffnen_Click);
    // Return in the name box opens what it names, as in a file dialog: a folder typed there in
    // the chooser and in the browser alike, a file only in a chooser (the browser shown for
    // browsing is not closed by it).
    connect(txtDateiname, &QLineEdit::returnPressed, this, [this] {
        if (oeffneGetipptenOrdner())
            return;
        if (m_modal && cmdOeffnen->isVisibleTo(this) && cmdOeffnen->isEnabled())
            cmdOeffnen_Click();
    });
    connect(cmdAbbrechen, &QPushButton::clicked, this, &FrmBildviewer::cmdAbbrechen_Click);

    picStatus = new QWidget(this);
    picStatus->setObjectName(QStringLiteral("picStatus"));
    lblStatus = new QLabel(QStringLiteral("OK"), picStatus);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ProgressBar1 = new QProgressBar(picStatus);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &FrmBildviewer::Timer1_Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(600);
    connect(Timer2, &QTimer::timeout, this, &FrmBildviewer::Timer2_Timer);

    m_dirPfad = sauber(QDir::homePath());
    Dir1Refresh();
    setzeDrive1(m_dirPfad);
}

void FrmBildviewer::ladeFenster()
{
    // option.mir; when it cannot be read, the browser says so once and goes on with the defaults.
    const QString datei = explorerOptionenDatei();
    QString fehler;
    if (!leseExplorerOptionen(datei, ExplorerOptionen, &fehler))
        Meldung(QStringLiteral("Fehler beim speichern der Optionen: ") + datei + QChar(13) + fehler, meldung::NurOk);
    File1.setPattern(dateitypen::allePictures());
    cmbPattern->blockSignals(true);
    cmbPattern->addItems(dateitypen::eintraege());
    cmbPattern->setCurrentIndex(-1);
    cmbPattern->blockSignals(false);
    // A stored type the list does not hold (the template chooser's, or none) gives the first
    // entry, whose pattern the file list has already: the box never stands empty.
    if (ExplorerOptionen.MusterIndex >= 0 && ExplorerOptionen.MusterIndex < cmbPattern->count())
        cmbPattern->setCurrentIndex(ExplorerOptionen.MusterIndex);
    else if (cmbPattern->count() > 0)
        cmbPattern->setCurrentIndex(0);
    Form_Activate();
}

bool FrmBildviewer::setzeDir1Path(const QString &pfad)
{
    if (!zeigbarerOrdner(pfad))
        return false;
    const QString neu = sauber(pfad);
    const bool geaendert = neu != m_dirPfad;
    m_dirPfad = neu;
    Dir1Refresh();
    if (geaendert && !WechselSperre)
        Dir1_Change();
    return true;
}

void FrmBildviewer::Dir1Refresh()
{
    ordnerlisten::fuelleOrdner(Dir1, m_dirPfad);
}

void FrmBildviewer::Dir1_DblClick(QListWidgetItem *item)
{
    if (item)
        setzeDir1Path(ordnerlisten::ordnerDerZeile(item));
}

void FrmBildviewer::setzeDrive1(const QString &ordner)
{
    const int i = ordnerlisten::ortIndex(Drive1, ordner);
    if (i >= 0 && i != Drive1->currentIndex())
        Drive1->setCurrentIndex(i);
    Drive1->setzeOrdner(i >= 0 ? ordner : m_dirPfad);
}

void FrmBildviewer::Drive1_Change()
{
    if (WechselSperre)
        return;
    const QString wurzel = Drive1->currentText();
    if (!setzeDir1Path(wurzel)) {
        Meldung(QStringLiteral("Laufwerksfehler: ") + ordnerFehler(wurzel), meldung::Ausruf,
                QStringLiteral("Laufwerk: ") + wurzel);
        // Back to the place of the folder shown, which stays.
        m_laufwerkSperre = true;
        setzeDrive1(m_dirPfad);
        m_laufwerkSperre = false;
    }
    File1.setPath(m_dirPfad);
}

void FrmBildviewer::Dir1_Change()
{
    if (WechselSperre)
        return;
    // The folder list can walk into another place (a drive cannot be left that way): the place
    // list follows without showing that place's root.
    m_laufwerkSperre = true;
    setzeDrive1(m_dirPfad);
    m_laufwerkSperre = false;
    File1.setPath(m_dirPfad); // a folder that cannot be read leaves the list as it was
    Optionen.BildOrdner = m_dirPfad;
    SetzeThumbnailOrdner();
    medienVorschau(QString());
    txtDateiname->clear();
    lblStatus->setText(QStringLiteral("OK"));
    ProgressBar1->setValue(0);
    PfadTrenner = browserlayout::pfadTrenner(m_dirPfad);
    Historie.ordnerGezeigt(m_dirPfad);
    zeigeDateiInfo();
    checkPopup();
    Picture2->leere();
    Picture2->update();
    if (File1.ListCount() == 0) {
        // Nothing to scroll: the bar keeps nothing of the folder shown before.
        VScroll1->setRange(0, 0);
        return;
    }
    Dir1Refresh();
    BerechneGitter();
    ZeigeBilder();
}

void FrmBildviewer::cmbPattern_Click()
{
    const QString text = cmbPattern->currentText();
    if (cmbPattern->currentIndex() < 0)
        return;
    File1.setPattern(dateitypen::musterFuer(text));
    if (text.toLower() != QLatin1String("albumvorlagen"))
        Form_Resize();
}

void FrmBildviewer::Form_Activate()
{
    if (Picture2->isVisible())
        Picture2->setFocus();
    if (befehlLaeuft())
        return;
    if (AktivierungUeberspringen) {
        AktivierungUeberspringen = false;
        return;
    }
    TempPfad = QDir::tempPath();
    if (TempPfad.isEmpty())
        TempPfad = QStringLiteral("/");
    if (!TempPfad.endsWith(QLatin1Char('/')))
        TempPfad += QLatin1Char('/');
    FensterModus = Optionen.ExplorerModus;
    setzeToolbarSprache();
    const bool vorlagen = FensterModus.toLower() == QLatin1String("albumvorlagen");
    const int groesse = vorlagen ? 2 : 1 + (zoomGedrueckt() ? 1 : 0);
    if (groesse == 2) {
        ZellenBreite = 402;
        ZellenHoehe = 300;
        ThumbBreite = 382;
        ThumbHoehe = 258;
    } else {
        ZellenBreite = 100;
        ZellenHoehe = 100;
        ThumbBreite = 80;
        ThumbHoehe = 60;
    }
    // Each role keeps its own size: the template chooser's columns of large previews are not
    // the picture chooser's, nor the other way round.
    if (vorlagen != m_vorlagenGroesseGilt) {
        (m_vorlagenGroesseGilt ? m_groesseVorlagen : m_groesseBilder) = size();
        m_vorlagenGroesseGilt = vorlagen;
        if (const QSize eigene = vorlagen ? m_groesseVorlagen : m_groesseBilder; eigene.isValid())
            resize(eigene);
    }

    QString start = Optionen.BildOrdner;
    if (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    bool gesetzt = false;
    if (ExistFileOrFolder(start, false) && zeigbarerOrdner(start)) {
        WechselSperre = true;
        setzeDrive1(start);
        gesetzt = sauber(start) == m_dirPfad || setzeDir1Path(start);
        if (gesetzt) {
            SetzeThumbnailOrdner();
            PfadTrenner = browserlayout::pfadTrenner(m_dirPfad);
        }
        WechselSperre = false;
    }
    if (!gesetzt) {
        // The folder this window shows, which it left as the start folder itself, is no start
        // parameter: gone since, it goes without a word.
        if (!start.trimmed().isEmpty() && sauber(start) != m_dirPfad)
            Meldung(QStringLiteral("Ungültiger Startparameter:") + QChar(13) + start + QChar(13)
                        + QStringLiteral("Erlaubt ist ein gültiges Verzeichnis"),
                    meldung::NurOk);
        const QString letzter = ExplorerOptionen.LetzterOrdner;
        if (ExistFileOrFolder(letzter, false) && zeigbarerOrdner(letzter)) {
            setzeDrive1(letzter);
            setzeDir1Path(letzter);
        } else if (!zeigbarerOrdner(m_dirPfad)) {
            // The folder shown is gone too: the nearest one above it that is there, so that the
            // next activation starts in a folder again.
            const QString da = naechsterZeigbarerOrdner(m_dirPfad);
            setzeDrive1(da);
            setzeDir1Path(da);
        } else {
            Dir1_Change();
        }
    }
    // Dir1_Change reads the file list anew (files may have come or gone while the window was
    // in the background); read once, a folder of a thousand pictures costs the window thread
    // about 10 ms each time.
    WechselSperre = false;
    checkPopup();
    Dir1_Change();
    Timer2->start();
}

void FrmBildviewer::Form_Resize()
{
    if (ZellenBreite == 0 || m_imLayout)
        return;
    m_imLayout = true;
    const bool vorlagen = FensterModus.toLower() == QLatin1String("albumvorlagen");
    browserlayout::Eingabe e;
    e.innen = size();
    e.maximiert = isMaximized();
    e.zellenBreite = ZellenBreite;
    e.zellenHoehe = ZellenHoehe;
    e.scrollBreite = VScroll1->width();
    e.frameHoehe = Frame1->height();
    e.statusHoehe = StatusHoehe;
    e.toolbarHoehe = ToolbarHoehe;
    e.laufwerkHoehe = Drive1->sizeHint().height();
    e.infoHoehe = InfoHoehe;
    // The boxes start after their labels (the design's font was smaller than today's).
    e.feldLinks = std::max(Label1->geometry().right(), Label2->geometry().right()) + 5;

    // The template chooser on screen is laid out in the size it has: a window manager may refuse
    // another width without a word, and the window would then be painted only as far as the
    // width asked for, the rest showing what lies behind it.
    const bool wieEsIst = vorlagen && isVisible();
    if (wieEsIst)
        e.maximiert = true;

    browserlayout::Ergebnis r;
    if (vorlagen) {
        picLinks->show();
        for (QWidget *w : {static_cast<QWidget *>(Dir1), static_cast<QWidget *>(Drive1),
                           static_cast<QWidget *>(TxtFileinfo), static_cast<QWidget *>(tbToolBar)})
            w->hide();
        cmbPattern->setEnabled(false);
        int i = cmbPattern->findText(dateitypen::vorlagenEintrag());
        // The browser's own file type comes back when the template chooser is done.
        if (cmbPattern->currentIndex() != i)
            m_browserMuster = cmbPattern->currentIndex();
        if (i < 0) {
            cmbPattern->addItem(dateitypen::vorlagenEintrag());
            i = cmbPattern->count() - 1;
        }
        cmbPattern->setCurrentIndex(i);
        r = browserlayout::vorlagenLayout(e);
    } else {
        picLinks->hide();
        for (QWidget *w : {static_cast<QWidget *>(Dir1), static_cast<QWidget *>(Drive1),
                           static_cast<QWidget *>(TxtFileinfo), static_cast<QWidget *>(tbToolBar)})
            w->show();
        cmbPattern->setEnabled(true);
        setWindowTitle(QStringLiteral("MirvoMirvo Explorer"));
        if (cmbPattern->currentText() == dateitypen::vorlagenEintrag())
            cmbPattern->setCurrentIndex(m_browserMuster >= 0 && m_browserMuster < cmbPattern->count() ? m_browserMuster : 0);
        r = browserlayout::browserLayout(e);
    }
    // A size the window system has refused once is not asked for again: the window is laid out
    // as it is.
    if (r.neueGroesse && r.groesse != size() && !wieEsIst) {
        if (r.groesse != m_erbeteneGroesse) {
            m_erbeteneGroesse = r.groesse;
            resize(r.groesse);
            // A size taken at once (a hidden window) is laid out now; a window on screen that
            // takes it later is laid out again by its resize event.
            if (size() != e.innen) {
                m_imLayout = false;
                Form_Resize();
                return;
            }
        }
        e.maximiert = true; // refused: the width stays
        r = vorlagen ? browserlayout::vorlagenLayout(e) : browserlayout::browserLayout(e);
    }
    m_erbeteneGroesse = QSize();
    Picture2->setGeometry(r.picture2);
    VScroll1->setGeometry(r.vscroll);
    Frame1->setGeometry(r.frame1);
    if (vorlagen) {
        setWindowTitle(QStringLiteral("MirvoMirvo Albumvorlage"));
        picLinks->setGeometry(r.picLinks);
    } else {
        tbToolBar->setGeometry(0, 0, width(), ToolbarHoehe);
        Drive1->setGeometry(r.drive1);
        Dir1->setGeometry(r.dir1);
        TxtFileinfo->setGeometry(r.fileinfo);
    }
    cmdOeffnen->move(r.knopfLinks, cmdOeffnen->y());
    cmdAbbrechen->move(r.knopfLinks, cmdAbbrechen->y());
    txtDateiname->setGeometry(std::max(browserlayout::TextLinks, e.feldLinks), txtDateiname->y(), r.textBreite,
                              txtDateiname->height());
    cmbPattern->setGeometry(std::max(browserlayout::ListeLinks, e.feldLinks), cmbPattern->y(), r.listenBreite,
                            cmbPattern->height());
    picStatus->setGeometry(0, height() - StatusHoehe, width(), StatusHoehe);
    layoutStatus();
    BerechneGitter();
    ExplorerOptionen.ScrollWert = 0;
    m_imLayout = false;
    ZeigeBilder();
}

void FrmBildviewer::layoutStatus()
{
    const int breite = picStatus->width();
    const int label = browserlayout::statusLabelBreite(breite);
    lblStatus->setGeometry(0, 0, label, picStatus->height());
    ProgressBar1->setGeometry(label, 0, breite - label, picStatus->height());
}

void FrmBildviewer::BerechneGitter()
{
    const bool vorlagen = FensterModus.toLower() == QLatin1String("albumvorlagen");
    const browserlayout::Gitter g = browserlayout::berechneGitter(Picture2->size(), ZellenBreite, ZellenHoehe,
                                                                  File1.ListCount(), ExplorerOptionen.ScrollWert,
                                                                  vorlagen);
    Spalten = g.spalten;
    Zeilen = g.zeilen;
    m_versatzAmEnde = g.versatzAmEnde;
    VScroll1->setValue(0);
    VScroll1->setRange(0, g.maximum);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(std::max(1, Zeilen - 1));
    VScroll1->setValue(g.wert);
}

void FrmBildviewer::waehleAus(const QStringList &namen)
{
    for (int i = 0; i < File1.ListCount(); ++i)
        File1.setSelected(i, namen.contains(File1.List(i)));
    ZeigeAuswahlRahmen();
    showAuswahl();
    // The tool bar and the menu follow the new selection.
    checkPopup();
}

void FrmBildviewer::showAuswahl(bool nachNeuzeichnen)
{
    const QStringList namen = File1.ausgewaehlteNamen();
    txtDateiname->setText(browserlayout::auswahlText(namen));
    // Only a file chosen by itself is opened in the player: a selection of several files (all of
    // the folder, a range) plays nothing and shows no video.
    if (namen.size() == 1 && dateitypen::istMediendatei(namen.first())) {
        medienVorschau(m_dirPfad + PfadTrenner + namen.first(), !nachNeuzeichnen);
        return;
    }
    medienVorschau(QString());
    lblStatus->setText(QStringLiteral("OK"));
    ProgressBar1->setValue(0);
}

bool FrmBildviewer::oeffneGetipptenOrdner()
{
    const QString ordner = browserlayout::getippterOrdner(m_dirPfad, txtDateiname->text(), File1.ausgewaehlteNamen());
    if (ordner.isEmpty())
        return false;
    if (!setzeDir1Path(ordner)) {
        // The box keeps the name, and the folder shown stays.
        Meldung(QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" kann nicht geöffnet werden: ")
                    + ordnerFehler(ordner),
                meldung::Ausruf, QStringLiteral("Öffnen"));
        return true;
    }
    // The folder shown already: the box is emptied as by any change of the folder.
    txtDateiname->clear();
    return true;
}

void FrmBildviewer::cmdOeffnen_Click()
{
    // A folder named in the box is opened, and the chooser stays.
    if (oeffneGetipptenOrdner())
        return;
    // Nothing chosen is no choice: the callers keep what they had, as after "Abbrechen".
    GewaehlteDatei = browserlayout::auswahlErgebnis(m_dirPfad, txtDateiname->text(), File1.ausgewaehlteNamen());
    close();
}

QStringList FrmBildviewer::gewaehlteDateien() const
{
    return browserlayout::gewaehlteDateien(m_dirPfad, txtDateiname->text(), File1.ausgewaehlteNamen());
}

void FrmBildviewer::cmdAbbrechen_Click()
{
    GewaehlteDatei.clear();
    close();
}

void FrmBildviewer::zeigeModal(QWidget *sonst)
{
    QPointer<FrmBildviewer> self(this);
    // Opened from another window (a dialog asking for a picture, the wizard, the main window),
    // the window is a dialog of that one for as long as it is shown: every window manager keeps
    // it over its caller, also over the caller's tool windows. While no window is active (the
    // window that asked has just closed, and the window manager has not yet given another the
    // focus) it stands over `sonst`; a chooser window falls back on the browser that it was
    // opened beside.
    QWidget *aufrufer = besitzerFuerDialog(sonst ? sonst : parentWidget());
    if (aufrufer == this)
        aufrufer = nullptr;
    if (aufrufer) {
        setWindowFlags(kDialogFlags);
        winId();
        if (QWindow *eigenes = windowHandle())
            eigenes->setTransientParent(aufrufer->window()->windowHandle());
    }
    m_aufrufer = aufrufer ? aufrufer->window() : nullptr;
    setWindowModality(Qt::ApplicationModal);
    show();
    m_aufrufer = nullptr;
    raise();
    activateWindow();
    QEventLoop loop;
    m_modal = &loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (!self)
        return;
    m_modal = nullptr;
    setWindowModality(Qt::NonModal);
    // The caller may go before the browser does: hidden again, the browser is a window of its own
    // and a chooser window one of its browser.
    if (aufrufer && !isVisible())
        setWindowFlags(Qt::Window);
    if (aufrufer && windowHandle())
        windowHandle()->setTransientParent(parentWidget() ? parentWidget()->window()->windowHandle() : nullptr);
}

void FrmBildviewer::merkeExplorerOptionen()
{
    // The template chooser's folder and file type are not the browser's: option.mir keeps what
    // the browser itself showed last.
    if (FensterModus.toLower() == QLatin1String("albumvorlagen"))
        return;
    ExplorerOptionen.ScrollWert = VScroll1->value();
    // A folder the file cannot hold exactly is not stored; the last one that it could stays.
    if (ordnerSpeicherbar(m_dirPfad))
        ExplorerOptionen.LetzterOrdner = m_dirPfad;
    ExplorerOptionen.MusterIndex = cmbPattern->currentIndex();
    schreibeExplorerOptionen(explorerOptionenDatei(), ExplorerOptionen);
}

void FrmBildviewer::closeEvent(QCloseEvent *event)
{
    medienVorschau(QString());
    if (NurExplorer && !m_auswahlfenster && this == s_instanz) {
        // A command still works with the window (a batch run that serves the windows between its
        // files): it is asked to stop, as by Esc, and the window goes once it has ended.
        if (befehlLaeuft()) {
            Abbruch = true;
            m_schliessenNachBefehl = true;
            event->ignore();
            return;
        }
        // The browser-alone run ends with its window.
        if (!m_entladen) {
            m_entladen = true;
            Optionen.ExplorerModus.clear();
            merkeExplorerOptionen();
            Optionen.BildOrdner = m_dirPfad;
            schreibeOptionen(optionenDatei(), Optionen);
            setAttribute(Qt::WA_DeleteOnClose);
            FrmMenue::entlade();
            QCoreApplication::quit();
        }
        event->accept();
        return;
    }
    Optionen.BildOrdner = m_dirPfad;
    hide();
    Optionen.ExplorerModus.clear();
    merkeExplorerOptionen();
    Optionen.BildOrdner = m_dirPfad;
    event->ignore();
}

void FrmBildviewer::befehlEndet()
{
    if (--m_befehle > 0 || !m_schliessenNachBefehl)
        return;
    m_schliessenNachBefehl = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void FrmBildviewer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_modal)
        m_modal->quit();
}

void FrmBildviewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The focus that the show brings is no return from another window.
    m_fokusNachZeigen = true;
    Form_Activate();
    // Centred on the window it was opened from, in the size of its role, at every show: a
    // chooser opens at one place over its caller each time.
    const QWidget *besitzer = m_aufrufer ? m_aufrufer.data()
                                         : (parentWidget() ? parentWidget()->window() : QApplication::activeWindow());
    stelleUeber(this, besitzer && besitzer != this ? besitzer : nullptr);
}

void FrmBildviewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FrmBildviewer::fokusfensterGewechselt(QWindow *jetzt)
{
    // Popups (the lists' drop-downs, menus) and a moment without a focus window are no change
    // of window; leaving the program is seen through the application's state.
    if (!jetzt || (jetzt->flags() & Qt::Popup) == Qt::Popup || jetzt->type() == Qt::ToolTip)
        return;
    QWindow *eigenes = windowHandle();
    const bool warProgrammfenster = m_vorherProgrammfenster;
    const bool warEigenes = m_vorherEigenes;
    m_vorherProgrammfenster = true;
    m_vorherEigenes = jetzt == eigenes;
    if (jetzt != eigenes) {
        m_fokusNachZeigen = false;
        return;
    }
    if (m_fokusNachZeigen) {
        m_fokusNachZeigen = false;
        return;
    }
    // A return from another window of the program.
    if (warProgrammfenster && !warEigenes && isVisible())
        Form_Activate();
}

bool FrmBildviewer::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type typ = event->type();
    if (watched == ProgressBar1 && typ == QEvent::MouseButtonPress && ProgressBar1)
        ProgressBar1_MouseDown(int(static_cast<QMouseEvent *>(event)->position().x()));
    if (typ == QEvent::KeyPress || typ == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Each key once: where it arrives first, at the control with the focus, or at the window
        // when none of its controls has it (a key that a control passes on to its parents comes
        // by again).
        QWidget *ziel = QApplication::focusWidget();
        if (!ziel || ziel->window() != this)
            ziel = this;
        if (watched == ziel && !k->isAutoRepeat()) {
            const Qt::KeyboardModifiers umschalt = k->modifiers() & ~Qt::KeypadModifier;
            if (typ == QEvent::KeyPress) {
                m_gedrueckt.insert(k->key(), umschalt);
            } else if (m_gedrueckt.contains(k->key())) {
                // The keys held with it when it went down count: Ctrl+A is Ctrl+A also when Ctrl
                // comes up first. A key that went down in another window (the answer to a
                // question) does nothing here.
                tasteLosgelassen(k->key(), m_gedrueckt.take(k->key()) | umschalt);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmBildviewer::tasteLosgelassen(int taste, Qt::KeyboardModifiers umschalt)
{
    const bool ohne = umschalt == Qt::NoModifier;
    const bool strg = umschalt == Qt::ControlModifier;
    const bool imNamensfeld = QApplication::focusWidget() == txtDateiname;
    const bool buchstabe = taste >= Qt::Key_A && taste <= Qt::Key_Z;
    // The file-name box edits its own text with the letters and Ctrl+A, C, V and X.
    if (imNamensfeld && buchstabe && (ohne || strg))
        return;
    if (ohne) {
        switch (taste) {
        case Qt::Key_Escape:
            Abbruch = true;
            return;
        case Qt::Key_F5:
            Dir1_Change();
            return;
        case Qt::Key_Delete:
            MenueGeklickt(QStringLiteral("Löschen"));
            return;
        case Qt::Key_F6:
            leereThumbnailCache();
            return;
        default:
            break;
        }
        if (buchstabe) {
            const int zeile = browserlayout::buchstabenZeile(File1.namen(), QChar(char16_t(taste)), Spalten,
                                                             VScroll1->maximum());
            if (zeile >= 0)
                VScroll1->setValue(zeile);
        }
        return;
    }
    if (!strg)
        return;
    switch (taste) {
    case Qt::Key_C:
        if (popupEintragAktiv(QStringLiteral("Kopieren")))
            MenueGeklickt(QStringLiteral("Kopieren"));
        break;
    case Qt::Key_V:
        if (popupEintragAktiv(QStringLiteral("Einfügen")))
            MenueGeklickt(QStringLiteral("Einfügen"));
        break;
    case Qt::Key_X:
        if (popupEintragAktiv(QStringLiteral("Ausschneiden")))
            MenueGeklickt(QStringLiteral("Ausschneiden"));
        break;
    case Qt::Key_A:
        File1.alleAuswaehlen();
        ZeigeAuswahlRahmen();
        showAuswahl();
        // The tool bar and the menu follow the new selection.
        checkPopup();
        break;
    default:
        break;
    }
}

void FrmBildviewer::leereThumbnailCache()
{
    // Only a cache folder inside the program folder is emptied.
    if (ThumbOrdner.isEmpty() || !ThumbOrdner.contains(apppaths::programFolder().chopped(1)))
        return;
    const QDir ordner(ThumbOrdner);
    const QStringList bilder = ordner.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    if (bilder.isEmpty())
        return;
    for (const QString &b : bilder) {
        if (!QFile::remove(ordner.filePath(b)))
            return;
    }
    File1.Refresh();
    ZeigeBilder();
}
