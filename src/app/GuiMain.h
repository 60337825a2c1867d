#pragma once
#include <QStringList>

// Starts the program with its window, opening the first of files when given; returns the exit
// status. The toolkit sees none of the command line's arguments: they were read already.
int RunGui(char* programName, const QStringList& files);
