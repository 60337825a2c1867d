#pragma once
// The workbench's own Preferences page, "Appearance": the light or dark colour scheme of the
// editors, the preview and the log. The log follows it here; the editors follow it themselves.

#include <QColor>

class QWidget;
class TWorkbenchHost;

// Adds the page and keeps the log's colours in step with the scheme.
void InstallAppearancePreferences(TWorkbenchHost& host);

// The colours of the dark scheme's text views (editor, preview, log).
inline const QColor DarkSchemeBase(30, 30, 34);
inline const QColor DarkSchemeText(220, 220, 220);

// Gives a text view (a list, a text browser) the dark scheme's colours, or the application's.
void ApplyViewScheme(QWidget& view, bool dark);
