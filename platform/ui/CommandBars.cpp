/*
 * Keeps one QAction per command id and lets menus, tool bars and split buttons share it, so that
 * enabling or checking a command shows everywhere at once. Triggering an action looks up the
 * handler of its id, runs it and then emits CommandIssued. UpdateCommands works the other way: it
 * asks the update handlers for the state and writes it to the actions, driven by the timer and by
 * menus about to open.
 */
#include "CommandBars.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// restoreState refuses a layout saved under another version, so changing this number discards the
// stored layouts.
constexpr int kLayoutVersion = 1;

} // namespace

CommandBars::CommandBars(QMainWindow* frame, int idleUpdateMs) : QObject(frame), m_frame(frame)
{
    if (idleUpdateMs > 0) {
        m_idle = new QTimer(this);
        m_idle->setInterval(idleUpdateMs);
        connect(m_idle, &QTimer::timeout, this, &CommandBars::UpdateCommands);
        m_idle->start();
    }
}

CommandBars::~CommandBars() = default;

std::pair<QString, QString> CommandBars::SplitText(const QString& text)
{
    qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {text, QString()};
    return {text.left(tab), text.mid(tab + 1)};
}

QAction* CommandBars::Action(int id)
{
    if (auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    auto* action = new QAction(this);
    action->setObjectName(QStringLiteral("cmd%1").arg(id));
    action->setData(id);
    // Keys work in the whole frame, also while no menu shows the action.
    action->setShortcutContext(Qt::WindowShortcut);
    m_frame->addAction(action);
    connect(action, &QAction::triggered, this, [this, id] {
        // The handler is looked up at each trigger, not captured, so OnCommand may come after the
        // menus are built and may replace an earlier handler.
        if (auto it = m_commands.find(id); it != m_commands.end())
            it->second();
        Q_EMIT CommandIssued(id);
    });
    m_actions[id] = action;
    return action;
}

void CommandBars::Apply(int id, const MenuEntry& entry)
{
    QAction* action = Action(id);
    auto [label, key] = SplitText(entry.text);
    // The first table to name a command sets its label and key; later entries with the same id
    // leave both alone.
    if (action->text().isEmpty())
        action->setText(label);
    if (!key.isEmpty() && action->shortcut().isEmpty())
        action->setShortcut(QKeySequence::fromString(key, QKeySequence::PortableText));
}

void CommandBars::Fill(QMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const auto& entry : entries) {
        // Tested before the separator, because a submenu entry has id 0 too.
        if (!entry.items.empty()) {
            QMenu* sub = menu->addMenu(SplitText(entry.text).first);
            Fill(sub, entry.items);
        } else if (entry.id == 0 && entry.text.isEmpty()) {
            menu->addSeparator();
        } else {
            Apply(entry.id, entry);
            menu->addAction(Action(entry.id));
        }
    }
    connect(menu, &QMenu::aboutToShow, this, &CommandBars::UpdateCommands, Qt::UniqueConnection);
}

QMenuBar* CommandBars::SetMenu(const std::vector<MenuEntry>& menus)
{
    QMenuBar* bar = m_frame->menuBar();
    // The shared actions belong to this object and not to the bar, so they survive the clearing
    // and are used again.
    bar->clear();
    bar->setObjectName(QStringLiteral("Menu Bar"));
    for (const auto& top : menus) {
        QMenu* menu = bar->addMenu(SplitText(top.text).first);
        Fill(menu, top.items);
    }
    return bar;
}

QMenu* CommandBars::BuildMenu(const std::vector<MenuEntry>& entries, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    Fill(menu, entries);
    return menu;
}

QToolBar* CommandBars::AddToolBar(const QString& title, const std::vector<ToolEntry>& buttons)
{
    QToolBar* bar = m_frame->addToolBar(title);
    // saveState and restoreState identify a bar by its object name, so titles must differ between
    // bars and stay the same between runs.
    bar->setObjectName(title);
    for (const auto& b : buttons) {
        if (b.id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = Action(b.id);
        if (action->text().isEmpty())
            action->setText(b.text);
        if (action->icon().isNull() && !b.icon.isNull())
            action->setIcon(b.icon);
        // The tool tip shows neither key nor mnemonic: "&Open\tCtrl+O" becomes "Open".
        const QString label = SplitText(b.text).first.remove(QLatin1Char('&'));
        action->setToolTip(label);
        // A button without an icon shows the bar's own label, not the menu's (the menus
        // name Add User and Edit User both "User").
        if (!label.isEmpty())
            action->setIconText(label);
        if (b.split.empty()) {
            bar->addAction(action);
            continue;
        }
        auto* button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("split%1").arg(b.id));
        button->setDefaultAction(action);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // The button is the menu's parent, so the menu is deleted along with it.
        button->setMenu(BuildMenu(b.split, button));
        bar->addWidget(button);
    }
    return bar;
}

void CommandBars::OnCommand(int id, std::function<void()> handler)
{
    Action(id);
    m_commands[id] = std::move(handler);
}

void CommandBars::OnUpdate(int id, std::function<void(CCmdUI&)> handler)
{
    // Creates the action now, since UpdateCommands takes it from m_actions without a null test.
    Action(id);
    m_updates[id] = std::move(handler);
}

void CommandBars::UpdateCommands()
{
    for (auto& [id, handler] : m_updates) {
        // Each pass starts from a fresh state that is enabled, so a handler must call
        // Enable(false) every time to keep its command disabled.
        CCmdUI ui(id);
        handler(ui);
        QAction* action = m_actions[id];
        action->setEnabled(ui.m_enabled);
        // At -1 the check mark stays as an earlier pass left it; any value above 0 shows as
        // checked.
        if (ui.m_check >= 0) {
            action->setCheckable(true);
            action->setChecked(ui.m_check != 0);
        }
        if (!ui.m_text.isEmpty())
            action->setText(ui.m_text);
    }
}

void CommandBars::SaveLayout(QSettings& settings, const QString& name) const
{
    settings.setValue(name + QStringLiteral("/State"), m_frame->saveState(kLayoutVersion));
}

bool CommandBars::LoadLayout(QSettings& settings, const QString& name)
{
    QByteArray state = settings.value(name + QStringLiteral("/State")).toByteArray();
    // The bars must exist before this call, as restoreState only arranges those it finds. With
    // nothing stored the current layout stays and the result is false.
    return !state.isEmpty() && m_frame->restoreState(state, kLayoutVersion);
}
