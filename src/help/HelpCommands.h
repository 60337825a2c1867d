#pragma once
// The welcome and help viewer in the main window: it fills the welcome view, loads the help
// pages from the help folder beside the program, runs the links of its pages (other help pages,
// web addresses for the browser, and "action:" links that run program commands) and sets the
// commands that show it: Welcome/Help (F2), Main Interface (F3) and Help Contents (F1).

#include <QObject>
#include <QString>

class THelpViewer;
class TWorkbenchHost;

class THelpCommands : public QObject {
    Q_OBJECT
public:
    // Puts the viewer into the host's welcome view, sets the commands and shows the welcome page.
    explicit THelpCommands(TWorkbenchHost& host);

    // The program folder's Help folder; ends with a separator.
    QString HelpFolder() const;
    // Puts the welcome view in front and shows the HTML file at path in the viewer; a missing or
    // unreadable file is reported and the viewer keeps its page.
    void ShowViewerPage(const QString& path);
    // What a click on a link does; link is its target as the page writes it.
    void htmWelcomeHotClick(const QString& link);

    THelpViewer* htmWelcome() const { return m_viewer; }

private:
    // Welcome/Help and Main Interface share this handler; page is the command's tag.
    void ViewerCommand(int page);
    void ActionLink(const QString& host);

    TWorkbenchHost& m_host;
    THelpViewer* m_viewer;
};
