/*
 * Checks the command line first, then the project file, and only then lets FindTagUsage search.
 * Wrong options end in usageError before the disk is touched, and a project that fails its check
 * ends the run before the settings are needed. Results go to stdout and problems to stderr, so the
 * list can be piped on its own.
 */
#include "TagUsageCommand.h"

#include "CommandLine.h"
#include "core/AppFolders.h"
#include "core/InOutError.h"
#include "project/ProjectFile.h"
#include "tags/TagUsage.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

enum TExitStatus {
    ExitOk = 0,
    ExitUnreadablePages = 1,
    ExitUsage = 2,
    ExitStopped = 3,
};

void Print(FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void PrintError(const QString& message)
{
    // Flushing stdout first keeps the order right when both streams go to one place: lines already
    // printed come before the message.
    std::fflush(stdout);
    Print(stderr, QStringLiteral("vellumo: ") + message);
    std::fflush(stderr);
}

// The tag's name as typed; "#NAME#" is taken as NAME.
QByteArray TagNameArgument(const QString& typed)
{
    QByteArray name = typed.toLocal8Bit();
    // "#NAV#" has 5 bytes, so mid(1, 3) gives "NAV". The size test leaves "##" as it is instead of
    // turning it into an empty name, and "#NAV" with one mark is kept whole.
    if (name.size() > 2 && name.startsWith('#') && name.endsWith('#')) name = name.mid(1, name.size() - 2);
    return name;
}

}  // namespace

int RunTagUsageCommand(const QCommandLineParser& parser, const TCommandLineOptions& options,
                       const std::function<int(const QString& message)>& usageError)
{
    for (const QCommandLineOption* other : {&options.Publish, &options.Expand, &options.AddGlobalTags, &options.Source,
                                            &options.Dest, &options.DryRun, &options.Delete, &options.MaxDeletes})
        if (parser.isSet(*other)) return usageError(QStringLiteral("--tag-usage takes one tag name and --project"));
    // The parser's value() gives just the last of several values, so a repeated option is refused
    // here instead of being dropped unnoticed.
    if (parser.values(options.TagUsage).size() > 1 || parser.values(options.Project).size() > 1)
        return usageError(QStringLiteral("--tag-usage takes one tag name and --project"));
    const QByteArray name = TagNameArgument(parser.value(options.TagUsage));
    if (name.isEmpty()) return usageError(QStringLiteral("--tag-usage needs the name of a tag"));
    if (!parser.isSet(options.Project)) return usageError(QStringLiteral("--tag-usage needs --project PROJECT"));

    const QString projectArgument = parser.value(options.Project);
    const QFileInfo info(projectArgument);
    if (!info.isFile()) {
        PrintError(QStringLiteral("project file not found: %1").arg(projectArgument));
        return ExitUsage;
    }
    const QString projectFile = info.absoluteFilePath();
    TTagUsage usage;
    try {
        const QString problem = CheckProjectFileContent(projectFile);
        if (!problem.isEmpty()) {
            PrintError(QStringLiteral("%1: %2").arg(projectFile, problem));
            return ExitUsage;
        }
        // ProfilePaths only computes the paths, unlike LocateAndSeed, so asking for tag usage
        // never creates the data folder.
        usage = FindTagUsage(projectFile, ProfilePaths().SettingsFile, name);
    } catch (const EInOutError& e) {
        PrintError(e.Message());
        return ExitStopped;
    }
    for (const TTagUse& use : usage.Uses)
        Print(stdout, QStringLiteral("%1:%2: %3").arg(use.File, QString::number(use.Line), usage.Describe(use)));
    Print(stdout, UsedByText(usage.FileCount()));
    std::fflush(stdout);
    // Unreadable pages are reported after the full list and its count, and they change the exit
    // status without holding back the uses that were found.
    for (const QString& unreadable : std::as_const(usage.Unreadable)) PrintError(unreadable);
    return usage.Unreadable.isEmpty() ? ExitOk : ExitUnreadablePages;
}
