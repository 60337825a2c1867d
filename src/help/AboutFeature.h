#pragma once
// The about box in the workbench: actHelpAbout shows TfrmDLGAbout modally over the main window.

#include "help/UpdateFetch.h"

#include <QObject>

#include <functional>

class TWorkbenchHost;
class TfrmDLGAbout;

class TAboutCommands : public QObject {
    Q_OBJECT
public:
    // Plugs the command into host (which also owns this object).
    explicit TAboutCommands(TWorkbenchHost& host);

    // Reads the addresses from the settings file, then shows a new about box until it is closed.
    void actHelpAboutExecute();

    // Shows the box until the user closes it. The default shows it modally; tests drive it
    // themselves.
    using TDialogRunner = std::function<void(TfrmDLGAbout&)>;
    void SetDialogRunner(TDialogRunner run) { m_runDialog = std::move(run); }
    // The time and size limits of the update check.
    void SetFetchLimits(const TFetchLimits& limits) { m_limits = limits; }

private:
    TWorkbenchHost& m_host;
    TDialogRunner m_runDialog;
    TFetchLimits m_limits;
};

// Installs the feature into host, which owns what it makes; returns its command.
TAboutCommands* InstallAboutFeature(TWorkbenchHost& host);
