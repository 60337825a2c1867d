#include "publish/PropertiesCommand.h"

#include "core/SysHelpers.h"
#include "project/ProjectFile.h"
#include "publish/PropertiesDialog.h"
#include "publish/PropertiesRequests.h"
#include "workbench/WorkbenchHost.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString NoProjectMessage = QStringLiteral("No project filename exists!\n\rPlease create/save project first.");
const QString CommandsName = QStringLiteral("PropertiesCommands");

// The folder of the page being edited, with its separator; empty for an untitled page.
QString PageFolder(const QString& pageFileName)
{
    if (pageFileName.isEmpty()) return QString();
    return AddBackslash(QFileInfo(pageFileName).absolutePath());
}

}  // namespace

TPropertiesCommands::TPropertiesCommands(TWorkbenchHost& host, const TPasswordKeyPlace& keyPlace)
    : QObject(&host), m_host(host), m_keyPlace(keyPlace),
      m_runDialog([](TfrmDLGProperties& dialog) { return dialog.exec(); })
{
    setObjectName(CommandsName);
    m_host.SetCommand(TCommand::actProjProp, [this] { actProjPropExecute(); });
    m_host.ProvideRequest(ProjectTagPropertiesRequest,
                          [this](const QVariant& pageFileName) { btnPropertiesClick(pageFileName.toString()); });
}

void TPropertiesCommands::actProjPropExecute()
{
    // The editor view is in front already: the command's view column puts it there.
    Run(TfrmDLGProperties::PageSite, ProjectFolder(m_host.ProjectFile()));
}

void TPropertiesCommands::btnPropertiesClick(const QString& pageFileName)
{
    Run(TfrmDLGProperties::PageZorvoTags, PageFolder(pageFileName));
}

void TPropertiesCommands::Run(int page, const QString& sourceRootDefault)
{
    if (m_host.ProjectFile().isEmpty()) {
        m_host.Prompter().ShowMessage(NoProjectMessage);
        return;
    }
    const auto dialog = std::make_unique<TfrmDLGProperties>(m_host, m_keyPlace, sourceRootDefault, m_host.Window());
    dialog->ShowPage(page);
    // OK has written the fields; the log switch follows "Log Publishing" at once, from either
    // way in, so that the window and the project file agree.
    if (m_runDialog(*dialog) == QDialog::Accepted) m_host.SetLogEnabled(dialog->LogPublishing());
}

TPropertiesCommands* InstallPropertiesFeature(TWorkbenchHost& host)
{
    return InstallPropertiesFeature(host, DefaultPasswordKeyPlace(host.Profile()));
}

TPropertiesCommands* InstallPropertiesFeature(TWorkbenchHost& host, const TPasswordKeyPlace& keyPlace)
{
    return new TPropertiesCommands(host, keyPlace);
}
