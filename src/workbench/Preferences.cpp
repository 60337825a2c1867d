#include "workbench/Preferences.h"

#include "core/IniFile.h"
#include "workbench/PreferencesDialog.h"
#include "workbench/WorkbenchHost.h"

#include <memory>

TPreferences::TPreferences(TWorkbenchHost& host) : QObject(&host), m_host(host)
{
    setObjectName(QStringLiteral("Preferences"));
}

void TPreferences::Load(const QString& settingsFile)
{
    m_settingsFile = settingsFile;
    m_values = TSettingsValues();
    try {
        m_values.Load(TBigIniFile(settingsFile));
    } catch (const EInOutError&) {
        // An unreadable settings file: the defaults, as for a first start. Whoever writes the file
        // reports the error.
    }
    emit Changed();
}

bool TPreferences::DeclareKey(const TSettingKey& key)
{
    if (!DeclareSettingKey(key)) return false;
    if (m_settingsFile.isEmpty()) return true;
    try {
        m_values.Set(key, ReadSettingBytes(TBigIniFile(m_settingsFile), key));
    } catch (const EInOutError&) {
        // As in Load: the default stays.
    }
    return true;
}

bool TPreferences::AddPage(const TPreferencesPageInfo& page)
{
    if (page.Id.isEmpty() || !page.Factory) return false;
    for (const TPreferencesPageInfo& known : std::as_const(m_pages))
        if (known.Id == page.Id) return false;
    m_pages.append(page);
    return true;
}

void TPreferences::Apply(const TSettingsValues& values)
{
    const QList<const TSettingKey*> changed = values.Differences(m_values);
    if (changed.isEmpty()) return;
    if (!m_settingsFile.isEmpty()) {
        // The file as it is now, with what the other parts keep there, and only these keys changed.
        TBigIniFile ini(m_settingsFile);
        values.WriteTo(ini, changed);
        ini.UpdateFile();
    }
    m_values = values;
    emit Changed();
}

QDialog* TPreferences::ShowDialog(const QString& pageId)
{
    if (!m_dialog) {
        // The dialog gathers its pages' values over what it opened with: only the keys the pages
        // changed since go on, over the current values (a key declared meanwhile keeps its value).
        auto shown = std::make_shared<TSettingsValues>(m_values);
        const auto applyChanges = [this, shown](const TSettingsValues& values) {
            TSettingsValues changed = m_values;
            for (const TSettingKey* key : values.Differences(*shown)) changed.Set(*key, values.Bytes(*key));
            if (!m_host.RunCommand([&] { Apply(changed); })) return false;
            *shown = values;
            return true;
        };
        auto* dialog = new TPreferencesDialog(m_pages, m_values, applyChanges, m_host.Window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog = dialog;
        dialog->open();
    }
    if (!pageId.isEmpty()) static_cast<TPreferencesDialog*>(m_dialog.data())->ShowPage(pageId);
    m_dialog->raise();
    m_dialog->activateWindow();
    return m_dialog;
}
