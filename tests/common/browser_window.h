#pragma once
// The picture browser shown on a folder in normal mode, as the browser's tests and the tools'
// hook tests open it. Null when the window did not come up.

#include "base/program_options.h"
#include "browser/picture_browser.h"

#include <QSize>
#include <QTest>

#include <memory>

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
