// The panorama maker window driven through its work with six generated pictures of 3000 x 2000,
// with a heartbeat timer every 10 ms measuring the longest time the event loop did not come
// round (the goal: no stall over 50 ms): the import on the first timer tick, "Start", the strip
// scrolled through and back, a reorder drag, the seam buttons, 200 drag moves in the seam
// editor, 200 moves of a crop handle and "Speichern". Prints the longest stall of each and the
// times of the import, "Start" and the save.
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. With --zeigen SECONDS the window stays open
// that long after "Start" (for a look at it on a real screen), with --bild FILE it is saved.

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_group.h"
#include "common/named_child.h"

#include "base/globals.h"
#include "base/message.h"
#include "elements/button_faces.h"
#include "panorama/pano_maker_window.h"
#include "panorama/pano_seam_editor.h"
#include "panorama/pano_strip.h"
#include "pano_scene.h"
#include "picture/decoding_helper.h"
#include "picture/jpeg_codec.h"
#include "platform/app_paths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstring>

namespace {

// Runs the event loop until `fertig` holds.
void warteBis(const std::function<bool()> &fertig)
{
    while (!fertig())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

void warteMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void maus(QWidget *w, QEvent::Type typ, QPoint p, Qt::MouseButtons knoepfe)
{
    QMouseEvent e(typ, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, knoepfe, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

int main(int argc, char **argv)
{
    // Decodes go to helper processes, as in the program (a helper serves here and ends); their
    // processor time and memory count as the program's.
    benchgroup::startDecodingHelpersCounted();
    int zeigen = 0;
    QString bild;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--zeigen") == 0 && i + 1 < argc)
            zeigen = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--bild") == 0 && i + 1 < argc)
            bild = QString::fromLocal8Bit(argv[++i]);
    }
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    qputenv("MIRVOMIRVO_HOME", (tmp.path() + QStringLiteral("/programm")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppPfad = apppaths::programFolder();
    apppaths::seedProgramFolder();
    setzeMeldungsHandler([](const QString &text, int, const QString &) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 0;
    });

    QStringList bilder;
    {
        const panoszene::Szene szene;
        for (int i = 0; i < 6; ++i) {
            const QString pfad = tmp.path() + QStringLiteral("/bild%1.jpg").arg(i);
            if (!SaveJpeg(szene.schnitt(i), pfad, 90))
                return 1;
            bilder << pfad;
        }
    }

    benchclock::Herzschlag herz;
    FrmMakePano f;
    for (const QString &b : bilder)
        f.fuegeBildHinzu(b);
    bool fertig = false;
    QObject::connect(&f, &FrmMakePano::jobFertig, [&fertig] { fertig = true; });
    herz.start();
    QElapsedTimer uhr;
    uhr.start();
    f.show();
    warteBis([&] { return fertig; });
    const qint64 importMs = uhr.elapsed() - 500; // the timer's half second
    fertig = false;
    uhr.restart();
    benannt<GrafikButton>(&f, "cmdUeberl")->click();
    warteBis([&] { return fertig; });
    const qint64 startMs = uhr.elapsed();

    // The strip scrolled through and back, one picture every 50 ms.
    QScrollBar *streifenScroll = benannt<QScrollBar>(&f, "HScroll1");
    for (int v = 0; v <= streifenScroll->maximum(); ++v) {
        streifenScroll->setValue(v);
        warteMs(50);
    }
    streifenScroll->setValue(0);
    warteMs(50);
    // Picture 0 dragged past the right edge and dropped there.
    PanoBildstreifen *s = benannt<PanoBildstreifen>(&f, "Picture4");
    maus(s, QEvent::MouseButtonPress, QPoint(50, 100), Qt::LeftButton);
    for (int i = 0; i < 10; ++i) {
        maus(s, QEvent::MouseMove, QPoint(s->width() - 5, 100), Qt::LeftButton);
        warteMs(30);
    }
    maus(s, QEvent::MouseButtonRelease, QPoint(s->width() - 5, 100), Qt::NoButton);
    warteMs(100);
    herz.stop();

    std::printf("import_ms %lld\nstart_ms %lld\nlongest_gap_ms %.1f\nlongest_gap_cpu_ms %.1f\n"
                "longest_gap_waits %ld\nlongest_gap_put_aside %ld\nlongest_gap_fresh_pages %ld\n"
                "longest_gap_helpers_cpu_ms %.1f\n",
                static_cast<long long>(importMs), static_cast<long long>(startMs), herz.lueckeMs(),
                herz.lueckeCpuMs(), herz.wechselInLuecke().freiwillig, herz.wechselInLuecke().verdraengt,
                herz.wechselInLuecke().seitenfehler, herz.helferInLueckeMs());
    benchgoal::atMost("import, start, scroll, reorder longest_gap_ms", herz.lueckeMs(), 50, "ms");
    QStringList ordnung;
    const QListWidget *liste = benannt<QListWidget>(&f, "ListBilder");
    for (int i = 0; i < liste->count(); ++i)
        ordnung << QFileInfo(liste->item(i)->text()).baseName();
    std::printf("order %s\n", qPrintable(ordnung.join(QLatin1Char(' '))));

        // Phase 2: "Nähte" on, the seam editor of pair 1 opened and its right picture dragged over
    // 200 moves, then "Fertig" with the redrawing it starts.
    f.cmdPhase_Click(2);
    herz.start();
    uhr.restart();
    benannt<GrafikButton>(&f, "cmdNaehte")->click();
    const qint64 naehteMs = uhr.elapsed();
    const double naehteLuecke = herz.lueckeMs();
    double nahtLuecke = -1;
    QString nahtX;
    QTimer::singleShot(0, [&] {
        auto *e = qobject_cast<FrmMakePanoNaht *>(QApplication::activeModalWidget());
        if (!e)
            return;
        warteMs(600); // its first drawing
        herz.start();
        QWidget *a = benannt<PanoNahtFlaeche>(e, "Picture1");
        const QPoint griff(e->RechtesBild.Left + 50, e->RechtesBild.Top + 50);
        maus(a, QEvent::MouseButtonPress, griff, Qt::LeftButton);
        for (int i = 1; i <= 200; ++i) {
            maus(a, QEvent::MouseMove, griff - QPoint(i * 2, i % 5), Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        maus(a, QEvent::MouseButtonRelease, griff - QPoint(400, 0), Qt::NoButton);
        nahtLuecke = herz.lueckeMs();
        nahtX = benannt<QLineEdit>(e, "txtX")->text();
        benannt<GrafikButton>(e, "cmdFertig")->click();
    });
    if (auto *naht1 = f.findChild<QToolButton *>(QStringLiteral("cmdNaht1")))
        naht1->click();
    uhr.restart();
    warteBis([&] { return !f.jobLaeuft(); });
    const qint64 nahtZeichnenMs = uhr.elapsed();
    herz.stop();
    std::printf("seams_ms %lld\nseams_longest_gap_ms %.1f\nseam_drag_longest_gap_ms %.1f\nseam_x %s\n"
                "seam_redraw_ms %lld\nseam_redraw_longest_gap_ms %.1f\n",
                static_cast<long long>(naehteMs), naehteLuecke, nahtLuecke, qPrintable(nahtX),
                static_cast<long long>(nahtZeichnenMs), herz.lueckeMs());
    benchgoal::atMost("seams longest_gap_ms", naehteLuecke, 50, "ms");
    benchgoal::atMost("seam drag longest_gap_ms", nahtLuecke, 50, "ms");
    benchgoal::atMost("seam redraw longest_gap_ms", herz.lueckeMs(), 50, "ms");

    // Phase 3: the crop frame's left handle dragged over 200 moves, then "Speichern".
    f.cmdPhase_Click(3);
    benannt<GrafikButton>(&f, "chkZuschneiden")->setChecked(true);
    herz.start();
    const QPointF start(400, 400);
    f.Fokus_MouseDown(7, start);
    for (int i = 1; i <= 200; ++i) {
        f.Fokus_MouseMove(7, i % 9, 4, start + QPointF(i, i % 7));
        QCoreApplication::processEvents();
    }
    f.Fokus_MouseUp(7);
    const double rahmenLuecke = herz.lueckeMs();
    herz.stop();
    const QString ziel = tmp.path() + QStringLiteral("/panorama.jpg");
    setzePanoSpeicherDialog([&](const PanoSpeicherAnfrage &) { return ziel; });
    herz.start();
    uhr.restart();
    benannt<GrafikButton>(&f, "cmdSpeichern")->click();
    warteBis([&] { return !f.jobLaeuft() && QFileInfo::exists(ziel); });
    const qint64 speichernMs = uhr.elapsed();
    herz.stop();
    std::printf("crop_drag_longest_gap_ms %.1f\nsave_ms %lld\nsave_longest_gap_ms %.1f\nsaved_bytes %lld\n",
                rahmenLuecke, static_cast<long long>(speichernMs), herz.lueckeMs(),
                static_cast<long long>(QFileInfo(ziel).size()));
    benchgoal::atMost("crop drag longest_gap_ms", rahmenLuecke, 50, "ms");
    benchgoal::atMost("save longest_gap_ms", herz.lueckeMs(), 50, "ms");

    if (zeigen > 0) {
        streifenScroll->setValue(0);
        warteMs(zeigen * 1000);
    }
    if (!bild.isEmpty())
        f.grab().save(bild);
    return benchgoal::goalReport();
}
