// The ticket dialog's tests: a data directory with tickets, users, locations and technicians,
// JD logged in (department IT) and on line, boxes answered by script.
#pragma once

#include "CBLoc.h"
#include "CBSync.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CTicketDlg.h"
#include "ScriptedUi.h"
#include "SearchFixture.h"
#include "ShellRecorder.h"

#include <cstring>
#include <memory>
#include <string>

// Prepares what a ticket dialog needs in order to open: technicians in the tables, the globals a
// login would fill, and JD marked as on line. Tests then add tickets, users and locations through
// the helpers, which write real records through the same global tables the dialog uses, and open
// the dialog by record number. The login globals outlive a test, so TearDown resets them.
inline const QString kHeldByText
    = QStringLiteral("You will not be able to edit this ticket, it is being edited by %1");
inline const QString kNoRightText
    = QStringLiteral("You will not be able to edit this ticket, your security level prohibits "
                     "changing other technician's ticket.");

// Only the number has no default, so a test names just the fields it cares about. Initializers go
// by position, so a new field belongs at the end.
struct TicketFields
{
    const char* number;
    const char* assignTo = "";
    const char* department = "";
    // Goes straight into the record, so a ticket can look held by another technician without a
    // second desk running.
    const char* editBy = "";
    const char* userName = "";
    const char* status = "O";
};

class TicketDlgFixture : public SearchFixture
{
protected:
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;

    void SetUp() override
    {
        SearchFixture::SetUp();
        // Comes before SetOnline, which needs JD's record in the counter table.
        AddTech("JD", "IT");
        AddTech("AL", "SALES");
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
        std::snprintf(g_szCurDept, sizeof g_szCurDept, "IT");
        g_nCurSecurityLevel = 0; // the new block's level 0 holds every right
        // A failure here skips the test body, though TearDown still runs.
        ASSERT_EQ(g_CBSync().SetOnline("JD", 1), 1);
    }
    void TearDown() override
    {
        // The ticket table is closed before the base class takes its own set-up down.
        g_CBTick().Close();
        g_nCurSecurityLevel = -1;
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        SearchFixture::TearDown();
    }

    static void AddTech(const char* id, const char* department)
    {
        CTechnicianRecord tech;
        tech.strHelpDeskID = id;
        tech.strName = std::string("Tech ") + id;
        tech.strDepartment = department;
        tech.bNew = 1;
        g_CBTech().SaveRecord(0, tech);
        // The counter table, built on first use from the technician table, may list it already.
        if (g_CBSync().SeekTechRecord(id) != 1) {
            ASSERT_EQ(g_CBSync().AddTechRecord(id), 1);
        }
    }

    // The record number of the new ticket.
    static long AddTicket(const TicketFields& fields)
    {
        CTicketRecord r;
        r.strTicketNr = fields.number;
        r.strStatus = fields.status;
        r.strPriority = "2";
        r.strAssignTo = fields.assignTo;
        r.strDepartment = fields.department;
        r.strEditBy = fields.editBy;
        r.strUserName = fields.userName;
        r.strTakenBy = "JD";
        r.strProblem = "Printer jams on every page";
        r.bNew = 1;
        // Saving puts the new record number into r, which is what the caller gets back. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(g_CBTick().SaveRecord(-1, r), 1);
        return r.nRecNo;
    }

    static long AddUser(const char* name, const char* location, const char* priority)
    {
        CUserRecord user;
        user.strName = name;
        user.strUserNumber = "000001";
        user.strLocation = location;
        user.strPriority = priority;
        user.strStatus = "A";
        user.bNew = 1;
        // Success is 0 here, whereas SaveRecord above reports it as 1.
        EXPECT_EQ(g_CBUser().AppendRecord(user), 0);
        return user.nRecNo;
    }

    static void AddLocation(const char* id, const char* priority, const char* helpTech)
    {
        CLocationRecord location;
        location.strLocationID = id;
        location.strPriority = priority;
        location.strHelpTech = helpTech;
        location.strStatus = "A";
        location.bNew = 1;
        EXPECT_EQ(g_CBLoc().AppendRecord(location), 0);
    }

    // The dialog on an existing ticket, opened as the desk opens it.
    static std::unique_ptr<CTicketDlg> OpenExisting(long recNo)
    {
        auto dialog = std::make_unique<CTicketDlg>(0, -1);
        // The record number must be set before InitDialog, which loads the ticket by it. The
        // result of InitDialog is not passed on.
        dialog->m_nTicketRecNo = recNo;
        dialog->InitDialog();
        return dialog;
    }

    // Takes one right away from a level and makes that level the current one. The default is level
    // 4, so level 0 keeps its full rights. Every right is granted again first, so after two calls
    // on the same level only the second right is missing.
    static void GrantAllBut(int right, int levelNumber = 4)
    {
        SecurityLevelRecord& level = g_SystemSettings.aSecurityLevels[levelNumber];
        std::memset(level.abRights, 1, sizeof level.abRights);
        level.abRights[right] = 0;
        g_nCurSecurityLevel = levelNumber;
    }
};
