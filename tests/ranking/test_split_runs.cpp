// `vantrel rank` split across processes into one run on a PostgreSQL server:
// parts started at once, a part killed and resumed, parts sent to the wrong
// run, the server gone in the middle.
#include "SimServer.h"
#include "history/RankingHistory.h"
#include "support/PgServer.h"
#include "support/SimSuite.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using TestSupport::CommandRun;
using TestSupport::PgServer;

// The limit for one whole command or for one wait on its output; it is reached only when something
// hangs.
constexpr int kBoundMs = 240000;
const char kAddress[] = "www.vantrel-demo.com";
// Short waits, with room for the engine's start on a busy machine (as the other command tests).
const char kScale[] = "0.2";

// Runs the real command as separate processes against the simulator and a PostgreSQL server, and
// reads the outcome back through the history command. Every test takes a database of its own, so
// the run it looks at is number 1.
class SplitRunsTest : public TestSupport::SimSuite {
protected:
    void SetUp() override
    {
        SimSuite::SetUp();
        QString why;
        m_pg = PgServer::shared(&why);
        // A fatal failure here keeps the test body from running, so the tests use m_pg without
        // checking it.
        ASSERT_NE(m_pg, nullptr) << why.toStdString();
    }

    QString database()
    {
        QString why;
        const QString url = m_pg->freshDatabase(&why);
        // Only an expectation, because a fatal assertion cannot be used in a function that returns
        // a value. The test goes on with an empty address and fails at its first command.
        EXPECT_FALSE(url.isEmpty()) << why.toStdString();
        return url;
    }

    static QStringList withConfig(const QStringList &arguments)
    {
        // The option goes right behind the subcommand, before the other arguments. The list must
        // not be empty, as its first entry is taken without a check.
        return QStringList{arguments.front(), "--config", suiteSettings().settingsFile()} + arguments.mid(1);
    }

    static QMap<QString, QString> env(const QMap<QString, QString> &more = {})
    {
        QMap<QString, QString> all = more;
        // Inserted after the caller's variables, so the short waits win even if a test passes the
        // same name.
        all.insert(QStringLiteral("VANTREL_TIME_SCALE"), QString::fromLatin1(kScale));
        return all;
    }

    static CommandRun run(const QStringList &arguments, const QMap<QString, QString> &more = {})
    {
        return TestSupport::runCommand(withConfig(arguments), env(more), kBoundMs);
    }

    static QString keywordFile(const QString &name, const QStringList &keywords)
    {
        const QString path = suiteSettings().filePath(name);
        TestSupport::writeFile(path, (keywords.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        return path;
    }

    static QStringList manyKeywords(int count)
    {
        // The last of these carries an ampersand, a space and a percent sign, which must come
        // through file, query and history unchanged. Further keywords are named by their index, so
        // no two are alike.
        const QStringList known{"鲜花", "英语培训", "seo优化", "网站建设", "办公家具", "T恤&袜子 100%"};
        QStringList keywords;
        for (int i = 0; i < count; ++i)
            keywords << (i < known.size() ? known[i] : QStringLiteral("关键词%1").arg(i));
        return keywords;
    }

    // The result lines a run printed, without its statistics.
    static QString resultLines(const QString &out) { return out.section(QStringLiteral("\n\n"), 0, 0) + '\n'; }

    // The fields of a run's line in `vantrel history` that every way of
    // checking the same list must share: region, address, state, checked, counts.
    static QStringList comparable(const QString &runLine)
    {
        const QStringList fields = runLine.trimmed().split(QLatin1Char('\t'));
        // Fields 0 to 2 and field 5 are left out, since they may differ between two runs over the
        // same list.
        return fields.mid(3, 1) + fields.mid(4, 1) + fields.mid(6);
    }

    PgServer *m_pg = nullptr;
};

// Compares two databases: one filled by a single process, the other by four processes that share a
// run tag. With 16 keywords each part gets 4.
TEST_F(SplitRunsTest, FourPartsAtOnceGiveTheSameRunAsOneWhole)
{
    const QStringList keywords = manyKeywords(16);
    const QString file = keywordFile("sixteen.txt", keywords);
    const QString whole = database();
    // A database apart from the first, so both runs are number 1 and can be asked for in the same
    // way.
    const QString split = database();

    const CommandRun one = run({"rank", "--history", whole, "--jobs", "2", "--address", kAddress, file});
    ASSERT_EQ(one.status, 0) << one.err.toStdString();

    // Held by pointer because a QProcess can be neither copied nor moved, which a growing vector
    // of values would need.
    std::vector<std::unique_ptr<QProcess>> parts;
    for (int k = 1; k <= 4; ++k) {
        parts.push_back(std::make_unique<QProcess>());
        // All four are started before any is waited for, so they compete to create the run; the
        // single line in the list of runs below shows that only one was made.
        TestSupport::startCommand(*parts.back(),
                                  withConfig({"rank", "--history", split, "--jobs", "2", "--shard",
                                              QStringLiteral("%1/4").arg(k), "--run-tag", "daily", "--address",
                                              kAddress, file}),
                                  env());
    }
    QString printed;
    for (int k = 0; k < 4; ++k) {
        QProcess &part = *parts[size_t(k)];
        ASSERT_TRUE(part.waitForFinished(kBoundMs));
        const QString err = QString::fromUtf8(part.readAllStandardError());
        EXPECT_EQ(part.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("part %1/4: 4 of 16 keywords").arg(k + 1))) << err.toStdString();
        // The helper ends each part's lines with a newline, so the last line of one part and the
        // first of the next stay apart when counted.
        printed += resultLines(QString::fromUtf8(part.readAllStandardOutput()));
    }
    // Each part printed its own keywords only: together, each keyword once.
    EXPECT_EQ(printed.count(QLatin1Char('\n')), 16);

    // One run, in the file's order, line for line the unsplit run's.
    const CommandRun wholeRun = run({"history", "--history", whole, "--run", "1"});
    const CommandRun splitRun = run({"history", "--history", split, "--run", "1"});
    ASSERT_EQ(splitRun.status, 0) << splitRun.err.toStdString();
    EXPECT_EQ(splitRun.out, wholeRun.out);
    // The unsplit command used two jobs, yet its printed lines already follow the file's order, so
    // they can be compared with the history directly.
    EXPECT_EQ(splitRun.out, resultLines(one.out));
    const CommandRun wholeRuns = run({"history", "--history", whole});
    const CommandRun splitRuns = run({"history", "--history", split});
    ASSERT_EQ(splitRuns.out.count(QLatin1Char('\n')), 1) << splitRuns.out.toStdString();
    EXPECT_EQ(comparable(splitRuns.out), comparable(wholeRuns.out));
    EXPECT_TRUE(splitRuns.out.contains(QStringLiteral("\t16/16\t"))) << splitRuns.out.toStdString();
}

// Part 1/2 of 12 keywords holds the six at even indices. It is killed partway and then resumed,
// and the history is read before and after.
TEST_F(SplitRunsTest, AKilledPartResumedAddsExactlyWhatIsMissing)
{
    const QStringList keywords = manyKeywords(12);
    const QString file = keywordFile("twelve.txt", keywords);
    const QString url = database();
    const QStringList part1{"rank", "--history", url, "--shard", "1/2", "--run-tag", "t", "--address", kAddress, file};

    // Killed once three of its six keywords are printed (each kept before it is printed).
    QProcess doomed;
    TestSupport::startCommand(doomed, withConfig(part1), env());
    QString out;
    const QDeadlineTimer deadline(kBoundMs);
    // Ends at three lines, at the deadline or when the process has ended by itself; the assertion
    // after the loop tells the first from the other two.
    while (out.count(QLatin1Char('\n')) < 3 && !deadline.hasExpired() && doomed.state() != QProcess::NotRunning) {
        doomed.waitForReadyRead(1000);
        out += QString::fromUtf8(doomed.readAllStandardOutput());
    }
    ASSERT_GE(out.count(QLatin1Char('\n')), 3) << out.toStdString();
    // Killed, not asked to stop, so the command has no chance to save or tidy up anything.
    doomed.kill();
    doomed.waitForFinished(10000);

    // The part's history before the resume: what the killed one kept, and the rest missing.
    const CommandRun before = run({"history", "--history", url, "--run", "1"});
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    // The history lists all 12 keywords and marks those without a result, so the kept ones are the
    // difference: with 8 marked lines, 12 - 8 = 4 were kept.
    const int kept = int(before.out.count(QLatin1Char('\n')) - before.out.count(QStringLiteral("\t未查询\n")));
    ASSERT_GE(kept, 3);
    // All six kept would mean that the part was done before the kill, and the resume would have
    // nothing to prove.
    ASSERT_LT(kept, 6);
    EXPECT_EQ(before.out.count(QLatin1Char('\n')), 12);

    // The same arguments as before, with only the resume option added. With 4 kept, it must report
    // 2 keywords to check and print just those 2.
    const CommandRun resumed = run(part1 + QStringList{"--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err.toStdString();
    EXPECT_TRUE(resumed.err.contains(QStringLiteral("part 1/2: %1 of 12 keywords to check (%2 already in the run)")
                                         .arg(6 - kept)
                                         .arg(kept)))
        << resumed.err.toStdString();
    EXPECT_EQ(resultLines(resumed.out).count(QLatin1Char('\n')), 6 - kept);

    // Every keyword of the part once, in the file's order; the other part's still missing.
    const CommandRun after = run({"history", "--history", url, "--run", "1"});
    const QStringList lines = after.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 12) << after.out.toStdString();
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(lines[i].startsWith(keywords[i] + QLatin1Char('\t'))) << lines[i].toStdString();
        // Odd indices belong to part 2/2, which is never started here, so their lines must still
        // carry the mark for not checked.
        EXPECT_EQ(lines[i].endsWith(QStringLiteral("\t未查询")), i % 2 == 1) << lines[i].toStdString();
    }
    RankingHistory history;
    ASSERT_TRUE(history.open(url, RankingHistory::Mode::Read));
    EXPECT_EQ(history.entries(1).size(), 6);
    EXPECT_EQ(history.run(1)->checked, 6);
    // The part is complete but the run is not: 6 of 12 keywords are checked, so its state stays
    // Running.
    EXPECT_EQ(history.run(1)->state, HistoryRun::State::Running);
}

// One part sets up the run with its keyword list and address. Later parts under the same tag must
// match both, or they are turned away without adding anything.
TEST_F(SplitRunsTest, APartOfAnotherListAddressOrRegionIsRefused)
{
    const QString file = keywordFile("two.txt", {"鲜花", "英语培训"});
    const QString other = keywordFile("other.txt", {"鲜花", "机票"});
    const QString url = database();
    // The runner's own variable names the part.
    const CommandRun first = run({"rank", "--history", url, "--shard", "auto", "--shards", "2", "--run-tag", "t",
                                  "--address", kAddress, file},
                                 {{"JOB_COMPLETION_INDEX", "1"}});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(QStringLiteral("part 2/2: 1 of 2 keywords"))) << first.err.toStdString();
    EXPECT_EQ(resultLines(first.out), QStringLiteral("英语培训\t右侧:第3名,共8条 推广0条 链接5条\n"));

    // The first has as many keywords as the original list but another second one, so comparing the
    // number alone would let it in. The second has the right list and another address.
    for (const QStringList &wrong : {QStringList{"--address", kAddress, other},
                                     QStringList{"--address", "www.another.com", file}}) {
        // Asks for part 1/2, which nobody has taken yet, so the refusal can only come from the
        // list or the address.
        const CommandRun refused = run(QStringList{"rank", "--history", url, "--shard", "1/2", "--run-tag", "t"} + wrong);
        EXPECT_EQ(refused.status, 2) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("名为 t 的查询(第1次)"))) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    }
    const CommandRun runs = run({"history", "--history", url});
    // The refused parts neither opened a second run nor raised the count of checked keywords.
    EXPECT_EQ(runs.out.count(QLatin1Char('\n')), 1) << runs.out.toStdString();
    EXPECT_TRUE(runs.out.contains(QStringLiteral("\t1/2\t"))) << runs.out.toStdString();

    // A password in the address is refused before anything is checked, and never echoed.
    const QString withPassword = QString(url).replace(QStringLiteral("vantrel@"), QStringLiteral("vantrel:hunter2@"));
    // List and address are valid and no part is asked for, which leaves the password as the only
    // reason to refuse.
    const CommandRun password = run({"rank", "--history", withPassword, "--address", kAddress, file});
    EXPECT_EQ(password.status, 2);
    EXPECT_TRUE(password.out.isEmpty());
    EXPECT_TRUE(password.err.contains(QStringLiteral("PGPASSWORD"))) << password.err.toStdString();
    EXPECT_FALSE(password.err.contains(QStringLiteral("hunter2")));
}

// A lost history must not cost the user the ranking: the command goes on without the server,
// prints all its lines and reports the loss by its exit status. A later resume fills the gap.
TEST_F(SplitRunsTest, TheServerGoneInTheMiddleLosesTheHistoryNotTheRun)
{
    // A server of this test's own, stopped in the middle of the run.
    PgServer own;
    QString why;
    ASSERT_TRUE(own.start(&why)) << why.toStdString();
    // The shared server cannot be used here, since stopping it would take it away from the other
    // tests too.
    const QString url = own.createDatabase(QStringLiteral("gone"), &why);
    ASSERT_FALSE(url.isEmpty()) << why.toStdString();
    const QStringList keywords = manyKeywords(8);
    const QString file = keywordFile("eight.txt", keywords);

    QProcess ranking;
    TestSupport::startCommand(ranking, withConfig({"rank", "--history", url, "--run-tag", "t", "--address", kAddress, file}),
                              env());
    QString out;
    const QDeadlineTimer deadline(kBoundMs);
    // Two printed lines show that the run is under way and leave up to six of the eight keywords
    // for the time after the stop.
    while (out.count(QLatin1Char('\n')) < 2 && !deadline.hasExpired() && ranking.state() != QProcess::NotRunning) {
        ranking.waitForReadyRead(1000);
        out += QString::fromUtf8(ranking.readAllStandardOutput());
    }
    ASSERT_TRUE(own.stop(&why)) << why.toStdString();
    ASSERT_TRUE(ranking.waitForFinished(kBoundMs));
    // Adds what was printed after the loop, including the lines checked while the server was down.
    out += QString::fromUtf8(ranking.readAllStandardOutput());
    const QString err = QString::fromUtf8(ranking.readAllStandardError());

    // Every line printed, the status says the history was not kept, the reason said once.
    EXPECT_EQ(ranking.exitCode(), 6) << err.toStdString();
    EXPECT_EQ(resultLines(out).count(QLatin1Char('\n')), keywords.size()) << out.toStdString();
    // Several keywords follow the loss, and each could fail to be saved, but the message may
    // appear only once.
    EXPECT_EQ(err.count(QStringLiteral("排名历史无法保存")), 1) << err.toStdString();

    // Started again, the resume checks what the run does not hold.
    ASSERT_TRUE(own.start(&why)) << why.toStdString();
    // The old address and tag are used again, so the restarted server has to answer in the same
    // place and still hold the partial run.
    const CommandRun resumed = run({"rank", "--history", url, "--run-tag", "t", "--resume", "--address", kAddress, file});
    EXPECT_EQ(resumed.status, 0) << resumed.err.toStdString();
    const CommandRun after = run({"history", "--history", url, "--run", "1"});
    // The first command's output has all eight lines, some of which only the resume could store.
    // They match because the simulator gives the same answer when a keyword is checked again.
    EXPECT_EQ(after.out, resultLines(out));
}

} // namespace
