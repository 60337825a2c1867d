#pragma once
// Titles, filters and default extensions of the file dialogs the project commands and the
// new-project wizard show. Filters are written the program's way,
// "Description|mask;mask|Description|mask"; QtFilter turns them into the form the dialogs take.

#include <QString>
#include <QStringList>

namespace ProjectDialogs {

inline const QString LoadProjectTitle = QStringLiteral("Load project file");
inline const QString LoadProjectFilter = QStringLiteral("Vellumo Projects (*.Vellumo)|*.Vellumo");
inline const QString LoadProjectExtension = QStringLiteral(".Vellumo");

inline const QString AddFilesTitle = QStringLiteral("Add existing files to project");
inline const QString AddFilesFilter = QStringLiteral(
    "All Known Types|*.htm;*.html;*.xhtml;*.htm?;*.jpg;*.jpeg;*.png;*.gif;*.css;*.js;*.vbs;*.ico;*.xml;*.tip;"
    "*.cfg;*.config;*.settings;*.ini;*.set;*.vbscript;*.asp;*.php|All Files|*");

inline const QString NewProjectTitle = QStringLiteral("Create New Project File");
inline const QString NewProjectFilter = QStringLiteral("Vellumo Project Files (*.Vellumo)|*.Vellumo");
inline const QString NewProjectExtension = QStringLiteral(".Tavrel");

// "Description|*.a;*.b|Other|*.c" as Qt's "Description (*.a *.b);;Other (*.c)". A description
// that already shows its patterns in parentheses is kept as it is.
inline QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries.append(parts[i].contains(QLatin1Char('('))
                           ? parts[i]
                           : parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return entries.join(QStringLiteral(";;"));
}

}  // namespace ProjectDialogs
