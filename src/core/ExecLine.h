#pragma once
// A command line written the way a desktop file's Exec key is (the user's web browser command):
// split into the program and its arguments without a shell, with a file put in.
//
// Arguments are separated by blanks; an argument in double quotes keeps its blanks, and inside
// the quotes a backslash takes the next character as it is ("\"", "\\", "\$", "\`"). The field
// codes %f and %F stand for the file's path, %u and %U for its file:// address, %% for a "%";
// the other codes (%i, %c, %k and the old ones) are dropped. A line without a code for the file
// gets the path as its last argument.

#include <QString>
#include <QStringList>

// The program followed by its arguments; empty when the line names no program or a quote is not
// closed.
QStringList SplitExecLine(const QString& line, const QString& file);
