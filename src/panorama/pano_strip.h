#pragma once
// The thumbnail strip of the panorama maker: one cell per picture of ListBilder in its order,
// as many as fit across, scrolled by HScroll1. A press selects (plain, Shift for a range, Ctrl
// to add), a drag moves the selected pictures to the insertion bar, scrolling the strip at its
// edges.

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>

class QListWidget;
class QScrollBar;

class PanoBildstreifen : public QWidget {
    Q_OBJECT
public:
    // The strip shows the pictures of ListBilder (its selection is the strip's) and is scrolled
    // by HScroll1; both belong to the window.
    PanoBildstreifen(QListWidget *ListBilder, QScrollBar *HScroll1, QWidget *parent = nullptr);

    // The preview work file of a picture (GetTempFile with 0).
    std::function<QString(const QString &)> vorschauDatei;
    // The status line and the progress bar of the window.
    std::function<void(const QString &)> status;
    std::function<void(int)> fortschritt;
    // Whether a press may start a reorder (false while a job runs).
    std::function<bool()> ziehenErlaubt;

    // The cell size; BerechneVorschau lays the strip out for it (no cells while the width is 0).
    void setzeZellBreite(int breite) { m_zellBreite = breite; }
    void setzeZellHoehe(int hoehe) { m_zellHoehe = hoehe; }
    int zellBreite() const { return m_zellBreite; }
    int zellHoehe() const { return m_zellHoehe; }
    // The thumbnail's size and place in its cell, and the cells across, as last laid out.
    int thumbBreite() const { return m_thumbBreite; }
    int thumbHoehe() const { return m_thumbHoehe; }
    int thumbLinks() const { return m_thumbLinks; }
    int thumbOben() const { return m_thumbOben; }
    int spaltenAnzahl() const { return m_spaltenAnzahl; }
    // Whether a drag of pictures is under way, and the picture it started on.
    bool ziehtBilder() const { return m_ziehen; }
    int startIndex() const { return m_startIndex; }

    // The cell geometry and HScroll1 for the strip's present width.
    void BerechneVorschau();
    // Redraws the strip from the first shown picture, then the selection frames.
    void ZeigeBildstreifen();
    // The first picture shown.
    int ersterGezeigt() const;
    // The x of the insertion bar drawn now; -1 when none is drawn.
    int balkenX() const { return m_balken; }
    // The caption of picture i under its thumbnail.
    QString beschriftung(int i) const;
    // Replaces the decoded thumbnails (the work files were made anew) with ones made elsewhere
    // (by path, each made by macheThumb for the cell size the strip gets); a picture without one,
    // or with one of another size, gets it made when drawn.
    void setzeThumbs(QHash<QString, QImage> thumbs) { m_thumbs = std::move(thumbs); }

    // The thumbnail size in a cell of zellBreite x zellHoehe.
    static QSize thumbGroesse(int zellBreite, int zellHoehe) { return {zellBreite - 20, zellHoehe - 40}; }
    // The thumbnail of a preview work file: the file stretched to groesse; null when it cannot
    // be read. Safe on any thread.
    static QImage macheThumb(const QString &vorschau, QSize groesse);

Q_SIGNALS:
    // The order of ListBilder changed.
    void umgeordnet();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int zelleBei(int x) const;
    int anzahl() const;
    bool ausgewaehlt(int i) const;
    void waehle(int i, bool an);
    QImage thumb(const QString &pfad);

    int m_zellBreite = 0;
    int m_zellHoehe = 200;
    int m_thumbBreite = 0;
    int m_thumbHoehe = 0;
    int m_thumbLinks = 10;
    int m_thumbOben = 15;
    int m_spaltenAnzahl = 0;

    bool m_ziehen = false;
    int m_startIndex = 0;
    int m_zielIndex = 0;

    QListWidget *m_liste;
    QScrollBar *m_scroll;
    QHash<QString, QImage> m_thumbs;
    int m_balken = -1;
};
