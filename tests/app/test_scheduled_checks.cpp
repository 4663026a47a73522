#include "SimServer.h"
#include "app/ScheduledChecks.h"
#include "app/frmMain.h"
#include "common/AppPaths.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "history/RankingHistory.h"
#include "ranking/RankingPanel.h"
#include "ranking/RankingRun.h"
#include "ranking/RunSchedule.h"
#include "ranking/frmResult.h"
#include "shell/Dialogs.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString kDemo = QStringLiteral("www.vantrel-demo.com");
const QString kSecret = QStringLiteral("SECschedule42");

// The schedule in the real main window against the simulator, on a clock
// the test sets: each due time is a call, not a wait.
class ScheduledChecksTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        TestSupport::UseDemoSession();
        control(QStringLiteral("search=normal"));
        control(QStringLiteral("robot=normal"));

        // Every 15 minutes all day, alerts to the simulator's robot, signed.
        LoadSettings();
        ScheduleOptions &schedule = AppSettings().Schedule;
        schedule.On = QStringLiteral("1");
        schedule.EveryMinutes = 15;
        schedule.Webhook = sim().baseUrl() + QStringLiteral("/robot/send?access_token=tok");
        schedule.WebhookSecret = kSecret;
        ASSERT_TRUE(AppSettings().save(AppPaths::settingsFile(), Settings::ScheduleAndAlerts));

        m_main = TestSupport::MainWindowWithoutStartup();
        m_main->show();
        m_main->run->bounds.boundMs = 60000; // scaled: 3 s for a keyword
        TestSupport::Controls(m_main->ranking).text(2)->setText(kDemo);
        m_main->ranking->ClearRankingLists();
        m_main->ranking->AppendKeywords({QStringLiteral("鲜花"), QStringLiteral("英语培训")});
        m_main->ranking->RefreshCounters();
        scheduler()->setClock([this] { return m_now; });
    }

    void TearDown() override
    {
        m_main.reset();
        control(QStringLiteral("search=normal"));
        control(QStringLiteral("robot=normal"));
        SimSuite::TearDown();
    }

    RunScheduler *scheduler() const { return m_main->scheduled->scheduler(); }
    static void control(const QString &query) { ASSERT_TRUE(sim().control(query)) << query.toStdString(); }

    // The clock moves to the next due time and the scheduler looks at it.
    void reachNextDue()
    {
        ASSERT_TRUE(scheduler()->nextDue().isValid());
        m_now = scheduler()->nextDue();
        scheduler()->check();
    }

    QList<HistoryRun> runs() const
    {
        RankingHistory history;
        EXPECT_TRUE(history.open(AppPaths::historyFile(), RankingHistory::Mode::Read)) << history.error().toStdString();
        return history.runs();
    }

    QDateTime m_now = QDateTime(QDate(2026, 12, 14), QTime(10, 20));
    std::unique_ptr<frmMain> m_main;
};

TEST_F(ScheduledChecksTest, DueRunsAreQuietKeptAsTheSchedulesAndTheirAlertsGoOut)
{
    EXPECT_EQ(m_main->MenuSchedule->text(), QStringLiteral("定时查询"));
    EXPECT_EQ(m_main->scheduled->nextRunLabel()->text(), QStringLiteral("下次定时查询 10:30"));
    QSignalSpy notified(m_main->scheduled, &ScheduledChecks::notified);
    const qsizetype before = sim().robotPosts().size();
    // One keyword's page never shows its counter: failed twice, one alert.
    control(QStringLiteral("search=nocounter&keyword=%E9%B2%9C%E8%8A%B1"));

    reachNextDue();
    ASSERT_EQ(runs().size(), 1);
    EXPECT_EQ(runs().first().origin, RunOrigin::Schedule);
    EXPECT_EQ(runs().first().checked, 2);
    EXPECT_EQ(m_main->ranking->list(4).value(1), QStringLiteral("右侧:第3名,共8条 推广0条 链接5条"));
    // No statistics window, and the main window stays the user's.
    EXPECT_TRUE(m_main->isEnabled());
    EXPECT_TRUE(!m_main->ranking->resultWindow() || !m_main->ranking->resultWindow()->isVisible());
    EXPECT_TRUE(m_main->logText().contains(QStringLiteral("定时查询开始：2 个关键词")));
    EXPECT_TRUE(m_main->logText().contains(QStringLiteral("下次定时查询 10:45")));
    EXPECT_EQ(m_main->scheduled->nextRunLabel()->text(), QStringLiteral("下次定时查询 10:45"));
    EXPECT_EQ(notified.count(), 0); // a keyword's first run raises nothing
    EXPECT_EQ(sim().robotPosts().size(), before);

    reachNextDue();
    ASSERT_EQ(runs().size(), 2);
    EXPECT_TRUE(m_main->logText().contains(QStringLiteral("提醒：连续查询失败 鲜花")));
    ASSERT_EQ(notified.count(), 1);
    EXPECT_TRUE(notified.first().value(1).toString().contains(QStringLiteral("鲜花")));

    // The run's alerts reach the robot as one signed post, off the run's path.
    ASSERT_TRUE(WaitUntil([before] { return sim().robotPosts().size() > before; }, QDeadlineTimer(20000)));
    WaitPumping(200);
    const QList<SimRobot::Post> posts = sim().robotPosts().mid(before);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(posts[0].body).contains(QStringLiteral("连续查询失败 鲜花")));
    EXPECT_TRUE(QString::fromUtf8(posts[0].body).contains(QStringLiteral("排名提醒")));
    EXPECT_TRUE(QString::fromUtf8(posts[0].body).contains(kDemo));
    const QUrlQuery query(QUrl(posts[0].target).query());
    EXPECT_FALSE(query.queryItemValue(QStringLiteral("sign")).isEmpty());
    EXPECT_FALSE(query.queryItemValue(QStringLiteral("timestamp")).isEmpty());
    EXPECT_FALSE(m_main->logText().contains(kSecret));
}

TEST_F(ScheduledChecksTest, ADueTimeThatFindsARunGoingStartsOneRunAfterIt)
{
    const TestSupport::Controls ui(m_main->ranking);
    // Two due times pass while the user's own run works through the list.
    int looked = 0;
    const auto hook = QObject::connect(ui.list(2), &QListWidget::currentRowChanged, ui.list(2), [&](int row) {
        if (row == 1 && looked == 0) {
            ++looked;
            reachNextDue();
            reachNextDue();
        }
    });
    ui.command(10)->click();
    QObject::disconnect(hook);
    ASSERT_EQ(looked, 1);
    EXPECT_TRUE(scheduler()->isPending());

    // Once the run is over, one scheduled run, and only one.
    ASSERT_TRUE(WaitUntil([this] { return runs().size() == 2 && !m_main->run->isBusy(); }, QDeadlineTimer(60000)));
    scheduler()->check();
    WaitPumping(300);
    const QList<HistoryRun> all = runs();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].origin, RunOrigin::Schedule); // newest first
    EXPECT_EQ(all[1].origin, RunOrigin::Window);
    EXPECT_FALSE(scheduler()->isPending());
}

TEST_F(ScheduledChecksTest, ADueTimeWhileTheUserIsAskedLeavesTheUsersRunItsOwn)
{
    const TestSupport::Controls ui(m_main->ranking);
    reachNextDue();
    ASSERT_EQ(runs().size(), 1);

    // The user starts a run over the results shown; the schedule falls due
    // while the question about them is open, and runs there.
    Dialogs::setHeadless(false);
    bool answered = false;
    QTimer answer;
    answer.setInterval(50);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        reachNextDue();
        answered = true;
        box->button(QMessageBox::Yes)->click();
    });
    answer.start();
    ui.command(10)->click();
    answer.stop();
    Dialogs::setHeadless(true);
    ASSERT_TRUE(answered);

    ASSERT_TRUE(WaitUntil([this] { return runs().size() == 3 && !m_main->run->isBusy(); }, QDeadlineTimer(60000)));
    const QList<HistoryRun> all = runs();
    EXPECT_EQ(all[0].origin, RunOrigin::Window); // newest first
    EXPECT_EQ(all[1].origin, RunOrigin::Schedule);
    // The user's run ends as the user's: with its statistics.
    ASSERT_TRUE(m_main->ranking->resultWindow());
    EXPECT_TRUE(m_main->ranking->resultWindow()->isVisible());
}

TEST_F(ScheduledChecksTest, TheStatisticsWindowSpeaksOfTheRunItsButtonOpens)
{
    const TestSupport::Controls ui(m_main->ranking);
    ui.command(10)->click();
    frmResult *statistics = m_main->ranking->resultWindow();
    ASSERT_TRUE(statistics && statistics->isVisible());
    const QString usersRun = statistics->text();
    statistics->close();

    // A scheduled run with other results, while the window is closed: opened
    // again, its text and its "竞争对手" are both of that run.
    control(QStringLiteral("search=nocounter&keyword=%E9%B2%9C%E8%8A%B1"));
    reachNextDue();
    ASSERT_EQ(runs().size(), 2);
    EXPECT_FALSE(statistics->isVisible());
    EXPECT_EQ(statistics->recordedRun(), runs().first().id);
    EXPECT_NE(m_main->ranking->BuildStatistics(), usersRun);
    EXPECT_EQ(statistics->text(), m_main->ranking->BuildStatistics());
}

} // namespace

namespace {

TEST_F(ScheduledChecksTest, ARobotThatDoesNotAnswerHoldsNoRunAndItsFailureIsLogged)
{
    control(QStringLiteral("search=nocounter&keyword=%E9%B2%9C%E8%8A%B1"));
    control(QStringLiteral("robot=slow&ms=600000"));
    const qsizetype before = sim().robotPosts().size();
    reachNextDue();
    reachNextDue();
    // The run is over while its alerts' post still waits for the robot.
    ASSERT_EQ(runs().size(), 2);
    EXPECT_FALSE(m_main->run->isBusy());
    ASSERT_TRUE(WaitUntil([before] { return sim().robotPosts().size() > before; }, QDeadlineTimer(20000)));
    EXPECT_FALSE(m_main->logText().contains(QStringLiteral("群机器人失败")));

    // Each attempt is bounded (scaled here); after the second the log says why.
    ASSERT_TRUE(WaitUntil([this] { return m_main->logText().contains(QStringLiteral("提醒发送到群机器人失败：超时")); },
                          QDeadlineTimer(30000)));
    EXPECT_EQ(sim().robotPosts().size() - before, 2);
    EXPECT_FALSE(m_main->logText().contains(kSecret));
}

} // namespace
