#pragma once
// The results pane, the first view of the bottom area: the results model's rows sorted by the
// column whose header was clicked and filtered by source ("All sources" or one of them). A
// double-click on a row, or Enter, opens its file at its line.

#include <QWidget>

#include <functional>

class QComboBox;
class QSortFilterProxyModel;
class QTreeView;
class TResultsModel;

class TResultsPane : public QWidget {
    Q_OBJECT
public:
    // open is asked to open a row's file at its line and column.
    using TOpenAt = std::function<void(const QString& file, int line, int column)>;
    TResultsPane(TResultsModel& model, TOpenAt open, QWidget* parent = nullptr);

    QComboBox* cbResultsSource() const { return m_sources; }
    QTreeView* tvResults() const { return m_view; }
    QSortFilterProxyModel* Proxy() const { return m_proxy; }

private:
    void FillSources();
    void OpenRow(const QModelIndex& index);

    TResultsModel& m_model;
    TOpenAt m_open;
    QComboBox* m_sources;
    QTreeView* m_view;
    QSortFilterProxyModel* m_proxy;
};
