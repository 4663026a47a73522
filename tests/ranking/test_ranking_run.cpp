#include "SimServer.h"
#include "app/frmMain.h"
#include "common/browser/BrowserPane.h"
#include "common/Session.h"
#include "common/TimeScale.h"
#include "common/WaitPumping.h"
#include "ranking/frmResult.h"
#include "ranking/RankingPanel.h"
#include "ranking/RankingRun.h"
#include "shell/AdjustTab.h"
#include "shell/Dialogs.h"
#include "support/SimSignIn.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWebEnginePage>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

const QString kDemo = QStringLiteral("www.vantrel-demo.com");

// The run in the real main window against the simulator's results pages.
// Waits are shortened by the test time scale.
class RankingRunTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        TestSupport::UseDemoSession();
        control(QStringLiteral("search=normal"));

        m_main = TestSupport::MainWindowWithoutStartup();
        m_main->show();
        // Scaled by the test time scale: 5 s for a keyword.
        m_main->run->bounds.boundMs = 100000;
        ui().text(2)->setText(kDemo);
    }

    void TearDown() override
    {
        m_main.reset();
        control(QStringLiteral("search=normal"));
        SimSuite::TearDown();
    }

    RankingPanel *panel() const { return m_main->ranking; }
    TestSupport::Controls ui() const { return TestSupport::Controls(panel()); }

    // As an import leaves the lists: keywords, no results.
    void load(const QStringList &keywords)
    {
        panel()->ClearRankingLists();
        panel()->AppendKeywords(keywords);
        panel()->RefreshCounters();
        panel()->RefreshCopyButtons();
    }

    static void control(const QString &query) { ASSERT_TRUE(sim().control(query)) << query.toStdString(); }

    bool waitForEnd()
    {
        return WaitUntil(
            [this] {
                return !m_main->run->isRunning() && panel()->resultWindow() && panel()->resultWindow()->isVisible();
            },
            QDeadlineTimer(60000));
    }

    // Signs the shared browser profile in, as the login window would.
    void signInProfile() { ASSERT_TRUE(TestSupport::SignInDemoAccount(sim(), m_main->WebBrowser3)); }

    std::unique_ptr<frmMain> m_main;
};

TEST_F(RankingRunTest, ThreeKeywordsEndToEnd)
{
    load({QStringLiteral("鲜花"), QStringLiteral("英语培训"), QStringLiteral("网站建设")});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(panel()->list(4), (QStringList{QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"),
                                             QStringLiteral("右侧:第3名,共8条 推广0条 链接5条"),
                                             QStringLiteral("无 推广3条 链接0条 右侧7条")}));
    ASSERT_EQ(ui().list(2)->count(), 3);
    EXPECT_EQ(ui().list(2)->item(1)->text(), QStringLiteral("右侧:第3名,共8条 推广0条 链接5条"));
    EXPECT_EQ(m_main->run->RunIndex, 2);
    EXPECT_TRUE(ui().option(1, 3)->isEnabledTo(m_main.get()));
    // The main window is disabled behind the statistics window: look at the controls' own state.
    EXPECT_TRUE(ui().command(10)->isEnabledTo(m_main.get()));
    EXPECT_FALSE(ui().command(11)->isEnabledTo(m_main.get()));
    EXPECT_TRUE(ui().command(12)->isEnabledTo(m_main.get()));
    EXPECT_EQ(ui().list(1)->currentRow(), 0);
    EXPECT_FALSE(m_main->isEnabled());
    EXPECT_EQ(panel()->list(5), QStringList{QStringLiteral("鲜花")});
    EXPECT_EQ(panel()->list(11), QStringList{QStringLiteral("网站建设")});
    EXPECT_TRUE(panel()->BuildStatistics().startsWith(QStringLiteral("查看排名完成!共有关键词3个,其中:")));
}

TEST_F(RankingRunTest, PauseDuringTheThirdKeywordAndResumeWithTheFourth)
{
    const QStringList keywords{QStringLiteral("鲜花"), QStringLiteral("seo优化"), QStringLiteral("机票"),
                               QStringLiteral("办公家具"), QStringLiteral("无广告测试")};
    load(keywords);
    // The run works inside the button's handler; the pause comes as the user's
    // click would, from an event during keyword 3.
    QString captionAfterPause;
    const auto hook = QObject::connect(ui().list(2), &QListWidget::currentRowChanged, ui().list(2), [&](int row) {
        if (row == 2 && captionAfterPause.isEmpty()) {
            ui().command(11)->click();
            captionAfterPause = ui().command(11)->text();
        }
    });
    ui().command(10)->click();
    QObject::disconnect(hook);
    EXPECT_EQ(captionAfterPause, QStringLiteral("继续"));
    EXPECT_FALSE(m_main->run->isRunning());
    EXPECT_TRUE(m_main->run->isPaused());
    EXPECT_EQ(m_main->run->RunIndex, 2);
    ASSERT_EQ(panel()->list(4).size(), 3);
    EXPECT_EQ(panel()->list(4)[2], QStringLiteral("链接:第1名,共3条 推广0条 右侧0条"));
    EXPECT_TRUE(ui().command(10)->isEnabled());
    EXPECT_TRUE(ui().command(3)->isEnabled());
    EXPECT_EQ(ui().command(11)->text(), QStringLiteral("继续"));

    ui().command(11)->click();   // resume with keyword 4
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(ui().command(11)->text(), QStringLiteral("暂停"));
    ASSERT_EQ(panel()->list(4).size(), 5);
    EXPECT_EQ(panel()->list(4)[0], QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"));
    EXPECT_EQ(panel()->list(4)[3], QStringLiteral("右侧:第1名,共2条 推广0条 链接4条"));
    EXPECT_EQ(panel()->list(4)[4], QStringLiteral("无 推广0条 链接0条 右侧0条"));
}

TEST_F(RankingRunTest, DisplayAddressRefusalsAndTheRerunQuestion)
{
    load({QStringLiteral("鲜花")});
    for (const QString &address : {QStringLiteral("www."), QStringLiteral("  www.  "), QString()}) {
        ui().text(2)->setText(address);
        ui().command(10)->click();
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("对不起!请填写好显示网址!(显示网址的公共部分,不区分大小写)"));
        EXPECT_FALSE(m_main->run->isRunning());
    }
    // The favourite list chosen while it holds nothing is refused the same way.
    ui().check(5)->setChecked(false);
    ui().command(10)->click();
    const QList<Dialogs::Shown> refused = Dialogs::takeShown();
    ASSERT_FALSE(refused.isEmpty());
    EXPECT_EQ(refused.back().text, QStringLiteral("对不起!请填写好显示网址!(显示网址的公共部分,不区分大小写)"));

    ui().check(5)->setChecked(true);
    ui().text(2)->setText(kDemo);

    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    panel()->resultWindow()->close();
    m_main->setEnabled(true);
    Dialogs::takeShown();

    // Results present: the question first; No leaves everything as it was.
    Dialogs::setNextMessageAnswer(QMessageBox::No);
    ui().command(10)->click();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("您是否重新查看排名?原排名结果将被清空!"));
    EXPECT_EQ(shown[0].title, QStringLiteral("查看排名"));
    EXPECT_EQ(panel()->list(4), QStringList{QStringLiteral("推广:第2名,共4条 链接0条 右侧6条")});
    EXPECT_FALSE(m_main->run->isRunning());
}

TEST_F(RankingRunTest, ViewChangesDuringARunLeaveTheListsAlone)
{
    load({QStringLiteral("鲜花"), QStringLiteral("机票")});
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    panel()->resultWindow()->close();
    m_main->setEnabled(true);

    // Second run: the user picks "全部" while keyword 2 is worked on.
    bool commandsBackDuringRun = true;
    bool secondLoopStarted = false;
    const auto hook = QObject::connect(ui().list(2), &QListWidget::currentRowChanged, ui().list(2), [&](int row) {
        if (row != 1 || !m_main->run->isRunning())
            return;
        panel()->ShowFilter(0);
        commandsBackDuringRun = ui().command(3)->isEnabled() || ui().command(10)->isEnabled();
        // The handler itself, reached while the loop runs: no second loop.
        const int loads = int(m_main->adjust->WebBrowser1->loadSerial());
        Dialogs::setNextMessageAnswer(QMessageBox::Yes);
        m_main->run->Start();
        secondLoopStarted = int(m_main->adjust->WebBrowser1->loadSerial()) != loads
                            || panel()->list(4).value(0) == RankingRun::inProgressText();
    });
    ui().command(10)->click();
    QObject::disconnect(hook);
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(commandsBackDuringRun);
    EXPECT_FALSE(secondLoopStarted);
    EXPECT_EQ(panel()->list(4).size(), 2);
    EXPECT_TRUE(ui().command(3)->isEnabledTo(m_main.get()));
}

TEST_F(RankingRunTest, RegionRowUsesTheConsolePreview)
{
    ASSERT_NO_FATAL_FAILURE(signInProfile());

    load({QStringLiteral("鲜花"), QStringLiteral("c++/c# 教程")});
    ui().option(3, 1)->setChecked(true);
    ui().combo(1, 1)->setCurrentText(QStringLiteral("北京"));
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    // Area 1 shows the same ads as the public page.
    EXPECT_EQ(panel()->list(4), (QStringList{QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"),
                                             QStringLiteral("推广:第5名,共5条 链接2条 右侧3条")}));
    const QString address = m_main->adjust->WebBrowser6->currentAddress();
    EXPECT_TRUE(address.contains(QStringLiteral("/fc-mc/spread/preview.do?userid=81234567&vcode=&keyword=")));
    EXPECT_TRUE(address.endsWith(QStringLiteral("c%2B%2B/c%23%20%E6%95%99%E7%A8%8B&area=1"))) << address.toStdString();
}

TEST_F(RankingRunTest, RefusedWithoutSessionOrKeywords)
{
    load({});
    ui().command(10)->click();
    EXPECT_TRUE(m_main->logText().contains(QStringLiteral("请先导入关键词")));

    AppSession() = Session();
    load({QStringLiteral("鲜花")});
    ui().command(10)->click();
    EXPECT_TRUE(m_main->logText().contains(QStringLiteral("请先登录百度帐号")));
    EXPECT_FALSE(m_main->run->isRunning());
}

// Each way a results page can fail, on the first of two keywords: the run
// ends by itself, the failed keyword gets "查询超时" (or its real line when
// the page comes late but within the bound), the other keyword its line, and
// the statistics count the failure on a line of its own.
TEST_F(RankingRunTest, PageFaultsTimeOutAndTheRunGoesOn)
{
    const QString timeout = QStringLiteral("查询超时");
    const QString flowers = QStringLiteral("推广:第2名,共4条 链接0条 右侧6条");
    const QString tickets = QStringLiteral("链接:第1名,共3条 推广0条 右侧0条");
    const struct {
        const char *name;
        const char *fault; // search switch for the first keyword
        bool region;       // the console preview of 北京, with the session ended
        QStringList lines;
    } cases[] = {
        {"NoClickCounter", "search=nocounter", false, {timeout, tickets}},
        {"NeverEnds", "search=hang", false, {timeout, tickets}},
        {"ErrorStatus", "search=status&code=500", false, {timeout, tickets}},
        {"DroppedConnection", "search=drop", false, {timeout, tickets}},
        // The keyword's bound is 5 s at this time scale.
        {"LatePastTheBound", "search=slow&ms=8000", false, {timeout, tickets}},
        {"LateWithinTheBound", "search=slow&ms=1000", false, {flowers, tickets}},
        {"SessionEnded", "session=expire", true, {timeout, timeout}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.region) {
            ASSERT_NO_FATAL_FAILURE(signInProfile());
            ui().option(3, 1)->setChecked(true);
            ui().combo(1, 1)->setCurrentText(QStringLiteral("北京"));
        } else {
            ui().option(3, 0)->setChecked(true);
        }
        load({QStringLiteral("鲜花"), QStringLiteral("机票")});
        control(QString::fromLatin1(c.fault));
        const QMetaObject::Connection normal =
            QObject::connect(ui().list(2), &QListWidget::currentRowChanged, ui().list(2), [](int row) {
                if (row == 1)
                    RankingRunTest::control(QStringLiteral("search=normal"));
            });
        ui().command(10)->click();
        const bool ended = waitForEnd();
        QObject::disconnect(normal);
        ASSERT_TRUE(ended);
        EXPECT_EQ(panel()->list(4), c.lines);
        EXPECT_EQ(panel()->list(3), (QStringList{QStringLiteral("鲜花"), QStringLiteral("机票")}));
        const qsizetype failed = c.lines.count(timeout);
        const QString statistics = panel()->resultWindow()->text();
        EXPECT_TRUE(statistics.contains(QStringLiteral("未检测到:0个 占0%"))) << statistics.toStdString();
        if (failed > 0) {
            EXPECT_TRUE(m_main->logText().contains(QStringLiteral("关键词 鲜花 查询超时")));
            EXPECT_TRUE(statistics.contains(QStringLiteral("查询超时:%1个 占%2%").arg(failed).arg(failed * 50)))
                << statistics.toStdString();
        }
        panel()->resultWindow()->close();
        control(QStringLiteral("search=normal"));
        Dialogs::takeShown();
    }
}

// Answers that leave the pane on the page before it: the keyword after 鲜花
// must never be given 鲜花's line. It fails, and the run goes on.
TEST_F(RankingRunTest, AKeywordWhosePageNeverCameDoesNotTakeThePreviousLine)
{
    const QString keyword = QStringLiteral("没有页面");
    const struct {
        const char *name;
        const char *fault;
    } cases[] = {
        {"NoContent", "search=status&code=204"},
        {"ResetContent", "search=status&code=205"},
        {"Download", "search=download"},
        {"Abort", "search=abort"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        load({QStringLiteral("鲜花"), keyword, QStringLiteral("机票")});
        control(QString::fromLatin1(c.fault) + QStringLiteral("&keyword=") + keyword);
        ui().command(10)->click();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(panel()->list(4), (QStringList{QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"),
                                                 QStringLiteral("查询超时"),
                                                 QStringLiteral("链接:第1名,共3条 推广0条 右侧0条")}));
        EXPECT_TRUE(m_main->logText().contains(QStringLiteral("关键词 没有页面 查询超时")));
        panel()->resultWindow()->close();
        Dialogs::takeShown();
    }
}

// The pane's render process ends while a keyword is checked: that keyword
// fails then, not at its bound, and the run goes on with the next one's page.
TEST_F(RankingRunTest, AnEndedRenderProcessFailsTheKeywordAtOnce)
{
    const QString slow = QStringLiteral("慢页");
    control(QStringLiteral("search=slow&ms=1500&keyword=") + slow);
    load({QStringLiteral("鲜花"), slow, QStringLiteral("机票")});
    QElapsedTimer clock;
    qint64 killedAt = -1;
    qint64 nextAt = -1;
    const auto hook = QObject::connect(ui().list(2), &QListWidget::currentRowChanged, ui().list(2), [&](int row) {
        if (row == 2)
            nextAt = clock.elapsed();
        if (row != 1)
            return;
        QTimer::singleShot(300, m_main.get(), [&] {
            auto *page = m_main->adjust->WebBrowser1->findChild<QWebEnginePage *>();
            ASSERT_NE(page, nullptr);
            ASSERT_GT(page->renderProcessPid(), 0);
            clock.start();
            killedAt = 0;
            ASSERT_EQ(::kill(pid_t(page->renderProcessPid()), SIGKILL), 0);
        });
    });
    ui().command(10)->click();
    ASSERT_TRUE(waitForEnd());
    QObject::disconnect(hook);
    ASSERT_EQ(killedAt, 0);
    EXPECT_EQ(panel()->list(4), (QStringList{QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"),
                                             QStringLiteral("查询超时"),
                                             QStringLiteral("链接:第1名,共3条 推广0条 右侧0条")}));
    // The keyword's bound is 5 s at this time scale.
    ASSERT_GE(nextAt, 0);
    EXPECT_LT(nextAt, ScaledMs(m_main->run->bounds.boundMs) / 2);
}

} // namespace
