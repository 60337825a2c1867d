#pragma once
// What the tags feature offers other features through the host's requests (TWorkbenchHost::
// Request), so that they need not include its windows: the global ZorvoTag editor, the custom
// tags dialog and a ZorvoTag editor on a project's tags for another feature's page.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

class QWidget;

// Shows the global ZorvoTag editor over the window; no argument.
inline const QString GlobalZorvoTagEditorRequest = QStringLiteral("GlobalZorvoTagEditor");
// Shows the custom tags dialog over the window; no argument.
inline const QString CustomTagsRequest = QStringLiteral("CustomTags");
// Puts a ZorvoTag editor on the tags of a project file into a page; the argument is a
// TProjectZorvoTagPage* made with QVariant::fromValue.
inline const QString ProjectZorvoTagEditorRequest = QStringLiteral("ProjectZorvoTagEditor");

// The page the asking feature fills in, and what the tags feature gives back.
struct TProjectZorvoTagPage {
    // Given: the page, whose layout takes the editor, and the project file.
    QWidget* Page = nullptr;
    QString ProjectFile;
    // Given back: the editor, what saves its selected tag's text (EInOutError when the file cannot
    // be written) and the tag names it lists, in order.
    QWidget* Editor = nullptr;
    std::function<void()> SaveSelectedTag;
    std::function<QList<QByteArray>()> ListedNames;
};
Q_DECLARE_METATYPE(TProjectZorvoTagPage*)
