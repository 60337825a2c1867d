#pragma once
// What the properties feature offers other features through the host's requests (TWorkbenchHost::
// Request), so that they need not include its dialog.

#include <QString>

// The project properties dialog on its ZorvoTags page, for the page being edited; the argument is
// the page's file (a QString, empty for an untitled page), whose folder is the source root a
// project without one shows.
inline const QString ProjectTagPropertiesRequest = QStringLiteral("ProjectTagProperties");
