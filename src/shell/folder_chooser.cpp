#include "shell/folder_chooser.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>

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

    Drive1 = new QComboBox(this);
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
    for (QPushButton *b : {OK, Abbrechen, cmdNewDir})
        b->setAutoDefault(false);

    // The window sees Enter and Esc before whichever control has the focus.
    installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{Drive1, Dir1, OK, Abbrechen, cmdNewDir, txtNewDir})
        w->installEventFilter(this);

    // The drives: every mounted volume.
    QStringList wurzeln{QStringLiteral("/")};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (v.isValid() && v.isReady() && !wurzeln.contains(v.rootPath()))
            wurzeln.append(v.rootPath());
    }
    wurzeln.sort();
    Drive1->addItems(wurzeln);

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_laufwerkSperre)
            Drive1_Change();
    });
    connect(Dir1, &QListWidget::itemDoubleClicked, this, &PfadSuchen::Dir1_DoubleClick);
    connect(OK, &QPushButton::clicked, this, &PfadSuchen::OK_Click);
    connect(Abbrechen, &QPushButton::clicked, this, &PfadSuchen::Abbrechen_Click);
    connect(cmdNewDir, &QPushButton::clicked, this, &PfadSuchen::cmdNewDir_Click);

    // The load: open the start folder; one that does not exist leaves the current folder.
    if (!setzeDir1Path(PfadSuchenErgebnis))
        setzeDir1Path(QDir::currentPath());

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
    const QStorageInfo info(pfad);
    const QString wurzel = info.isValid() ? info.rootPath() : QStringLiteral("/");
    m_laufwerkSperre = true;
    int i = Drive1->findText(wurzel);
    if (i < 0) {
        Drive1->addItem(wurzel);
        i = Drive1->count() - 1;
    }
    Drive1->setCurrentIndex(i);
    m_laufwerkSperre = false;
}

void PfadSuchen::fuelleDir1()
{
    Dir1->clear();
    // The open folder's parents from the root down, the open folder, then its subfolders.
    QStringList kette;
    for (QString p = m_pfad;;) {
        kette.prepend(p);
        const QString oben = QFileInfo(p).path();
        if (oben == p || p == QLatin1String("/"))
            break;
        p = oben;
    }
    int tiefe = 0;
    for (const QString &p : kette) {
        const QString name = p == QLatin1String("/") ? p : QFileInfo(p).fileName();
        auto *item = new QListWidgetItem(QString(tiefe * 2, QLatin1Char(' ')) + name, Dir1);
        item->setData(Qt::UserRole, p);
        ++tiefe;
    }
    Dir1->setCurrentRow(Dir1->count() - 1);
    const QString basis = m_pfad.endsWith(QLatin1Char('/')) ? m_pfad : m_pfad + QLatin1Char('/');
    const QStringList unter =
        QDir(m_pfad).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString &name : unter) {
        auto *item = new QListWidgetItem(QString(tiefe * 2, QLatin1Char(' ')) + name, Dir1);
        item->setData(Qt::UserRole, basis + name);
    }
}

void PfadSuchen::Dir1_DoubleClick(QListWidgetItem *item)
{
    if (item)
        setzeDir1Path(item->data(Qt::UserRole).toString());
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
