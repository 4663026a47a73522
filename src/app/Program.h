#pragma once

#include "CommandLine.h"

// Starts the windows and runs until the main window closes.
int RunProgram(int argc, char **argv);

// Runs one headless command and returns the process's exit status.
int RunCommand(const CommandLine &line, int argc, char **argv);
