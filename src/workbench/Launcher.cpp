/*
 * Passes both kinds of request straight to Qt and returns its success flag unchanged.
 */
#include "workbench/Launcher.h"

#include <QDesktopServices>
#include <QProcess>

bool TLauncher::StartProgram(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

bool TDesktopLauncher::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
