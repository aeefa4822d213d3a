// Covers: src/picture/picture_parallel.cpp
#include "common/picture_compare.h"
#include "common/picture_fixtures.h"

#include "picture/picture_parallel.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace dibtest;

// Runs each effect on one thread and then on eight, from identical input, and takes the
// single-threaded result as the reference. An effect whose rows depend on the order in which
// threads finish would show up as a pixel difference.
TEST(DibEffectsParallel, RowsSharedOverThreadsGiveTheSameBytes)
{
    // Large enough to be shared out.
    const cDIBSection in = noisy(530, 500);
    // Smaller than the main picture in both directions, so blending also meets sizes that differ.
    const cDIBSection partner = noisy(400, 450);
    const std::vector<std::pair<const char *, std::function<void(cDIBSection &, PictureProgress &)>>> effects = {
        {"grey", [](cDIBSection &d, PictureProgress &p) { d.effectGrayBits(p); }},
        {"contrast", [](cDIBSection &d, PictureProgress &p) { d.effectKontrastBits(30, p); }},
        {"brightness", [](cDIBSection &d, PictureProgress &p) { d.effectBrightnessBits(-20, p); }},
        {"saturation", [](cDIBSection &d, PictureProgress &p) { d.effectFarbeSaturation(60, 5, p); }},
        {"invert", [](cDIBSection &d, PictureProgress &) { d.effectInvert(); }},
        {"ripple", [](cDIBSection &d, PictureProgress &p) { d.effectRippleBits(7, 5, p); }},
        {"blend", [&partner](cDIBSection &d, PictureProgress &p) { d.effectAlphaBlending(30, partner, p); }},
        {"noise 2", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 0, 5, 120, 2, false); }},
        {"noise 3", [](cDIBSection &d, PictureProgress &p) { d.EffectReduceNoise(p, 2, 5, 120, 3, false); }},
    };
    for (const auto &[name, effect] : effects) {
        // Effects change the picture in place, so both runs need their own copy and the input
        // stays intact for the next effect.
        cDIBSection single = in.copy(), shared = in.copy();
        PictureProgress p;
        std::vector<int> seen;
        picpar::setThreadCount(1);
        effect(single, p);
        picpar::setThreadCount(8);
        // Progress steps come on the calling thread, rising to 100.
        const std::thread::id caller = std::this_thread::get_id();
        bool otherThread = false;
        // Set only after the single-threaded run, so seen holds the steps of the shared run alone.
        p.step = [&](int v) {
            seen.push_back(v);
            otherThread |= std::this_thread::get_id() != caller;
        };
        effect(shared, p);
        // The thread count outlives the effect call, so the 8 is replaced before the results are
        // compared.
        picpar::setThreadCount(0);
        EXPECT_SAME_PICTURE(shared, single) << name;
        EXPECT_TRUE(padIs(shared, 0xAB)) << name;
        EXPECT_FALSE(otherThread) << name;
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_LE(seen[i - 1], seen[i]) << name;
        // Invert takes no progress object and leaves seen empty, where back() would be invalid.
        if (!seen.empty()) {
            EXPECT_EQ(seen.back(), 100) << name;
        }
    }
}
