#pragma once
// Writing a published file without ever leaving half of it behind: the content goes to a new
// temporary file in the target's folder, which is then renamed over the target. When anything
// fails the temporary file is removed and the target is left as it was, byte for byte.
//
// Every function works inside a folder held open (a handle from TDestinationTree), so no link in
// the path can redirect the write. The rename replaces a symbolic link at the target by the new
// file; it never writes through it. Errors carry the system's message.

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// The name of a new temporary file of this process: ".~vlm.<pid>.<n>.tmp", always short.
QByteArray TemporaryFileName();

// Tells whether name is a temporary file name of that pattern, and gives the process in it.
bool IsTemporaryFileName(const QByteArray& name, long long* pid = nullptr);

// Removes from the open folder the temporary files of that pattern whose process is gone (left
// by a run that was killed). Files of other patterns and of running processes stay.
void RemoveStaleTemporaryFiles(int folder);

// Writes data to name in folder. replacedMode is the mode of the regular file it replaces (0 when
// there is none): the new file keeps those permissions, with the owner's write permission. False,
// with the system's message in error, on failure.
bool WriteFileAt(int folder, const QByteArray& name, const QByteArray& data, mode_t replacedMode,
                 QString* error = nullptr);

// Copies the open file source (sourceStatus is its fstat) to name in folder, with the source's
// modification time and permissions plus the owner's write permission (so the next run can replace
// it). False, with the system's message in error, on failure.
bool CopyFileAt(int source, const struct stat& sourceStatus, int folder, const QByteArray& name,
                QString* error = nullptr);
