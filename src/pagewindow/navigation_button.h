#pragma once
// A navigation button of the page (previous page, contents page, next page): an image on the
// workspace, sized by its picture.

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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_bild;
};
