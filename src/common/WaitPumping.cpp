/*
 * Waits by running a nested event loop until a timer ends it, so handlers may re-enter the
 * caller's code meanwhile. A loop that ends before its timer sets a process-wide flag that is
 * never cleared, and later waits return at once. WaitUntil is built on short waits of this kind
 * and gives up when it sees the flag.
 */
#include "WaitPumping.h"

#include "TimeScale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {
bool &eventLoopsStopped()
{
    static bool stopped = false;
    return stopped;
}
} // namespace

void WaitPumping(unsigned intervalMs)
{
    if (eventLoopsStopped())
        return;
    if (intervalMs == 0)
        return;
    // The cap keeps the conversion to int from turning negative.
    const qint64 interval = ScaledMs(int(qMin<unsigned>(intervalMs, 0x7fffffff)));

    QElapsedTimer clock;
    clock.start();
    if (!QCoreApplication::instance()) {
        QThread::msleep(quint64(interval));
        return;
    }

    QEventLoop loop;
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);

    // The clock decides, not the timer: if the timer fires early, the loop runs again for the
    // rest.
    for (qint64 remaining = interval; remaining > 0; remaining = interval - clock.elapsed()) {
        wake.start(int(remaining));
        loop.exec();
        // Once the application is ending no event loop runs any more: nothing
        // a wait could wait for will happen, so it ends at once.
        if (wake.isActive()) {
            wake.stop();
            eventLoopsStopped() = true;
            return;
        }
    }
}

bool EventLoopsStopped()
{
    return eventLoopsStopped();
}

bool WaitUntil(const std::function<bool()> &done, const QDeadlineTimer &deadline)
{
    constexpr unsigned kPollMs = 10;
    while (!done()) {
        // `done` was asked first, so a condition that already holds succeeds even after the
        // deadline.
        if (deadline.hasExpired() || EventLoopsStopped())
            return false;
        WaitPumping(kPollMs);
    }
    return true;
}

bool WaitUntil(const std::function<bool()> &done, int boundMs)
{
    return WaitUntil(done, QDeadlineTimer(ScaledMs(qMax(0, boundMs))));
}
