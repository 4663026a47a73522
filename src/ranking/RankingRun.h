#pragma once

#include "history/AlertRules.h"
#include "history/HistoryRecorder.h"
#include "KeywordCheck.h"
#include "common/Lease.h"

#include <QObject>

#include <optional>

class MainHost;
class RankingPanel;
class RunResults;

// The batch ranking run: every keyword of the ranking list in turn, one
// results page each, its result line written beside it. It can be paused
// after any keyword and resumed with the next; only one run is ever active.
//
// While its loop works, the run holds the panel's lists and both preview
// panes (WebBrowser1 for the upper region row, WebBrowser6 for the lower);
// it lets go of them when the loop stops, paused or done.
//
// Every run goes into the ranking history as it is checked: a pause stops
// it there, "继续" takes it up again, a new run leaves it stopped.
class RankingRun : public QObject
{
    Q_OBJECT

public:
    RankingRun(MainHost &host, RankingPanel *panel, QObject *parent = nullptr);

    // "查询排名"
    void Start();
    // The schedule's run: the same checks over the list as it stands, without
    // questions (what stops it is logged) and without the statistics window.
    // False when it did not start.
    bool StartScheduled();
    // "暂停" / "继续"
    void PauseOrResume();

    // The loop is working through the keywords (possibly finishing one after "暂停").
    bool isRunning() const { return m_state == State::Running; }
    // "暂停" was pressed: the loop stops, or has stopped, after its keyword.
    bool isPaused() const { return m_pauseRequested; }
    // Anything but idle: running, ending, or paused with results to go on from.
    bool isBusy() const { return m_state != State::Idle; }
    // When the run going or last done was started.
    QDateTime startedAt() const { return m_startedAt; }

    // Run state, as the window keeps it.
    QString RunRegion;
    QString RunDisplayAddress;
    int RunIndex = 0;

    KeywordCheckBounds bounds;

    static QString inProgressText(); // "查询中,请稍等…"

signals:
    void finished();
    // A run was paused or has ended: the history has all of it so far.
    void historyChanged();
    // What the run's end raised that it had not raised before (none: not emitted).
    void alertsRaised(const QList<Alert> &alerts);

private:
    enum class State { Idle, Running, Paused, Ending };

    // Takes the lists and both panes; tells the user who has them when it cannot.
    bool takeWhatTheRunDrives();
    bool start(RunOrigin origin);
    void RankingRun_();
    void endOfRun();

    // A keyword's result for the history, written while the next page loads.
    struct PendingRecord {
        int position = 0;
        QString keyword;
        QString line;
        bool failed = false;
        ResultPageReading reading;
        QString page;
    };
    void recordLater(PendingRecord record);
    void flushRecord();
    void showCompetitors(qint64 runId);

    MainHost &m_host;
    RankingPanel *m_panel;
    RunResults *m_results; // the panel's: the run writes it by keyword index
    KeywordCheck *m_upper; // WebBrowser1, region row 1
    KeywordCheck *m_lower; // WebBrowser6, region row 2
    State m_state = State::Idle;
    RunOrigin m_origin = RunOrigin::Window;
    QDateTime m_startedAt;
    bool m_pauseRequested = false;
    Lease m_lease;
    std::optional<CrashReloadHold> m_noCrashReload; // with the lease
    HistoryRecorder m_recorder;
    std::optional<PendingRecord> m_pending;
};
