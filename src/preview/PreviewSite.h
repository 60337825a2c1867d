#pragma once
// The live preview's addresses and what they answer, without widgets (vellumo_core).
//
// A page is shown at vellumo-preview://<host>/<its path below the site root>: the site root is the
// open project's source root when the page lies below it (so "/css/site.css" and "../images/a.png"
// resolve as in the published site), else the page's own folder. Each root has a host of its own
// (PreviewHostOf), so the engine never takes a file it keeps from one site for another's. A page
// never saved is shown as PreviewUntitledName in the source root (or in no folder at all without
// a project).
//
// The page itself answers with its text as the editor holds it (unsaved changes included), its
// ZorvoTags expanded exactly as publishing expands them; an expansion that fails answers a page
// that shows why. Every other address answers the file below the root: the unsaved text of an
// open document when one holds that file, else the regular file's bytes (no FIFOs or devices,
// at most PreviewMaxFileSize). An address outside the root, of another scheme or host, naming a
// hidden file or folder (".ssh/...", ".git/...") or a file that is a link leading out of the root
// answers "not found": a page's scripts can read what it answers.

#include "preview/PreviewEngine.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

inline constexpr char PreviewScheme[] = "vellumo-preview";
inline constexpr char PreviewUntitledName[] = "untitled.html";
inline constexpr qint64 PreviewMaxFileSize = 64 * 1024 * 1024;

// The site root a page is shown in (with a trailing separator; empty for an untitled page without
// a project). projectFile may be empty; an unreadable project file counts as none.
QString PreviewRootFor(const QString& pagePath, const QString& projectFile);

// The host of the addresses below root: "site-" and 16 hex digits of a hash of the root.
QString PreviewHostOf(const QString& root);

// The address of the file at path below root (path may be empty: the untitled page); an empty
// address when path does not lie below root. A generation above 0 gives the host a suffix
// ("site-…-2"): addresses of another generation are new to the engine, which then takes nothing
// it kept of the site before (a view that shows another page asks for every file anew).
QUrl PreviewUrlOf(const QString& root, const QString& path, int generation = 0);
// The file an address (of any generation) names below root; empty when the address is not of the
// preview scheme or leaves the root.
QString PreviewPathOf(const QString& root, const QUrl& url);

// The MIME type the engine is told for a file, by its extension ("application/octet-stream" when
// unknown). ResolvePreviewRequest adds the character set of a text type's bytes: "utf-8" where
// they are UTF-8, else "windows-1252", the encoding the editor keeps them in.
QByteArray PreviewMimeType(const QString& path);

// Everything one preview needs to answer its loads.
struct TPreviewSource {
    QString Root;          // PreviewRootFor the page
    QString PagePath;      // the page's file; empty for an untitled page
    QByteArray PageBytes;  // the page's text as a save would write it now
    QString ProjectFile;   // the open project (its tags); may be empty
    QString SettingsFile;  // the user's settings (the global tags)
    std::function<QDateTime()> Now;
    // The bytes an open document holds for a file (its unsaved text), or nothing when no open
    // document holds it.
    std::function<std::optional<QByteArray>(const QString& path)> OpenDocumentBytes;
};

// The answer for url: the page expanded, another file of the site, or not found.
TPreviewReply ResolvePreviewRequest(const TPreviewSource& source, const QUrl& url);

// The page's text with its ZorvoTags expanded as publishing expands them; on failure an HTML page
// that says "The preview could not be made:" and why, and error is set to that reason.
QByteArray ExpandedPreviewPage(const TPreviewSource& source, QString* error = nullptr);
