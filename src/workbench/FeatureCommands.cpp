// The host's feature commands: the action a feature declares, its key checked against every
// command that holds one, and its places in the menus, the ribbon and the tool bar.

#include "workbench/RibbonBar.h"
#include "workbench/WorkbenchHost.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtGlobal>

#include <algorithm>

namespace {

// The same form features use in TFeatureCommand::Key, so a refusal shows the key as it would be
// declared.
QString KeyText(const QKeySequence& key)
{
    return key.toString(QKeySequence::PortableText);
}

// A key the toolkit could not read ("Ctrl+Nonsense") has no chords or an unknown one.
bool IsReadableKey(const QKeySequence& key)
{
    if (key.isEmpty()) return false;
    for (int i = 0; i < key.count(); ++i)
        if (key[i].key() == Qt::Key_unknown) return false;
    return true;
}

// True when one key is the other or begins it: the shorter runs its command at once, so the
// longer could never be pressed to its end.
bool KeysOverlap(const QKeySequence& one, const QKeySequence& other)
{
    // "Ctrl+K" and "Ctrl+K, Ctrl+C" share one chord position and agree there, so they overlap;
    // "Ctrl+K, Ctrl+C" and "Ctrl+K, Ctrl+D" differ at the second and do not.
    const int common = std::min(one.count(), other.count());
    // Without this an empty key would overlap every other, as the loop would find no difference.
    if (common == 0) return false;
    for (int i = 0; i < common; ++i)
        if (one[i] != other[i]) return false;
    return true;
}

// One command can collect two refusals, for its key and for its menu; they are joined by a space.
void AddRefusal(TCommandRegistration& registration, const QString& text)
{
    qWarning().noquote() << text;
    if (!registration.Refusal.isEmpty()) registration.Refusal += QLatin1Char(' ');
    registration.Refusal += text;
}

}  // namespace

QAction* TWorkbenchHost::CommandAction(const QString& name) const
{
    // Without this an empty name would match the first action that has no objectName.
    if (name.isEmpty()) return nullptr;
    for (QAction* action : m_actions)
        if (action->objectName() == name) return action;
    for (const TAddedCommand& added : m_featureCommands)
        if (added.Action && added.Action->objectName() == name) return added.Action;
    return nullptr;
}

// A missing or taken name ends the call before an action exists. A refused key or an unknown menu
// does not: the command is still added, and the refusal tells what it lacks.
TCommandRegistration TWorkbenchHost::AddCommand(const TFeatureCommand& command)
{
    // Entries whose action is gone are dropped; their names and keys are free again, as the
    // lookups skip them too.
    m_featureCommands.removeIf([](const TAddedCommand& added) { return !added.Action; });
    TCommandRegistration registration;
    if (command.Name.isEmpty()) {
        AddRefusal(registration,
                   QStringLiteral("A command needs a name; the command \"%1\" was not added.").arg(command.Caption));
        return registration;
    }
    if (CommandAction(command.Name)) {
        AddRefusal(
            registration,
            QStringLiteral("The name %1 is taken by another command; it was not added again.").arg(command.Name));
        return registration;
    }

    auto* action = new QAction(command.Caption, m_widgets.Window);
    action->setObjectName(command.Name);
    action->setToolTip(command.Hint);
    action->setStatusTip(command.Hint);
    // The ribbon finds its dark icons by this name, as for the table's commands.
    action->setProperty("iconName", command.Icon);
    action->setIcon(QIcon::fromTheme(command.Icon));
    if (!command.Key.isEmpty()) {
        const QKeySequence key(command.Key, QKeySequence::PortableText);
        QKeySequence held;
        // The key is checked before the new action joins m_featureCommands, so it cannot clash
        // with itself. With a holder found, held tells the two cases apart: equal to key means the
        // same key, otherwise one begins the other, such as "Ctrl+K" held when "Ctrl+K, Ctrl+C" is
        // asked for.
        const QString holder = IsReadableKey(key) ? KeyHolder(key, held) : QString();
        QString refusal;
        if (!IsReadableKey(key))
            refusal = QStringLiteral("Key %1 of %2 is no key; %2 has no key.").arg(command.Key, command.Name);
        else if (!holder.isEmpty() && held == key)
            refusal = QStringLiteral("Key %1 of %2 is already held by %3; %2 has no key.")
                          .arg(KeyText(key), command.Name, holder);
        else if (!holder.isEmpty())
            refusal = QStringLiteral("Key %1 of %2 overlaps key %3 of %4; %2 has no key.")
                          .arg(KeyText(key), command.Name, KeyText(held), holder);
        if (refusal.isEmpty()) action->setShortcut(key);
        else AddRefusal(registration, refusal);
    }
    // A window's action: its key works wherever the focus is in the window.
    m_widgets.Window->addAction(action);
    // Copied for the lambda, since command is the caller's and may be gone by the time the action
    // is triggered.
    const bool needsEditorView = command.NeedsEditorView;
    const std::function<void()> handler = command.Handler;
    connect(action, &QAction::triggered, this, [this, needsEditorView, handler] {
        if (needsEditorView) ShowEditorView();
        if (handler) RunCommand(handler);
    });

    // Appended even when the window has no places yet: SetCommandPlaces goes through this list
    // later.
    m_featureCommands.append({command.Place, action});
    const QString misplaced = PlaceCommand(m_featureCommands.last());
    if (!misplaced.isEmpty()) AddRefusal(registration, misplaced);
    registration.Action = action;
    return registration;
}

// A reserved key belongs to no action here; KeyHolder compares it with the keys of commands added
// afterwards, and holder is the name their refusals show.
void TWorkbenchHost::ReserveKey(const QString& holder, const QString& key)
{
    m_reservedKeys.append({holder, QKeySequence(key, QKeySequence::PortableText)});
}

// Searches the table's commands, then the features', then the reserved keys, and returns the first
// holder whose key overlaps. All shortcuts of an action count, not just its first. held is set
// only when an overlap is found.
QString TWorkbenchHost::KeyHolder(const QKeySequence& key, QKeySequence& held) const
{
    const auto holds = [&key, &held](const QAction* action) {
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (KeysOverlap(shortcut, key)) {
                held = shortcut;
                return true;
            }
        }
        return false;
    };
    for (const QAction* action : m_actions)
        if (holds(action)) return action->objectName();
    for (const TAddedCommand& added : m_featureCommands)
        if (added.Action && holds(added.Action)) return added.Action->objectName();
    for (const TReservedKey& reserved : m_reservedKeys) {
        if (KeysOverlap(reserved.Key, key)) {
            held = reserved.Key;
            return reserved.Holder;
        }
    }
    return QString();
}

void TWorkbenchHost::SetCommandPlaces(const TCommandPlaces& places)
{
    // Stored before the loop, because PlaceCommand reads the places from the member.
    m_commandPlaces = places;
    for (const TAddedCommand& added : std::as_const(m_featureCommands)) {
        const QString misplaced = PlaceCommand(added);
        // AddCommand has already returned for these commands, so a missing menu can only be
        // reported as a warning.
        if (!misplaced.isEmpty()) qWarning().noquote() << misplaced;
    }
}

// Returns the refusal for a missing menu, or an empty string. A missing menu does not stop the
// ribbon and the tool bar from getting the command.
QString TWorkbenchHost::PlaceCommand(const TAddedCommand& command)
{
    // Before the window hands its places over, SetCommandPlaces places the command.
    if (!m_commandPlaces.MainMenu && !m_commandPlaces.Ribbon && !m_commandPlaces.ToolBar) return QString();
    QAction* action = command.Action;
    if (!action) return QString();
    const TCommandPlace& place = command.Place;
    QString misplaced;
    if (!place.Menu.isEmpty()) {
        // Pop-up menus are tried first, so a pop-up wins over a main menu entry with the same
        // name.
        QMenu* menu = PopupMenu(place.Menu);
        if (!menu && m_commandPlaces.MainMenu) menu = m_commandPlaces.MainMenu->findChild<QMenu*>(place.Menu);
        if (!menu) {
            misplaced = QStringLiteral("There is no menu %1; %2 is in no menu.").arg(place.Menu, action->objectName());
        } else {
            const QList<QAction*> entries = menu->actions();
            // In a menu of five entries, position 2 puts the action before the third; 5 or -1
            // appends it. Positions count entries as they are now, including those of commands
            // placed earlier.
            if (place.MenuPosition >= 0 && place.MenuPosition < entries.size())
                menu->insertAction(entries.at(place.MenuPosition), action);
            else menu->addAction(action);
        }
    }
    if (!place.RibbonTab.isEmpty() && m_commandPlaces.Ribbon) {
        // Tabs and panes are looked up before they are made, so commands that name the same
        // captions share them.
        TRibbonTab* tab = m_commandPlaces.Ribbon->Tab(place.RibbonTab);
        if (!tab) tab = m_commandPlaces.Ribbon->AddTab(place.RibbonTab);
        const QString paneCaption = place.RibbonPane.isEmpty() ? place.RibbonTab : place.RibbonPane;
        TRibbonPane* pane = tab->Pane(paneCaption);
        if (!pane) pane = tab->AddPane(paneCaption);
        if (place.RibbonLarge) pane->AddLargeButton(action, action->text());
        else pane->AddSmallButton(action, action->text());
    }
    // Appended in the order the commands are placed; unlike a missing menu, a missing tool bar or
    // ribbon is passed over without a refusal.
    if (place.ToolBar && m_commandPlaces.ToolBar) m_commandPlaces.ToolBar->addAction(action);
    return misplaced;
}
