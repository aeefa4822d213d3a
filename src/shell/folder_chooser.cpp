#include "shell/folder_chooser.h"

#include "elements/folder_lists.h"
#include "platform/places.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

QString PfadSuchenErgebnis;

namespace {
QString sauber(const QString &pfad)
{
    return QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
}
} // namespace

PfadSuchen::PfadSuchen(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("PfadSuchen"));
    setWindowTitle(QStringLiteral("MirvoMirvo Pfad wählen"));
    setFixedSize(286, 431);

    Drive1 = new ordnerlisten::Ortsauswahl(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(4, 0, 277, 21);
    Dir1 = new QListWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(4, 24, 279, 351);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setGeometry(2, 380, 135, 21);
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    Abbrechen->setGeometry(152, 381, 134, 20);
    cmdNewDir = new QPushButton(QStringLiteral("neues Verzeichnis"), this);
    cmdNewDir->setObjectName(QStringLiteral("cmdNewDir"));
    cmdNewDir->setGeometry(3, 408, 98, 20);
    txtNewDir = new QLineEdit(this);
    txtNewDir->setObjectName(QStringLiteral("txtNewDir"));
    txtNewDir->setGeometry(108, 408, 173, 19);
    // The button's caption whole: it takes the room it needs from the box beside it.
    if (const int noetig = cmdNewDir->fontMetrics().horizontalAdvance(cmdNewDir->text()) + 14; noetig > cmdNewDir->width()) {
        const int rechts = txtNewDir->geometry().right();
        cmdNewDir->resize(noetig, cmdNewDir->height());
        txtNewDir->setGeometry(cmdNewDir->geometry().right() + 8, txtNewDir->y(), rechts - cmdNewDir->geometry().right() - 7,
                               txtNewDir->height());
    }
    for (QPushButton *b : {OK, Abbrechen, cmdNewDir})
        b->setAutoDefault(false);

    // The window sees Enter and Esc before whichever control has the focus.
    installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{Drive1, Dir1, OK, Abbrechen, cmdNewDir, txtNewDir})
        w->installEventFilter(this);

    // The drives: the places, "/", the home folder and every mounted volume.
    ordnerlisten::fuelleOrte(Drive1);

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_laufwerkSperre)
            Drive1_Change();
    });
    connect(Dir1, &QListWidget::itemDoubleClicked, this, &PfadSuchen::Dir1_DoubleClick);
    connect(OK, &QPushButton::clicked, this, &PfadSuchen::OK_Click);
    connect(Abbrechen, &QPushButton::clicked, this, &PfadSuchen::Abbrechen_Click);
    connect(cmdNewDir, &QPushButton::clicked, this, &PfadSuchen::cmdNewDir_Click);

    // The load: open the start folder; one that has gone (a deleted output folder), or none,
    // opens the nearest folder that is still there, not the folder the program was started in.
    if (!setzeDir1Path(PfadSuchenErgebnis))
        setzeDir1Path(places::nearestFolder(PfadSuchenErgebnis));

    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

bool PfadSuchen::setzeDir1Path(const QString &pfad)
{
    if (pfad.trimmed().isEmpty() || !QFileInfo(pfad).isDir())
        return false;
    m_pfad = sauber(pfad);
    waehleLaufwerkFuer(m_pfad);
    fuelleDir1();
    return true;
}

void PfadSuchen::waehleLaufwerkFuer(const QString &pfad)
{
    m_laufwerkSperre = true;
    Drive1->setCurrentIndex(ordnerlisten::ortIndex(Drive1, pfad));
    m_laufwerkSperre = false;
    Drive1->setzeOrdner(pfad);
}

void PfadSuchen::fuelleDir1()
{
    // The open folder's parents from the root down, the open folder, then its subfolders.
    ordnerlisten::fuelleOrdner(Dir1, m_pfad);
}

void PfadSuchen::Dir1_DoubleClick(QListWidgetItem *item)
{
    if (item)
        setzeDir1Path(ordnerlisten::ordnerDerZeile(item));
}

void PfadSuchen::Drive1_Change()
{
    // A drive that cannot be shown leaves the folder list as it was.
    setzeDir1Path(Drive1->currentText());
}

void PfadSuchen::cmdNewDir_Click()
{
    QString neu = m_pfad;
    if (!neu.endsWith(QLatin1Char('/')))
        neu += QLatin1Char('/');
    neu += txtNewDir->text();
    QDir().mkdir(neu); // a folder that cannot be made is simply not made
    setzeDir1Path(neu);
    fuelleDir1();
}

void PfadSuchen::OK_Click()
{
    PfadSuchenErgebnis = m_pfad;
    m_beantwortet = true;
    accept();
}

void PfadSuchen::Abbrechen_Click()
{
    PfadSuchenErgebnis = QStringLiteral("cancel");
    m_beantwortet = true;
    QDialog::reject();
}

void PfadSuchen::reject()
{
    if (m_beantwortet)
        QDialog::reject();
    else
        Abbrechen_Click();
}

bool PfadSuchen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            Abbrechen_Click();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
