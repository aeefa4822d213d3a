/*
 * Collects which parts of the open album are unsaved, turns them into an indented list and asks
 * whether to save, discard or cancel. The album globals are read once into a plain record, and the
 * dialog works from that copy. Its buttons end in antworte, which stores the answer and closes the
 * dialog with accept, so callers go by Ergebnis and not by the return value of exec. The answer is
 * also left in the global DialogErgebnis.
 */
#include "shell/unsaved_changes.h"

#include "album/album_model.h"
#include "base/dialog_result.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"
#include "shell/tiling.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

UngespeicherteDateien ungespeicherteDateienDesAlbums()
{
    UngespeicherteDateien d;
    d.AlbumGeaendert = Album.Geaendert != 0;
    d.AlbumName = Album.Name;
    // Counts from 1 and stops at the first index the list lacks, even if Seitenanzahl is higher.
    for (int i = 1; i <= Album.Seitenanzahl && Album.Seiten.contains(i); ++i) {
        const Seiteneintrag &e = Album.Seiten[i];
        // Fensterindex 0 means the page is not open and so holds no unsaved work; the slot is
        // looked up with contains before it is indexed.
        if (e.Fensterindex != 0 && SeitenStatusListe.contains(e.Fensterindex)
            && SeitenStatusListe[e.Fensterindex].Geaendert != 0)
            d.Seiten << e.Name;
    }
    return d;
}

QString ungespeicherteListe(const UngespeicherteDateien &dateien)
{
    QString t;
    if (dateien.AlbumGeaendert)
        t += QStringLiteral("  ") + dateien.AlbumName + QLatin1Char('\n');
    for (const QString &seite : dateien.Seiten)
        t += QStringLiteral("    ") + seite + QLatin1Char('\n');
    return t;
}

FrmUngespFiles::FrmUngespFiles(const UngespeicherteDateien &dateien, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmUngespFiles"));
    setWindowTitle(QStringLiteral("MirvoMirvo"));
    setFixedSize(355, 207);
    setFont(dialogSchrift(8.25, true));

    Label2 = new QLabel(QStringLiteral("Änderungen an den folgenden Dateien speichern?"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(14, 10, 295, 21);
    Label2->setFont(dialogSchrift(8.25, true));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    passeBreiteAn(Label2, 351);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 30, 249, 165);
    Label1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1->setLineWidth(1);
    Label1->setAutoFillBackground(true);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::Window, QColor(0xff, 0xff, 0xff));
    pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
    Label1->setPalette(pal);
    Label1->setFont(dialogSchrift(9.75, true));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Page and album names come from the user: as plain text, a name such as <b> shows as typed.
    Label1->setTextFormat(Qt::PlainText);

    auto neuerButton = [this](const char *name, const QString &caption, int top, int ergebnis) {
        auto *b = new GrafikButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(272, top, 75, 29);
        b->setFont(dialogSchrift(8.25, true));
        connect(b, &QAbstractButton::clicked, this, [this, ergebnis] { antworte(ergebnis); });
        return b;
    };
    Ja = neuerButton("Ja", QStringLiteral("Ja"), 31, 6);
    Nein = neuerButton("Nein", QStringLiteral("Nein"), 67, 7);
    Abbrechen = neuerButton("Abbrechen", QStringLiteral("Abbrechen"), 103, 2);

    // Form_Load
    ZeichneButtons(this);
    Label1->setText(ungespeicherteListe(dateien));

    // For a parent window centred at (500, 400), the 355 x 207 dialog has its own centre at (177,
    // 103) and moves to (323, 297).
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void FrmUngespFiles::antworte(int ergebnis)
{
    m_ergebnis = ergebnis;
    DialogErgebnis = ergebnis;
    // "Nein" and "Abbrechen" accept too, so the result code of exec does not tell the answers
    // apart.
    accept();
}

void FrmUngespFiles::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The tiled background is a pixmap of the widget's size and has to be made again for a new
    // size.
    KachleFormHintergrund(this, dialogHintergrund());
}

void FrmUngespFiles::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the button that has the focus, else "Ja"; there is no cancel button, so Esc
    // does nothing.
    const int k = event->key();
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Without a focused, visible button the click goes to "Ja".
            auto *fokus = qobject_cast<GrafikButton *>(focusWidget());
            (fokus && fokus->isVisibleTo(this) ? fokus : Ja)->click();
            event->accept();
            return;
        }
        if (k == Qt::Key_Escape) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

int frageUngespeicherteDateien(const UngespeicherteDateien &dateien, QWidget *parent)
{
    FrmUngespFiles dlg(dateien, parent);
    dlg.exec();
    // Closing by the title bar skips antworte; this copy replaces an older dialog's answer with
    // the default 2.
    DialogErgebnis = dlg.Ergebnis();
    return DialogErgebnis;
}

int frageUngespeicherteDateien(QWidget *parent)
{
    return frageUngespeicherteDateien(ungespeicherteDateienDesAlbums(), parent);
}
