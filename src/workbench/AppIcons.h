#pragma once
// Icons: freedesktop names looked up in the desktop's theme, with an installed theme to fall back
// on, and the program's own icon.

#include <QIcon>
#include <QString>

// Makes sure named icons resolve: when the desktop sets no usable theme, "breeze" is used; a
// second installed theme covers names the first lacks. Call once after the application exists.
void PrepareIconTheme();

// The icon named name from theme, rendered at size pixels (for a background the current theme
// does not suit, such as the dark ribbon). Falls back to the current theme.
QIcon ThemedIcon(const QString& name, const QString& theme, int size);

// The program's icon.
QIcon VellumoIcon();
