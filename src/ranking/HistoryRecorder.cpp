/*
 * Writes a batch run into the ranking history step by step, with m_runId at 0 while nothing is
 * being kept and m_ended telling a closed run from an open one. A run starts in begin, record and
 * end act only while it is open, and resume acts only once it has ended. A history call that fails
 * leads to giveUp, which drops the run, so later calls do nothing until the next begin.
 */
#include "HistoryRecorder.h"

HistoryRecorder::HistoryRecorder(std::function<void(const QString &message)> log)
    : m_log(std::move(log))
{
}

HistoryRecorder::~HistoryRecorder()
{
    // Whoever listened to the log may be going too: the end is written, not told.
    m_log = nullptr;
    if (m_runId != 0 && !m_ended)
        end(false);
}

QString HistoryRecorder::notKeptMessage(const QString &reason)
{
    return QStringLiteral("排名历史无法保存,本次查询不记入历史:") + reason;
}

void HistoryRecorder::giveUp()
{
    // Copied out before the reset below destroys the history object that supplies it.
    const QString reason = m_history ? m_history->error() : QString();
    if (m_log)
        m_log(notKeptMessage(reason.isEmpty() ? QStringLiteral("未知原因") : reason));
    m_history.reset();
    m_runId = 0;
}

void HistoryRecorder::begin(const Options &options, RunOrigin origin, const QString &region,
                            const QString &displayAddress, const QStringList &keywords)
{
    // Closes the previous run while its id and history object are still in place, since both are
    // replaced below.
    if (m_runId != 0 && !m_ended)
        end(false);
    m_options = options;
    m_runId = 0;
    m_ended = false;
    // Opened anew for every run: the settings file, and with it the history, may have changed.
    m_history = std::make_unique<RankingHistory>();
    if (!m_history->open(options.path, RankingHistory::Mode::Write) || !m_history->isWritable())
        return giveUp();
    HistoryRun run;
    run.started = QDateTime::currentDateTime();
    run.origin = origin;
    run.region = region;
    run.displayAddress = displayAddress;
    run.planned = int(keywords.size());
    m_runId = m_history->beginRun(run, keywords, options.keepPagesRuns);
    if (m_runId == 0)
        giveUp();
}

void HistoryRecorder::record(int position, const QString &keyword, const QString &line, bool failed,
                             const ResultPageReading &reading, const QString &pageHtml)
{
    if (m_runId == 0 || m_ended)
        return;
    HistoryEntry entry;
    entry.runId = m_runId;
    entry.position = position;
    entry.keyword = keyword;
    entry.line = line;
    entry.failed = failed;
    // A failed check leaves the entry's blocks as constructed, and its page is not stored below
    // even with keepPages on.
    if (!failed) {
        entry.promoted = reading.promoted;
        entry.link = reading.link;
        entry.right = reading.right;
    }
    entry.checkedAt = QDateTime::currentDateTime();
    if (!m_history->addEntry(entry, m_options.keepPages && !failed ? pageHtml : QString()))
        giveUp();
}

void HistoryRecorder::end(bool done)
{
    if (m_runId == 0 || m_ended)
        return;
    m_ended = true;
    if (!m_history->endRun(m_runId, done ? HistoryRun::State::Done : HistoryRun::State::Stopped))
        giveUp();
}

void HistoryRecorder::resume()
{
    if (m_runId == 0 || !m_ended)
        return;
    m_ended = false;
    if (!m_history->resumeRun(m_runId))
        giveUp();
}
