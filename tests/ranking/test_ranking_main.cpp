#include "app/frmMain.h"
#include "ranking/frmHistory.h"
#include "ranking/frmResult.h"
#include "common/WaitPumping.h"
#include "ranking/RankingPanel.h"
#include "shell/Dialogs.h"
#include "shell/SSTab.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"
#include "widgets/MyCmd.h"
#include "widgets/XPOption.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using TestSupport::click;


// The ranking panel inside the real main window, for what involves the frame:
// the menu item "统计窗口" and the output log.
using RankingMainTest = TestSupport::FreshProcessTest;

TEST_F(RankingMainTest, StatisticsWindowAndTheMenuMark)
{
    frmMain main;
    main.show();
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);

    // The menu item opens the window and keeps its mark while it is open.
    main.MenuResult->trigger();
    ASSERT_TRUE(main.MenuResult->isChecked());
    frmResult *window = r->resultWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(window->isEnabled());

    // The close box hides it, gives the main window back (the keyboard too,
    // so that its shortcuts work at once) and clears the mark.
    window->activateWindow();
    click(window->XPOption1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(main.MenuResult->isChecked());
    QElapsedTimer clock;
    clock.start();
    while (QApplication::activeWindow() != &main && clock.elapsed() < 3000)
        WaitPumping(10);
    EXPECT_EQ(QApplication::activeWindow(), &main);

    // One more click on the menu item opens it again.
    main.MenuResult->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(r->resultWindow(), window);
    click(window->XPOption1);

    // "统计" opens it without the mark; the end of a run puts its text in.
    main.MenuResult->setChecked(true);
    r->ShowMasterLists();
    ui.command(15)->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(main.MenuResult->isChecked());
    click(window->XPOption1);
    r->showStatistics(QStringLiteral("done"));
    EXPECT_EQ(window->text(), QStringLiteral("done"));
    EXPECT_FALSE(main.isEnabled());
    click(window->XPOption1);
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(RankingMainTest, TheHistoryFromTheMenuAndFromTheStatisticsWindow)
{
    frmMain main;
    main.show();
    EXPECT_EQ(main.historyWindow(), nullptr);
    ASSERT_EQ(main.MenuHistory->text(), QStringLiteral("排名历史"));
    main.MenuHistory->trigger();
    frmHistory *history = main.historyWindow();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(history->windowTitle(), QStringLiteral("排名历史"));
    history->close();

    // The statistics window makes way for it and gives the main window back.
    main.ranking->showStatistics(QStringLiteral("done"));
    frmResult *statistics = main.ranking->resultWindow();
    ASSERT_FALSE(main.isEnabled());
    click(statistics->MyCmd2);
    EXPECT_FALSE(statistics->isVisible());
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(history->isVisible());
    EXPECT_EQ(main.historyWindow(), history);
}

TEST_F(RankingMainTest, CopyCommandsReportToTheOutputLog)
{
    frmMain main;
    RankingPanel *r = main.ranking;
    const TestSupport::Controls ui(r);
    r->ClearRankingLists();
    r->AppendKeywords({QStringLiteral("x"), QStringLiteral("y")});
    r->clearResults();
    r->setResult(0, QStringLiteral("p"));
    r->RefreshCopyButtons();

    const struct {
        QPushButton *button;
        const char *logged;
    } cases[] = {
        {ui.command(12), " -> 复制关键词成功\r\n"},
        {ui.command(13), " -> 复制排名成功\r\n"},
        {ui.command(14), " -> 复制关键词及排名成功\r\n"},
    };
    for (const auto &c : cases) {
        c.button->click();
        EXPECT_TRUE(main.logText().endsWith(QString::fromUtf8(c.logged))) << c.logged;
    }
    EXPECT_EQ(main.SSTab2->currentIndex(), 4);
}

} // namespace
