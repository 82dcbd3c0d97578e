// The "View List" pane of the main window: a tool bar over the view tree, and every command
// that changes the technician's set of views and folders.
#pragma once

#include "CViewTreeCtrl.h"

#include <QWidget>

#include <functional>
#include <map>

class QToolBar;
class QToolButton;

class CViewsPane : public QWidget
{
    Q_OBJECT
public:
    enum {
        IDR_VIEWS_BAR = 32003,
        ID_ADD_VIEWS = 32010,
        ID_MODIFY_LIST = 32013,
        ID_ADD_VIEW = 10008,
        ID_EDIT_CURRENT_VIEW = 10009,
        ID_REMOVE_VIEW = 10010,
        ID_REBUILD_STANDARD = 10011,
        ID_RESET_MY_VIEWS = 10012,
        ID_REFRESH_GLOBAL = 10013,
        ID_HELP = 10171,
        ID_ADD_VIEW_ITEM = 32907,
        ID_REMOVE_VIEW_ITEM = 32908,
        ID_ADD_PERSONAL_FOLDER = 32909,
        ID_ADD_GLOBAL_FOLDER = 32910,
        ID_ADD_AS_TAB = 10355,
    };

    explicit CViewsPane(QWidget* parent = nullptr);
    ~CViewsPane() override;

    // Builds the tree; with no current view the standard views are rebuilt first.
    void OnCreate();
    // Runs the command of a tool bar or tree menu id; false for an id the pane does not take.
    bool OnCommand(int id);

    void AddView();
    void EditCurrentView();
    void EditViewAppearance();
    void RemoveView();
    // Folder 1 standard, 2 personal, 3 global; keepMainView leaves the main view as it is.
    void ReloadFolder(int kind, bool keepMainView);
    void AddPersonalFolder();
    void AddGlobalFolder();
    void OpenSelectedView();
    void AddSelectedViewAsTab();
    void SaveViewTree();
    void RebuildTree();

    CViewTreeCtrl* Tree() const { return m_pTree; }
    QToolBar* ToolBar() const { return m_pBar; }

private:
    void AddFolder(int kind, const QString& editText);

    QToolBar* m_pBar = nullptr;
    CViewTreeCtrl* m_pTree = nullptr;
    std::map<int, std::function<void()>> m_commands;
};

extern CViewsPane* g_pViewsPane;
