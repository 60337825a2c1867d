#pragma once
// Starts the program with its window; returns the exit status.
int RunGui(int argc, char* argv[]);
