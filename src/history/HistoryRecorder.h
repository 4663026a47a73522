#pragma once

#include "AlertRules.h"
#include "RankingHistory.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

// Keeps one batch run in the ranking history as it goes: the run (in the file
// with its first keyword), every keyword as soon as it is checked (one write
// each), its end.
// The window's run and the command line's record through it alike.
//
// When the run ends (paused or done) its keywords are compared with their
// previous rows of the same display address and region, and the alerts the
// rules raise are stored with the run.
//
// The history is the program's own business: when the file cannot be opened
// or written, the run goes on unrecorded and `log` is told once, with the
// reason, that this run is not being kept.
class HistoryRecorder
{
public:
    struct Options {
        // Written as {path, keepPages, keepPagesRuns} by most callers: the rules
        // have their defaults (every rule on) unless given.
        Options(QString path = QString(), bool keepPages = false,
                int keepPagesRuns = RankingHistory::kDefaultKeepPagesRuns, AlertRules alertRules = AlertRules())
            : path(std::move(path)), keepPages(keepPages), keepPagesRuns(keepPagesRuns), alertRules(alertRules)
        {
        }

        QString path;                 // the history file
        bool keepPages = false;       // store each keyword's results page
        int keepPagesRuns = RankingHistory::kDefaultKeepPagesRuns;
        AlertRules alertRules;        // which alerts a run's end raises
    };

    explicit HistoryRecorder(std::function<void(const QString &message)> log);
    ~HistoryRecorder();

    // A run shared by name with other processes, each checking a part of
    // `keywords` (RankingHistory::joinRun): joined now, before the first
    // keyword, so that a process sent to the wrong run is stopped before it
    // checks anything. record() then takes places in the whole list.
    enum class Joining {
        Joined,
        Refused, // the name is a run of another list, address or region: refusal() says which
        NotKept, // the history cannot be reached or written: logged, the run goes on unrecorded
    };
    Joining join(const Options &options, const QString &tag, RunOrigin origin, const QString &region,
                 const QString &displayAddress, const QStringList &keywords);
    QString refusal() const { return m_refusal; }
    // The places in the list of the keywords the joined run holds already.
    QSet<int> checkedPositions() const;

    // A new run of `keywords`; the previous one, if still open, ends as stopped.
    void begin(const Options &options, RunOrigin origin, const QString &region, const QString &displayAddress,
               const QStringList &keywords);
    // Keyword `position` of the run's list and what its check found.
    void record(int position, const QString &keyword, const QString &line, bool failed,
                const ResultPageReading &reading, const QString &pageHtml);
    // The run stops (paused, or a new run begins) or is done; its alerts are
    // evaluated and stored.
    void end(bool done);
    // The program ends in the middle of the run: nothing more is written and
    // the run stays in the file unfinished, as a cut-off run shows.
    void cutOff();
    // A paused run goes on over `keywords`, the list as it is now, of which the
    // first `kept` keep their results. A list edited while paused is followed
    // (RankingHistory::continueRun); with no result kept the list is checked
    // afresh, a new run from its first result.
    void resume(const QStringList &keywords, int kept);

    // A run is being kept (or will be, with its first keyword).
    bool isRecording() const { return m_runId != 0 || m_waiting; }
    qint64 runId() const { return m_runId; }
    // Time spent on the history so far (opening, writing), in milliseconds, for the run's accounts.
    double costMs() const { return m_costNs / 1e6; }
    int writes() const { return m_writes; }
    // The history was to be kept but is not (the log was told why).
    bool lost() const { return m_lost; }
    // The run's alerts could not be worked out or kept at its end (the log was told why).
    bool alertsFailed() const { return m_alertsFailed; }
    // The alerts the run's last end raised that no earlier end of it raised
    // (a run paused and ended again raises each alert once), in the run's order.
    QList<Alert> newAlerts() const { return m_newAlerts; }

    // The message the log gets when a run is not kept.
    static QString notKeptMessage(const QString &reason);
    // The message the log gets when a run's alerts could not be read or kept.
    static QString alertsNotKeptMessage(const QString &reason);

private:
    void giveUp();
    // The run in the file, made on first need; false when the history is not kept.
    bool ensureRun();
    // The alerts of `runId` evaluated and stored; false with the history's error.
    bool storeAlerts(qint64 runId, QList<Alert> *alerts);
    // The alerts of the run's end, those not raised before offered as new.
    void raiseAlerts();

    std::function<void(const QString &)> m_log;
    std::unique_ptr<RankingHistory> m_history;
    Options m_options;
    HistoryRun m_run;
    QStringList m_keywords;
    bool m_waiting = false; // begun, not yet in the file
    qint64 m_runId = 0;
    bool m_ended = false;
    bool m_shared = false; // a run joined by name: done only when its whole list is
    bool m_lost = false;
    QString m_refusal;
    qint64 m_costNs = 0;
    int m_writes = 0;
    QList<Alert> m_newAlerts;
    QSet<QString> m_raised;  // of the run (and a run it went on as): every alert raised so far
    bool m_alertsFailed = false; // the log was told
};
