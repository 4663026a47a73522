/*
 * Turns the argument list into one CommandLine value, or into one whose action is Error with the
 * reason in its text. A table row per command says which options and how many positional arguments
 * it takes; parse reads the words against that row, then checks the combinations once all are
 * known. With --shard auto the part is still open after parse, and resolveShard has to fill it in
 * from the environment before shard and shards mean anything. The remaining functions build the
 * help text.
 */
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
    // This bit is for --keywords, a plain switch; Keyword above is for --keyword, which takes a
    // value.
    AccountKeywords = 1 << 7,
    Plan = 1 << 8,
    History = 1 << 9,
    // This one bit admits --shard, --shards, --run-tag and --resume together.
    Shard = 1 << 10,
    Alerts = 1 << 11,
};

// One row of the command table. The positional count is exact, not a minimum, and options is a set
// of Option bits; an option whose bit is not set is refused as unknown for that command.
struct CommandSpec {
    const char *name;
    int positionalCount;
    unsigned options;
    bool needsAddress;
    bool needsRun = false;
};

// Adding a command here makes parse accept it. needsRun is the last member and defaults to false,
// so only competitors spells it out.
const CommandSpec kCommands[] = {
    {"markup", 1, 0, false},
    {"parse", 1, Address, true},
    {"rank", 1, Address | Region | Jobs | NoHistory | Alerts | History | Shard, true},
    {"history", 0, Keyword | Run | Csv | History, false},
    {"competitors", 0, Keyword | Run | Csv | History, false, true},
    {"alerts", 0, Run | History, false},
    {"account", 0, AccountKeywords | Plan, false},
};

// Matches the whole word, case included. The pointer leads into the static table, so it stays
// valid and nobody frees it; null means there is no such command.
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
    // Both spellings count, and a later one replaces an earlier one. A --config at the very end
    // without a value is passed over here, whereas parse reports it as an error: the help should
    // still appear.
    for (int i = from; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg.startsWith(QLatin1String("--config=")))
            current = arg.mid(int(qstrlen("--config=")));
        else if (arg == QLatin1String("--config") && i + 1 < arguments.size())
            current = arguments[++i];
    }
    return current;
}

// Starts from a fresh CommandLine, so nothing read before the error reaches the caller except
// through the message.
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
        // Accepts "--jobs=4" and "--jobs 4". The second form moves i on, so the loop does not read
        // the value again as a word of its own. False means that no argument was left; "--plan="
        // gives true with an empty value, which is why options that need text also test for
        // emptiness.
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
        // Options with a value are compared by name, the part before the first '='. Switches are
        // compared by the whole argument instead, so "--csv=1" matches nothing and ends as an
        // unknown option.
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        // False until the command word has been read, so "--jobs 2 rank FILE" is refused while
        // "rank --jobs 2 FILE" works. Help, version and --config do not ask this and may stand
        // before the command.
        auto takes = [&spec](Option option) { return spec && (spec->options & option); };

        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // The help names the settings file in use, so a --config after it counts too.
            line.action = Action::Help;
            line.configFile = configAfter(arguments, i + 1, line.configFile);
            return line;
        }
        // Like the help, this returns at once and skips the checks after the loop, but an error in
        // an earlier argument has already won.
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
            // A missing value leaves ok false, so it ends in the same message as text that is not
            // a number. Zero is refused because run uses 0 for "not given".
            line.run = takeValue(value) ? value.toLongLong(&ok) : 0;
            if (!ok || line.run < 1)
                return failure(QStringLiteral("--run takes a run number"));
        } else if (arg == QLatin1String("--csv") && takes(Csv)) {
            line.csv = true;
        } else if (name == QLatin1String("--jobs") && takes(Jobs)) {
            QString value;
            bool ok = false;
            line.jobs = takeValue(value) ? value.toInt(&ok) : 0;
            // The upper limit is checked here as well: 8 passes, 9 is an error rather than being
            // cut down to 8.
            if (!ok || line.jobs < 1 || line.jobs > kMaxJobs)
                return failure(QStringLiteral("--jobs takes a number from 1 to %1").arg(kMaxJobs));
        } else if (arg == QLatin1String("--keywords") && takes(AccountKeywords)) {
            line.keywords = true;
        } else if (name == QLatin1String("--plan") && takes(Plan)) {
            if (!takeValue(line.plan) || line.plan.isEmpty())
                return failure(QStringLiteral("--plan needs a plan id"));
        } else if (name == QLatin1String("--history") && takes(History)) {
            if (!takeValue(line.history) || line.history.trimmed().isEmpty())
                return failure(QStringLiteral("--history needs a file or a postgresql:// address"));
        } else if (name == QLatin1String("--shard") && takes(Shard)) {
            QString value;
            if (!takeValue(value))
                return failure(QStringLiteral("--shard takes K/N or auto"));
            // Only noted here; shard stays 0 until resolveShard has looked at the environment.
            if (value == QLatin1String("auto")) {
                line.shardAuto = true;
            } else {
                bool okK = false, okN = false;
                // "2/4" gives shard 2 of 4. The second section runs to the end of the text, so
                // "2/4/8" leaves "4/8", which is no number, and "3" leaves an empty count; both
                // are refused.
                line.shard = value.section(QLatin1Char('/'), 0, 0).toInt(&okK);
                line.shards = value.section(QLatin1Char('/'), 1).toInt(&okN);
                if (!okK || !okN || line.shards < 1 || line.shard < 1 || line.shard > line.shards)
                    return failure(QStringLiteral("--shard takes K/N (1 <= K <= N) or auto"));
            }
        } else if (name == QLatin1String("--shards") && takes(Shard)) {
            // Kept as a bare count. Whether --shard auto goes with it is checked after the loop,
            // since the two may come in either order.
            QString value;
            bool ok = false;
            line.shards = takeValue(value) ? value.toInt(&ok) : 0;
            if (!ok || line.shards < 1)
                return failure(QStringLiteral("--shards takes a number of parts"));
        } else if (name == QLatin1String("--run-tag") && takes(Shard)) {
            if (!takeValue(line.runTag) || line.runTag.trimmed().isEmpty())
                return failure(QStringLiteral("--run-tag needs a name"));
        } else if (arg == QLatin1String("--resume") && takes(Shard)) {
            line.resume = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Reached by misspelt options and by real ones the command does not take. Words with a
            // single dash pass on to the branches below, apart from -h and -v.
            return failure(QStringLiteral("unknown option %1").arg(arg));
        } else if (!spec && line.positional.isEmpty()) {
            // The first word that is not an option names the command; the later ones are its
            // positional arguments.
            spec = findCommand(arg);
            if (!spec)
                return failure(QStringLiteral("unknown command %1").arg(arg));
            line.command = arg;
            line.action = Action::Command;
        } else {
            line.positional << arg;
        }
    }

    // These checks wait until the loop is over because options may follow the positional
    // arguments. With no command word spec is null, and the line keeps its action Gui.
    if (spec && line.positional.size() != spec->positionalCount)
        return failure(QStringLiteral("%1 takes %2 argument(s)").arg(line.command).arg(spec->positionalCount));
    if (spec && spec->needsAddress && line.address.isEmpty())
        return failure(QStringLiteral("%1 needs --address").arg(line.command));
    // A run of 0 can only mean that --run was absent, since the loop refuses values below 1.
    if (spec && spec->needsRun && line.run == 0)
        return failure(QStringLiteral("%1 needs --run").arg(line.command));
    // Alerts compare the run with the history: a run kept out of it has none.
    if (line.alerts && line.noHistory)
        return failure(QStringLiteral("--alerts needs the history: leave out --no-history"));
    // A part of a list kept as a run of its own would be no use to anybody.
    if ((line.shard > 0 || line.shardAuto) && line.runTag.isEmpty() && !line.noHistory)
        return failure(QStringLiteral("--shard needs --run-tag (or --no-history)"));
    // Resuming leaves out what the tagged run already holds, so without a tag there is nothing to
    // compare with.
    if (line.resume && line.runTag.isEmpty())
        return failure(QStringLiteral("--resume needs --run-tag"));
    if (line.noHistory && (!line.runTag.isEmpty() || !line.history.isEmpty()))
        return failure(QStringLiteral("--no-history keeps no run: not with --run-tag or --history"));
    // --shard K/N sets both numbers, so a count with neither a part nor auto can only come from
    // --shards.
    if (!line.shardAuto && line.shard == 0 && line.shards > 0)
        return failure(QStringLiteral("--shards goes with --shard auto"));
    return line;
}

// Finds this process's part when --shard auto was given, and is a successful no-op otherwise. The
// first variable present decides, in the order Kubernetes, Slurm, GNU parallel; the others are
// then not consulted. Each branch yields a 0-based index and a count, which are checked together
// below. On failure the action becomes Error with a reason, while shard and shards keep their
// values.
bool CommandLine::resolveShard(const QHash<QString, QString> &environment)
{
    if (!shardAuto)
        return true;
    // A variable that is not set reads as empty text, which fails the conversion, so ok covers
    // both missing and malformed values.
    auto number = [&environment](const char *name, bool *ok) {
        return environment.value(QLatin1String(name)).trimmed().toInt(ok);
    };
    bool ok = false, okCount = false;
    int index = 0;  // 0-based
    int count = shards;
    QString from;
    // Presence is what counts: a variable that is set but empty still selects its branch and then
    // fails the checks instead of falling through to the next runner.
    if (environment.contains(QStringLiteral("JOB_COMPLETION_INDEX"))) {
        // Kubernetes' Indexed Job: 0 to completions - 1.
        from = QStringLiteral("JOB_COMPLETION_INDEX");
        index = number("JOB_COMPLETION_INDEX", &ok);
        // This variable gives the index alone, so the count has to come from --shards.
        okCount = count > 0;
    } else if (environment.contains(QStringLiteral("SLURM_ARRAY_TASK_ID"))) {
        // Slurm numbers the tasks as the array's range says (--array=0-3 or 1-4):
        // counted from the range's first.
        from = QStringLiteral("SLURM_ARRAY_TASK_ID");
        bool okMin = true;
        const int first = environment.contains(QStringLiteral("SLURM_ARRAY_TASK_MIN"))
                              ? number("SLURM_ARRAY_TASK_MIN", &okMin)
                              : 0;
        // With --array=1-4, task 3 gives 3 - 1 = 2, the third part. Without a minimum the ids are
        // taken to start at 0.
        index = number("SLURM_ARRAY_TASK_ID", &ok) - first;
        // An unreadable minimum would shift the index unnoticed, so it spoils the index too.
        ok = ok && okMin;
        // Slurm's own count replaces whatever --shards said.
        count = number("SLURM_ARRAY_TASK_COUNT", &okCount);
    } else if (environment.contains(QStringLiteral("PARALLEL_SEQ"))) {
        // GNU parallel: the job's sequence number, from 1.
        from = QStringLiteral("PARALLEL_SEQ");
        // Sequence number 1 becomes index 0. With --shards 4 the fifth job gets index 4 and is
        // refused below.
        index = number("PARALLEL_SEQ", &ok) - 1;
        okCount = count > 0;
    } else {
        action = Action::Error;
        error = QStringLiteral("--shard auto: none of JOB_COMPLETION_INDEX, SLURM_ARRAY_TASK_ID or PARALLEL_SEQ is set");
        return false;
    }
    // The count is judged before the index, so that a forgotten --shards is named as such and not
    // reported as an index outside 0 parts.
    if (!okCount || count < 1) {
        action = Action::Error;
        error = from == QLatin1String("SLURM_ARRAY_TASK_ID")
            ? QStringLiteral("--shard auto: SLURM_ARRAY_TASK_COUNT is not set")
            : QStringLiteral("--shard auto with %1 needs --shards N").arg(from);
        return false;
    }
    // Valid indexes are 0 to count - 1; with 4 parts, 3 passes and 4 does not.
    if (!ok || index < 0 || index >= count) {
        action = Action::Error;
        error = QStringLiteral("--shard auto: %1=%2 is not a part of %3")
                    .arg(from, environment.value(from))
                    .arg(count);
        return false;
    }
    // Back to the 1-based K of K/N: index 2 of 4 is stored as shard 3, shards 4, just as --shard
    // 3/4 would be.
    shard = index + 1;
    shards = count;
    return true;
}

// The text is fixed, so it has to be kept in step by hand: the limit of --jobs is written out here
// and not taken from kMaxJobs, and the exit statuses repeat what the commands return.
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
        "               [--no-history] [--alerts] [--history URL]\n"
        "               [--shard K/N | --shard auto [--shards N]]\n"
        "               [--run-tag TAG [--resume]] KEYWORDS_FILE\n"
        "        check the ranking of every keyword of the file headless; region\n"
        "        \"当前\" (default) uses the public search, another region the\n"
        "        console preview of the signed-in profile beside the settings file;\n"
        "        the run goes into the ranking history unless --no-history;\n"
        "        the run's alerts (--alerts) follow on standard error, as vantrel\n"
        "        alerts prints them, and go to the chat robot the settings name\n"
        "        --shard K/N: only the keywords whose 0-based line index i has\n"
        "        i mod N = K-1; --shard auto takes K and N from the job runner\n"
        "        (JOB_COMPLETION_INDEX or PARALLEL_SEQ with --shards N,\n"
        "        SLURM_ARRAY_TASK_ID with SLURM_ARRAY_TASK_COUNT); --run-tag TAG:\n"
        "        every part writes into the one run named TAG (same file, address\n"
        "        and region, else exit 2); --resume: only the keywords of this\n"
        "        part that run TAG does not hold yet\n"
        "  vantrel history [--config FILE] [--history URL] [--keyword K] [--run N]\n"
        "                  [--csv]\n"
        "        print the ranking history: the runs, one run's keywords (--run),\n"
        "        a keyword over the runs (--keyword); --csv: as CSV (the whole\n"
        "        history without --run and --keyword); a run shared by several\n"
        "        parts lists its keywords no part has checked yet as \"未查询\"\n"
        "  vantrel competitors [--config FILE] [--history URL] --run N [--keyword K]\n"
        "                      [--csv]\n"
        "        print the run's competitor sites (\"site TAB keywords TAB above TAB\n"
        "        first\"), or with --keyword every ad of that keyword's page (\"block\n"
        "        TAB position TAB address\", \"*\" after your own); --csv: as CSV\n"
        "  vantrel alerts [--config FILE] [--history URL] [--run N]\n"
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
        "  --history URL   rank, history, competitors: the ranking history to use,\n"
        "                  a file or postgresql://USER@HOST[:PORT]/DBNAME (the\n"
        "                  password from PGPASSWORD or ~/.pgpass); without it the\n"
        "                  setting History of section \"选项\", else the file beside\n"
        "                  the settings file\n"
        "  --jobs N        rank: check N keywords at once in N panes (1 to 8,\n"
        "                  default 1); the output keeps the file's order\n"
        "\n"
        "Exit status: 0 done, 1 no such run or keyword in the history, 2 wrong usage,\n"
        "3 page not loaded in time (rank: at least one keyword's check failed, all\n"
        "lines printed and kept all the same; account: a list not read after its\n"
        "retries), 4 not signed in, 5 history file not readable (rank --alerts: the\n"
        "run could not be compared with it), 6 rank: the lines\n"
        "are printed but the history could not be kept (run the part again with\n"
        "--resume), 10 rank --alerts: the run raised at least one alert.\n");
}

QString CommandLine::settingsInUse(const QString &file, AppPaths::SettingsOrigin origin, bool exists)
{
    QString where;
    // An origin without a case here would leave the brackets empty.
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
    // Gives, for example, "(beside the program; made by the first save)".
    if (!exists)
        where += QStringLiteral("; made by the first save");
    // Both values go into one arg call, so a "%2" inside the file's path is not taken for the
    // second placeholder.
    return QStringLiteral("Settings file: %1 (%2)\n").arg(file, where);
}
