#include "workbench/Preferences.h"

#include "core/IniFile.h"
#include "workbench/PreferencesDialog.h"
#include "workbench/WorkbenchHost.h"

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
        auto* dialog = new TPreferencesDialog(
            m_pages, m_values,
            [this](const TSettingsValues& values) { return m_host.RunCommand([&] { Apply(values); }); },
            m_host.Window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog = dialog;
        dialog->open();
    }
    if (!pageId.isEmpty()) static_cast<TPreferencesDialog*>(m_dialog.data())->ShowPage(pageId);
    m_dialog->raise();
    m_dialog->activateWindow();
    return m_dialog;
}
