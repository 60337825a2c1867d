#pragma once
#include <QString>
#include <QTextStream>

// Runs the program's start-up and shut-down steps without a window (locate and seed the data
// folder, read the settings, write them back) and prints the folders used. Returns the exit status.
int RunStartupReport(const QString& executableFolder, QTextStream& out, QTextStream& err);
