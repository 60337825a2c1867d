#pragma once
// Commands that run without a window: --help, --version and the batch commands.

// True when the command line asks for a command that needs no display.
bool IsHeadlessCommand(int argc, char* argv[]);

// Runs that command and returns the program's exit status.
int RunHeadless(int argc, char* argv[]);
