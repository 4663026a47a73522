#include "app/CommandLine.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, ParsesCommandsAndOptions)
{
    CommandLine line = CommandLine::parse({"vantrel"});
    EXPECT_EQ(line.action, CommandLine::Action::Gui);

    line = CommandLine::parse({"vantrel", "--config", "/tmp/a.ini"});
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

    EXPECT_EQ(CommandLine::parse({"vantrel", "markup"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "markup", "a", "b"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "--config"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "--bogus"}).action, CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "frobnicate"}).action, CommandLine::Action::Error);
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
    EXPECT_EQ(line.error, "competitors needs --run");
    for (const QStringList &bad : {QStringList{"vantrel", "competitors", "--run", "0"},
                                   QStringList{"vantrel", "competitors", "--run", "1", "x"},
                                   QStringList{"vantrel", "competitors", "--run", "1", "--address", "a.com"}})
        EXPECT_EQ(CommandLine::parse(bad).action, CommandLine::Action::Error) << bad.join(' ').toStdString();
}

TEST(CommandLine, AlertsForRankAndTheAlertsCommand)
{
    CommandLine line = CommandLine::parse({"vantrel", "rank", "--alerts", "--address", "a.com", "k.txt"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_TRUE(line.alerts);
    EXPECT_FALSE(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "k.txt"}).alerts);
    line = CommandLine::parse({"vantrel", "alerts"});
    EXPECT_EQ(line.action, CommandLine::Action::Command);
    EXPECT_EQ(line.command, "alerts");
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
    for (const char *bad : {"0", "9", "x", "", "2.0"}) {
        const CommandLine line = CommandLine::parse({"vantrel", "rank", "--jobs", bad, "--address", "a.com", "k.txt"});
        EXPECT_EQ(line.action, CommandLine::Action::Error) << bad;
        EXPECT_EQ(line.error, "--jobs takes a number from 1 to 8") << bad;
    }
    EXPECT_EQ(CommandLine::parse({"vantrel", "rank", "--address", "a.com", "k.txt", "--jobs"}).action,
              CommandLine::Action::Error);
    EXPECT_EQ(CommandLine::parse({"vantrel", "parse", "--jobs", "2", "--address", "a.com", "http://x/"}).action,
              CommandLine::Action::Error);
}

TEST(CommandLine, HelpKeepsTheSettingsFileWhereverItStands)
{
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

struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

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
    const QString config = dir.filePath("shop/Config.ini");
    const ProgramRun named = runProgram({"--help", "--config", config});
    EXPECT_TRUE(named.out.endsWith("\nSettings file: " + config + " (given by --config; made by the first save)\n"))
        << named.out.toStdString();

    const ProgramRun bad = runProgram({"--nonsense"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown option --nonsense"));
}

} // namespace
