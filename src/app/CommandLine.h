#pragma once

#include "common/AppPaths.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The program's command line: no command starts the windows; a command word
// runs one job headless and prints its answer.
//
//   vantrel [--config FILE]
//   vantrel markup [--config FILE] URL
//   vantrel parse  [--config FILE] --address ADDR URL
//   vantrel rank   [--config FILE] --address ADDR [--region NAME] [--jobs N] [--no-history] [--alerts]
//                  [--history URL] [--shard K/N | --shard auto [--shards N]] [--run-tag TAG [--resume]] KEYWORDS_FILE
//   vantrel history [--config FILE] [--history URL] [--keyword K] [--run N] [--csv]
//   vantrel competitors [--config FILE] [--history URL] --run N [--keyword K] [--csv]
//   vantrel alerts [--config FILE] [--history URL] [--run N]
//   vantrel account [--config FILE] [--keywords] [--plan ID]
struct CommandLine {
    static constexpr int kMaxJobs = 8;

    enum class Action { Gui, Help, Version, Command, Error };

    Action action = Action::Gui;
    QString command;      // "markup", "parse", "rank", "history", "competitors", "alerts", "account"
    QString configFile;   // empty: the default settings file
    QString address;
    QString region;
    int jobs = 1;         // panes checking at once, 1 to kMaxJobs
    bool noHistory = false;
    bool alerts = false;  // rank: the run's alerts to standard error (and the robot), exit 10 with any
    QString keyword;      // history, competitors: one keyword
    qint64 run = 0;       // history, competitors, alerts: one run, 0 for none
    bool csv = false;     // history, competitors: as CSV
    bool keywords = false; // account: the units and keywords too
    QString plan;          // account: only this plan id
    QString history;       // rank, history, competitors: where the history is; empty: the settings say
    // rank: this process checks part `shard` of `shards` of the list; 0: all of it.
    int shard = 0;
    int shards = 0;
    bool shardAuto = false; // --shard auto: the part from the job runner's variables
    QString runTag;         // rank: the run shared by name with the other parts
    bool resume = false;    // rank: only the keywords the tagged run does not hold yet
    QStringList positional;
    QString error;        // what is wrong, for Action::Error

    static CommandLine parse(const QStringList &arguments);
    // --shard auto: this process's part from the job runner's variables
    // (JOB_COMPLETION_INDEX with --shards, SLURM_ARRAY_TASK_ID and
    // SLURM_ARRAY_TASK_COUNT, PARALLEL_SEQ with --shards); false with the
    // reason when none of them says it.
    bool resolveShard(const QHash<QString, QString> &environment);
    static QString usage();
    // The line of the help that names the settings file in use.
    static QString settingsInUse(const QString &file, AppPaths::SettingsOrigin origin, bool exists);
};
