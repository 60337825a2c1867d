#pragma once
// Runs a built program as a user runs it from a shell: without a display, with the user's data in
// a folder of the test's, and waits for it.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

struct TProgramResult {
    int Status = -1;  // the exit status; -1 when it crashed or did not end within a minute
    QByteArray Out, Err;
};

// childSetup runs in the child process before the program starts.
inline TProgramResult RunProgram(const QString& program, const QStringList& arguments, const QString& dataHome,
                                 const QString& workingDirectory, const std::function<void()>& childSetup = {})
{
    QProcess process;
    if (childSetup) process.setChildProcessModifier(childSetup);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    TProgramResult r;
    if (!process.waitForFinished(60000)) return r;
    r.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.Out = process.readAllStandardOutput();
    r.Err = process.readAllStandardError();
    return r;
}
