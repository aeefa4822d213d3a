#include "shell/html_generator_window.h"

#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "platform/hook.h"
#include "playmode/play_mode.h"
#include "shell/folder_chooser.h"
#include "shell/tiling.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The output folder chooser of a test in place of the program's.
Hook<QString(const QString &)> ordnerwahlHook{"HtmlOrdnerwahl", testSeam};

QString zeigeOrdnerwahl(QWidget *besitzer, const QString &vorschlag)
{
    if (ordnerwahlHook.isSet())
        return ordnerwahlHook(vorschlag);
    PfadSuchenErgebnis = vorschlag;
    PfadSuchen dlg(besitzer);
    dlg.exec();
    return PfadSuchenErgebnis;
}

QLabel *fetterText(QWidget *parent, const char *name, const QString &text, QRect geo)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geo);
    l->setFont(dialogSchrift(8.25, true));
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

} // namespace

FrmHTMLGenerator::FrmHTMLGenerator(bool FuerMail, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_lauf(FuerMail)
{
    setObjectName(QStringLiteral("FrmHTMLGenerator"));
    setWindowTitle(QStringLiteral("MirvoMirvo Generator"));
    setFixedSize(361, 121);
    setModal(true);

    Label1 = fetterText(this, "Label1", QStringLiteral("Generieren aller HTML Dateien läuft"), QRect(12, 8, 337, 17));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(12, 30, 337, 19);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    LblStatus = fetterText(this, "LblStatus", QStringLiteral("Status"), QRect(12, 56, 337, 17));
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    Abbrechen->setGeometry(120, 84, 121, 25);
    Abbrechen->setAutoDefault(false);
    connect(Abbrechen, &QPushButton::clicked, this, &FrmHTMLGenerator::Abbrechen_Click);

    // One step per turn of the event loop: the next is asked for when a step is done, so a
    // question of the page writer never lets a second step start inside the first.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setSingleShot(true);
    Timer2->setInterval(0);
    connect(Timer2, &QTimer::timeout, this, &FrmHTMLGenerator::Timer2_Timer);

    // The menu step writes many small files: the window answers between them.
    m_lauf.Zwischendurch = [] { QCoreApplication::processEvents(); };
    // The mail archive reports its share within its step.
    m_lauf.Teilfortschritt = [this](double anteil) {
        const int teile = 100;
        ProgressBar1->setRange(0, m_lauf.schrittanzahl() * teile);
        ProgressBar1->setValue((m_lauf.Schritt - 1) * teile + int(anteil * teile));
    };

    ZeichneButtons(this);
    KachleFormHintergrund(this, dialogHintergrund());
    if (parent)
        move(parent->geometry().center() - rect().center());
}

FrmHTMLGenerator::~FrmHTMLGenerator() = default;

void FrmHTMLGenerator::setzeOrdnerwahl(Ordnerwahl Wahl)
{
    ordnerwahlHook.set(std::move(Wahl));
}

bool FrmHTMLGenerator::Form_Load()
{
    beendeSpielmodus();
    const QString vorschlag = m_lauf.ausgabevorschlag();
    const QString antwort = zeigeOrdnerwahl(parentWidget(), vorschlag);
    if (m_lauf.beginne(antwort) != HtmlGeneratorLauf::Beginn::Laeuft) {
        m_beendet = true;
        return false;
    }
    PfadSuchenErgebnis = m_lauf.ordner();
    ProgressBar1->setRange(0, m_lauf.schrittanzahl());
    ProgressBar1->setValue(0);
    return true;
}

void FrmHTMLGenerator::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_beendet && !m_lauf.fertig() && !Timer2->isActive())
        Timer2->start();
}

void FrmHTMLGenerator::Timer2_Timer()
{
    if (m_beendet)
        return;
    if (m_lauf.fertig()) {
        accept();
        return;
    }
    // The last step of a plain run has no file: the label keeps the menus'.
    const QString status = m_lauf.naechsterStatus();
    if (!status.isEmpty()) {
        LblStatus->setText(status);
        LblStatus->repaint();
    }
    // The window closes only between steps: a close within the step asks it to stop first.
    m_imSchritt = true;
    m_lauf.naechsterSchritt();
    m_imSchritt = false;
    if (m_schliessen) {
        m_schliessen = false;
        done(m_schliessErgebnis);
        return;
    }
    // A question of the step may have closed the window meanwhile.
    if (m_beendet)
        return;
    ProgressBar1->setRange(0, m_lauf.schrittanzahl());
    ProgressBar1->setValue(m_lauf.Schritt);
    Q_EMIT schrittGetan(m_lauf.Schritt);
    if (m_beendet)
        return;
    if (m_lauf.fertig())
        accept();
    else
        Timer2->start();
}

void FrmHTMLGenerator::Abbrechen_Click()
{
    close();
}

void FrmHTMLGenerator::done(int Ergebnis)
{
    if (m_imSchritt) {
        m_lauf.brecheAb();
        m_schliessen = true;
        m_schliessErgebnis = Ergebnis;
        return;
    }
    m_beendet = true;
    Timer2->stop();
    // Closed before the last step: the run was cancelled, and says so.
    if (!m_lauf.fertig())
        m_lauf.brecheAb();
    m_lauf.beende();
    QDialog::done(Ergebnis);
}

void zeigeHtmlGenerator(QWidget *Besitzer, bool FuerMail)
{
    FrmHTMLGenerator fenster(FuerMail, Besitzer);
    if (!fenster.Form_Load())
        return;
    fenster.exec();
}
