// The account tab inside the main window: what it sends to the ranking tab,
// and the plan load that follows a login.
#include "SimServer.h"
#include "account/AccountPanel.h"
#include "app/frmMain.h"
#include "common/browser/BrowserPane.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/WaitPumping.h"
#include "ranking/RankingPanel.h"
#include "session/SessionController.h"
#include "session/frmLogin.h"
#include "shell/Dialogs.h"
#include "shell/SSTab.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using TestSupport::items;


// Each test starts with a fresh frmMain driven against the simulated server. SetUp sets the
// server's answers first and builds the window after, so its pages meet a known state. Tests work
// through the window's own panels and session controller, and they judge results by the controls,
// the lists and the log text.
class AccountMainTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        LoadSettings();
        // One test below switches listfault to stuck, so the value is stated here outright and
        // does not depend on where an earlier test stopped.
        ASSERT_TRUE(s_sim->control(QStringLiteral("accountdata=demo&pagesize=20&paging=script&listfault=none")));
        s_sim->expireSessions();
        // Has to match the text that logIn types into Text3, otherwise no login would get through.
        s_sim->setFixedCaptcha(QStringLiteral("AB12"));
        m_main = TestSupport::MainWindowWithoutStartup();
        m_main->initialize();
        m_main->show();
    }

    void TearDown() override
    {
        // The window goes before the base class tears down, so its panes and timers are gone while
        // the base set-up still stands.
        m_main.reset();
        SimSuite::TearDown();
    }

    // Logs in through the login window, as the user does.
    ::testing::AssertionResult logIn(const QString &user, const QString &password)
    {
        m_main->session->openLoginWindow();
        // A QPointer turns null when the window is destroyed. That is how the waits below learn
        // that the login window is gone.
        QPointer<frmLogin> login = m_main->session->loginWindow();
        // Ends either when the captcha picture has arrived or when the window is gone already; in
        // the second case the typing below is skipped.
        if (!WaitUntil([&] { return login.isNull() || !login->Image5->pixmap().isNull(); }, QDeadlineTimer(60000)))
            return ::testing::AssertionFailure() << "the login page did not come";
        if (login) {
            login->Text1->setText(user);
            login->Text2->setText(password);
            login->Text3->setText(QStringLiteral("AB12"));
            login->SubmitLogin();
        }
        // This wait fails only while the window still exists, so Label6 can be read for the
        // failure text.
        if (!WaitUntil([&] { return login.isNull(); }, QDeadlineTimer(60000)))
            return ::testing::AssertionFailure() << "the login did not end: " << login->Label6->text().toStdString();
        // A closed login window does not prove a login, so the session's account name has the last
        // word.
        if (AppSession().AccountName != user)
            return ::testing::AssertionFailure() << "signed in as " << AppSession().AccountName.toStdString();
        return ::testing::AssertionSuccess();
    }

    // Counts over the whole log of this window, which keeps growing during a test: a second
    // finished load shows as 2, not as a new 1.
    int logCount(const QString &line) const { return int(m_main->logText().count(line)); }

    RankingPanel *ranking() const { return m_main->ranking; }
    TestSupport::Controls ui() const { return TestSupport::Controls(ranking()); }
    AccountPanel *account() const { return m_main->account; }
    TestSupport::Controls accountUi() const { return TestSupport::Controls(account()); }

    // The panels returned above belong to this window and are usable only between SetUp and
    // TearDown.
    std::unique_ptr<frmMain> m_main;
};

} // namespace

TEST_F(AccountMainTest, SelectedKeywordsReplaceEveryRankingList)
{
    // A ranking list with a run's results and categories behind it.
    ranking()->ClearRankingLists();
    ranking()->AppendKeywords({QStringLiteral("旧词"), QStringLiteral("另一个")});
    ranking()->setResult(0, QStringLiteral("推广:第2名,共4条 链接0条 右侧6条"));
    ranking()->ClassifyResult(0);
    ranking()->ShowFilter(1);
    // Proves that the old run left something in list 5. Without it, finding the list empty later
    // would say nothing.
    ASSERT_FALSE(ranking()->list(5).isEmpty());

    QListWidget *words = accountUi().named<QListWidget>("lstKeyWord");
    words->clear();
    words->addItems({QStringLiteral("鲜花"), QStringLiteral("机票"), QStringLiteral("seo优化")});
    // Selected in the order row 2, row 0, with row 1 left out. The expected result 鲜花, seo优化
    // therefore shows that list order counts, not the order of selection.
    words->item(2)->setSelected(true);
    words->item(0)->setSelected(true);
    account()->sendSelectedToRanking();

    EXPECT_EQ(items(ui().list(1)), (QStringList{"鲜花", "seo优化"}));
    EXPECT_EQ(ui().list(2)->count(), 0);
    EXPECT_EQ(ranking()->list(3), (QStringList{"鲜花", "seo优化"}));
    // The number is streamed into the failure text, because the loop alone would not tell which
    // list kept old data.
    for (int n : {4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19})
        EXPECT_TRUE(ranking()->list(n).isEmpty()) << n;
    EXPECT_FALSE(ranking()->filterViewShown());
    EXPECT_EQ(ui().label(12)->text(), QStringLiteral("2个"));
    EXPECT_TRUE(ui().command(12)->isEnabled());
    EXPECT_TRUE(ui().command(10)->isEnabled());
    EXPECT_EQ(m_main->SSTab1->currentIndex(), 1);

    // While a run holds the ranking lists nothing of them moves: the user is told.
    m_main->SSTab1->setCurrentIndex(0);
    // The test holds the ranking lists itself, as a run would, until it returns. Sending all three
    // keywords would turn list 3 from two entries into three, so two entries afterwards mean the
    // send was refused.
    Lease lease = Lease::take({ranking()->lists()}, QStringLiteral("查询排名"));
    account()->sendAllToRanking();
    EXPECT_EQ(ranking()->list(3), (QStringList{"鲜花", "seo优化"}));
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, RankingPanel::listsHeldText());
    // The tab was put back to 0 before the send; a refused send must not switch to the ranking
    // tab.
    EXPECT_EQ(m_main->SSTab1->currentIndex(), 0);
}

TEST_F(AccountMainTest, ALoginLoadsThePlansOnceWhenAskedTo)
{
    // The account's menus are the account tab's, found by their designer names.
    EXPECT_NE(m_main->findChild<QMenu *>(QStringLiteral("MenuTree")), nullptr);
    EXPECT_NE(m_main->findChild<QMenu *>(QStringLiteral("MenuLoadKeyWordList")), nullptr);

    AppSettings().AutoLoadPlan = 1;
    ASSERT_TRUE(logIn(QStringLiteral("demo"), QStringLiteral("demo123")));
    const QString done = QStringLiteral("加载计划完成");
    // Waits for more than zero rather than exactly one, so that a doubled load fails at the count
    // below instead of running into the timeout.
    ASSERT_TRUE(WaitUntil([&] { return logCount(done) > 0; }, QDeadlineTimer(60000)));
    // Twice the timer's interval later there is still the one load.
    WaitPumping(1600);
    EXPECT_EQ(logCount(done), 1);
    QTreeWidget *tree = accountUi().named<QTreeWidget>("TreeView1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("demo"));
    EXPECT_EQ(AccountTree::keyOf(tree->topLevelItem(0)), QStringLiteral("UserID81234567"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    // A timer still running here could start another load, and a window still disabled would mean
    // that the load did not give it back.
    EXPECT_FALSE(m_main->session->Timer4->isActive());
    EXPECT_TRUE(m_main->isEnabled());
}

// Everything decisive happens inside the single loadPlans call below: it pumps events while
// waiting, the poll timer fires in there, and the second login runs nested within the first
// account's load.
TEST_F(AccountMainTest, ANewLoginEndsTheLoadOfTheSessionBeforeIt)
{
    AppSettings().AutoLoadPlan = 1;
    ASSERT_TRUE(logIn(QStringLiteral("demo"), QStringLiteral("demo123")));
    const QString done = QStringLiteral("加载计划完成");
    // Pins the count at 1 before the fault is set, so that 2 later can only come from one further
    // finished load.
    ASSERT_TRUE(WaitUntil([&] { return logCount(done) == 1; }, QDeadlineTimer(60000)));

    // A plan load of demo's that waits for a list that never fills; while it
    // waits, the session ends and another account logs in.
    ASSERT_TRUE(s_sim->control(QStringLiteral("listfault=stuck")));
    BrowserPane *console = m_main->pane(QStringLiteral("WebBrowser5"));
    bool loggedIn = false;
    auto *poll = new QTimer(m_main.get());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        // Held and not busy means that the load owns the pane but no page is on its way: it is
        // waiting for the list. Acting earlier would hit another stage of the load.
        if (!console->holdable()->isHeld() || console->isBusy())
            return;
        // Stopped before anything else, because logIn pumps events too and a running timer would
        // enter this lambda again.
        poll->stop();
        poll->deleteLater();
        s_sim->expireSessions();
        // Lists must fill again before the login, or the new account's own plan load would get
        // stuck as well.
        s_sim->control(QStringLiteral("listfault=none"));
        loggedIn = logIn(QStringLiteral("other"), QStringLiteral("other123"));
    });
    poll->start();
    // Returns only once the old load has given up, which is after the nested login. That is why
    // loggedIn can be checked straight away.
    account()->loadPlans();
    ASSERT_TRUE(loggedIn);

    // The load of the session before says why it stopped and builds nothing;
    // the new login's own plan load follows it.
    ASSERT_TRUE(WaitUntil([&] { return logCount(done) == 2; }, QDeadlineTimer(60000)));
    EXPECT_EQ(logCount(QStringLiteral("加载推广计划已停止：帐号已重新登录")), 1);
    // Being overtaken by a new login is reported as a stop and must not also appear as a failure.
    EXPECT_FALSE(m_main->logText().contains(QStringLiteral("加载推广计划失败")));
    QTreeWidget *tree = accountUi().named<QTreeWidget>("TreeView1");
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // With one root in the tree, this key shows that the nodes of demo were replaced and not added
    // to.
    EXPECT_EQ(AccountTree::keyOf(tree->topLevelItem(0)), QStringLiteral("UserID87654321"));
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("other"));
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 4);
    EXPECT_FALSE(console->holdable()->isHeld());
    EXPECT_TRUE(m_main->isEnabled());
}
