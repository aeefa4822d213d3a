#pragma once
// The picture browser shown on a folder in normal mode, as the browser's tests and the tools'
// hook tests open it, and the browser as a chooser answered.

#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/named_child.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSize>
#include <QStringList>
#include <QTest>

#include <memory>

// Null when the window did not come up.
inline std::unique_ptr<FrmBildviewer> browserAuf(const QString &ordner, QSize groesse = QSize(900, 600))
{
    Optionen.BildOrdner = ordner;
    Optionen.ExplorerModus = QStringLiteral("normal");
    auto b = std::make_unique<FrmBildviewer>();
    b->resize(groesse);
    b->show();
    if (!QTest::qWaitForWindowExposed(b.get()))
        return nullptr;
    return b;
}

// The browser on a folder as its activation leaves it, without waiting for the window system:
// the folder read into the file list.
inline std::unique_ptr<FrmBildviewer> browserAktiviertAuf(const QString &ordner)
{
    Optionen.BildOrdner = ordner;
    Optionen.ExplorerModus = QStringLiteral("normal");
    auto b = std::make_unique<FrmBildviewer>();
    b->show();
    b->Form_Activate();
    b->setzeDir1Path(ordner);
    return b;
}

// In the browser as a chooser: selects the files of those names, then clicks "Öffnen".
inline void waehleImBrowser(FrmBildviewer *b, const QStringList &Namen)
{
    b->waehleAus(Namen);
    QTest::mouseClick(benannt<QPushButton>(b, "cmdOeffnen"), Qt::LeftButton);
}

// Sends a key press and release to where the window's keys go: the control with the focus (ziel
// when given gets it first), else the window.
inline void tasteImBrowser(FrmBildviewer &b, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                           QWidget *ziel = nullptr)
{
    if (ziel)
        ziel->setFocus();
    QWidget *w = QApplication::focusWidget();
    if (!w || w->window() != &b)
        w = &b;
    QTest::keyClick(w, key, mods);
}

// The file list shows the files matching a pattern, chosen as an entry of the file-type list.
inline void zeigeDateityp(FrmBildviewer &b, const QString &muster)
{
    auto *typ = benannt<QComboBox>(&b, "cmbPattern");
    typ->addItem(muster);
    typ->setCurrentIndex(typ->count() - 1);
}
