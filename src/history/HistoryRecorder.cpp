#include "HistoryRecorder.h"

#include <QElapsedTimer>

namespace {

// Adds the time of one call to the recorder's account.
class Cost
{
public:
    explicit Cost(qint64 &total) : m_total(total) { m_clock.start(); }
    ~Cost() { m_total += m_clock.nsecsElapsed(); }

private:
    qint64 &m_total;
    QElapsedTimer m_clock;
};

} // namespace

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

QString HistoryRecorder::alertsNotKeptMessage(const QString &reason)
{
    return QStringLiteral("本次查询的提醒无法保存:") + reason;
}

void HistoryRecorder::giveUp()
{
    const QString reason = m_history ? m_history->error() : QString();
    if (m_log)
        m_log(notKeptMessage(reason.isEmpty() ? QStringLiteral("未知原因") : reason));
    m_history.reset();
    m_runId = 0;
    m_waiting = false;
    m_lost = true;
}

HistoryRecorder::Joining HistoryRecorder::join(const Options &options, const QString &tag, RunOrigin origin,
                                               const QString &region, const QString &displayAddress,
                                               const QStringList &keywords)
{
    begin(options, origin, region, displayAddress, keywords);
    m_waiting = false;
    m_keywords.clear();
    m_shared = true;
    const Cost cost(m_costNs);
    m_history = std::make_unique<RankingHistory>();
    if (!m_history->open(m_options.path, RankingHistory::Mode::Write) || !m_history->isWritable()) {
        giveUp();
        return Joining::NotKept;
    }
    const RankingHistory::Joined joined = m_history->joinRun(tag, m_run, keywords, m_options.keepPagesRuns);
    if (joined.mismatch) {
        m_refusal = m_history->error();
        m_history.reset();
        return Joining::Refused;
    }
    if (joined.id == 0) {
        giveUp();
        return Joining::NotKept;
    }
    m_runId = joined.id;
    return Joining::Joined;
}

QSet<int> HistoryRecorder::checkedPositions() const
{
    return m_history && m_runId != 0 ? m_history->checkedPositions(m_runId) : QSet<int>();
}

void HistoryRecorder::begin(const Options &options, RunOrigin origin, const QString &region,
                            const QString &displayAddress, const QStringList &keywords)
{
    if (m_runId != 0 && !m_ended)
        end(false);
    m_options = options;
    m_runId = 0;
    m_ended = false;
    m_shared = false;
    m_lost = false;
    m_refusal.clear();
    m_history.reset();
    // The file is opened with the first keyword's write, which the run makes
    // while it waits for the next page anyway; the run starts now.
    m_run = HistoryRun();
    m_run.started = QDateTime::currentDateTime();
    m_run.origin = origin;
    m_run.region = region;
    m_run.displayAddress = displayAddress;
    m_run.planned = int(keywords.size());
    m_keywords = keywords;
    m_waiting = true;
    m_newAlerts.clear();
    m_raised.clear();
    m_alertsFailed = false;
}

bool HistoryRecorder::ensureRun()
{
    if (m_runId != 0)
        return true;
    if (!m_waiting)
        return false;
    m_waiting = false;
    // Opened anew for every run: the settings file, and with it the history, may have changed.
    m_history = std::make_unique<RankingHistory>();
    if (!m_history->open(m_options.path, RankingHistory::Mode::Write) || !m_history->isWritable()) {
        giveUp();
        return false;
    }
    m_runId = m_history->beginRun(m_run, m_keywords, m_options.keepPagesRuns);
    m_keywords.clear();
    if (m_runId == 0)
        giveUp();
    return m_runId != 0;
}

void HistoryRecorder::record(int position, const QString &keyword, const QString &line, bool failed,
                             const ResultPageReading &reading, const QString &pageHtml)
{
    if (m_ended)
        return;
    const Cost cost(m_costNs);
    if (!ensureRun())
        return;
    HistoryEntry entry;
    entry.runId = m_runId;
    entry.position = position;
    entry.keyword = keyword;
    entry.line = line;
    entry.failed = failed;
    if (!failed) {
        entry.promoted = reading.promoted;
        entry.link = reading.link;
        entry.right = reading.right;
        entry.ads = reading.ads;
    }
    entry.checkedAt = QDateTime::currentDateTime();
    if (m_history->addEntry(entry, m_options.keepPages && !failed ? pageHtml : QString()))
        ++m_writes;
    else
        giveUp();
}

void HistoryRecorder::end(bool done)
{
    // A run that never got to a keyword's result leaves nothing to keep.
    m_waiting = false;
    if (m_runId == 0 || m_ended)
        return;
    m_ended = true;
    const Cost cost(m_costNs);
    // A shared run is done when its whole list is, whichever process ends last.
    const bool written = m_shared ? m_history->endJoinedRun(m_runId)
                                  : m_history->endRun(m_runId, done ? HistoryRun::State::Done : HistoryRun::State::Stopped);
    if (!written) {
        giveUp();
        return;
    }
    raiseAlerts();
}

bool HistoryRecorder::storeAlerts(qint64 runId, QList<Alert> *alerts)
{
    *alerts = RunAlerts(*m_history, runId, m_run.displayAddress, m_options.alertRules);
    return !m_history->readFailed() && m_history->storeAlerts(runId, *alerts);
}

void HistoryRecorder::raiseAlerts()
{
    m_newAlerts.clear();
    QList<Alert> alerts;
    const bool stored = storeAlerts(m_runId, &alerts);
    if (!stored && !m_alertsFailed && m_log) {
        m_alertsFailed = true;
        m_log(alertsNotKeptMessage(m_history->error()));
    }
    // Alerts found but not kept are still told: the run found them.
    for (const Alert &alert : alerts) {
        // What a keyword's change is, wherever the list put the keyword and
        // whichever run now holds it.
        const QString key = QStringList{alert.keyword, QString::number(int(alert.rule)), alert.site,
                                        alert.previousLine, alert.line, QString::number(alert.previousRunId)}
                                .join(QChar(0x1f));
        if (!m_raised.contains(key)) {
            m_raised.insert(key);
            m_newAlerts << alert;
        }
    }
}

void HistoryRecorder::cutOff()
{
    m_waiting = false;
    m_ended = true;
}

void HistoryRecorder::resume(const QStringList &keywords, int kept)
{
    if (m_runId == 0 || !m_ended)
        return;
    const Cost cost(m_costNs);
    const qint64 paused = m_runId;
    const QString newRun =
        QStringLiteral("关键词列表在暂停时改变了:第%1次查询停在这里,接着查询的结果记为新的一次查询").arg(paused);
    if (kept <= 0) {
        // No result goes on: the list is checked afresh, a new run from its
        // first result, as a start makes it (none for a list left empty).
        const HistoryRun of = m_run;
        begin(m_options, of.origin, of.region, of.displayAddress, keywords);
        if (!keywords.isEmpty() && m_log)
            m_log(newRun);
        return;
    }
    m_ended = false;
    const qint64 id = m_history->continueRun(m_runId, keywords, kept, m_options.keepPagesRuns);
    if (id == 0) {
        giveUp();
        return;
    }
    m_runId = id;
    if (id != paused) {
        // The paused run keeps only the results that stayed with it: so do its alerts.
        QList<Alert> kept;
        if (!storeAlerts(paused, &kept) && !m_alertsFailed && m_log) {
            m_alertsFailed = true;
            m_log(alertsNotKeptMessage(m_history->error()));
        }
        if (m_log)
            m_log(newRun);
    }
}
