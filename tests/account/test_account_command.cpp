// "vantrel account" as a user runs it: a process of its own, headless, with
// the profile beside the settings file.
#include "AccountData.h"
#include "SimServer.h"
#include "common/AppPaths.h"
#include "common/browser/BrowserPane.h"
#include "common/browser/BrowserProfile.h"
#include "common/Endpoints.h"
#include "common/WaitPumping.h"
#include "support/SimSignIn.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using TestSupport::CommandRun;

class AccountCommandTest : public TestSupport::SimSuite {
protected:
    static QString config() { return suiteSettings().settingsFile(); }

    static CommandRun run(const QStringList &arguments)
    {
        return TestSupport::runCommand(QStringList{"account", "--config", config()} + arguments);
    }

    static void control(const QString &query) { ASSERT_TRUE(sim().control(query)) << query.toStdString(); }

    // Signs in the profile beside the settings file, as the program's login
    // would, then lets go of it so the command's process can have it.
    static bool signInProfile()
    {
        AppPaths::setSettingsFile(config());
        AppEndpoints() = Endpoints::load(config());
        bool signedIn = false;
        {
            BrowserPane pane;
            signedIn = TestSupport::SignInDemoAccount(sim(), &pane);
        }
        BrowserProfile::shutdown();
        // The profile writes its cookies as it goes away.
        WaitUntil([] { return !BrowserProfile::exists(); }, QDeadlineTimer(10000));
        WaitPumping(500);
        return signedIn;
    }
};

} // namespace

TEST_F(AccountCommandTest, PrintsTheAccountOnceSignedIn)
{
    // A profile that never signed in.
    const CommandRun refused = run({});
    EXPECT_EQ(refused.status, 4);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_TRUE(refused.err.contains(QStringLiteral("请先登录百度帐号"))) << refused.err.toStdString();

    ASSERT_TRUE(signInProfile());
    const CommandRun plans = run({});
    ASSERT_EQ(plans.status, 0) << plans.err.toStdString();
    EXPECT_EQ(plans.out, QStringLiteral("1001\t品牌推广\n1002\t网络营销\n1003\t办公&服饰 \"特惠\"\n1004\t旅游出行\n"));

    // One plan's keywords over pages of 2 rows, with the plan and unit of each.
    control(QStringLiteral("pagesize=2"));
    const CommandRun keywords = run({"--keywords", "--plan", "1003"});
    ASSERT_EQ(keywords.status, 0) << keywords.err.toStdString();
    EXPECT_EQ(keywords.out, QStringLiteral("1003\t2006\t办公家具\t办公家具\n"
                                           "1003\t2006\t办公家具\t办公桌椅\n"
                                           "1003\t2007\t服饰&鞋帽\tT恤&袜子 100%\n"));
    EXPECT_TRUE(keywords.err.contains(QStringLiteral("time: total"))) << keywords.err.toStdString();

    // A plan the account does not have.
    const CommandRun unknown = run({"--plan", "9999"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("9999")));

    // A list that cannot be read: 3, and which one on standard error.
    control(QStringLiteral("pagesize=20&listfault=short"));
    const CommandRun failed = run({"--keywords"});
    control(QStringLiteral("listfault=none"));
    EXPECT_EQ(failed.status, 3);
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.contains(QStringLiteral("加载推广计划失败：读取3次"))) << failed.err.toStdString();
}

TEST_F(AccountCommandTest, WrongUsage)
{
    for (const QStringList &arguments : {QStringList{"extra"}, QStringList{"--plan"}, QStringList{"--address", "a"}}) {
        const CommandRun r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Usage"))) << r.err.toStdString();
    }
}
