/*
 * Builds a ribbon of tabs, panes and buttons, where a click on a button triggers its action and a
 * change of the action comes back to the button. It is filled from the top down: the bar makes
 * tabs, a tab makes panes, a pane makes buttons, and IconFor is handed down on the way. The tab
 * bar, the stacked pages and the list of tabs share one index and must stay in step. The pages sit
 * in a scroll area whose range decides whether the side arrows show; arrows and wheel both move
 * its hidden scroll bar.
 */
#include "workbench/RibbonBar.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int LargeIcon = 32;
constexpr int SmallIcon = 22;
constexpr int SmallRows = 3;

// Dark and flat: no borders, buttons light up under the mouse, a checked button stays lit.
const char* const RibbonStyle = R"(
TRibbonBar, TRibbonBar QScrollArea, TRibbonBar QStackedWidget, TRibbonTab { background: #2b2d30; }
TRibbonBar QTabBar { background: #2b2d30; }
TRibbonBar QTabBar::tab { color: #c8c8c8; background: transparent; border: none;
                          padding: 3px 14px; margin-right: 2px; }
TRibbonBar QTabBar::tab:selected { color: #ffffff; background: #3c3f44; }
TRibbonBar QTabBar::tab:hover:!selected { background: #35383c; }
TRibbonPane { background: transparent; border-right: 1px solid #45484d; }
TRibbonPane QLabel#lblPaneCaption { color: #9a9da2; font-size: 10px; }
TRibbonBar QToolButton { color: #e6e6e6; background: transparent; border: none; border-radius: 2px;
                         padding: 1px 2px; }
TRibbonBar QToolButton:hover { background: #45494f; }
TRibbonBar QToolButton:pressed, TRibbonBar QToolButton:checked { background: #55606e; }
TRibbonBar QToolButton:disabled { color: #6f7277; }
TRibbonBar QToolButton#btnRibbonMenu { color: #ffffff; background: #3d6fb4; padding: 3px 12px; }
TRibbonBar QToolButton#btnRibbonMenu:hover { background: #4a80c8; }
TRibbonBar QToolButton::menu-button { border: none; width: 12px; }
TRibbonBar QToolButton#btnRibbonScrollLeft, TRibbonBar QToolButton#btnRibbonScrollRight {
    background: #35383c; border-radius: 0; padding: 0; }
TRibbonBar QToolButton#btnRibbonScrollLeft:hover, TRibbonBar QToolButton#btnRibbonScrollRight:hover {
    background: #45494f; }
)";

constexpr int ScrollArrowWidth = 16;

// Large buttons show their caption on two lines, split at the last blank, so that buttons stay
// narrow.
QString TwoLineCaption(const QString& caption)
{
    QString text = caption;
    const int blank = text.lastIndexOf(QLatin1Char(' '));
    // "Insert page break" becomes "Insert page" over "break". A caption without a blank (-1) or
    // with its only blank in front (0) stays on one line.
    if (blank > 0) text[blank] = QLatin1Char('\n');
    return text;
}

}  // namespace

TRibbonButton::TRibbonButton(QAction* action, const QString& caption, TSize size, const QIcon& icon, QWidget* parent)
    : QToolButton(parent), m_action(action), m_size(size)
{
    setObjectName(QStringLiteral("btnRibbon_") + action->objectName());
    // The plain caption, since the text of a large button may hold a line break.
    setAccessibleName(caption);
    setText(size == TSize::Large ? TwoLineCaption(caption) : caption);
    setIcon(icon);
    setAutoRaise(true);
    // A click leaves the keyboard focus where it was, so an action that works on the focused
    // widget still finds it.
    setFocusPolicy(Qt::NoFocus);
    if (size == TSize::Large) {
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        setIconSize(QSize(LargeIcon, LargeIcon));
        // Large buttons keep their width and fill the pane's height; small ones do the opposite,
        // so those in one column come out equally wide.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        setIconSize(QSize(SmallIcon, SmallIcon));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // The action is not made the button's default action, which would replace the caption and icon
    // set above. With the action as the context, the connection ends when either of the two is
    // destroyed.
    connect(this, &QToolButton::clicked, action, [this] { m_action->trigger(); });
    connect(action, &QAction::changed, this, &TRibbonButton::SyncWithAction);
    // The changed signal tells only of later changes, so the present state is fetched once here.
    SyncWithAction();
}

QSize TRibbonButton::sizeHint() const
{
    // As wide as the caption's longest line (or the icon) and the drop-down arrow: never elided,
    // never wider than needed.
    QSize hint = QToolButton::sizeHint();
    if (m_size == TSize::Large) {
        int textWidth = 0;
        for (const QString& line : text().split(QLatin1Char('\n')))
            textWidth = qMax(textWidth, fontMetrics().horizontalAdvance(line));
        // The 12 pixels match the width of the menu-button part in the style sheet; change both
        // together.
        const int arrow = menu() ? 12 : 0;
        // A caption 30 wide gives 42, as the icon needs more; one 60 wide gives 70, or 82 with a
        // drop-down menu.
        hint.setWidth(std::max({LargeIcon + 10, textWidth + 10}) + arrow);
    }
    return hint;
}

bool TRibbonButton::event(QEvent* event)
{
    // The style sheet sets the font and padding when the button is polished.
    const bool result = QToolButton::event(event);
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        KeepFullWidth();
    return result;
}

void TRibbonButton::KeepFullWidth()
{
    // An explicit minimum, so that a crowded pane never squeezes the caption into an ellipsis.
    setMinimumWidth(sizeHint().width());
}

void TRibbonButton::SyncWithAction()
{
    // State and tips follow the action, but its text and icon do not: the button keeps those it
    // was made with.
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());
    setToolTip(m_action->statusTip());
    setStatusTip(m_action->statusTip());
}

TRibbonPane::TRibbonPane(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setObjectName(QStringLiteral("pane_") + caption);
    // A plain QWidget subclass paints the background and border of a style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 1, 3, 0);
    layout->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setSpacing(2);
    layout->addLayout(m_row, 1);
    auto* label = new QLabel(caption, this);
    // The style sheet finds the label by this name.
    label->setObjectName(QStringLiteral("lblPaneCaption"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(14);
    layout->addWidget(label);
}

TRibbonButton* TRibbonPane::AddButton(QAction* action, const QString& caption, TRibbonButton::TSize size,
                                      QMenu* dropDown)
{
    const int iconSize = size == TRibbonButton::TSize::Large ? LargeIcon : SmallIcon;
    // IconFor, when set, picks an icon for the size wanted; otherwise the action's own icon
    // serves. It is asked once per button, so it must be set before the buttons are added.
    const QIcon icon = IconFor ? IconFor(action, iconSize) : action->icon();
    auto* button = new TRibbonButton(action, caption, size, icon, this);
    if (dropDown) {
        button->setMenu(dropDown);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // Measured again because the menu, set after the button was made, adds the arrow's width to a
    // large button.
    button->KeepFullWidth();
    m_buttons.append(button);
    return button;
}

TRibbonButton* TRibbonPane::AddLargeButton(QAction* action, const QString& caption, QMenu* dropDown)
{
    // Ends the current column, so that a small button added later starts a new one to the right of
    // this button instead of joining a column on its left.
    m_smallColumn = nullptr;
    auto* button = AddButton(action, caption, TRibbonButton::TSize::Large, dropDown);
    m_row->addWidget(button);
    return button;
}

TRibbonButton* TRibbonPane::AddSmallButton(QAction* action, const QString& caption, QMenu* dropDown)
{
    // Five small buttons in a row fill rows 0 to 2 of one column and rows 0 and 1 of the next.
    if (!m_smallColumn || m_smallCount == SmallRows) {
        m_smallColumn = new QGridLayout;
        m_smallColumn->setSpacing(1);
        m_smallColumn->setContentsMargins(0, 0, 0, 0);
        // The row below the last button takes the spare height, which keeps the buttons together
        // at the top.
        m_smallColumn->setRowStretch(SmallRows, 1);
        m_row->addLayout(m_smallColumn);
        m_smallCount = 0;
    }
    auto* button = AddButton(action, caption, TRibbonButton::TSize::Small, dropDown);
    m_smallColumn->addWidget(button, m_smallCount++, 0);
    return button;
}

TRibbonTab::TRibbonTab(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption)
{
    setObjectName(QStringLiteral("tab_") + caption);
    setAttribute(Qt::WA_StyledBackground);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(2, 0, 2, 0);
    m_row->setSpacing(2);
    // This stretch stays the last item and takes the spare width, so the panes gather at the left.
    m_row->addStretch(1);
}

TRibbonPane* TRibbonTab::AddPane(const QString& caption)
{
    auto* pane = new TRibbonPane(caption, this);
    // The pane gets what the tab holds at this moment; setting the tab's IconFor afterwards does
    // not reach panes already made.
    pane->IconFor = IconFor;
    // Inserted just before the stretch: with two panes the row has 3 items, and the new pane goes
    // to index 2.
    m_row->insertWidget(m_row->count() - 1, pane);
    m_panes.append(pane);
    return pane;
}

TRibbonPane* TRibbonTab::Pane(const QString& caption) const
{
    // The first pane with the caption wins; callers must be ready for null when there is none.
    for (TRibbonPane* pane : m_panes)
        if (pane->Caption() == caption) return pane;
    return nullptr;
}

TRibbonBar::TRibbonBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    // The one sheet styles everything inside the bar by class and object name, so renaming the
    // menu button, the arrows or the pane captions loses their look.
    setStyleSheet(QString::fromLatin1(RibbonStyle));
    // Room for the tab row, a large button with a two-line caption and the pane captions.
    setFixedHeight(124);
    // The ribbon never holds the window wide: in a narrow window its pages scroll instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("btnRibbonMenu"));
    m_menuButton->setText(QStringLiteral("Menu"));
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setFocusPolicy(Qt::NoFocus);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("tabRibbon"));
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    m_tabBar->setFocusPolicy(Qt::NoFocus);

    // The pages keep their full width; a window too narrow for the current one shows arrows beside
    // it that scroll it sideways, rather than squeezing the buttons.
    m_viewport = new QScrollArea(this);
    m_viewport->setObjectName(QStringLiteral("scrRibbonPages"));
    m_viewport->setFrameShape(QFrame::NoFrame);
    m_viewport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_viewport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pages grow with the view but never shrink below their minimum width; what does not fit
    // becomes the scroll bar's range.
    m_viewport->setWidgetResizable(true);
    m_viewport->setFocusPolicy(Qt::NoFocus);
    m_pages = new QStackedWidget(m_viewport);
    m_viewport->setWidget(m_pages);
    // Wheel events of a scroll area arrive at its viewport, so the filter sits there and not on
    // the area itself.
    m_viewport->viewport()->installEventFilter(this);
    connect(m_tabBar, &QTabBar::currentChanged, this, &TRibbonBar::ShowTab);

    const auto arrow = [this](const char* name, Qt::ArrowType type, int steps) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(type);
        button->setAutoRaise(true);
        // Holding an arrow down repeats the click and so keeps scrolling.
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(ScrollArrowWidth);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Hidden until UpdateScrollArrows finds a range to scroll.
        button->setVisible(false);
        connect(button, &QToolButton::clicked, this, [this, steps] { ScrollBy(steps); });
        return button;
    };
    m_scrollLeft = arrow("btnRibbonScrollLeft", Qt::LeftArrow, -1);
    m_scrollRight = arrow("btnRibbonScrollRight", Qt::RightArrow, 1);
    QScrollBar* bar = m_viewport->horizontalScrollBar();
    // The range changes with the window's width and the current tab, the value with each scroll.
    // UpdateScrollArrows uses both arrows, so they must exist before this connection.
    connect(bar, &QScrollBar::rangeChanged, this, &TRibbonBar::UpdateScrollArrows);
    connect(bar, &QScrollBar::valueChanged, this, &TRibbonBar::UpdateScrollArrows);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(6);
    top->addWidget(m_menuButton);
    top->addWidget(m_tabBar);
    top->addStretch(1);

    auto* pagesRow = new QHBoxLayout;
    pagesRow->setContentsMargins(0, 0, 0, 0);
    pagesRow->setSpacing(0);
    pagesRow->addWidget(m_scrollLeft);
    pagesRow->addWidget(m_viewport, 1);
    pagesRow->addWidget(m_scrollRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addLayout(pagesRow, 1);
}

TRibbonTab* TRibbonBar::AddTab(const QString& caption)
{
    auto* tab = new TRibbonTab(caption, m_pages);
    tab->IconFor = IconFor;
    m_pages->addWidget(tab);
    // The page and the list entry must be there before the tab bar gets its tab: the first tab
    // added becomes current at once, and the signal runs ShowTab.
    m_tabs.append(tab);
    m_tabBar->addTab(caption);
    // A further tab does not change the current index and sends no signal, so ShowTab is called
    // here to keep the new tab's width from counting. It also scrolls back to the left end.
    ShowTab(m_tabBar->currentIndex());
    return tab;
}

TRibbonTab* TRibbonBar::Tab(const QString& caption) const
{
    // As with panes, the first match is given, or null.
    for (TRibbonTab* tab : m_tabs)
        if (tab->Caption() == caption) return tab;
    return nullptr;
}

int TRibbonBar::CurrentTab() const
{
    return m_tabBar->currentIndex();
}

void TRibbonBar::SetCurrentTab(int index)
{
    // The tab bar's signal does the rest through ShowTab; setting the index it already has does
    // nothing.
    m_tabBar->setCurrentIndex(index);
}

void TRibbonBar::ShowTab(int index)
{
    // Only the current tab's width counts: a narrow tab neither scrolls nor shows arrows because
    // a wider one is hidden behind it.
    for (int i = 0; i < m_tabs.size(); ++i)
        m_tabs[i]->setSizePolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_pages->setCurrentIndex(index);
    // Each tab opens at its left end, whatever the last one was scrolled to.
    m_viewport->horizontalScrollBar()->setValue(0);
    // The scroll area sizes the pages to the new tab's width now, not at the next layout pass.
    m_viewport->setWidgetResizable(true);
}

void TRibbonBar::ScrollBy(int steps)
{
    // One step brings the next pane cut off in that direction fully into view (its start, when it
    // is wider than the view), so that no pane is ever skipped.
    const int index = m_tabBar->currentIndex();
    // The index is -1 while there are no tabs.
    if (index < 0 || index >= m_tabs.size()) return;
    QScrollBar* bar = m_viewport->horizontalScrollBar();
    const int viewWidth = m_viewport->viewport()->width();
    for (; steps > 0; --steps) {
        const int left = bar->value();
        // Used when no pane is cut off on the right: go to the end.
        int target = bar->maximum();
        for (const TRibbonPane* pane : m_tabs[index]->Panes()) {
            const QRect area = pane->geometry();
            if (pane->isVisible() && area.x() + area.width() > left + viewWidth) {
                // View 300 wide at 0, pane at 250 and 100 wide: the smaller of 250 and 50 is 50,
                // which puts the pane's right edge at the view's. A pane 400 wide gives 250 and
                // 350, so its start is shown.
                target = std::min(area.x(), area.x() + area.width() - viewWidth);
                // The start of a pane wider than the view is already showing or passed, so move on
                // by a whole view. At 250 in the same example the next value is 550; the bar cuts
                // it to its maximum if need be.
                if (target <= left) target = left + viewWidth;
                break;
            }
        }
        bar->setValue(target);
    }
    for (; steps < 0; ++steps) {
        const int left = bar->value();
        int target = 0;
        // Held in a variable so that both ends of the backward walk belong to the same list.
        const QList<TRibbonPane*> panes = m_tabs[index]->Panes();
        for (auto pane = panes.crbegin(); pane != panes.crend(); ++pane) {
            // Backwards, the nearest pane that starts left of the view is shown from its start.
            // With panes at 2, 200 and 500 and the view at 350, the steps go to 200, then 2, then
            // 0.
            if ((*pane)->isVisible() && (*pane)->x() < left) {
                target = (*pane)->x();
                break;
            }
        }
        bar->setValue(target);
    }
}

void TRibbonBar::UpdateScrollArrows()
{
    const QScrollBar* bar = m_viewport->horizontalScrollBar();
    // Shown, the arrows only narrow the view: the tab still does not fit, so they stay.
    const bool scrolls = bar->maximum() > 0;
    m_scrollLeft->setVisible(scrolls);
    m_scrollRight->setVisible(scrolls);
    // At either end the arrow pointing there is greyed but keeps its place, so the view does not
    // change width while scrolling.
    m_scrollLeft->setEnabled(bar->value() > bar->minimum());
    m_scrollRight->setEnabled(bar->value() < bar->maximum());
}

bool TRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel (either direction) scrolls a tab that does not fit sideways.
    if (watched == m_viewport->viewport() && event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        QScrollBar* bar = m_viewport->horizontalScrollBar();
        // A usual wheel notch is 120, so it moves 60 pixels; turning it away from the user scrolls
        // left. The sideways delta counts only when there is no vertical one.
        bar->setValue(bar->value() - (delta.y() != 0 ? delta.y() : delta.x()) / 2);
        // Handled here, so the scroll area does not act on the same turn again.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
