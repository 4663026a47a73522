/*
 * Checks that WaitPumping lasts at least its interval while timers and queued calls keep running.
 * The handlers report through locals captured by reference, so each must have run before its test
 * returns.
 */
#include "common/WaitPumping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(WaitPumping, TimerFiresDuringTheWait)
{
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    WaitPumping(120);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 120);
}

TEST(WaitPumping, PostedEventsRunDuringTheWait)
{
    int calls = 0;
    QMetaObject::invokeMethod(qApp, [&calls] { ++calls; }, Qt::QueuedConnection);
    WaitPumping(10);
    EXPECT_EQ(calls, 1);
}

TEST(WaitPumping, ZeroReturnsAtOnceWithoutRunningEvents)
{
    int calls = 0;
    QMetaObject::invokeMethod(qApp, [&calls] { ++calls; }, Qt::QueuedConnection);
    WaitPumping(0);
    EXPECT_EQ(calls, 0);
    // Runs the call the zero wait left queued, which would otherwise touch the local counter after
    // the test had ended.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(WaitPumping, NestedWaitsEachLastTheirInterval)
{
    // A handler that waits inside another wait, as timer ticks do.
    QElapsedTimer inner;
    qint64 innerElapsed = -1;
    QTimer::singleShot(10, [&] {
        inner.start();
        WaitPumping(80);
        innerElapsed = inner.elapsed();
    });
    QElapsedTimer outer;
    outer.start();
    WaitPumping(30);
    // The inner wait starts about 10 ms into the outer one and keeps its full 80, although the
    // outer 30 run out meanwhile.
    EXPECT_GE(innerElapsed, 80);
    EXPECT_GE(outer.elapsed(), 30);
}

} // namespace
