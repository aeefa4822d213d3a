#pragma once
// A picture file through every loader and under every name that reaches a different decoder:
// refused without a picture and with a reason, or read with the expected pixels.

#include "common/picture_compare.h"
#include "common/picture_fixtures.h"
#include "common/refusal_text.h"
#include "common/test_files.h"

#include "picture/picture_loading.h"
#include "picture/reduced_load.h"
#include "picture/refusal_reasons.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace loadercheck {

inline QString writeFile(const QString &name, const QByteArray &data)
{
    return testfiles::writeFile(testfiles::folder(QStringLiteral("hostile")) + name, data);
}

// The names under which a file reaches each decoder: its own ending, the codec library's
// single and multipage endings, the JPEG ending with its fallback, the system loader's
// endings, and one outside the table.
inline std::vector<QString> namesFor(const char *ending)
{
    std::vector<QString> endings = {QString::fromLatin1(ending)};
    for (const char *e : {".png", ".tif", ".jpg", ".bmp", ".ico", ".xyz"})
        if (QLatin1String(e) != QLatin1String(ending))
            endings.push_back(QString::fromLatin1(e));
    return endings;
}

// Every loader refuses the file under every name: no picture, the buffer unchanged, a reason
// worded with its kind (holding `reason` when that is not empty). Under its own ending, where
// its reader reaches it, every loader and the reduced load give the same reason, of `kind` where
// one is given.
inline void expectRefusedByEveryLoader(const QString &stem, const char *ending, const QByteArray &data,
                                       const QString &reason = {}, std::optional<refusal::Kind> kind = {})
{
    using namespace dibtest;
    for (const QString &name : namesFor(ending)) {
        SCOPED_TRACE(name.toStdString());
        if (name == QLatin1String(".gif"))
            continue; // a GIF is always shown as its placeholder
        const QString path = writeFile(stem + name, data);
        const bool ownEnding = name == QLatin1String(ending);

        EXPECT_TRUE(LadePicture(path).isNull());
        EXPECT_TRUE(refusaltext::isWorded(letzterLadefehler())) << letzterLadefehler().toStdString();

        cDIBSection dib = pattern(3, 2);
        EXPECT_FALSE(ladeBildInDib(dib, path));
        EXPECT_EQ(dib.Width(), 3);
        EXPECT_EQ(px(dib, 2, 1), code(2, 1));
        const QString given = letzterLadefehler();
        refusal::Refusal found;
        EXPECT_TRUE(refusaltext::read(given, found)) << given.toStdString();
        if (!reason.isEmpty()) {
            EXPECT_TRUE(given.contains(reason)) << given.toStdString();
        }
        if (ownEnding && kind) {
            EXPECT_EQ(int(found.kind), int(*kind)) << given.toStdString();
        }

        QImage box;
        EXPECT_FALSE(LadeBilddatei(box, path, 0, 0, 0));
        EXPECT_TRUE(refusaltext::isWorded(letzterLadefehler())) << letzterLadefehler().toStdString();
        if (ownEnding) {
            EXPECT_EQ(letzterLadefehler(), given);
        }
        QImage sized;
        EXPECT_FALSE(LadeBilddatei(sized, path, 9, 7, 0));
        EXPECT_TRUE(refusaltext::isWorded(letzterLadefehler())) << letzterLadefehler().toStdString();
        if (ownEnding) {
            EXPECT_EQ(letzterLadefehler(), given);
            refusal::Refusal why;
            cDIBSection reduced;
            EXPECT_FALSE(ladeBildVerkleinert(path, reduced, [](QSize) { return QSize(16, 10); }, nullptr, &why));
            EXPECT_EQ(why, letzteVerweigerung());
            EXPECT_EQ(why.text(), given);
        }
    }
}

// Every loader gives the expected picture under every name (LadeBilddatei leaves out the name
// outside its table).
template <class Picture>
void expectReadByEveryLoader(const QString &stem, const char *ending, const QByteArray &data, const Picture &expected)
{
    for (const QString &name : namesFor(ending)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = writeFile(stem + name, data);
        EXPECT_SAME_PICTURE(LadePicture(path), expected);
        EXPECT_TRUE(letzterLadefehler().isEmpty()) << letzterLadefehler().toStdString();
        cDIBSection dib;
        ASSERT_TRUE(ladeBildInDib(dib, path)) << letzterLadefehler().toStdString();
        EXPECT_SAME_PICTURE(dib, expected);
        if (name == QLatin1String(".xyz"))
            continue; // not in LadeBilddatei's table
        QImage box;
        EXPECT_TRUE(LadeBilddatei(box, path, 0, 0, 0)) << letzterLadefehler().toStdString();
        EXPECT_SAME_PICTURE(box, expected);
    }
}

} // namespace loadercheck
