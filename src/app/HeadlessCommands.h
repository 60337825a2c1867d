#pragma once
// Commands that run without a window: --help, --version, the batch commands, and the report of a
// command line that cannot be parsed.

// Runs the command of the command line and returns the program's exit status.
int RunHeadless(int argc, char* argv[]);
