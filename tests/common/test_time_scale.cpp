#include "common/TimeScale.h"
#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

// Runs with VANTREL_TIME_SCALE=0.01: waits and timers shrink by the same factor.
TEST(TimeScale, ShortensWaitsAndTimersAlike)
{
    EXPECT_DOUBLE_EQ(TimeScale(), 0.01);
    EXPECT_EQ(ScaledMs(60000), 600);
    EXPECT_EQ(ScaledMs(10), 1);
    EXPECT_EQ(ScaledMs(0), 0);

    QElapsedTimer clock;
    clock.start();
    WaitPumping(10000);
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 5000);
}
