#include "WaitPumping.h"

#include "TimeScale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void WaitPumping(unsigned intervalMs)
{
    if (intervalMs == 0)
        return;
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

    for (qint64 remaining = interval; remaining > 0; remaining = interval - clock.elapsed()) {
        wake.start(int(remaining));
        loop.exec();
        // An event loop refuses to run once the application is quitting; then the
        // rest of the wait is slept rather than spun.
        if (wake.isActive()) {
            wake.stop();
            const qint64 left = interval - clock.elapsed();
            if (left > 0)
                QThread::msleep(quint64(left));
            return;
        }
    }
}
