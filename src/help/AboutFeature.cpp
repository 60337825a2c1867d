/*
 * Connects the about command to a handler that rereads the addresses on every run and passes a
 * dialog built on the stack to a replaceable runner.
 */
#include "help/AboutFeature.h"

#include "help/AboutDialog.h"
#include "help/AboutInfo.h"
#include "workbench/WorkbenchHost.h"

TAboutCommands::TAboutCommands(TWorkbenchHost& host)
    : QObject(&host), m_host(host), m_runDialog([](TfrmDLGAbout& dialog) { dialog.exec(); })
{
    host.SetCommand(TCommand::actHelpAbout, [this] { actHelpAboutExecute(); });
}

void TAboutCommands::actHelpAboutExecute()
{
    TAboutAddresses addresses;
    // A false result ends the command before any dialog is built.
    if (!m_host.RunCommand([&] { addresses = ReadAboutAddresses(m_host.Profile().SettingsFile); })) return;
    TfrmDLGAbout dialog(m_host, addresses, m_limits, m_host.Window());
    m_runDialog(dialog);
}

TAboutCommands* InstallAboutFeature(TWorkbenchHost& host)
{
    return new TAboutCommands(host);
}
