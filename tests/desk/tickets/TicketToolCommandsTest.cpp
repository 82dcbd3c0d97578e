// The ticket dialog's tool commands: standard texts from the solution tree added to the
// problem and resolution, the memo of a ticket, and the classification lists refilled after
// they were edited.
#include "CEditListCtrl.h"
#include "CEditListDlg.h"
#include "CSearchDlg.h"
#include "CommandBars.h"
#include "ModalSteps.h"
#include "SearchOpeners.h"
#include "MemoFiles.h"
#include "SystemSettings.h"
#include "TicketDlgFixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Shares the fixture with the sheet tests, and the later blocks of this file add their tests to
// the same suite.
class TicketToolCommandsTest : public TicketDlgFixture
{ };

TEST_F(TicketToolCommandsTest, AStandardTextIsAppendedAndNeverReplacesTheEdit)
{
    // The stamp is passed in as text, so the expected results do not depend on the clock.
    const std::string stamp = "JD 12/17/2026 02:05 PM";
    // The addition is 2 spaces, 22 characters of stamp, 1 space and 13 of text, 38 in all. 8,180 +
    // 38 = 8,218, which is 27 over the limit of 8,191, so just the two spaces and the first nine
    // characters of the stamp fit.
    const std::string longEdit(8180, 'p');
    const struct
    {
        const char* name;
        std::string current;
        std::string text;
        std::string expected;
    } cases[] = {
        {"empty standard text adds nothing", "Jams", "", "Jams"},
        {"text appended after the stamp", "Jams", "Clean rollers",
         "Jams  " + stamp + " Clean rollers"},
        {"empty edit", "", "Clean rollers", "  " + stamp + " Clean rollers"},
        // 8,180 characters: the edit keeps its text and the addition is cut at the limit.
        {"long edit", longEdit, "Clean rollers",
         (longEdit + "  " + stamp + " Clean rollers").substr(0, 8191)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = CTicketDlg::AppendStandardText(c.current, c.text, stamp, 8191);
        EXPECT_EQ(result, c.expected);
        // States the rule apart from the exact result: whatever was in the edit must remain as an
        // unchanged beginning.
        EXPECT_EQ(result.substr(0, c.current.size()), c.current);
    }
}

TEST_F(TicketToolCommandsTest, AMemoNeedsASavedTicket)
{
    // A dialog made this way has no stored ticket behind it, which is the condition the command
    // has to refuse.
    auto fresh = std::make_unique<CTicketDlg>(1, -1);
    fresh->InitDialog();
    // The expected message is announced before the command runs, because the command shows it
    // while it is being carried out.
    ui.ExpectMessage(QStringLiteral("Please save the ticket first, then add the memo."), IDOK,
                     MB_OK | MB_ICONERROR);
    fresh->OnAddEditMemo();
    const auto memos = env.dir / "MEMOS";
    // A missing folder and an empty one both mean that no memo was created. Existence is tested
    // first because is_empty throws on a path that does not exist.
    EXPECT_TRUE(!std::filesystem::exists(memos) || std::filesystem::is_empty(memos));
    EXPECT_TRUE(shell.opened.empty());
    fresh->OnCancel();
}

TEST_F(TicketToolCommandsTest, EditingAListRefillsItsComboKeepingTheText)
{
    g_SystemSettings.bUseFlatLists = 1;
    // The product list is wiped and given one entry in slot 0, so slot 1 is free for the entry
    // added in the editor.
    std::memset(g_SystemSettings.aszProducts, 0, sizeof g_SystemSettings.aszProducts);
    std::strcpy(g_SystemSettings.aszProducts[0], "Printer");
    auto dlg = OpenExisting(AddTicket({"000500"}));
    auto* combo = dlg->Item<QComboBox>(CTicketDlg::IDC_PRODUCT);
    combo->setEditText(QStringLiteral("Printer"));
    bool ran = false;
    // OnEditList waits for the list editor to close, so the steps in the editor are queued before
    // the call.
    QTimer::singleShot(0, [&] {
        auto* edit = dlg->findChild<CEditListDlg*>();
        ASSERT_NE(edit, nullptr);
        ran = true;
        EXPECT_EQ(edit->m_nKind, kEditProducts);
        EXPECT_EQ(edit->List().Title(), QStringLiteral("Products"));
        // Index 1 is the row just after Printer, so this adds a second product and leaves the
        // first alone.
        edit->List().CommitEdit(1, QStringLiteral("Scanner"));
        edit->OnOK();
    });
    dlg->OnEditList(kEditProducts);
    // The checks on the editor sit inside the queued step. This flag proves that they ran.
    EXPECT_TRUE(ran);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    EXPECT_TRUE(items.contains(QStringLiteral("Scanner")));
    // Refilling the combo box must not lose what the ticket already had in it, even though its
    // entries were replaced.
    EXPECT_EQ(combo->currentText(), QStringLiteral("Printer"));
    dlg->OnCancel();
}

} // namespace

namespace {

TEST_F(TicketToolCommandsTest, UserAndLocationCommandsNeedTheirRightAndARecord)
{
    // The tickets have neither user nor location, yet the first two cases expect the message about
    // the right. The right is therefore checked before the record is looked for, and the other two
    // cases reach the second check with every right granted.
    const struct
    {
        const char* name;
        int missingRight; // -1: every right
        bool location;
        const char* message;
    } cases[] = {
        {"user without right 8", 8, false,
         "Your security level does not allow adding or editing Users."},
        {"location without right 10", 10, true,
         "Your security level does not allow adding or editing Locations."},
        {"no user record", -1, false, "User not found"},
        {"no location record", -1, true, "Location not found"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives the tickets the numbers 000600 to 000603, so no two cases share one.
        const std::string number = "00060" + std::to_string(n++);
        auto dlg = OpenExisting(AddTicket({number.c_str()}));
        if (c.missingRight >= 0)
            GrantAllBut(c.missingRight);
        ui.ExpectMessage(QString::fromLatin1(c.message));
        if (c.location)
            dlg->OnEditLocation();
        else
            dlg->OnEditUser();
        EXPECT_TRUE(ui.Done());
        // Full rights are restored here, so the next case opens its ticket without the restriction
        // of this one.
        g_nCurSecurityLevel = 0;
        dlg->OnCancel();
    }
}

} // namespace

namespace {

TEST_F(TicketToolCommandsTest, LinkStartsTheLinkageProgramWithEachValueAsOneArgument)
{
    g_SystemSettings.bLocationNotRequired = 1;
    std::strcpy(g_pTechProfile->aExternal[0].szCommand, "/usr/bin/true");
    std::strcpy(g_pTechProfile->aExternal[0].szMenuText, "Open in CRM");
    // The profile keeps 29 characters of parameters.
    std::memcpy(g_pTechProfile->aszExternalParams[0], "-n %Ticket.UserName%", 21);
    // The name contains an apostrophe, double quotes and spaces, the characters that would split
    // or alter it if the command were put together as one line of text.
    auto dlg = OpenExisting(AddTicket({.number = "000700", .userName = "O'Neil \"Jr\" Smith"}));
    // The caption comes when a pop-up holding Link opens.
    for (QAction* top : dlg->findChild<QMenuBar*>()->actions())
        if (top->menu() && top->text() == QStringLiteral("&File"))
            Q_EMIT top->menu()->aboutToShow();
    QAction* link = dlg->Bars()->Action(CTicketDlg::ID_LINK);
    EXPECT_TRUE(link->isEnabled());
    EXPECT_EQ(link->text(), QStringLiteral("Open in CRM"));
    link->trigger();
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, QStringLiteral("/usr/bin/true"));
    // The parameters are split at the space before the placeholder is filled in, so the result is
    // two arguments: -n and the whole name with its quotes intact.
    EXPECT_EQ(shell.started[0].arguments,
              (QStringList {"-n", QStringLiteral("O'Neil \"Jr\" Smith")}));

    // Without a caption the command cannot be chosen.
    g_pTechProfile->aExternal[0].szMenuText[0] = '\0';
    // The caption was cleared directly in the profile, so the command states have to be refreshed
    // before the action can show it.
    dlg->Bars()->UpdateCommands();
    EXPECT_FALSE(link->isEnabled());
    dlg->OnCancel();
    g_SystemSettings.bLocationNotRequired = 0;
}

} // namespace

namespace {

// Pick Assignee takes the technician, department and switches from the technician search and
// marks the ticket as transferred by the logged-in technician; Cancel changes nothing.
TEST_F(TicketToolCommandsTest, PickAssigneeTakesTheChosenRowAndCancelKeepsTheTicket)
{
    const struct
    {
        const char* name;
        const char* row; // nullptr: the search is cancelled
        QString shown;
        std::string assignTo, department;
        int toTechnician, toDepartmentOnly, unassigned;
        QString transferredBy;
    } cases[] = {
        {"technician", "AL", QStringLiteral("AL@SALES"), "AL", "SALES", 1, 0, 0,
         QStringLiteral("JD")},
        {"unassigned", "* Unassigned *", QStringLiteral("* Unassigned *"), "* Unassigned *", "", 0,
         0, 1, QStringLiteral("JD")},
        {"cancelled", nullptr, QStringLiteral("* Unassigned *"), "", "", 0, 0, 1, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string number = "00070" + std::to_string(n++);
        auto dlg = OpenExisting(AddTicket({number.c_str()}));
        ASSERT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_ASSIGNMENT),
                  QStringLiteral("* Unassigned *"));
        bool shown = false;
        // The step is registered before the button is clicked, since the click does not return
        // until the search dialog has been closed.
        WhenModal<CSearchDlg>([&](CSearchDlg* search) {
            shown = true;
            EXPECT_EQ(search->m_nMode, 3);
            if (!c.row) {
                search->OnCancel();
                return;
            }
            const QAbstractItemModel* model = search->List()->model();
            // The row is found by its text in the first column, so the test does not rely on the
            // order of the technicians.
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->index(row, 0).data().toString() == QString::fromLatin1(c.row))
                    search->List()->selectionModel()->select(model->index(row, 0),
                                                             QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
            search->OnOK();
        });
        dlg->Item<QPushButton>(CTicketDlg::IDC_ASSIGN_PICK)->click();
        // Without this check the cancelled case would also pass if the button did nothing, as its
        // ticket is expected to stay the same.
        EXPECT_TRUE(shown);
        EXPECT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_ASSIGNMENT), c.shown);
        EXPECT_EQ(dlg->m_Ticket.strAssignTo, c.assignTo);
        EXPECT_EQ(dlg->m_Ticket.strDepartment, c.department);
        EXPECT_EQ(dlg->m_Assignment.bToTechnician, c.toTechnician);
        EXPECT_EQ(dlg->m_Assignment.bToDepartmentOnly, c.toDepartmentOnly);
        EXPECT_EQ(dlg->m_Assignment.bUnassigned, c.unassigned);
        EXPECT_EQ(dlg->GetDlgItemText(CTicketDlg::IDC_XFER_FROM), c.transferredBy);
        dlg->OnCancel();
    }
}

// Edit, Print and Print Preview of the location are offered only while the ticket has a
// location, and only once something carries them out.
TEST_F(TicketToolCommandsTest, LocationCommandsNeedALocationAndTheirHandler)
{
    AddLocation("HQ", "3", "");
    const long withLocation = AddUser("Ann", "HQ", "3");
    const long without = AddUser("Bob", "", "3");
    // Both passes run the same checks; the two users differ in that Ann has a location and Bob has
    // none.
    for (const long userRecNo : {withLocation, without}) {
        SCOPED_TRACE(userRecNo == withLocation ? "with location" : "without location");
        CTicketDlg dlg(1, userRecNo);
        ASSERT_TRUE(dlg.InitDialog());
        CommandBars& bars = *dlg.Bars();
        // The states are refreshed before each reading, so the answer reflects the ticket as it is
        // now and not an earlier update.
        const auto enabled = [&bars](int id) {
            bars.UpdateCommands();
            return bars.Action(id)->isEnabled();
        };
        const bool hasLocation = userRecNo == withLocation;
        // The new ticket takes its location from the user. This is asserted first because the
        // expectations below depend on it.
        ASSERT_EQ(dlg.m_Ticket.strLocation.empty(), !hasLocation);
        EXPECT_TRUE(bars.HasCommand(CTicketDlg::ID_PRINT_LOCATION));
        EXPECT_TRUE(bars.HasCommand(CTicketDlg::ID_PREVIEW_LOCATION));
        EXPECT_EQ(enabled(CTicketDlg::ID_PRINT_LOCATION), hasLocation);
        EXPECT_EQ(enabled(CTicketDlg::ID_PREVIEW_LOCATION), hasLocation);
        // Editing needs a registered opener for locations as well as a location. Asking for the
        // opener here keeps the expectation right whether or not one is registered in the test
        // program.
        EXPECT_EQ(enabled(CTicketDlg::ID_EDIT_LOCATION),
                  hasLocation && HasSearchOpener(SearchKind::Locations));
        dlg.OnCancel();
    }
}

} // namespace
