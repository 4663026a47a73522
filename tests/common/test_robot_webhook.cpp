/*
 * Checks that a text reaches a chat robot by HTTP, signed when a secret is set, and that failures
 * are retried once and reported without the token or the secret. The signing and body functions
 * are tested on fixed input with no network. The other tests post to a simulated server, wait for
 * the finished signal and then look at what the server recorded. That signal carries two values,
 * success and reason, which post() in the fixture hands back as a list.
 */
#include "SimServer.h"
#include "common/RobotWebhook.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The token travels in the address, while the secret goes into the signature alone. Both are also
// searched for in the failure reasons.
const QString kToken = QStringLiteral("tok-7f3a");
const QString kSecret = QStringLiteral("SEC000test");

class RobotWebhookTest : public ::testing::Test {
protected:
    // If the server does not start, the fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(m_sim.start()); }
    // Built at each call, because the server's address is asked for after SetUp() has started it.
    QString address() const { return m_sim.baseUrl() + QStringLiteral("/robot/send?access_token=") + kToken; }
    // Posts and waits for the outcome (the attempts are bounded; the test's
    // time scale makes them short).
    QList<QVariant> post(RobotWebhook &robot, const QString &secret, const QString &text)
    {
        // Connected before the post, so that an outcome cannot arrive unseen.
        QSignalSpy finished(&robot, &RobotWebhook::finished);
        EXPECT_TRUE(robot.post(address(), secret, text));
        EXPECT_TRUE(robot.isPosting());
        EXPECT_TRUE(finished.wait(60000));
        // A retry belongs to the same post: two attempts still give one signal.
        EXPECT_EQ(finished.count(), 1);
        // Empty after a timeout, so callers check the size or use value(), which tolerates a
        // missing entry.
        return finished.isEmpty() ? QList<QVariant>() : finished.first();
    }
    SimServer m_sim;
};

TEST(RobotWebhookSigning, TimestampAndSignatureAsTheRobotsCheckThem)
{
    // A fixed time makes the signature repeatable. Its "+" and "=" must be escaped as %2B and %3D,
    // since a bare "+" in a query is often read as a blank.
    const QUrl url = RobotWebhook::signedAddress(QStringLiteral("https://robot.example/send?access_token=abc"),
                                                 kSecret, 1700000000000);
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://robot.example/send?access_token=abc&timestamp=1700000000000"
                             "&sign=1hLl2KkRX3rps9FaitIUwaac%2BCtAFEaP345jvdrTL7c%3D"));
    // Without a secret the address comes back as it was and the timestamp is not used.
    EXPECT_EQ(RobotWebhook::signedAddress(QStringLiteral("https://robot.example/send?access_token=abc"), QString(), 1),
              QUrl(QStringLiteral("https://robot.example/send?access_token=abc")));
    // In a raw string "\n" is a backslash and a letter, so this expects the line break to be
    // escaped in the JSON.
    EXPECT_EQ(RobotWebhook::body(QStringLiteral("排名下降 \"鲜花\"\n第1名")),
              QByteArray(R"({"msgtype":"text","text":{"content":"排名下降 \"鲜花\"\n第1名"}})"));
    // In turn: nothing, no scheme, a scheme other than HTTP, and no host.
    for (const char *bad : {"", "robot.example/send", "ftp://robot.example/x", "http://"})
        EXPECT_FALSE(RobotWebhook::isUsableAddress(QString::fromLatin1(bad))) << bad;
}

TEST_F(RobotWebhookTest, TheRobotGetsTheTextSignedAndTheTokenKept)
{
    RobotWebhook robot;
    const QList<QVariant> outcome = post(robot, kSecret, QStringLiteral("鲜花 推广:第1名 → 链接:第2名"));
    ASSERT_EQ(outcome.size(), 2);
    EXPECT_TRUE(outcome[0].toBool()) << outcome[1].toString().toStdString();
    const QList<SimRobot::Post> posts = m_sim.robotPosts();
    // A post that succeeds at once must not be sent a second time.
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(posts[0].body).object();
    EXPECT_EQ(body.value("msgtype").toString(), "text");
    EXPECT_EQ(body.value("text").toObject().value("content").toString(), QStringLiteral("鲜花 推广:第1名 → 链接:第2名"));

    // The signature the robot sees checks out against its timestamp.
    const QUrlQuery query(QUrl(posts[0].target).query());
    EXPECT_EQ(query.queryItemValue("access_token"), kToken);
    // The time of signing is not known here, so the signature is worked out again from the
    // timestamp the robot received.
    const qint64 timestamp = query.queryItemValue("timestamp").toLongLong();
    // Also tells milliseconds from seconds: a count of seconds would be about a thousand times too
    // small.
    EXPECT_GT(timestamp, 1700000000000);
    const QUrl expected = RobotWebhook::signedAddress(address(), kSecret, timestamp);
    EXPECT_EQ(QUrlQuery(expected.query()).queryItemValue("sign", QUrl::FullyEncoded),
              query.queryItemValue("sign", QUrl::FullyEncoded));
}

TEST_F(RobotWebhookTest, AFailedPostIsTriedOnceMoreAndItsReasonHoldsNoSecret)
{
    ASSERT_TRUE(m_sim.control(QStringLiteral("robot=failonce")));
    RobotWebhook robot;
    QList<QVariant> outcome = post(robot, kSecret, QStringLiteral("一"));
    EXPECT_TRUE(outcome.value(0).toBool());
    // The first attempt failed and the second went through, so the outcome is a success.
    EXPECT_EQ(robot.attempts(), 2);
    EXPECT_EQ(m_sim.robotPosts().size(), 2);

    // The reason is compared whole, so extra text such as the address would fail the row.
    struct Case {
        const char *mode;
        QString reason;
    } cases[] = {
        {"robot=fail", QStringLiteral("HTTP 500")},
        {"robot=refuse", QStringLiteral("机器人拒绝: 310000 sign not match")},
        // Each attempt is bounded: a robot that answers too late fails, twice.
        {"robot=slow&ms=600000", QStringLiteral("超时")},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(m_sim.control(QString::fromLatin1(c.mode)));
        // The server's list grows over the rows, so the attempts of one row are the difference.
        const int before = m_sim.robotPosts().size();
        outcome = post(robot, kSecret, QStringLiteral("二"));
        EXPECT_FALSE(outcome.value(0).toBool()) << c.mode;
        const QString reason = outcome.value(1).toString();
        EXPECT_EQ(reason, c.reason) << c.mode;
        EXPECT_FALSE(reason.contains(kSecret) || reason.contains(kToken)) << c.mode;
        EXPECT_EQ(m_sim.robotPosts().size() - before, 2) << c.mode;
    }
}

TEST_F(RobotWebhookTest, ARefusedAddressSendsNothing)
{
    RobotWebhook robot;
    // The refusal is told by the return value, and the object is not left in its posting state.
    EXPECT_FALSE(robot.post(QStringLiteral("not an address"), QString(), QStringLiteral("x")));
    EXPECT_FALSE(robot.isPosting());
    EXPECT_TRUE(m_sim.robotPosts().isEmpty());
}

} // namespace
