#pragma once
// Whether the browser engine can start its sandbox here, shared by the loader (which checks it
// before it loads the plugin) and the plugin (which answers it as its own Problem()). Needs
// nothing of the engine.
//
// Chromium refuses to start as root with its sandbox on. The program never turns the sandbox off
// by itself: only the user (or a test) can, with QTWEBENGINE_DISABLE_SANDBOX or --no-sandbox in
// QTWEBENGINE_CHROMIUM_FLAGS.

#include <QByteArray>
#include <QString>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// A sentence for the user when the engine cannot start as the user running the program; empty
// when it can.
inline QString EngineSandboxProblem()
{
#ifdef Q_OS_UNIX
    if (geteuid() != 0) return {};
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) return {};
    if (qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox")) return {};
    return QStringLiteral(
        "The live preview cannot run as the root user: the browser engine refuses to start without its sandbox.");
#else
    return {};
#endif
}
