#include "TestFeature.h"

#include "workbench/WorkbenchHost.h"

#include <QLabel>

TTestFeature::TTestFeature(TWorkbenchHost& host) : QObject(&host), m_host(host)
{
    setObjectName(QStringLiteral("TestFeature"));
    AddCountCommand();
    AddPanels();
}

void TTestFeature::AddCountCommand()
{
    TFeatureCommand command;
    command.Name = TestFeatureNames::Command;
    command.Caption = QStringLiteral("Count Runs");
    command.Key = TestFeatureNames::Key;
    command.Hint = QStringLiteral("[SHIFT+CTRL+T] - Counts how often it ran");
    command.Icon = QStringLiteral("accessories-calculator");
    command.Place.Menu = TestFeatureNames::Menu;
    command.Place.MenuPosition = TestFeatureNames::MenuPosition;
    command.Place.RibbonTab = TestFeatureNames::RibbonTab;
    command.Place.RibbonPane = TestFeatureNames::RibbonPane;
    command.Place.ToolBar = true;
    command.NeedsEditorView = true;
    command.Handler = [this] { Count(); };
    m_registration = m_host.AddCommand(command);
}

void TTestFeature::AddPanels()
{
    m_sideLabel = new QLabel(QStringLiteral("0"));
    m_sideLabel->setObjectName(QStringLiteral("lblTestSide"));
    m_host.AddToolView({TestFeatureNames::SideView, QStringLiteral("Test Side"), QStringLiteral("view-list-details"),
                        TToolArea::Side, 500, m_sideLabel});
    m_bottomLabel = new QLabel(QStringLiteral("0"));
    m_bottomLabel->setObjectName(QStringLiteral("lblTestBottom"));
    m_host.AddToolView({TestFeatureNames::BottomView, QStringLiteral("Test Bottom"), QStringLiteral("view-list-text"),
                        TToolArea::Bottom, 500, m_bottomLabel});
}

void TTestFeature::Count()
{
    ++m_runs;
    m_sideLabel->setNum(m_runs);
    m_bottomLabel->setNum(m_runs);
}

TTestFeature* InstallTestFeature(TWorkbenchHost& host)
{
    return new TTestFeature(host);
}
