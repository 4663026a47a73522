// The account loaders against the simulator's console: the list read on its
// own, then the tree's commands on a panel stood up against a stand-in for
// the main window, with the user's commands arriving while they wait.
#include "AccountData.h"
#include "SimServer.h"
#include "account/AccountPanel.h"
#include "account/ConsoleListReader.h"
#include "account/frmAddKey1.h"
#include "common/browser/BrowserPane.h"
#include "common/Endpoints.h"
#include "common/Lease.h"
#include "common/Session.h"
#include "common/WaitPumping.h"
#include "shell/Dialogs.h"
#include "shell/frmLoading.h"
#include "support/FakeMainHost.h"
#include "support/SimSignIn.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestSupport::items;

const QString kUserId = QStringLiteral("81234567");


// The demo account's keywords of a unit as the program should read them.
QStringList keywordsOf(const char *unitId)
{
    for (const SimPlan &plan : AccountData::demo()) {
        for (const SimUnit &unit : plan.units) {
            if (unit.id == QLatin1String(unitId)) {
                QStringList bare;
                for (const QString &shown : unit.keywords)
                    bare << AccountData::bare(shown);
                return bare;
            }
        }
    }
    return {};
}

class AccountLoadTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        useSuiteSettings();
        control(QStringLiteral("accountdata=demo&pagesize=20&total=short&paging=script&listfault=none"));
        TestSupport::UseDemoSession();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_host = std::make_unique<FakeMainHost>(m_window.get());
        m_panel = new AccountPanel(new QWidget(m_window.get()), *m_host);
        m_panel->addRootNode();
        m_window->show();
        ASSERT_TRUE(signIn());
    }

    void TearDown() override
    {
        m_window.reset();
        SimSuite::TearDown();
    }

    static void control(const QString &query) { ASSERT_TRUE(sim().control(query)) << query.toStdString(); }

    // Signs the shared browser profile in, as the login window would, unless it is.
    ::testing::AssertionResult signIn()
    {
        return TestSupport::SignInDemoAccount(sim(), m_host->pane(QStringLiteral("Login")));
    }

    // The progress window on screen; closed ones wait for the event loop to go.
    frmLoading *shownProgressWindow() const
    {
        for (frmLoading *window : m_window->findChildren<frmLoading *>()) {
            if (window->isVisible())
                return window;
        }
        return nullptr;
    }

    BrowserPane *consolePane() const { return m_host->pane(QStringLiteral("WebBrowser5")); }
    AccountTree *tree() const { return m_panel->tree(); }
    QTreeWidgetItem *node(const QString &key) const { return tree()->find(key); }
    void select(const QString &key) const { treeView1()->setCurrentItem(node(key)); }
    QString lastLog() const { return m_host->log.value(m_host->log.size() - 1); }

    QStringList treeTexts() const
    {
        QStringList texts;
        for (int i = 1; i <= tree()->count(); ++i)
            texts << tree()->node(i)->text(0);
        return texts;
    }

    void loadPlans()
    {
        m_panel->loadPlans();
        ASSERT_EQ(lastLog(), QStringLiteral("加载计划完成"));
    }

    void loadUnits(const char *planId)
    {
        select(QStringLiteral("PlanID") + planId);
        m_panel->loadPlanUnits();
        ASSERT_FALSE(tree()->unitsOf(node(QStringLiteral("PlanID") + planId)).isEmpty()) << planId;
    }

    // Runs `action` once, from the event loop, as soon as the console pane is held.
    void whileHeld(std::function<void()> action)
    {
        auto *poll = new QTimer(m_window.get());
        poll->setInterval(2);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, action] {
            if (!consolePane()->holdable()->isHeld())
                return;
            poll->stop();
            poll->deleteLater();
            action();
        });
        poll->start();
    }

    TestSupport::Controls ui() const { return TestSupport::Controls(m_panel); }
    QListWidget *lstKeyWord() const { return ui().named<QListWidget>("lstKeyWord"); }
    QTreeWidget *treeView1() const { return ui().named<QTreeWidget>("TreeView1"); }

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<FakeMainHost> m_host;
    AccountPanel *m_panel = nullptr;
};


const QStringList kDemoPlans{"1001", "1002", "1003", "1004"};
const QStringList kDemoPlanNames{"品牌推广", "网络营销", "办公&服饰 \"特惠\"", "旅游出行"};

} // namespace

TEST_F(AccountLoadTest, ListReadOverPagesAndBothTotalForms)
{
    const struct {
        const char *name;
        const char *switches;
    } cases[] = {
        {"one page", "pagesize=20&total=short"},
        {"two pages", "pagesize=3&total=short"},
        {"long total form", "pagesize=20&total=long"},
        {"a page per plan, long total form", "pagesize=1&total=long"},
        {"two pages, the second at its own address", "pagesize=3&total=short&paging=address"},
        {"a page per plan, each at its own address", "pagesize=1&total=long&paging=address"},
    };
    ConsoleListReader reader(consolePane());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control(QStringLiteral("paging=script&") + QString::fromLatin1(c.switches));
        const ConsoleListResult read = LoadPlanList(reader, kUserId);
        EXPECT_TRUE(read.ok) << read.error.toStdString();
        EXPECT_EQ(read.declared, 4);
        EXPECT_EQ(read.attempts, 1);
        EXPECT_EQ(read.rows.first, kDemoPlans);
        EXPECT_EQ(read.rows.second, kDemoPlanNames);
    }

    // Units and keywords over pages, in page order, in both paging forms.
    for (const char *paging : {"paging=script", "paging=address"}) {
        SCOPED_TRACE(paging);
        control(QStringLiteral("pagesize=2&total=long&") + QLatin1String(paging));
        const ConsoleListResult units = LoadUnitList(reader, "1002", kUserId);
        ASSERT_TRUE(units.ok) << units.error.toStdString();
        EXPECT_EQ(units.rows.first, (QStringList{"2003\">网站推广", "2004\">编程教程", "2005\">暂无关键词"}));
        control(QStringLiteral("pagesize=20"));
        const ConsoleListResult keywords = LoadUnitKeywords(reader, "2008", "1004", kUserId);
        ASSERT_TRUE(keywords.ok) << keywords.error.toStdString();
        EXPECT_EQ(keywords.declared, 25);
        EXPECT_EQ(keywords.rows.second, keywordsOf("2008"));
        EXPECT_EQ(keywords.rows.first.first(), QStringLiteral("2008001"));
    }
}

TEST_F(AccountLoadTest, ReadsThatCannotSucceedEndWithAReason)
{
    const struct {
        const char *name;
        const char *switches;
        const char *reason;
    } cases[] = {
        {"count short every time", "pagesize=20&listfault=short", "读取3次，条目数都与页面所示总数4个不符（最后一次读到3个）"},
        {"stuck loading", "listfault=stuck", "页面在30秒内没有读取完成"},
        {"next page marked without a link", "pagesize=2&listfault=nolink", "没有可点击的“下一页”链接"},
        {"next page link that does nothing", "pagesize=2&listfault=deadlink", "点击“下一页”后页面没有变化"},
        {"session ends on page two", "pagesize=2&listfault=expire", "页面转到了登录页，登录已失效"},
        {"session ends on page two at its own address", "pagesize=2&listfault=expire&paging=address",
         "页面转到了登录页，登录已失效"},
        {"pager that wraps to page 1", "pagesize=3&listfault=wrap", "翻页读到的条目（7个）多于页面所示总数4个"},
        {"pager that wraps to page 1 by address", "pagesize=3&listfault=wrap&paging=address",
         "翻页读到的条目（7个）多于页面所示总数4个"},
        {"error status", "listfault=status", "页面打开出错（HTTP状态500）"},
        {"connection dropped", "listfault=drop", "页面未能打开（连接失败）"},
    };
    ConsoleListReader reader(consolePane());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        control(QStringLiteral("pagesize=20&paging=script&listfault=none&") + QString::fromLatin1(c.switches));
        ASSERT_TRUE(signIn());
        const ConsoleListResult read = LoadPlanList(reader, kUserId);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.reason))) << read.error.toStdString();
        // Only the login page tells that the session is gone; a failed read is not retried.
        EXPECT_EQ(read.sessionGone, read.error.contains(QStringLiteral("登录页")));
        EXPECT_EQ(read.attempts, QString::fromLatin1(c.switches).contains("short") ? 3 : 1);
    }
    control(QStringLiteral("paging=script"));

    // A mismatch once: the second read is whole and is the one that counts.
    control(QStringLiteral("pagesize=3&listfault=short-once"));
    ASSERT_TRUE(signIn());
    const ConsoleListResult read = LoadPlanList(reader, kUserId);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.attempts, 2);
    EXPECT_EQ(read.rows.first, kDemoPlans);
}

TEST_F(AccountLoadTest, ANextPageThatBeginsLateIsWaitedFor)
{
    // The next page starts loading within the moment an idle page gets to
    // change, and takes longer than that moment to show its rows.
    control(QStringLiteral("pagesize=3&listfault=latenext"));
    ConsoleListReader reader(consolePane());
    reader.bounds.changeGraceMs = 10000;
    reader.bounds.waitMs = 200000;
    const ConsoleListResult read = LoadPlanList(reader, kUserId);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.rows.first, kDemoPlans);
    EXPECT_EQ(read.attempts, 1);
}

TEST_F(AccountLoadTest, PlanLoadBuildsTheTreeOrLeavesIt)
{
    loadPlans();
    EXPECT_EQ(treeTexts(), QStringList{"demo"} + kDemoPlanNames);
    EXPECT_EQ(AccountTree::keyOf(tree()->node(1)), QStringLiteral("UserID81234567"));
    EXPECT_EQ(AccountTree::keyOf(tree()->node(2)), QStringLiteral("PlanID1001"));
    EXPECT_TRUE(tree()->node(1)->isExpanded());
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Plan);
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_FALSE(consolePane()->holdable()->isHeld());
    EXPECT_EQ(shownProgressWindow(), nullptr);

    // Units and marks of the first load go with a second one.
    loadUnits("1001");
    tree()->setTicked(node("PlanID1001"), true);
    control(QStringLiteral("listfault=short-once"));
    loadPlans();
    EXPECT_EQ(treeTexts(), QStringList{"demo"} + kDemoPlanNames);
    EXPECT_EQ(tree()->tickedCount(), 0);

    // A read that fails leaves the tree as it stands, marks and all.
    loadUnits("1001");
    tree()->setTicked(node("UntilID2001"), true);
    control(QStringLiteral("listfault=short"));
    m_panel->loadPlans();
    EXPECT_TRUE(lastLog().startsWith(QStringLiteral("加载推广计划失败：读取3次"))) << lastLog().toStdString();
    EXPECT_EQ(tree()->count(), 7);
    EXPECT_EQ(tree()->tickedCount(), 1);
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_FALSE(consolePane()->holdable()->isHeld());

    // An account without plans: the root alone.
    control(QStringLiteral("listfault=none&accountdata=empty"));
    loadPlans();
    EXPECT_EQ(treeTexts(), QStringList{"demo"});
    EXPECT_TRUE(tree()->node(1)->isExpanded());

    // Without a session nothing happens beyond the check's own message.
    AppSession() = Session();
    m_host->log.clear();
    m_panel->loadPlans();
    EXPECT_EQ(m_host->log, QStringList{"请先登录百度帐号"});
}

TEST_F(AccountLoadTest, UnitLoadReplacesThatPlansUnitsOnly)
{
    loadPlans();
    loadUnits("1002");
    loadUnits("1001");
    tree()->setTicked(node("UntilID2001"), true);
    tree()->setTicked(node("UntilID2003"), true);
    const int logged = m_host->log.size();

    control(QStringLiteral("pagesize=1"));
    loadUnits("1001");
    EXPECT_EQ(m_host->log.size(), logged);
    // Each unit once, its mark gone; the other plan's units and marks stay.
    QStringList units;
    for (QTreeWidgetItem *unit : tree()->unitNodes(false))
        units << AccountTree::keyOf(unit);
    EXPECT_EQ(units, (QStringList{"UntilID2003", "UntilID2004", "UntilID2005", "UntilID2001", "UntilID2002"}));
    EXPECT_EQ(node("UntilID2001")->parent(), node("PlanID1001"));
    EXPECT_EQ(tree()->tickedCount(), 1);
    EXPECT_TRUE(node("PlanID1001")->isExpanded());

    // A failed read keeps what the plan had.
    control(QStringLiteral("listfault=short"));
    select(QStringLiteral("PlanID1002"));
    m_panel->loadPlanUnits();
    EXPECT_TRUE(lastLog().startsWith(QStringLiteral("计划 网络营销 的推广单元加载失败："))) << lastLog().toStdString();
    EXPECT_EQ(tree()->unitsOf(node("PlanID1002")).size(), 3);
    EXPECT_TRUE(treeView1()->isEnabled());
}

TEST_F(AccountLoadTest, KeywordCommandsReadTheirUnitsInTreeOrder)
{
    loadPlans();
    // Units of 1004 added before those of 1001.
    loadUnits("1004");
    loadUnits("1001");
    loadUnits("1002");

    // "加载该单元(关键词)", "全新加载": the unit's keywords once, however often.
    select(QStringLiteral("UntilID2001"));
    m_panel->loadUnitKeywords();
    m_panel->loadUnitKeywords();
    EXPECT_EQ(items(lstKeyWord()), keywordsOf("2001"));
    EXPECT_EQ(lastLog(), QStringLiteral("关键词加载成功,共加载3个关键词"));
    EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Plan);
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_FALSE(m_panel->keywordList()->isHeld());

    // "添加模式": twice is twice; N counts what was there.
    ui().option(2, 1)->setChecked(true);
    m_panel->loadUnitKeywords();
    EXPECT_EQ(items(lstKeyWord()), keywordsOf("2001") + keywordsOf("2001"));
    EXPECT_EQ(lastLog(), QStringLiteral("关键词加载成功,共加载6个关键词"));

    // "加载该计划(关键词)": its units in order; 2005 has none.
    ui().option(2, 0)->setChecked(true);
    select(QStringLiteral("PlanID1002"));
    m_panel->loadPlanKeywords();
    EXPECT_EQ(items(lstKeyWord()), keywordsOf("2003") + keywordsOf("2004"));

    // "加载选中单元(关键词)": ticked units by position; plan nodes alone read nothing.
    tree()->setTicked(node("UntilID2002"), true);
    tree()->setTicked(node("UntilID2008"), true);
    tree()->setTicked(node("PlanID1003"), true);
    m_panel->loadTickedKeywords();
    EXPECT_EQ(items(lstKeyWord()), keywordsOf("2008") + keywordsOf("2002"));

    // "加载帐户所有(关键词)": every unit node in the order added, over pages.
    control(QStringLiteral("pagesize=7"));
    m_panel->loadAllKeywords();
    EXPECT_EQ(items(lstKeyWord()), keywordsOf("2008") + keywordsOf("2001") + keywordsOf("2002")
                                               + keywordsOf("2003") + keywordsOf("2004"));
    EXPECT_EQ(lastLog(), QStringLiteral("关键词加载成功,共加载35个关键词"));

    // A plan whose units were never loaded reads nothing; "全新加载" empties the list.
    select(QStringLiteral("PlanID1003"));
    m_panel->loadPlanKeywords();
    EXPECT_EQ(lstKeyWord()->count(), 0);
    EXPECT_EQ(lastLog(), QStringLiteral("关键词加载成功,共加载0个关键词"));
}

TEST_F(AccountLoadTest, FailedUnitsAreNamedAndChangeNothing)
{
    loadPlans();
    loadUnits("1002");
    lstKeyWord()->clear();
    lstKeyWord()->addItems({"旧词1", "旧词2"});

    // Every first page one row short: 2003 and 2004 fail, 2005 (no rows) reads.
    control(QStringLiteral("listfault=short"));
    ui().option(2, 1)->setChecked(true);
    select(QStringLiteral("PlanID1002"));
    m_panel->loadPlanKeywords();
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"旧词1", "旧词2"}));
    QStringList failures;
    for (const QString &line : m_host->log) {
        if (line.contains(QStringLiteral("的关键词加载失败")))
            failures << line.section(QStringLiteral("失败"), 0, 0);
    }
    EXPECT_EQ(failures, (QStringList{"单元 网站推广 的关键词加载", "单元 编程教程 的关键词加载"}));
    EXPECT_EQ(lastLog(), QStringLiteral("关键词加载未全部完成,共加载2个关键词,2个单元加载失败"));

    // "全新加载" whose every read fails keeps the list, and says that nothing was loaded.
    ui().option(2, 0)->setChecked(true);
    tree()->setTicked(node("UntilID2003"), true);
    tree()->setTicked(node("UntilID2004"), true);
    m_panel->loadTickedKeywords();
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"旧词1", "旧词2"}));
    EXPECT_EQ(lastLog(), QStringLiteral("关键词加载失败,2个单元加载失败,未加载任何关键词,原列表保持不变"));
}

TEST_F(AccountLoadTest, AKeywordLoadEndsAtTheLoginPage)
{
    loadPlans();
    loadUnits("1001");
    loadUnits("1004");
    lstKeyWord()->clear();
    lstKeyWord()->addItems({"旧词1", "旧词2"});

    // The session ends before the first unit: one page, one line, the list as it was.
    s_sim->expireSessions();
    const int logged = m_host->log.size();
    const quint64 loads = consolePane()->loadSerial();
    m_panel->loadAllKeywords();
    EXPECT_EQ(m_host->log.mid(logged),
              QStringList{"关键词加载已停止：页面转到了登录页，登录已失效,未加载任何关键词,原列表保持不变"});
    EXPECT_EQ(consolePane()->loadSerial(), loads + 1);
    EXPECT_EQ(items(lstKeyWord()), (QStringList{"旧词1", "旧词2"}));
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_FALSE(m_panel->keywordList()->isHeld());

    // The session ends on the second page of the third unit: what was read stays.
    ASSERT_TRUE(signIn());
    control(QStringLiteral("pagesize=3&listfault=expire"));
    ui().option(2, 1)->setChecked(true);
    const int before = m_host->log.size();
    m_panel->loadAllKeywords();
    EXPECT_EQ(m_host->log.mid(before),
              QStringList{"关键词加载已停止：页面转到了登录页，登录已失效,共加载8个关键词"});
    EXPECT_EQ(items(lstKeyWord()), QStringList({"旧词1", "旧词2"}) + keywordsOf("2001") + keywordsOf("2002"));
}

TEST_F(AccountLoadTest, WhileALoaderHoldsThePaneTheTreeIsOff)
{
    loadPlans();
    loadUnits("1001");
    bool treeOff = false, menuOff = false, doubleClickIgnored = false, pageOff = false;
    whileHeld([&] {
        treeOff = !treeView1()->isEnabled();
        pageOff = !consolePane()->isEnabled();
        m_panel->prepareMenuTree();
        menuOff = !ui().named<QAction>("MenuLoadPlanUnit")->isEnabled();
        // Reached anyway, a second load and the double click do nothing.
        const quint64 loads = consolePane()->loadSerial();
        select(QStringLiteral("PlanID1002"));
        m_panel->openSelectedNode();
        m_panel->loadPlanUnits();
        m_panel->loadAllKeywords();
        doubleClickIgnored = consolePane()->loadSerial() == loads;
    });
    select(QStringLiteral("PlanID1001"));
    m_panel->loadPlanUnits();
    EXPECT_TRUE(treeOff);
    EXPECT_TRUE(menuOff);
    // The page takes no clicks while it is read, and takes them again after.
    EXPECT_TRUE(pageOff);
    EXPECT_TRUE(consolePane()->isEnabled());
    EXPECT_TRUE(doubleClickIgnored);
    EXPECT_TRUE(tree()->unitsOf(node("PlanID1002")).isEmpty());
    EXPECT_TRUE(treeView1()->isEnabled());
    EXPECT_TRUE(ui().named<QAction>("MenuLoadPlanUnit")->isEnabled());
}

TEST_F(AccountLoadTest, ClosingTheProgressWindowDoesNotStopTheLoad)
{
    loadPlans();
    loadUnits("1004");
    bool refused = false;
    whileHeld([&] {
        frmLoading *loading = shownProgressWindow();
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->Label1->text(), QStringLiteral("正在加载关键词，请稍等……"));
        loading->close();
        // The window is usable again, but the list stays the load's.
        m_panel->showAddDialog();
        refused = m_panel->addKeyWindow() == nullptr && !Dialogs::takeShown().isEmpty();
    });
    select(QStringLiteral("UntilID2008"));
    m_panel->loadUnitKeywords();
    EXPECT_TRUE(refused);
    EXPECT_EQ(items(lstKeyWord()), keywordsOf("2008"));
    EXPECT_TRUE(m_window->isEnabled());
}

TEST_F(AccountLoadTest, DoubleClickOpensTheNodesPage)
{
    loadPlans();
    loadUnits("1001");
    const QString site = AppEndpoints().ConsoleSite;
    const struct {
        const char *key;
        QString address;
    } cases[] = {
        {"UserID81234567", site + "/plan/planListAction.do?userid=81234567"},
        {"PlanID1001", site + "/unit/unitListAction.do?planid=1001&userid=81234567"},
        {"UntilID2002", site + "/material/materialListAction.do?planid=1001&userid=81234567&unitid=2002"},
    };
    for (const auto &c : cases) {
        m_host->rightTab = MainHost::RightTab::Adjust;
        select(QString::fromLatin1(c.key));
        const quint64 loads = consolePane()->loadSerial();
        m_panel->openSelectedNode();
        ASSERT_TRUE(WaitUntil([&] { return consolePane()->completedSerial() > loads; }, QDeadlineTimer(60000)));
        EXPECT_EQ(consolePane()->currentAddress(), c.address);
        EXPECT_EQ(m_host->rightTab, MainHost::RightTab::Plan);
    }
}
