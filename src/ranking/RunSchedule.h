#pragma once

#include <QDateTime>
#include <QObject>
#include <QTime>
#include <QTimer>

#include <functional>

// When the ranking list runs by itself: every N minutes between two times of
// day, on chosen weekdays. Due times are the window's start and every N
// minutes after it, up to and including its end; a window whose end is not
// after its start runs past midnight, and the day it starts on is the one
// that must be chosen. Start and end alike: the whole day.
struct RunScheduleSettings {
    static constexpr int kMinMinutes = 15;
    static constexpr int kMaxMinutes = 1440;

    bool on = false;
    int everyMinutes = 60;
    QTime from{0, 0};
    QTime to{0, 0};
    int weekdays = 0x7f; // bit d-1 for Qt's day of week d (1 Monday .. 7 Sunday)

    bool runsOn(int dayOfWeek) const { return (weekdays >> (dayOfWeek - 1)) & 1; }
};

struct ScheduleOptions;
// The schedule as the settings file keeps it; times that do not read as
// "HH:MM" are midnight, an interval out of range is brought into it.
RunScheduleSettings RunScheduleOf(const ScheduleOptions &options);

// The first due time after `after` (strictly later); invalid when the
// schedule is off or no weekday is chosen.
QDateTime NextScheduledRun(const RunScheduleSettings &schedule, const QDateTime &after);

// Says when the schedule is due, by the wall clock. It sleeps with a timer
// until the next due time (waking every few minutes to look at the clock, so
// that a clock set back or forward or a machine waking from suspend is
// noticed), never polls. A due time that finds the program busy is kept and
// raised once the program is free (isBusy() false); due times missed while
// busy, asleep or across a clock change give that one run, never a burst.
class RunScheduler : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    explicit RunScheduler(QObject *parent = nullptr);

    // The wall clock by default, running faster under a test time scale (so
    // that 15 minutes at a scale of 0.001 pass in under a second); tests may
    // set their own. `speed`: how many of the clock's milliseconds pass in
    // one real millisecond, for the timer's waits.
    void setClock(Clock clock, double speed = 1.0);
    QDateTime now() const { return m_clock(); }
    // Whether a run may start now; a due time waits while this says so.
    void setBusyCheck(std::function<bool()> busy);

    void setSchedule(const RunScheduleSettings &schedule);

    // The next due time; invalid when off.
    QDateTime nextDue() const { return m_next; }
    // A due time is waiting for the program to be free.
    bool isPending() const { return m_pending; }

    // Looks at the clock now: when something that kept the program busy has
    // ended, or the clock may have changed. Tests call it after moving the clock.
    void check();

signals:
    // Time to run the list; raised once per due time (or once for several missed).
    void due();
    // A due time found the program busy and waits for it; raised once per such wait.
    void waiting();
    // The next due time changed.
    void nextDueChanged(const QDateTime &next);

private:
    void arm();

    Clock m_clock;
    double m_speed = 1.0;
    std::function<bool()> m_busy;
    RunScheduleSettings m_schedule;
    QDateTime m_next;
    QDateTime m_lastCheck;
    bool m_pending = false;
    QTimer m_timer;
};
