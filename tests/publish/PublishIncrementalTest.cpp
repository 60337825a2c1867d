// Republishing: what each kind of change makes the run write, the dry run, damaged records and
// removals of files the project no longer lists.
#include "core/ContentHash.h"
#include "core/IniFile.h"
#include "publish/PublishEngine.h"
#include "publish/PublishRecord.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace T = PublishTexts;

namespace {

const QDateTime FixedMoment(QDate(2024, 3, 5), QTime(14, 7, 9));

// What a run decided for each target, as "Action: reason".
using TDecisions = QMap<QString, QString>;

// The published files below folder by their relative paths, with their bytes.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        if (relative != QLatin1String(PublishRecordName)) files.insert(relative, ReadBytes(path));
    }
    return files;
}

// Three pages, a copied file and four tags: Nav used by index.html, Footer by about.html, Contact
// only through Footer's value, Unused by no page.
struct TSite {
    TTestDir dir;
    QString site = dir.Path() + QStringLiteral("site/");
    QString out = dir.Path() + QStringLiteral("out/");
    QString project = site + QStringLiteral("site.Vellumo");
    QString settings = dir.File(QStringLiteral("Vellumo.cfg"));
    QString records = dir.Path() + QStringLiteral("records/");
    TStringList files{"index.html", "about.html", "plain.html", "img/logo.png"};
    QStringList log;

    TSite()
    {
        WriteBytes(site + QStringLiteral("index.html"), "<h1>#PROJNAME#</h1>\n#NAV#\n");
        WriteBytes(site + QStringLiteral("about.html"), "<p>About</p>\n#footer#\n");
        WriteBytes(site + QStringLiteral("plain.html"), "<p>No tags here</p>\n");
        WriteBytes(site + QStringLiteral("img/logo.png"), QByteArray("\x89PNG\r\n\x1A\n\0\0", 10));
        WriteBytes(settings, "");
        WriteProject();
        SetTag("Contact", "mail us");
        SetTag("Nav", "<nav>home</nav>");
        SetTag("Footer", "<footer>#CONTACT#</footer>");
        SetTag("Unused", "nobody");
    }

    void WriteProject()
    {
        TBigIniFile store(project);
        store.WriteString("Header", "Name", "Demo");
        store.WriteNumberedList("Files", files);
        store.UpdateFile();
    }

    void SetTag(const QByteArray& name, const QByteArray& value)
    {
        TBigIniFile store(project);
        TStringList names;
        store.ReadNumberedList("ZorvoTags", names);
        if (!names.contains(name)) names.append(name);
        store.WriteNumberedList("ZorvoTags", names);
        store.WriteNumberedList(name + "_Define", {value});
        store.UpdateFile();
    }

    TPublishOutcome Run(const QString& dest, const TPublishOptions& options, TDecisions* decisions = nullptr)
    {
        log.clear();
        TPublishCallbacks callbacks;
        callbacks.Log = [this](const QString& line) { log.append(line); };
        callbacks.Decision = [&](const TPublishDecision& d) {
            if (decisions) decisions->insert(d.Relative, TargetActionName(d.Action) + QStringLiteral(": ") + d.Reason);
        };
        TPublishEngine engine(settings, callbacks, [] { return FixedMoment; });
        engine.SetRecordFolder(records);
        return engine.Run(project, site, dest, options);
    }
    TPublishOutcome Run(const QString& dest, TDecisions* decisions = nullptr) { return Run(dest, {}, decisions); }
    TPublishOutcome DryRun(const QString& dest, TDecisions* decisions = nullptr)
    {
        TPublishOptions options;
        options.DryRun = true;
        return Run(dest, options, decisions);
    }

    // Decisions of a run in which every target but those of changed is unchanged.
    TDecisions Expected(const TDecisions& changed) const
    {
        TDecisions all;
        for (const QByteArray& file : files)
            all.insert(QString::fromUtf8(file), QStringLiteral("Unchanged: unchanged"));
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) all.insert(it.key(), it.value());
        return all;
    }

    // Replaces the bytes of a file in place, keeping its size, its inode and its modification time.
    static void EditInPlace(const QString& path, const QByteArray& bytes)
    {
        const QDateTime modified = QFileInfo(path).lastModified();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.size(), bytes.size());
        f.write(bytes);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
};

const QString WriteNew = QStringLiteral("Write: new");

}  // namespace

// Each change, made after a first run, leads to a dry run that names exactly the targets it
// affects and why, a run that writes exactly those, and a destination that holds what a full
// publish into a new folder holds.
TEST(IncrementalPublish, EachChangeWritesExactlyTheTargetsItAffects)
{
    struct TCase {
        const char* what;
        // Makes the change; returns the destination to publish to next (empty: the same).
        std::function<QString(TSite&)> change;
        TDecisions changed;
    };
    const auto allNew = TDecisions{
        {"index.html", WriteNew}, {"about.html", WriteNew}, {"plain.html", WriteNew}, {"img/logo.png", WriteNew}};
    const QList<TCase> cases = {
        {"nothing changed", [](TSite&) { return QString(); }, {}},
        {"page edited",
         [](TSite& s) {
             WriteBytes(s.site + QStringLiteral("plain.html"), "<p>Other words</p>\n");
             return QString();
         },
         {{"plain.html", "Write: changed source"}}},
        {"page touched, same bytes",
         [](TSite& s) {
             TSite::EditInPlace(s.site + QStringLiteral("plain.html"), "<p>No tags here</p>\n");
             QFile(s.site + QStringLiteral("plain.html"))
                 .open(QIODevice::Append);  // opened for writing: a new change time, same bytes
             return QString();
         },
         {}},
        {"asset replaced",
         [](TSite& s) {
             WriteBytes(s.site + QStringLiteral("img/logo.png"), "another picture");
             return QString();
         },
         {{"img/logo.png", "Write: changed source"}}},
        {"tag value changed",
         [](TSite& s) {
             s.SetTag("Nav", "<nav>home | menu</nav>");
             return QString();
         },
         {{"index.html", "Write: changed tag #NAV#"}}},
        {"tag added to a page",
         [](TSite& s) {
             WriteBytes(s.site + QStringLiteral("plain.html"), "<p>No tags here</p>\n#Nav#\n");
             return QString();
         },
         {{"plain.html", "Write: changed source"}}},
        {"tag used only through another tag",
         [](TSite& s) {
             s.SetTag("Contact", "call us");
             return QString();
         },
         {{"about.html", "Write: changed tag #CONTACT#"}}},
        {"tag expansion switched off",
         [](TSite& s) {
             TBigIniFile store(s.project);
             store.WriteString("Options", "ZorvoTag", "0");
             store.UpdateFile();
             return QString();
         },
         {{"index.html", "Write: changed options"}, {"about.html", "Write: changed options"}}},
        {"tag no page uses changed",
         [](TSite& s) {
             s.SetTag("Unused", "still nobody");
             return QString();
         },
         {}},
        {"new tag defined that a page used as plain text",
         [](TSite& s) {
             WriteBytes(s.site + QStringLiteral("plain.html"), "<p>#LATER#</p>\n");
             s.Run(s.out);
             s.SetTag("Later", "defined now");
             return QString();
         },
         {{"plain.html", "Write: changed tag #LATER#"}}},
        {"target edited in the destination, same size and time",
         [](TSite& s) {
             TSite::EditInPlace(s.out + QStringLiteral("plain.html"), "<p>No tags HERE</p>\r\n");
             return QString();
         },
         {{"plain.html", "Write: changed in the destination"}}},
        {"target deleted in the destination",
         [](TSite& s) {
             QFile::remove(s.out + QStringLiteral("img/logo.png"));
             return QString();
         },
         {{"img/logo.png", "Write: missing in the destination"}}},
        {"file removed from the project",
         [](TSite& s) {
             s.files.removeAll("plain.html");
             s.WriteProject();
             return QString();
         },
         {{"plain.html", "Keep: no longer listed"}}},
        {"record damaged",
         [](TSite& s) {
             QByteArray record = ReadBytes(s.out + QLatin1String(PublishRecordName));
             record[record.size() / 2] = record[record.size() / 2] == 'a' ? 'b' : 'a';
             WriteBytes(s.out + QLatin1String(PublishRecordName), record);
             return QString();
         },
         allNew},
        {"record missing",
         [](TSite& s) {
             QFile::remove(s.out + QLatin1String(PublishRecordName));
             return QString();
         },
         allNew},
        {"destination moved",
         [](TSite& s) {
             const QString moved = s.dir.Path() + QStringLiteral("moved/");
             EXPECT_TRUE(QDir().rename(s.out, moved));
             return moved;
         },
         {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSite s;
        ASSERT_EQ(s.Run(s.out).Written, 4);
        const QString changedDest = c.change(s);
        const QString dest = changedDest.isEmpty() ? s.out : changedDest;

        const auto before = Snapshot(dest);
        TDecisions planned;
        const TPublishOutcome dry = s.DryRun(dest, &planned);
        EXPECT_EQ(planned, s.Expected(c.changed));
        EXPECT_EQ(Snapshot(dest), before);  // the dry run wrote nothing
        EXPECT_EQ(s.log.last(), QString::fromLatin1(T::DryRunCounts).arg(dry.Written).arg(dry.Unchanged).arg(0));

        TDecisions done;
        const TPublishOutcome run = s.Run(dest, &done);
        EXPECT_EQ(done, planned);
        EXPECT_EQ(run.Written, dry.Written);
        EXPECT_EQ(run.Published, run.Written);
        EXPECT_EQ(run.Unchanged, dry.Unchanged);
        EXPECT_EQ(run.ErrorLines, 0);

        // The result is what a full publish makes, and the next run has nothing to do.
        const QString fresh = s.dir.Path() + QStringLiteral("fresh/");
        s.Run(fresh);
        QMap<QString, QByteArray> expected = Contents(fresh);
        if (c.changed.value(QStringLiteral("plain.html")).startsWith(QStringLiteral("Keep")))
            expected.insert(QStringLiteral("plain.html"), ReadBytes(dest + QStringLiteral("plain.html")));
        EXPECT_EQ(Contents(dest), expected);
        TDecisions after;
        s.DryRun(dest, &after);
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (!it.value().startsWith(QStringLiteral("Keep")))
                EXPECT_EQ(it.value(), QStringLiteral("Unchanged: unchanged")) << it.key().toStdString();
    }
}

// A dry run leaves the destination as it is: no folder made, no record, no stale temporary file
// taken away; a destination that does not exist yet is not made.
TEST(IncrementalPublish, DryRunWritesNothing)
{
    TSite s;
    TDecisions planned;
    const TPublishOutcome first = s.DryRun(s.out, &planned);
    EXPECT_EQ(first.Result, TPublishResult::Completed);
    EXPECT_EQ(first.Written, 4);
    EXPECT_EQ(planned.value(QStringLiteral("img/logo.png")), WriteNew);
    EXPECT_FALSE(QFileInfo::exists(s.out));
    EXPECT_EQ(s.log.size(), 5);  // one line a target and the counts: no header, no statistics
    EXPECT_EQ(ReadBytes(s.project).contains("PublishedCount"), false);

    s.Run(s.out);
    WriteBytes(s.site + QStringLiteral("index.html"), "changed");
    WriteBytes(s.out + QStringLiteral("img/.~vlm.99999999.1.tmp"), "left by a killed run");
    QFile::remove(s.out + QStringLiteral("about.html"));
    const auto before = Snapshot(s.dir.Path());
    s.DryRun(s.out);
    EXPECT_EQ(Snapshot(s.dir.Path()), before);
}

// Whatever is wrong with the record, the run publishes every file again, and correctly: a record
// that cannot be trusted never leads to a skipped file.
TEST(IncrementalPublish, ADamagedRecordLeadsToAFullPublish)
{
    const QList<QPair<const char*, std::function<QByteArray(const QByteArray&)>>> damages = {
        {"cut short", [](const QByteArray& r) { return r.left(r.size() - 10); }},
        {"checksum of another text", [](const QByteArray& r) { return QByteArray(r).replace("p ", "c "); }},
        {"another version", [](const QByteArray& r) { return "Vellumo publish record 9" + r.mid(r.indexOf('\n')); }},
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"not a record", [](const QByteArray&) { return QByteArray("<html>\n"); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        TSite s;
        s.Run(s.out);
        // The destination's files changed by hand, with their sizes and times kept: only a full
        // publish puts them right.
        TSite::EditInPlace(s.out + QStringLiteral("index.html"),
                           QByteArray(ReadBytes(s.out + QStringLiteral("index.html")).size(), 'x'));
        const QString recordPath = s.out + QLatin1String(PublishRecordName);
        WriteBytes(recordPath, damage(ReadBytes(recordPath)));
        TDecisions done;
        const TPublishOutcome run = s.Run(s.out, &done);
        EXPECT_EQ(run.Written, 4);
        EXPECT_EQ(done.value(QStringLiteral("index.html")), WriteNew);
        const QString fresh = s.dir.Path() + QStringLiteral("fresh/");
        s.Run(fresh);
        EXPECT_EQ(Contents(s.out), Contents(fresh));
        EXPECT_EQ(s.Run(s.out).Unchanged, 4);  // a sound record again
    }
}

// Removing follows the record only: a file it does not list stays, a listed file changed since it
// was published stays, and more removals than the limit remove nothing.
TEST(IncrementalPublish, RemovalsTouchOnlyFilesAsTheRecordLeftThem)
{
    TSite s;
    s.Run(s.out);
    WriteBytes(s.out + QStringLiteral("mine.html"), "the user's own file");
    WriteBytes(s.out + QStringLiteral("about.html"), "changed by hand after publishing");
    s.files = {"index.html"};
    s.WriteProject();

    TPublishOptions options;
    options.Delete = true;
    options.MaxDeletes = 1;  // plain.html and img/logo.png are removable
    TDecisions refused;
    TPublishOutcome outcome = s.Run(s.out, options, &refused);
    EXPECT_TRUE(outcome.RemovalsRefused);
    EXPECT_EQ(outcome.Removed, 0);
    EXPECT_TRUE(s.log.contains(QString::fromLatin1(T::TooManyRemovals).arg(2).arg(1)));
    EXPECT_EQ(refused.value(QStringLiteral("plain.html")), QStringLiteral("Keep: no longer listed"));
    EXPECT_TRUE(QFileInfo::exists(s.out + QStringLiteral("plain.html")));

    options.DryRun = true;
    options.MaxDeletes = 2;
    TDecisions planned;
    const auto before = Snapshot(s.out);
    outcome = s.Run(s.out, options, &planned);
    EXPECT_EQ(Snapshot(s.out), before);
    EXPECT_EQ(outcome.Removed, 2);
    EXPECT_EQ(planned.value(QStringLiteral("plain.html")), QStringLiteral("Remove: no longer listed"));

    options.DryRun = false;
    TDecisions done;
    outcome = s.Run(s.out, options, &done);
    EXPECT_FALSE(outcome.RemovalsRefused);
    EXPECT_EQ(outcome.Removed, 2);
    EXPECT_EQ(done, planned);
    EXPECT_EQ(Contents(s.out).keys(),
              (QStringList{QStringLiteral("about.html"), QStringLiteral("index.html"), QStringLiteral("mine.html")}));
    EXPECT_TRUE(s.log.contains(s.out + QStringLiteral("plain.html") + QLatin1String(T::RemovedFromOutput)));
    // about.html was changed by hand before it was removed from the project (the first run
    // reported it and let go of it): it is the user's file now, and is never removed.
    EXPECT_EQ(ReadBytes(s.out + QStringLiteral("about.html")), "changed by hand after publishing");
    EXPECT_EQ(s.Run(s.out, options).Removed, 0);
}

// A destination that cannot keep its record (a listed file has the record's name) has it kept in
// the records folder, and the next run still finds everything unchanged.
TEST(IncrementalPublish, TheRecordMovesToTheRecordsFolderWhenAListedFileHasItsName)
{
    TSite s;
    WriteBytes(s.site + QLatin1String(PublishRecordName), "a file of the site");
    s.files.append(PublishRecordName);
    s.WriteProject();
    EXPECT_EQ(s.Run(s.out).Written, 5);
    EXPECT_EQ(ReadBytes(s.out + QLatin1String(PublishRecordName)), "a file of the site");
    EXPECT_EQ(QDir(s.records).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(s.Run(s.out).Unchanged, 5);
}

// A run removes only what its own project published, never another name of a file it lists (a
// destination that ignores letter case), and never what a record names outside the destination.
TEST(IncrementalPublish, RemovalsSpareOtherProjectsOtherNamesAndPathsOutsideTheDestination)
{
    TPublishOptions remove;
    remove.Delete = true;
    {
        TSite s;
        s.Run(s.out);
        // A second project of the same site publishes one page into the same destination.
        const QString other = s.site + QStringLiteral("other.Vellumo");
        TBigIniFile store(other);
        store.WriteNumberedList("Files", {"plain.html"});
        store.UpdateFile();
        TPublishEngine engine(s.settings);
        const TPublishOutcome outcome = engine.Run(other, s.site, s.out, remove);
        EXPECT_EQ(outcome.Removed + outcome.Kept, 0);
        EXPECT_EQ(Contents(s.out).size(), 4);
    }
    {
        TSite s;
        s.Run(s.out);
        // about.html is now listed as ABOUT.html; in the destination both names are one file.
        QFile::rename(s.site + QStringLiteral("about.html"), s.site + QStringLiteral("ABOUT.html"));
        s.files.replace(s.files.indexOf("about.html"), "ABOUT.html");
        s.WriteProject();
        ASSERT_TRUE(QFile::link(QStringLiteral("about.html"), s.out + QStringLiteral("ABOUT.html")));
        const TPublishOutcome outcome = s.Run(s.out, remove);
        EXPECT_EQ(outcome.Removed, 0);
        EXPECT_TRUE(QFileInfo::exists(s.out + QStringLiteral("about.html")));
    }
    {
        TSite s;
        s.Run(s.out);
        // A record whose checksum is right but which names a file outside the destination.
        const QString victim = s.dir.File(QStringLiteral("victim.txt"));
        WriteBytes(victim, "not the site's");
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &status), 0);
        TPublishRecord record;
        TRecordEntry entry;
        entry.Target = StampOf(status);
        entry.OutputHash = ContentHash("not the site's");
        entry.Project = ProjectRecordKey(QFile::encodeName(s.project));
        record.Entries.insert("../victim.txt", entry);
        WriteBytes(s.out + QLatin1String(PublishRecordName), record.Serialize());
        EXPECT_FALSE(TPublishRecord::Parse(record.Serialize()));
        const TPublishOutcome outcome = s.Run(s.out, remove);
        EXPECT_EQ(outcome.Written, 4);  // no record: everything again
        EXPECT_EQ(ReadBytes(victim), "not the site's");
    }
}
