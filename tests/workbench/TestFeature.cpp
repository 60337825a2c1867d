/*
 * Plugs a run counter, two panels, a preference and a cancellable job into a workbench host. The
 * constructor registers the first three in a fixed order, because the preferences step adds its
 * label to the layout around the side label that the panels step made. Afterwards the command
 * handler, the preferences' change signal and the job's completion write to the labels. The
 * counter and the job share the bottom label, so it shows whichever wrote last.
 */
#include "TestFeature.h"

#include "workbench/BackgroundJobs.h"
#include "workbench/Preferences.h"
#include "workbench/PreferencesForm.h"
#include "workbench/WorkbenchHost.h"

#include <QLabel>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

TTestFeature::TTestFeature(TWorkbenchHost& host) : QObject(&host), m_host(host)
{
    setObjectName(QStringLiteral("TestFeature"));
    AddCountCommand();
    AddPanels();
    AddPreferences();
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
    // Captures this, so the handler may run only while the feature lives.
    command.Handler = [this] { Count(); };
    m_registration = m_host.AddCommand(command);
}

void TTestFeature::AddPanels()
{
    // Starts at "0" to match m_runs before the first Count().
    m_sideLabel = new QLabel(QStringLiteral("0"));
    m_sideLabel->setObjectName(QStringLiteral("lblTestSide"));
    m_host.AddToolView({TestFeatureNames::SideView, QStringLiteral("Test Side"), QStringLiteral("view-list-details"),
                        TToolArea::Side, 500, m_sideLabel});
    m_bottomLabel = new QLabel(QStringLiteral("0"));
    m_bottomLabel->setObjectName(QStringLiteral("lblTestBottom"));
    m_host.AddToolView({TestFeatureNames::BottomView, QStringLiteral("Test Bottom"), QStringLiteral("view-list-text"),
                        TToolArea::Bottom, 500, m_bottomLabel});
}

void TTestFeature::AddPreferences()
{
    // Declared once per program: a second window of the same test program finds it declared.
    DeclareSettingsSection(TestFeatureSection);
    m_host.Preferences().DeclareKey(TestGreetingKey);
    m_host.Preferences().AddPage({TestFeatureNames::PreferencesPage, QStringLiteral("Test Feature"),
                                  QIcon::fromTheme(QStringLiteral("preferences-other")), [] {
                                      auto* form = new TPreferencesForm;
                                      form->AddText(TestGreetingKey, QStringLiteral("Greeting:"),
                                                    QStringLiteral("edtTestGreeting"));
                                      return form;
                                  }});
    m_greetingLabel = new QLabel;
    m_greetingLabel->setObjectName(QStringLiteral("lblTestGreeting"));
    // Needs the side label to have a parent with a layout by now; addWidget then gives the new
    // label its parent too.
    m_sideLabel->parentWidget()->layout()->addWidget(m_greetingLabel);
    const auto follow = [this] { m_greetingLabel->setText(m_host.Preferences().Values().Text(TestGreetingKey)); };
    connect(&m_host.Preferences(), &TPreferences::Changed, this, follow);
    // The signal reports later changes only, so the current value is filled in here.
    follow();
}

TJobHandle* TTestFeature::StartCountingJob(qint64 steps)
{
    // Both lambdas share ownership, so the counter outlives this call; it is atomic because Work
    // writes it on another thread.
    auto reached = std::make_shared<std::atomic<qint64>>(0);
    TJob job;
    job.Title = QStringLiteral("Counting");
    job.Work = [steps, reached](TJobContext& context) {
        // Cancellation is checked before each step: with steps 5, a cancel during step 3 still
        // stores 3, and Done shows "3 cancelled". Zero or negative steps leave the count at 0.
        for (qint64 step = 1; step <= steps && !context.Cancelled(); ++step) {
            *reached = step;
            context.Progress(step, steps, QStringLiteral("Step %1").arg(step));
        }
    };
    // Sets a widget's text, so it must be called on the GUI thread.
    job.Done = [this, reached](bool cancelled) {
        m_bottomLabel->setText(
            QStringLiteral("%1%2").arg(*reached).arg(cancelled ? QStringLiteral(" cancelled") : QString()));
    };
    return m_host.Jobs().Run(std::move(job));
}

void TTestFeature::Count()
{
    ++m_runs;
    m_sideLabel->setNum(m_runs);
    m_bottomLabel->setNum(m_runs);
}

// The returned pointer is borrowed and must not be used once the host is destroyed.
TTestFeature* InstallTestFeature(TWorkbenchHost& host)
{
    return new TTestFeature(host);
}
