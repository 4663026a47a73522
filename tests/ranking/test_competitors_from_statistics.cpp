// "竞争对手" in the statistics window after a run from the window: the
// history window on that run's competitor table, or nothing to open when the
// run was not kept.
#include "app/frmMain.h"
#include "common/WaitPumping.h"
#include "common/AppPaths.h"
#include "ranking/frmHistory.h"
#include "ranking/frmResult.h"
#include "ranking/RankingPanel.h"
#include "ranking/RankingRun.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"
#include "widgets/MyCmd.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class CompetitorsFromStatisticsTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        TestSupport::UseDemoSession();
        m_main = TestSupport::MainWindowWithoutStartup();
        m_main->show();
        m_main->run->bounds.boundMs = 100000;
    }

    void TearDown() override
    {
        m_main.reset();
        SimSuite::TearDown();
    }

    // A run over keywords whose pages share advertisers, to its statistics window.
    frmResult *runToTheEnd()
    {
        RankingPanel *panel = m_main->ranking;
        EXPECT_TRUE(panel->replaceKeywords({QStringLiteral("竞品甲"), QStringLiteral("竞品乙"), QStringLiteral("竞品丙")}));
        m_main->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("www.vantrel-demo.com"));
        m_main->findChild<QPushButton *>(QStringLiteral("Command10"))->click();
        const bool ended = WaitUntil(
            [&] { return !m_main->run->isRunning() && panel->resultWindow() && panel->resultWindow()->isVisible(); },
            QDeadlineTimer(60000));
        EXPECT_TRUE(ended);
        return ended ? panel->resultWindow() : nullptr;
    }

    std::unique_ptr<frmMain> m_main;
};

TEST_F(CompetitorsFromStatisticsTest, OpensTheHistoryOnTheRunJustRecorded)
{
    frmResult *statistics = runToTheEnd();
    ASSERT_NE(statistics, nullptr);
    ASSERT_EQ(statistics->recordedRun(), 1);
    ASSERT_TRUE(statistics->MyCmd3->isEnabled());

    TestSupport::click(statistics->MyCmd3);
    EXPECT_FALSE(statistics->isVisible());
    EXPECT_TRUE(m_main->isEnabled());
    frmHistory *history = m_main->historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->selectedRun(), 1);
    EXPECT_EQ(history->SSTab1->currentIndex(), frmHistory::TabCompetitors);
    // Derived pages draw from one set of advertisers: the table is not empty.
    EXPECT_GT(history->Grid7->model()->rowCount(), 0);
    EXPECT_FALSE(history->competitors().isEmpty());
}

TEST_F(CompetitorsFromStatisticsTest, ARunNotRecordedLeavesTheButtonOff)
{
    // A folder where the history file should be: the run goes on unrecorded.
    ASSERT_TRUE(QDir().mkpath(AppPaths::historyFile()));
    frmResult *statistics = runToTheEnd();
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(statistics->recordedRun(), 0);
    EXPECT_FALSE(statistics->MyCmd3->isEnabled());
    TestSupport::click(statistics->MyCmd3);
    EXPECT_TRUE(statistics->isVisible());
    EXPECT_EQ(m_main->historyWindow(), nullptr);
    statistics->close();
}

} // namespace
