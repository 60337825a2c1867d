#pragma once
// What the custom tags dialog and the ZorvoTag editor share: their icon buttons, and the text
// pane that holds a tag's lines in the fixed-pitch font.

#include "core/IniFile.h"

#include <QString>

class QPlainTextEdit;
class QToolButton;

// An icon-only tool button named name, with caption as its text and tool tip.
QToolButton* NewTagButton(const QString& name, const QString& caption, const QString& icon);
// A source text pane named name: "Courier New" 13 px, no line wrapping.
QPlainTextEdit* NewTagPane(const QString& name);

// The pane's lines: none for an empty pane; a line break at the end leaves an empty last line.
TStringList PaneLines(const QPlainTextEdit* pane);
void SetPaneLines(QPlainTextEdit* pane, const TStringList& lines);
