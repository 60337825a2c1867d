#pragma once
// The welcome and help viewer htmWelcome: shows a help page and takes every picture a page
// refers to from the help folder. Links are not followed by the viewer itself; a click raises
// anchorClicked for the window to handle.

#include <QTextBrowser>

class THelpViewer : public QTextBrowser {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);

    // The folder pictures are taken from; ends with a separator.
    void SetHelpFolder(const QString& folder) { m_helpFolder = folder; }
    QString HelpFolder() const { return m_helpFolder; }

    // Shows the page's HTML; the path is remembered as the page shown.
    void ShowPage(const QString& path, const QString& html);
    QString PagePath() const { return m_pagePath; }

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QString m_helpFolder;
    QString m_pagePath;
};
