// Saving the ticket dialog: the number from the counter table, the close fields, the change log,
// the equipment history, the open-ticket counts, the time charged to the location, Delete, and
// a save whose write fails.
#include "CBEqHist.h"
#include "CBTRANS.h"
#include "ChangeLog.h"
#include "CSpellEdit.h"
#include "FakeClock.h"
#include "FileIo.h"
#include "Screenshot.h"
#include "TableSchemas.h"
#include "TicketDlgFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Table fields have a fixed width and come back filled with spaces. Trailing ones are cut and
// leading ones kept, so a blank field becomes an empty string.
std::string Trim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

class TicketSaveTest : public TicketDlgFixture
{
protected:
    // Time stands at 4 March 2026, 09:30 until a test moves it, which is why the log lines can be
    // compared as whole texts.
    qvtest::FakeClock clock {2026, 3, 4, 9, 30};

    void SetUp() override
    {
        TicketDlgFixture::SetUp();
        // Made after the base class has set up its folder; saves of tickets with equipment write
        // their history rows here.
        ASSERT_EQ(CreateCBEQHIST((env.dir / "CBEQHIST").c_str()), 1);
        g_SystemSettings.bKeepChangeLog = 1;
        g_SystemSettings.bLocationNotRequired = 1;
        g_SystemSettings.bAutoAssignOnAdd = 1;
        g_SystemSettings.bFlagNewTickets = 1;
    }
    void TearDown() override
    {
        g_CBTRANS().Close();
        g_CBEqHist().Close();
        TicketDlgFixture::TearDown();
    }

    // Simple billing on and the location HQ with 100 prepaid minutes.
    void AddBilledLocation()
    {
        g_SystemSettings.bSimpleBilling = 1;
        g_SystemSettings.bUseTimer = 1;
        AddLocation("HQ", "3", "");
        CLocationRecord hq;
        // The record is loaded again after AddLocation to get its number. That number is the
        // table's current position, so it must be read right after the search, before anything
        // else moves in the table.
        ASSERT_EQ(g_CBLoc().FindAndLoad("HQ", hq), 1);
        hq.nRecNo = g_CBLoc().CurrentRecNo();
        hq.billing.nTCurBal = 100;
        hq.bChanged = 1;
        ASSERT_EQ(g_CBLoc().SaveRecord(hq.nRecNo, hq), 1);
    }

    // Field texts of the live records of a table, in record order.
    std::vector<std::vector<std::string>> Rows(const char* table,
                                               const std::vector<const char*>& fields)
    {
        // Opens the table a second time through its own CODE4, apart from the program's table
        // objects, so it shows what a save has really stored. A table that cannot be opened is
        // reported as a failure and gives no rows.
        std::vector<std::vector<std::string>> rows;
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / table).c_str());
        EXPECT_NE(d4, nullptr) << table;
        if (!d4)
            return rows;
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1)) {
            // Deleting marks a record and leaves it in the file, so marked ones have to be passed
            // over here.
            if (d4deleted(d4))
                continue;
            std::vector<std::string> row;
            // The text is copied into a string at once, because f4str returns a buffer that its
            // next call uses again.
            for (const char* f : fields)
                row.push_back(Trim(f4str(d4field(d4, f))));
            rows.push_back(row);
        }
        d4close(d4);
        return rows;
    }

    // The change log's lines, unscrambled, without their key characters.
    static std::vector<std::string> LogLines()
    {
        // With no log file the data is empty and so is the result. The tests that expect nothing
        // to be logged depend on this.
        std::ifstream in(qv::data::ChangeLogPath(), std::ios::binary);
        const std::string data((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::string> lines;
        for (size_t at = 0; at + 2 <= data.size();) {
            // Each entry starts with its length in two bytes, low byte first: 5 and 1 mean 5 + 256
            // = 261 bytes of text. The casts to unsigned keep bytes above 127 from turning
            // negative.
            const size_t n = static_cast<unsigned char>(data[at])
                | static_cast<unsigned char>(data[at + 1]) << 8;
            std::string text = data.substr(at + 2, n);
            qv::data::UnscrambleChangeLogText(text);
            lines.push_back(text.substr(1));
            at += 2 + n;
        }
        return lines;
    }

    // The open tickets of one technician, one number for each priority from 1 to 5. A single
    // ticket of priority 2 gives 0, 1, 0, 0, 0.
    static std::array<int, 5> TechCounts(const char* id)
    {
        std::array<int, 5> counts {};
        EXPECT_EQ(g_CBSync().GetTechPrio(id, counts.data()), 1);
        return counts;
    }

    // Takes the first entry that starts with this letter, in the same case. If there is none the
    // test fails here, and not later on a status that was not changed.
    static void SelectStatus(CTicketDlg& dialog, QChar first)
    {
        auto* status = dialog.Item<QComboBox>(CTicketDlg::IDC_STATUS);
        for (int i = 0; i < status->count(); ++i)
            if (status->itemText(i).startsWith(first)) {
                status->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no status beginning with " << first.toLatin1();
    }

    static void TypeProblem(CTicketDlg& dialog, const char* text)
    {
        dialog.Sheet().m_ResolutionPage.ProblemEdit()->setPlainText(QString::fromLatin1(text));
    }

    // Written straight to the table, so neither the counts nor the log know about it. The -1 asks
    // for a new record, whose number is read back from the record after the save.
    static long AddTicketWithEquipment(const char* number, const char* status)
    {
        CTicketRecord r;
        r.strTicketNr = number;
        r.strStatus = status;
        r.strPriority = "2";
        r.strAssignTo = "JD";
        r.strDepartment = "IT";
        r.strTakenBy = "JD";
        r.strEquipNr = "EQ-7";
        r.strResCode = "Replaced";
        r.strProblem = "Printer jams on every page";
        r.bNew = 1;
        EXPECT_EQ(g_CBTick().SaveRecord(-1, r), 1);
        return r.nRecNo;
    }
};

TEST_F(TicketSaveTest, TheFirstNewTicketIsNumberedCountedAndLogged)
{
    const long user = AddUser("Ann Smith", "", "2");
    CTicketDlg dialog(1, user);
    ASSERT_TRUE(dialog.InitDialog());
    EXPECT_TRUE(dialog.Item<QWidget>(IDOK)->isEnabled());
    TypeProblem(dialog, "Cannot print");
    dialog.OnOK();
    ASSERT_EQ(dialog.ModalResult(), IDOK);

    EXPECT_EQ(dialog.m_Ticket.strTicketNr, "000001");
    CTicketRecord stored;
    ASSERT_EQ(g_CBTick().LoadRecord(dialog.m_Ticket.nRecNo, stored), 1);
    EXPECT_EQ(stored.strTicketNr, "000001");
    EXPECT_EQ(stored.strProblem, "Cannot print");
    EXPECT_EQ(stored.strAssignTo, "JD");
    // The editor's name is cleared by the save; while a ticket is open it holds the technician who
    // has it.
    EXPECT_EQ(stored.strEditBy, "");
    EXPECT_EQ(stored.nFlags[4], 0) << "a ticket its own technician enters is not marked new";
    EXPECT_EQ(g_CBSync().NextTicketNumber(0), "000002");
    EXPECT_EQ(TechCounts("JD"), (std::array<int, 5> {0, 1, 0, 0, 0}));
    EXPECT_EQ(g_CBSync().GetOpenCount(0), 1);
    const std::vector<std::string> expected = {
        "TICKET JD, 03/04/2026 09:30 NEW    000001, assigned JD@IT"};
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(TicketSaveTest, ClosingAndReopeningMoveTheCountsAndWriteHistory)
{
    const long recNo = AddTicketWithEquipment("000010", "O");
    const int start[5] = {0, 1, 0, 0, 0};
    // The ticket was not entered through the dialog, so its counts are set by hand: one open
    // ticket of priority 2 for JD, and one open in all.
    ASSERT_EQ(g_CBSync().SetTechPrio("JD", start), 0);
    ASSERT_GE(g_CBSync().SetOpenCount(1), 0);

    const struct
    {
        const char* name;
        char status;
        std::array<int, 5> counts;
        int open;
        const char* resolvedBy;
        const char* event;
    } steps[] = {
        {"close", 'C', {0, 0, 0, 0, 0}, 0, "JD", "Ticket Closed"},
        {"reopen", 'O', {0, 1, 0, 0, 0}, 1, "", "Ticket Reopened"},
    };
    size_t events = 0;
    // Both steps work on the same record and in this order, since the reopening needs the closed
    // ticket that the first step leaves.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        auto dialog = OpenExisting(recNo);
        SelectStatus(*dialog, QLatin1Char(s.status));
        dialog->OnOK();
        ASSERT_EQ(dialog->ModalResult(), IDOK);
        CTicketRecord stored;
        ASSERT_EQ(g_CBTick().LoadRecord(recNo, stored), 1);
        EXPECT_EQ(stored.strStatus, std::string(1, s.status));
        EXPECT_EQ(stored.strResolvedBy, s.resolvedBy);
        EXPECT_EQ(stored.strEditBy, "");
        EXPECT_EQ(TechCounts("JD"), s.counts);
        EXPECT_EQ(g_CBSync().GetOpenCount(0), s.open);
        const auto history = Rows("CBEQHIST", {"EQUIPID", "EVENTTYPE", "TICKETNR"});
        // One more row after each save: a change of status writes exactly one event.
        ASSERT_EQ(history.size(), ++events);
        EXPECT_EQ(history.back(), (std::vector<std::string> {"EQ-7", s.event, "000010"}));
    }
}

TEST_F(TicketSaveTest, SimpleBillingChargesWholeMinutesToTheLocation)
{
    AddBilledLocation();
    const long user = AddUser("Ann Smith", "HQ", "2");
    CTicketDlg dialog(1, user);
    ASSERT_TRUE(dialog.InitDialog());
    TypeProblem(dialog, "Slow network");
    CTicketBillingDlg& billing = dialog.Sheet().m_BillingPage;
    billing.SetDlgItemText(CTicketBillingDlg::IDC_HOURS, QStringLiteral("1"));
    billing.SetDlgItemText(CTicketBillingDlg::IDC_MINUTES, QStringLiteral("2"));
    billing.SetDlgItemText(CTicketBillingDlg::IDC_SECONDS, QStringLiteral("5"));
    qvtest::SaveScreenshot(&dialog, QStringLiteral("TicketBillingPage"));
    dialog.OnOK();
    ASSERT_EQ(dialog.ModalResult(), IDOK);

    // 1 hour, 2 minutes and 5 seconds are 3600 + 120 + 5 = 3725 seconds. That holds 62 whole
    // minutes, so 100 prepaid minutes go down to 38.
    EXPECT_EQ(dialog.m_Ticket.nTimeSpent, 3725);
    const auto trans = Rows("CBTRANS", {"TRANS_TYPE", "TRANS_AMOU", "LOC_ID", "TICK_NR", "TECH_ID"});
    ASSERT_EQ(trans.size(), 1u);
    EXPECT_EQ(trans[0], (std::vector<std::string> {"Time Spent", "62", "HQ", "000001", "JD"}));
    CLocationRecord hq;
    ASSERT_EQ(g_CBLoc().FindAndLoad("HQ", hq), 1);
    EXPECT_EQ(hq.billing.nTCurBal, 38);
    EXPECT_EQ(hq.billing.nTimeUsed, 62);
}

// Another desk charged the location and edited it while the ticket was open: the save adds its
// minutes to the stored figures and leaves the other desk's edit in place.
TEST_F(TicketSaveTest, SimpleBillingKeepsWhatAnotherDeskStoredMeanwhile)
{
    AddBilledLocation();
    const long user = AddUser("Ann Smith", "HQ", "2");
    CTicketDlg dialog(1, user);
    ASSERT_TRUE(dialog.InitDialog());
    TypeProblem(dialog, "Slow network");
    {
        CLocationRecord other;
        ASSERT_EQ(g_CBLoc().FindAndLoad("HQ", other), 1);
        other.nRecNo = g_CBLoc().CurrentRecNo();
        // The amount is given in seconds: 1200 are 20 minutes, which bring the balance from 100 to
        // 80 while this dialog still has the older figures.
        ASSERT_EQ(g_CBLoc().ChargeMinutes(other, 20 * 60), 1);
        other.strCompany = "Head Office";
        other.bChanged = 1;
        ASSERT_EQ(g_CBLoc().SaveKeepingBilling(other), 1);
    }
    dialog.Sheet().m_BillingPage.SetDlgItemText(CTicketBillingDlg::IDC_MINUTES,
                                                QStringLiteral("10"));
    dialog.OnOK();
    ASSERT_EQ(dialog.ModalResult(), IDOK);

    CLocationRecord hq;
    ASSERT_EQ(g_CBLoc().FindAndLoad("HQ", hq), 1);
    // 80 less the 10 minutes of this ticket is 70, and 20 + 10 is 30 used. Had the dialog written
    // back the figures it opened with, they would be 90 and 10.
    EXPECT_EQ(hq.billing.nTCurBal, 70);
    EXPECT_EQ(hq.billing.nTimeUsed, 30);
    EXPECT_EQ(hq.strCompany, "Head Office");
}

// The charge is the difference of the whole minutes in both totals, not the whole minutes of the
// difference. From 59 to 61 seconds just two seconds pass, yet the total reaches its first minute
// and 1 is charged. A total that falls, as from 100 to 50, charges 0 and gives nothing back.
TEST(TicketSaveMinutes, WholeMinutesOfTheTotalsAreCharged)
{
    const struct
    {
        long before, after, minutes;
    } cases[] = {
        {0, 3725, 62},
        {3725, 3770, 0}, // still 62 whole minutes: nothing charged, no 0-minute transaction
        {3725, 3790, 1}, // the 5 seconds left over by the last save count now
        {0, 59, 0},
        {100, 50, 0},
        {59, 61, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTicketDlg::ChargedMinutes(c.before, c.after), c.minutes)
            << c.before << " -> " << c.after;
}

TEST_F(TicketSaveTest, DeleteMarksTheRecordLogsItAndLowersTheOpenCounts)
{
    const long recNo = AddTicket({.number = "000020", .assignTo = "JD", .department = "IT"});
    const int start[5] = {0, 1, 0, 0, 0};
    ASSERT_EQ(g_CBSync().SetTechPrio("JD", start), 0);
    ASSERT_GE(g_CBSync().SetOpenCount(1), 0);
    auto dialog = OpenExisting(recNo);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDYES);
    dialog->OnDelete();
    ASSERT_EQ(dialog->ModalResult(), IDOK);
    EXPECT_EQ(dialog->m_bViewNeedsReload, 1);
    EXPECT_EQ(g_CBTick().IsDeleted(recNo), 1);
    EXPECT_EQ(TechCounts("JD"), (std::array<int, 5> {0, 0, 0, 0, 0}));
    EXPECT_EQ(g_CBSync().GetOpenCount(0), 0);
    // The ticket is logged as changed first and as deleted after that. The two lines have
    // different layouts, and the second ends with a line break of its own.
    const std::vector<std::string> expected = {
        "TICKET JD, 03/04/2026 09:30 CHANGE 000020",
        " TICK   JD, 03042026 0930 DEL 000020, assigned   JD         IT\n"};
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(TicketSaveTest, DeleteAnsweredNoChangesNothing)
{
    const long recNo = AddTicket({.number = "000021", .assignTo = "JD"});
    auto dialog = OpenExisting(recNo);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDNO);
    dialog->OnDelete();
    EXPECT_FALSE(dialog->IsEnded());
    EXPECT_EQ(g_CBTick().IsDeleted(recNo), 0);
    // The question comes before anything is written, so No leaves no trace in the log and the
    // dialog stays open.
    EXPECT_TRUE(LogLines().empty());
    dialog->OnCancel();
}

TEST_F(TicketSaveTest, AWriteThatFailsKeepsTheDialogOpenWithAMessage)
{
    const long recNo = AddTicket({.number = "000030", .assignTo = "JD"});
    auto dialog = OpenExisting(recNo);
    SelectStatus(*dialog, QLatin1Char('C'));
    // The ticket table goes away under the open dialog: the rewrite cannot reach it.
    g_CBTick().Close();
    const fs::path table = env.dir / "CBTICK.DBF";
    const fs::path away = env.dir / "CBTICK.AWAY";
    fs::rename(table, away);
    ui.ExpectMessage(QStringLiteral("Unable to save ticket 000030: the ticket could not be "
                                    "written. The ticket stays open; press OK to try again."),
                     IDOK);
    dialog->OnOK();
    EXPECT_FALSE(dialog->IsEnded());
    EXPECT_TRUE(LogLines().empty()) << "nothing after the failed write";
    // The dialog still holds the chosen status, so putting the file back under its old name is
    // enough for the next OK to succeed.
    fs::rename(away, table);
    // Once the table is back the same OK saves it.
    dialog->OnOK();
    EXPECT_EQ(dialog->ModalResult(), IDOK);
    CTicketRecord stored;
    ASSERT_EQ(g_CBTick().LoadRecord(recNo, stored), 1);
    EXPECT_EQ(stored.strStatus, "C");
}

} // namespace

namespace {

// Parts that are zero are left out. Three parts are joined by commas and two by "and": 7205
// seconds are 2 hours, no minutes and 5 seconds.
TEST(TicketBillingText, TheAddQuestionNamesTheTimeInWords)
{
    const struct
    {
        long seconds;
        const char* text;
    } cases[] = {
        {3661, "1 hour, 1 minute, 1 second"}, {3600, "1 hour"},
        {120, "2 minutes"},                   {7205, "2 hours and 5 seconds"},
        {125, "2 minutes and 5 seconds"},     {7320, "2 hours and 2 minutes"},
        {1, "1 second"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTicketBillingDlg::DurationText(c.seconds), QString::fromLatin1(c.text))
            << c.seconds;
}

// Adds nothing to the base fixture; it gives the billing tests a suite name of their own with the
// same clock, tables and helpers.
class TicketBillingTest : public TicketSaveTest
{
};

TEST_F(TicketBillingTest, TheFieldsShowTheTimeAndTheTimerAddsToThem)
{
    g_SystemSettings.bUseTimer = 1;
    const long recNo = AddTicket({.number = "000040", .assignTo = "JD"});
    {
        CTicketRecord r;
        ASSERT_EQ(g_CBTick().LoadRecord(recNo, r), 1);
        r.nTimeSpent = 3725;
        r.bChanged = 1;
        ASSERT_EQ(g_CBTick().SaveRecord(recNo, r), 1);
    }
    auto dialog = OpenExisting(recNo);
    CTicketBillingDlg& page = dialog->Sheet().m_BillingPage;
    const auto fields = [&] {
        return std::vector<QString> {page.GetDlgItemText(CTicketBillingDlg::IDC_HOURS),
                                     page.GetDlgItemText(CTicketBillingDlg::IDC_MINUTES),
                                     page.GetDlgItemText(CTicketBillingDlg::IDC_SECONDS)};
    };
    EXPECT_EQ(fields(), (std::vector<QString> {"1", "2", "5"}));

    // 0, 59, 45 and a timer of 30 seconds give 1, 0, 15.
    page.SetDlgItemText(CTicketBillingDlg::IDC_HOURS, QStringLiteral("0"));
    page.SetDlgItemText(CTicketBillingDlg::IDC_MINUTES, QStringLiteral("59"));
    page.SetDlgItemText(CTicketBillingDlg::IDC_SECONDS, QStringLiteral("45"));
    // The same button starts and stops the timer. This first press starts it for ticket 000040,
    // and the second one asks whether to add the time.
    page.OnTimerButton();
    EXPECT_EQ(page.m_bTimerStartedHere, 1);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerTicket(), "000040");
    // Moving the clock takes the place of waiting, so the question can name exactly 30 seconds.
    clock.Advance(std::chrono::seconds(30));
    ui.ExpectMessage(QStringLiteral("Would you like to add 30 seconds to this ticket?"), IDYES);
    page.OnTimerButton();
    // 59 minutes 45 seconds plus 30 seconds is 3615 seconds, so the sum carries over both limits
    // into 1 hour, 0 minutes and 15 seconds.
    EXPECT_EQ(fields(), (std::vector<QString> {"1", "0", "15"}));
    EXPECT_EQ(CDeskHelpers::IsWorkTimerActive(), 0);

    dialog->Sheet().setCurrentWidget(&page);
    qvtest::SaveScreenshot(dialog.get(), QStringLiteral("TicketBillingTimer"));
    dialog->OnOK();
    ASSERT_EQ(dialog->ModalResult(), IDOK);
    CTicketRecord stored;
    ASSERT_EQ(g_CBTick().LoadRecord(recNo, stored), 1);
    EXPECT_EQ(stored.nTimeSpent, 3615);
}

TEST_F(TicketBillingTest, EscapeAsksToSaveAndEachAnswerEndsAsItSays)
{
    const struct
    {
        const char* name;
        int answer;
        int result; // 0: still open
        const char* storedStatus;
    } cases[] = {
        {"yes saves", IDYES, IDOK, "C"},
        {"no drops the change", IDNO, IDCANCEL, "O"},
        {"cancel stays", IDCANCEL, 0, "O"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ticket for each answer, 000500 to 000502, because the first case leaves its ticket
        // closed and a later one would then have no change to ask about.
        const std::string number = "00050" + std::to_string(n++);
        const long recNo = AddTicket({.number = number.c_str(), .assignTo = "JD"});
        auto dialog = OpenExisting(recNo);
        SelectStatus(*dialog, QLatin1Char('C'));
        ui.ExpectMessage(QStringLiteral("Would you like to save your information?\n\nNote: To "
                                        "avoid the message in the future click the OK button "
                                        "to save your information."),
                         c.answer);
        dialog->OnCommand(CTicketDlg::ID_CLOSE_COMMAND);
        EXPECT_EQ(dialog->ModalResult(), c.result);
        CTicketRecord stored;
        ASSERT_EQ(g_CBTick().LoadRecord(recNo, stored), 1);
        EXPECT_EQ(stored.strStatus, c.storedStatus);
        // The editor's name shows whether the ticket was let go: cleared after Yes and No, still
        // JD after Cancel because the dialog remains open.
        EXPECT_EQ(stored.strEditBy, c.result == 0 ? "JD" : "");
        if (c.result == 0)
            dialog->OnCancel();
    }
}

TEST_F(TicketBillingTest, CloseTicketPicksTheFirstStatusWithACapitalC)
{
    const long recNo = AddTicket({.number = "000060", .assignTo = "JD"});
    auto dialog = OpenExisting(recNo);
    auto* status = dialog->Item<QComboBox>(CTicketDlg::IDC_STATUS);
    // Put ahead of the real closed status with a small letter. A search that ignored case would
    // stop here, and the stored status would not be "C".
    status->insertItem(0, QStringLiteral("c - checked"));
    dialog->OnCommand(CTicketDlg::ID_CLOSE_TICKET);
    ASSERT_EQ(dialog->ModalResult(), IDOK);
    CTicketRecord stored;
    ASSERT_EQ(g_CBTick().LoadRecord(recNo, stored), 1);
    EXPECT_EQ(stored.strStatus, "C");
    EXPECT_EQ(stored.strResolvedBy, "JD");
}

} // namespace
