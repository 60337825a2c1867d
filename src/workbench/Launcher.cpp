#include "workbench/Launcher.h"

#include <QDesktopServices>

bool TDesktopLauncher::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
