// The account tab inside the main window: what it sends to the ranking tab,
// and the plan load that follows a login.
#include "SimServer.h"
#include "account/AccountPanel.h"
#include "app/frmMain.h"
#include "app/StartupState.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "ranking/RankingPanel.h"
#include "session/SessionController.h"
#include "shell/Dialogs.h"
#include "shell/SSTab.h"
#include "support/SimSignIn.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList items(const QListWidget *list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all << list->item(i)->text();
    return all;
}

template <typename Pred>
bool waitFor(Pred done, int boundMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < boundMs)
        WaitPumping(10);
    return done();
}

class AccountMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = new SimServer;
        ASSERT_TRUE(s_sim->start());
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }

    void SetUp() override
    {
        Dialogs::setHeadless(true);
        Dialogs::takeShown();
        Startup() = StartupState();
        AppPaths::setSettingsFile(m_dir.filePath(QStringLiteral("Config.ini")));
        TestSupport::writeFile(AppPaths::settingsFile(), s_sim->endpointsIni().toLatin1());
        AppEndpoints() = Endpoints::load(AppPaths::settingsFile());
        m_main = std::make_unique<frmMain>();
        m_main->Timer5->stop();
        m_main->initialize();
        m_main->show();
    }

    void TearDown() override
    {
        m_main.reset();
        AppSession() = Session();
        Dialogs::takeShown();
    }

    RankingPanel *ranking() const { return m_main->ranking; }
    AccountPanel *account() const { return m_main->account; }

    static SimServer *s_sim;
    QTemporaryDir m_dir;
    std::unique_ptr<frmMain> m_main;
};

SimServer *AccountMainTest::s_sim = nullptr;

} // namespace

TEST_F(AccountMainTest, SelectedKeywordsReplaceEveryRankingList)
{
    // A ranking list with a run's results and categories behind it.
    ranking()->ClearRankingLists();
    ranking()->AppendKeywords({QStringLiteral("旧词"), QStringLiteral("另一个")});
    ranking()->setResult(0, QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"));
    ranking()->ClassifyResult(0);
    ranking()->ShowFilter(1);
    ASSERT_FALSE(ranking()->list(5).isEmpty());

    account()->lstKeyWord->clear();
    account()->lstKeyWord->addItems({QStringLiteral("鲜花"), QStringLiteral("机票"), QStringLiteral("seo优化")});
    account()->lstKeyWord->item(2)->setSelected(true);
    account()->lstKeyWord->item(0)->setSelected(true);
    account()->sendSelectedToRanking();

    EXPECT_EQ(items(ranking()->List1), (QStringList{"鲜花", "seo优化"}));
    EXPECT_EQ(ranking()->List2->count(), 0);
    EXPECT_EQ(ranking()->list(3), (QStringList{"鲜花", "seo优化"}));
    for (int n : {4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19})
        EXPECT_TRUE(ranking()->list(n).isEmpty()) << n;
    EXPECT_FALSE(ranking()->filterViewShown());
    EXPECT_EQ(ranking()->Label12->text(), QStringLiteral("2个"));
    EXPECT_TRUE(ranking()->Command12->isEnabled());
    EXPECT_TRUE(ranking()->Command10->isEnabled());
    EXPECT_EQ(m_main->SSTab1->currentIndex(), 1);

    // While a run holds the ranking lists nothing of them moves: the user is told.
    m_main->SSTab1->setCurrentIndex(0);
    Lease lease = Lease::take({ranking()->lists()}, QStringLiteral("查询排名"));
    account()->sendAllToRanking();
    EXPECT_EQ(ranking()->list(3), (QStringList{"鲜花", "seo优化"}));
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, RankingPanel::listsHeldText());
    EXPECT_EQ(m_main->SSTab1->currentIndex(), 0);
}

TEST_F(AccountMainTest, TheLoginsPlanTimerLoadsThePlans)
{
    // The account's menus are the account tab's, found by their designer names.
    EXPECT_NE(m_main->findChild<QMenu *>(QStringLiteral("MenuTree")), nullptr);
    EXPECT_NE(m_main->findChild<QMenu *>(QStringLiteral("MenuLoadKeyWordList")), nullptr);

    // Sign the shared browser profile in, as the login window would.
    ASSERT_TRUE(TestSupport::SignInDemoAccount(*s_sim, m_main->WebBrowser3));
    AppSession() = Session{QStringLiteral("demo"), QStringLiteral("81234567"), QStringLiteral("81234567")};

    m_main->session->Timer4->start();
    ASSERT_TRUE(waitFor([this] { return m_main->logText().contains(QStringLiteral("加载计划完成")); }));
    QTreeWidget *tree = account()->TreeView1;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("demo"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    EXPECT_FALSE(m_main->session->Timer4->isActive());
    EXPECT_TRUE(m_main->isEnabled());
}
