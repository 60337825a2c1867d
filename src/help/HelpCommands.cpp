#include "help/HelpCommands.h"

#include "core/SysHelpers.h"
#include "help/HelpViewer.h"
#include "workbench/WorkbenchHost.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

// The program's line break inside messages: LF CR.

}  // namespace

THelpCommands::THelpCommands(TWorkbenchHost& host) : QObject(&host), m_host(host)
{
    setObjectName(QStringLiteral("HelpCommands"));
    m_viewer = new THelpViewer;
    m_host.SetViewContent(TWorkbenchHost::PageIntro, m_viewer);
    connect(m_viewer, &THelpViewer::LinkClicked, this, &THelpCommands::htmWelcomeHotClick);

    QAction* help = m_host.Action(TCommand::actViewerHelp);
    QAction* main = m_host.Action(TCommand::actViewerMain);
    m_host.SetCommand(TCommand::actViewerHelp, [this, help] { ViewerCommand(help->data().toInt()); });
    m_host.SetCommand(TCommand::actViewerMain, [this, main] { ViewerCommand(main->data().toInt()); });
    m_host.SetCommand(TCommand::actHelpContents,
                      [this] { ShowViewerPage(HelpFolder() + QStringLiteral("index.html")); });

    ShowViewerPage(HelpFolder() + QStringLiteral("welcome.html"));
}

QString THelpCommands::HelpFolder() const
{
    return m_host.ProgramFolder() + QStringLiteral("Help") + QDir::separator();
}

void THelpCommands::ViewerCommand(int page)
{
    if (page == TWorkbenchHost::PageIntro) ShowViewerPage(HelpFolder() + QStringLiteral("welcome.html"));
    else m_host.ShowEditorView();
}

void THelpCommands::ShowViewerPage(const QString& path)
{
    m_host.ShowIntroView();
    if (!QFileInfo::exists(path)) {
        m_host.Prompter().ShowMessage(QStringLiteral("Missing ") + path + MessageLineBreak +
                                      QStringLiteral("For Loading into HTML Viewer"));
        return;
    }
    // Only a regular file is read: a folder or a pipe by the page's name is unreadable.
    QFile file(path);
    QByteArray html;
    bool read = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    if (read) {
        html = file.readAll();
        read = file.error() == QFileDevice::NoError;
    }
    if (!read) {
        m_host.Prompter().ShowMessage(QStringLiteral("Unable to open HTML File") + MessageLineBreak +
                                      QFileInfo(path).fileName());
        return;
    }
    m_viewer->SetHelpFolder(HelpFolder());
    m_viewer->ShowPage(path, QString::fromUtf8(html));
}

void THelpCommands::htmWelcomeHotClick(const QString& link)
{
    // Only the scheme, the host and the last segment of the path count: a help page is always
    // taken from the help folder itself, whatever folders the link names.
    const TUrlParts parts = SplitUrl(link);
    const qsizetype slash = parts.Path.lastIndexOf(QLatin1Char('/'));
    QString page = parts.Path.mid(slash + 1);
    if (page.isEmpty()) page = link;

    const QString scheme = UrlScheme(link).toUpper();
    if (scheme == QLatin1String("ACTION:")) {
        ActionLink(parts.Host.toUpper());
    } else if (scheme == QLatin1String("HTTP:") || scheme == QLatin1String("HTTPS:") ||
               scheme == QLatin1String("FTP:") || scheme == QLatin1String("FTPS:")) {
        m_host.Launcher().OpenUrl(QUrl(link));
    } else if (scheme == QLatin1String("FILE:") || scheme.isEmpty()) {
        ShowViewerPage(HelpFolder() + page);
    }
}

void THelpCommands::ActionLink(const QString& host)
{
    if (host == QLatin1String("NEW")) {
        m_host.DispatchCommand(TCommand::actProjNew);
    } else if (host == QLatin1String("MRU")) {
        if (QMenu* menu = m_host.PopupMenu(QStringLiteral("popMRU"))) menu->popup(QCursor::pos());
    } else if (host == QLatin1String("OPEN")) {
        m_host.DispatchCommand(TCommand::actProjOpen);
    } else if (host == QLatin1String("LASTFILE")) {
        const QString last = m_host.LastFile();
        if (last.isEmpty() || !QFileInfo::exists(last)) return;
        // The open project's changes are offered for saving first; the project opens unless the
        // user cancelled or a save that was asked for failed.
        if (!m_host.QueryClose()) return;
        m_host.RequestOpenProject(last);
    }
}
