#include "base/chosen_files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(EinfuegepfadeAusAuswahl, putsEveryLaterNameIntoTheFirstOnesFolder)
{
    QTemporaryDir dir;
    const QString ordner = dir.path() + QLatin1Char('/');
    const QString kein = QStringLiteral("/kein/ordner/");
    const struct {
        QString auswahl;
        QStringList pfade;
    } faelle[] = {
        {QString(), {}},
        {kein + "a.jpg", {kein + "a.jpg"}},
        {kein + "a.jpg;b.jpg; c.jpg", {kein + "a.jpg", kein + "b.jpg", kein + "c.jpg"}},
        {" " + kein + "a.jpg ;b.jpg ", {kein + "a.jpg", kein + "b.jpg"}},
        // An empty piece gives the folder alone.
        {kein + "a.jpg;;b.jpg", {kein + "a.jpg", kein, kein + "b.jpg"}},
        // A first piece that is an existing folder is the folder itself.
        {ordner + ";b.jpg", {ordner, ordner + "b.jpg"}},
        {dir.path() + ";b.jpg", {dir.path(), ordner + "b.jpg"}},
        // A name without a folder leaves the others without one.
        {"a.jpg;b.jpg", {"a.jpg", "b.jpg"}},
    };
    for (const auto &f : faelle)
        EXPECT_EQ(einfuegepfadeAusAuswahl(f.auswahl), f.pfade) << f.auswahl.toStdString();
}
