#pragma once
// The templates and snippets library, free of widgets: what the side panel's two lists show, the
// text a snippet inserts, and where and how a saved template or snippet is written. Templates are
// whole starting texts (pages "*.html", scripts "*.script") in the templates folder; snippets are
// fragments ("*.snp") in the snippets folder. All are plain files with CR LF after every line.

#include <QByteArray>
#include <QList>
#include <QString>

enum class TLibraryKind {
    PageTemplate,
    ScriptTemplate,
    Snippet
};

struct TLibraryItem {
    QString Name;  // the file name with its extension ("Blank.html")
    QString Path;  // the full path
    TLibraryKind Kind;
};

// The templates of folder: every page template, then every script template, each group in the
// order the folder search returns them.
QList<TLibraryItem> LibraryTemplates(const QString& templatesFolder);
// The snippets of folder.
QList<TLibraryItem> LibrarySnippets(const QString& snippetsFolder);

// Text as it is stored: every line followed by CR LF, the last one too (an empty text stays
// empty). Lines end at CR LF, LF or a lone CR.
QByteArray LibraryFileBytes(const QByteArray& text);

// The text a snippet file inserts: its lines, each followed by CR LF, the last one too. Bytes that
// are valid UTF-8 (with or without a byte order mark, which is dropped) are read as UTF-8, any
// other bytes as one character per byte (Latin-1), the way the editors read a file.
QString LibrarySnippetText(const QByteArray& fileBytes);
// The text a template file gives a document: read as a snippet is, its lines left as they are.
QString LibraryTemplateText(const QByteArray& fileBytes);

// Where a template or snippet named by the user is written: the folder, the name without its
// extension, then extension (".snp", ".html" or ".script"). Empty when the name is empty or blank (before its
// extension) or would leave the folder (it holds a folder separator, or is "." or "..").
QString LibraryFilePath(const QString& folder, const QString& name, const QString& extension);

// Writes text to path as stored (LibraryFileBytes), atomically, replacing a file that is there.
// Throws EInOutError with the system's message when it fails.
void WriteLibraryFile(const QString& path, const QByteArray& text);
