#pragma once
// Helpers shared by the tests: temporary folders, whole-file reads and writes, environment.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A temporary folder removed at the end of the test; Path() ends with a separator.
class TTestDir {
public:
    TTestDir();
    QString Path() const;
    QString File(const QString& name) const { return Path() + name; }

private:
    QTemporaryDir m_dir;
};

void WriteBytes(const QString& path, const QByteArray& data);
QByteArray ReadBytes(const QString& path);

// Sets an environment variable for the lifetime of the object, then restores it.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const QString& value);
    ~TScopedEnv();

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};
