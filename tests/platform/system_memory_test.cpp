/*
 * Checks parsing of meminfo-style text into byte counts, first on fixed text with exact results,
 * then on the running machine, where only plausible relations can be asserted.
 */
#include "platform/system_memory.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

TEST(SystemMemory, ReadsTheFourFiguresInBytes)
{
    // The other rows are decoys: SwapCached shares its first letters with the swap rows, and
    // HugePages_Total has no unit.
    const QByteArray text = "MemTotal:       16318412 kB\n"
                            "MemFree:         1021120 kB\n"
                            "MemAvailable:    9127000 kB\n"
                            "Buffers:          412988 kB\n"
                            "SwapCached:          120 kB\n"
                            "SwapTotal:       2097148 kB\n"
                            "SwapFree:        2096380 kB\n"
                            "HugePages_Total:       0\n";
    const SystemMemory m = parseMeminfo(text);
    // LL keeps the product in 64 bits: 16318412 * 1024 is 16710053888, beyond a 32-bit int.
    EXPECT_EQ(m.totalBytes, 16318412LL * 1024);
    EXPECT_EQ(m.availableBytes, 9127000LL * 1024);
    EXPECT_EQ(m.swapTotalBytes, 2097148LL * 1024);
    EXPECT_EQ(m.swapFreeBytes, 2096380LL * 1024);
}

TEST(SystemMemory, WhatCannotBeReadStaysZero)
{
    struct Fall {
        const char *name;
        const char *text;
        qint64 total;
        qint64 available;
    };
    // A bad row costs only its own figure: "viel" gives total 0, yet the next row still yields 7 *
    // 1024. Without kB the number counts as bytes, so 4096 stays 4096.
    const Fall faelle[] = {
        {"empty", "", 0, 0},
        {"no figures of ours", "MemFree: 10 kB\nCached: 20 kB\n", 0, 0},
        {"not a number", "MemTotal: viel kB\nMemAvailable: 7 kB\n", 0, 7 * 1024},
        {"no colon", "MemTotal 100 kB\nMemAvailable: 3 kB", 0, 3 * 1024},
        {"without a unit", "MemTotal: 4096\n", 4096, 0},
    };
    for (const Fall &f : faelle) {
        const SystemMemory m = parseMeminfo(f.text);
        EXPECT_EQ(m.totalBytes, f.total) << f.name;
        EXPECT_EQ(m.availableBytes, f.available) << f.name;
        EXPECT_EQ(m.swapTotalBytes, 0) << f.name;
        EXPECT_EQ(m.swapFreeBytes, 0) << f.name;
    }
}

TEST(SystemMemory, ThisMachineHasMemory)
{
    // Swap is not asserted, since a machine may run without any.
    const SystemMemory m = readSystemMemory();
    EXPECT_GT(m.totalBytes, 0);
    EXPECT_GT(m.availableBytes, 0);
    EXPECT_LE(m.availableBytes, m.totalBytes);
}

} // namespace
