#pragma once
// A small feature that lives in the tests only: it plugs into the host with one call, as the
// program's own features do, and uses nothing but TWorkbenchHost. It adds a command with a key that
// shows in a menu, on the ribbon and on the tool bar, a side panel, a bottom panel, a setting of
// its own with a Preferences page, and a background job.

#include "core/SettingsKeys.h"
#include "workbench/FeatureCommands.h"

#include <QObject>
#include <QString>

class QLabel;
class TJobHandle;
class TWorkbenchHost;

// What the tests look for.
namespace TestFeatureNames {
inline const QString Command = QStringLiteral("actTestCount");
inline const QString Key = QStringLiteral("Shift+Ctrl+T");
inline const QString Menu = QStringLiteral("mnuTools");
inline constexpr int MenuPosition = 1;
inline const QString RibbonTab = QStringLiteral("Tools");
inline const QString RibbonPane = QStringLiteral("Testing");
inline const QString SideView = QStringLiteral("tsTestSide");
inline const QString BottomView = QStringLiteral("tsTestBottom");
inline const QString PreferencesPage = QStringLiteral("pgTestFeature");
}  // namespace TestFeatureNames

// The feature's own setting: [TestFeature] Greeting, shown in its side panel.
inline constexpr TSettingsSection TestFeatureSection{"TestFeature", TSettingsSection::Keys};
inline constexpr TSettingKey TestGreetingKey{&TestFeatureSection, "Greeting", TSettingKey::Text, "Hello", 0, 0, ""};

// The installed feature: it counts how often its command ran and shows the count in both panels.
class TTestFeature : public QObject {
    Q_OBJECT
public:
    explicit TTestFeature(TWorkbenchHost& host);

    int Runs() const { return m_runs; }
    // What AddCommand answered for the feature's command.
    const TCommandRegistration& Registration() const { return m_registration; }
    QLabel* SideLabel() const { return m_sideLabel; }
    QLabel* BottomLabel() const { return m_bottomLabel; }
    QLabel* GreetingLabel() const { return m_greetingLabel; }
    // Counts to steps on a worker thread, one step at a time until cancelled; the count reached
    // shows in the bottom panel when the job is done.
    TJobHandle* StartCountingJob(qint64 steps);

private:
    void AddCountCommand();
    void AddPanels();
    void AddPreferences();
    void Count();

    TWorkbenchHost& m_host;
    TCommandRegistration m_registration;
    QLabel* m_sideLabel = nullptr;
    QLabel* m_bottomLabel = nullptr;
    QLabel* m_greetingLabel = nullptr;
    int m_runs = 0;
};

// Installs the feature into host, which owns it.
TTestFeature* InstallTestFeature(TWorkbenchHost& host);
