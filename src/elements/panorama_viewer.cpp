#include "elements/panorama_viewer.h"

#include "album/album_records.h"
#include "elements/core/panorama_binding.h"
#include "elements/picture_control.h"
#include "elements/served_wait.h"
#include "picture/dib_section.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "picture/refusal_reasons.h"
#include "platform/rounding.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// Where the viewer's pictures come from: the store of decoded pictures that the page windows
// share. Without a picture, Grund says why when the file is there and was refused, and is
// empty when no file was found.
QImage ladeOrbikBild(const QString &Pfad, QString &Grund)
{
    Grund.clear();
    const std::shared_ptr<const cDIBSection> dib = pictureCache().picture(Pfad);
    if (!dib) {
        if (!letzteBilddateiFehlte())
            Grund = letzterLadefehler();
        return {};
    }
    QImage bild = dib->pictureTo();
    if (bild.isNull())
        Grund = refusal::notEnoughMemory(QStringLiteral("Not enough memory for the picture"));
    return bild;
}

// The file name of a path, '/' and '\' both taken as separators.
QString dateiname(const QString &Pfad)
{
    const qsizetype i = std::max(Pfad.lastIndexOf(QLatin1Char('/')), Pfad.lastIndexOf(QLatin1Char('\\')));
    return Pfad.mid(i + 1);
}

// A move farther than this (in pixels, across plus down) makes a press a drag, not a click.
constexpr double klickSpielraum = 3.0;

class TimerUhr : public OrbikUhr {
public:
    TimerUhr()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The call may start the clock again: it runs from a copy of its own.
            std::function<void()> aufruf = std::move(m_aufruf);
            m_aufruf = nullptr;
            if (aufruf)
                aufruf();
        });
    }
    void starte(int Millisekunden, std::function<void()> Aufruf) override
    {
        m_aufruf = std::move(Aufruf);
        m_timer.start(Millisekunden);
    }
    void halte() override
    {
        m_timer.stop();
        m_aufruf = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_aufruf;
};

} // namespace

OrbikUhr::~OrbikUhr() = default;

Orbik::Orbik(QWidget *parent)
    : Elementsteuerelement(parent)
    , m_uhr(std::make_unique<TimerUhr>())
{
    setObjectName(QStringLiteral("Orbik"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetzeMousePointer(1);
}

Orbik::~Orbik()
{
    // The clock may call back into a viewer being destroyed.
    m_uhr->halte();
}

void Orbik::setzeUhr(std::unique_ptr<OrbikUhr> Uhr)
{
    m_uhr->halte();
    m_uhr = std::move(Uhr);
    planeSprung();
}

void Orbik::Move(int Left, int Top, int Width, int Height)
{
    setGeometry(Left, Top, std::max(0, Width), std::max(0, Height));
}

bool Orbik::bildGeladen() const
{
    return m_geladen && bild(gezeigt()).PictureFromURL == m_geladenAus;
}

void Orbik::planeLaden()
{
    if (m_ladenGeplant)
        return;
    m_ladenGeplant = true;
    QTimer::singleShot(0, this, [this] {
        m_ladenGeplant = false;
        lade();
    });
}

bool Orbik::lade()
{
    if (bildGeladen() || m_laedt)
        return true;
    const QString pfad = bild(gezeigt()).PictureFromURL;
    // The window goes on while the file is read; what it shows meanwhile is black, neither the
    // picture that was nor a missing one.
    m_laedt = true;
    m_geladen = false;
    m_bild = QImage();
    m_ladefehler.clear();
    update();
    const QPointer<Orbik> self(this);
    const quint64 stand = m_stand;
    QString grund;
    QImage gelesen;
    {
        ServedWait warten(this);
        gelesen = pfad.isEmpty() ? QImage() : ladeOrbikBild(pfad, grund);
        if (!self)
            return false;
        // A read the user broke off tries no other file.
        if (gelesen.isNull() && !pfad.isEmpty() && !warten.brokenOff() && !AlternativerPfad().isEmpty()) {
            QString ordner = AlternativerPfad();
            if (!ordner.endsWith(QLatin1Char('/')) && !ordner.endsWith(QLatin1Char('\\')))
                ordner += QLatin1Char('/');
            QString zweiter;
            gelesen = ladeOrbikBild(ordner + QStringLiteral("bilder/") + dateiname(pfad), zweiter);
            if (!self)
                return false;
            // The reason of the first file that is there.
            if (grund.isEmpty())
                grund = zweiter;
        }
    }
    if (!self)
        return false;
    m_laedt = false;
    // Given another picture or path meanwhile: that one counts.
    if (m_stand != stand) {
        update();
        return true;
    }
    m_geladen = true;
    m_geladenAus = pfad;
    m_bild = gelesen;
    m_ladefehler = m_bild.isNull() ? grund : QString();
    m_ansichtGueltig = false;
    zeigeFehlendeDatei();
    update();
    return true;
}

void Orbik::zeigeFehlendeDatei()
{
    const QString fehlt = FehlendeDatei();
    const QString grund = Ladefehler();
    if (!fehlt.isEmpty())
        setToolTip(Bildelement::fehlttext(fehlt));
    else if (!grund.isEmpty())
        setToolTip(Bildelement::unlesbartext(dateiname(m_geladenAus), grund));
    else
        setToolTip(QString());
}

QString Orbik::FehlendeDatei() const
{
    if (!bildGeladen() || !m_bild.isNull() || !m_ladefehler.isEmpty())
        return {};
    return dateiname(m_geladenAus);
}

QString Orbik::Ladefehler() const
{
    if (!bildGeladen() || !m_bild.isNull())
        return {};
    return m_ladefehler;
}

QImage Orbik::Picture()
{
    if (!lade() || !bildGeladen())
        return {};
    return m_bild;
}

void Orbik::setPicture(const QImage &Bild, const QString &Herkunft)
{
    setPictureFromURL(Herkunft);
    zeigeBild(URL_Index());
    // The load the path change planned finds the picture there and reads nothing.
    ++m_stand;
    m_geladen = true;
    m_geladenAus = bild(gezeigt()).PictureFromURL;
    m_bild = Bild;
    m_ladefehler.clear();
    m_ansichtGueltig = false;
    zeigeFehlendeDatei();
    update();
}

void Orbik::setzeAnsichtZurueck()
{
    const QImage &b = m_bild;
    const Bild &werte = bild(gezeigt());
    m_ansicht = orbik::startAnsicht(werte.Zoom_Startwert, werte.X_Startwert, werte.Y_Startwert, werte.X360,
                                    QSizeF(b.size()), QSizeF(size()));
    m_ansichtGueltig = true;
}

void Orbik::geaendert(Aenderung Was)
{
    switch (Was) {
    case Aenderung::Sprung:
    case Aenderung::Modus:
        m_ziehen = false;
        break;
    case Aenderung::Datei:
        m_geladen = false;
        ++m_stand;
        [[fallthrough]];
    default:
        m_ansichtGueltig = false;
        update();
        break;
    }
    if (!bildGeladen())
        planeLaden();
    planeSprung();
}

void Orbik::planeSprung()
{
    if (!m_uhr)
        return;
    const std::optional<Zeitsprung> s = zeitsprung(gezeigt());
    if (editModus() || !isVisible() || !s) {
        m_uhr->halte();
        return;
    }
    const int ziel = s->ziel;
    m_uhr->starte(s->millisekunden, [this, ziel] { zeigeBild(ziel); });
}

void Orbik::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Reading a file may ask the user something (a hint): never while painting.
    if (!bildGeladen()) {
        if (!m_laedt)
            planeLaden();
        return;
    }
    const QImage &b = m_bild;
    if (b.isNull()) {
        if (width() < 1 || height() < 1)
            return;
        if (const QString fehlt = FehlendeDatei(); !fehlt.isEmpty())
            Bildelement::zeichneFehlend(p, rect(), fehlt);
        else if (const QString grund = Ladefehler(); !grund.isEmpty())
            Bildelement::zeichneUnlesbar(p, rect(), dateiname(m_geladenAus), grund);
        return;
    }
    if (!m_ansichtGueltig)
        setzeAnsichtZurueck();
    const bool rund = bild(gezeigt()).X360;
    const QRectF box(rect());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRectF &ziel : orbik::bildflaechen(m_ansicht, rund, QSizeF(b.size()), box.size())) {
        // Only the part inside the box is scaled, however far the picture is zoomed in.
        const QRectF sichtbar = ziel.intersected(box);
        if (sichtbar.isEmpty())
            continue;
        const double s = m_ansicht.massstab;
        const QRectF quelle((sichtbar.x() - ziel.x()) / s, (sichtbar.y() - ziel.y()) / s, sichtbar.width() / s,
                            sichtbar.height() / s);
        p.drawImage(sichtbar, b, quelle);
    }
}

void Orbik::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_ansichtGueltig = false;
}

void Orbik::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    planeSprung();
}

void Orbik::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_ziehen = false;
    planeSprung();
}

void Orbik::beginneZiehen(QPointF Punkt)
{
    m_ziehen = true;
    m_gezogen = false;
    m_ziehStart = Punkt;
    m_ziehLetzter = Punkt;
}

void Orbik::mousePressEvent(QMouseEvent *event)
{
    if (editModus())
        return Elementsteuerelement::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        beginneZiehen(event->position());
}

void Orbik::mouseMoveEvent(QMouseEvent *event)
{
    if (editModus())
        return Elementsteuerelement::mouseMoveEvent(event);
    const QPointF p = event->position();
    if (!m_ziehen || !(event->buttons() & Qt::LeftButton))
        return;
    if ((p - m_ziehStart).manhattanLength() > klickSpielraum)
        m_gezogen = true;
    if (!m_gezogen || !bildGeladen())
        return;
    const QImage &b = m_bild;
    if (b.isNull())
        return;
    if (!m_ansichtGueltig)
        setzeAnsichtZurueck();
    m_ansicht = orbik::verschoben(m_ansicht, p - m_ziehLetzter, bild(gezeigt()).X360, QSizeF(b.size()),
                                  QSizeF(size()));
    m_ziehLetzter = p;
    update();
}

void Orbik::mouseReleaseEvent(QMouseEvent *event)
{
    if (editModus())
        return Elementsteuerelement::mouseReleaseEvent(event);
    const QPointF p = event->position();
    if (event->button() != Qt::LeftButton || !m_ziehen)
        return;
    m_ziehen = false;
    if (m_gezogen)
        return;
    // A click: the hotspot under the pointer shows its picture (once it is there).
    if (!bildGeladen())
        return;
    const QImage &b = m_bild;
    if (!m_ansichtGueltig)
        setzeAnsichtZurueck();
    const int jetzt = gezeigt();
    const std::optional<QPointF> punkt =
        orbik::bildpunkt(m_ansicht, p, bild(jetzt).X360, QSizeF(b.size()), QSizeF(size()));
    if (!punkt)
        return;
    const int ziel = hotspotZiel(jetzt, *punkt);
    if (ziel >= 0)
        zeigeBild(ziel);
}

void Orbik::setzeRundlauf(bool An)
{
    m_rundlauf = An;
    if (!An) {
        if (m_laufTakt)
            m_laufTakt->stop();
        return;
    }
    if (!m_laufTakt) {
        m_laufTakt = new QTimer(this);
        // 40 box pixels a second.
        m_laufTakt->setInterval(25);
        connect(m_laufTakt, &QTimer::timeout, this, [this] {
            if (isVisible() && !m_ziehen && bildGeladen())
                dreheUm(-1.0);
        });
    }
    m_laufTakt->start();
}

bool Orbik::dreheUm(double dx)
{
    if (!bildGeladen())
        return false;
    const QImage &b = m_bild;
    if (b.isNull())
        return false;
    if (!m_ansichtGueltig)
        setzeAnsichtZurueck();
    const bool rund = bild(gezeigt()).X360;
    if (!rund || b.width() * m_ansicht.massstab <= width())
        return false;
    m_ansicht = orbik::verschoben(m_ansicht, QPointF(dx, 0), rund, QSizeF(b.size()), QSizeF(size()));
    update();
    return true;
}

void Orbik::wheelEvent(QWheelEvent *event)
{
    if (editModus() || !m_rundlauf)
        return Elementsteuerelement::wheelEvent(event);
    // One notch of the wheel turns the picture by 40 box pixels, across or down alike.
    const QPoint d = event->angleDelta();
    const double schritte = (d.x() != 0 ? d.x() : d.y()) / 120.0;
    if (schritte != 0 && dreheUm(schritte * 40.0))
        event->accept();
    else
        event->ignore();
}

void Orbik::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (editModus())
        return Elementsteuerelement::mouseDoubleClickEvent(event);
    // In play mode the second press of a quick double click is a press like the first.
    if (event->button() == Qt::LeftButton)
        beginneZiehen(event->position());
}

// ---- the panorama element --------------------------------------------------------------------

void zeigePanoramaIn(Orbik &Viewer, const PanoramaTyp &Panorama, bool Spielmodus)
{
    Viewer.setVisible(true);
    Viewer.Move(Panorama.Left, Panorama.Top, Panorama.Width, Panorama.Height);
    panoramaInViewer(Panorama, Viewer, Spielmodus);
}

void lesePanoramaAus(Orbik &Viewer, PanoramaTyp &Panorama)
{
    // The control's place and size in whole pixels (the 16 bits of the record kept).
    const QRect g = Viewer.geometry();
    Panorama.Top = orbik::alsInt16(g.y());
    Panorama.Left = orbik::alsInt16(g.x());
    Panorama.Height = orbik::alsInt16(g.height());
    Panorama.Width = orbik::alsInt16(g.width());
    viewerInPanorama(Viewer, Panorama);
}
