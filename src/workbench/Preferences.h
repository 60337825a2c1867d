#pragma once
// TPreferences: the settings the user chooses, held in memory (read once when the data folder is
// known), and the Preferences dialog (actFileSettings, F10) whose pages the features register.
//
// A feature adds its page with one call:
//     host.Preferences().AddPage({"editor", "Editor", icon, [] { return new TMyPage; }});
// where the page widget loads its controls from the values and applies them back (or is a
// TPreferencesForm that binds controls to keys). OK and Apply write the changed keys into the
// settings file atomically, keeping everything else the file holds, and then emit Changed: the
// features bring their open editors and views in line, and new ones start with Values().

#include "core/SettingsValues.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class TWorkbenchHost;

// The widget of a Preferences page.
class TPreferencesPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Shows values in the page's controls.
    virtual void Load(const TSettingsValues& values) = 0;
    // Puts the controls' values into values.
    virtual void Apply(TSettingsValues& values) const = 0;
};

struct TPreferencesPageInfo {
    QString Id;  // the page's objectName
    QString Title;
    QIcon Icon;
    std::function<TPreferencesPage*()> Factory;  // a new page widget, each time the dialog opens
};

class TPreferences : public QObject {
    Q_OBJECT
public:
    explicit TPreferences(TWorkbenchHost& host);

    // Reads the values from settingsFile, which later changes are written to. A file that cannot
    // be read leaves the defaults.
    void Load(const QString& settingsFile);
    const TSettingsValues& Values() const { return m_values; }

    // Declares a feature's own key (DeclareSettingKey, its section declared first) and reads its
    // stored value once the settings file is known; false when the declaration is refused.
    bool DeclareKey(const TSettingKey& key);
    // Adds a page at the end of the dialog's list; false when the id is empty or taken.
    bool AddPage(const TPreferencesPageInfo& page);
    QList<TPreferencesPageInfo> Pages() const { return m_pages; }

    // Makes values the current ones: the keys that differ are written to the settings file, then
    // Changed is emitted. A failed write throws EInOutError and changes nothing.
    void Apply(const TSettingsValues& values);

    // Opens the Preferences dialog (modal, it deletes itself when closed) with the page id in
    // front, or the first one; an open dialog comes to the front instead.
    QDialog* ShowDialog(const QString& pageId = QString());
    // The dialog while it is open, else null.
    QDialog* Dialog() const { return m_dialog; }

signals:
    void Changed();

private:
    TWorkbenchHost& m_host;
    QString m_settingsFile;
    TSettingsValues m_values;
    QList<TPreferencesPageInfo> m_pages;
    QPointer<QDialog> m_dialog;
};
