#include "RankingRun.h"

#include "RankingPanel.h"
#include "RunResults.h"
#include "frmResult.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/KeywordAddress.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/TextHelpers.h"
#include "common/WaitPumping.h"
#include "shell/Dialogs.h"
#include "shell/MainHost.h"

#include <QPointer>
#include <QTimer>

namespace {

const QString kScheduledNotStarted = QStringLiteral("定时查询未开始：");

} // namespace

RankingRun::RankingRun(MainHost &host, RankingPanel *panel, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_panel(panel)
    , m_results(panel->runResults())
    , m_upper(new KeywordCheck(host.pane(QStringLiteral("WebBrowser1")), this))
    , m_lower(new KeywordCheck(host.pane(QStringLiteral("WebBrowser6")), this))
    , m_recorder([&host](const QString &message) { host.LogOutput(message); })
{
    setObjectName(QStringLiteral("RankingRun"));
    connect(m_panel, &RankingPanel::runRequested, this, &RankingRun::Start);
    connect(m_panel, &RankingPanel::pauseRequested, this, &RankingRun::PauseOrResume);
}

void RankingRun::recordLater(PendingRecord record)
{
    flushRecord();
    m_pending = std::move(record);
    QTimer::singleShot(0, this, &RankingRun::flushRecord);
}

void RankingRun::flushRecord()
{
    if (!m_pending)
        return;
    const PendingRecord r = std::move(*m_pending);
    m_pending.reset();
    m_recorder.record(r.position, r.keyword, r.line, r.failed, r.reading, r.page);
}

void RankingRun::showCompetitors(qint64 runId)
{
    m_host.showCompetitors(runId);
}

QString RankingRun::inProgressText()
{
    return QStringLiteral("查询中,请稍等…");
}

bool RankingRun::takeWhatTheRunDrives()
{
    const QList<Holdable *> items{m_panel->lists(), m_upper->pane() ? m_upper->pane()->holdable() : nullptr,
                                  m_lower->pane() ? m_lower->pane()->holdable() : nullptr};
    m_lease = Lease::take(items, QStringLiteral("查询排名"));
    if (m_lease.isValid()) {
        m_noCrashReload.emplace(QList<BrowserPane *>{m_upper->pane(), m_lower->pane()});
        return true;
    }
    const QString holder = QStringLiteral("“") + Lease::heldBy(items) + QStringLiteral("”正在使用浏览窗口");
    if (m_origin == RunOrigin::Schedule)
        m_host.LogOutput(kScheduledNotStarted + holder);
    else
        Dialogs::message(m_host.mainWindow(), holder + QStringLiteral(",请稍后再查询排名"));
    return false;
}

void RankingRun::Start()
{
    start(RunOrigin::Window);
}

bool RankingRun::StartScheduled()
{
    return start(RunOrigin::Schedule);
}

bool RankingRun::start(RunOrigin origin)
{
    // One loop over the lists at a time; a finishing run is not restarted
    // either, and the schedule leaves a paused run to the user.
    if (m_state == State::Running || m_state == State::Ending)
        return false;
    const bool scheduled = origin == RunOrigin::Schedule;
    if (scheduled && m_state == State::Paused)
        return false;
    if (m_host.VerifyLogin() == 0)
        return false;
    // The hint entry shown before any import is no keyword.
    if (m_results->keywordCount() == 0) {
        m_host.LogOutput(scheduled ? kScheduledNotStarted + QStringLiteral("排名列表中没有关键词")
                                   : QStringLiteral("请先导入关键词"));
        return false;
    }
    // The schedule replaces the results shown without asking: they are in the history.
    if (!scheduled && m_panel->resultsShown()) {
        const auto answer = Dialogs::message(m_host.mainWindow(), QStringLiteral("您是否重新查看排名?原排名结果将被清空!"),
                                             QMessageBox::Information, QMessageBox::Yes | QMessageBox::No,
                                             QStringLiteral("查看排名"));
        if (answer != QMessageBox::Yes)
            return false;
    }
    // "www." and an empty address are refused alike: an empty one would match every ad.
    const QString address = m_panel->displayAddress();
    if (address.isEmpty() || address == QLatin1String("www.")) {
        if (scheduled)
            m_host.LogOutput(kScheduledNotStarted + QStringLiteral("没有填写显示网址"));
        else
            Dialogs::message(m_host.mainWindow(), QStringLiteral("对不起!请填写好显示网址!(显示网址的公共部分,不区分大小写)"));
        return false;
    }
    // The questions let events run: whatever happened meanwhile, start only from a quiet state.
    if (m_state == State::Running || m_state == State::Ending || m_results->keywordCount() == 0)
        return false;
    // Only now: a scheduled run that went meanwhile set its own.
    m_origin = origin;
    if (!takeWhatTheRunDrives())
        return false;

    // The statistics window, opened from the panel meanwhile, has no run to show competitors of.
    if (frmResult *statistics = m_panel->resultWindow())
        statistics->setRecordedRun(0);
    RunRegion = m_panel->runRegion();
    RunDisplayAddress = address;
    m_startedAt = QDateTime::currentDateTime();
    RunIndex = 0;
    m_results->clearResults();
    m_pauseRequested = false;
    const QStringList keywords = m_results->keywords();
    const Settings &settings = AppSettings();
    m_recorder.begin({AppPaths::historyLocation(), Settings::flag(settings.KeepPages), settings.KeepPagesRuns,
                      AlertRulesOf(settings.Schedule)},
                     origin, RunRegion, RunDisplayAddress, keywords);
    if (scheduled)
        m_host.LogOutput(QStringLiteral("定时查询开始：%1 个关键词").arg(keywords.size()));
    RankingRun_();
    return true;
}

void RankingRun::PauseOrResume()
{
    if (m_state == State::Running) {
        // Asked again before the loop stopped: the pause is called off.
        m_pauseRequested = !m_pauseRequested;
        m_panel->setPauseCommand(true, m_pauseRequested);
        return;
    }
    if (m_state != State::Paused)
        return;
    if (!takeWhatTheRunDrives())
        return;
    m_pauseRequested = false;
    // Goes on with the first keyword without a result: the next one, or, when
    // rows were deleted before it while paused, the one that moved into its place.
    RunIndex = m_results->resultCount();
    // The history follows the list as it is now, however it was edited meanwhile.
    m_recorder.resume(m_results->keywords(), RunIndex);
    RankingRun_();
}

void RankingRun::RankingRun_()
{
    QPointer<RankingRun> self(this);
    m_state = State::Running;
    m_panel->setRunBusy(true);
    m_panel->setPauseCommand(true, false);
    m_host.showRightTab(MainHost::RightTab::Adjust);
    const int last = m_results->keywordCount() - 1;
    const ResultPageMarkers markers{AppEndpoints().PromoSiteHost, AppEndpoints().ClickCounterImage};

    for (int i = RunIndex; i <= last; ++i) {
        const QString keyword = m_results->keyword(i);
        m_results->setResult(i, inProgressText());
        m_panel->showWorkingRow(i);

        // The row chosen at this moment decides the pane.
        KeywordCheck *check = m_panel->lowerRegionChosen() ? m_lower : m_upper;
        const int area = RegionCode(RunRegion).value_or(0);
        const QString address = area != 0
            ? PreviewAddress(AppEndpoints().ConsoleSite, AppSession().CurrentUserId, keyword, area)
            : PublicSearchAddress(AppEndpoints().SearchSite, keyword);
        const QString line = check->check(address, RunDisplayAddress, markers, bounds);
        if (!self)
            return;
        // The program is ending: leave the lists as they are, and the run in
        // the history as cut off, not as paused.
        if (EventLoopsStopped()) {
            flushRecord();
            m_recorder.cutOff();
            m_lease.release();
            m_state = State::Idle;
            return;
        }
        const bool failed = line == KeywordCheck::timeoutLine();
        if (failed)
            m_host.LogOutput(QStringLiteral("关键词 ") + keyword + QStringLiteral(" 查询超时"));
        // The blocks and page of this very check, not of an earlier one.
        const KeywordCheckResult &found = check->result();
        const bool same = !failed && found.line == line;
        // Written while the next keyword's page loads: the run waits then anyway.
        recordLater({i, keyword, line, failed, same ? found.reading : ResultPageReading(),
                     same ? found.bodyHtml : QString()});

        m_results->setResult(i, line);
        m_results->classify(i);
        RunIndex = i;
        if (i == 4)
            m_panel->RefreshCopyButtons();
        if (m_pauseRequested)
            break;
    }

    // Only now, with the loop stopped, do the lists and panes go back.
    m_lease.release();
    m_noCrashReload.reset();
    flushRecord();
    m_recorder.end(!m_pauseRequested);
    emit historyChanged();
    if (!self)
        return;
    if (const QList<Alert> alerts = m_recorder.newAlerts(); !alerts.isEmpty()) {
        emit alertsRaised(alerts);
        if (!self)
            return;
    }
    if (m_pauseRequested) {
        m_state = State::Paused;
        m_panel->setRunBusy(false);
        return;
    }
    endOfRun();
}

void RankingRun::endOfRun()
{
    QPointer<RankingRun> self(this);
    m_state = State::Ending;
    m_pauseRequested = false;
    m_panel->ShowMasterLists();
    m_panel->setPauseCommand(false, false);
    // The statistics are made after the wait: no new run and no view change before.
    m_panel->setFiltersEnabled(false);
    WaitPumping(2000);
    if (!self)
        return;
    m_state = State::Idle;
    // The window closed during the wait: the program is ending, no statistics.
    if (EventLoopsStopped())
        return;
    m_panel->setRunBusy(false);
    m_panel->setFiltersEnabled(true);
    m_panel->selectFirstKeyword();
    // A scheduled run ends quietly: its statistics are in the history and the
    // log, and in the statistics window for when it is next opened, so that
    // its text speaks of the run its "竞争对手" opens.
    if (m_origin == RunOrigin::Schedule) {
        m_host.LogOutput(QStringLiteral("定时查询完成：") + m_results->statisticsText().simplified());
        if (frmResult *statistics = m_panel->resultWindow())
            statistics->setText(m_results->statisticsText());
    } else if (m_results->keywordCount() > 0)
        m_panel->showStatistics(m_results->statisticsText());
    else
        m_panel->openStatisticsWindow();
    // "竞争对手" there opens the run just recorded, or stays off when it was not.
    if (frmResult *statistics = m_panel->resultWindow()) {
        statistics->setRecordedRun(m_recorder.runId());
        connect(statistics, &frmResult::competitorsRequested, this, &RankingRun::showCompetitors,
                Qt::UniqueConnection);
    }
    emit finished();
}
