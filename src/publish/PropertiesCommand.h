#pragma once
// The two ways into the project properties dialog: the main window's actProjProp, which opens it
// on its first page and afterwards applies "Log Publishing" to the window's log switch, and the
// HTML editor's btnProperties, which opens it on the ZorvoTags page with the edited page's folder
// as the source root a project without one shows. Without an open project both show a message
// and no dialog.

#include "publish/PasswordProtection.h"

#include <QObject>
#include <QString>

#include <functional>

class TWorkbenchHost;
class TfrmDLGProperties;

class TPropertiesCommands : public QObject {
    Q_OBJECT
public:
    // Plugs actProjProp into host (which also owns this object) and provides the request the HTML
    // editor's btnProperties makes (PropertiesRequests.h). keyPlace is where the FTP password's
    // key is kept.
    TPropertiesCommands(TWorkbenchHost& host, const TPasswordKeyPlace& keyPlace);

    void actProjPropExecute();
    // btnProperties of the HTML editor; pageFileName is the edited page's file, empty for an
    // untitled page.
    void btnPropertiesClick(const QString& pageFileName);

    // Shows the dialog until the user closes it and returns its result. The default shows it
    // modally; tests drive it themselves.
    using TDialogRunner = std::function<int(TfrmDLGProperties&)>;
    void SetDialogRunner(TDialogRunner run) { m_runDialog = std::move(run); }

private:
    void Run(int page, const QString& sourceRootDefault);

    TWorkbenchHost& m_host;
    TPasswordKeyPlace m_keyPlace;
    TDialogRunner m_runDialog;
};

// Installs the properties command into host, which owns it; keyPlace defaults to the program's
// place for the user of host (DefaultPasswordKeyPlace of its profile).
TPropertiesCommands* InstallPropertiesFeature(TWorkbenchHost& host);
TPropertiesCommands* InstallPropertiesFeature(TWorkbenchHost& host, const TPasswordKeyPlace& keyPlace);
