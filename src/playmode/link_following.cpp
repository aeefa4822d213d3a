// Following the links of pictures and texts in play mode.

#include "playmode/play_mode.h"

#include "album/album_model.h"
#include "base/general_helpers.h"
#include "elements/pic_view.h"
#include "elements/served_wait.h"
#include "picture/picture_loading.h"
#include "platform/hook.h"
#include "playmode/full_screen_window.h"
#include "playmode/play_services.h"

#include <QApplication>
#include <QFileInfo>

#include <optional>

namespace {

// Another way of following links in place of FolgeLink's own (a window test records them).
Hook<void(const QString &, const QString &, int, int)> linkfolgerHook{"Linkfolger", testSeam};

// The window the full-screen views belong to: the main window while there is one.
QWidget *hauptfensterWidget()
{
    return QApplication::activeWindow();
}

// frmPicView loads afresh for every use; the settings made after its load are the last ones.
void zeigeVollbildViewer(const QString &Datei)
{
    frmPicView v(hauptfensterWidget());
    v.SetzeZoomModus(QStringLiteral("Full"));
    v.SetzeBildpfad(Datei);
    v.setWindowState(Qt::WindowMaximized);
    v.exec();
}

void zeigeVollbild(const QString &Datei)
{
    QWidget *fenster = hauptfensterWidget();
    QImage bild;
    std::optional<refusal::Refusal> grund;
    bool fehlte = false;
    {
        // The windows go on while a helper reads the picture; a read broken off shows nothing.
        ServedWait warten(fenster);
        bild = LadePicture(Datei);
        if (warten.brokenOff())
            return;
        if (bild.isNull()) {
            fehlte = letzteBilddateiFehlte();
            grund = letzteVerweigerung();
        }
    }
    if (grund && grund->kind == refusal::Kind::BrokenOff)
        return;
    frmVollbild v(fenster);
    // A picture that could not be had is no black screen: the window says why, as the page does.
    const QString name = QFileInfo(Datei).fileName();
    if (!bild.isNull())
        v.SetzeBild(bild);
    else if (fehlte || !grund)
        v.SetzeFehlendeDatei(name);
    else
        v.SetzeUnlesbareDatei(name, grund->text());
    v.setWindowState(Qt::WindowMaximized);
    v.exec();
}

// A link that reads as a path: with a drive's colon as the album's links were written, or
// absolute here.
bool istPfad(const QString &Link)
{
    return Link.contains(QLatin1Char(':')) || Link.startsWith(QLatin1Char('/'));
}

} // namespace

void FolgeLink(const QString &Link, const QString &Art, int Seite, int Element)
{
    if (linkfolgerHook.isSet()) {
        linkfolgerHook(Link, Art, Seite, Element);
        return;
    }
    Spieldienste &d = spieldienste();
    if (Link.isEmpty())
        return;
    if (Link == QLatin1String("<inhalt>")) {
        d.GeheZuSeite(QStringLiteral("Inhalt"), 0);
        return;
    }
    if (Link == QLatin1String("<vor>") || Link == QStringLiteral("<zurück>")) {
        // The neighbours of the page the active window shows, found by its caption.
        if (d.AktiveSeite() != 0)
            d.GeheZuSeite(d.AktiveCaption(), Link == QLatin1String("<vor>") ? 1 : -1);
        return;
    }
    const bool bild = Art == QLatin1String("Bild");
    if (Link == QLatin1String("<vollbild>")) {
        if (bild && istSlot(Seite) && Seitendaten[Seite].Bilder.contains(Element))
            zeigeVollbildViewer(Seitendaten[Seite].Bilder[Element].Datei);
        return;
    }
    if (istPfad(Link) && ExistFileOrFolder(Link, true)) {
        if (bild)
            zeigeVollbild(Link);
        return;
    }
    // Every other link, and a path that names no file, is a page name.
    d.GeheZuSeite(Link, 0);
}

void setzeLinkfolger(Linkfolger Folger)
{
    linkfolgerHook.set(std::move(Folger));
}
