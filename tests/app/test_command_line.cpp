/*
 * Checks how the arguments become a CommandLine value, and how the built program acts on them.
 * CommandLine::parse takes the whole list, program name first, and returns an action with the
 * option fields, or the Error action with a message. A shard given as "auto" needs a second step:
 * resolveShard must follow a successful parse and works out the part from the environment it is
 * handed. Most tests call these functions directly, while the last one starts the program and
 * reads its exit code and output.
 */
#include "app/CommandLine.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reusing one variable is harmless because each parse returns a fresh value: keywords is true
// after the first "account" line and false again after the second. Option values may follow as the
// next argument or after an equals sign.
TEST(CommandLine, ParsesCommandsAndOptions)
{
    CommandLine line = CommandLine::parse({"vantrel"});
    EXPECT_EQ(line.action, CommandLine::Action::Gui);

    line = CommandLine::parse({"vantrel", "--config", "/tmp/a.ini"});
    // An option without a command still opens the window; it takes a command word to leave the Gui
    // action.
    EXPECT_EQ(line.action, CommandLine::Action::Gui);
    EXPECT_EQ(line.configFile, "/tmp/a.ini");

    line = CommandLine::parse({"vantrel", "markup", "--config=/tmp/b.ini", "http://x/"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_EQ(line.command, "markup");
    EXPECT_EQ(line.configFile, "/tmp/b.ini");
    EXPECT_EQ(line.positional, QStringList{"http://x/"});

    line = CommandLine::parse({"vantrel", "account", "--keywords", "--plan=1001"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_EQ(line.command, "account");
    EXPECT_TRUE(line.keywords);
    EXPECT_EQ(line.plan, "1001");
    line = CommandLine::parse({"vantrel", "account"});
    EXPECT_FALSE(line.keywords);
    EXPECT_TRUE(line.plan.isEmpty());
    // The account options belong to "account" alone.
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--keywords", "--address", "a", "f"}).action,
              CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "account", "--plan"}).action, CommandLine::Action::Error);

    // The markup command takes exactly one address, so none and two are both refused.
    EXPECT_EQ(CommandLine::parse({"vantrel", "markup"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "markup", "a", "b"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "--config"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "--bogus"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "frobnicate"}).action, CommandLine::Action::Error);
    // Order matters here: an unknown command before --help is an error, while --help first wins
    // over whatever word follows it.
    EXPECT_EQ(CommandLine::parse({"vantrel", "x", "--help"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "--help", "x"}).action, CommandLine::Action::Help);
}

TEST(CommandLine, CompetitorsNeedARun)
{
    CommandLine line = CommandLine::parse({"vantrel", "competitors", "--run", "3", "--keyword=鲜花", "--csv"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_EQ(line.command, "competitors");
    EXPECT_EQ(line.run, 3);
    EXPECT_EQ(line.keyword, QStringLiteral("鲜花"));
    EXPECT_TRUE(line.csv);
    line = CommandLine::parse({"vantrel", "competitors", "--keyword", "k"});
    EXPECT_EQ(line.action, CommandLine::Action::Error);
    // The message is compared whole, so rewording it in the parser means changing it here too.
    EXPECT_EQ(line.error, "competitors needs --run");
    // A run number must be at least 1, a stray word is refused, and so is an option that belongs
    // to another command.
    for (const QStringList &bad : {QStringList{"vantrel", "competitors", "--run", "0"},
                                   QStringList{"vantrel", "competitors", "--run", "1", "x"},
                                   QStringList{"vantrel", "competitors", "--run", "1", "--address", "a.com"}})
        EXPECT_EQ(CommandLine::parse(bad).action, CommandLine::Action::Error) << bad.join(' ').toStdString();
}

// The word has two roles: as an option it sets a flag on rank, as a command it stands alone and
// may name a run. Neither role accepts the other's extras, so "alerts --alerts" is refused.
TEST(CommandLine, AlertsForRankAndTheAlertsCommand)
{
    CommandLine line = CommandLine::parse({"vantrel", "rank", "--alerts", "--address", "a.com", "k.txt"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_TRUE(line.alerts);
    EXPECT_FALSE(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "k.txt"}).alerts);
    line = CommandLine::parse({"vantrel", "alerts"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_EQ(line.command, "alerts");
    // Zero stands for no run named. That is why an explicit "--run 0" is an error below: it could
    // not be told apart from leaving the option out.
    EXPECT_EQ(line.run, 0);
    EXPECT_EQ(CommandLine::parse({"vantrel", "alerts", "--run=4"}).run, 4);
    for (const QStringList &bad : {QStringList{"vantrel", "rank", "--alerts", "--no-history", "--address", "a.com", "k"},
                                   QStringList{"vantrel", "alerts", "--run", "0"},
                                   QStringList{"vantrel", "alerts", "--csv"},
                                   QStringList{"vantrel", "alerts", "--alerts"},
                                   QStringList{"vantrel", "alerts", "x"},
                                   QStringList{"vantrel", "history", "--alerts"}})
        EXPECT_EQ(CommandLine::parse(bad).action, CommandLine::Action::Error) << bad.join(' ').toStdString();
}

TEST(CommandLine, JobsForRankOnly)
{
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "k.txt"}).jobs, 1);
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--jobs", "8", "--address", "a.com", "k.txt"}).jobs, 8);
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--jobs=3", "--address", "a.com", "k.txt"}).jobs, 3);
    // 0 and 9 lie just outside the range of 1 to 8. The others are not whole numbers as written,
    // "2.0" included, and all five must give the same message.
    for (const char *bad : {"0", "9", "x", "", "2.0"}) {
        const CommandLine line = CommandLine::parse({"vantrel", "rank", "--jobs", bad, "--address", "a.com", "k.txt"});
        EXPECT_EQ(line.action, CommandLine::Action::Error) << bad;
        EXPECT_EQ(line.error, "--jobs takes a number from 1 to 8") << bad;
    }
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "k.txt", "--jobs"}).action,
              CommandLine::Action::Error);
    // Another command refuses the option even though 2 is a valid value.
    EXPECT_EQ(CommandLine::parse({"vantrel", "parse", "--jobs", "2", "--address", "a.com", "http://x/"}).action,
              CommandLine::Action::Error);
}

TEST(CommandLine, HelpKeepsTheSettingsFileWhereverItStands)
{
    // Help prints the settings file in use, so --config must be honoured on either side of it.
    // Once help is asked for, later mistakes no longer turn into errors: --bogus is passed over,
    // and a final --config without a value leaves /a.ini in place.
    const struct {
        QStringList arguments;
        QString config;
    } cases[] = {
        {{"vantrel", "--help"}, QString()},
        {{"vantrel", "--config", "/a.ini", "--help"}, "/a.ini"},
        {{"vantrel", "--help", "--config", "/b.ini"}, "/b.ini"},
        {{"vantrel", "-h", "--config=/c.ini", "--bogus"}, "/c.ini"},
        {{"vantrel", "--config=/a.ini", "--help", "--config"}, "/a.ini"},
    };
    for (const auto &c : cases) {
        const CommandLine line = CommandLine::parse(c.arguments);
        EXPECT_EQ(line.action, CommandLine::Action::Help) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(line.configFile, c.config) << c.arguments.join(' ').toStdString();
    }
}

// A part of a split run: given, or from the variables each job runner sets.
TEST(CommandLine, APartOfTheListGivenOrFromTheJobRunner)
{
    // Carries the run tag that a shard needs, so the cases below fail or pass on the shard alone.
    // The options are appended after the file name, which the parser must accept.
    const QStringList rank{"vantrel", "rank", "--address", "a.com", "--run-tag", "t", "k.txt"};
    CommandLine line = CommandLine::parse(rank + QStringList{"--shard", "2/4"});
    ASSERT_EQ(line.action, CommandLine::Action::Command) << line.error.toStdString();
    EXPECT_EQ(line.shard, 2);
    EXPECT_EQ(line.shards, 4);
    // Parts count from 1, so of four parts 0 and 5 are out of range. The rest lack the slash, the
    // digits or a possible total.
    for (const char *bad : {"0/4", "5/4", "2", "a/b", "2/0"})
        EXPECT_EQ(CommandLine::parse(rank + QStringList{"--shard", bad}).action, CommandLine::Action::Error) << bad;
    // A part kept as a run of its own, or resumed without a run to resume, is refused.
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "--shard", "1/2", "k.txt"}).error,
              "--shard needs --run-tag (or --no-history)");
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "--resume", "k.txt"}).error,
              "--resume needs --run-tag");
    // Without history no run is kept that the parts would have to share, so the tag may be left
    // out.
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "--shard", "1/2", "--no-history", "k.txt"})
                  .action,
              CommandLine::Action::Command);

    // With no minimum given, Slurm's is taken as 0, so task 2 becomes part 3. With a minimum of 1,
    // task 4 becomes 4 - 1 + 1 = 4. Slurm also supplies the total, whereas the Indexed Job and
    // parallel cases need --shards for it.
    const struct {
        const char *runner;
        QHash<QString, QString> environment;
        int shards; // --shards
        // The expected part, counted from 1, and the total. An Indexed Job's index 4 would be part
        // 5 of 4, so that row expects a refusal.
        int k, n;   // 0: refused
    } cases[] = {
        // Kubernetes numbers an Indexed Job's pods from 0.
        {"Indexed Job, first", {{"JOB_COMPLETION_INDEX", "0"}}, 4, 1, 4},
        {"Indexed Job, last", {{"JOB_COMPLETION_INDEX", "3"}}, 4, 4, 4},
        {"Indexed Job past --shards", {{"JOB_COMPLETION_INDEX", "4"}}, 4, 0, 0},
        {"Indexed Job without --shards", {{"JOB_COMPLETION_INDEX", "1"}}, 0, 0, 0},
        // Slurm numbers as the array's range says: counted from its first.
        {"Slurm 0-3", {{"SLURM_ARRAY_TASK_ID", "0"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "0"}}, 0, 1, 4},
        {"Slurm 1-4", {{"SLURM_ARRAY_TASK_ID", "4"}, {"SLURM_ARRAY_TASK_COUNT", "4"}, {"SLURM_ARRAY_TASK_MIN", "1"}}, 0, 4, 4},
        {"Slurm without its minimum", {{"SLURM_ARRAY_TASK_ID", "2"}, {"SLURM_ARRAY_TASK_COUNT", "4"}}, 0, 3, 4},
        {"Slurm without a count", {{"SLURM_ARRAY_TASK_ID", "2"}}, 0, 0, 0},
        // GNU parallel's sequence numbers start at 1.
        {"parallel, first", {{"PARALLEL_SEQ", "1"}}, 3, 1, 3},
        {"parallel, last", {{"PARALLEL_SEQ", "3"}}, 3, 3, 3},
        {"parallel past --shards", {{"PARALLEL_SEQ", "4"}}, 3, 0, 0},
        {"no runner", {{"HOME", "/root"}}, 4, 0, 0},
    };
    for (const auto &c : cases) {
        QStringList arguments = rank + QStringList{"--shard", "auto"};
        if (c.shards > 0)
            arguments << "--shards" << QString::number(c.shards);
        CommandLine parsed = CommandLine::parse(arguments);
        // Parsing "auto" succeeds even in the rows that are refused later, because the part can't
        // be known before the environment is read. The refusal has to come from resolveShard.
        ASSERT_EQ(parsed.action, CommandLine::Action::Command) << c.runner << parsed.error.toStdString();
        // The variables are handed over as a map, so the test leaves its own process environment
        // alone and does not depend on the runner it happens to run under.
        const bool resolved = parsed.resolveShard(c.environment);
        EXPECT_EQ(resolved, c.k != 0) << c.runner << ": " << parsed.error.toStdString();
        if (c.k != 0) {
            EXPECT_EQ(parsed.shard, c.k) << c.runner;
            EXPECT_EQ(parsed.shards, c.n) << c.runner;
        } else {
            // A refusal must explain itself in the error text; the shard fields are not checked
            // then.
            EXPECT_FALSE(parsed.error.isEmpty()) << c.runner;
        }
    }
}

struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

// Runs the program from the test's binary folder and keeps its two output streams apart, so a test
// can tell an answer from a complaint. A start that fails or a run past 30 seconds is recorded as
// a failure, but the function still returns, and the exit code then says nothing useful. Arguments
// go over as a list without a shell, so they need no quoting.
ProgramRun runProgram(const QStringList &arguments)
{
    QProcess process;
    process.start(TestSupport::binDir() + "/vantrel", arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(CommandLine, ProgramAnswersVersionHelpAndBadUsage)
{
    const ProgramRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "V1.3\n");

    const ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--config FILE"));

    // A program in a writable folder of its own keeps its settings beside itself.
    EXPECT_TRUE(help.out.contains("\nSettings file: " + TestSupport::binDir() + "/Config.ini (beside the program"))
        << help.out.toStdString();
    QTemporaryDir dir;
    // The folder "shop" is never created, so the file can't exist. Help must still name it, and
    // say that the first save will make it.
    const QString config = dir.filePath("shop/Config.ini");
    const ProgramRun named = runProgram({"--help", "--config", config});
    EXPECT_TRUE(named.out.endsWith("\nSettings file: " + config + " (given by --config; made by the first save)\n"))
        << named.out.toStdString();

    const ProgramRun bad = runProgram({"--nonsense"});
    // Bad usage has its own exit code, 2, and its message goes to the error stream, so a script
    // can notice it without reading the normal output.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown option --nonsense"));
}

} // namespace
