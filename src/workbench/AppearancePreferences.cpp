/*
 * Adds the colour scheme page to the preferences and recolours the log whenever they change.
 * ApplyViewScheme does the colouring through the widget's palette and can serve other text views
 * too.
 */
#include "workbench/AppearancePreferences.h"

#include "workbench/Preferences.h"
#include "workbench/PreferencesForm.h"
#include "workbench/WorkbenchHost.h"

#include <QApplication>
#include <QListWidget>
#include <QPalette>

void ApplyViewScheme(QWidget& view, bool dark)
{
    // Starting from the application's palette, not the view's own, is what removes the dark
    // colours again when dark is false.
    QPalette palette = QApplication::palette(&view);
    if (dark) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::Base, DarkSchemeBase);
            palette.setColor(group, QPalette::AlternateBase, DarkSchemeBase.lighter(115));
            // Disabled text is dimmed by a factor of 1.5, from 220 to about 147 per channel, so it
            // still stands out from the base of about 30.
            palette.setColor(group, QPalette::Text,
                             group == QPalette::Disabled ? DarkSchemeText.darker(150) : DarkSchemeText);
            // Links a dark ground leaves readable.
            palette.setColor(group, QPalette::Link, QColor(120, 170, 255));
            palette.setColor(group, QPalette::LinkVisited, QColor(200, 150, 255));
        }
    }
    view.setPalette(palette);
}

void InstallAppearancePreferences(TWorkbenchHost& host)
{
    TPreferences& preferences = host.Preferences();
    preferences.AddPage({QStringLiteral("pgAppearance"), QStringLiteral("Appearance"),
                         QIcon::fromTheme(QStringLiteral("preferences-desktop-color")), [] {
                             auto* form = new TPreferencesForm;
                             form->AddChoice(SettingsKeys::ColourScheme, QStringLiteral("Colour scheme:"),
                                             {QStringLiteral("Light"), QStringLiteral("Dark")},
                                             QStringLiteral("cboColourScheme"));
                             form->AddNote(QStringLiteral("The scheme colours the editors, the preview and the log."));
                             return form;
                         }});
    const auto follow = [&host] {
        if (QListWidget* log = host.LogList()) ApplyViewScheme(*log, DarkColourScheme(host.Preferences().Values()));
    };
    // Passing host as the context ends the connection with it, so the captured reference is not
    // used afterwards.
    QObject::connect(&preferences, &TPreferences::Changed, &host, follow);
    // Changed reports only later changes, so the stored scheme is applied once here.
    follow();
}
