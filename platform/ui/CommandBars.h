// Menus and tool bars built from tables of commands, one QAction per command id shared by
// every bar, an update pass that enables and checks commands by id, and the layout of the
// bars saved under a name.
#pragma once

#include <QIcon>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QSettings;
class QTimer;
class QToolBar;
class QWidget;

// One entry of a menu table. An id of 0 with no text is a separator; an entry with items is a
// submenu. The text takes "&" for the mnemonic and "\t" before the key ("&Open\tCtrl+O").
struct MenuEntry
{
    MenuEntry() = default; // separator
    MenuEntry(int id, QString text) : id(id), text(std::move(text)) { }
    MenuEntry(QString text, std::vector<MenuEntry> items) // submenu
        : text(std::move(text)), items(std::move(items))
    { }
    int id = 0;
    QString text;
    std::vector<MenuEntry> items;
};
inline MenuEntry MenuSeparator()
{
    return {};
}

// One button of a tool bar table; id 0 is a separator. A button with a split menu runs its
// command when pressed and opens the menu from its arrow.
struct ToolEntry
{
    ToolEntry() = default; // separator
    ToolEntry(int id, QString text, QIcon icon = {}, std::vector<MenuEntry> split = {})
        : id(id), text(std::move(text)), icon(std::move(icon)), split(std::move(split))
    { }
    int id = 0;
    QString text; // tool tip, and the label when there is no icon
    QIcon icon;
    std::vector<MenuEntry> split;
};

// What an update handler sets for its command; the pass applies it to the command's action.
class CCmdUI
{
public:
    explicit CCmdUI(int id) : m_nID(id) { }
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const QString& text) { m_text = text; }

    int m_nID;
    bool m_enabled = true;
    int m_check = -1; // -1: not set
    QString m_text;
};

class CommandBars : public QObject
{
    Q_OBJECT
public:
    // The bars live in `frame`; with an idle interval > 0 the update pass runs that often (the
    // menus also run it whenever they open).
    explicit CommandBars(QMainWindow* frame, int idleUpdateMs = 250);
    ~CommandBars() override;

    // The frame's menu bar from a table of top-level menus.
    QMenuBar* SetMenu(const std::vector<MenuEntry>& menus);
    // A popup menu from a table (its actions are the shared ones).
    QMenu* BuildMenu(const std::vector<MenuEntry>& entries, QWidget* parent);
    // A tool bar named `title` (its object name too, for the saved layout), added at the top.
    QToolBar* AddToolBar(const QString& title, const std::vector<ToolEntry>& buttons);

    // The command's action, made on first use.
    QAction* Action(int id);
    bool HasAction(int id) const { return m_actions.count(id) != 0; }

    void OnCommand(int id, std::function<void()> handler);
    bool HasCommand(int id) const { return m_commands.count(id) != 0; }
    void OnUpdate(int id, std::function<void(CCmdUI&)> handler);
    // Runs every update handler and applies the results to the actions.
    void UpdateCommands();

    // The frame's bars and docking windows under `name` in the settings.
    void SaveLayout(QSettings& settings, const QString& name) const;
    bool LoadLayout(QSettings& settings, const QString& name);

    // Label and key of a table text: "&Open\tCtrl+O" → ("&Open", "Ctrl+O").
    static std::pair<QString, QString> SplitText(const QString& text);

Q_SIGNALS:
    // Every command, after its handler (if any) ran.
    void CommandIssued(int id);

private:
    void Fill(QMenu* menu, const std::vector<MenuEntry>& entries);
    void Apply(int id, const MenuEntry& entry);

    QMainWindow* m_frame;
    std::map<int, QAction*> m_actions; // children of this
    std::map<int, std::function<void()>> m_commands;
    std::map<int, std::function<void(CCmdUI&)>> m_updates;
    QTimer* m_idle = nullptr;
};
