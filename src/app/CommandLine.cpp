#include "CommandLine.h"

namespace {

struct CommandSpec {
    const char *name;
    int positionalCount;
    bool takesAddress;
    bool takesRegion;
    bool takesAccountOptions = false;
};

const CommandSpec kCommands[] = {
    {"markup", 1, false, false},
    {"parse", 1, true, false},
    {"rank", 1, true, true},
    {"account", 0, false, false, true},
};

const CommandSpec *findCommand(const QString &word)
{
    for (const CommandSpec &spec : kCommands) {
        if (word == QLatin1String(spec.name))
            return &spec;
    }
    return nullptr;
}

// The last --config from `from` on, or `current` when there is none.
QString configAfter(const QStringList &arguments, int from, QString current)
{
    for (int i = from; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.startsWith(QLatin1String("--config=")))
            current = arg.mid(int(qstrlen("--config=")));
        else if (arg == QLatin1String("--config") && i + 1 < arguments.size())
            current = arguments[++i];
    }
    return current;
}

CommandLine failure(const QString &message)
{
    CommandLine line;
    line.action = CommandLine::Action::Error;
    line.error = message;
    return line;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    const CommandSpec *spec = nullptr;

    // arguments[0] is the program itself.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        auto takeValue = [&](QString &target) {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0) {
                target = arg.mid(eq + 1);
                return true;
            }
            if (i + 1 >= arguments.size())
                return false;
            target = arguments[++i];
            return true;
        };
        const QString name = arg.section(QLatin1Char('='), 0, 0);

        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // The help names the settings file in use, so a --config after it counts too.
            line.action = Action::Help;
            line.configFile = configAfter(arguments, i + 1, line.configFile);
            return line;
        }
        if (arg == QLatin1String("--version") || arg == QLatin1String("-v")) {
            line.action = Action::Version;
            return line;
        }
        if (name == QLatin1String("--config")) {
            if (!takeValue(line.configFile) || line.configFile.isEmpty())
                return failure(QStringLiteral("--config needs a file name"));
        } else if (name == QLatin1String("--address") && spec && spec->takesAddress) {
            if (!takeValue(line.address))
                return failure(QStringLiteral("--address needs a display address"));
        } else if (name == QLatin1String("--region") && spec && spec->takesRegion) {
            if (!takeValue(line.region))
                return failure(QStringLiteral("--region needs a region name"));
        } else if (arg == QLatin1String("--keywords") && spec && spec->takesAccountOptions) {
            line.keywords = true;
        } else if (name == QLatin1String("--plan") && spec && spec->takesAccountOptions) {
            if (!takeValue(line.plan) || line.plan.isEmpty())
                return failure(QStringLiteral("--plan needs a plan id"));
        } else if (arg.startsWith(QLatin1String("--"))) {
            return failure(QStringLiteral("unknown option %1").arg(arg));
        } else if (!spec && line.positional.isEmpty()) {
            spec = findCommand(arg);
            if (!spec)
                return failure(QStringLiteral("unknown command %1").arg(arg));
            line.command = arg;
            line.action = Action::Command;
        } else {
            line.positional << arg;
        }
    }

    if (spec && line.positional.size() != spec->positionalCount)
        return failure(QStringLiteral("%1 takes %2 argument(s)").arg(line.command).arg(spec->positionalCount));
    if (spec && spec->takesAddress && line.address.isEmpty())
        return failure(QStringLiteral("%1 needs --address").arg(line.command));
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  vantrel [--config FILE]            start the program\n"
        "  vantrel markup [--config FILE] URL\n"
        "        load URL headless and print its body HTML in the legacy markup\n"
        "  vantrel parse [--config FILE] --address ADDR URL\n"
        "        load a results page headless and print its result line\n"
        "  vantrel rank [--config FILE] --address ADDR [--region NAME] KEYWORDS_FILE\n"
        "        check the ranking of every keyword of the file headless; region\n"
        "        \"当前\" (default) uses the public search, another region the\n"
        "        console preview of the signed-in profile beside the settings file\n"
        "  vantrel account [--config FILE] [--keywords] [--plan ID]\n"
        "        print the plans of the signed-in account (\"plan id TAB plan name\"),\n"
        "        with --keywords every keyword (\"plan id TAB unit id TAB unit name\n"
        "        TAB keyword\"); --plan ID reads that plan only\n"
        "  vantrel --help | --version\n"
        "\n"
        "Options:\n"
        "  --config FILE   settings file; without it Config.ini beside the program\n"
        "                  when its folder is writable, else\n"
        "                  $XDG_CONFIG_HOME/Vantrel/Config.ini (~/.config/Vantrel);\n"
        "                  the browser data lives in a folder beside it\n"
        "\n"
        "Exit status: 0 done, 2 wrong usage, 3 page not loaded in time (account: a list\n"
        "not read after its retries), 4 not signed in.\n");
}

QString CommandLine::settingsInUse(const QString &file, AppPaths::SettingsOrigin origin, bool exists)
{
    QString where;
    switch (origin) {
    case AppPaths::SettingsOrigin::Option:
        where = QStringLiteral("given by --config");
        break;
    case AppPaths::SettingsOrigin::BesideProgram:
        where = QStringLiteral("beside the program");
        break;
    case AppPaths::SettingsOrigin::UserFolder:
        where = QStringLiteral("in your configuration folder");
        break;
    }
    if (!exists)
        where += QStringLiteral("; made by the first save");
    return QStringLiteral("Settings file: %1 (%2)\n").arg(file, where);
}
