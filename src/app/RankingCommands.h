#pragma once

#include "CommandLine.h"

// vantrel parse [--config FILE] --address ADDR URL
// Prints the page's result line; 3 when it is no results page within the bound.
int RunParseCommand(const CommandLine &line, int argc, char **argv);

// vantrel rank [--config FILE] --address ADDR [--region NAME] [--jobs N] KEYWORDS_FILE
// Prints "keyword TAB result" per keyword in the file's order, an empty line
// and the statistics; with --jobs N, N panes check at once.
int RunRankCommand(const CommandLine &line, int argc, char **argv);
