#pragma once
// Appending lines to a log list (the main window's log, the publish dialog's) in time that grows
// with the number of lines only.
//
// A list view lays all its items out again after every insertion, and making the new line current
// or scrolling to it asks for that layout at once: done for each line, a long run of lines took
// time that grew with the square of their number (minutes for a large publish). Here the new line
// becomes the current one without the view being told, and the view scrolls to the last line and
// repaints once, when control is back in the event loop, so a run of lines is laid out once.

#include <QString>
#include <QStringList>

class QListWidget;

// Appends line and makes it the current line; the view shows it once events are processed.
void AppendLogLine(QListWidget& list, const QString& line);
// Replaces the lines of list by lines, the last one current, shown the same way.
void SetLogListLines(QListWidget& list, const QStringList& lines);
