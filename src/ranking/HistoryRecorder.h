#pragma once

#include "RankingHistory.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Keeps one batch run in the ranking history as it goes: the run when it
// starts, every keyword as soon as it is checked (one write each), its end.
// The window's run and the command line's record through it alike.
//
// The history is the program's own business: when the file cannot be opened
// or written, the run goes on unrecorded and `log` is told once, with the
// reason, that this run is not being kept.
class HistoryRecorder
{
public:
    struct Options {
        QString path;                 // the history file
        bool keepPages = false;       // store each keyword's results page
        int keepPagesRuns = RankingHistory::kDefaultKeepPagesRuns;
    };

    explicit HistoryRecorder(std::function<void(const QString &message)> log);
    ~HistoryRecorder();

    // A new run of `keywords`; the previous one, if still open, ends as stopped.
    void begin(const Options &options, RunOrigin origin, const QString &region, const QString &displayAddress,
               const QStringList &keywords);
    // Keyword `position` of the run's list and what its check found.
    void record(int position, const QString &keyword, const QString &line, bool failed,
                const ResultPageReading &reading, const QString &pageHtml);
    // The run stops (paused or cut short) or is done.
    void end(bool done);
    // A paused run goes on.
    void resume();

    bool isRecording() const { return m_runId != 0; }
    qint64 runId() const { return m_runId; }

    // The message the log gets when a run is not kept.
    static QString notKeptMessage(const QString &reason);

private:
    void giveUp();

    std::function<void(const QString &)> m_log;
    std::unique_ptr<RankingHistory> m_history;
    Options m_options;
    qint64 m_runId = 0;
    bool m_ended = false;
};
