#include "common/WaitPumping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

// Once the application is told to end inside a wait, no event loop runs any
// more: the wait and every later one return at once instead of sleeping on.
// (Its own process: the state it leaves behind is for good.)
TEST(WaitPumping, EndsAtOnceWhenTheApplicationEnds)
{
    qint64 waited = -1;
    qint64 later = -1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(20, [] { QCoreApplication::exit(0); });
        QElapsedTimer clock;
        clock.start();
        WaitPumping(30000);
        waited = clock.elapsed();
        clock.restart();
        WaitPumping(30000);
        later = clock.elapsed();
    });
    const int status = QCoreApplication::exec();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(EventLoopsStopped());
    EXPECT_GE(waited, 0);
    EXPECT_LT(waited, 10000);
    EXPECT_LT(later, 10000);
}
