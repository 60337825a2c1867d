/*
 * Writes and reads whole files, records the state of a folder and swaps environment variables for
 * the tests. A folder that cannot be made or a file that cannot be written is reported as a
 * non-fatal gtest failure, so the test runs on. ReadBytes instead answers an unreadable file with
 * an empty array, which a caller cannot tell from an empty file.
 */
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/resource.h>

#ifdef __has_feature
#define VELLUMO_HAS_FEATURE(x) __has_feature(x)
#else
#define VELLUMO_HAS_FEATURE(x) 0
#endif

TTestDir::TTestDir()
{
    if (!m_dir.isValid()) ADD_FAILURE() << "cannot create a temporary folder";
}

QString TTestDir::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void WriteBytes(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

TScopedEnv::TScopedEnv(const char* name, const QString& value) : m_name(name)
{
    // m_old stays without a value when the variable was not set, so the destructor removes the
    // variable instead of leaving it set to an empty text.
    if (qEnvironmentVariableIsSet(name)) m_old = qgetenv(name);
    qputenv(name, value.toLocal8Bit());
}

TScopedEnv::~TScopedEnv()
{
    if (m_old) qputenv(m_name.constData(), *m_old);
    else qunsetenv(m_name.constData());
}

QByteArray DoublingTagSections(int levels)
{
    QByteArray text = "[ZorvoTags]\r\nCount=" + QByteArray::number(levels) + "\r\n";
    for (int i = 1; i <= levels; ++i) text += QByteArray::number(i) + "=T" + QByteArray::number(i) + "\r\n";
    // With levels 3 this gives T1=#T2##T2#, T2=#T3##T3# and T3=x, so #T1# expands to xxxx.
    for (int i = 1; i <= levels; ++i) {
        const QByteArray next = "#T" + QByteArray::number(i + 1) + '#';
        text += "[T" + QByteArray::number(i) + "_Define]\r\nCount=1\r\n1=" + (i < levels ? next + next : "x") + "\r\n";
    }
    return text;
}

bool CapAddressSpace()
{
#if defined(__SANITIZE_ADDRESS__) || VELLUMO_HAS_FEATURE(address_sanitizer)
    return true;
#else
    const rlimit cap = {rlim_t(1) << 30, rlim_t(1) << 30};
    return setrlimit(RLIMIT_AS, &cap) == 0;
#endif
}

QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The time is added to the bytes so that a file rewritten with the same content still
        // differs.
        files.insert(path, ReadBytes(path) + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs).toUtf8());
    }
    return files;
}
