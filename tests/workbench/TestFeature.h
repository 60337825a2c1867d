#pragma once
// A small feature that lives in the tests only: it plugs into the host with one call, as the
// program's own features do, and uses nothing but TWorkbenchHost. It adds a command with a key that
// shows in a menu, on the ribbon and on the tool bar, a side panel and a bottom panel.

#include "workbench/FeatureCommands.h"

#include <QObject>
#include <QString>

class QLabel;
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
}  // namespace TestFeatureNames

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

private:
    void AddCountCommand();
    void AddPanels();
    void Count();

    TWorkbenchHost& m_host;
    TCommandRegistration m_registration;
    QLabel* m_sideLabel = nullptr;
    QLabel* m_bottomLabel = nullptr;
    int m_runs = 0;
};

// Installs the feature into host, which owns it.
TTestFeature* InstallTestFeature(TWorkbenchHost& host);
