// A data directory with tickets and the main view showing a view of them, for the print and
// the graphs of the current view.
#pragma once

#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CQvdeskView.h"
#include "CViewFilter.h"
#include "DataTestUtil.h"
#include "FakeClock.h"
#include "FixedText.h"
#include "ScriptedUi.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// The defaults describe one complete open ticket, so a test overrides just the fields it is about.
// The status letter and the priority digit must be among the codes that ViewFixture enters in the
// settings: "O" is Open there and "3" is Normal.
struct ViewTicket
{
    std::string number = "000001";
    const char* status = "O";
    const char* priority = "3";
    // On the day at which the fixture's clock stands, two and a half hours before its 12:00, so a
    // default ticket is neither in the future nor from another day.
    COleDateTime dtIn = COleDateTime(2026, 3, 10, 9, 30, 0);
    const char* category = "Printing";
    const char* product = "";
    std::string problem = "Printer jams";
    std::string resolution = "";
    std::string user = "Ann Baker";
};

// A grid column of a view: view column, width, code flags, alignment.
struct GridColumnDef
{
    int16_t column;
    int16_t width;
    uint8_t codeFlags = 0;
    uint8_t align = 0;
};

class ViewFixture : public ::testing::Test
{
protected:
    DataEnvironment env;
    qvtest::FakeClock clock {2026, 3, 10, 12, 0};
    qvtest::ScriptedUi ui;
    // Null until Show is called; a test that adds tickets but shows no view leaves it so.
    std::unique_ptr<CQvdeskView> main;

    void SetUp() override
    {
        for (const char* folder : {"REPORTS", "VIEWS"})
            std::filesystem::create_directories(env.dir / folder);
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        ASSERT_EQ(CreateCBUSER((env.dir / "CBUSER").c_str()), 1);
        ASSERT_EQ(CreateCBLOC((env.dir / "CBLOC").c_str()), 1);
        // The settings are a global that outlives a test. Zeroing them first leaves the status and
        // priority slots not filled below empty, whatever ran before.
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        const std::pair<char, const char*> statuses[]
            = {{'O', "Open"}, {'C', "Closed"}, {'P', "Pending"}};
        for (size_t i = 0; i < std::size(statuses); ++i) {
            g_SystemSettings.aTicketStatuses[i].cLetter = statuses[i].first;
            qv::data::CopyField(g_SystemSettings.aTicketStatuses[i].szDescription,
                                statuses[i].second);
        }
        const char* priorities[] = {"Urgent", "High", "Normal", "Low", "Someday"};
        for (int i = 0; i < 5; ++i) {
            // The codes are digit characters, not numbers: i = 2 gives '3', the code of Normal.
            g_SystemSettings.aPriorities[i].cCode = static_cast<char>('1' + i);
            qv::data::CopyField(g_SystemSettings.aPriorities[i].szDescription, priorities[i]);
        }
        qv::data::CopyField(g_szCurTechID, "JD");
    }
    void TearDown() override
    {
        // The view goes first, while the tables and settings it was loaded from are still there;
        // the lines below take those away.
        main.reset();
        g_CBTick().CloseTable();
        g_CBUser().CloseTable();
        g_CBLoc().CloseTable();
        g_szCurTechID[0] = '\0';
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
    }

    // An ASSERT ends just this helper: a failed save marks the test as failed, but the calling
    // test runs on.
    static void AddTicket(const ViewTicket& t)
    {
        CTicketRecord r;
        r.strTicketNr = t.number;
        r.strStatus = t.status;
        r.strPriority = t.priority;
        r.strUserName = t.user;
        r.strCategory = t.category;
        r.strProduct = t.product;
        r.dtIn = t.dtIn;
        r.strProblem = t.problem;
        r.strResolution = t.resolution;
        r.bNew = 1;
        ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
    }

    // Every ticket of the table, in record order, with these columns.
    static ViewDefPtr MakeView(const char* name, std::initializer_list<GridColumnDef> columns,
                               int twoLines = 0)
    {
        ViewDefPtr view = CViewFilter::NewViewDef();
        view->cMarker = 254;
        view->cFormat = 8;
        view->nViewNumber = 950;
        qv::data::CopyField(view->szName, name);
        // With these three set, the view leaves out no ticket because of its search, its
        // technician or its status.
        view->bSearchAll = view->bAssignedAll = view->bStatusAll = 1;
        view->bProblemLine = twoLines;
        int n = 0;
        for (const GridColumnDef& c : columns) {
            view->columns[n].nColumn = c.column;
            view->columns[n].nWidth = c.width;
            view->columnOptions[n].cCodeFlags = c.codeFlags;
            view->columnOptions[n].cAlign = c.align;
            ++n;
        }
        // The entry after the last column gets column number -1 as its end mark: two columns fill
        // indexes 0 and 1 and the mark goes to 2. The caller must pass few enough columns to leave
        // room for it.
        view->columns[n].nColumn = -1;
        view->columns[n].nWidth = 1000;
        return view;
    }

    // The main view showing a copy of the definition.
    CQvdeskView& Show(const CViewDef& view)
    {
        // A second call builds a new view and then destroys the one before, so a reference
        // returned earlier must not be used afterwards.
        main = std::make_unique<CQvdeskView>();
        main->OnCreate();
        main->resize(1000, 600);
        ViewTreeEntry entry {};
        entry.cKind = 'V';
        main->LoadView(entry, 1, &view, 0);
        return *main;
    }
};
