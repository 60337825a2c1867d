#pragma once
// The publish command and the Clear Log command of the main window. Publishing saves the open
// documents and the project first when the project asks for it, shows the publish dialog with
// the project's stored roots, stores the roots the dialog ends with and copies the dialog's log
// into the main window's log between a heading line and a closing line, when a run logged any.
// The dialog publishes to the project's server when it has a host and no destination root is
// stored, else to the folder.

#include "publish/PasswordProtection.h"

#include <QObject>

#include <functional>

class TWorkbenchHost;
class TfrmDLGPublish;

class TPublishCommands : public QObject {
    Q_OBJECT
public:
    // Plugs the commands into host (which also owns this object).
    explicit TPublishCommands(TWorkbenchHost& host);

    void actProjPublishExecute();
    void actToolsClearLogExecute();

    // Shows the publish dialog until the user closes it. The default shows it modally; tests
    // drive it themselves.
    using TDialogRunner = std::function<void(TfrmDLGPublish&)>;
    void SetDialogRunner(TDialogRunner run) { m_runDialog = std::move(run); }
    // Where the key of the stored server password is kept; the user's place by default.
    void SetPasswordKeyPlace(const TPasswordKeyPlace& place) { m_keyPlace = place; }

private:
    // Save All, the project save, then the question for each document still modified.
    void SaveBeforePublish();

    TWorkbenchHost& m_host;
    TDialogRunner m_runDialog;
    TPasswordKeyPlace m_keyPlace;
};
