/*
 * Lists the library folders, decodes library files to text and writes new ones, keeping no state
 * between calls. Both decoding functions go through DecodedText and differ only in whether line
 * ends are normalised. For saving, LibraryFilePath turns a name into a path or an empty string,
 * which the caller has to check before handing it to WriteLibraryFile.
 */
#include "library/TemplateLibrary.h"

#include "core/DocumentEncoding.h"
#include "core/FileIO.h"
#include "core/InOutError.h"
#include "core/SysHelpers.h"

#include <QFileInfo>

namespace {

void AddItems(QList<TLibraryItem>& items, const QString& folder, const QString& mask, TLibraryKind kind)
{
    if (folder.isEmpty()) return;
    QStringList files;
    FindFiles(AddBackslash(folder), files, mask, false);
    for (const QString& file : files) items.append({QFileInfo(file).fileName(), file, kind});
}

}  // namespace

QList<TLibraryItem> LibraryTemplates(const QString& templatesFolder)
{
    QList<TLibraryItem> items;
    AddItems(items, templatesFolder, QStringLiteral("*.html"), TLibraryKind::PageTemplate);
    AddItems(items, templatesFolder, QStringLiteral("*.script"), TLibraryKind::ScriptTemplate);
    return items;
}

QList<TLibraryItem> LibrarySnippets(const QString& snippetsFolder)
{
    QList<TLibraryItem> items;
    AddItems(items, snippetsFolder, QStringLiteral("*.snp"), TLibraryKind::Snippet);
    return items;
}

QByteArray LibraryFileBytes(const QByteArray& text)
{
    // The same lines a saved page has.
    return WithCrLfLines(text);
}

namespace {

QString DecodedText(const QByteArray& fileBytes, bool crLfLines)
{
    const TTextEncoding encoding = DetectTextEncoding(fileBytes);
    const QByteArrayView edited = EditedBytes(fileBytes, encoding);
    // Line ends are changed before decoding, which works because CR and LF are the same single
    // bytes in UTF-8 and in Windows-1252.
    const QByteArray text = crLfLines ? WithCrLfLines(edited) : edited.toByteArray();
    return encoding == TTextEncoding::SingleByte ? Windows1252Text(text) : QString::fromUtf8(text);
}

}  // namespace

QString LibrarySnippetText(const QByteArray& fileBytes)
{
    return DecodedText(fileBytes, true);
}

QString LibraryTemplateText(const QByteArray& fileBytes)
{
    return DecodedText(fileBytes, false);
}

QString LibraryFilePath(const QString& folder, const QString& name, const QString& extension)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
    // Only the last extension goes: "Menu.v2.html" with extension ".html" gives "Menu.v2.html"
    // again, while the name ".html" leaves an empty base and is refused below.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    // A name of blanks alone would make a file that shows as nameless in the lists.
    if (base.trimmed().isEmpty() || base == QLatin1String(".") || base == QLatin1String("..")) return QString();
    return AddBackslash(folder) + base + extension;
}

void WriteLibraryFile(const QString& path, const QByteArray& text)
{
    TAtomicFile file(path);
    // The chain stops at the first step that fails, so Commit is reached only after the whole text
    // was written.
    if (!file.Open() || !file.Write(LibraryFileBytes(text)) || !file.Commit())
        throw EInOutError(path + QStringLiteral(": ") + file.ErrorString());
}
