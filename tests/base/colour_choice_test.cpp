// The colour dialog as the windows below the main window ask for it: cancelled while no dialog
// is installed, else the installed dialog started at the colour asked for, its answer handed
// back as it stands.

#include "base/colour_choice.h"
#include "platform/hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

class FarbwahlTest : public ::testing::Test {
protected:
    void TearDown() override { setzeFarbwahl({}); }
};

// The seam's entry as the start-up test reads it.
HookInfo farbwahlEintrag()
{
    const std::vector<HookInfo> hooks = registeredHooks();
    const auto it = std::find_if(hooks.begin(), hooks.end(), [](const HookInfo &h) { return h.name == "Farbwahl"; });
    return it == hooks.end() ? HookInfo{} : *it;
}

TEST_F(FarbwahlTest, CancelledWhileNoDialogIsInstalled)
{
    EXPECT_EQ(waehleFarbe(0x123456), std::nullopt);
    const HookInfo h = farbwahlEintrag();
    EXPECT_EQ(h.name, "Farbwahl");
    // The program installs the dialog at start-up: a start-up that leaves it out is found.
    EXPECT_FALSE(h.set);
    EXPECT_FALSE(h.testSeam);
}

TEST_F(FarbwahlTest, TheDialogStartsAtTheColourAskedForAndItsChoiceComesBack)
{
    std::vector<qint32> gefragt;
    setzeFarbwahl([&gefragt](qint32 Farbe) -> std::optional<qint32> {
        gefragt.push_back(Farbe);
        return Farbe == 0 ? 0xFFFFFF : 0;
    });
    // Black is a colour chosen, not a cancel.
    EXPECT_EQ(waehleFarbe(0x0000FF), std::optional<qint32>(0));
    EXPECT_EQ(waehleFarbe(0), std::optional<qint32>(0xFFFFFF));
    EXPECT_EQ(gefragt, (std::vector<qint32>{0x0000FF, 0}));
    EXPECT_TRUE(farbwahlEintrag().set);
}

TEST_F(FarbwahlTest, ACancelInTheDialogIsACancel)
{
    setzeFarbwahl([](qint32) -> std::optional<qint32> { return std::nullopt; });
    EXPECT_EQ(waehleFarbe(0x808080), std::nullopt);
}

TEST_F(FarbwahlTest, AnEmptyDialogCancelsAgain)
{
    setzeFarbwahl([](qint32 Farbe) -> std::optional<qint32> { return Farbe; });
    setzeFarbwahl({});
    EXPECT_EQ(waehleFarbe(0x808080), std::nullopt);
    EXPECT_FALSE(farbwahlEintrag().set);
}

} // namespace
