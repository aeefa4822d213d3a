#pragma once
// A navigation button of the page (previous page, contents page, next page): an image on the
// workspace, sized by its picture. It keeps the mouse to itself and reports a click (the left
// button released over it) and a double click; the release that ends a double click is no
// further click.

#include <QImage>
#include <QPixmap>
#include <QWidget>

class Navigationsbild : public QWidget {
    Q_OBJECT
public:
    explicit Navigationsbild(const QString &Name, QWidget *parent = nullptr);

    // Shows Bild at its own size; a null picture shows nothing and keeps the size.
    void SetzeBild(const QImage &Bild);
    const QPixmap &Bild() const { return m_bild; }

Q_SIGNALS:
    void Click();
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_bild;
    bool m_doppelklick = false;
};
