// Replacing a file through a temporary one: what happens to a link at the target, and the
// temporary files left behind by a writer that was killed midway.
#include "core/FileIO.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool WriteThrough(const QString& target, TLinkAtTarget link, const QByteArray& data)
{
    TAtomicFile file(target, TReadOnlyTarget::Refuse, link);
    return file.Open() && file.Write(data) && file.Commit();
}

// The id of a process that has ended.
pid_t EndedProcess()
{
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

TEST(AtomicFile, LinkAtTheTargetIsFollowedOrReplacedAsAsked)
{
    TTestDir dir;
    const QString victim = dir.File(QStringLiteral("victim.txt"));
    const QString target = dir.File(QStringLiteral("copy.html"));
    struct TCase {
        const char* name;
        TLinkAtTarget link;
        bool dangling;           // the link names nothing
        QByteArray victimAfter;  // empty: does not exist
    } cases[] = {
        {"followed", TLinkAtTarget::Follow, false, "new"},
        {"replaced", TLinkAtTarget::Replace, false, "old"},
        {"replaced, naming nothing", TLinkAtTarget::Replace, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(victim);
        QFile::remove(target);
        if (!c.dangling) WriteBytes(victim, "old");
        ASSERT_TRUE(QFile::link(victim, target));
        ASSERT_TRUE(WriteThrough(target, c.link, "new"));
        EXPECT_EQ(QFileInfo(victim).exists() ? ReadBytes(victim) : QByteArray(), c.victimAfter);
        EXPECT_EQ(ReadBytes(target), QByteArray("new"));
        EXPECT_EQ(QFileInfo(target).isSymLink(), c.link == TLinkAtTarget::Follow);
    }
}

TEST(AtomicFile, TemporariesOfEndedProcessesGoWhenTheFolderIsNextWritten)
{
    TTestDir dir;
    const QString ended = QString::number(EndedProcess());
    const QString victim = dir.File(QStringLiteral("victim.txt"));
    WriteBytes(victim, "keep");
    // A file given to another user; only a user allowed to give files away (root, as CI runs)
    // can make one, so elsewhere it is an ordinary file of ours that must go.
    const QString foreign = dir.File(QStringLiteral(".~vellumo-%1-9.tmp").arg(ended));
    WriteBytes(foreign, "theirs");
    const bool givenAway = ::chown(QFile::encodeName(foreign).constData(), 65534, 65534) == 0;
    struct TCase {
        QString name;
        char kind;  // f: a file, l: a link to the victim, d: a folder
        bool removed;
    } cases[] = {
        {QStringLiteral(".~vellumo-%1-0.tmp").arg(ended), 'f', true},
        {QStringLiteral(".~vellumo-%1-17.tmp").arg(ended), 'f', true},
        {QStringLiteral(".~vellumo-1-3.tmp"), 'f', false},  // init: still runs
        {QStringLiteral(".~vellumo-%1-3.tmp").arg(::getpid()), 'f', false},
        {QStringLiteral(".~vellumo-%1-4.tmp").arg(ended), 'l', false},
        {QStringLiteral(".~vellumo-%1-5.tmp").arg(ended), 'd', false},
        {QStringLiteral(".~vellumo-%1-6.tmp.bak").arg(ended), 'f', false},
        {QStringLiteral(".~vellumo-%1-.tmp").arg(ended), 'f', false},
        {QStringLiteral("~vellumo-%1-7.tmp").arg(ended), 'f', false},
        {QStringLiteral(".~vellumo-x%1-8.tmp").arg(ended), 'f', false},
    };
    for (const TCase& c : cases) {
        const QString path = dir.File(c.name);
        if (c.kind == 'f') WriteBytes(path, "half a page");
        if (c.kind == 'l') ASSERT_TRUE(QFile::link(victim, path));
        if (c.kind == 'd') ASSERT_TRUE(QDir().mkpath(path));
    }

    ASSERT_TRUE(WriteThrough(dir.File(QStringLiteral("page.html")), TLinkAtTarget::Follow, "page"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QFileInfo left(dir.File(c.name));
        EXPECT_EQ(!left.exists() && !left.isSymLink(), c.removed);
    }
    EXPECT_EQ(QFileInfo::exists(foreign), givenAway);
    EXPECT_EQ(ReadBytes(victim), QByteArray("keep"));
    EXPECT_EQ(ReadBytes(dir.File(QStringLiteral("page.html"))), QByteArray("page"));
}
