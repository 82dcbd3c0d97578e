// The ticket's location: the billing program's facts of it on the Billing page under Advanced
// Billing, and the location picker that a required but missing location leads to.
#include "CSearchDlg.h"
#include "CSpellEdit.h"
#include "CTicketBillingDlg.h"
#include "EngineContext.h"
#include "ModalSteps.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TicketDlgFixture.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// One record for WriteBillLoc to store. The balance is ignored when the table is written without
// its TBALANCE field.
struct BillRow
{
    const char* id;
    const char* comment;
    double balance;
};

// Adds to the dialog fixture a BILLLOC.DBF that a test can write, vary and remove, and settings
// under which a missing location does not stop a save. Tests on billing write the table and then
// open a ticket; tests on the picker queue a step for the modal search before the call that opens
// it, because that call does not return until the search is closed. Results are read back from the
// user and ticket tables and not only from the dialog.
class TicketLocationTest : public TicketDlgFixture
{
protected:
    void SetUp() override
    {
        TicketDlgFixture::SetUp();
        // Set after the base class's SetUp, so these values stand whatever it chose. A test about
        // a required location turns the first one off again.
        g_SystemSettings.bLocationNotRequired = 1;
        g_SystemSettings.bAutoAssignOnAdd = 1;
    }
    void TearDown() override
    {
        // These settings are global. Resetting them here and not at the end of a test also covers
        // a test that stops at a failed ASSERT.
        g_SystemSettings.bAdvancedBilling = 0;
        g_SystemSettings.bLocationNotRequired = 1;
        TicketDlgFixture::TearDown();
    }

    // Compares the name without its extension and without regard to case, so the index goes
    // together with the table. Without this, the case without a table would find the one left by
    // the case before.
    void RemoveBillLoc()
    {
        for (const auto& entry : std::filesystem::directory_iterator(env.dir.path()))
            if (QString::fromStdString(entry.path().stem().string())
                    .compare(QStringLiteral("BILLLOC"), Qt::CaseInsensitive)
                == 0)
                std::filesystem::remove(entry.path());
    }

    // BILLLOC.DBF as the billing program leaves it, indexed on LOCATIONID.
    void WriteBillLoc(const std::vector<BillRow>& rows, bool withBalance = true)
    {
        std::vector<FIELD4INFO> fields {{"LOCATIONID", 'C', 20, 0}, {"COMMENT", 'C', 60, 0}};
        if (withBalance)
            fields.push_back({"TBALANCE", 'N', 10, 2});
        // The library reads the field list up to an entry without a name, so this entry must come
        // last and the optional TBALANCE is added before it. The tag list ends in the same way.
        fields.push_back({nullptr, 0, 0, 0});
        const TAG4INFO tags[]
            = {{"LOCATIONID", "LOCATIONID", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        // An engine of its own, apart from g_Code4, so the table opened here does not appear among
        // the program's open tables, which the billing test checks at its end.
        CODE4 c4;
        DATA4* d4 = d4create(&c4, (env.dir / "BILLLOC").c_str(), fields.data(), tags);
        ASSERT_NE(d4, nullptr);
        for (const BillRow& row : rows) {
            // The order matters: appendStart opens a new record buffer, d4blank clears it, the
            // assignments fill it and d4append writes it to the table.
            ASSERT_EQ(d4appendStart(d4, 0), 0);
            d4blank(d4);
            f4assign(d4field(d4, "LOCATIONID"), row.id);
            f4assign(d4field(d4, "COMMENT"), row.comment);
            if (withBalance)
                f4assignDouble(d4field(d4, "TBALANCE"), row.balance);
            ASSERT_EQ(d4append(d4), 0);
        }
        // Closed before any dialog opens, so the records are written out and the dialog has to
        // open the table itself.
        d4close(d4);
    }
};

// Under Advanced Billing the page shows the comment and balance of the ticket's location from
// BILLLOC.DBF; a table it cannot open is reported, and one without the location, without
// records or without a field shows nothing and says nothing.
TEST_F(TicketLocationTest, TheBillingPageShowsTheBillingProgramsFactsOfTheLocation)
{
    const QString cannotOpen
        = QStringLiteral("Unable to open BillLoc.dbf before reading information.");
    // HQ2 is written ahead of HQ, so neither the first record nor a match on the leading letters
    // alone gives the right row. The other cases leave out one thing each: the row, the table, its
    // records or the balance field.
    const struct
    {
        const char* name;
        std::optional<std::vector<BillRow>> table; // none: no BILLLOC.DBF
        bool withBalance;
        // Serves only as a mark that a message is due; the text compared is cannotOpen.
        const char* message;
        // What ReadBillingLocation returns. It is 1 once the table could be searched, even when
        // the location has no row, and 0 when the table is absent, empty or lacks a field.
        int result;
        const char* comment;
        const char* balance;
    } cases[] = {
        {"the location's row, not one whose id begins with it",
         std::vector<BillRow> {{"HQ2", "Second site", 5}, {"HQ", "Prepaid block", 125.5}}, true,
         nullptr, 1, "Prepaid block", "125.50"},
        {"no row of the location", std::vector<BillRow> {{"BRANCH", "Other", 9}}, true, nullptr, 1,
         "", ""},
        {"no table", std::nullopt, true, "open", 0, "", ""},
        {"an empty table", std::vector<BillRow> {}, true, nullptr, 0, "", ""},
        {"no balance field", std::vector<BillRow> {{"HQ", "Prepaid block", 0}}, false, nullptr, 0,
         "", ""},
    };
    g_SystemSettings.bAdvancedBilling = 1;
    AddLocation("HQ", "3", "");
    AddUser("Ann", "HQ", "3");
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD", .userName = "Ann"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveBillLoc();
        if (c.table)
            WriteBillLoc(*c.table, c.withBalance);
        // Scripted before the opening, because the page already reads the table while the dialog
        // initialises.
        if (c.message)
            ui.ExpectMessage(cannotOpen, IDOK, MB_OK);
        auto dialog = OpenExisting(recNo);
        CTicketBillingDlg& page = dialog->Sheet().m_BillingPage;
        EXPECT_EQ(page.GetDlgItemText(CTicketBillingDlg::IDC_BILLING_COMMENT),
                  QString::fromLatin1(c.comment));
        EXPECT_TRUE(ui.Done());
        // Only the first case has a comment to show, so the picture is taken once and with the
        // billing facts in it.
        if (c.result == 1 && *c.comment) {
            dialog->Sheet().setCurrentWidget(&page);
            qvtest::SaveScreenshot(dialog.get(), QStringLiteral("TicketBillingAdvanced"));
        }

        // Read again on its own: the balance goes to "Minutes Available".
        page.SetDlgItemText(CTicketBillingDlg::IDC_MINUTES_AVAILABLE, QString());
        // The opening used up the first expected message. The second read tries to open the table
        // again and reports it again.
        if (c.message)
            ui.ExpectMessage(cannotOpen, IDOK, MB_OK);
        EXPECT_EQ(page.ReadBillingLocation(), c.result);
        // The field was emptied just before, so its text can only come from this read. A balance
        // of 125.5 is shown with two decimals as "125.50".
        EXPECT_EQ(page.GetDlgItemText(CTicketBillingDlg::IDC_MINUTES_AVAILABLE),
                  QString::fromLatin1(c.balance));
        dialog->OnCancel();
    }
    // Every read closed the table again.
    for (const auto& table : g_Code4().tables)
        EXPECT_STRCASENE(d4alias(table.get()), "BILLLOC");
}

TEST_F(TicketLocationTest, WithoutAdvancedBillingTheTableIsNotRead)
{
    AddLocation("HQ", "3", "");
    AddUser("Ann", "HQ", "3");
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD", .userName = "Ann"});
    g_SystemSettings.bUseTimer = 1; // the page is loaded, but no table is asked for
    // No BILLLOC.DBF is written in this test and no message is scripted, so an attempt to read the
    // table would bring up the cannot-open message.
    auto dialog = OpenExisting(recNo);
    EXPECT_EQ(dialog->Sheet().m_BillingPage.GetDlgItemText(CTicketBillingDlg::IDC_BILLING_COMMENT),
              QString());
    dialog->OnCancel();
    // The TearDown of this class does not cover the timer option, so it is put back here.
    g_SystemSettings.bUseTimer = 0;
}

// A new ticket of a user without a location, while a location is required: OK asks for one;
// OK on the question opens the location search, and a chosen location goes to the user at once
// and lets the save go on; a search left without a choice asks again, and Cancel keeps the
// dialog open with nothing written.
TEST_F(TicketLocationTest, ARequiredLocationIsPickedFromTheQuestion)
{
    const QString question
        = QStringLiteral("A location must be assigned to (Ann).\nClick OK to pick a location "
                         "now.\n\nReason: Require location option is set.");
    const struct
    {
        const char* name;
        // Each IDOK leads to one search, so picks has as many entries as there are IDOK answers:
        // {IDOK, IDCANCEL} goes with the single pick "", and IDCANCEL alone with none.
        std::vector<int> answers; // to the question, in turn
        std::vector<const char*> picks; // in each search: a location id, or "" to cancel it
        int result;
        const char* userLocation;
    } cases[] = {
        {"cancel at once", {IDCANCEL}, {}, 0, ""},
        {"the search left, then cancel", {IDOK, IDCANCEL}, {""}, 0, ""},
        {"a location chosen", {IDOK}, {"HQ"}, IDOK, "HQ"},
    };
    // The setting is worded the other way round: 0 makes the location required.
    g_SystemSettings.bLocationNotRequired = 0;
    AddLocation("BRANCH", "3", "");
    AddLocation("HQ", "3", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass adds its own Ann without a location, and the checks below go by record number,
        // since the name is the same in all three.
        const long userRecNo = AddUser("Ann", "", "3");
        CTicketDlg dialog(1, userRecNo);
        ASSERT_TRUE(dialog.InitDialog());
        ASSERT_TRUE(dialog.GetDlgItem(CTicketDlg::IDC_PICK_LOCATION)->isVisibleTo(&dialog));
        dialog.Sheet().m_ResolutionPage.ProblemEdit()->setPlainText(QStringLiteral("No dial tone"));
        // Answers and searches are all queued before OnOK, which runs the whole exchange before it
        // returns. In the second case that is the question, a search that is cancelled and the
        // question again.
        for (int answer : c.answers)
            ui.ExpectMessage(question, answer, MB_OKCANCEL | MB_ICONWARNING);
        std::vector<std::string> offered;
        for (const char* pick : c.picks) {
            // pick is captured by value because the loop moves on before the step runs. offered is
            // captured by reference, which holds because the step runs inside OnOK, still within
            // this pass.
            WhenModal<CSearchDlg>([pick, &offered](CSearchDlg* search) {
                QAbstractItemModel* model = search->List()->model();
                // Stays -1 when no row carries the wanted id. The pick "" relies on this: no
                // location has an empty id, so the search is cancelled.
                int row = -1;
                for (int r = 0; r < model->rowCount(); ++r) {
                    offered.push_back(model->index(r, 0).data().toString().toStdString());
                    if (offered.back() == pick)
                        row = r;
                }
                if (row < 0) {
                    search->OnCancel();
                    return;
                }
                search->List()->selectionModel()->select(model->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
                search->OnOK();
            });
        }
        dialog.OnOK();
        // A result of 0 means that OnOK came back with the dialog still open; IDOK means that the
        // ticket was saved and the dialog closed.
        EXPECT_EQ(dialog.ModalResult(), c.result);
        EXPECT_TRUE(ui.Done());
        // When the question is cancelled at once no search opens, so there is no list to check.
        if (!c.picks.empty()) {
            EXPECT_NE(std::find(offered.begin(), offered.end(), "HQ"), offered.end());
        }
        // Loaded afresh from the user table, because the dialog's own copy could show a location
        // that was never stored.
        CUserRecord user;
        ASSERT_EQ(g_CBUser().LoadRecord(userRecNo, user), 1);
        EXPECT_EQ(user.strLocation, c.userLocation);
        if (c.result == IDOK) {
            CTicketRecord saved;
            ASSERT_EQ(g_CBTick().LoadRecord(dialog.m_Ticket.nRecNo, saved), 1);
            EXPECT_EQ(saved.strLocation, "HQ");
            EXPECT_EQ(saved.strUserName, "Ann");
        } else {
            EXPECT_EQ(dialog.m_Ticket.nRecNo, -1) << "nothing written";
            EXPECT_EQ(dialog.GetDlgItemText(CTicketDlg::IDC_LOCATION),
                      QStringLiteral("* Unassigned *"));
            // Only a dialog that is still open needs the Cancel; after a save it has already
            // closed.
            dialog.OnCancel();
        }
    }
}

// The button beside an unassigned location gives the user one without saving the ticket; the
// user keeps it when the ticket is cancelled. Without right 8 it is refused.
TEST_F(TicketLocationTest, ThePickButtonGivesTheUserALocation)
{
    // HQ is the only location on file, so row 0 of the search is certain to be HQ.
    AddLocation("HQ", "3", "");
    const long userRecNo = AddUser("Ann", "", "3");
    {
        CTicketDlg dialog(1, userRecNo);
        ASSERT_TRUE(dialog.InitDialog());
        // Must be queued before the click, as click() returns only after the search has closed.
        WhenModal<CSearchDlg>([](CSearchDlg* search) {
            search->List()->selectionModel()->select(search->List()->model()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect
                                                         | QItemSelectionModel::Rows);
            search->OnOK();
        });
        dialog.Item<QPushButton>(CTicketDlg::IDC_PICK_LOCATION)->click();
        EXPECT_EQ(dialog.GetDlgItemText(CTicketDlg::IDC_LOCATION), QStringLiteral("HQ"));
        EXPECT_FALSE(dialog.GetDlgItem(CTicketDlg::IDC_PICK_LOCATION)->isVisibleTo(&dialog));
        dialog.OnCancel();
    }
    // Read after the first dialog was cancelled and destroyed, so the HQ found here does not
    // depend on the ticket.
    CUserRecord user;
    ASSERT_EQ(g_CBUser().LoadRecord(userRecNo, user), 1);
    EXPECT_EQ(user.strLocation, "HQ");

    const long other = AddUser("Bob", "", "3");
    // The right is taken away only now, since the pick in the first half needed it.
    GrantAllBut(CTicketDlg::kRightEditUser);
    CTicketDlg dialog(1, other);
    ASSERT_TRUE(dialog.InitDialog());
    ui.ExpectMessage(QStringLiteral("Your security level does not allow adding or editing Users."),
                     IDOK, MB_OK | MB_ICONERROR);
    // Called with a message scripted but no search step queued: the right is checked before any
    // search opens. Bob's location then has to be empty still.
    dialog.OnPickUserLocation();
    ASSERT_EQ(g_CBUser().LoadRecord(other, user), 1);
    EXPECT_EQ(user.strLocation, "");
    dialog.OnCancel();
}

} // namespace

namespace {

// Transfer to a user without a location empties the ticket's location and offers the picker.
TEST_F(TicketLocationTest, TransferToAUserWithoutLocationEmptiesTheLocation)
{
    AddLocation("HQ", "3", "");
    const long ann = AddUser("Ann", "HQ", "3");
    AddUser("Bob", "", "3");
    CTicketDlg dialog(1, ann);
    ASSERT_TRUE(dialog.InitDialog());
    // An ASSERT, because the empty location checked after the transfer proves something only if
    // the ticket began with HQ.
    ASSERT_EQ(dialog.GetDlgItemText(CTicketDlg::IDC_LOCATION), QStringLiteral("HQ"));
    // The search that a transfer opens lists users, so the row is found by Bob's name and not by
    // position, as Ann is listed too.
    WhenModal<CSearchDlg>([](CSearchDlg* search) {
        const QAbstractItemModel* model = search->List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == QStringLiteral("Bob"))
                search->List()->selectionModel()->select(
                    model->index(row, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        search->OnOK();
    });
    dialog.OnTransfer();
    EXPECT_EQ(dialog.m_Ticket.strUserName, "Bob");
    // The location follows the new user even when that user has none; keeping Ann's HQ would put
    // Bob's ticket at the wrong site.
    EXPECT_EQ(dialog.m_Ticket.strLocation, "");
    EXPECT_EQ(dialog.GetDlgItemText(CTicketDlg::IDC_LOCATION), QStringLiteral("* Unassigned *"));
    EXPECT_TRUE(dialog.GetDlgItem(CTicketDlg::IDC_PICK_LOCATION)->isVisibleTo(&dialog));
    dialog.OnCancel();
}

} // namespace

namespace {

// The location picker writes the user only when a location is chosen; once written, cancelling
// the ticket keeps it.
TEST_F(TicketLocationTest, APickedLocationOutlivesTheTicketAndACancelledPickWritesNothing)
{
    AddLocation("HQ", "3", "");
    const struct
    {
        const char* name;
        bool pickInSearch;
        const char* storedLocation;
        // The opposite of having a location: the button goes once one is picked and stays after a
        // cancelled search, so the user can try again.
        bool pickerShown;
    } cases[] = {
        {"location picked, ticket cancelled", true, "HQ", false},
        {"search cancelled", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two different users, so the second case cannot find the location that the first one
        // stored.
        const long userRecNo = AddUser(c.pickInSearch ? "Ann" : "Bob", "", "3");
        {
            CTicketDlg dialog(1, userRecNo);
            ASSERT_TRUE(dialog.InitDialog());
            // c can be captured by reference because the step runs inside OnPickUserLocation
            // below, before the loop moves on.
            WhenModal<CSearchDlg>([&c](CSearchDlg* search) {
                if (!c.pickInSearch) {
                    search->OnCancel();
                    return;
                }
                search->List()->selectionModel()->select(search->List()->model()->index(0, 0),
                                                         QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
                search->OnOK();
            });
            dialog.OnPickUserLocation();
            // The same expected value is checked twice: here in the open ticket, and after the
            // dialog is gone in the user table. Picking gives "HQ" in both, and a cancelled search
            // leaves both empty.
            EXPECT_EQ(dialog.m_Ticket.strLocation, c.storedLocation);
            EXPECT_EQ(dialog.GetDlgItem(CTicketDlg::IDC_PICK_LOCATION)->isVisibleTo(&dialog),
                      c.pickerShown);
            dialog.OnCancel();
        }
        CUserRecord user;
        ASSERT_EQ(g_CBUser().LoadRecord(userRecNo, user), 1);
        EXPECT_EQ(user.strLocation, c.storedLocation);
    }
}

} // namespace
