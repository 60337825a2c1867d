#pragma once
// A small ribbon: a "Menu" button and tabs; each tab holds panes with a caption; each pane holds
// large buttons (icon above the caption) and small buttons (icon beside the caption, stacked three
// high). Buttons run existing QActions, so the ribbon shows the same commands as the menus and
// tool bars; a button may carry a drop-down menu. A tab wider than the window scrolls sideways.

#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QAction;
class QHBoxLayout;
class QGridLayout;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;

class TRibbonButton : public QToolButton {
    Q_OBJECT
public:
    enum class TSize {
        Large,
        Small
    };
    TRibbonButton(QAction* action, const QString& caption, TSize size, const QIcon& icon, QWidget* parent);

    QAction* Action() const { return m_action; }
    TSize Size() const { return m_size; }
    // The caption as given; text() may break it over two lines.
    QString Caption() const { return accessibleName(); }
    QSize sizeHint() const override;
    void KeepFullWidth();

protected:
    bool event(QEvent* event) override;

private:
    void SyncWithAction();

    QAction* m_action;
    TSize m_size;
};

class TRibbonPane : public QWidget {
    Q_OBJECT
public:
    TRibbonPane(const QString& caption, QWidget* parent);

    QString Caption() const { return m_caption; }
    TRibbonButton* AddLargeButton(QAction* action, const QString& caption, QMenu* dropDown = nullptr);
    TRibbonButton* AddSmallButton(QAction* action, const QString& caption, QMenu* dropDown = nullptr);
    QList<TRibbonButton*> Buttons() const { return m_buttons; }

    // Icon lookup for new buttons: (icon name, pixel size) -> icon. By default the action's icon.
    std::function<QIcon(QAction*, int)> IconFor;

private:
    TRibbonButton* AddButton(QAction* action, const QString& caption, TRibbonButton::TSize size, QMenu* dropDown);

    QString m_caption;
    QHBoxLayout* m_row;
    QGridLayout* m_smallColumn = nullptr;
    int m_smallCount = 0;
    QList<TRibbonButton*> m_buttons;
};

class TRibbonTab : public QWidget {
    Q_OBJECT
public:
    TRibbonTab(const QString& caption, QWidget* parent);

    QString Caption() const { return m_caption; }
    TRibbonPane* AddPane(const QString& caption);
    QList<TRibbonPane*> Panes() const { return m_panes; }
    // The first pane with that caption; null if none.
    TRibbonPane* Pane(const QString& caption) const;

    std::function<QIcon(QAction*, int)> IconFor;

private:
    QString m_caption;
    QHBoxLayout* m_row;
    QList<TRibbonPane*> m_panes;
};

class TRibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit TRibbonBar(QWidget* parent = nullptr);

    // The "Menu" button at the left of the tab row; its drop-down menu is the caller's.
    QToolButton* MenuButton() const { return m_menuButton; }
    TRibbonTab* AddTab(const QString& caption);
    QList<TRibbonTab*> Tabs() const { return m_tabs; }
    // The first tab with that caption; null if none.
    TRibbonTab* Tab(const QString& caption) const;
    int CurrentTab() const;
    void SetCurrentTab(int index);
    QTabBar* TabBar() const { return m_tabBar; }

    // The area that shows the current tab's panes. A tab wider than it scrolls sideways with the
    // two arrows beside it (or the mouse wheel); the arrows show only while the tab does not fit.
    QScrollArea* Viewport() const { return m_viewport; }
    QToolButton* ScrollLeftButton() const { return m_scrollLeft; }
    QToolButton* ScrollRightButton() const { return m_scrollRight; }

    // Icons for buttons added afterwards, e.g. from a theme that suits the dark background.
    std::function<QIcon(QAction*, int)> IconFor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTab(int index);
    void ScrollBy(int steps);
    void UpdateScrollArrows();

    QToolButton* m_menuButton;
    QTabBar* m_tabBar;
    QScrollArea* m_viewport;
    QStackedWidget* m_pages;
    QToolButton* m_scrollLeft;
    QToolButton* m_scrollRight;
    QList<TRibbonTab*> m_tabs;
};
