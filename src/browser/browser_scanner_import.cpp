// The import of one picture from a scanner or camera: the choice of the device, the
// acquisition into "MirvoMirvotest.bmp" of the program folder off the window thread, and the
// save under a name the user chooses. The browser and the main window take no input meanwhile,
// and get it back whatever the outcome.

#include "browser/browser_scanner_import.h"

#include "base/globals.h"
#include "base/message.h"
#include "browser/core/browser_layout.h"
#include "browser/picture_browser.h"
#include "elements/served_wait.h"
#include "picture/picture_loading.h"
#include "picture/picture_saving.h"
#include "platform/hook.h"
#include "platform/scan/scanner.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Without a dialog every save counts as cancelled.
Hook<QString(const ScanSpeicherAnfrage &)> scanSpeicherHook{"ScanSpeicherDialog"};

QWidget *hauptfenster()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmMDI"))
            return w;
    }
    return nullptr;
}

// The windows' input and the pointer, given back when the import ends on any path.
class Sperre {
public:
    Sperre(QWidget *browser, QWidget *haupt) : m_browser(browser), m_haupt(haupt)
    {
        if (m_haupt)
            m_haupt->setEnabled(false);
        m_browser->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Sperre()
    {
        QApplication::restoreOverrideCursor();
        if (m_haupt)
            m_haupt->setEnabled(true);
        if (m_browser)
            m_browser->setEnabled(true);
    }
    Sperre(const Sperre &) = delete;
    Sperre &operator=(const Sperre &) = delete;

private:
    QPointer<QWidget> m_browser, m_haupt;
};

// A dialog of the import: owned by nobody (its owner is disabled) and shown over the browser.
void ueber(QDialog &d, QWidget *browser)
{
    d.setWindowModality(Qt::ApplicationModal);
    d.adjustSize();
    d.move(browser->frameGeometry().center() - d.rect().center());
}

// The device choice; "" when it was cancelled.
QString waehleQuelle(QWidget *browser, const QList<scanner::Geraet> &geraete)
{
    QDialog d;
    d.setObjectName(QStringLiteral("frmScanQuelle"));
    d.setWindowTitle(QStringLiteral("Quelle wählen"));
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(QStringLiteral("Scanner oder Kamera:"), &d));
    auto *liste = new QListWidget(&d);
    liste->setObjectName(QStringLiteral("lstQuellen"));
    for (const scanner::Geraet &g : geraete) {
        auto *e = new QListWidgetItem(g.beschreibung.isEmpty() ? g.name : g.beschreibung + QStringLiteral(" (")
                                                                              + g.name + QLatin1Char(')'));
        e->setData(Qt::UserRole, g.name);
        liste->addItem(e);
    }
    liste->setCurrentRow(0);
    liste->setMinimumWidth(420);
    layout->addWidget(liste);
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Auswählen"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(liste, &QListWidget::itemActivated, &d, &QDialog::accept);
    layout->addWidget(knoepfe);
    ueber(d, browser);
    if (d.exec() != QDialog::Accepted || !liste->currentItem())
        return QString();
    return liste->currentItem()->data(Qt::UserRole).toString();
}

// The acquisition on a thread of its own, with a progress bar and a cancel button.
scanner::Ergebnis erfasse(QWidget *browser, const QString &geraet, QImage &bild, QString &fehler)
{
    scanner::Lauf lauf;
    scanner::Ergebnis ergebnis = scanner::Ergebnis::Fehler;
    QThread *faden = QThread::create([&] { ergebnis = scanner::holeBild(geraet, bild, lauf, &fehler); });

    QDialog d;
    d.setObjectName(QStringLiteral("frmScanFortschritt"));
    d.setWindowTitle(QStringLiteral("Import Kamera / Scanner"));
    auto *layout = new QVBoxLayout(&d);
    layout->addWidget(new QLabel(QStringLiteral("Das Bild wird eingelesen ..."), &d));
    auto *balken = new QProgressBar(&d);
    balken->setObjectName(QStringLiteral("ProgressBar1"));
    balken->setRange(0, 100);
    balken->setMinimumWidth(280);
    layout->addWidget(balken);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), &d);
    abbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    layout->addWidget(abbrechen, 0, Qt::AlignRight);
    // Cancel (also Esc or the window's close) asks the acquisition to stop; the dialog closes
    // once it has.
    QObject::connect(abbrechen, &QPushButton::clicked, &d, [&] {
        lauf.abbruch = true;
        abbrechen->setEnabled(false);
    });
    QObject::connect(&d, &QDialog::rejected, &d, [&] { lauf.abbruch = true; });
    QTimer anzeige;
    anzeige.setInterval(100);
    QObject::connect(&anzeige, &QTimer::timeout, &d, [&] { balken->setValue(lauf.fortschritt); });
    QObject::connect(faden, &QThread::finished, &d, [&] { d.accept(); });
    ueber(d, browser);
    anzeige.start();
    faden->start();
    // A thread the system refused never runs: nothing to wait for.
    if (!faden->isRunning() && !faden->isFinished()) {
        delete faden;
        fehler = QStringLiteral("Das System lässt keinen weiteren Prozess zu.");
        return scanner::Ergebnis::Fehler;
    }
    while (!faden->isFinished()) {
        d.exec();
        if (!faden->isFinished())
            lauf.abbruch = true;
    }
    faden->wait();
    delete faden;
    if (lauf.abbruch && ergebnis == scanner::Ergebnis::Ok)
        ergebnis = scanner::Ergebnis::Abgebrochen;
    return ergebnis;
}

bool schreibbareEndung(const QString &datei)
{
    const QString e = datei.right(4).toLower();
    return e == QLatin1String(".jpg") || e == QLatin1String("jpeg") || e == QLatin1String(".bmp")
           || e == QLatin1String(".png") || e == QLatin1String(".tif") || e == QLatin1String("tiff");
}

} // namespace

void setzeScanSpeicherDialog(ScanSpeicherDialog Dialog)
{
    scanSpeicherHook.set(std::move(Dialog));
}

void FrmBildviewer::ImportTwain()
{
    Befehlsmarke marke(*this);
    Sperre sperre(this, NurExplorer ? nullptr : hauptfenster());
    const QString zwischendatei = AppPfad + QLatin1String(ScanDateiname);
    struct Aufraeumen {
        QString datei;
        bool behalten = false;
        ~Aufraeumen()
        {
            if (!behalten)
                QFile::remove(datei);
        }
    } aufraeumen{zwischendatei};

    // The device.
    QList<scanner::Geraet> geraete;
    QString fehler;
    if (!scanner::geraete(geraete, &fehler)) {
        Meldung(QStringLiteral("Der Zugang zu Scannern und Kameras (SANE) konnte nicht gestartet werden: ") + fehler,
                meldung::Ausruf, QStringLiteral("Import Kamera / Scanner"));
        return;
    }
    if (geraete.isEmpty()) {
        Meldung(QStringLiteral("Es wurde kein Scanner und keine Kamera gefunden."), meldung::Information,
                QStringLiteral("Import Kamera / Scanner"));
        return;
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const QString geraet = waehleQuelle(this, geraete);
    QApplication::restoreOverrideCursor();
    if (geraet.isEmpty())
        return;

    // The acquisition into the program folder's bitmap.
    QImage bild;
    const scanner::Ergebnis ergebnis = erfasse(this, geraet, bild, fehler);
    if (ergebnis == scanner::Ergebnis::Abgebrochen)
        return;
    if (ergebnis != scanner::Ergebnis::Ok) {
        Meldung(QStringLiteral("Das Bild konnte nicht eingelesen werden: ") + fehler, meldung::Ausruf,
                QStringLiteral("Import Kamera / Scanner"));
        return;
    }
    if (!SpeicherBilddatei(bild, zwischendatei, 90)) {
        Meldung(QStringLiteral("Das eingelesene Bild konnte nicht abgelegt werden: ") + zwischendatei, meldung::Ausruf,
                QStringLiteral("Import Kamera / Scanner"));
        return;
    }

    // The save under the name the user chooses; the scan stays until it is saved or the user
    // gives it up.
    const QString ordner = Dir1Path();
    ScanSpeicherAnfrage anfrage;
    anfrage.besitzer = nullptr;
    anfrage.titel = QStringLiteral("Wähle Datei zum Speichern des importierten Bildes");
    anfrage.filter = QStringLiteral(
        "Alle Dateien (*.*)|*.*|JPEG Bild (*.jpg;*.jpeg)|*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp");
    anfrage.filterIndex = 2;
    anfrage.startOrdner = ordner;
    anfrage.vorschlag = ordner + browserlayout::pfadTrenner(ordner) + QStringLiteral("scanimage.jpg");
    QImage gelesen;
    {
        // The windows go on while a helper reads the scan back; Esc or a close break the read
        // off, and the scan is then given up with nothing asked or said.
        ServedWait warten(this);
        gelesen = LadePicture(zwischendatei);
        if (warten.brokenOff())
            return;
    }
    for (;;) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const QString ziel = scanSpeicherHook(anfrage);
        QApplication::restoreOverrideCursor();
        if (ziel.isEmpty())
            return;
        if (!schreibbareEndung(ziel)) {
            Meldung(QStringLiteral("Das Bild kann nur als JPEG (.jpg, .jpeg), Bitmap (.bmp), PNG (.png) oder TIFF "
                                   "(.tif, .tiff) gespeichert werden."),
                    meldung::Ausruf, QStringLiteral("Import Kamera / Scanner"));
        } else if (gelesen.isNull() || !SpeicherBilddatei(gelesen, ziel, 90)) {
            Meldung(QStringLiteral("Das Bild konnte nicht gespeichert werden: ") + ziel, meldung::Ausruf,
                    QStringLiteral("Import Kamera / Scanner"));
        } else {
            break;
        }
        anfrage.vorschlag = ziel;
    }
    File1.Refresh();
    BerechneGitter();
    ZeigeBilder();
}
