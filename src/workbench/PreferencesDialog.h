#pragma once
// TPreferencesDialog: the pages of the Preferences in a list on the left (lstPages) and the page
// chosen on the right, with OK, Cancel and Apply. The pages are made when the dialog opens and
// loaded from the current values; OK and Apply gather every page's values and hand them on.

#include "core/SettingsValues.h"
#include "workbench/Preferences.h"

#include <QDialog>
#include <QList>

#include <functional>

class QListWidget;
class QStackedWidget;

class TPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    // apply takes the gathered values; false when they could not be kept (the dialog stays open).
    TPreferencesDialog(const QList<TPreferencesPageInfo>& pages, const TSettingsValues& values,
                       std::function<bool(const TSettingsValues&)> apply, QWidget* parent = nullptr);

    // Puts the page with that id in front; false if there is none.
    bool ShowPage(const QString& id);
    QListWidget* lstPages() const { return m_list; }
    TPreferencesPage* Page(const QString& id) const;

    void accept() override;

private:
    bool ApplyPages();

    TSettingsValues m_values;
    std::function<bool(const TSettingsValues&)> m_apply;
    QListWidget* m_list = nullptr;
    QStackedWidget* m_stack = nullptr;
    QList<TPreferencesPage*> m_pages;
};
