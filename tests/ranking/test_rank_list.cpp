// The headless check loop over several panes at once, against the simulator.
// Waits are shortened by the test time scale.
#include "SimCatalog.h"
#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/Endpoints.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "ranking/RankList.h"
#include "support/SimSignIn.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/types.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const QString kDemo = QStringLiteral("www.vantrel-demo.com");
const QString kTimeout = QStringLiteral("查询超时");

// The line a keyword's own public results page gives.
QString realLine(const QString &keyword)
{
    return SimCatalog::resultLine(SimCatalog::adsFor(keyword), kDemo);
}

// Bounds for tests that are not about bounds: a busy machine's first console
// page may take longer than a keyword's usual bound at the test scale.
KeywordCheckBounds roomyBounds()
{
    KeywordCheckBounds bounds;
    bounds.boundMs = 400000;
    return bounds;
}

class RankListTest : public TestSupport::SimSuite {
protected:
    static void SetUpTestSuite()
    {
        SimSuite::SetUpTestSuite();
        for (int i = 0; i < 3; ++i) {
            s_panes.push_back(std::make_unique<BrowserPane>());
            s_panes.back()->resize(800, 600);
            // Started once here: the tests' bounds are for pages, not for starting the engine.
            s_panes.back()->navigate(s_sim->baseUrl() + QStringLiteral("/test/echo"));
        }
        for (const auto &pane : s_panes)
            pane->waitUntilLoaded(60000);
    }
    static void TearDownTestSuite()
    {
        s_panes.clear();
        BrowserProfile::shutdown();
        SimSuite::TearDownTestSuite();
    }
    void SetUp() override
    {
        SimSuite::SetUp();
        useSuiteSettings();
    }
    void TearDown() override
    {
        s_sim->control(QStringLiteral("search=normal"));
        SimSuite::TearDown();
    }

    static QList<BrowserPane *> panes(int count)
    {
        QList<BrowserPane *> list;
        for (int i = 0; i < count; ++i)
            list << s_panes[size_t(i)].get();
        return list;
    }

    static QStringList keywords()
    {
        return {QStringLiteral("鲜花"),   QStringLiteral("英语培训"), QStringLiteral("seo优化"),
                QStringLiteral("机票"),   QStringLiteral("网站建设"), QStringLiteral("办公家具"),
                QStringLiteral("关键词1"), QStringLiteral("关键词2"),  QStringLiteral("T恤&袜子 100%")};
    }

    static std::vector<std::unique_ptr<BrowserPane>> s_panes;
};

std::vector<std::unique_ptr<BrowserPane>> RankListTest::s_panes;

TEST_F(RankListTest, ThreePanesGiveTheListsLinesAtAPolitePace)
{
    // A page that is late puts the first keyword's answer after the others.
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=slow&ms=300&keyword=鲜花")));
    const RankListReport one = RankKeywordList(panes(1), keywords(), kDemo, QStringLiteral("当前"), {}, roomyBounds());

    // Without the settle wait the pace alone holds the panes back.
    KeywordCheckBounds bounds = roomyBounds();
    bounds.settleMs = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> starts;
    std::vector<qsizetype> order;
    RankListCallbacks callbacks;
    callbacks.starting = [&](qsizetype) { starts.push_back(clock.elapsed()); };
    callbacks.checked = [&](qsizetype i, const KeywordCheckResult &) { order.push_back(i); };
    const RankListReport three = RankKeywordList(panes(3), keywords(), kDemo, QStringLiteral("当前"), callbacks, bounds);

    ASSERT_EQ(one.results.size(), keywords().size());
    EXPECT_FALSE(one.results.contains(QStringLiteral("查询超时"))) << one.results.join('|').toStdString();
    EXPECT_EQ(three.results, one.results);
    EXPECT_EQ(three.statistics, one.statistics);
    EXPECT_NE(order.front(), 0) << "the slow first keyword should end after another";

    ASSERT_EQ(starts.size(), size_t(keywords().size()));
    const qint64 window = ScaledMs(kPoliteWindowMs);
    for (size_t i = 0; i + 3 < starts.size(); ++i)
        EXPECT_GE(starts[i + 3] - starts[i], window - 1) << "starts " << i << " and " << i + 3;
}

TEST_F(RankListTest, KeywordsThatTimeOutKeepTheirPlace)
{
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=hang&keyword=机票")));
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=nocounter&keyword=英语培训")));
    KeywordCheckBounds bounds;
    bounds.boundMs = 40000; // 2 s at the test scale
    const RankListReport one = RankKeywordList(panes(1), keywords(), kDemo, QStringLiteral("当前"), {}, bounds);
    const RankListReport three = RankKeywordList(panes(3), keywords(), kDemo, QStringLiteral("当前"), {}, bounds);
    EXPECT_EQ(three.results, one.results);
    EXPECT_EQ(one.results.value(1), QStringLiteral("查询超时"));
    EXPECT_EQ(one.results.value(3), QStringLiteral("查询超时"));
    EXPECT_EQ(one.results.count(QStringLiteral("查询超时")), 2);
}

// Answers that leave the pane on the page before, the previous keyword's:
// that page must never give the keyword its line. Each faulty keyword follows
// an ordinary one, in one pane and spread over three.
TEST_F(RankListTest, AKeywordWhosePageNeverCameIsAFailedCheck)
{
    const struct {
        const char *keyword;
        const char *fault;
    } faults[] = {
        {"无内容", "search=status&code=204"},
        {"重置内容", "search=status&code=205"},
        {"下载页面", "search=download"},
        {"跳走了", "search=abort"},
    };
    const QStringList ordinary{QStringLiteral("鲜花"), QStringLiteral("英语培训"), QStringLiteral("seo优化"),
                               QStringLiteral("机票"), QStringLiteral("网站建设")};
    QStringList list;
    QStringList expected;
    for (size_t i = 0; i < std::size(faults); ++i) {
        list << ordinary[qsizetype(i)] << QString::fromUtf8(faults[i].keyword);
        expected << realLine(ordinary[qsizetype(i)]) << kTimeout;
        ASSERT_TRUE(s_sim->control(QString::fromUtf8(faults[i].fault) + QStringLiteral("&keyword=")
                                   + QString::fromUtf8(faults[i].keyword)));
    }
    list << ordinary.back();
    expected << realLine(ordinary.back());

    for (int jobs : {1, 3}) {
        SCOPED_TRACE(jobs);
        const RankListReport report = RankKeywordList(panes(jobs), list, kDemo, QStringLiteral("当前"), {}, roomyBounds());
        EXPECT_EQ(report.results.join('\n').toStdString(), expected.join('\n').toStdString());
    }
}

TEST_F(RankListTest, RegionRunsShareTheSignInOfTheProfile)
{
    // Sign the shared profile in through one pane, as the login window would.
    ASSERT_TRUE(TestSupport::SignInDemoAccount(*s_sim, s_panes.front().get()));

    const QStringList some = keywords().mid(0, 6);
    const RankListReport one = RankKeywordList(panes(1), some, kDemo, QStringLiteral("广东"), {}, roomyBounds());
    const RankListReport three = RankKeywordList(panes(3), some, kDemo, QStringLiteral("广东"), {}, roomyBounds());
    ASSERT_EQ(one.status, RankListReport::Status::Done);
    ASSERT_EQ(three.status, RankListReport::Status::Done);
    EXPECT_EQ(one.results.size(), some.size());
    EXPECT_FALSE(three.results.contains(QStringLiteral("查询超时"))) << three.results.join('|').toStdString();
    EXPECT_EQ(three.results, one.results);
    for (BrowserPane *p : panes(3))
        EXPECT_TRUE(p->currentAddress().contains(QLatin1String("/fc-mc/spread/preview.do?userid=81234567")));
}

// The panes share their render process: when it ends, every keyword it was
// showing fails at once, not at its bound; the panes load again and the run
// goes on with every other line right.
TEST_F(RankListTest, AnEndedRenderProcessFailsItsKeywordsAndTheRunGoesOn)
{
    QStringList list = keywords();
    list << QStringLiteral("办公椅") << QStringLiteral("鲜花 批发") << QStringLiteral("英语");
    // Pages that take a while, so that the crash finds keywords in every pane.
    ASSERT_TRUE(s_sim->control(QStringLiteral("search=slow&ms=600")));

    std::set<qsizetype> working;
    std::set<qsizetype> atTheCrash;
    qint64 crashAt = -1;
    qint64 lastFailedAt = -1;
    QElapsedTimer clock;
    clock.start();
    RankListCallbacks callbacks;
    callbacks.starting = [&](qsizetype i) {
        working.insert(i);
        if (i != 5)
            return;
        // Once keyword 5 is on its way, the renderer of its pane is ended from outside.
        QTimer::singleShot(ScaledMs(1200), [&] {
            atTheCrash = working;
            const QList<BrowserPane *> all = panes(3);
            std::set<qint64> pids;
            for (BrowserPane *pane : all) {
                if (auto *page = pane->findChild<QWebEnginePage *>())
                    pids.insert(page->renderProcessPid());
            }
            ASSERT_EQ(pids.size(), 1u) << "the panes are meant to share one render process";
            ASSERT_GT(*pids.begin(), 0);
            crashAt = clock.elapsed();
            ASSERT_EQ(::kill(pid_t(*pids.begin()), SIGKILL), 0);
        });
    };
    callbacks.checked = [&](qsizetype i, const KeywordCheckResult &result) {
        working.erase(i);
        if (result.failed)
            lastFailedAt = clock.elapsed();
    };
    // A keyword's bound is 20 s here: waiting it out would show.
    const RankListReport report = RankKeywordList(panes(3), list, kDemo, QStringLiteral("当前"), callbacks, roomyBounds());

    ASSERT_GE(crashAt, 0);
    ASSERT_EQ(report.results.size(), list.size());
    int failed = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].toStdString());
        if (report.results[i] == kTimeout) {
            ++failed;
            EXPECT_TRUE(atTheCrash.count(i)) << "failed, but was not being checked when the renderer ended";
        } else {
            EXPECT_EQ(report.results[i], realLine(list[i]));
        }
    }
    EXPECT_GE(failed, 1);
    // The failures came with the crash, far inside a keyword's bound.
    EXPECT_LT(lastFailedAt - crashAt, ScaledMs(roomyBounds().boundMs) / 2);
    // Every keyword after the crash had its own page: the panes work again.
    for (BrowserPane *pane : panes(3))
        EXPECT_EQ(pane->readyState(), 4);
}

} // namespace
