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
//   vantrel rank   [--config FILE] --address ADDR [--region NAME] KEYWORDS_FILE
//   vantrel account [--config FILE] [--keywords] [--plan ID]
struct CommandLine {
    enum class Action { Gui, Help, Version, Command, Error };

    Action action = Action::Gui;
    QString command;      // "markup", "parse", "rank", "account"
    QString configFile;   // empty: the default settings file
    QString address;
    QString region;
    bool keywords = false; // account: the units and keywords too
    QString plan;          // account: only this plan id
    QStringList positional;
    QString error;        // what is wrong, for Action::Error

    static CommandLine parse(const QStringList &arguments);
    static QString usage();
    // The line of the help that names the settings file in use.
    static QString settingsInUse(const QString &file, AppPaths::SettingsOrigin origin, bool exists);
};
