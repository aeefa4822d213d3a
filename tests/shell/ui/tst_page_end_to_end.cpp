// A page made as a user makes it, through the page window's menus in the main window's bar with
// the mouse: a new album from the standard template, a picture, a text, a panorama and a search
// box placed with the tools of "Einfügen", one element moved and one resized by their handles
// (each chosen with a rubber band), the album saved,
// the program ended and started again, the album opened: the page shows the same four elements
// at the same places and sizes, and ending asks nothing.

#include "album/album_model.h"
#include "base/globals.h"
#include "base/message.h"
#include "base/program_options.h"
#include "common/named_child.h"
#include "common/page_window_controls.h"
#include "common/qtest_registry.h"
#include "common/test_env.h"
#include "common/window_test_state.h"
#include "dialogs/navigation_dialog.h"
#include "dialogs/panorama_dialog.h"
#include "dialogs/picture_dialog.h"
#include "dialogs/text_dialog.h"
#include "elements/button_faces.h"
#include "common/main_window_fixture.h"
#include "common/modal_watchdog.h"
#include "options/wizard_window.h"
#include "editing/tool_window.h"
#include "elements/selection_handle.h"
#include "pagewindow/navigation_button.h"
#include "pagewindow/page_window.h"
#include "shell/program_services.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <deque>
#include <functional>

using namespace hauptfenstertest;

namespace {

// A control's place and size as "x,y wxh" ("-" for none), and a record's.
QString lage(const QWidget *c)
{
    return c ? QStringLiteral("%1,%2 %3x%4").arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height()) : QStringLiteral("-");
}

template <class T>
QString satzlage(const T &e)
{
    return QStringLiteral("%1,%2 %3x%4").arg(e.Left).arg(e.Top).arg(e.Width).arg(e.Height);
}

} // namespace

class TstPageEndToEnd : public QObject {
    Q_OBJECT

    // What the user answers in the file dialogs (m_waechter.dateien) and the next text dialogs,
    // in turn; anything else that comes up modal is noted and closed.
    modalhelper::Modalwaechter m_waechter;
    std::deque<QString> m_texte;
    // What the user does in the navigation buttons dialog.
    std::function<void(FrmFrageNavigat *)> m_navigation;
    QStringList m_meldungen;

    // The program's own dialogs as the user answers them; false for one the test does not expect.
    bool beantworte(QWidget *w)
    {
        if (auto *t = qobject_cast<FrmFrageText *>(w); t && !m_texte.empty()) {
            benannt<QPlainTextEdit>(t, "txtEingabe")->setPlainText(m_texte.front());
            m_texte.pop_front();
            benannt<GrafikButton>(t, "OK")->click();
            return true;
        }
        if (auto *p = qobject_cast<FrmFrageOrbik *>(w); p && !m_waechter.dateien.empty()) {
            // The panorama's picture through the dialog's chooser, then the dialog closed.
            QTimer::singleShot(0, p, [p] {
                benannt<GrafikButton>(p, "CmdSucheDatei")->click();
                p->accept();
            });
            return true;
        }
        if (auto *b = qobject_cast<FrmFrageBild *>(w)) {
            // The picture chosen as the dialog opened: confirmed.
            auto *ok = benannt<QAbstractButton>(b, QStringLiteral("OK"));
            if (ok->isEnabled()) {
                ok->click();
                return true;
            }
        }
        if (auto *n = qobject_cast<FrmFrageNavigat *>(w); n && m_navigation) {
            QTimer::singleShot(0, n, [this, n] { m_navigation(n); });
            return true;
        }
        if (auto *wizard = qobject_cast<frmWizzard *>(w)) {
            wizard->reject();
            return true;
        }
        return false;
    }

    // Chooses the item of the menu in the main window's bar with the mouse.
    static void waehle(frmMDI *m, const char *menue, const char *eintrag)
    {
        QMenuBar *leiste = m->menuBar();
        QAction *titel = nullptr;
        for (QAction *a : leiste->actions()) {
            if (a->objectName() == QLatin1String(menue))
                titel = a;
        }
        QVERIFY2(titel && titel->menu(), menue);
        QTest::mouseClick(leiste, Qt::LeftButton, {}, leiste->actionGeometry(titel).center());
        // The menu may belong to a page window the chosen item closes ("Neues Album").
        QPointer<QMenu> popup = titel->menu();
        QTRY_VERIFY(popup->isVisible());
        QAction *a = benannt<QAction>(popup, QString::fromLatin1(eintrag));
        QVERIFY2(a->isEnabled(), eintrag);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(a).center());
        QTRY_VERIFY(!popup || !popup->isVisible());
    }

    // Drags a rectangle on the page's workspace, as the insert tools take it.
    static void ziehe(frmNotePad *w, QPoint von, QPoint bis)
    {
        QTest::mousePress(arbeitsflaeche(w), Qt::LeftButton, {}, von);
        QTest::mouseMove(arbeitsflaeche(w), (von + bis) / 2);
        QTest::mouseMove(arbeitsflaeche(w), bis);
        QTest::mouseRelease(arbeitsflaeche(w), Qt::LeftButton, {}, bis);
    }

    // Drags handle Anker of the selection by weg, through the window system as a hand does: the
    // handle keeps the moves and the release.
    static void zieheAnker(frmNotePad *w, int Anker, QPoint weg)
    {
        QWidget *griff = benannt<Anwahl>(w, QStringLiteral("Fokus%1").arg(Anker));
        QVERIFY(griff->isVisible());
        QWindow *f = griff->window()->windowHandle();
        const QPoint start = f->mapFromGlobal(griff->mapToGlobal(griff->rect().center()));
        QTest::mousePress(f, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(f, start + weg * i / 4);
        QTest::mouseRelease(f, Qt::LeftButton, {}, start + weg);
    }

    static frmNotePad *ersteSeite()
    {
        return Album.Seitenanzahl >= 1 ? SeitenfensterVon(Album.Seiten[1].Fensterindex) : nullptr;
    }

    // The live elements of the page as records and as controls, "kind index: place".
    static QStringList elemente(frmNotePad *w)
    {
        QStringList l;
        const SeiteTyp &s = Seitendaten[w->Tag()];
        for (int i = 1; i <= s.Bilder.ubound(); ++i) {
            if (!s.Bilder[i].Frei)
                l << QStringLiteral("Bild %1: %2 / %3").arg(i).arg(satzlage(s.Bilder[i]), lage(image1(w, i)));
        }
        for (int i = 1; i <= s.Texte.ubound(); ++i) {
            if (!s.Texte[i].Frei)
                l << QStringLiteral("Text %1: %2 / %3 %4")
                         .arg(i)
                         .arg(satzlage(s.Texte[i]), lage(label1(w, i)), s.Texte[i].Text);
        }
        for (int i = 1; i <= s.Panoramen.ubound(); ++i) {
            if (!s.Panoramen[i].Frei)
                l << QStringLiteral("Panorama %1: %2 / %3").arg(i).arg(satzlage(s.Panoramen[i]), lage(orbik1(w, i)));
        }
        for (int i = 1; i <= s.Suchmaschinen.ubound(); ++i) {
            if (!s.Suchmaschinen[i].Frei)
                l << QStringLiteral("Suchmaschine %1: %2 / %3")
                         .arg(i)
                         .arg(satzlage(s.Suchmaschinen[i]), lage(suchmaschine(w, i)));
        }
        return l;
    }

    void keineFragen()
    {
        QVERIFY2(m_waechter.unerwartet.isEmpty(), qPrintable(m_waechter.unerwartet.join(QStringLiteral(", "))));
        QVERIFY2(m_meldungen.isEmpty(), qPrintable(m_meldungen.join(QStringLiteral(", "))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_waechter.antworte = [this](QWidget *w) { return beantworte(w); };
        m_waechter.starte();
    }

    void cleanupTestCase()
    {
        m_waechter.halte();
        schliesse();
        setzeMeldungsHandler({});
        setzeHauptfensterdienste(nullptr);
        setzeEbenenFenster(nullptr);
    }

    void aPageMadeWithTheMouseComesBackAsItWasSaved()
    {
        fenstertest::setzeProgrammZurueck();
        // As the program starts, with the messages noted instead of shown.
        installiereProgrammdienste();
        setzeMeldungsHandler([this](const QString &text, int, const QString &) {
            m_meldungen << text;
            return 0;
        });
        const QString ordner = testenv::root() + QStringLiteral("Urlaub/");
        QDir(ordner).removeRecursively();
        QVERIFY(QDir().mkpath(ordner));
        const QString bild = ordner + QStringLiteral("Strand.jpg");
        QImage strand(80, 60, QImage::Format_RGB32);
        strand.fill(QColor(40, 140, 210));
        QVERIFY(strand.save(bild, "JPG"));

        // The first start; the pictures come from the plain open dialog.
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        Optionen.StandardDialog = -1;
        MM_SCHRITT(waehle(m, "mnuFile", "mnuNeuAlbum"));
        frmNotePad *w = ersteSeite();
        QVERIFY(w);
        QCOMPARE(Album.Seitenanzahl, qint16(1));
        QCOMPARE(m->menuBar()->actions().first(), benannt<QMenu>(w, "mnuFile")->menuAction());

        // Each tool from "Einfügen", then a rectangle dragged on the page.
        m_waechter.dateien = {bild};
        MM_SCHRITT(waehle(m, "Einfuegen", "mnuBild"));
        MM_SCHRITT(ziehe(w, QPoint(40, 60), QPoint(200, 180)));
        m_texte = {QStringLiteral("Am Meer")};
        MM_SCHRITT(waehle(m, "Einfuegen", "mnuText"));
        MM_SCHRITT(ziehe(w, QPoint(260, 60), QPoint(400, 100)));
        m_waechter.dateien = {bild};
        MM_SCHRITT(waehle(m, "Einfuegen", "mnuPanorama"));
        MM_SCHRITT(ziehe(w, QPoint(40, 240), QPoint(340, 400)));
        MM_SCHRITT(waehle(m, "Einfuegen", "mnuEinfSuchmaschine"));
        MM_SCHRITT(ziehe(w, QPoint(420, 240), QPoint(600, 270)));
        QVERIFY(m_waechter.dateien.empty() && m_texte.empty());
        MM_SCHRITT(keineFragen());

        QStringList vorher = elemente(w);
        QCOMPARE(vorher.size(), 4);

        // The tool window's pointer ends the insert tools.
        mdiTools *werkzeug = m->werkzeugfenster();
        auto *leiste = benannt<Werkzeugleiste>(m, "tbrToolBar"); // floating or docked
        if (!leiste->isVisible())
            MM_SCHRITT(waehle(m, "mnuAnsicht", "mnuWerkzeug"));
        QToolButton *zeiger = leiste->widgetForAction(werkzeug->Button(QStringLiteral("Zeiger")));
        QVERIFY(zeiger && zeiger->isVisible());
        QTest::mouseClick(zeiger, Qt::LeftButton);
        QVERIFY(EinfuegeModus.isEmpty());

        // One moved and one resized by their handles, each selected first by a rubber band
        // that touches it alone.
        const int s = w->Tag();
        const QRect bild0 = QRect(Seitendaten[s].Bilder[1].Left, Seitendaten[s].Bilder[1].Top,
                                  Seitendaten[s].Bilder[1].Width, Seitendaten[s].Bilder[1].Height);
        MM_SCHRITT(ziehe(w, bild0.topLeft() - QPoint(20, 20), bild0.topLeft() + QPoint(20, 20)));
        QCOMPARE(w->fokusTyp(), QStringLiteral("Bild"));
        MM_SCHRITT(zieheAnker(w, 8, QPoint(30, 20)));
        const SuchmaschineTyp &such = Seitendaten[s].Suchmaschinen[1];
        const QPoint suchEcke(such.Left + such.Width, such.Top + such.Height);
        MM_SCHRITT(ziehe(w, suchEcke + QPoint(20, 20), suchEcke - QPoint(10, 10)));
        QCOMPARE(w->fokusTyp(), QStringLiteral("Suchmaschine"));
        MM_SCHRITT(zieheAnker(w, 4, QPoint(60, 10)));
        QCOMPARE(Seitendaten[s].Bilder[1].Left, qint16(bild0.x() + 30));
        QCOMPARE(Seitendaten[s].Bilder[1].Top, qint16(bild0.y() + 20));
        QCOMPARE(Seitendaten[s].Bilder[1].Width, qint16(bild0.width()));
        QCOMPARE(Seitendaten[s].Suchmaschinen[1].Width, qint16(180 + 60));
        QCOMPARE(Seitendaten[s].Suchmaschinen[1].Height, qint16(30 + 10));
        QCOMPARE(SeitenStatusListe[s].Geaendert, qint16(-1));
        vorher = elemente(w);
        for (const QString &e : vorher) {
            const QStringList teile = e.split(QLatin1Char(':')).last().split(QLatin1Char('/'));
            QCOMPARE(teile[0].trimmed(), teile[1].trimmed().section(QLatin1Char(' '), 0, 1));
        }

        // Saved: the page and then the album are given their files in the dialogs.
        m_waechter.dateien = {ordner + QStringLiteral("Strandtag"), ordner + QStringLiteral("Ferien")};
        MM_SCHRITT(waehle(m, "mnuFile", "mnuSpeicherAlbum"));
        QVERIFY(m_waechter.dateien.empty());
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Strandtag.apg")));
        QVERIFY(QFileInfo::exists(ordner + QStringLiteral("Ferien.apr")));
        MM_SCHRITT(keineFragen());

        // Ended from the page's menu without a question, started again, the album opened.
        MM_SCHRITT(waehle(m, "mnuFile", "mnuFExit"));
        QTRY_VERIFY(!m);
        MM_SCHRITT(keineFragen());
        Optionen = ProgrammOptionen{};
        AppPfad.clear();
        Album = AlbumTyp{};
        setzeSeitenslotsZurueck();
        m = starte(QString());
        QVERIFY(m);
        m_waechter.dateien = {ordner + QStringLiteral("Ferien.apr")};
        MM_SCHRITT(waehle(m, "mnuFile", "mnuOeffneAlbum"));
        QCOMPARE(Album.Name, QStringLiteral("Ferien"));
        w = ersteSeite();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Strandtag"));
        QCOMPARE(elemente(w), vorher);
        MM_SCHRITT(keineFragen());

        MM_SCHRITT(waehle(m, "mnuFile", "mnuFExit"));
        QTRY_VERIFY(!m);
        MM_SCHRITT(keineFragen());
    }

    void theNavigationDialogOpensFromTheButtonsAndThePagesMenu()
    {
        fenstertest::setzeProgrammZurueck();
        installiereProgrammdienste();
        setzeMeldungsHandler([this](const QString &text, int, const QString &) {
            m_meldungen << text;
            return 0;
        });
        QPointer<frmMDI> m = starte(QString());
        QVERIFY(m);
        MM_SCHRITT(waehle(m, "mnuFile", "mnuNeuAlbum"));
        frmNotePad *w = ersteSeite();
        QVERIFY(w);
        // The new page has the standard buttons of the program folder.
        QVERIFY(navigationsbild(w, "PicZurueck")->isVisible());
        const NavigationTyp vorher = Seitendaten[w->Tag()].Navigation;

        // A double click on the back button while editing; cancelled.
        QStringList gesehen;
        m_navigation = [&](FrmFrageNavigat *n) {
            gesehen << n->Pfad(0);
            QTest::mouseClick(benannt<GrafikButton>(n, "Abbrechen"), Qt::LeftButton);
        };
        QTest::mouseDClick(navigationsbild(w, "PicZurueck"), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(navigationsbild(w, "PicZurueck"), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(gesehen, QStringList{vorher.ButtonZurueck});
        QCOMPARE(Seitendaten[w->Tag()].Navigation.ButtonZurueck, vorher.ButtonZurueck);

        // From "Einfügen": "Keine Button" ticked by its label, and OK.
        m_navigation = [&](FrmFrageNavigat *n) {
            gesehen << n->Pfad(0);
            QTest::mouseClick(benannt<QLabel>(n, "Label2"), Qt::LeftButton);
            QTest::mouseClick(benannt<GrafikButton>(n, "OK"), Qt::LeftButton);
        };
        MM_SCHRITT(waehle(m, "Einfuegen", "mnuEinfNavigation"));
        QTRY_COMPARE(gesehen.size(), 2);
        QTRY_VERIFY(navigationsbild(w, "PicZurueck")->isHidden());
        QVERIFY(navigationsbild(w, "PicInhalt")->isHidden() && navigationsbild(w, "PicVor")->isHidden());
        QCOMPARE(Seitendaten[w->Tag()].Navigation.ButtonVor, QString());
        QCOMPARE(SeitenStatusListe[w->Tag()].Geaendert, qint16(-1));
        m_navigation = nullptr;
        MM_SCHRITT(keineFragen());
        schliesse();
    }
};

MM_QTEST_REGISTER(tst_page_end_to_end, TstPageEndToEnd)
#include "tst_page_end_to_end.moc"
