#pragma once

#include "CommandLine.h"

// vantrel markup URL: loads the address in a pane without a window and prints
// the body HTML in the legacy markup, UTF-8, on standard output. Exit status 0;
// 3 with a message on standard error when the page did not load in time or
// could not be loaded at all (an HTTP error page still loads and prints).
int RunMarkupCommand(const CommandLine &line, int argc, char **argv);
