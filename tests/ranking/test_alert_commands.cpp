// `vantrel rank --alerts` and `vantrel alerts` as a cron job runs them, against
// the simulator's "days" and its chat robot.
#include "SimServer.h"
#include "common/RobotWebhook.h"
#include "common/Settings.h"
#include "history/AlertRules.h"
#include "history/RankingHistory.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using TestSupport::CommandRun;

const QString kAddress = QStringLiteral("www.vantrel-demo.com");
const QString kSecret = QStringLiteral("SECf00dbabe+/=");
const QString kToken = QStringLiteral("tok3n-never-shown");

// From day 1 to day 2 the flowers fall three places with three sites newly
// above (a rival bidding from day 2 among them; the one above before stays),
// the marketing keyword leaves the promoted block for the right, the T-shirts
// are gone and the tickets stay where they were.
const char kKeywords[] = "鲜花\n搜索引擎营销\nT恤&袜子 100%\n机票\n";
const QString kFlowersBefore = QStringLiteral("推广:第2名,共4条 链接0条 右侧6条");
const QString kFlowersAfter = QStringLiteral("推广:第5名,共5条 链接1条 右侧6条");
const QStringList kDayTwoAlerts{
    QStringLiteral("鲜花\tdrop\t") + kFlowersBefore + QLatin1Char('\t') + kFlowersAfter,
    QStringLiteral("鲜花\tovertaken\t") + kFlowersBefore + QLatin1Char('\t') + kFlowersAfter + QStringLiteral("\ttongxing-sim.com"),
    QStringLiteral("鲜花\tovertaken\t") + kFlowersBefore + QLatin1Char('\t') + kFlowersAfter + QStringLiteral("\tmeigui-shop.com"),
    QStringLiteral("鲜花\tovertaken\t") + kFlowersBefore + QLatin1Char('\t') + kFlowersAfter + QStringLiteral("\thuahui-pifa.com"),
    QStringLiteral("搜索引擎营销\tleft-promoted\t推广:第1名,共1条 链接0条 右侧5条\t右侧:第3名,共5条 推广1条 链接2条"),
    QStringLiteral("T恤&袜子 100%\tlost\t推广:第2名,共2条 链接1条 右侧0条\t无 推广3条 链接2条 右侧0条"),
};

class AlertCommandsTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        ASSERT_TRUE(s_sim->control(QStringLiteral("day=1&robot=normal")));
        ASSERT_TRUE(m_dir.isValid());
        TestSupport::writeFile(config(), s_sim->endpointsIni().toLatin1());
        TestSupport::writeFile(m_dir.filePath("keywords.txt"), QByteArray(kKeywords));
    }
    void TearDown() override { s_sim->control(QStringLiteral("day=1&robot=normal")); }

    QString config() const { return m_dir.filePath("Config.ini"); }
    QString historyFile() const { return m_dir.filePath("Config.history.db"); }

    CommandRun run(const QStringList &arguments) const
    {
        return TestSupport::runCommand(QStringList{arguments.front(), "--config", config()} + arguments.mid(1),
                                       {{QStringLiteral("VANTREL_TIME_SCALE"), QStringLiteral("0.2")}});
    }
    CommandRun rank(bool alerts = true) const
    {
        QStringList arguments{"rank", "--address", kAddress};
        if (alerts)
            arguments << "--alerts";
        return run(arguments << m_dir.filePath("keywords.txt"));
    }

    // The settings' robot at the simulator, signed with kSecret.
    void useRobot() const
    {
        Settings settings;
        LoadSettings(settings, config());
        settings.Schedule.Webhook = s_sim->baseUrl() + QStringLiteral("/robot/send?access_token=") + kToken;
        settings.Schedule.WebhookSecret = kSecret;
        QString error;
        ASSERT_TRUE(settings.save(config(), Settings::ScheduleAndAlerts, &error)) << error.toStdString();
    }

    // The alert lines at the end of standard error.
    static QStringList alertLines(const CommandRun &ran)
    {
        QStringList found;
        for (const QString &line : ran.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            Alert::Rule rule;
            if (AlertRuleFromName(line.section(QLatin1Char('\t'), 1, 1), &rule))
                found << line;
        }
        return found;
    }

    QTemporaryDir m_dir;
};

TEST_F(AlertCommandsTest, RankAlertsOverTwoDaysAndTheRunsAlertsListed)
{
    // A first run has nothing to compare with.
    const CommandRun first = rank();
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(alertLines(first).isEmpty()) << first.err.toStdString();

    ASSERT_TRUE(s_sim->control(QStringLiteral("day=2")));
    const CommandRun second = rank();
    ASSERT_EQ(second.status, 10) << second.err.toStdString();
    EXPECT_TRUE(second.out.startsWith(QStringLiteral("鲜花\t") + kFlowersAfter + QLatin1Char('\n')))
        << second.out.toStdString();
    // The program's last lines, after the statistics' timings (a sanitizer
    // build's own report may follow them at exit).
    EXPECT_EQ(alertLines(second), kDayTwoAlerts);
    const qsizetype alertsAt = second.err.indexOf(kDayTwoAlerts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_GT(alertsAt, second.err.lastIndexOf(QStringLiteral("time: "))) << second.err.toStdString();
    const QString after = second.err.mid(alertsAt + kDayTwoAlerts.join(QLatin1Char('\n')).size() + 1);
    EXPECT_TRUE(after.isEmpty() || after.startsWith(QLatin1Char('-'))) << after.toStdString();

    // Nothing changed since: 0. Without --alerts the status is as ever.
    const CommandRun same = rank();
    EXPECT_EQ(same.status, 0) << same.err.toStdString();
    EXPECT_TRUE(alertLines(same).isEmpty());
    ASSERT_TRUE(s_sim->control(QStringLiteral("day=1")));
    const CommandRun back = rank(false);
    EXPECT_EQ(back.status, 0) << back.err.toStdString();
    ASSERT_TRUE(s_sim->control(QStringLiteral("day=2")));
    const CommandRun again = rank(false);
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_TRUE(alertLines(again).isEmpty());

    // vantrel alerts: the newest run by default, any run by number.
    const CommandRun newest = run({"alerts"});
    EXPECT_EQ(newest.status, 0) << newest.err.toStdString();
    EXPECT_EQ(newest.out, kDayTwoAlerts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const CommandRun second2 = run({"alerts", "--run", "2"});
    EXPECT_EQ(second2.status, 0);
    EXPECT_EQ(second2.out, newest.out);
    for (const char *quiet : {"1", "3"}) {
        const CommandRun none = run({"alerts", "--run", quiet});
        EXPECT_EQ(none.status, 0) << quiet;
        EXPECT_TRUE(none.out.isEmpty()) << quiet << none.out.toStdString();
    }
    const CommandRun unknown = run({"alerts", "--run", "9"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.out.isEmpty());
}

TEST_F(AlertCommandsTest, TheAlertsCommandsRefusalsAndAnUnreadableHistory)
{
    // No history yet: the newest run has nothing, a numbered one is unknown.
    EXPECT_EQ(run({"alerts"}).status, 0);
    EXPECT_EQ(run({"alerts", "--run", "1"}).status, 1);

    const CommandRun both = run({"rank", "--address", kAddress, "--alerts", "--no-history", m_dir.filePath("keywords.txt")});
    EXPECT_EQ(both.status, 2);
    EXPECT_TRUE(both.err.contains(QStringLiteral("--alerts needs the history"))) << both.err.toStdString();
    EXPECT_EQ(run({"alerts", "--csv"}).status, 2);

    TestSupport::writeFile(historyFile(), "keyword,line\nflowers,none\n");
    for (const QStringList &arguments : {QStringList{"alerts"}, QStringList{"alerts", "--run", "1"}}) {
        const CommandRun unreadable = run(arguments);
        EXPECT_EQ(unreadable.status, 5) << arguments.join(' ').toStdString();
        EXPECT_TRUE(unreadable.out.isEmpty());
        EXPECT_TRUE(unreadable.err.contains(QStringLiteral("不是排名历史"))) << unreadable.err.toStdString();
    }
}

TEST_F(AlertCommandsTest, TheRobotGetsOneSignedPostAndNeverTheSecret)
{
    useRobot();
    ASSERT_EQ(rank().status, 0);
    EXPECT_TRUE(s_sim->robotPosts().isEmpty()); // no alerts, no post
    const QByteArray dayOne = TestSupport::readFile(historyFile());

    struct Case {
        const char *mode;
        int posts;          // the robot was reached this often
        QString failure;    // on standard error, empty when the post was taken
    };
    const Case cases[] = {
        {"normal", 1, QString()},
        {"failonce", 2, QString()},
        {"fail", 2, QStringLiteral("vantrel: 提醒未发送到机器人:HTTP 500\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        // Each case from the same first day.
        ASSERT_TRUE(s_sim->control(QStringLiteral("day=1")));
        TestSupport::writeFile(historyFile(), dayOne);
        QFile::remove(historyFile() + "-wal");
        QFile::remove(historyFile() + "-shm");
        ASSERT_TRUE(s_sim->control(QStringLiteral("day=2&robot=") + QLatin1String(c.mode)));
        const qsizetype before = s_sim->robotPosts().size();
        const qint64 sent = QDateTime::currentMSecsSinceEpoch();
        const CommandRun ranked = rank();
        // A post that failed changes nothing: the alerts decide.
        EXPECT_EQ(ranked.status, 10) << ranked.err.toStdString();
        EXPECT_EQ(alertLines(ranked), kDayTwoAlerts);
        EXPECT_EQ(ranked.err.contains(QStringLiteral("提醒未发送到机器人")), !c.failure.isEmpty()) << ranked.err.toStdString();
        if (!c.failure.isEmpty())
            EXPECT_TRUE(ranked.err.contains(c.failure)) << ranked.err.toStdString();
        const QList<SimRobot::Post> posts = s_sim->robotPosts().mid(before);
        ASSERT_EQ(posts.size(), c.posts);

        // Signed for its time with the secret, as the robot checks it.
        const QUrl target(s_sim->baseUrl() + posts.back().target);
        const QUrlQuery query(target);
        EXPECT_EQ(query.queryItemValue("access_token"), kToken);
        const qint64 timestamp = query.queryItemValue("timestamp").toLongLong();
        EXPECT_GE(timestamp, sent);
        const QUrl expected = RobotWebhook::signedAddress(
            s_sim->baseUrl() + QStringLiteral("/robot/send?access_token=") + kToken, kSecret, timestamp);
        EXPECT_EQ(target.query(QUrl::FullyEncoded), expected.query(QUrl::FullyEncoded));

        // One text: the run, then each alert in the user's words.
        const QString text = QJsonDocument::fromJson(posts.back().body)
                                 .object()
                                 .value("text")
                                 .toObject()
                                 .value("content")
                                 .toString();
        const QStringList lines = text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 1 + kDayTwoAlerts.size()) << text.toStdString();
        EXPECT_TRUE(lines[0].contains(kAddress) && lines[0].contains(QStringLiteral("当前"))) << lines[0].toStdString();
        RankingHistory history;
        ASSERT_TRUE(history.open(historyFile(), RankingHistory::Mode::Read));
        const QList<Alert> stored = history.alerts(history.runs().front().id);
        ASSERT_EQ(stored.size(), kDayTwoAlerts.size());
        for (qsizetype i = 0; i < stored.size(); ++i)
            EXPECT_EQ(lines[i + 1], AlertText(stored[i]));
        history.close();

        // The secret and the address's token stay in the settings.
        for (const QString &hidden : {kSecret, kToken}) {
            EXPECT_FALSE(ranked.err.contains(hidden));
            EXPECT_FALSE(ranked.out.contains(hidden));
            EXPECT_FALSE(TestSupport::readFile(historyFile()).contains(hidden.toUtf8()));
            EXPECT_FALSE(TestSupport::readFile(historyFile() + "-wal").contains(hidden.toUtf8()));
        }
    }
}

} // namespace

namespace {

// No alert because nothing could be compared is no all-clear: status 5.
TEST_F(AlertCommandsTest, AlertsThatCouldNotBeWorkedOutAreNoAllClear)
{
    ASSERT_EQ(rank().status, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(historyFile());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE alerts"))) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));

    const CommandRun second = rank();
    EXPECT_EQ(second.status, 5) << second.err.toStdString();
    EXPECT_TRUE(alertLines(second).isEmpty());
    // The run itself was kept and printed whole.
    EXPECT_EQ(second.out.count(QLatin1Char('\t')), 4) << second.out.toStdString();
}

} // namespace
