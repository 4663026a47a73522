/*
 * Turns the command line into one action and the process's exit code: help and version print and
 * return 0, a bad command line returns 2, and otherwise RunCommand() or RunProgram() supplies the
 * result.
 */
#include "CommandLine.h"
#include "Program.h"
#include "common/AppPaths.h"
#include "common/AppVersion.h"

#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    const CommandLine line = CommandLine::parse(arguments);
    switch (line.action) {
    case CommandLine::Action::Help: {
        // Set before the path is asked for, so the help names the file chosen on the command line.
        AppPaths::setSettingsFile(line.configFile);
        const QString file = AppPaths::settingsFile();
        std::fputs(CommandLine::usage().toUtf8().constData(), stdout);
        std::fputs(("\n" + CommandLine::settingsInUse(file, AppPaths::settingsOrigin(), QFileInfo::exists(file)))
                       .toUtf8().constData(), stdout);
        return 0;
    }
    case CommandLine::Action::Version:
        std::printf("%s\n", AppVersion.toUtf8().constData());
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "vantrel: %s\n\n%s", line.error.toUtf8().constData(),
                     CommandLine::usage().toUtf8().constData());
        return 2;
    case CommandLine::Action::Command:
    case CommandLine::Action::Gui:
        break;
    }

    // Must precede both calls below, which then find the chosen settings file; an empty value
    // keeps the default place.
    AppPaths::setSettingsFile(line.configFile);
    return line.action == CommandLine::Action::Command ? RunCommand(line, argc, argv)
                                                       : RunProgram(argc, argv);
}
