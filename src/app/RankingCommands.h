#pragma once

#include "CommandLine.h"

// vantrel parse [--config FILE] --address ADDR URL
// Prints the page's result line; 3 when it is no results page within the bound.
int RunParseCommand(const CommandLine &line, int argc, char **argv);

// vantrel rank [--config FILE] --address ADDR [--region NAME] KEYWORDS_FILE
// Prints "keyword TAB result" per keyword, an empty line and the statistics.
int RunRankCommand(const CommandLine &line, int argc, char **argv);
