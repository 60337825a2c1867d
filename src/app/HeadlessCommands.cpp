#include "HeadlessCommands.h"

#include "CommandLine.h"
#include "TagUsageCommand.h"
#include "core/AppFolders.h"
#include "core/FileIO.h"
#include "core/IniFile.h"
#include "project/ProjectFile.h"
#include "publish/PasswordProtection.h"
#include "publish/PublishEngine.h"
#include "publish/PublishRecord.h"
#include "publish/Upload.h"
#include "tags/GlobalTagImport.h"
#include "tags/ZorvoTags.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

// Exit statuses of the batch commands.
enum TExitStatus {
    ExitOk = 0,
    ExitFileErrors = 1,    // the run completed, but some file logged an error line or lay outside a root
    ExitUsage = 2,         // bad command line, missing project or file, empty destination root
    ExitStopped = 3,       // a page or script (or a tag file) could not be read
    ExitNotConnected = 4,  // an upload's server cannot be reached, refuses the login or is not trusted
};

// Where a build pipeline puts the upload's password, so that it is on no command line.
constexpr char PasswordVariable[] = "VELLUMO_UPLOAD_PASSWORD";

void PrintError(const QString& message)
{
    QString text = message;
    text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    const QByteArray bytes = QStringLiteral("vellumo: %1\n").arg(text).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

void PrintLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// The absolute path of an existing file named on the command line, or empty (with the error
// printed) when it does not name a file.
QString ExistingFile(const QString& path, const QString& what)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        // A FIFO or a device is never read: it could block or never end.
        if (info.exists() && !info.isDir()) PrintError(QStringLiteral("%1 is not a regular file: %2").arg(what, path));
        else PrintError(QStringLiteral("%1 not found: %2").arg(what, path));
        return QString();
    }
    return info.absoluteFilePath();
}

// The line that tells why a run did not publish every listed file.
QString NotPublishedSummary(const TPublishOutcome& outcome)
{
    const int errors = outcome.ErrorLines - outcome.SizeLimited - outcome.RemovalErrors;
    QStringList reasons;
    if (errors > 0) reasons << QStringLiteral("%1 with an error").arg(errors);
    if (outcome.SizeLimited > 0)
        reasons << QStringLiteral("%1 over the size limit of its tags").arg(outcome.SizeLimited);
    if (outcome.RootSkipped > 0) reasons << QStringLiteral("%1 outside a root").arg(outcome.RootSkipped);
    return QStringLiteral("%1 files not published: %2")
        .arg(outcome.ErrorLines - outcome.RemovalErrors + outcome.RootSkipped)
        .arg(reasons.join(QStringLiteral(", ")));
}

// The server of the project's properties with its password: from the environment when set there,
// else the one stored (protected) in the project. False, with the reason printed, when the stored
// one cannot be read.
bool ReadServer(const QString& projectFile, const TProfileRecord& profile, TUploadServer* server)
{
    const TBigIniFile project(projectFile);
    *server = ReadUploadServer(project);
    if (qEnvironmentVariableIsSet(PasswordVariable)) {
        server->Password = qEnvironmentVariable(PasswordVariable);
        return true;
    }
    const QByteArray stored = ReadFtpSettings(project).Password;
    const std::optional<QString> password = RevealPassword(stored, DefaultPasswordKeyPlace(profile));
    if (!password) {
        PrintError(QStringLiteral("the project's password cannot be read on this machine by this user; set %1 "
                                  "or enter the password again in the project's properties")
                       .arg(QLatin1String(PasswordVariable)));
        return false;
    }
    server->Password = *password;
    return true;
}

int Publish(const QString& projectArgument, const QCommandLineParser& parser, const TCommandLineOptions& options,
            bool upload)
{
    const QCommandLineOption& source = options.Source;
    const QCommandLineOption& dest = options.Dest;
    TPublishOptions runOptions;
    runOptions.DryRun = parser.isSet(options.DryRun);
    runOptions.Delete = parser.isSet(options.Delete);
    bool validLimit = false;
    runOptions.MaxDeletes = parser.value(options.MaxDeletes).toInt(&validLimit);
    if (!validLimit || runOptions.MaxDeletes < 0) {
        PrintError(
            QStringLiteral("--max-deletes takes a number of files, not %1").arg(parser.value(options.MaxDeletes)));
        return ExitUsage;
    }
    const QString projectFile = ExistingFile(projectArgument, QStringLiteral("project file"));
    if (projectFile.isEmpty()) return ExitUsage;
    // A file that is no project is never written: publishing stores its statistics in the project.
    try {
        const QString problem = CheckProjectFileContent(projectFile);
        if (!problem.isEmpty()) {
            PrintError(QStringLiteral("%1: %2").arg(projectFile, problem));
            return ExitUsage;
        }
    } catch (const EInOutError& e) {
        PrintError(e.Message());
        return ExitUsage;
    }
    try {
        QString sourceRoot, destRoot;
        {
            const TBigIniFile project(projectFile);
            const TPublishingSettings stored = ReadPublishingSettings(project, projectFile);
            sourceRoot = stored.SourceRoot;
            destRoot = stored.DestRoot;
        }
        // Roots given here are taken from the current folder, and they are not stored.
        if (parser.isSet(source)) sourceRoot = QFileInfo(parser.value(source)).absoluteFilePath();
        if (parser.isSet(dest))
            destRoot = parser.value(dest).isEmpty() ? QString() : QFileInfo(parser.value(dest)).absoluteFilePath();

        TPublishCallbacks callbacks;
        callbacks.Log = &PrintLine;
        callbacks.FileError = [](const QString& file, const QString& message) {
            PrintError(QStringLiteral("%1: %2").arg(file, message));
        };
        const TProfileRecord profile = ProfilePaths();
        TPublishEngine engine(profile.SettingsFile, callbacks);
        engine.SetRecordFolder(profile.DataFolder + QLatin1String(PublishRecordsFolder));
        TUploadServer server;
        if (upload && !ReadServer(projectFile, profile, &server)) return ExitNotConnected;
        // Headless runs never trust a server on their own: its key must be known already.
        const TPublishOutcome outcome = upload ? UploadSite(engine, projectFile, sourceRoot, server,
                                                            TServerTrust::ForUser(profile.DataFolder), runOptions)
                                               : engine.Run(projectFile, sourceRoot, destRoot, runOptions);
        std::fflush(stdout);
        switch (outcome.Result) {
        case TPublishResult::NotConnected:
            PrintError(outcome.Message);
            if (outcome.Untrusted.Kind == TServerIdentity::HostKey && !outcome.Untrusted.Changed)
                PrintError(QStringLiteral("a new host key is never trusted here: check its fingerprint with the "
                                          "server's administrator, then add it to %1 or trust it in the publish "
                                          "dialog")
                               .arg(TServerTrust::ForUser(profile.DataFolder).UserKnownHostsFile()));
            if (outcome.Untrusted.Kind == TServerIdentity::Certificate)
                PrintError(QStringLiteral("trust the certificate in the publish dialog once, after checking its "
                                          "fingerprint"));
            return ExitNotConnected;
        case TPublishResult::NoProject:
        case TPublishResult::NoDestination:
        case TPublishResult::RootsRefused:
            PrintError(outcome.Message);
            return ExitUsage;
        case TPublishResult::StoppedOnReadError:
            PrintError(QStringLiteral("publishing stopped, cannot read ") + outcome.Message);
            return ExitStopped;
        case TPublishResult::AlreadyRunning:
        case TPublishResult::Completed:
        case TPublishResult::Cancelled:  // not asked for here
        case TPublishResult::Ready:      // from Check only
            break;
        }
        int status = ExitOk;
        if (!outcome.StatisticsError.isEmpty()) {
            PrintError(outcome.StatisticsError);
            status = ExitFileErrors;
        }
        if (!outcome.RecordError.isEmpty()) {
            PrintError(QString::fromLatin1(PublishTexts::RecordNotSaved).arg(outcome.RecordError));
            status = ExitFileErrors;
        }
        if (outcome.RemovalsRefused) {
            PrintError(
                QStringLiteral("no file was removed: more files are no longer listed than --max-deletes allows"));
            status = ExitFileErrors;
        }
        if (outcome.RemovalErrors > 0) {
            PrintError(QStringLiteral("%1 files no longer listed could not be removed").arg(outcome.RemovalErrors));
            status = ExitFileErrors;
        }
        // Files skipped for an error or a root were not published: the site is incomplete.
        if (outcome.ErrorLines > outcome.RemovalErrors || outcome.RootSkipped > 0) {
            PrintError(NotPublishedSummary(outcome));
            status = ExitFileErrors;
        }
        return status;
    } catch (const EInOutError& e) {
        std::fflush(stdout);
        PrintError(e.Message());
        return ExitUsage;
    }
}

int Expand(const QString& fileArgument, const QString& projectArgument)
{
    const QString file = ExistingFile(fileArgument, QStringLiteral("file"));
    if (file.isEmpty()) return ExitUsage;
    const QString projectFile = ExistingFile(projectArgument, QStringLiteral("project file"));
    if (projectFile.isEmpty()) return ExitUsage;
    QByteArray text;
    try {
        const QByteArray data = ReadRegularFile(file);
        // The preview's text: the file read as lines, expanded three times, each line ended by CR LF.
        text = ExpandZorvoTextThreeTimes(data, projectFile, ProfilePaths().SettingsFile);
    } catch (const EInOutError& e) {
        PrintError(e.Message());
        return ExitStopped;
    } catch (const EZorvoExpansionLimit& e) {
        // Nothing is printed of a text that grew past the limit: the file has an error, as in a publish run.
        PrintError(e.Message());
        return ExitFileErrors;
    }
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
    return ExitOk;
}

// Seeds the user's data folder when it is new, then adds the global tags of file that the settings
// file does not hold yet.
int AddGlobalTags(const QString& fileArgument)
{
    const QString file = ExistingFile(fileArgument, QStringLiteral("tag file"));
    if (file.isEmpty()) return ExitUsage;
    try {
        const TProfileRecord profile = LocateAndSeed(LocateProgramFolder(QCoreApplication::applicationDirPath()));
        const QList<QByteArray> added = AddGlobalZorvoTags(profile.SettingsFile, file);
        for (const QByteArray& name : added)
            PrintLine(QStringLiteral("Added the global ZorvoTag %1 to %2")
                          .arg(QString::fromLocal8Bit(name), profile.SettingsFile));
        return ExitOk;
    } catch (const EInOutError& e) {
        PrintError(e.Message());
        return ExitStopped;
    }
}

}  // namespace

int RunHeadless(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vellumo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELLUMO_VERSION));
    QCommandLineParser parser;
    const TCommandLineOptions options;
    const QList<QCommandLineOption> helpAndVersion = SetUpCommandLine(parser, options);
    const QCommandLineOption& help = helpAndVersion[0];
    const QCommandLineOption& version = helpAndVersion[1];
    const QCommandLineOption& publish = options.Publish;
    const QCommandLineOption& source = options.Source;
    const QCommandLineOption& dest = options.Dest;
    const QCommandLineOption& expand = options.Expand;
    const QCommandLineOption& project = options.Project;
    const QCommandLineOption& addGlobalTags = options.AddGlobalTags;

    const auto usageError = [&](const QString& message) {
        PrintError(message + QStringLiteral("\nTry 'vellumo --help'."));
        return int(ExitUsage);
    };
    if (!parser.parse(QCoreApplication::arguments())) {
        // An option the program does not know, or one without its value: the usage follows.
        PrintError(parser.errorText());
        const QByteArray usage = parser.helpText().toLocal8Bit();
        std::fwrite(usage.constData(), 1, size_t(usage.size()), stderr);
        return ExitUsage;
    }
    if (parser.isSet(help)) {
        const QByteArray text = parser.helpText().toLocal8Bit();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return ExitOk;
    }
    if (parser.isSet(version)) {
        PrintLine(QStringLiteral("Vellumo %1").arg(QCoreApplication::applicationVersion()));
        return ExitOk;
    }
    const bool publishOnly =
        parser.isSet(options.DryRun) || parser.isSet(options.Delete) || parser.isSet(options.MaxDeletes);
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(options.TagUsage)) return RunTagUsageCommand(parser, options, usageError);
    if (parser.isSet(addGlobalTags)) {
        if (parser.isSet(publish) || parser.isSet(expand) || publishOnly || parser.values(addGlobalTags).size() > 1)
            return usageError(QStringLiteral("--add-global-tags takes one file and no other command"));
        return AddGlobalTags(parser.value(addGlobalTags));
    }
    if (parser.isSet(options.Upload)) {
        if (parser.isSet(publish) || parser.isSet(expand) || parser.isSet(project) || parser.isSet(dest) ||
            parser.values(options.Upload).size() > 1)
            return usageError(QStringLiteral(
                "--upload takes one project and the options --source, --dry-run, --delete and --max-deletes"));
        return Publish(parser.value(options.Upload), parser, options, true);
    }
    if (parser.isSet(publish) == parser.isSet(expand))
        return usageError(QStringLiteral("give either --publish, --upload or --expand"));
    if (parser.isSet(publish)) {
        if (parser.isSet(project) || parser.values(publish).size() > 1)
            return usageError(QStringLiteral(
                "--publish takes one project and the options --source, --dest, --dry-run, --delete and --max-deletes"));
        return Publish(parser.value(publish), parser, options, false);
    }
    if (publishOnly)
        return usageError(QStringLiteral("--dry-run, --delete and --max-deletes go with --publish or --upload"));
    if (parser.isSet(source) || parser.isSet(dest) || parser.values(expand).size() > 1)
        return usageError(QStringLiteral("--expand takes one file and the option --project"));
    if (!parser.isSet(project)) return usageError(QStringLiteral("--expand needs --project PROJECT"));
    return Expand(parser.value(expand), parser.value(project));
}
