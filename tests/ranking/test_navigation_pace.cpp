/*
 * Checks the limit of N starts per time window on a simulated clock, so no test really waits. A
 * helper asks the pace for a delay, moves the clock on by it and records the start; the tests
 * compare those times with worked cases and with the limit itself.
 */
#include "ranking/NavigationPace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Panes that want to start at the given times, each as soon as the pace lets
// it: the times they actually start.
std::vector<qint64> paced(int starts, qint64 windowMs, const std::vector<qint64> &wanted)
{
    NavigationPace pace(starts, windowMs);
    std::vector<qint64> actual;
    qint64 clock = 0;
    for (qint64 want : wanted) {
        // The clock never runs back: a pane whose wanted time has passed starts from the previous
        // start's time.
        clock = qMax(clock, want);
        clock += pace.delayAt(clock);
        pace.started(clock);
        actual.push_back(clock);
    }
    return actual;
}

struct PaceCase {
    const char *name;
    int starts;
    std::vector<qint64> wanted;
    std::vector<qint64> actual;
};

class NavigationPaceTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(NavigationPaceTest, StartsAtMostNPerWindow)
{
    const PaceCase &c = GetParam();
    EXPECT_EQ(paced(c.starts, 800, c.wanted), c.actual);
}

// In the third case, two per 800 ms, the third start waits for 0 + 800 = 800 and the fourth for
// 700 + 800 = 1500.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationPaceTest,
    ::testing::Values(
        PaceCase{"FourAtOnceThenTheFifthAWindowLater", 4, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 800, 800}},
        PaceCase{"SpreadStartsAreNeverHeld", 2, {0, 400, 800, 1200}, {0, 400, 800, 1200}},
        PaceCase{"OnlyTheOldestOfTheLastNCounts", 2, {0, 700, 750, 760}, {0, 700, 800, 1500}},
        PaceCase{"OnePaneOnePerWindow", 1, {0, 10, 20}, {0, 800, 1600}},
        PaceCase{"ALateStartAfterAPauseGoesAtOnce", 3, {0, 0, 0, 5000, 5000, 5000, 5000}, {0, 0, 0, 5000, 5000, 5000, 5800}}),
    [](const ::testing::TestParamInfo<PaceCase> &info) { return std::string(info.param.name); });

TEST(NavigationPace, AnyWindowHoldsAtMostNStarts)
{
    // Eight panes that would all start every 100 ms.
    std::vector<qint64> wanted;
    for (int round = 0; round < 40; ++round)
        for (int pane = 0; pane < 8; ++pane)
            wanted.push_back(round * 100);
    const std::vector<qint64> actual = paced(8, 800, wanted);
    // Starts eight apart must span a full window, otherwise nine would fit inside one.
    for (size_t i = 0; i + 8 < actual.size(); ++i)
        EXPECT_GE(actual[i + 8] - actual[i], 800) << "start " << i;
}

} // namespace
