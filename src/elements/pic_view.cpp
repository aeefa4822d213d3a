/*
 * Shows one picture in a dialog whose only child is an Orbik. The picture and zoom mode live in
 * that viewer, and the methods here pass values through. VollbildDatei is read once, during
 * construction, so it must be set before the dialog is created.
 */
#include "elements/pic_view.h"

#include "elements/panorama_viewer.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

QString VollbildDatei;

frmPicView::frmPicView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPicView"));
    setWindowTitle(QStringLiteral("MirvoMirvo  Vollbild"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The screen's whole working area from the start: a maximised state that no window
    // manager carries out would otherwise leave the small default size of an empty dialog.
    if (const QScreen *s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(s->availableGeometry());
    // setGeometry above runs before the viewer exists; Qt holds a hidden window's resize event
    // back until it is shown, so Form_Resize finds Image1 set.
    Image1 = new Orbik(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // One picture, played: dragging pans it.
    Image1->setURL_Count(0);
    Image1->setURL_Index(0);
    // In edit mode the viewer would report its mouse events instead of panning.
    Image1->setEditModus(false);
    Form_Load();
}

QString frmPicView::ZoomModus() const
{
    return Image1->Zoom_Startwert();
}

void frmPicView::SetzeZoomModus(const QString &Zoom)
{
    Image1->setZoom_Startwert(Zoom);
}

QString frmPicView::Bildpfad() const
{
    return Image1->PictureFromURL();
}

void frmPicView::SetzeBildpfad(const QString &Pfad)
{
    Image1->setPictureFromURL(Pfad);
}

void frmPicView::SetzeBild(const QImage &Bild, const QString &Herkunft)
{
    Image1->setPicture(Bild, Herkunft);
}

void frmPicView::SetzeX360(bool an)
{
    Image1->setX360(an);
}

void frmPicView::SetzeRundlauf(bool an)
{
    Image1->setzeRundlauf(an);
}

void frmPicView::Form_Load()
{
    SetzeZoomModus(QStringLiteral("Full"));
    if (!VollbildDatei.isEmpty())
        SetzeBildpfad(VollbildDatei);
    // Orbik reads the file in a later turn of the event loop, so the first painting already uses
    // "Min".
    SetzeZoomModus(QStringLiteral("Min"));
}

void frmPicView::Form_Resize()
{
    Image1->hide();
    // A width of 1920 gives 1919, and 0 stays 0 instead of becoming -1.
    Image1->setGeometry(0, 0, std::max(width() - 1, 0), std::max(height() - 1, 0));
    Image1->show();
}

void frmPicView::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}
