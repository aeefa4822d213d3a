/*
 * Carries out the album model's requests on real windows: the model calls through the AlbumUi
 * interface, and each call ends at the main window, a page window or a dialog. Page windows are
 * looked up by slot number at each call, and a request for a slot without a window does nothing.
 * The one state kept here besides the main window's pointer is whether the wait cursor is set.
 */
#include "shell/main_window_ui.h"

#include "base/general_helpers.h"
#include "pagewindow/page_window.h"
#include "shell/album_explorer.h"
#include "shell/common_dialogs.h"
#include "shell/main_window.h"
#include "shell/program_services.h"
#include "shell/unsaved_changes.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

HauptfensterUi::HauptfensterUi(frmMDI *hauptfenster)
    : m_hauptfenster(hauptfenster)
{
}

frmNotePad *HauptfensterUi::erzeugeFenster(int Seite, Fensterrolle Rolle)
{
    // A number outside the slots leaves the table alone but still gets a window.
    if (istSlot(Seite))
        Seitenfenster[Seite].Rolle = Rolle;
    auto *fenster = new frmNotePad(Seite, Rolle);
    QMdiSubWindow *sub = m_hauptfenster->mdiArea()->addSubWindow(fenster);
    // Closing the child window deletes it together with the page window inside it, so a pointer to
    // either must not be used after a close.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Page windows open maximised.
    sub->showMaximized();
    m_hauptfenster->mdiArea()->setActiveSubWindow(sub);
    return fenster;
}

// Reports success in every case and leaves the error text untouched.
bool HauptfensterUi::erzeugeSeitenfenster(int Seite, QString &)
{
    erzeugeFenster(Seite, Fensterrolle::Seite);
    return true;
}

void HauptfensterUi::setzeSeitentitel(int Seite, const QString &Caption)
{
    if (frmNotePad *w = SeitenfensterVon(Seite))
        w->setWindowTitle(Caption);
}

void HauptfensterUi::setzeEntfernenTitel(int Seite, const QString &Text)
{
    if (frmNotePad *w = SeitenfensterVon(Seite))
        w->aktion(QStringLiteral("mnuSeiteEntfernen"))->setText(escapeMenuText(Text)); // the page's name, '&' and all
}

void HauptfensterUi::NeuZeichnen(int Seite)
{
    if (frmNotePad *w = SeitenfensterVon(Seite))
        w->NeuZeichnen();
}

bool HauptfensterUi::fokussiereSeitenfenster(int Seite)
{
    frmNotePad *w = SeitenfensterVon(Seite);
    // addSubWindow made the child window the page window's parent, so the way back leads through
    // parentWidget.
    auto *sub = w ? qobject_cast<QMdiSubWindow *>(w->parentWidget()) : nullptr;
    // A hidden window counts as not there: the caller gets false and the active window stays as it
    // was.
    if (!sub || sub->isHidden())
        return false;
    m_hauptfenster->mdiArea()->setActiveSubWindow(sub);
    w->setFocus();
    return true;
}

// 0 means that no page window is active.
int HauptfensterUi::aktiveSeite()
{
    const auto *w = qobject_cast<const frmNotePad *>(m_hauptfenster->aktivesSeitenfenster());
    return w ? w->Tag() : 0;
}

void HauptfensterUi::zeigeSeitenfenster(int Seite)
{
    frmNotePad *w = SeitenfensterVon(Seite);
    if (!w)
        return;
    // Unlike fokussiereSeitenfenster, this also brings back a hidden window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        m_hauptfenster->mdiArea()->setActiveSubWindow(sub);
    }
    w->show();
}

void HauptfensterUi::schliesseSeitenfenster(int Seite)
{
    if (frmNotePad *w = SeitenfensterVon(Seite))
        w->schliesseOhneFrage();
}

void HauptfensterUi::zeigeSeitenHintergrund(int Seite, const QImage &Bild, qint32 Farbe)
{
    if (frmNotePad *w = SeitenfensterVon(Seite))
        w->zeigeHintergrund(Bild, Farbe);
}

void HauptfensterUi::meldeSeitenHintergrund(int Seite, const QString &Datei, const refusal::Refusal &Grund)
{
    if (frmNotePad *w = SeitenfensterVon(Seite))
        w->meldeHintergrundOhneBild(Datei, Grund);
}

QString HauptfensterUi::hauptfenstertitel()
{
    return hauptfensterCaption();
}

void HauptfensterUi::AktualisiereAlbumExplorer()
{
    m_hauptfenster->AktualisiereAlbumExplorer();
}

void HauptfensterUi::waehleExplorerKnoten(int Knoten)
{
    m_hauptfenster->explorerPane()->selectNode(Knoten);
}

void HauptfensterUi::zeigeRecentFiles(const std::array<QString, 11> &RecentFiles)
{
    m_hauptfenster->zeigeRecentFiles(RecentFiles);
    // The page windows have file menus of their own, which must show the same list as the main
    // window's.
    for (frmNotePad *w : AlleSeitenfenster())
        w->zeigeRecentFiles(RecentFiles);
}

void HauptfensterUi::schliesseStartfenster()
{
    if (QWidget *s = m_hauptfenster->Startfenster())
        s->close();
}

void HauptfensterUi::versteckeStartfenster()
{
    if (QWidget *s = m_hauptfenster->Startfenster())
        s->hide();
}

void HauptfensterUi::setzeWartecursor(bool An)
{
    // Qt stacks override cursors, so a repeated call must not push or pop again: true, true, false
    // makes one push and one pop and leaves the stack as it was.
    if (An == m_wartecursor)
        return;
    m_wartecursor = An;
    if (An)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QString HauptfensterUi::ZeigeOeffnenDialog(const QString &Startordner, int FilterIndex, const QString &Datei)
{
    // The leading :: picks the free function; without it the method would call itself endlessly.
    return ::ZeigeOeffnenDialog(Startordner, qint16(FilterIndex), Datei);
}

QString HauptfensterUi::ZeigeSpeichernDialog(const QString &Pfad, int &FilterIndex)
{
    const QString gewaehlt = ::ZeigeSpeichernDialog(Pfad, qint16(FilterIndex));
    // FilterIndex goes in as the preselection and comes back as the dialog's choice; an empty
    // result leaves the caller's value unchanged.
    if (!gewaehlt.isEmpty())
        FilterIndex = CMDialog1.FilterIndex;
    return gewaehlt;
}

// The default answer passed in is ignored.
int HauptfensterUi::FrmUngespFiles(int)
{
    // Over the window that asks, shown also when the main window was minimised.
    return frageUngespeicherteDateien(dialogBesitzer());
}
