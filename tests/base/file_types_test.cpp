/*
 * Registers two file types through RegistriereDateityp and then reads back the desktop entry and
 * MIME packages it left under the data folder. A second test checks the quoting of the program
 * path on its own, through desktopExecArgument.
 */
#include "common/test_env.h"
#include "base/file_types.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {
// A file that cannot be opened reads as an empty text, so a missing file fails the contains checks
// below.
QString read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

TEST(FileTypes, RegistersBothTypesOnceAndOnlyWhenChanged)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Stops before anything is registered if the data folder is not inside the test root.
    ASSERT_TRUE(base.startsWith(testenv::root()));
    const QString prog = QStringLiteral("/opt/Mirvo Mirvo/bin/mirvomirvo");
    EXPECT_TRUE(RegistriereDateityp(QStringLiteral("MirvoMirvo"), prog, QStringLiteral("MirvoMirvo Album"), QStringLiteral("apr")));
    EXPECT_TRUE(RegistriereDateityp(QStringLiteral("MirvoMirvo"), prog, QStringLiteral("MirvoMirvo Seite"), QStringLiteral("apg")));
    // Repeats the first call word for word: with nothing to change the result is false.
    EXPECT_FALSE(RegistriereDateityp(QStringLiteral("MirvoMirvo"), prog, QStringLiteral("MirvoMirvo Album"), QStringLiteral("apr")));

    const QString desktop = read(base + QStringLiteral("/applications/mirvomirvo.desktop"));
    EXPECT_TRUE(desktop.contains(QStringLiteral("Exec=\"/opt/Mirvo Mirvo/bin/mirvomirvo\" %f\n")));
    // One entry lists both types, apg first although apr was registered first, so the second call
    // kept the first type.
    EXPECT_TRUE(desktop.contains(QStringLiteral("MimeType=application/x-mirvomirvo-apg;application/x-mirvomirvo-apr;\n")));
    const QString apr = read(base + QStringLiteral("/mime/packages/mirvomirvo-apr.xml"));
    EXPECT_TRUE(apr.contains(QStringLiteral("<comment>MirvoMirvo Album</comment>")));
    EXPECT_TRUE(apr.contains(QStringLiteral("<glob pattern=\"*.apr\"/>")));
    EXPECT_TRUE(read(base + QStringLiteral("/mime/packages/mirvomirvo-apg.xml")).contains(QStringLiteral("MirvoMirvo Seite")));
}

TEST(FileTypes, ExecArgumentIsQuotedSoThePathCannotChangeTheCommand)
{
    struct Case {
        const char *path;
        const char *quoted;
    };
    // Quote, backslash, dollar and backtick each gain a backslash; a percent sign is doubled,
    // because in an Exec line it starts a field code.
    const Case cases[] = {
        {"/usr/bin/mirvomirvo", "\"/usr/bin/mirvomirvo\""},
        {"/a b/$HOME/`x`", "\"/a b/\\$HOME/\\`x\\`\""},
        {"/q\"uote\\d", "\"/q\\\"uote\\\\d\""},
        {"/100%/p", "\"/100%%/p\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.path)), QString::fromUtf8(c.quoted)) << c.path;
}
