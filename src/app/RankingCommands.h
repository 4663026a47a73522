#pragma once

#include "CommandLine.h"

// vantrel parse [--config FILE] --address ADDR URL
// Prints the page's result line; 3 when it is no results page within the bound.
int RunParseCommand(const CommandLine &line, int argc, char **argv);

// vantrel rank [--config FILE] --address ADDR [--region NAME] [--jobs N] [--no-history] [--alerts] KEYWORDS_FILE
// Prints "keyword TAB result" per keyword in the file's order, an empty line
// and the statistics; with --jobs N, N panes check at once. The run goes into
// the ranking history unless --no-history. With --alerts the run's alerts go
// to standard error (and to the chat robot of the settings, one post, waited
// for) and any alert makes the status 10.
int RunRankCommand(const CommandLine &line, int argc, char **argv);

// vantrel history [--config FILE] [--keyword K] [--run N] [--csv]
// Prints the ranking history; 1 (printing nothing) for an unknown run or
// keyword, 5 when the history file cannot be read.
int RunHistoryCommand(const CommandLine &line, int argc, char **argv);

// vantrel competitors [--config FILE] --run N [--keyword K] [--csv]
// Prints the run's competitor table, or the ads of one keyword's page in it;
// 1 (printing nothing) for an unknown run or keyword, 5 when the history
// file cannot be read.
int RunCompetitorsCommand(const CommandLine &line, int argc, char **argv);

// vantrel alerts [--config FILE] [--history URL] [--run N]
// Prints a run's alerts (the newest run's without --run), one per line; 1
// (printing nothing) for an unknown run, 5 when the history file cannot be read.
int RunAlertsCommand(const CommandLine &line, int argc, char **argv);
