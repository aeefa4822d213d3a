/*
 * Renames files picked in the browser, through one dialog for a single name and another for search
 * and replace over several. Each dialog keeps its own copy of the browser's context, taken when it
 * is built. Its OK handler attempts the renames, shows a message on failure, and then passes
 * through aktualisiere, which compares the disk with the wishes and calls back into the browser.
 * That call has to follow the rename attempts, because its result rests on which files exist at
 * that moment.
 */
#include "batchtools/rename_dialogs.h"

#include "base/message.h"
#include "batchtools/core/rename_plan.h"
#include "elements/button_faces.h"
#include "elements/dialog_look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// CustomizeWindowHint drops the default title bar buttons, so only the title and the close button
// named here remain.
constexpr Qt::WindowFlags kFesterDialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// Reads the folder again after the renames `wuensche`, and tells the browser the names that
// changed (those whose old name is gone and whose new one is there).
void aktualisiere(const BrowserWerkzeugKontext &k, const std::vector<umbenennen::Umbenennung> &wuensche = {})
{
    // The disk decides, not the result of the rename calls, so callers can pass all their wishes
    // even after a failure. If "a.jpg" to "b.jpg" failed, "a.jpg" still exists and the pair is
    // left out.
    QList<QPair<QString, QString>> umbenannt;
    for (const umbenennen::Umbenennung &u : wuensche) {
        if (u.alt != u.neu && !QFileInfo::exists(umbenennen::pfadIn(k.ordner, u.alt))
            && QFileInfo::exists(umbenennen::pfadIn(k.ordner, u.neu)))
            umbenannt.append({u.alt, u.neu});
    }
    // The browser hears of the new names before it reads the folder again. Either callback may be
    // unset and is then skipped.
    if (k.umbenannt && !umbenannt.isEmpty())
        k.umbenannt(umbenannt);
    if (k.aktualisieren)
        k.aktualisieren();
}

} // namespace

FrmUmbenennen::FrmUmbenennen(const BrowserWerkzeugKontext &kontext, QWidget *parent)
    : QDialog(parent, kFesterDialog), m_kontext(kontext)
{
    setObjectName(QStringLiteral("frmUmbenennen"));
    setWindowTitle(QStringLiteral("Umbenennen"));
    setFont(dialogSchrift(8.25, false));
    setFixedSize(211, 100);
    kachleDialogtextur(this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(17, 15, 168, 20);
    cmdOK = dialogKnopf(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(13, 67, 81, 28));
    cmdAbbrechen = dialogKnopf(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"),
                               QRect(116, 67, 81, 28));
    connect(cmdOK, &QAbstractButton::clicked, this, &FrmUmbenennen::cmdOK_Click);
    connect(cmdAbbrechen, &QAbstractButton::clicked, this, &QDialog::reject);
    // Enter in the name box confirms, as OK does.
    connect(Text1, &QLineEdit::returnPressed, cmdOK, &QAbstractButton::click);
    ZeichneButtons(this);
    // value(0) gives an empty name instead of failing when the selection is empty.
    m_alterName = kontext.ausgewaehlt.value(0);
    Text1->setText(m_alterName);
    Text1->setFocus();
}

void FrmUmbenennen::cmdOK_Click()
{
    const QString neu = Text1->text();
    // An unchanged name skips the rename, but the folder is still read again and the dialog still
    // closes.
    if (neu != m_alterName) {
        QString grund;
        if (!umbenennen::benenneUm(m_kontext.ordner, {m_alterName, neu}, &grund))
            Meldung(umbenennen::fehlermeldung(umbenennen::pfadIn(m_kontext.ordner, m_alterName), grund),
                    meldung::Kritisch, QString());
    }
    // Also runs after a failed rename: the old file is then still there, so no pair is reported
    // and only the folder is refreshed.
    aktualisiere(m_kontext, {{m_alterName, neu}});
    accept();
}

FrmUmbenennenMulti::FrmUmbenennenMulti(const BrowserWerkzeugKontext &kontext, QWidget *parent)
    : QDialog(parent), m_kontext(kontext)
{
    setObjectName(QStringLiteral("frmUmbenennenMulti"));
    setWindowTitle(QStringLiteral("Umbenennen"));
    setFont(dialogSchrift(8.25, false));
    resize(316, 161);
    // The texture is the window's brush: it stays tiled whatever the size.
    kachleDialogtextur(this);
    // The translucent background lets the dialog's texture show through behind the text.
    const auto label = [this](const char *name, const QString &text, const QRect &ort) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(dialogSchrift(8.25, true));
        l->setGeometry(ort);
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    const auto kombi = [this](const char *name, const QRect &ort) {
        auto *c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        // Typed text stays in the edit field and is not added to the drop-down list on Enter.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setGeometry(ort);
        return c;
    };
    const auto kasten = [this](const char *name, const QRect &ort) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(ort);
        return c;
    };
    Label1 = label("Label1", QStringLiteral("Suchen nach:"), QRect(5, 25, 94, 16));
    cmbSuchenNach = kombi("cmbSuchenNach", QRect(111, 21, 196, 21));
    Label2 = label("Label2", QStringLiteral("Ersetzten durch:"), QRect(7, 49, 100, 18));
    cmbErsetztenDurch = kombi("cmbErsetztenDurch", QRect(111, 45, 196, 21));
    Label3 = label("Label3", QStringLiteral("Alles in Kleinschreibung umwandeln"), QRect(82, 76, 206, 16));
    chkKleinschreibung = kasten("chkKleinschreibung", QRect(292, 76, 13, 13));
    Label4 = label("Label4", QStringLiteral("Groß und Kleinschreibung beachten"), QRect(82, 94, 206, 16));
    chkGrossKlein = kasten("chkGrossKlein", QRect(292, 94, 13, 13));
    // The desktop's face is wider than the one the dialog was drawn for: the first two labels
    // grow up to their boxes, the two beside the check boxes grow to the left.
    passeBreiteAn(Label1, 109);
    passeBreiteAn(Label2, 109);
    // The right edge stays fixed beside the check box. Label3 spans x 82 to 287; a text needing
    // 240 pixels moves it to x 48 with width 240, still ending at 287. One needing 300 stops at x
    // 2 with width 286, so it never leaves the window on the left.
    for (QLabel *l : {Label3, Label4}) {
        const int breite = l->fontMetrics().horizontalAdvance(l->text()) + 2;
        if (breite > l->width()) {
            const int rechts = l->geometry().right();
            l->setGeometry(std::max(2, rechts + 1 - breite), l->y(), std::min(breite, rechts - 1), l->height());
        }
    }
    // The check boxes carry no text of their own, so the filter makes a click on the label beside
    // them toggle them.
    Label3->installEventFilter(this);
    Label4->installEventFilter(this);
    cmdOK = dialogKnopf(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), QRect(135, 124, 81, 29));
    cmdAbbrechen = dialogKnopf(this, QStringLiteral("cmdAbbrechen"), QStringLiteral("Abbrechen"),
                               QRect(226, 124, 81, 29));
    connect(cmdOK, &QAbstractButton::clicked, this, &FrmUmbenennenMulti::cmdOK_Click);
    connect(cmdAbbrechen, &QAbstractButton::clicked, this, &QDialog::reject);
    ZeichneButtons(this);
    cmbSuchenNach->setFocus();
}

bool FrmUmbenennenMulti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Label3)
            chkKleinschreibung->toggle();
        else if (watched == Label4)
            chkGrossKlein->toggle();
    }
    // The event is passed on after the toggle, so the label still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void FrmUmbenennenMulti::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // Enter on the numeric pad arrives with KeypadModifier, so it has to be admitted as well.
    // Combinations such as Ctrl+Return go on to QDialog.
    if ((k == Qt::Key_Return || k == Qt::Key_Enter)
        && (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        // The cast gives null when the focus is on something other than a GrafikButton, or
        // nowhere; OK is pressed then.
        auto *fokus = qobject_cast<GrafikButton *>(focusWidget());
        (fokus ? fokus : cmdOK)->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmUmbenennenMulti::cmdOK_Click()
{
    const QString suchen = cmbSuchenNach->currentText();
    const bool klein = chkKleinschreibung->isChecked();
    // An empty search text is accepted when lower case is ticked, since that alone can change
    // names. This return is the one path that leaves the dialog open.
    if (suchen.isEmpty() && !klein) {
        Meldung(QStringLiteral("Bitte geben Sie erst ein Suchkriterium ein"), meldung::Information,
                QStringLiteral("Hinweis"));
        return;
    }
    // Each selected file gets an entry, even if its new name equals the old one; aktualisiere
    // drops those later.
    std::vector<umbenennen::Umbenennung> wuensche;
    for (const QString &n : m_kontext.ausgewaehlt)
        wuensche.push_back({n, umbenennen::neuerName(n, suchen, cmbErsetztenDurch->currentText(), klein,
                                                     chkGrossKlein->isChecked())});
    // The whole batch is planned against the folder's contents before any file is touched. A
    // single collision therefore stops all renames, not just the colliding ones.
    const umbenennen::Plan plan = umbenennen::plane(wuensche, umbenennen::ordnerInhalt(m_kontext.ordner));
    if (!plan.kollisionen.empty()) {
        Meldung(umbenennen::kollisionsmeldung(plan.kollisionen), meldung::Ausruf, QStringLiteral("Warnung"));
    } else {
        // Failures are gathered and shown in one message.
        const QStringList fehler = umbenennen::fuehreAus(m_kontext.ordner, plan);
        if (!fehler.isEmpty())
            Meldung(fehler.join(QStringLiteral("\r\r")), meldung::Kritisch, QString());
    }
    // Reached after a collision or errors too, so the browser shows what is really on disk before
    // the dialog closes.
    aktualisiere(m_kontext, wuensche);
    accept();
}

void oeffneUmbenennenDialog(const BrowserWerkzeugKontext &kontext)
{
    // An empty selection also takes the second branch, where the loop over the names simply yields
    // no wishes.
    if (kontext.ausgewaehlt.size() == 1) {
        FrmUmbenennen d(kontext, kontext.fenster);
        d.exec();
    } else {
        FrmUmbenennenMulti d(kontext, kontext.fenster);
        d.exec();
    }
}
