#include "help/HelpViewer.h"

#include "core/FileIO.h"
#include "core/InOutError.h"

#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

THelpViewer::THelpViewer(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("htmWelcome"));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    QFont font = this->font();
    font.setPointSize(12);
    setFont(font);
    document()->setDefaultFont(font);
    document()->setDefaultStyleSheet(
        QStringLiteral("pre, code, tt, kbd, samp { font-family: 'Courier New', monospace; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &THelpViewer::AnchorClicked);
}

void THelpViewer::ShowPage(const QString& path, const QString& html)
{
    m_pagePath = path;
    setHtml(html);
}

void THelpViewer::mouseReleaseEvent(QMouseEvent* event)
{
    // The browser reports a clicked link while it handles the release.
    m_releasedOn = anchorAt(event->position().toPoint());
    QTextBrowser::mouseReleaseEvent(event);
    m_releasedOn.clear();
}

void THelpViewer::AnchorClicked(const QUrl& url)
{
    QString link = m_releasedOn;
    if (link.isEmpty()) {
        // Activated from the keyboard: the focused link is the cursor's selection.
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            cursor.setPosition(cursor.selectionStart() + 1);
            link = cursor.charFormat().anchorHref();
        }
    }
    if (link.isEmpty()) link = url.toString();
    emit LinkClicked(link);
}

QVariant THelpViewer::loadResource(int type, const QUrl& name)
{
    // The address is taken exactly as the page writes it, below the help folder, whatever page
    // refers to it; a missing or unreadable picture is left out.
    const QString file = m_helpFolder + name.toString(QUrl::PreferLocalFile);
    if (type == QTextDocument::ImageResource) {
        if (!QFileInfo(file).isFile()) return {};
        QImage image;
        if (!image.load(file)) return {};
        return image;
    }
    if (type == QTextDocument::StyleSheetResource) {
        // Only a regular file: a FIFO or device named by a page must not block the window.
        try {
            return QString::fromUtf8(ReadRegularFile(file));
        } catch (const EInOutError&) {
            return {};
        }
    }
    return {};
}
