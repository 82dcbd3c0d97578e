// The Search dialog's tests: a data directory with every table a search reads, a logged-in
// technician whose rights each test sets, boxes answered by script and the desktop recorded.
#pragma once

#include "CLoginDlg.h"
#include "CSearchDlg.h"
#include "CommandBars.h"
#include "ScriptedUi.h"
#include "SearchFixture.h"
#include "SearchListModel.h"
#include "SearchOpeners.h"
#include "ShellRecorder.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

#include <memory>

// What the test openers were asked.
struct OpenedRecord
{
    SearchKind kind;
    SearchOpenRequest request;
};

class SearchDlgFixture : public SearchFixture
{
protected:
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    std::vector<OpenedRecord> opened;

    void SetUp() override
    {
        SearchFixture::SetUp();
        MarkUnusedSearchSettings(*g_pTechProfile);
        g_nCurSecurityLevel = 0; // the new block's level 0 holds every right
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
        for (int k = 0; k < kSearchKinds; ++k)
            RegisterOpener(static_cast<SearchKind>(k));
    }
    void TearDown() override
    {
        for (int k = 0; k < kSearchKinds; ++k)
            RegisterSearchOpener(static_cast<SearchKind>(k), {});
        g_nCurSecurityLevel = -1;
        g_szCurTechID[0] = '\0';
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        SearchFixture::TearDown();
    }

    void RegisterOpener(SearchKind kind)
    {
        RegisterSearchOpener(kind, [this, kind](QWidget*, const SearchOpenRequest& request) {
            opened.push_back({kind, request});
            return IDOK;
        });
    }

    // Level 4 with exactly the given rights. The settings block is written too: the counter
    // table reads it again when a technician search first opens it.
    static void GrantOnly(std::initializer_list<int> rights, int levelNumber = 4)
    {
        SecurityLevelRecord& level = g_SystemSettings.aSecurityLevels[levelNumber];
        std::memset(level.abRights, 0, sizeof level.abRights);
        for (int right : rights)
            level.abRights[right] = 1;
        g_nCurSecurityLevel = levelNumber;
        ASSERT_EQ(g_SettingsFile().Write(), 1);
    }

    static std::unique_ptr<CSearchDlg> Open(int mode, int browse = 0, int multi = 0)
    {
        auto dlg = std::make_unique<CSearchDlg>(mode, browse, multi);
        dlg->InitDialog();
        return dlg;
    }

    // The first field of every row, in list order.
    static std::vector<std::string> Column0(const CSearchDlg& dlg)
    {
        std::vector<std::string> texts;
        for (const SearchRow& row : dlg.ListModel()->Rows())
            texts.push_back(dlg.CellText(row, 0));
        return texts;
    }

    // Selects the rows whose first field is one of `names`.
    static void Select(CSearchDlg& dlg, std::initializer_list<const char*> names)
    {
        QItemSelectionModel* selection = dlg.List()->selectionModel();
        selection->clearSelection();
        const auto rows = Column0(dlg);
        for (const char* name : names) {
            const auto at = std::find(rows.begin(), rows.end(), name);
            ASSERT_NE(at, rows.end()) << name;
            selection->select(dlg.ListModel()->index(static_cast<int>(at - rows.begin()), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    static bool Enabled(CSearchDlg& dlg, SearchCommand command)
    {
        dlg.UpdateCommands();
        return dlg.Bars()->Action(dlg.CommandId(command))->isEnabled();
    }

    // The context menu as text: entries separated by "|", "-" for a separator, a disabled
    // entry in brackets.
    static std::string ContextMenu(CSearchDlg& dlg)
    {
        std::unique_ptr<QMenu> menu(dlg.BuildContextMenu());
        std::string text;
        for (QAction* action : menu->actions()) {
            if (!text.empty())
                text += "|";
            if (action->isSeparator())
                text += "-";
            else if (action->isEnabled())
                text += action->text().toStdString();
            else
                text += "(" + action->text().toStdString() + ")";
        }
        return text;
    }

    // Whether record n of a table carries the deletion mark, read by an opening of its own.
    bool IsDeletedOnFile(const char* table, long n)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / table).c_str());
        EXPECT_NE(d4, nullptr);
        if (!d4)
            return false;
        d4go(d4, n);
        const bool deleted = d4deleted(d4) != 0;
        d4close(d4);
        return deleted;
    }

    void AddTechnician(const char* id, int level, const char* email = "",
                       const char* department = "")
    {
        Append("CBTECH",
               {{"HELPDESKID", id},
                {"NAME", std::string("Tech ") + id},
                {"E-MAILADDR", email},
                {"DEPARTMENT", department},
                {"PW",
                 level < 0 ? std::string(20, 'Q') // a code without a level
                           : EncodeTechPassword(id, "pw", level)}});
    }
};
