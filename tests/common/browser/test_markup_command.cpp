/*
 * Runs the markup command as a separate process and checks its exit status, output and error text
 * against pages from the test server. Each run goes through runMarkup, which picks the settings
 * file and environment; the settings file decides which browser profile folder is used, so tests
 * that plant or inspect profile state pass their own. The first tests cover printed markup, a
 * profile locked by another holder and cleanup of the engine cache. The last is parameterised over
 * failures, which must give a particular status and message and leave standard output empty.
 */
#include "BrowserTestSupport.h"
#include "SimServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QLockFile>
#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace BrowserTestSupport;

using MarkupRun = TestSupport::CommandRun;

// Runs the program as a user would (TestSupport::runCommand says how).
MarkupRun runMarkup(const QString &address, const QString &timeScale = QString(), QString config = QString(),
                    const QString &cacheHome = QString())
{
    // Static, so calls that give no config share one settings file, and thus one profile, for the
    // life of the test process; a test that depends on profile contents must pass its own path.
    static QTemporaryDir dir;
    if (config.isEmpty())
        config = dir.filePath(QStringLiteral("Config.ini"));
    QMap<QString, QString> env;
    if (!timeScale.isEmpty())
        env.insert(QStringLiteral("VANTREL_TIME_SCALE"), timeScale);
    if (!cacheHome.isEmpty())
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    return TestSupport::runCommand({QStringLiteral("markup"), QStringLiteral("--config"), config, address}, env, 120000);
}

TEST(MarkupCommand, PrintsTheLegacyBodyMarkup)
{
    const MarkupRun run = runMarkup(url(QStringLiteral("/test/echo?wd=") + QStringLiteral("关键词")));
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The body's content only, in UTF-8.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("\n<DIV class=param data-name=wd>关键词</DIV>\n")))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("TITLE"), Qt::CaseInsensitive));
}

TEST(MarkupCommand, HttpErrorPageStillPrints)
{
    const MarkupRun run = runMarkup(url(QStringLiteral("/test/status?code=404")));
    // A 404 answer still counts as a loaded page: the status is 0 and the server's error body is
    // printed.
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("<P>status 404</P>"))) << run.out.toStdString();
}

TEST(MarkupCommand, ASecondProcessWorksOnACopyOfTheProfile)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    // A cookie in the profile, as a signed-in session leaves one.
    ASSERT_EQ(runMarkup(url(QStringLiteral("/test/setcookie?name=kept&value=1")), QString(), config).status, 0);

    // Counts the profile copies in the system temp folder. Only the change between two calls
    // matters, since copies from elsewhere may already be there.
    const auto copies = [] {
        return QDir::temp().entryList({QStringLiteral("vantrel-profile-*")}, QDir::Dirs).size();
    };
    const qsizetype before = copies();
    // The program holds the profile while a command runs beside it.
    QLockFile held(dir.filePath(QStringLiteral("Config.browser/vantrel.lock")));
    // The earlier run must come first, because a lock file can't be created until its folder
    // exists. A zero timeout makes the attempt fail at once if that run still held the lock.
    ASSERT_TRUE(held.tryLock(0));
    const MarkupRun run = runMarkup(url(QStringLiteral("/test/cookies")), QString(), config);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("副本"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("kept=1"))) << run.out.toStdString();
    // An unchanged count shows that the copy was removed by the time the command ended.
    EXPECT_EQ(copies(), before);

    // With the lock released, the same command must use the profile itself and so not mention a
    // copy.
    held.unlock();
    const MarkupRun own = runMarkup(url(QStringLiteral("/test/cookies")), QString(), config);
    ASSERT_EQ(own.status, 0);
    EXPECT_FALSE(own.err.contains(QStringLiteral("副本"))) << own.err.toStdString();
}

TEST(MarkupCommand, TheEngineCacheLivesInTheUserCacheFolder)
{
    QTemporaryDir settings;
    QTemporaryDir cacheHome;
    const QString config = settings.filePath(QStringLiteral("Config.ini"));
    const QDir cache(cacheHome.filePath(QStringLiteral("Vantrel")));
    // Left by an earlier version inside the profile, by a settings folder since
    // removed, and by someone else.
    TestSupport::writeFile(settings.filePath(QStringLiteral("Config.browser/Cache/Cache_Data/data_0")), "old");
    // Matches the name pattern of a real cache folder, but its marker file names a profile path
    // that doesn't exist, which is what makes it removable. The notes folder has no marker and
    // must survive.
    const QString orphan = cache.filePath(QStringLiteral("Config.browser-0123456789ab"));
    TestSupport::writeFile(orphan + QStringLiteral("/vantrel-profile"), "/nowhere/Config.browser");
    TestSupport::writeFile(orphan + QStringLiteral("/Cache_Data/data_0"), "old");
    TestSupport::writeFile(cache.filePath(QStringLiteral("notes/readme")), "kept");

    const MarkupRun run = runMarkup(url(QStringLiteral("/test/echo?wd=cache")), QString(), config, cacheHome.path());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();

    EXPECT_FALSE(QFileInfo::exists(settings.filePath(QStringLiteral("Config.browser/Cache"))));
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(QStringLiteral("notes/readme"))));
    const QStringList caches = cache.entryList({QStringLiteral("Config.browser-*")}, QDir::Dirs);
    // Had the orphan stayed, this would be 2. It's an assertion because front() below needs a
    // non-empty list.
    ASSERT_EQ(caches.size(), 1) << caches.join(' ').toStdString();
    const QDir ours(cache.filePath(caches.front()));
    // The marker holds the canonical path, so a temp folder reached through a symbolic link still
    // compares equal.
    EXPECT_EQ(TestSupport::readFile(ours.filePath(QStringLiteral("vantrel-profile"))),
              QFileInfo(settings.filePath(QStringLiteral("Config.browser"))).canonicalFilePath().toUtf8());
    // The engine wrote its cache there.
    EXPECT_GT(ours.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1) << ours.path().toStdString();
}

struct FailureCase {
    const char *name;
    // Called in the test body, not at registration, so closedPortAddress starts and stops its
    // server just before the command runs.
    std::function<QString()> address;
    QString timeScale;
    int status;
    QString message;
};

class MarkupCommandFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MarkupCommandFailure, ExitsWithAMessageAndPrintsNothing)
{
    const FailureCase &c = GetParam();
    const MarkupRun run = runMarkup(c.address(), c.timeScale);
    EXPECT_EQ(run.status, c.status) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
}

// Starting a server and stopping it yields an address whose port was free a moment ago, so
// connecting to it is refused.
QString closedPortAddress()
{
    SimServer gone;
    if (!gone.start())
        return QString();
    const QString address = gone.baseUrl() + QStringLiteral("/");
    gone.stop();
    return address;
}

// Status 3 marks a page that failed to load, 2 an address rejected for its scheme. The name
// becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkupCommandFailure,
    ::testing::Values(
        // 30 s scaled down to 300 ms.
        FailureCase{"HangingPage", [] { return url(QStringLiteral("/test/hang")); }, QStringLiteral("0.01"), 3,
                    QStringLiteral("did not load in time")},
        FailureCase{"DroppedConnection", [] { return url(QStringLiteral("/test/drop")); }, QString(), 3,
                    QStringLiteral("could not be loaded")},
        FailureCase{"RefusedConnection", closedPortAddress, QString(), 3, QStringLiteral("could not be loaded")},
        FailureCase{"NotAWebAddress", [] { return QStringLiteral("file:///etc/passwd"); }, QString(), 2,
                    QStringLiteral("not a web address")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
