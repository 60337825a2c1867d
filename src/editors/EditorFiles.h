#pragma once
// What the page editor and the script editor share about their files: the tab caption, the name
// the save dialog gives an untitled document, and saving the selection as a snippet or the whole
// text as a template.

#include <QByteArray>
#include <QString>

class QTabWidget;
class QWidget;
class TSourceEditor;
class TWorkbenchHost;

// The tab widget a document frame sits in, or null.
QTabWidget* OwnerTabOf(const QWidget* frame);
// The caption of frame's tab: the file-name part of fileName, or "Untitled", then "*" when
// modified.
void UpdateOwnerTabCaption(QWidget* frame, const QString& fileName, bool modified);

// Shows the save dialog (caption "Save As", starting in the project's folder) with filter and
// suffix for the document in frame. Empty when it was cancelled, or when the chosen file is open
// in another tab (after a message): the two tabs would overwrite each other.
QString AskSaveFileName(TWorkbenchHost& host, const QWidget* frame, const QString& filter, const QString& suffix);

// Writes the editor's text to fileName atomically and marks it saved; true when it was written.
// A text that the file's single-byte encoding cannot hold is saved as UTF-8 only when the user
// agrees; otherwise nothing is written and the result is false. Throws EInOutError with the
// system's message when the write fails; the editor then stays as it was.
bool WriteDocument(TWorkbenchHost& host, TSourceEditor& editor, const QString& fileName);

// Text with every character that Windows-1252 lacks written as an HTML character reference
// ("&#8804;"), for a page kept one byte per character.
QString WithCharacterReferences(const QString& text);
// The message for text that a script kept one byte per character cannot hold.
QString CannotKeepMessage(const QString& fileName);

// The selected text as the document holds it, in UTF-8.
QByteArray SelectedBytes(TSourceEditor& editor);

// Asks for a snippet's name ("Tessarin") and writes selection to the snippets folder; nothing when
// the prompt is cancelled or answered empty or blank. Announces the library's change.
void SaveSnippet(TWorkbenchHost& host, const QByteArray& selection);
// Asks for a template's name ("Tavrel") and writes text to the templates folder with extension
// (".html" or ".script"). Announces the library's change.
void SaveTemplate(TWorkbenchHost& host, const QString& extension, const QByteArray& text);
