// The ribbon in a narrow window: every command stays within reach through the scroll arrows, and
// the arrows show only on a tab that does not fit.
#include "support/MainWindowFixture.h"

#include "workbench/RibbonBar.h"

#include <QAction>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The buttons of a tab whose command is shown, by their objectName.
QList<TRibbonButton*> ShownButtons(TRibbonTab* tab)
{
    QList<TRibbonButton*> buttons;
    for (TRibbonPane* pane : tab->Panes())
        for (TRibbonButton* button : pane->Buttons())
            if (button->Action()->isVisible()) buttons.append(button);
    return buttons;
}

// The buttons lying wholly inside the visible part of the ribbon's pages.
QSet<TRibbonButton*> FullyVisible(const QList<TRibbonButton*>& buttons, QScrollArea* viewport, QWidget* window)
{
    QWidget* view = viewport->viewport();
    const QRect shown = view->rect().intersected(QRect(view->mapFrom(window, QPoint(0, 0)), window->size()));
    QSet<TRibbonButton*> visible;
    for (TRibbonButton* button : buttons)
        if (shown.contains(QRect(button->mapTo(view, QPoint(0, 0)), button->size()))) visible.insert(button);
    return visible;
}

}  // namespace

class RibbonBarTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_window = MakeWindow();
        m_window->show();
        m_window->showNormal();  // a first start shows the window maximized
        m_ribbon = m_window->tbMain();
        m_viewport = m_ribbon->findChild<QScrollArea*>(QStringLiteral("scrRibbonPages"));
        m_left = m_ribbon->findChild<QToolButton*>(QStringLiteral("btnRibbonScrollLeft"));
        m_right = m_ribbon->findChild<QToolButton*>(QStringLiteral("btnRibbonScrollRight"));
        ASSERT_NE(m_viewport, nullptr);
        ASSERT_NE(m_left, nullptr);
        ASSERT_NE(m_right, nullptr);
    }

    void ShowTab(int index)
    {
        m_ribbon->SetCurrentTab(index);
        QApplication::processEvents();
    }

    void Resize(int width, int height)
    {
        m_window->resize(width, height);
        QApplication::processEvents();
        ASSERT_EQ(m_window->size(), QSize(width, height));
    }

    // Whether the current tab's panes fit in the ribbon's full width.
    bool CurrentTabFits() const
    {
        return m_ribbon->Tabs()[m_ribbon->CurrentTab()]->minimumSizeHint().width() <= m_ribbon->width();
    }

    std::unique_ptr<TfrmMain> m_window;
    TRibbonBar* m_ribbon = nullptr;
    QScrollArea* m_viewport = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_right = nullptr;
};

TEST_F(RibbonBarTest, EveryCommandIsReachableInTheSmallestWindow)
{
    Resize(TfrmMain::MinimumWidth, TfrmMain::MinimumHeight);
    bool someTabScrolls = false;
    for (int index = 0; index < m_ribbon->Tabs().size(); ++index) {
        TRibbonTab* tab = m_ribbon->Tabs()[index];
        SCOPED_TRACE(tab->Caption().toStdString());
        ShowTab(index);
        const bool fits = CurrentTabFits();
        someTabScrolls = someTabScrolls || !fits;
        EXPECT_EQ(m_left->isVisible(), !fits);
        EXPECT_EQ(m_right->isVisible(), !fits);
        EXPECT_EQ(m_viewport->horizontalScrollBar()->value(), 0);

        // Stepping right until the arrow gives out shows every button wholly at some step.
        const QList<TRibbonButton*> buttons = ShownButtons(tab);
        QSet<TRibbonButton*> reached = FullyVisible(buttons, m_viewport, m_window.get());
        int steps = 0;
        for (; m_right->isVisible() && m_right->isEnabled() && steps < 50; ++steps) {
            EXPECT_FALSE(m_left->isEnabled() && steps == 0);
            m_right->click();
            QApplication::processEvents();
            reached.unite(FullyVisible(buttons, m_viewport, m_window.get()));
        }
        EXPECT_LT(steps, 50);
        for (TRibbonButton* button : buttons)
            EXPECT_TRUE(reached.contains(button)) << button->objectName().toStdString();
        if (fits) continue;

        // At the end the view shows the tab's last pane, and the left arrow walks back to the start.
        QScrollBar* bar = m_viewport->horizontalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_TRUE(FullyVisible(buttons, m_viewport, m_window.get()).contains(buttons.last()));
        for (steps = 0; m_left->isEnabled() && steps < 50; ++steps) m_left->click();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(m_right->isEnabled());

        // The mouse wheel scrolls too.
        QWheelEvent wheel(QPointF(10, 10), m_viewport->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_viewport->viewport(), &wheel);
        EXPECT_GT(bar->value(), 0);
    }
    // The window is narrow enough that the widest tab must scroll.
    EXPECT_TRUE(someTabScrolls);
}

TEST_F(RibbonBarTest, ArrowsHideWhenTheWindowGrowsAgain)
{
    Resize(TfrmMain::MinimumWidth, TfrmMain::MinimumHeight);
    ShowTab(0);
    ASSERT_TRUE(m_right->isVisible());
    m_right->click();
    QApplication::processEvents();
    // Wide enough for the widest tab (Main, with every button showing).
    Resize(1440, 900);
    for (int index = 0; index < m_ribbon->Tabs().size(); ++index) {
        ShowTab(index);
        EXPECT_TRUE(CurrentTabFits()) << index;
        EXPECT_FALSE(m_left->isVisible()) << index;
        EXPECT_FALSE(m_right->isVisible()) << index;
        EXPECT_EQ(m_viewport->horizontalScrollBar()->value(), 0) << index;
    }
}
