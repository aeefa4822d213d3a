#pragma once
// The picture browser shown on a folder in normal mode, as the browser's tests and the tools'
// hook tests open it, and the browser as a chooser answered.

#include "base/program_options.h"
#include "browser/picture_browser.h"
#include "common/named_child.h"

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

// In the browser as a chooser: selects the files of those names, then clicks "Öffnen".
inline void waehleImBrowser(FrmBildviewer *b, const QStringList &Namen)
{
    for (int i = 0; i < b->File1.ListCount(); ++i)
        b->File1.setSelected(i, Namen.contains(b->File1.namen().at(i)));
    b->showAuswahl();
    QTest::mouseClick(benannt<QPushButton>(b, "cmdOeffnen"), Qt::LeftButton);
}
