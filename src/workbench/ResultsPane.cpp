/*
 * Shows the results model through a sorting and filtering proxy, with a box above the table to
 * choose the source. A choice in the box goes to the filter, while a change of the model's sources
 * refills the box and sets the filter again. The view numbers its rows as the proxy does, so an
 * activated row is mapped back to the model before its file is opened through the callback.
 */
#include "workbench/ResultsPane.h"

#include "workbench/Results.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString AllSources = QStringLiteral("All sources");

// The rows of one source, or all of them when the source is empty.
class TResultsFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void SetSource(const QString& source)
    {
        if (source == m_source) return;
        m_source = source;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override
    {
        // The cast needs the source model to be a TResultsModel, which the pane's constructor
        // sets; sourceRow counts in that model, not in the view.
        return m_source.isEmpty() || static_cast<TResultsModel*>(sourceModel())->Row(sourceRow).Source == m_source;
    }

private:
    QString m_source;
};

}  // namespace

TResultsPane::TResultsPane(TResultsModel& model, TOpenAt open, QWidget* parent)
    : QWidget(parent), m_model(model), m_open(std::move(open)), m_sources(new QComboBox(this)),
      m_view(new QTreeView(this)), m_proxy(new TResultsFilter(this))
{
    setObjectName(QStringLiteral("ResultsPane"));
    m_sources->setObjectName(QStringLiteral("cbResultsSource"));
    m_view->setObjectName(QStringLiteral("tvResults"));

    m_proxy->setSourceModel(&m_model);
    m_proxy->setSortRole(TResultsModel::SortRole);
    m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_view->setModel(m_proxy);
    m_view->setRootIsDecorated(false);
    // Lets the view measure one row for all, which keeps long lists quick; it requires rows of
    // equal height.
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The rows come in the order they were found until a header is clicked.
    m_view->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the header's indicator, so the indicator must already be
    // at -1 here.
    m_view->setSortingEnabled(true);
    m_view->header()->setStretchLastSection(true);
    m_view->setColumnWidth(TResultsModel::ColFile, 320);
    m_view->setColumnWidth(TResultsModel::ColLine, 60);
    m_view->setColumnWidth(TResultsModel::ColSeverity, 100);
    m_view->setColumnWidth(TResultsModel::ColSource, 100);

    m_sources->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(m_sources);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    FillSources();

    connect(&m_model, &TResultsModel::SourcesChanged, this, &TResultsPane::FillSources);
    connect(m_sources, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Entry 0 is the entry for all sources, which the filter knows as an empty name.
        static_cast<TResultsFilter*>(m_proxy)->SetSource(index > 0 ? m_sources->itemText(index) : QString());
    });
    connect(m_view, &QAbstractItemView::activated, this, &TResultsPane::OpenRow);
}

void TResultsPane::FillSources()
{
    // The chosen source stays chosen while it has rows.
    const QString chosen = m_sources->currentIndex() > 0 ? m_sources->currentText() : QString();
    // Clearing and refilling changes the current index; unblocked, each change would reach the
    // filter and drop the chosen source.
    const QSignalBlocker blocker(m_sources);
    m_sources->clear();
    m_sources->addItem(AllSources);
    m_sources->addItems(m_model.Sources());
    const int index = chosen.isEmpty() ? 0 : m_sources->findText(chosen, Qt::MatchExactly);
    // findText gives -1 when the chosen source has no rows left, and the box then falls back to
    // entry 0.
    m_sources->setCurrentIndex(qMax(index, 0));
    // The box's signals are blocked, so the filter is told here.
    static_cast<TResultsFilter*>(m_proxy)->SetSource(index > 0 ? chosen : QString());
}

void TResultsPane::OpenRow(const QModelIndex& index)
{
    if (!index.isValid() || !m_open) return;
    const TResultRow& row = m_model.Row(m_proxy->mapToSource(index).row());
    if (!row.File.isEmpty()) m_open(row.File, row.Line, row.Column);
}
