/*
 * Makes a widget for each registered page, shows one at a time beside a list, and collects their
 * values when the user confirms. The constructor calls each factory and loads the page at once; OK
 * and Apply both go through ApplyPages, which hands the gathered values to the callback and keeps
 * them only if it succeeds. List rows and stack indexes must stay in step, because the row number
 * alone selects the page.
 */
#include "workbench/PreferencesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int ListWidth = 170;

}  // namespace

TPreferencesDialog::TPreferencesDialog(const QList<TPreferencesPageInfo>& pages, const TSettingsValues& values,
                                       std::function<bool(const TSettingsValues&)> apply, QWidget* parent)
    : QDialog(parent), m_values(values), m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("dlgPreferences"));
    setWindowTitle(QStringLiteral("Preferences"));

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("lstPages"));
    m_list->setFixedWidth(ListWidth);
    m_list->setIconSize(QSize(22, 22));
    m_stack = new QStackedWidget;
    m_stack->setObjectName(QStringLiteral("stkPages"));
    for (const TPreferencesPageInfo& info : pages) {
        TPreferencesPage* page = info.Factory();
        // A factory that returns null gets neither a row nor a stack entry, so the later rows
        // still match their pages.
        if (!page) continue;
        page->setObjectName(info.Id);
        page->Load(values);
        m_pages.append(page);
        m_stack->addWidget(page);
        auto* item = new QListWidgetItem(info.Icon, info.Title, m_list);
        item->setData(Qt::UserRole, info.Id);
    }
    connect(m_list, &QListWidget::currentRowChanged, m_stack, &QStackedWidget::setCurrentIndex);
    if (m_list->count() > 0) m_list->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttons->setObjectName(QStringLiteral("btnsPreferences"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    buttons->button(QDialogButtonBox::Apply)->setObjectName(QStringLiteral("btnApply"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPreferencesDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { ApplyPages(); });

    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(m_list);
    pagesRow->addWidget(m_stack, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pagesRow, 1);
    layout->addWidget(buttons);
    resize(640, 420);
}

bool TPreferencesDialog::ShowPage(const QString& id)
{
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(Qt::UserRole).toString() != id) continue;
        // The list's currentRowChanged signal switches the stack along with it.
        m_list->setCurrentRow(row);
        return true;
    }
    return false;
}

TPreferencesPage* TPreferencesDialog::Page(const QString& id) const
{
    for (TPreferencesPage* page : m_pages)
        if (page->objectName() == id) return page;
    return nullptr;
}

bool TPreferencesDialog::ApplyPages()
{
    // Gathered into a copy: keys that no page sets keep their values, and a failed apply leaves
    // m_values as it was. If two pages set the same key, the later page wins.
    TSettingsValues values = m_values;
    for (const TPreferencesPage* page : std::as_const(m_pages)) page->Apply(values);
    // An empty callback counts as success.
    if (m_apply && !m_apply(values)) return false;
    m_values = values;
    return true;
}

void TPreferencesDialog::accept()
{
    // When the values could not be kept, the dialog stays open with the user's input still in the
    // controls.
    if (ApplyPages()) QDialog::accept();
}
