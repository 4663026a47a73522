/*
 * Checks when a schedule is next due and how the scheduler turns that into signals. The table test
 * calls the calculation directly with fixed times. The fixture tests replace the clock and the
 * busy check with plain members and call the check themselves, so no real time passes and each
 * step is exact. The last test instead leaves the scheduler to its own timer, on a clock running
 * 3600 times too fast.
 */
#include "ranking/RunSchedule.h"

#include "common/WaitPumping.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// 2026-12-14 is a Monday.
QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// Bit 0 of the weekdays is Monday, so the default 0x7f chooses all seven days. Equal start and end
// times mean the whole day, and an end before the start means a window that crosses midnight.
RunScheduleSettings schedule(int every, QTime from, QTime to, int weekdays = 0x7f)
{
    RunScheduleSettings s;
    s.on = true;
    s.everyMinutes = every;
    s.from = from;
    s.to = to;
    s.weekdays = weekdays;
    return s;
}

TEST(NextScheduledRun, AcrossTheWindowsEndWeekdaysAndMidnight)
{
    // Five low bits, so Friday the 18th is followed by Monday the 21st.
    const int weekdaysOnly = 0x1f; // Monday to Friday
    struct Case {
        const char *name;
        RunScheduleSettings schedule;
        // The result is strictly later than the time asked about. For 45 minutes from 9:10 the
        // slots are 9:10, 9:55 and 10:40, so 10:00 gives 10:40. For 100 minutes from 9:00 to 12:00
        // the slots are 9:00 and 10:40, as 12:20 lies past the end, so 10:41 gives the next day's
        // 9:00. An interval of 1 minute is raised to 15.
        QDateTime after, expected;
    } cases[] = {
        {"the next slot of the day", schedule(60, QTime(9, 0), QTime(18, 0)), at(14, 10, 20), at(14, 11, 0)},
        {"strictly after a slot", schedule(60, QTime(9, 0), QTime(18, 0)), at(14, 11, 0), at(14, 12, 0)},
        {"before the window", schedule(60, QTime(9, 0), QTime(18, 0)), at(14, 3, 0), at(14, 9, 0)},
        {"the end itself is a slot", schedule(60, QTime(9, 0), QTime(18, 0)), at(14, 17, 30), at(14, 18, 0)},
        {"past the end: tomorrow's start", schedule(60, QTime(9, 0), QTime(18, 0)), at(14, 18, 0), at(15, 9, 0)},
        {"slots count from the start, not the hour", schedule(45, QTime(9, 10), QTime(18, 0)), at(14, 10, 0),
         at(14, 10, 40)},
        {"a last slot before the end", schedule(100, QTime(9, 0), QTime(12, 0)), at(14, 10, 41), at(15, 9, 0)},
        {"Friday evening to Monday morning", schedule(30, QTime(8, 0), QTime(20, 0), weekdaysOnly), at(18, 20, 0),
         at(21, 8, 0)},
        {"a weekday not chosen", schedule(60, QTime(0, 0), QTime(0, 0), 1 << 2), at(14, 12, 0), at(16, 0, 0)},
        {"the whole day runs through midnight", schedule(15, QTime(0, 0), QTime(0, 0)), at(14, 23, 50),
         at(15, 0, 0)},
        {"a whole day's end is the next day's start", schedule(1440, QTime(6, 0), QTime(6, 0)), at(14, 6, 0),
         at(15, 6, 0)},
        {"a night window past midnight", schedule(60, QTime(22, 0), QTime(2, 0)), at(14, 23, 30), at(15, 0, 0)},
        {"belongs to the day it starts on", schedule(60, QTime(22, 0), QTime(2, 0), 1 << 0), at(15, 2, 0),
         at(21, 22, 0)},
        {"and runs on after midnight", schedule(60, QTime(22, 0), QTime(2, 0), 1 << 0), at(15, 0, 30),
         at(15, 1, 0)},
        {"below the shortest interval", schedule(1, QTime(0, 0), QTime(0, 0)), at(14, 0, 1), at(14, 0, 15)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NextScheduledRun(c.schedule, c.after), c.expected) << c.name;

    // A schedule that is off, or that has no weekday chosen, has no next run, which is told by an
    // invalid time.
    RunScheduleSettings off = schedule(60, QTime(9, 0), QTime(18, 0));
    off.on = false;
    EXPECT_FALSE(NextScheduledRun(off, at(14, 10, 0)).isValid());
    EXPECT_FALSE(NextScheduledRun(schedule(60, QTime(9, 0), QTime(18, 0), 0), at(14, 10, 0)).isValid());
}

class RunSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both callbacks read the members at the moment of the call, so a test moves time or turns
        // busy by plain assignment. They must be in place before a schedule is set, because the
        // first due time counts from this clock.
        m_scheduler.setClock([this] { return m_now; });
        m_scheduler.setBusyCheck([this] { return m_busy; });
    }
    QDateTime m_now = at(14, 10, 20);
    bool m_busy = false;
    // Declared last and so destroyed first, while the members its callbacks read still exist.
    RunScheduler m_scheduler;
};

TEST_F(RunSchedulerTest, DueOnceAtItsTimeAndOnceForEveryMissedStretch)
{
    QSignalSpy due(&m_scheduler, &RunScheduler::due);
    m_scheduler.setSchedule(schedule(15, QTime(0, 0), QTime(0, 0)));
    EXPECT_EQ(m_scheduler.nextDue(), at(14, 10, 30));

    m_now = at(14, 10, 29, 59);
    m_scheduler.check();
    EXPECT_EQ(due.count(), 0);
    m_now = at(14, 10, 30);
    m_scheduler.check();
    // The second check at the same minute must stay silent, since the first has already moved the
    // next due time on to 10:45.
    m_scheduler.check();
    EXPECT_EQ(due.count(), 1);
    EXPECT_EQ(m_scheduler.nextDue(), at(14, 10, 45));

    // Asleep for hours, or the clock set forward: one run, the next one counts from now.
    m_now = at(14, 16, 7);
    // The slots from 10:45 to 16:00, 22 of them, were missed, and they yield a single signal.
    m_scheduler.check();
    EXPECT_EQ(due.count(), 2);
    EXPECT_EQ(m_scheduler.nextDue(), at(14, 16, 15));

    // Set back by a day: no run now, and the next one is near, not a day off.
    m_now = at(13, 16, 8);
    // The stored due time, the 14th at 16:15, is now more than a day ahead and has to be worked
    // out again from the new clock.
    m_scheduler.check();
    EXPECT_EQ(due.count(), 2);
    EXPECT_EQ(m_scheduler.nextDue(), at(13, 16, 15));
}

TEST_F(RunSchedulerTest, ADueTimeThatFindsTheProgramBusyRunsOnceWhenItIsFree)
{
    QSignalSpy due(&m_scheduler, &RunScheduler::due);
    QSignalSpy waiting(&m_scheduler, &RunScheduler::waiting);
    m_scheduler.setSchedule(schedule(15, QTime(0, 0), QTime(0, 0)));
    m_busy = true;
    m_now = at(14, 10, 30);
    m_scheduler.check();
    m_now = at(14, 10, 50); // a second due time passes while still busy
    // 10:45 has passed as well, but it joins the run already waiting instead of adding a second.
    m_scheduler.check();
    EXPECT_EQ(due.count(), 0);
    EXPECT_TRUE(m_scheduler.isPending());
    EXPECT_EQ(waiting.count(), 1); // said once, however long it waits

    m_busy = false;
    m_scheduler.check();
    m_scheduler.check();
    EXPECT_EQ(due.count(), 1);
    EXPECT_FALSE(m_scheduler.isPending());
    // Counted from 10:50, the time the waiting run was let go, not from the 10:30 that was missed.
    EXPECT_EQ(m_scheduler.nextDue(), at(14, 11, 0));
}

TEST_F(RunSchedulerTest, ATurnedOffScheduleRaisesNothing)
{
    QSignalSpy due(&m_scheduler, &RunScheduler::due);
    RunScheduleSettings off = schedule(15, QTime(0, 0), QTime(0, 0));
    off.on = false;
    m_scheduler.setSchedule(off);
    m_now = at(15, 10, 0);
    m_scheduler.check();
    EXPECT_EQ(due.count(), 0);
    EXPECT_FALSE(m_scheduler.nextDue().isValid());
}

} // namespace

namespace {

// The scheduler's own timer, on a clock that runs an hour a second: a
// 15-minute schedule is due four times a second, each once.
TEST(RunSchedulerTimer, FiresAtEachDueTimeOnItsOwn)
{
    const QDateTime start = QDateTime(QDate(2026, 12, 14), QTime(10, 20));
    QElapsedTimer real;
    real.start();
    RunScheduler scheduler;
    // The factor is given twice: the function makes the clock fast, and the second argument tells
    // the scheduler so. The two must agree for its timer to wake in time.
    scheduler.setClock([&] { return start.addMSecs(real.elapsed() * 3600); }, 3600);
    QSignalSpy due(&scheduler, &RunScheduler::due);
    scheduler.setSchedule(schedule(15, QTime(0, 0), QTime(0, 0)));
    EXPECT_EQ(scheduler.nextDue(), at(14, 10, 30));
    // Starting at 10:20, the third due time, 11:00, is 40 clock minutes away, about 0.67 real
    // seconds; the ten seconds only leave room for a slow machine.
    ASSERT_TRUE(WaitUntil([&] { return due.count() >= 3; }, QDeadlineTimer(10000)));
    // One run per due time: 10:30, 10:45, 11:00 ... never two for one.
    EXPECT_LE(due.count(), int(real.elapsed() * 3600 / (15 * 60 * 1000)) + 1);
    EXPECT_GT(scheduler.nextDue(), scheduler.now());
}

} // namespace
