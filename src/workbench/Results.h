#pragma once
// The results of publishing, checks and searches: rows of file, line, column, severity, source
// and message in one table model, shown by the results pane (ResultsPane.h). Each kind of work
// fills its rows under its own source name and clears them when it runs again.

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

enum class TResultSeverity {
    Error,
    Warning,
    Info
};

struct TResultRow {
    QString File;  // may be empty
    int Line = 0;  // from 1; 0: the file as a whole
    int Column = 0;
    TResultSeverity Severity = TResultSeverity::Error;
    QString Source;  // "Publish", ...
    QString Message;
};

class TResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn {
        ColFile,
        ColLine,
        ColSeverity,
        ColSource,
        ColMessage,
        ColumnCount
    };
    // The value a column sorts by (the line as a number, the severity by weight).
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit TResultsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends rows in one insertion; bringPaneUp asks the pane showing them to come to the front.
    void Add(const QVector<TResultRow>& rows, bool bringPaneUp = false);
    // Removes the rows of one source.
    void ClearSource(const QString& source);
    void Clear();

    const TResultRow& Row(int row) const { return m_rows.at(row); }
    // The sources that have rows, in the order they first came.
    QStringList Sources() const;

signals:
    void PaneWanted();
    void SourcesChanged();

private:
    QVector<TResultRow> m_rows;
    QHash<QString, int> m_sourceRows;  // rows held per source
    QStringList m_sourceOrder;
};
