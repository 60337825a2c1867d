/*
 * Builds the program's command-line grammar and uses a trial parse to choose between the window
 * and a run without one. Both DecideStart and RunHeadless create their own options and parser and
 * pass them through SetUpCommandLine, so the choice and the later run read the arguments by the
 * same grammar. No state is shared between the two parses, and nothing is printed or carried out
 * here.
 */
#include "CommandLine.h"

// An option constructed with a value name, such as NAME, needs a value, and parsing fails without
// one; those without a value name are plain switches. The default "50" of --max-deletes is what
// value() returns when the option is absent, while isSet() stays false, so Publish can always
// convert the value and RunHeadless can still tell whether the user gave it.
TCommandLineOptions::TCommandLineOptions()
    : TagUsage(QStringLiteral("tag-usage"),
               QStringLiteral("Print the lines of the project's pages that use the ZorvoTag NAME, "
                              "directly or through other tags."),
               QStringLiteral("NAME")),
      Publish(QStringLiteral("publish"), QStringLiteral("Publish the project, printing the publish log."),
              QStringLiteral("PROJECT")),
      Upload(QStringLiteral("upload"),
             QStringLiteral("Upload the project to its server (FTP, FTPS or SFTP, as its properties say), sending "
                            "only what changed since the last upload; the password comes from "
                            "VELLUMO_UPLOAD_PASSWORD when set, else from the project. The server's host key must "
                            "already be known."),
             QStringLiteral("PROJECT")),
      Source(QStringLiteral("source"),
             QStringLiteral("Source root for --publish and --upload (default: the project's; not stored)."),
             QStringLiteral("DIR")),
      Dest(QStringLiteral("dest"),
           QStringLiteral("Destination root for --publish (default: the project's; not stored)."),
           QStringLiteral("DIR")),
      DryRun(QStringLiteral("dry-run"),
             QStringLiteral("With --publish or --upload: print what each file would get and why, and write nothing.")),
      Delete(QStringLiteral("delete"),
             QStringLiteral(
                 "With --publish or --upload: remove the files an earlier run published that the project no longer "
                 "lists (only while they are as that run left them).")),
      MaxDeletes(QStringLiteral("max-deletes"),
                 QStringLiteral("With --delete: remove nothing when more than N files would go (default 50)."),
                 QStringLiteral("N"), QStringLiteral("50")),
      Expand(QStringLiteral("expand"),
             QStringLiteral("Print FILE with its ZorvoTags expanded as the preview shows it."), QStringLiteral("FILE")),
      Project(QStringLiteral("project"), QStringLiteral("The project of --expand and --tag-usage."),
              QStringLiteral("PROJECT")),
      AddGlobalTags(
          QStringLiteral("add-global-tags"),
          QStringLiteral(
              "Add the global ZorvoTags of FILE (laid out like the settings file) that the settings file lacks."),
          QStringLiteral("FILE"))
{}

// Must run before the parser parses, since the options and the parsing mode take effect only then.
QList<QCommandLineOption> SetUpCommandLine(QCommandLineParser& parser, const TCommandLineOptions& options)
{
    // The exit statuses described here are the values of TExitStatus in the headless commands;
    // change both together.
    parser.setApplicationDescription(
        QStringLiteral("Vellumo: source editor and site manager for hand-written websites.\n\n"
                       "Without options the program opens its main window, with FILE when one is given: a project\n"
                       "file (*.Vellumo) opens as the project, any other file as a document. Options count only\n"
                       "before FILE. The options below run without a window.\n"
                       "Global ZorvoTags are read from the settings file in the user's data folder.\n\n"
                       "Exit status of --publish: 0 every listed file published or already up to date, 1 some file\n"
                       "not published (an error, the size limit of its tags, outside a root; a summary line says\n"
                       "how many of each), removals refused over their limit or a record not saved,\n"
                       "2 usage error, missing project file, a file that is no project or empty destination root,\n"
                       "3 the run stopped because a page or script could not be read. --upload exits the same way,\n"
                       "and with 4 when the server cannot be reached, refuses the login or is not trusted."));
    // Without this mode, "site.Vellumo -v" would count -v as the version option and no window
    // would open.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    // Not addHelpOption(): its --help-all lists the toolkit's options, which this program does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(options.TagUsage);
    // The help text lists options in the order they are added.
    parser.addOptions({options.Publish, options.Upload, options.Source, options.Dest, options.DryRun, options.Delete,
                       options.MaxDeletes, options.Expand, options.Project, options.AddGlobalTags});
    // This only feeds the help text: the parser does not limit how many plain arguments it
    // accepts, so RunHeadless rejects them itself.
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A project file or a document to open in the window (optional)."),
                                 QStringLiteral("[FILE]"));
    // The order matters: RunHeadless takes help from index 0 and version from index 1.
    return {help, version};
}

TStartDecision DecideStart(const QStringList& arguments)
{
    QCommandLineParser parser;
    const TCommandLineOptions options;
    SetUpCommandLine(parser, options);
    TStartDecision decision;
    // parse() skips the first list element as the program's name, so a placeholder goes in front;
    // otherwise a leading --publish would be lost. Unlike process(), it neither prints nor exits.
    // No arguments at all parse cleanly with no option names, which leads to the window.
    if (!parser.parse(QStringList{QStringLiteral("vellumo")} + arguments) || !parser.optionNames().isEmpty()) {
        decision.Mode = TStartMode::Headless;
        return decision;
    }
    // Mode keeps its default, Window; for "a.html b.html" both names are kept in order.
    decision.Files = parser.positionalArguments();
    return decision;
}
