#include "workbench/LogList.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Set on a list while its scroll to the last line is waiting for the event loop.
const char* const ScrollPending = "vellumoLogScrollPending";

// The last line becomes current. The selection model keeps it, but its signals, which make the
// view lay out every line to scroll and repaint, wait for ShowLastLine.
void MakeLastLineCurrent(QListWidget& list)
{
    const QSignalBlocker quiet(list.selectionModel());
    list.setCurrentRow(list.count() - 1);
}

void ShowLastLine(QListWidget& list)
{
    if (list.property(ScrollPending).toBool()) return;
    list.setProperty(ScrollPending, true);
    QTimer::singleShot(0, &list, [&list] {
        list.setProperty(ScrollPending, false);
        if (list.count() == 0) return;
        list.scrollToItem(list.item(list.count() - 1));
        list.viewport()->update();
    });
}

}  // namespace

void AppendLogLine(QListWidget& list, const QString& line)
{
    list.addItem(line);
    MakeLastLineCurrent(list);
    ShowLastLine(list);
}

void SetLogListLines(QListWidget& list, const QStringList& lines)
{
    list.clear();
    list.addItems(lines);
    if (list.count() == 0) return;
    MakeLastLineCurrent(list);
    ShowLastLine(list);
}
