/*
 * Holds the result rows of all sources in one flat table and announces each change to the views.
 * Rows enter through Add and leave through ClearSource or Clear, while data turns a row into text,
 * icon, tooltip or sort value on request. Beside the rows the model keeps a count per source and
 * the order in which the sources first came, and these three must change together. SourcesChanged
 * goes out once the row change is finished, so a listener that then asks for the sources or rows
 * sees the new state.
 */
#include "workbench/Results.h"

#include <QDir>
#include <QIcon>

namespace {

QString SeverityText(TResultSeverity severity)
{
    switch (severity) {
    case TResultSeverity::Error:
        return QStringLiteral("Error");
    case TResultSeverity::Warning:
        return QStringLiteral("Warning");
    case TResultSeverity::Info:
        break;
    }
    return QStringLiteral("Information");
}

QString SeverityIcon(TResultSeverity severity)
{
    switch (severity) {
    case TResultSeverity::Error:
        return QStringLiteral("dialog-error");
    case TResultSeverity::Warning:
        return QStringLiteral("dialog-warning");
    case TResultSeverity::Info:
        break;
    }
    return QStringLiteral("dialog-information");
}

}  // namespace

TResultsModel::TResultsModel(QObject* parent) : QAbstractTableModel(parent)
{
    setObjectName(QStringLiteral("ResultsModel"));
}

int TResultsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
    const TResultRow& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColFile:
            return QDir::toNativeSeparators(row.File);
        case ColLine:
            return row.Line > 0 ? QVariant(row.Line) : QVariant();
        case ColSeverity:
            return SeverityText(row.Severity);
        case ColSource:
            return row.Source;
        case ColMessage:
            return row.Message;
        }
        break;
    case SortRole:
        switch (index.column()) {
        case ColLine:
            return row.Line;
        case ColSeverity:
            // The enum's order counts here, Error 0, Warning 1, Info 2; sorted by text,
            // Information would come between Error and Warning.
            return int(row.Severity);
        default:
            return data(index, Qt::DisplayRole);
        }
    case Qt::DecorationRole:
        if (index.column() == ColSeverity) return QIcon::fromTheme(SeverityIcon(row.Severity));
        break;
    case Qt::ToolTipRole:
        if (index.column() == ColMessage || index.column() == ColFile) return data(index, Qt::DisplayRole);
        break;
    }
    return QVariant();
}

QVariant TResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    switch (section) {
    case ColFile:
        return QStringLiteral("File");
    case ColLine:
        return QStringLiteral("Line");
    case ColSeverity:
        return QStringLiteral("Severity");
    case ColSource:
        return QStringLiteral("Source");
    case ColMessage:
        return QStringLiteral("Message");
    }
    return QVariant();
}

void TResultsModel::Add(const QVector<TResultRow>& rows, bool bringPaneUp)
{
    if (!rows.isEmpty()) {
        const int first = int(m_rows.size());
        // With 3 rows held and 2 added, the new rows are 3 to 4. An empty list would give a last
        // row before the first, hence the check above.
        beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        m_rows += rows;
        bool newSource = false;
        for (const TResultRow& row : rows) {
            // A missing count starts at 0, so a source is new when its count was 0 before this
            // row.
            int& count = m_sourceRows[row.Source];
            if (count++ == 0) {
                m_sourceOrder.append(row.Source);
                newSource = true;
            }
        }
        endInsertRows();
        if (newSource) emit SourcesChanged();
    }
    // Sent for an empty list too, and after the insertion, so the pane comes up with its rows in
    // place.
    if (bringPaneUp) emit PaneWanted();
}

void TResultsModel::ClearSource(const QString& source)
{
    if (!m_sourceRows.contains(source)) return;
    // Removed as runs of neighbouring rows, from the last, so the view keeps the rest (and its
    // selection); a source scattered in many runs is taken out in one reset.
    QVector<QPair<int, int>> runs;
    // Sources A A B A, clearing A, give the runs 3-3 and 0-1. Taking out a later run leaves the
    // row numbers of the earlier ones valid.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (m_rows.at(i).Source != source) continue;
        if (!runs.isEmpty() && runs.last().first == i + 1) runs.last().first = i;
        else runs.append({i, i});
    }
    const auto drop = [&](int first, int last) { m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1); };
    if (runs.size() <= 16) {
        for (const auto& run : std::as_const(runs)) {
            beginRemoveRows(QModelIndex(), run.first, run.second);
            drop(run.first, run.second);
            endRemoveRows();
        }
    } else {
        beginResetModel();
        m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                    [&source](const TResultRow& row) { return row.Source == source; }),
                     m_rows.end());
        endResetModel();
    }
    m_sourceRows.remove(source);
    m_sourceOrder.removeOne(source);
    emit SourcesChanged();
}

void TResultsModel::Clear()
{
    if (m_rows.isEmpty()) return;
    beginResetModel();
    m_rows.clear();
    m_sourceRows.clear();
    m_sourceOrder.clear();
    endResetModel();
    emit SourcesChanged();
}

QStringList TResultsModel::Sources() const
{
    return m_sourceOrder;
}
