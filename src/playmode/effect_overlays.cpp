#include "playmode/effect_overlays.h"

#include "album/album_model.h"
#include "elements/picture_control.h"
#include "elements/served_wait.h"
#include "picture/dib_section.h"
#include "picture/frame_effect_strings.h"
#include "picture/picture_cache.h"
#include "picture/picture_loading.h"
#include "playmode/effect_panorama_run.h"
#include "playmode/play_mode.h"
#include "playmode/effect_rain.h"
#include "playmode/effect_lake.h"
#include "playmode/effect_underwater.h"
#include "playmode/play_services.h"
#include "platform/worker_threads.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace {

const QString kSee = QStringLiteral("EffektSee");
const QString kRegen = QStringLiteral("EffektRegen");
const QString kUnterwasser = QStringLiteral("EffektUnterwasser");
const QString kPanoLauf = QStringLiteral("EffektPanoLauf");

// The width bound that never limits when a picture is fitted to a height.
constexpr int kOhneBreitengrenze = 20000000;

// Parameter n of the effect fields as a whole number, kept within what the picture dialog's
// slider for it offers, so that a hand-made string never hands a control 0 or a huge value.
qint32 parameter(const QStringList &Effekt, int n, qint32 Hoechstens)
{
    return std::clamp<qint32>(fieldToInt(Effekt.at(n)), 1, Hoechstens);
}

// The width of the frame band: field 0 times field 5 (1 on, 0 off), rounded; never negative. A
// texture path holding a separator moves no field.
qint32 rahmenbreite(const QString &Rahmenstring)
{
    const QStringList r = frameFields(Rahmenstring);
    const double b = std::nearbyint(fieldToReal(r.at(0)) * fieldToReal(r.at(5)));
    if (!(b > 0))
        return 0;
    return b >= double(INT_MAX) ? INT_MAX : qint32(b);
}

// The panorama strips are made on threads of this pool, so that the window thread neither
// stretches nor copies the picture when play starts (warteAufPanoramastreifen waits for them).
// The pool goes with the application, which waits for what is being made.
workerthreads::Workers &streifenPool()
{
    static QPointer<workerthreads::OwnedWorkers> pool;
    if (!pool)
        pool = new workerthreads::OwnedWorkers(QCoreApplication::instance(), QThread::idealThreadCount());
    return pool->workers;
}

QImage panoLaufBildAus(const cDIBSection *Bild, const QImage &Ansicht, int Breite, int Hoehe, int Rahmen);

// Lays the overlay over the picture control and gives it the picture's element index.
void lege(EffectControl &o, const Bildelement &bild, int Element)
{
    o.move(bild.pos());
    o.resize(bild.width(), o.height());
    o.setElementIndex(QString::number(Element));
    o.resize(o.width(), bild.height());
}

// Starts the overlay with every value in place and shows it in place of the picture.
void zeige(EffectControl &o, Bildelement &bild)
{
    o.setAnimationOn(false);
    o.setAnimationOn(true);
    o.setVisible(true);
    bild.setVisible(false);
}

// The same for an overlay brought in front now.
void starte(Spielfenster &Fenster, EffectControl &o, Bildelement &bild)
{
    zeige(o, bild);
    Fenster.ZOrder(&o);
}

// Removes the overlays at stacking position Ebene; true when there was one.
bool entferneAlle(QWidget *Canvas, int Ebene)
{
    const QString k = QString::number(Ebene);
    bool entfernt = false;
    for (const QString &klasse : {kSee, kRegen, kUnterwasser, kPanoLauf})
        entfernt = entferneSteuerung(Canvas, klasse + k) || entfernt;
    return entfernt;
}

void starteUeberlagerung(Spielfenster &Fenster, const BildTyp &B, Bildelement &bild, int Element, int Ebene)
{
    const QStringList E = frameEffectFields(B.Effektstring());
    const QString &name = E.at(0);
    QString klasse;
    if (name == QLatin1String("Lake"))
        klasse = kSee;
    else if (name == QLatin1String("Snow") || name == QLatin1String("Rain"))
        klasse = kRegen;
    else if (name == QLatin1String("UnderWater"))
        klasse = kUnterwasser;
    else if (name == QLatin1String("Pano"))
        klasse = kPanoLauf;
    else
        return;
    const qint32 rahmen = rahmenbreite(B.Rahmenstring());
    QWidget *canvas = Fenster.PicWorkspace();
    const QString instanz = klasse + QString::number(Ebene);

    if (klasse == kPanoLauf) {
        // What the record says is taken first: the windows go on while the picture is read, and
        // the page records may change meanwhile.
        const int breite = B.Width;
        const QString datei = B.Datei;
        const QPointer<Bildelement> element(&bild);
        std::shared_ptr<const cDIBSection> quelle;
        std::optional<refusal::Refusal> grund;
        {
            // A picture the store lacks is read by a helper; Esc or a close of the page break
            // the read off, and the picture then shows as it is.
            ServedWait warten(canvas);
            quelle = pictureCache().picture(datei);
            if (!quelle && !letzteBilddateiFehlte())
                grund = letzteVerweigerung().value_or(refusal::Refusal{});
        }
        // Play stopped, or started the overlay itself, while the picture was read: this start is
        // left.
        if (!element || !Spielmodus || findeSteuerung(canvas, instanz))
            return;
        // A file that is there and could not be had is told of without stopping the show (a
        // missing one the picture shows as missing). A file that gives no picture, and a band
        // that leaves no inner height, leave no control.
        if (grund)
            spieldienste().ZeigeHinweis(QStringLiteral("Das Panorama ") + QFileInfo(datei).fileName()
                                        + QStringLiteral(" läuft nicht: ") + refusal::sentence(grund->kind));
        if (!quelle || !quelle->isCreated())
            return;
        const int H = bild.height();
        if (H <= 0 || H - 2 * qint64(rahmen) <= 0)
            return;
        auto *o = static_cast<EffektPanoLauf *>(erzeugeEffektsteuerung(klasse, canvas, instanz));
        o->setFrameWidth(rahmen);
        lege(*o, bild, Element);
        o->setSpeedDelay(parameter(E, 1, 100));
        o->setStartSpeed(parameter(E, 2, 100));
        // Its place in the stacking now; it shows once its strip is made on a worker, and until
        // then the picture shows as it was.
        Fenster.ZOrder(o);
        const QPointer<EffektPanoLauf> ziel(o);
        const QImage ansicht = bild.Picture();
        const auto mache = [quelle, ansicht, breite, H, rahmen, ziel, element] {
            QImage strip = panoLaufBildAus(quelle.get(), ansicht, breite, H, rahmen);
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [strip = std::move(strip), ziel, element] {
                    // Play stopped or started again meanwhile: the control has gone or lost its name.
                    if (!ziel || !element || ziel->objectName().isEmpty())
                        return;
                    if (strip.isNull()) {
                        entferneSteuerung(ziel->parentWidget(), ziel->objectName());
                        return;
                    }
                    ziel->setPicture(strip);
                    zeige(*ziel, *element);
                },
                Qt::QueuedConnection);
        };
        // Where the system lets the program start no thread, the strip is made here.
        if (!streifenPool().start(mache))
            mache();
        return;
    }

    EffectControl *o = erzeugeEffektsteuerung(klasse, canvas, instanz);
    o->setPicture(bild.Picture());
    o->setFrameWidth(rahmen);
    lege(*o, bild, Element);
    if (auto *see = qobject_cast<EffektSee *>(o)) {
        see->setSpeed(parameter(E, 1, 200));
    } else if (auto *regen = qobject_cast<EffektRegen *>(o)) {
        regen->setSpeed(parameter(E, 1, 100));
        const bool schnee = name == QLatin1String("Snow");
        regen->setSnow(schnee);
        regen->setAnzahl(regenAnzahl(schnee, parameter(E, 2, 100), regen->width(), regen->height()).value_or(0));
        Fenster.verbindeKlicks(*regen);
    } else if (auto *wasser = qobject_cast<EffektUnterwasser *>(o)) {
        wasser->setSpeedDelay(parameter(E, 1, 100));
        wasser->setSpeedFrames(parameter(E, 2, 100));
        wasser->setWaveWidth(parameter(E, 4, 100));
        wasser->setWavehigh(parameter(E, 3, 100));
        Fenster.verbindeKlicks(*wasser);
    }
    starte(Fenster, *o, bild);
}

} // namespace

EffectControl *erzeugeEffektsteuerung(const QString &Klasse, QWidget *Container, const QString &Name)
{
    EffectControl *o = nullptr;
    if (Klasse == kSee)
        o = new EffektSee(Container);
    else if (Klasse == kRegen)
        o = new EffektRegen(Container);
    else if (Klasse == kUnterwasser)
        o = new EffektUnterwasser(Container);
    else if (Klasse == kPanoLauf)
        o = new EffektPanoLauf(Container);
    else
        return nullptr;
    o->setObjectName(Name);
    o->setVisible(false);
    return o;
}

QWidget *findeSteuerung(QWidget *Container, const QString &Name)
{
    return Container ? Container->findChild<QWidget *>(Name, Qt::FindDirectChildrenOnly) : nullptr;
}

bool entferneSteuerung(QWidget *Container, const QString &Name)
{
    QWidget *c = findeSteuerung(Container, Name);
    if (!c)
        return false;
    // The name goes at once, so a start that follows can make a control of that name; the
    // control itself goes once the event it may be handling (a click following a link that
    // ends or re-applies play) is over.
    c->hide();
    c->setObjectName(QString());
    c->deleteLater();
    return true;
}

namespace {

QImage panoLaufBildAus(const cDIBSection *Bild, const QImage &Ansicht, int Breite, int Hoehe, int Rahmen)
{
    const int H = Hoehe, F = std::max(Rahmen, 0);
    if (H <= 0 || !Bild || !Bild->isCreated())
        return QImage();
    if (F == 0) {
        const cDIBSection ergebnis = Bild->fittedTo(kOhneBreitengrenze, H);
        return ergebnis.isCreated() ? ergebnis.Picture() : QImage();
    }
    const int h = H - 2 * F;
    if (h <= 0)
        return QImage();
    cDIBSection strip = Bild->fittedTo(kOhneBreitengrenze, h);
    if (!strip.isCreated())
        return QImage();
    cDIBSection ansicht, ergebnis;
    ansicht.setPicture(Ansicht);
    const int vw = ansicht.isCreated() ? ansicht.Width() : 0;
    const int tw = strip.Width();
    if (tw <= 0)
        return QImage();
    // As many copies as make the strip wider than the inner width, one more than fit into it.
    const int n = std::max(0, (vw - 2 * F) / tw);
    strip.effectKachelnSelbst(n, 0);
    const qint64 s = strip.Width();
    if (s + 2 * qint64(F) > INT_MAX || !ergebnis.Create(int(s) + 2 * F, H))
        return QImage();
    ansicht.PaintPicture(ergebnis, 0, 0, ansicht.Width(), ansicht.Height());
    if (Breite - 2 * F > 0)
        strip.PaintPicture(ergebnis, F, F, Breite - 2 * F, h, 0, 0);
    const qint64 rest = s + 2 * F - Breite;
    if (rest > 0 && Breite - 2 * F >= 0)
        strip.PaintPicture(ergebnis, Breite, F, int(rest), h, Breite - 2 * F, 0);
    return ergebnis.Picture();
}

} // namespace

QImage panoLaufBild(const QString &Datei, const QImage &Ansicht, int Breite, int Hoehe, int Rahmen)
{
    // The picture store holds the file's picture (the page shows it); it is fitted without a
    // copy of it first.
    const std::shared_ptr<const cDIBSection> bild = pictureCache().picture(Datei);
    return panoLaufBildAus(bild.get(), Ansicht, Breite, Hoehe, Rahmen);
}

void warteAufPanoramastreifen()
{
    streifenPool().waitForDone();
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
}

void uebergibBildAnEffekte(Spielfenster &Fenster, int Element, int Ebene, bool start)
{
    const int slot = Fenster.Tag();
    if (!istSlot(slot) || !Seitendaten[slot].Bilder.contains(Element) || Seitendaten[slot].Bilder[Element].Frei != 0)
        return;
    Bildelement *bild = Fenster.Image1()(Element);
    if (!bild)
        return;
    // A start replaces what an earlier one left; the picture shows until an overlay covers it.
    if (entferneAlle(Fenster.PicWorkspace(), Ebene) || !start)
        bild->show();
    if (start)
        starteUeberlagerung(Fenster, Seitendaten[slot].Bilder[Element], *bild, Element, Ebene);
}
