#pragma once
// frmVollbild: a picture full screen, stretched over the window's inner area without keeping
// its proportions. Shown modally and maximised.

#include <QDialog>
#include <QImage>

class QLabel;

class frmVollbild : public QDialog {
    Q_OBJECT
public:
    explicit frmVollbild(QWidget *parent = nullptr);

    void SetzeBild(const QImage &Bild);
    const QImage &Bild() const { return m_bild; }

    void Form_Load();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    // The picture control: its left edge is the window's, its top 2 pixels above the inner
    // area (30 twips); its size is the inner area's.
    QLabel *Image1 = nullptr;

    QImage m_bild;
};
