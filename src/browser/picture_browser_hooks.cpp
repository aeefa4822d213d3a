// The thumbnail grid of the browser window: its redraw, the selection frames, the mouse and the
// drag out.

#include "browser/picture_browser.h"

#include "browser/browser_popup_menu.h"

#include "base/program_options.h"
#include "base/message.h"
#include "browser/core/browser_layout.h"
#include "browser/core/decoded_pictures.h"
#include "elements/pic_view.h"
#include "elements/served_wait.h"
#include "browser/core/thumb_grid.h"
#include "browser/core/thumbnail_cache.h"
#include "browser/core/thumbnail_service.h"
#include "browser/thumb_grid_widget.h"
#include "picture/dib_section.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

thumbgitter::Masse FrmBildviewer::gitter() const
{
    thumbgitter::Masse m;
    m.zellenBreite = ZellenBreite;
    m.zellenHoehe = ZellenHoehe;
    m.thumbBreite = ThumbBreite;
    m.thumbHoehe = ThumbHoehe;
    m.spalten = std::max(1, Spalten);
    m.zeilen = Zeilen;
    m.ersteZeile = ErsteZeile;
    m.versatz = m_versatz;
    return m;
}

void FrmBildviewer::folgeScrollleiste()
{
    ErsteZeile = VScroll1->value();
    m_versatz = VScroll1->maximum() > 0 && ErsteZeile == VScroll1->maximum() ? m_versatzAmEnde : 0;
}

namespace {

void linie(QPainter &p, const QColor &farbe, int x1, int y1, int x2, int y2)
{
    p.setPen(QPen(farbe, 1));
    p.drawLine(x1, y1, x2, y2);
}

} // namespace

void FrmBildviewer::SetzeThumbnailOrdner()
{
    m_erzeuger->setzeOrdner(m_dirPfad, GroessenModus, QSize(ThumbBreite, ThumbHoehe));
    ThumbOrdner = m_erzeuger->ThumbOrdner();
    if (File1.Path() == m_dirPfad)
        m_erzeuger->starteHintergrund(File1.namen());
}

void FrmBildviewer::malZelle(int index, bool nurRahmen)
{
    const thumbgitter::Masse m = gitter();
    const QPoint z = thumbgitter::zellenOrt(m, index);
    QPainter p(&Picture2->bild());
    const QColor weiss(Qt::white), schwarz(Qt::black);
    if (!nurRahmen) {
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(Picture2->font());
        const QPoint n = thumbgitter::namensOrt(m, z);
        p.drawText(QPoint(n.x(), n.y() + p.fontMetrics().ascent()),
                   thumbgitter::gekuerzterName(File1.List(index), GroessenModus));
        const QRect kappe = thumbgitter::namensKappe(m, z);
        p.fillRect(kappe, Picture2->hintergrund());
        const QRect e = thumbgitter::erhabenerRahmen(m, z);
        linie(p, weiss, e.left(), e.top(), e.right(), e.top());
        linie(p, weiss, e.left(), e.top(), e.left(), e.bottom());
        linie(p, schwarz, e.left(), e.bottom(), e.right(), e.bottom());
        linie(p, schwarz, e.right(), e.top(), e.right(), e.bottom());
        const QRect v = thumbgitter::versenkterRahmen(m, z);
        linie(p, schwarz, v.left(), v.top(), v.right(), v.top());
        linie(p, schwarz, v.left(), v.top(), v.left(), v.bottom());
        linie(p, weiss, v.left(), v.bottom(), v.right(), v.bottom());
        linie(p, weiss, v.right(), v.top(), v.right(), v.bottom());
    }
    const QRect a = thumbgitter::auswahlRahmen(m, z);
    p.setPen(QPen(File1.Selected(index) ? QColor(0, 0, 0xFF) : Picture2->hintergrund(), 3, Qt::SolidLine,
                  Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(a.left(), a.top(), a.width() - 1, a.height() - 1);
}

void FrmBildviewer::ZeigeBilder()
{
    // Asked for while its thumbnails are read: once those are done.
    if (m_zeigtBilder) {
        QTimer::singleShot(0, this, &FrmBildviewer::ZeigeBilder);
        return;
    }
    Timer2->stop();
    folgeScrollleiste();
    Picture2->leere();
    const thumbgitter::Masse m = gitter();
    const int anzahl = File1.ListCount();
    int von = 0, bis = 0;
    thumbgitter::sichtbarerBereich(m, anzahl, Zeilen, von, bis);
    // Frames and names first.
    for (int i = von; i < bis; ++i)
        malZelle(i, false);
    // The cached thumbnails next, all read before any is painted: a helper reads each, and the
    // window goes on meanwhile (a redraw asked for then comes after this one). Those not read, or
    // not read because the user broke the reads off, are missing: the missing ones of the rows
    // drawn and the row below are ordered and painted as they come (thumbnailFertig).
    std::vector<int> fehlend;
    std::vector<std::pair<int, QImage>> gelesen;
    {
        m_zeigtBilder = true;
        ServedWait warten(this);
        for (int i = von; i < bis; ++i) {
            cDIBSection dib;
            if (!warten.brokenOff() && m_erzeuger->ladeAktuelles(File1.List(i), dib))
                gelesen.emplace_back(i, dib.Picture());
            else
                fehlend.push_back(i);
        }
        m_zeigtBilder = false;
    }
    {
        QPainter p(&Picture2->bild());
        for (const auto &[i, bild] : gelesen)
            p.drawImage(thumbgitter::thumbOrt(thumbgitter::zellenOrt(m, i)), bild);
    }
    Picture2->update();
    if (!fehlend.empty()) {
        int bestellVon = 0, bestellBis = 0;
        thumbgitter::sichtbarerBereich(m, anzahl, Zeilen + 1, bestellVon, bestellBis);
        for (int i = bis; i < bestellBis; ++i) {
            if (!m_erzeuger->istAktuell(File1.List(i)))
                fehlend.push_back(i);
        }
        for (int i : fehlend)
            m_erzeuger->bestelle(File1.List(i));
    }
    m_erzeuger->setzeSichtbar(von, bis - von, m.spalten);
    ZeigeAuswahlRahmen();
    // A redraw opens no video window: only the user's own choice does.
    showAuswahl(true);
    Timer2->start();
}

void FrmBildviewer::thumbnailFertig(const QString &Datei, const QImage &bild)
{
    // The described file's new thumbnail gives the size its information waited for, or that a
    // refusal of the moment it told of no longer stands.
    if ((m_info.groesseOffen || (m_info.grund && refusal::ofTheMoment(m_info.grund->kind)))
        && QFileInfo(m_info.pfad).fileName() == Datei) {
        bool aktuell = false;
        const QSize groesse = infoGroesse(Datei, &aktuell);
        if (aktuell) {
            m_info.groesse = groesse;
            m_info.groesseOffen = false;
            m_info.grund.reset();
            m_info.grundStand = {};
            zeigeDateiInfo();
        }
    }
    // Results of another folder never arrive (the service drops them); a file scrolled out of
    // the rows drawn is not painted.
    const int index = File1.namen().indexOf(Datei);
    if (index < 0 || !thumbgitter::istSichtbar(gitter(), index, File1.ListCount(), Zeilen))
        return;
    {
        QPainter p(&Picture2->bild());
        p.drawImage(thumbgitter::thumbOrt(thumbgitter::zellenOrt(gitter(), index)), bild);
    }
    Picture2->update();
}

void FrmBildviewer::ZeigeAuswahlRahmen()
{
    folgeScrollleiste();
    int von = 0, bis = 0;
    thumbgitter::sichtbarerBereich(gitter(), File1.ListCount(), Zeilen, von, bis);
    for (int i = von; i < bis; ++i)
        malZelle(i, true);
    Picture2->update();
}

void FrmBildviewer::Picture2_MouseDown(Qt::MouseButton taste, int umschalt, int px, int py)
{
    m_popupBeimDruck = false;
    MausX = px;
    MausY = py;
    const int anzahl = File1.ListCount();
    if (anzahl == 0 && taste == Qt::RightButton && umschalt == 0) {
        zeigePopup();
        return;
    }
    const int d = thumbgitter::trefferTest(gitter(), px, py, VScroll1->value(), anzahl);
    if (d < 0)
        return;
    {
        const QString name = File1.List(d);
        PfadTrenner = browserlayout::pfadTrenner(File1.Path());
        const QString pfad = File1.Path() + PfadTrenner + name;
        bool aktuell = false;
        const QSize groesse = infoGroesse(name, &aktuell);
        if (QFileInfo::exists(pfad)) {
            // A thumbnail still to be made gives the size once it comes.
            m_info = {pfad, groesse, dateistand(pfad), !aktuell, {}, {}};
            zeigeDateiInfo();
        }
    }
    if (taste == Qt::RightButton) {
        if (umschalt == 0) {
            if (!File1.Selected(d)) {
                for (int i = 0; i < anzahl; ++i)
                    File1.setSelected(i, false);
                File1.setSelected(d, true);
                ZeigeAuswahlRahmen();
                showAuswahl();
            }
            zeigePopup();
        } else if (File1.anzahlAusgewaehlt() > 0) {
            zeigePopup();
        }
        return;
    }
    if (taste == Qt::LeftButton) {
        // This press may begin a double click: the view's picture is decoded meanwhile. A large
        // one is given back once the double click can no longer come (twice its time, for the
        // events of a busy machine).
        m_vorrat->bereite(dateiPfad(d), vollbildBox(), QDeadlineTimer(2 * QApplication::doubleClickInterval()));
        thumbgitter::waehleMitLinks(File1, d, umschalt,
                                    FensterModus.toLower() == QLatin1String("albumvorlagen"));
        ZeigeAuswahlRahmen();
        showAuswahl();
    }
    checkPopup();
}

void FrmBildviewer::Picture2_MouseUp(Qt::MouseButton taste)
{
    if (taste != Qt::RightButton)
        return;
    // A press that showed the menu took its release with it.
    if (m_popupBeimDruck) {
        m_popupBeimDruck = false;
        return;
    }
    zeigePopup();
}

QString FrmBildviewer::dateiPfad(int index) const
{
    return File1.Path() + browserlayout::pfadTrenner(File1.Path()) + File1.List(index);
}

QSize FrmBildviewer::vollbildBox() const
{
    // The view is maximised on the browser's screen.
    const QScreen *s = screen();
    return s ? (QSizeF(s->geometry().size()) * s->devicePixelRatio()).toSize() : QSize();
}

namespace {

void meldeUnlesbar(const QString &Pfad, const QString &Fehler)
{
    Meldung(QStringLiteral("Datei kann nicht gelesen werden: ") + Pfad + QChar(13) + Fehler,
            meldung::NurOk | meldung::Ausruf);
}

} // namespace

void FrmBildviewer::Picture2_DblClick()
{
    const int d = thumbgitter::trefferTest(gitter(), MausX, MausY, VScroll1->value(), File1.ListCount());
    if (d < 0)
        return;
    Optionen.BildOrdner = File1.Path();
    VollbildDatei.clear();
    const QString pfad = dateiPfad(d);
    const QString naechste = d + 1 < File1.ListCount() ? dateiPfad(d + 1) : QString();
    // The press before began the decode; the view shows the picture once it is ready and
    // meanwhile stays responsive.
    m_vorrat->bereite(pfad, vollbildBox());
    if (const auto e = m_vorrat->ergebnis(pfad); e && e->bild.isNull()) {
        meldeUnlesbar(pfad, e->fehler.text());
        return;
    }
    bool unlesbar = false;
    QString fehler;
    {
        frmPicView v(this);
        bool gezeigt = false;
        const auto zeige = [&] {
            const auto e = m_vorrat->ergebnis(pfad);
            if (!e || gezeigt)
                return;
            gezeigt = true;
            if (e->bild.isNull()) {
                unlesbar = true;
                fehler = e->fehler.text();
                v.reject();
                return;
            }
            v.SetzeBild(e->bild, pfad);
            // The next file of the list, ready for the next opening.
            if (!naechste.isEmpty())
                m_vorrat->bereite(naechste, vollbildBox());
        };
        connect(m_vorrat, &Bildvorrat::fertig, &v, [&](const QString &p) {
            if (p == pfad)
                zeige();
        });
        zeige();
        v.setWindowState(Qt::WindowMaximized);
        v.exec();
    }
    // The view is gone with its picture: a large one is given back, and so is a large next file.
    m_vorrat->gibGrosseFrei();
    if (unlesbar)
        meldeUnlesbar(pfad, fehler);
    AktivierungUeberspringen = true;
}

void FrmBildviewer::zeigePopup()
{
    checkPopup();
    m_popupBeimDruck = true;
    ++m_popupGezeigt;
    FrmMenue::instanz()->zeige(this, Picture2->mapToGlobal(QPoint(MausX, MausY)));
}

QStringList FrmBildviewer::gezogeneDateien() const
{
    return ausgewaehltePfade();
}

QMimeData *FrmBildviewer::zugDaten() const
{
    const QStringList dateien = gezogeneDateien();
    if (dateien.isEmpty())
        return nullptr;
    QList<QUrl> urls;
    for (const QString &d : dateien)
        urls << QUrl::fromLocalFile(d);
    auto *daten = new QMimeData;
    daten->setUrls(urls);
    return daten;
}

void FrmBildviewer::ziehen()
{
    QMimeData *daten = zugDaten();
    if (!daten)
        return;
    auto *drag = new QDrag(Picture2);
    drag->setMimeData(daten);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool FrmBildviewer::popupEintragAktiv(const QString &Befehl) const
{
    if (Befehl == QStringLiteral("Einfügen"))
        return !DateiZwischenablage.isEmpty();
    return FensterModus.toLower() != QLatin1String("albumvorlagen") && File1.anzahlAusgewaehlt() > 0;
}

void FrmBildviewer::Timer2_Timer()
{
    // The grid follows its scroll bar.
    if (ErsteZeile != VScroll1->value())
        ZeigeBilder();
}


void FrmBildviewer::dateienUmbenannt(const QList<QPair<QString, QString>> &namen)
{
    const QString ordner = File1.Path() + browserlayout::pfadTrenner(File1.Path());
    for (const auto &[alt, neu] : namen) {
        if (!m_info.pfad.isEmpty() && m_info.pfad == ordner + alt) {
            m_info.pfad = ordner + neu;
            break;
        }
    }
}

QSize FrmBildviewer::infoGroesse(const QString &name, bool *aktuell) const
{
    *aktuell = true;
    // The trailer of a media file says nothing of the file: a video's frame size from its own
    // header, none for sound.
    if (istMedienDatei(name))
        return thumbgitter::medienBildgroesse(m_erzeuger->quellPfad(name));
    *aktuell = m_erzeuger->istAktuell(name);
    // Refused for a reason of the moment: no size to tell while it stands.
    if (m_erzeuger->grundDesAugenblicks(name))
        return QSize();
    int w = 0, h = 0;
    // Without a cache file yet the size is 0 x 0.
    if (!leseThumbTrailer(m_erzeuger->cacheDatei(name), w, h))
        return QSize(0, 0);
    // 0 x 0 in the trailer: the file is no picture, and has no size to tell.
    return w == 0 && h == 0 ? QSize() : QSize(w, h);
}

void FrmBildviewer::zeigeDateiInfo()
{
    // The box describes a file of the folder shown, as it is now, or nothing.
    const QFileInfo info(m_info.pfad);
    if (m_info.pfad.isEmpty() || info.absolutePath() != QDir(m_dirPfad).absolutePath()
        || !info.exists()) {
        m_info = {};
        TxtFileinfo->clear();
        return;
    }
    // Written since its size was taken (a batch run, another program): the size of the file as
    // it is now, which its thumbnail tells once it is made anew; none is shown until then.
    if (const auto stand = dateistand(m_info.pfad); stand != m_info.stand) {
        m_info.stand = stand;
        bool aktuell = false;
        const QSize groesse = infoGroesse(info.fileName(), &aktuell);
        m_info.groesse = aktuell ? groesse : QSize();
        m_info.groesseOffen = !aktuell;
        if (!aktuell)
            m_erzeuger->bestelle(info.fileName());
    }
    // A file that gives no picture and is no media file says why: the file is asked once in
    // each state (a JPEG decoded reduced, which reads all of its coded data).
    QString grund;
    if (!m_info.groesse.isValid() && !m_info.groesseOffen && !istMedienDatei(m_info.pfad)) {
        // A build refused for a reason of the moment has said why already.
        const std::optional<refusal::Refusal> augenblick = m_erzeuger->grundDesAugenblicks(info.fileName());
        if (augenblick) {
            m_info.grund = augenblick;
            m_info.grundStand = m_info.stand;
        } else if (m_info.grundStand != m_info.stand) {
            cDIBSection bild;
            refusal::Refusal gefunden;
            m_info.grund.reset();
            bool gelesen = false;
            {
                ServedWait warten(this);
                gelesen = ladeBildVerkleinert(m_info.pfad, bild, [](QSize) { return QSize(1, 1); }, nullptr, &gefunden);
            }
            if (!gelesen)
                m_info.grund = gefunden;
            // A reason of the moment is asked again next time.
            m_info.grundStand = m_info.grund && refusal::ofTheMoment(m_info.grund->kind) ? decltype(m_info.stand){} : m_info.stand;
        }
        if (m_info.grund)
            grund = m_info.grund->text();
    }
    TxtFileinfo->setPlainText(
        thumbgitter::dateiInfoText(info.fileName(), m_info.groesse, info.size(), info.lastModified(), grund));
}
