/*
 * Chooses the icon themes for the whole application and renders single icons from a given theme.
 * The search paths and theme names are QIcon's global state, so PrepareIconTheme has to run before
 * icons are looked up.
 */
#include "workbench/AppIcons.h"

#include <QDir>
#include <QPixmap>
#include <QStandardPaths>

namespace {

bool ThemeInstalled(const QString& theme)
{
    for (const QString& root : QIcon::themeSearchPaths())
        if (QDir(root + QLatin1Char('/') + theme).exists(QStringLiteral("index.theme"))) return true;
    return false;
}

}  // namespace

void PrepareIconTheme()
{
    // Some platforms (the offscreen one, for instance) give no icon folders: add the system's.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList systemFolders = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString& folder : systemFolders)
        if (!paths.contains(folder)) paths.append(folder);
    // This must come before the ThemeInstalled call below, which searches these paths.
    QIcon::setThemeSearchPaths(paths);

    const QString breeze = QStringLiteral("breeze");
    const QString adwaita = QStringLiteral("Adwaita");
    const QString current = QIcon::themeName();
    // "hicolor" is only the base theme, so it counts as no choice.
    if ((current.isEmpty() || current == QLatin1String("hicolor")) && ThemeInstalled(breeze))
        QIcon::setThemeName(breeze);
    QIcon::setFallbackThemeName(QIcon::themeName() == breeze ? adwaita : breeze);
}

QIcon ThemedIcon(const QString& name, const QString& theme, int size)
{
    const QString current = QIcon::themeName();
    QPixmap pixmap;
    if (ThemeInstalled(theme)) {
        QIcon::setThemeName(theme);
        // The pixmap is made while theme is set, because a themed icon follows the current theme
        // and would change once that is restored.
        pixmap = QIcon::fromTheme(name).pixmap(size, size);
        QIcon::setThemeName(current);
    }
    if (pixmap.isNull()) pixmap = QIcon::fromTheme(name).pixmap(size, size);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QIcon VellumoIcon()
{
    return QIcon(QStringLiteral(":/vellumo/vellumo.svg"));
}
