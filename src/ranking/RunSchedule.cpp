#include "RunSchedule.h"

#include "common/Settings.h"
#include "common/TimeScale.h"

#include <QDate>

namespace {

// The longest the scheduler sleeps without looking at the wall clock.
constexpr qint64 kLookMs = 5 * 60 * 1000;
// While a due time waits for the program to be free, how often it asks.
constexpr int kBusyLookMs = 2000;

int boundedMinutes(int minutes)
{
    return qBound(RunScheduleSettings::kMinMinutes, minutes, RunScheduleSettings::kMaxMinutes);
}

} // namespace

RunScheduleSettings RunScheduleOf(const ScheduleOptions &options)
{
    auto time = [](const QString &text) {
        const QTime t = QTime::fromString(text.trimmed(), QStringLiteral("H:mm"));
        return t.isValid() ? t : QTime(0, 0);
    };
    RunScheduleSettings schedule;
    schedule.on = Settings::flag(options.On);
    schedule.everyMinutes = boundedMinutes(options.EveryMinutes);
    schedule.from = time(options.From);
    schedule.to = time(options.To);
    schedule.weekdays = 0;
    for (const QChar c : options.Weekdays) {
        if (c >= QLatin1Char('1') && c <= QLatin1Char('7'))
            schedule.weekdays |= 1 << (c.unicode() - '1');
    }
    return schedule;
}

QDateTime NextScheduledRun(const RunScheduleSettings &schedule, const QDateTime &after)
{
    if (!schedule.on || (schedule.weekdays & 0x7f) == 0 || !after.isValid())
        return QDateTime();
    const qint64 step = qint64(boundedMinutes(schedule.everyMinutes)) * 60;
    const QTime from = schedule.from.isValid() ? QTime(schedule.from.hour(), schedule.from.minute()) : QTime(0, 0);
    const QTime to = schedule.to.isValid() ? QTime(schedule.to.hour(), schedule.to.minute()) : QTime(0, 0);
    // The window's length in seconds; a whole day when start and end are alike.
    qint64 length = from.secsTo(to);
    const bool wholeDay = length == 0;
    if (length <= 0)
        length += 24 * 60 * 60;

    // A window that began the day before may still be open.
    for (QDate day = after.date().addDays(-1); day <= after.date().addDays(8); day = day.addDays(1)) {
        if (!schedule.runsOn(day.dayOfWeek()))
            continue;
        const QDateTime start(day, from);
        const qint64 into = start.secsTo(after);
        qint64 slot = 0;
        if (into >= 0)
            slot = into / step + 1; // strictly after `after`
        const qint64 at = slot * step;
        // The end itself is a due time, except for a whole day, whose end is the next day's start.
        if (wholeDay ? at >= length : at > length)
            continue;
        return start.addSecs(at);
    }
    return QDateTime();
}

RunScheduler::RunScheduler(QObject *parent)
    : QObject(parent)
{
    // Under a test time scale the schedule's minutes pass as fast as every other wait's.
    const double scale = TimeScale();
    if (scale > 0 && scale < 1) {
        const QDateTime start = QDateTime::currentDateTime();
        m_clock = [start, scale] {
            return start.addMSecs(qint64(double(start.msecsTo(QDateTime::currentDateTime())) / scale));
        };
        m_speed = 1 / scale;
    } else {
        m_clock = [] { return QDateTime::currentDateTime(); };
    }
    m_timer.setSingleShot(true);
    // A coarse timer may fire a little early (then it waits the rest), never spins.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RunScheduler::check);
}

void RunScheduler::setClock(Clock clock, double speed)
{
    m_clock = std::move(clock);
    m_speed = speed > 0 ? speed : 1.0;
    m_lastCheck = QDateTime();
    setSchedule(m_schedule);
}

void RunScheduler::setBusyCheck(std::function<bool()> busy)
{
    m_busy = std::move(busy);
}

void RunScheduler::setSchedule(const RunScheduleSettings &schedule)
{
    m_schedule = schedule;
    m_pending = false;
    const QDateTime now = m_clock();
    m_lastCheck = now;
    m_next = NextScheduledRun(m_schedule, now);
    emit nextDueChanged(m_next);
    arm();
}

void RunScheduler::check()
{
    if (!m_schedule.on) {
        m_timer.stop();
        return;
    }
    const QDateTime now = m_clock();
    const QDateTime previousNext = m_next;
    // Set back: the due time ahead may now be far off; count from now.
    if (m_lastCheck.isValid() && now < m_lastCheck)
        m_next = NextScheduledRun(m_schedule, now);
    m_lastCheck = now;
    const bool wasPending = m_pending;
    if (m_next.isValid() && now >= m_next) {
        // However many due times passed, one run; the next one counts from now.
        m_pending = true;
        m_next = NextScheduledRun(m_schedule, now);
    }
    if (m_next != previousNext)
        emit nextDueChanged(m_next);
    if (m_pending && !(m_busy && m_busy())) {
        m_pending = false;
        arm();
        emit due();
        return;
    }
    arm();
    if (m_pending && !wasPending)
        emit waiting();
}

void RunScheduler::arm()
{
    if (!m_schedule.on || (!m_next.isValid() && !m_pending)) {
        m_timer.stop();
        return;
    }
    qint64 wait = kLookMs;
    if (m_next.isValid())
        wait = qBound<qint64>(0, qint64(double(m_clock().msecsTo(m_next)) / m_speed) + 1, kLookMs);
    if (m_pending)
        wait = qMin<qint64>(wait, kBusyLookMs);
    m_timer.start(int(wait));
}
