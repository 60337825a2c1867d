#pragma once
// Helpers shared by the tests: temporary folders, whole-file reads and writes, environment.

#include <QByteArray>
#include <QMap>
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
// Every file below folder (hidden ones too) with its bytes and modification time, so a test can
// tell that nothing changed.
QMap<QString, QByteArray> Snapshot(const QString& folder);

// Sets an environment variable for the lifetime of the object, then restores it.
class TScopedEnv {
public:
    TScopedEnv(const char* name, const QString& value);
    ~TScopedEnv();

private:
    QByteArray m_name;
    std::optional<QByteArray> m_old;
};

// The tag sections of a project whose tags T1 to T<levels> each expand to two copies of the next
// one ("T1=#T2##T2#", ...), the last to "x": "#T1#" grows to 2^(levels-1) bytes.
QByteArray DoublingTagSections(int levels);

// Caps the address space of the calling process at 1 GB, so that work that grows without bound
// fails fast instead of taking the machine's memory. Under AddressSanitizer, which reserves far
// more address space, it does nothing. False when the cap could not be set.
bool CapAddressSpace();
