#pragma once
// Writing a published file without ever leaving half of it behind: the content goes to a new
// temporary file in the target's folder, which is then renamed over the target. When anything
// fails the temporary file is removed and the target is left as it was.
//
// The rename replaces a symbolic link at the target by the new file; it never writes through it.

#include <QByteArray>
#include <QString>

// Writes data to target. False, with the system's message in error, when it fails.
bool WriteFileAtomically(const QString& target, const QByteArray& data, QString* error = nullptr);

// Copies source to target keeping the source's modification time and permissions. False, with
// the system's message in error, when it fails.
bool CopyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);
