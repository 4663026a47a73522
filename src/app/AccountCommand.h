#pragma once

#include "CommandLine.h"

// vantrel account [--config FILE] [--keywords] [--plan ID]
// Prints the signed-in account's plans, or with --keywords every keyword with
// its plan and unit, one tab-separated line each; 4 when not signed in, 3 when
// a list could not be read after its retries.
int RunAccountCommand(const CommandLine &line, int argc, char **argv);
