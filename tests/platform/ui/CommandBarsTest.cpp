/*
 * Builds menus and toolbars from tables and checks the commands behind them. A command's id leads
 * to one shared QAction, which the menus, buttons and shortcuts all use, so its handler and its
 * state need setting only once. Triggering an action raises CommandIssued and runs the handler
 * registered with OnCommand. Update handlers set the enabled and checked state in a pass that runs
 * on request, when a menu opens or by itself while idle. Toolbar layouts are saved to and loaded
 * from settings by name.
 */
#include "CommandBars.h"
#include "TestSupport.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

enum {
    ID_OPEN = 100,
    ID_EXPORT_TEXT = 101,
    ID_EXIT = 102,
    ID_PREFS = 10132,
    ID_COLUMNS = 10133,
    ID_PANELS = 10076
};

// Text after the tab is the shortcut and does not show in the action's text. An entry with a list
// in place of an id becomes a submenu.
const std::vector<MenuEntry> kMenus = {
    {"&File",
     {{ID_OPEN, "&Open...\tCtrl+O"},
      MenuSeparator(),
      {"&Export", {{ID_EXPORT_TEXT, "As &Text"}}},
      MenuSeparator(),
      {ID_EXIT, "E&xit\tAlt+F4"}}},
    {"&View", {{ID_PANELS, "Show &Panels\tF9"}, {ID_PREFS, "&Preferences"}}},
};

// An empty entry makes a separator. The inner list on the last entry turns its button into a split
// button with that menu.
const std::vector<ToolEntry> kTools = {
    {ID_OPEN, "Open"},
    {},
    {ID_PREFS, "Preferences", {}, {{ID_PREFS, "&Preferences"}, {ID_COLUMNS, "&Columns"}}},
};

} // namespace

TEST(CommandBars, MenusAreBuiltFromTables)
{
    QMainWindow frame;
    CommandBars bars(&frame, 0);
    QMenuBar* menuBar = bars.SetMenu(kMenus);
    ASSERT_EQ(menuBar->actions().size(), 2);
    EXPECT_EQ(menuBar->actions()[0]->text(), "&File");
    QMenu* file = menuBar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    const auto items = file->actions();
    // The separators count as actions: Open, separator, Export, separator, Exit.
    ASSERT_EQ(items.size(), 5);
    // The same pointer is expected, not just an equal action, since state set by id must reach the
    // menu item.
    EXPECT_EQ(items[0], bars.Action(ID_OPEN));
    EXPECT_EQ(items[0]->text(), "&Open...");
    EXPECT_EQ(items[0]->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_TRUE(items[1]->isSeparator());
    ASSERT_NE(items[2]->menu(), nullptr);
    EXPECT_EQ(items[2]->text(), "&Export");
    EXPECT_EQ(items[2]->menu()->actions().value(0), bars.Action(ID_EXPORT_TEXT));
    EXPECT_EQ(items[4]->shortcut(), QKeySequence("Alt+F4"));
    EXPECT_EQ(bars.Action(ID_PANELS)->shortcut(), QKeySequence(Qt::Key_F9));

    // Key names as the menus write them.
    struct Key
    {
        const char* text;
        QKeySequence key;
    };
    const Key keys[] = {
        {"&Delete\tDel", QKeySequence(Qt::Key_Delete)},
        {"&Insert\tIns", QKeySequence(Qt::Key_Insert)},
        {"&Refresh\tCtrl+Shift+F5", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5)},
        {"Cu&t\tShift+Del", QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {"&Plain", QKeySequence()},
    };
    // These ids are not in kMenus and go up by one for each text. An id used twice would lead to
    // the action already made for it.
    int id = 500;
    for (const auto& k : keys) {
        QMenu* menu = bars.BuildMenu({{id, k.text}}, &frame);
        EXPECT_EQ(menu->actions().value(0)->shortcut(), k.key) << k.text;
        EXPECT_FALSE(menu->actions().value(0)->text().contains('\t')) << k.text;
        ++id;
    }

    // Splits at the tab and drops it. The ampersand stays in the first half, since Qt reads it as
    // the mnemonic.
    const std::pair<QString, QString> split = CommandBars::SplitText("&Open\tCtrl+O");
    EXPECT_EQ(split.first, "&Open");
    EXPECT_EQ(split.second, "Ctrl+O");
}

TEST(CommandBars, ToolBarsShareTheMenusCommandsAndSplitButtonsHaveMenus)
{
    QMainWindow frame;
    CommandBars bars(&frame, 0);
    bars.SetMenu(kMenus);
    QToolBar* bar = bars.AddToolBar("Standard Toolbar", kTools);
    EXPECT_EQ(bar->objectName(), "Standard Toolbar");
    EXPECT_EQ(bar->actions().value(0), bars.Action(ID_OPEN)); // the same action as the menu's
    EXPECT_TRUE(bar->actions().value(1)->isSeparator());
    // The split button is found by its object name, "split" followed by the command id, here
    // split10132.
    auto* split = bar->findChild<QToolButton*>(QStringLiteral("split%1").arg(ID_PREFS));
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(split->defaultAction(), bars.Action(ID_PREFS));
    ASSERT_NE(split->menu(), nullptr);
    // ID_COLUMNS is in no menu of kMenus. The split button's own menu puts it under the same
    // lookup by id.
    EXPECT_EQ(split->menu()->actions().value(1), bars.Action(ID_COLUMNS));
}

// Menus may name two commands alike ("New > User", "Edit > User"); their buttons keep the
// bar's own labels, also after the command's state changes, while the menus keep theirs.
TEST(CommandBars, ButtonsWithoutIconsShowTheBarsLabelsNotTheMenus)
{
    enum { ID_ADD_USER = 200, ID_EDIT_USER = 201 };
    QMainWindow frame;
    CommandBars bars(&frame, 0);
    bars.SetMenu({{"&New", {{ID_ADD_USER, "User"}}}, {"&Edit", {{ID_EDIT_USER, "User"}}}});
    QToolBar* bar = bars.AddToolBar("Standard Toolbar",
                                    {{ID_EDIT_USER, "Edit User"}, {ID_ADD_USER, "Add User"}});
    // Switching the action off and on makes Qt refresh its buttons from the action, which would
    // put the text "User" on them. The bar's label has to survive that.
    bars.Action(ID_ADD_USER)->setEnabled(false);
    bars.Action(ID_ADD_USER)->setEnabled(true);
    for (const auto& [id, label] :
         {std::pair {ID_EDIT_USER, "Edit User"}, std::pair {ID_ADD_USER, "Add User"}}) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(bars.Action(id)));
        ASSERT_NE(button, nullptr) << label;
        EXPECT_EQ(button->text(), QString::fromLatin1(label));
        // The label belongs to the button alone. Writing it into the shared action would change
        // the menu too.
        EXPECT_EQ(bars.Action(id)->text(), QStringLiteral("User"));
    }
}

TEST(CommandBars, CommandsRunTheirHandlersFromMenusToolBarsAndKeys)
{
    QMainWindow frame;
    CommandBars bars(&frame, 0);
    bars.SetMenu(kMenus);
    bars.AddToolBar("Standard Toolbar", kTools);
    std::vector<int> issued;
    int opens = 0;
    // CommandIssued comes for commands without a handler as well: ID_PANELS and ID_COLUMNS are in
    // the list below although only ID_OPEN has one.
    QObject::connect(&bars, &CommandBars::CommandIssued, [&](int id) { issued.push_back(id); });
    bars.OnCommand(ID_OPEN, [&] { ++opens; });
    frame.show();
    frame.activateWindow();
    // Qt matches shortcuts only in the active window, so the key presses below have to wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    bars.Action(ID_OPEN)->trigger();
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_F9);
    bars.Action(ID_COLUMNS)->trigger();
    // One run comes from trigger() and one from Ctrl+O. F9 and the columns command leave the count
    // alone.
    EXPECT_EQ(opens, 2);
    EXPECT_EQ(issued, (std::vector<int> {ID_OPEN, ID_OPEN, ID_PANELS, ID_COLUMNS}));
}

TEST(CommandBars, TheUpdatePassEnablesAndChecksById)
{
    QMainWindow frame;
    CommandBars bars(&frame, 0);
    bars.SetMenu(kMenus);
    bool canOpen = false;
    int panels = 1;
    // The handlers hold references to canOpen and panels, so a later pass sees the values of that
    // moment.
    bars.OnUpdate(ID_OPEN, [&](CCmdUI& ui) { ui.Enable(canOpen); });
    bars.OnUpdate(ID_PANELS, [&](CCmdUI& ui) { ui.SetCheck(panels); });
    bars.UpdateCommands();
    EXPECT_FALSE(bars.Action(ID_OPEN)->isEnabled());
    // SetCheck also makes the action checkable. ID_EXIT, which has no update handler, stays
    // uncheckable.
    EXPECT_TRUE(bars.Action(ID_PANELS)->isChecked());
    EXPECT_TRUE(bars.Action(ID_EXIT)->isEnabled()); // no handler: left enabled
    EXPECT_FALSE(bars.Action(ID_EXIT)->isCheckable());

    canOpen = true;
    panels = 0;
    QMenu* file = frame.menuBar()->actions()[0]->menu();
    Q_EMIT file->aboutToShow(); // opening a menu runs the pass
    EXPECT_TRUE(bars.Action(ID_OPEN)->isEnabled());
    // ID_PANELS is in the View menu, yet opening File updated it: the pass covers more than the
    // menu being opened.
    EXPECT_FALSE(bars.Action(ID_PANELS)->isChecked());
}

TEST(CommandBars, TheIdlePassRunsOnItsOwn)
{
    QMainWindow frame;
    CommandBars bars(&frame, 5);
    bool enabled = false;
    bars.OnUpdate(ID_OPEN, [&](CCmdUI& ui) { ui.Enable(enabled); });
    enabled = true;
    // Disabled by hand after the handler's answer became true, so only an update pass can enable
    // it again. The wait runs the event loop for up to five seconds.
    bars.Action(ID_OPEN)->setEnabled(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bars.Action(ID_OPEN)->isEnabled(); }, 5000));
}

TEST(CommandBars, LayoutsAreSavedAndLoadedByName)
{
    qvtest::TempDir dir;
    // The settings live outside the inner block, so the second frame reads what the first one
    // saved. The folder is declared first and is therefore removed last.
    QSettings settings(QString::fromStdString((dir / "layout.ini").string()), QSettings::IniFormat);
    {
        QMainWindow frame;
        CommandBars bars(&frame, 0);
        bars.AddToolBar("Standard Toolbar", kTools);
        QToolBar* external = bars.AddToolBar("External Programs", {{ID_EXIT, "Exit"}});
        frame.show();
        external->hide();
        bars.SaveLayout(settings, "NormalLayout");
    }
    QMainWindow frame;
    CommandBars bars(&frame, 0);
    // The bars get the same names as in the first frame, because Qt tells toolbars apart in a
    // saved state by their object names.
    bars.AddToolBar("Standard Toolbar", kTools);
    QToolBar* external = bars.AddToolBar("External Programs", {{ID_EXIT, "Exit"}});
    frame.show();
    EXPECT_TRUE(external->isVisible());
    // An unknown layout name returns false and leaves the bars as they are.
    EXPECT_FALSE(bars.LoadLayout(settings, "OtherLayout"));
    EXPECT_TRUE(external->isVisible());
    EXPECT_TRUE(bars.LoadLayout(settings, "NormalLayout"));
    EXPECT_FALSE(external->isVisible());
}
