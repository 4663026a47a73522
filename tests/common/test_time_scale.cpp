/*
 * Checks how a time scale shortens waits, and which settings may change it. The first test depends
 * on the environment of its process, while the second hands both settings over as text.
 */
#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// Runs with VANTREL_TIME_SCALE=0.01: waits and timers shrink by the same factor.
TEST(TimeScale, ShortensWaitsAndTimersAlike)
{
    EXPECT_DOUBLE_EQ(TimeScale(), 0.01);
    EXPECT_EQ(ScaledMs(60000), 600);
    // A tenth of a millisecond is raised to 1, so a short wait doesn't vanish; zero stays zero.
    EXPECT_EQ(ScaledMs(10), 1);
    EXPECT_EQ(ScaledMs(0), 0);

    QElapsedTimer clock;
    clock.start();
    WaitPumping(10000);
    // 10000 ms at 0.01 is 100; the loose upper limit allows for a slow machine.
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(TimeScale, CountsOnlyInTestRunsAndWithinItsRange)
{
    const struct {
        const char *scale, *testing;
        double expected;
    } cases[] = {
        {"0.01", "1", 0.01},  {"0.01", "", 1.0},   {"0.01", "0", 1.0}, {"0.01", "yes", 1.0},
        {"1", "1", 1.0},      {"0", "1", 1.0},     {"-0.5", "1", 1.0}, {"2", "1", 1.0},
        {"fast", "1", 1.0},   {"", "1", 1.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TimeScaleFrom(QString::fromLatin1(c.scale), QString::fromLatin1(c.testing)), c.expected)
            << c.scale << " / " << c.testing;
}
