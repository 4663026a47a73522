#pragma once

#include "common/AppPaths.h"

#include <QString>
#include <QStringList>

// The program's command line: no command starts the windows; a command word
// runs one job headless and prints its answer.
//
//   vantrel [--config FILE]
//   vantrel markup [--config FILE] URL
//   vantrel parse  [--config FILE] --address ADDR URL
//   vantrel rank   [--config FILE] --address ADDR [--region NAME] [--jobs N] [--no-history] [--alerts] KEYWORDS_FILE
//   vantrel history [--config FILE] [--keyword K] [--run N] [--csv]
//   vantrel competitors [--config FILE] --run N [--keyword K] [--csv]
//   vantrel alerts [--config FILE] [--run N]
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
    QStringList positional;
    QString error;        // what is wrong, for Action::Error

    static CommandLine parse(const QStringList &arguments);
    static QString usage();
    // The line of the help that names the settings file in use.
    static QString settingsInUse(const QString &file, AppPaths::SettingsOrigin origin, bool exists);
};
