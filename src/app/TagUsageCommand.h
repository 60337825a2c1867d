#pragma once
// "vellumo --tag-usage NAME --project PROJECT": prints the pages and scripts of the project that
// use the ZorvoTag NAME, directly or through other tags, one line per use, then how many pages.

#include <QString>

#include <functional>

class QCommandLineParser;
struct TCommandLineOptions;

// Runs the command for a parsed command line whose --tag-usage is set and returns the exit status:
// 0 done, 1 some page could not be read (reported; the others are listed), 2 a wrong command line
// (reported through usageError, which returns the status) or a project that is missing or no
// project, 3 the project or the settings file could not be read.
int RunTagUsageCommand(const QCommandLineParser& parser, const TCommandLineOptions& options,
                       const std::function<int(const QString& message)>& usageError);
