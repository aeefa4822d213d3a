#pragma once
// frmVollbild: a picture full screen, stretched over the window's inner area without keeping
// its proportions. Shown modally and maximised. A file that gave no picture is shown as a page
// element shows it: the box of a missing picture with its name, or the box that says the file
// cannot be read, with its name and the reason.

#include <QDialog>
#include <QImage>

class QLabel;

class frmVollbild : public QDialog {
    Q_OBJECT
public:
    explicit frmVollbild(QWidget *parent = nullptr);

    void SetzeBild(const QImage &Bild);
    const QImage &Bild() const { return m_bild; }
    // In place of a picture: the file Name is missing, or it is there and gives no picture
    // because of Grund (the refusal's words).
    void SetzeFehlendeDatei(const QString &Name);
    void SetzeUnlesbareDatei(const QString &Name, const QString &Grund);
    // The words the window shows in place of a picture; "" while it shows one.
    const QString &ohneBildText() const { return m_ohneBild; }

    void Form_Load();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The controls; tests reach them by their object names.
    // The picture control: its left edge is the window's, its top 2 pixels above the inner
    // area (30 twips); its size is the inner area's.
    QLabel *Image1 = nullptr;

    QImage m_bild;
    QString m_ohneBild;
    // The file without a picture: its name, whether it is missing, and why it was refused.
    QString m_name;
    bool m_fehlt = false;
    QString m_grund;
};
