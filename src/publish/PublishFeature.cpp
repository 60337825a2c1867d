/*
 * Puts a Publishing page into the host's Preferences and makes the publish commands. The page goes
 * in as a function, so its form is built when that function is called, not during the
 * installation.
 */
#include "publish/PublishFeature.h"

#include "core/SettingsKeys.h"
#include "publish/PublishCommands.h"
#include "workbench/Preferences.h"
#include "workbench/PreferencesForm.h"
#include "workbench/WorkbenchHost.h"

#include <QIcon>

namespace {

TPreferencesPage* NewPublishingPage()
{
    auto* form = new TPreferencesForm;
    form->AddNumber(SettingsKeys::MaxDeletes, QStringLiteral("Remove at most (files) without asking:"),
                    QStringLiteral("spnMaxDeletes"));
    // As the note words it, with a limit of 10 ten removals pass and eleven make Publish ask.
    form->AddNote(QStringLiteral("With \"Remove files no longer listed\" checked in the publish dialog, a run removes "
                                 "the files an earlier run published that the project no longer lists. When they are "
                                 "more than this, Publish asks first."));
    return form;
}

}  // namespace

TPublishCommands* InstallPublishFeature(TWorkbenchHost& host)
{
    host.Preferences().AddPage({QStringLiteral("pgPublishing"), QStringLiteral("Publishing"),
                                QIcon::fromTheme(QStringLiteral("document-send")), NewPublishingPage});
    return new TPublishCommands(host);
}
