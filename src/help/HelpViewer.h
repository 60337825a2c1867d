#pragma once
// The welcome and help viewer htmWelcome: shows a help page and takes every picture a page
// refers to from the help folder. Links are not followed by the viewer itself: a click on one
// raises LinkClicked with the link's target exactly as the page writes it.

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

signals:
    // A link was clicked or activated from the keyboard; link is its target as written in the
    // page (the toolkit's address would change the letter case of its scheme and host).
    void LinkClicked(const QString& link);

protected:
    QVariant loadResource(int type, const QUrl& name) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void AnchorClicked(const QUrl& url);

    QString m_helpFolder;
    QString m_pagePath;
    QString m_releasedOn;  // the link under the mouse while a button release is handled
};
