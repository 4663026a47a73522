#include "app/CommandLine.h"
#include "support/TestSupport.h"

#include <QProcess>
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

    const ProgramRun bad = runProgram({"--nonsense"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("unknown option --nonsense"));
}

} // namespace
