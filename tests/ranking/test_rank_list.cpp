// The headless check loop over several panes at once, against the simulator.
// Waits are shortened by the test time scale.
#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/Endpoints.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "ranking/RankList.h"
#include "support/SimSignIn.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const QString kDemo = QStringLiteral("www.vantrel-demo.com");

// Bounds for tests that are not about bounds: a busy machine's first console
// page may take longer than a keyword's usual bound at the test scale.
KeywordCheckBounds roomyBounds()
{
    KeywordCheckBounds bounds;
    bounds.boundMs = 400000;
    return bounds;
}

class RankListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = new SimServer;
        ASSERT_TRUE(s_sim->start());
        s_dir = new QTemporaryDir;
        AppPaths::setSettingsFile(s_dir->filePath(QStringLiteral("Config.ini")));
        TestSupport::writeFile(AppPaths::settingsFile(), s_sim->endpointsIni().toLatin1());
        AppEndpoints() = Endpoints::load(AppPaths::settingsFile());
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
        delete s_sim;
        delete s_dir;
    }
    void TearDown() override { s_sim->control(QStringLiteral("search=normal")); }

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

    static SimServer *s_sim;
    static QTemporaryDir *s_dir;
    static std::vector<std::unique_ptr<BrowserPane>> s_panes;
};

SimServer *RankListTest::s_sim = nullptr;
QTemporaryDir *RankListTest::s_dir = nullptr;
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

} // namespace
