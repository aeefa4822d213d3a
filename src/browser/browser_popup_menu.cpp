/*
 * Builds the browser's popup menu once, on first request, and hands each chosen entry back to the
 * window that opened it. An ordinary entry carries a command word, which its click passes to that
 * window's MenueGeklickt. The entries of the send submenu are a fixed row of slots, filled from a
 * folder when the menu is created, and start their target with a selected file instead. The opener
 * has to be set through zeige before a click can reach a window.
 */
#include "browser/browser_popup_menu.h"

#include "base/shell_helpers.h"
#include "browser/core/browser_layout.h"
#include "browser/core/toolbar_rules.h"
#include "browser/picture_browser.h"

#include <QAction>
#include <QMenu>

namespace {
FrmMenue *s_menue = nullptr;
} // namespace

FrmMenue *FrmMenue::instanz()
{
    if (!s_menue) {
        s_menue = new FrmMenue();
        s_menue->Form_Load();
    }
    return s_menue;
}

FrmMenue *FrmMenue::vorhandeneInstanz()
{
    // Unlike instanz, this never builds the menu, so the result is null before the first use and
    // after entlade.
    return s_menue;
}

void FrmMenue::entlade()
{
    // The destructor resets the shared pointer, so a second call deletes null, which does nothing,
    // and the next instanz builds a fresh menu and reads the send folder again.
    delete s_menue;
}

FrmMenue::FrmMenue()
{
    setObjectName(QStringLiteral("frmMenue"));
    // Created without a parent, so the destructor has to delete it; its submenus and actions go
    // with it.
    Bild = new QMenu(QStringLiteral("Bild"));
    Bild->setObjectName(QStringLiteral("Bild"));

    // The command word is kept twice: captured for the click, and as the action's data, by which
    // eintrag finds the entry.
    auto neu = [this](QMenu *menue, const char *name, const QString &text, const QString &befehl, bool an) {
        QAction *a = menue->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(befehl);
        a->setEnabled(an);
        connect(a, &QAction::triggered, this, [this, befehl] { geklickt(befehl); });
        return a;
    };
    mnuBearbeiten = Bild->addMenu(QStringLiteral("Bearbeiten"));
    mnuBearbeiten->setObjectName(QStringLiteral("mnuBearbeiten"));
    mnuDrehen90rechts = neu(mnuBearbeiten, "mnuDrehen90rechts", QStringLiteral("90 Grad nach rechts drehen"),
                            QStringLiteral("drehen90rechts"), true);
    mnuDrehen90links = neu(mnuBearbeiten, "mnuDrehen90links", QStringLiteral("90 Grad nach links drehen"),
                           QStringLiteral("drehen90links"), true);
    mnuGroesse = neu(mnuBearbeiten, "mnuGroesse", QStringLiteral("Foto Design ..."), QStringLiteral("Größe"), true);
    mnuMakeAVI = neu(mnuBearbeiten, "mnuMakeAVI", QStringLiteral("AVI erstellen"), QStringLiteral("MakeAVI"), false);
    mnuPanorama = neu(mnuBearbeiten, "mnuPanorama", QStringLiteral("Panorama erstellen ..."), QStringLiteral("MakePano"),
                      true);
    mnuAusschneiden = neu(Bild, "mnuAusschneiden", QStringLiteral("Ausschneiden"), QStringLiteral("Ausschneiden"), true);
    mnuKopieren = neu(Bild, "mnuKopieren", QStringLiteral("Kopieren"), QStringLiteral("Kopieren"), true);
    mnuEinfuegen = neu(Bild, "mnuEinfuegen", QStringLiteral("Einfügen"), QStringLiteral("Einfügen"), false);
    mnuLoeschen = neu(Bild, "mnuLoeschen", QStringLiteral("Löschen"), QStringLiteral("Löschen"), true);
    mnuDrucken = neu(Bild, "mnuDrucken", QStringLiteral("Drucken ..."), QStringLiteral("Drucken"), true);
    mnuUmbenennen = neu(Bild, "mnuUmbenennen", QStringLiteral("Umbenennen"), QStringLiteral("Umbenennen"), true);
    mnuEigenschaften = neu(Bild, "mnuEigenschaften", QStringLiteral("Eigenschaften"), QStringLiteral("Eigenschaften"),
                           true);
    SendTo = Bild->addMenu(QStringLiteral("Senden An"));
    SendTo->setObjectName(QStringLiteral("SendTo"));
    // The slots are made once and stay hidden until Form_Load fills them; each captures its own
    // index by value.
    for (int i = 0; i < werkzeugleiste::MaxSendenAn; ++i) {
        QAction *a = SendTo->addAction(QString());
        a->setObjectName(QStringLiteral("SendToDest%1").arg(i));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { SendToDest_Click(i); });
        SendToDest << a;
    }
}

FrmMenue::~FrmMenue()
{
    delete Bild;
    if (s_menue == this)
        s_menue = nullptr;
}

void FrmMenue::Form_Load()
{
    const QString ordner = HoleSpezialOrdner(spezialordner::SendenAn);
    m_sendenAnOrdner.clear();
    // Stays empty when the folder is missing or cannot be set, and SendToDest_Click then does
    // nothing.
    if (!ordner.isEmpty() && m_file1.setPath(ordner))
        m_sendenAnOrdner = ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
    const QStringList eintraege = werkzeugleiste::sendenAnEintraege(ordner);
    if (eintraege.isEmpty()) {
        SendTo->menuAction()->setEnabled(false);
        return;
    }
    SendTo->menuAction()->setEnabled(true);
    for (int i = 0; i < SendToDest.size(); ++i) {
        QAction *a = SendToDest.at(i);
        // With three entries, slots 0 to 2 are shown and the rest hidden; entries beyond the last
        // slot are left out. The data keeps the entry itself, since the label may differ from it.
        if (i < eintraege.size()) {
            a->setText(werkzeugleiste::sendenAnBeschriftung(eintraege.at(i)));
            a->setData(eintraege.at(i));
            a->setEnabled(true);
            a->setVisible(true);
        } else {
            a->setVisible(false);
        }
    }
}

QAction *FrmMenue::eintrag(const QString &Befehl) const
{
    // Entries of the send submenu are not searched; an unknown word gives null.
    for (QAction *a : {mnuDrehen90rechts, mnuDrehen90links, mnuGroesse, mnuMakeAVI, mnuPanorama, mnuAusschneiden,
                       mnuKopieren, mnuEinfuegen, mnuLoeschen, mnuDrucken, mnuUmbenennen, mnuEigenschaften}) {
        if (a->data().toString() == Befehl)
            return a;
    }
    return nullptr;
}

void FrmMenue::zeige(FrmBildviewer *Oeffner, const QPoint &Ort)
{
    // Set before the popup, which returns at once: the click arrives later and needs the opener.
    m_oeffner = Oeffner;
    Bild->popup(Ort);
}

void FrmMenue::geklickt(const QString &Befehl)
{
    if (m_oeffner)
        m_oeffner->MenueGeklickt(Befehl);
}

void FrmMenue::SendToDest_Click(int Index)
{
    if (Index < 0 || Index >= SendToDest.size() || m_sendenAnOrdner.isEmpty())
        return;
    const QString ziel = SendToDest.at(Index)->data().toString();
    if (ziel.isEmpty())
        return;
    QString datei;
    if (m_oeffner) {
        const DateiListe &liste = m_oeffner->dateiliste();
        for (int i = 0; i < liste.ListCount(); ++i) {
            // Only the first selected file in list order is sent: with rows 2 and 5 selected, row
            // 2. Without an opener or a selection the target is started with an empty file name.
            if (liste.Selected(i)) {
                datei = liste.Path() + browserlayout::pfadTrenner(liste.Path()) + liste.List(i);
                break;
            }
        }
    }
    StarteSendenAn(ziel, m_sendenAnOrdner, datei);
}
