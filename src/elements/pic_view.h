#pragma once
// frmPicView: the full-screen view of one picture, a maximised window whose panorama viewer
// Image1 fills it and shows the picture, zoomable and pannable. The picture browser, the
// panorama maker, the picture editing dialog and play mode's links open it.

#include <QDialog>
#include <QImage>
#include <QString>

class Orbik;

// The picture the full-screen view shows as it loads.
extern QString VollbildDatei;

class frmPicView : public QDialog {
    Q_OBJECT
public:
    explicit frmPicView(QWidget *parent = nullptr);

    // The viewer's zoom mode ("Full" the whole picture, "Min" the window filled, ...) and the
    // picture it shows.
    QString ZoomModus() const;
    void SetzeZoomModus(const QString &Zoom);
    QString Bildpfad() const;
    void SetzeBildpfad(const QString &Pfad);
    // The viewer's picture, decoded already from the file Herkunft (which it then does not read).
    void SetzeBild(const QImage &Bild, const QString &Herkunft);
    // A 360-degree panorama joins its ends as the viewer pans it; running round, it turns by
    // itself.
    void SetzeX360(bool an);
    void SetzeRundlauf(bool an);

    // Loading: the zoom mode "Full", VollbildDatei as the picture (when there is one), then the
    // zoom mode "Min".
    void Form_Load();
    // The viewer covers the inner area less one pixel each way.
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The viewer; tests reach it by its object name.
    Orbik *Image1 = nullptr;
};
