/*
 * Subtracts the process's start time, which the kernel gives in clock ticks since boot, from the
 * time since boot.
 */
#include "ProcessClock.h"

#include <QFile>
#include <QList>
#include <ctime>
#include <unistd.h>

qint64 MillisecondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may hold blanks and ends at the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    // The list begins at the line's third field, so index 19 is field 22, the start time.
    const qint64 startTicks = fields[19].toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const qint64 nowMs = qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    // At 100 ticks per second, 5000 ticks are 50000 ms; at 50250 ms since boot the result is 250.
    return nowMs - startTicks * 1000 / ticksPerSecond;
}
