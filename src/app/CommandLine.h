#pragma once

#include <QString>
#include <QStringList>

// The program's command line: no command starts the windows; a command word
// runs one job headless and prints its answer.
//
//   vantrel [--config FILE]
//   vantrel markup [--config FILE] URL
//   vantrel parse  [--config FILE] --address ADDR URL
//   vantrel rank   [--config FILE] --address ADDR [--region NAME] [--jobs N] [--no-history] KEYWORDS_FILE
//   vantrel history [--config FILE] [--keyword K] [--run N] [--csv]
struct CommandLine {
    static constexpr int kMaxJobs = 8;

    enum class Action { Gui, Help, Version, Command, Error };

    Action action = Action::Gui;
    QString command;      // "markup", "parse", "rank", "history"
    QString configFile;   // empty: Config.ini beside the program
    QString address;
    QString region;
    int jobs = 1;         // panes checking at once, 1 to kMaxJobs
    bool noHistory = false;
    QString keyword;      // history: one keyword
    qint64 run = 0;       // history: one run, 0 for none
    bool csv = false;     // history: as CSV
    QStringList positional;
    QString error;        // what is wrong, for Action::Error

    static CommandLine parse(const QStringList &arguments);
    static QString usage();
};
