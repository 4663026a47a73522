#include "CommandLine.h"

namespace {

// The options a command takes besides --config.
enum Option : unsigned {
    Address = 1 << 0,
    Region = 1 << 1,
    Jobs = 1 << 2,
    NoHistory = 1 << 3,
    Keyword = 1 << 4,
    Run = 1 << 5,
    Csv = 1 << 6,
    AccountKeywords = 1 << 7,
    Plan = 1 << 8,
    Alerts = 1 << 9,
};

struct CommandSpec {
    const char *name;
    int positionalCount;
    unsigned options;
    bool needsAddress;
    bool needsRun = false;
};

const CommandSpec kCommands[] = {
    {"markup", 1, 0, false},
    {"parse", 1, Address, true},
    {"rank", 1, Address | Region | Jobs | NoHistory | Alerts, true},
    {"history", 0, Keyword | Run | Csv, false},
    {"competitors", 0, Keyword | Run | Csv, false, true},
    {"alerts", 0, Run, false},
    {"account", 0, AccountKeywords | Plan, false},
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
        auto takes = [&spec](Option option) { return spec && (spec->options & option); };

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
        } else if (name == QLatin1String("--address") && takes(Address)) {
            if (!takeValue(line.address))
                return failure(QStringLiteral("--address needs a display address"));
        } else if (name == QLatin1String("--region") && takes(Region)) {
            if (!takeValue(line.region))
                return failure(QStringLiteral("--region needs a region name"));
        } else if (arg == QLatin1String("--no-history") && takes(NoHistory)) {
            line.noHistory = true;
        } else if (arg == QLatin1String("--alerts") && takes(Alerts)) {
            line.alerts = true;
        } else if (name == QLatin1String("--keyword") && takes(Keyword)) {
            if (!takeValue(line.keyword) || line.keyword.isEmpty())
                return failure(QStringLiteral("--keyword needs a keyword"));
        } else if (name == QLatin1String("--run") && takes(Run)) {
            QString value;
            bool ok = false;
            line.run = takeValue(value) ? value.toLongLong(&ok) : 0;
            if (!ok || line.run < 1)
                return failure(QStringLiteral("--run takes a run number"));
        } else if (arg == QLatin1String("--csv") && takes(Csv)) {
            line.csv = true;
        } else if (name == QLatin1String("--jobs") && takes(Jobs)) {
            QString value;
            bool ok = false;
            line.jobs = takeValue(value) ? value.toInt(&ok) : 0;
            if (!ok || line.jobs < 1 || line.jobs > kMaxJobs)
                return failure(QStringLiteral("--jobs takes a number from 1 to %1").arg(kMaxJobs));
        } else if (arg == QLatin1String("--keywords") && takes(AccountKeywords)) {
            line.keywords = true;
        } else if (name == QLatin1String("--plan") && takes(Plan)) {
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
    if (spec && spec->needsAddress && line.address.isEmpty())
        return failure(QStringLiteral("%1 needs --address").arg(line.command));
    if (spec && spec->needsRun && line.run == 0)
        return failure(QStringLiteral("%1 needs --run").arg(line.command));
    // Alerts compare the run with the history: a run kept out of it has none.
    if (line.alerts && line.noHistory)
        return failure(QStringLiteral("--alerts needs the history: leave out --no-history"));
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
        "  vantrel rank [--config FILE] --address ADDR [--region NAME] [--jobs N]\n"
        "               [--no-history] [--alerts] KEYWORDS_FILE\n"
        "        check the ranking of every keyword of the file headless; region\n"
        "        \"当前\" (default) uses the public search, another region the\n"
        "        console preview of the signed-in profile beside the settings file;\n"
        "        the run goes into the ranking history unless --no-history;\n"
        "        the run's alerts (--alerts) follow on standard error, as vantrel\n"
        "        alerts prints them, and go to the chat robot the settings name\n"
        "  vantrel history [--config FILE] [--keyword K] [--run N] [--csv]\n"
        "        print the ranking history: the runs, one run's keywords (--run),\n"
        "        a keyword over the runs (--keyword); --csv: as CSV (the whole\n"
        "        history without --run and --keyword)\n"
        "  vantrel competitors [--config FILE] --run N [--keyword K] [--csv]\n"
        "        print the run's competitor sites (\"site TAB keywords TAB above TAB\n"
        "        first\"), or with --keyword every ad of that keyword's page (\"block\n"
        "        TAB position TAB address\", \"*\" after your own); --csv: as CSV\n"
        "  vantrel alerts [--config FILE] [--run N]\n"
        "        print the alerts of a run (the newest without --run): \"keyword TAB\n"
        "        rule TAB previous line TAB this line\", the site as a fifth field for\n"
        "        overtaken; rules drop, left-promoted, lost, failed, overtaken\n"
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
        "                  the browser data and the ranking history live\n"
        "                  beside it\n"
        "  --jobs N        rank: check N keywords at once in N panes (1 to 8,\n"
        "                  default 1); the output keeps the file's order\n"
        "\n"
        "Exit status: 0 done, 1 no such run or keyword in the history, 2 wrong usage,\n"
        "3 page not loaded in time (rank: at least one keyword's check failed, all\n"
        "lines printed and kept all the same; account: a list not read after its\n"
        "retries), 4 not signed in, 5 history file not readable, 10 rank --alerts:\n"
        "the run raised at least one alert.\n");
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
