#pragma once
// The program's command line: its options, and the decision whether a run opens the window or
// runs a command without one. Needs no display, so tests call it directly.
//
// Options are recognised only before the first argument that is not an option (or before "--"):
// everything after it is a plain argument, even when it looks like an option. So
// "vellumo site.Vellumo -v" opens the window with the project, and a file whose name starts with
// "-" opens after "--".

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QStringList>

// The options of the command line, one object each.
struct TCommandLineOptions {
    TCommandLineOptions();

    QCommandLineOption TagUsage;
    QCommandLineOption Publish, Upload, Source, Dest, DryRun, Delete, MaxDeletes, Expand, Project, AddGlobalTags;
};

// Sets parser up with the program's description, --help, --version, the options and the optional
// argument (the file the window opens), reading options only before the first argument. Returns
// the --help and --version options.
QList<QCommandLineOption> SetUpCommandLine(QCommandLineParser& parser, const TCommandLineOptions& options);

enum class TStartMode {
    Window,    // open the main window, with Files[0] when given
    Headless,  // a command without a window, or a command line that is wrong (reported there)
};

struct TStartDecision {
    TStartMode Mode = TStartMode::Window;
    QStringList Files;  // for the window: the plain arguments; the first one is opened
};

// What to start for the command line's arguments (without the program's name): the window, unless
// an option is given before the arguments, or the line cannot be parsed (an unknown option, a
// missing value): both are the business of the commands without a window.
TStartDecision DecideStart(const QStringList& arguments);
