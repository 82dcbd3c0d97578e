// The ticket dialog's opening: the edit lock in EDITBY across processes, the read-only states,
// the rights checked at opening and the defaults of a new ticket.
#include "CSettingsFile.h"
#include "CSpellEdit.h"
#include "FieldCaptions.h"
#include "Screenshot.h"
#include "TechProfile.h"
#include "TicketDlgFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// These tests run the dialog on tables in the fixture's directory and check two sides of an
// opening: the dialog's own state, such as m_bReadOnly, the enabled controls and m_Ticket, and
// what the ticket table holds in EDITBY. The usual path is to add records, script the expected
// messages in ui, open the dialog, compare and end with OnCancel. Messages must be scripted before
// the opening, because InitDialog itself raises them. Rights, settings and the timer profile are
// globals that the dialog reads, so a case sets what it needs before it opens one.
class TicketDlgTest : public TicketDlgFixture
{
};

// Asks the ticket table and not the dialog, so a test sees the lock as another program would. An
// empty string means that nobody holds the ticket.
std::string EditBy(long recNo)
{
    return g_CBTick().GetEditBy(recNo);
}

TEST_F(TicketDlgTest, OpeningWritesEditByAndCancelClearsIt)
{
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    auto dialog = OpenExisting(recNo);
    EXPECT_EQ(EditBy(recNo), "JD");
    EXPECT_EQ(dialog->m_bReadOnly, 0);
    EXPECT_EQ(dialog->m_bLockHeldByOther, 0);
    EXPECT_EQ(dialog->m_Ticket.strTicketNr, "000001");
    // bChanged is already 1 straight after opening, before anything was edited, so the flag alone
    // does not prove an edit.
    EXPECT_EQ(dialog->m_Ticket.bChanged, 1);
    // The dialog object outlives its Cancel, so the modal result and the released lock can both be
    // read afterwards.
    dialog->OnCancel();
    EXPECT_EQ(dialog->ModalResult(), IDCANCEL);
    EXPECT_EQ(EditBy(recNo), "");
}

TEST_F(TicketDlgTest, TheTicketIsFoundByItsNumber)
{
    AddTicket({.number = "000001"});
    // With two tickets on file, a lookup that simply took the first record would fail here. By the
    // end of InitDialog the number has been turned into m_nTicketRecNo.
    const long second = AddTicket({.number = "000002"});
    CTicketDlg dialog(QStringLiteral("000002"));
    dialog.InitDialog();
    EXPECT_EQ(dialog.m_nTicketRecNo, second);
    EXPECT_EQ(dialog.m_Ticket.strTicketNr, "000002");
    EXPECT_EQ(EditBy(second), "JD");
    dialog.OnCancel();
    EXPECT_EQ(EditBy(second), "");
}

// Who else may hold the lock when JD opens the ticket.
TEST_F(TicketDlgTest, AHeldLockMakesTheDialogReadOnlyUnlessItsHolderIsGone)
{
    const struct
    {
        const char* name;
        const char* storedEditBy;
        bool holderOnline;
        bool readOnly;
        // What EDITBY holds while the dialog is still open. The comparison is exact, so the last
        // case also shows that a stored "jd" counts as JD's own lock and is rewritten as "JD".
        const char* editByAfterOpening;
    } cases[] = {
        {"free ticket", "", false, false, "JD"},
        {"held by a technician on line", "AL", true, true, "AL"},
        {"held by a technician whose program ended", "AL", false, false, "JD"},
        {"left locked by JD in other letter case", "jd", false, false, "JD"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass because AL's presence would otherwise carry over: the second case puts
        // AL on line, and the third needs the same lock with AL gone.
        ASSERT_EQ(g_CBSync().SetOnline("AL", c.holderOnline ? 1 : 0), 1);
        // The counter gives "000100" to "000103", a ticket of its own for each case, so no case
        // meets a lock left by the one before.
        const std::string number = "00010" + std::to_string(n++);
        const long recNo = AddTicket({.number = number.c_str(), .editBy = c.storedEditBy});
        if (c.readOnly)
            ui.ExpectMessage(kHeldByText.arg(QString::fromLatin1(c.storedEditBy)), IDOK, MB_OK);
        auto dialog = OpenExisting(recNo);
        EXPECT_EQ(dialog->m_bReadOnly, c.readOnly ? 1 : 0);
        EXPECT_EQ(dialog->m_bLockHeldByOther, c.readOnly ? 1 : 0);
        EXPECT_EQ(EditBy(recNo), c.editByAfterOpening);
        EXPECT_EQ(dialog->GetDlgItem(IDOK)->isEnabled(), !c.readOnly);
        EXPECT_EQ(dialog->Sheet().m_ResolutionPage.ProblemEdit()->isEnabled(), !c.readOnly);
        EXPECT_EQ(dialog->GetDlgItem(CTicketDlg::IDC_STATUS)->isEnabled(), !c.readOnly);
        // A dialog that did not take the lock never clears it.
        dialog->OnCancel();
        EXPECT_EQ(EditBy(recNo), c.readOnly ? c.storedEditBy : "");
        // Checked inside the loop, so a held-by message that never came is charged to the case
        // that expected it.
        EXPECT_TRUE(ui.Done());
    }
}

// Opens ticket args[1] of the data directory args[0] as AL in a process of its own, expects the
// held-by message and a read-only dialog, and cancels. Exit 0 when all held; the first
// failure's text otherwise.
QV_TEST_CHILD(open_held_ticket)
{
    // The child is a new process and shares no globals with its parent, so the folders, settings,
    // technician profile and signed-in technician are all set up again here. The folder args.at(0)
    // is the parent's, which makes both processes work on the same tables.
    DataEnvironment data;
    DataEnvironment::SetFolder(g_szTableDir, args.at(0));
    DataEnvironment::SetFolder(g_szDataDir, args.at(0));
    UseSyncFolder(args.at(0), 5000);
    // Exit codes 2 to 5 tell the failures apart in the parent's report. Code 2 comes without a
    // text; the others print one.
    if (g_SettingsFile().Read() != 1)
        return 2;
    EnsureTechProfile();
    std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "AL");
    // Level 0 is also what the right 18 test uses for a technician who has the right. So AL is not
    // refused for lack of it, and the held-by message stays the only one.
    g_nCurSecurityLevel = 0;
    g_CBSync().SetOnline("AL", 1);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(kHeldByText.arg(QStringLiteral("JD")), IDOK, MB_OK);
    const long recNo = std::stol(args.at(1));
    {
        // The record number is set between construction and InitDialog, since InitDialog is what
        // loads the ticket and tries the lock. The inner block destroys the dialog before the lock
        // is read back and the table closed.
        CTicketDlg dialog(0, -1);
        dialog.m_nTicketRecNo = recNo;
        dialog.InitDialog();
        qvtest::SaveScreenshot(&dialog, QStringLiteral("TicketDlgReadOnly"));
        // Done() shows that the scripted message came, and the count shows that it was the only
        // one.
        if (!ui.Done() || ui.messages.size() != 1) {
            std::printf("message not shown\n");
            return 3;
        }
        if (!dialog.m_bReadOnly || !dialog.m_bLockHeldByOther
            || dialog.Sheet().m_ResolutionPage.ProblemEdit()->isEnabled()) {
            std::printf("not read-only\n");
            return 4;
        }
        dialog.OnCancel();
    }
    // Read after Cancel on purpose: a dialog that cleared EDITBY without having taken the lock
    // would leave it empty here.
    if (g_CBTick().GetEditBy(recNo) != "JD") {
        std::printf("lock touched: %s\n", g_CBTick().GetEditBy(recNo).c_str());
        return 5;
    }
    g_CBSync().SetOnline("AL", 0);
    g_CBTick().Close();
    return 0;
}

TEST_F(TicketDlgTest, ASecondProgramGetsTheTicketReadOnlyWithTheHoldersName)
{
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    auto dialog = OpenExisting(recNo);
    // An ASSERT, because without JD's lock in place the child would have nothing to be kept out
    // by.
    ASSERT_EQ(EditBy(recNo), "JD");
    // The call returns with the child's exit code, so the parent's dialog stays open and keeps the
    // lock for the child's whole life. JD must count as on line in the child, as the lock of a
    // holder who is gone would be taken over.
    const qvtest::ProcessResult other = qvtest::RunProcess(
        qvtest::ChildCommand("open_held_ticket", {env.dir.str(), std::to_string(recNo)}));
    EXPECT_EQ(other.exitCode, 0) << other.output;
    EXPECT_EQ(EditBy(recNo), "JD") << "the other program's Cancel left the lock alone";
    dialog->OnCancel();
    EXPECT_EQ(EditBy(recNo), "");
}

// Right 18 decides whether another technician's ticket may be changed; the lock taken a moment
// before is given back when it may not.
TEST_F(TicketDlgTest, WithoutRight18AnotherTechniciansTicketIsReadOnlyAndItsLockReleased)
{
    // A refusal needs two things at once: the right is missing, and the ticket names a technician
    // other than the current one. Case is ignored, so "jd" is JD's own, and a department without a
    // technician, such as "SALES" alone, does not count as someone else's.
    const struct
    {
        const char* name;
        const char* assignTo;
        const char* department;
        bool hasRight18;
        bool refused;
    } cases[] = {
        {"another technician's ticket", "AL", "SALES", false, true},
        {"the technician's own ticket", "JD", "IT", false, false},
        {"own ticket in other letter case", "jd", "", false, false},
        {"a department's ticket", "", "SALES", false, false},
        {"an unassigned ticket", "", "", false, false},
        {"another technician's ticket with the right", "AL", "SALES", true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each pass, since the rights of the case before would otherwise stay. GrantAllBut
        // takes away this one right, so a refusal can only come from it.
        if (c.hasRight18)
            g_nCurSecurityLevel = 0;
        else
            GrantAllBut(CTicketDlg::kRightOtherTechsTickets);
        const std::string number = "00020" + std::to_string(n++);
        const long recNo = AddTicket(
            {.number = number.c_str(), .assignTo = c.assignTo, .department = c.department});
        if (c.refused)
            ui.ExpectMessage(kNoRightText, IDOK, MB_OK);
        auto dialog = OpenExisting(recNo);
        EXPECT_EQ(dialog->m_bReadOnly, c.refused ? 1 : 0);
        // m_bReadOnly is shared by both reasons for a read-only dialog; m_bNoEditRight tells the
        // missing right from a lock held by someone else, which sets m_bLockHeldByOther.
        EXPECT_EQ(dialog->m_bNoEditRight, c.refused ? 1 : 0);
        // The lock is given back during the opening and not at Cancel, so another technician can
        // take the ticket while this read-only dialog is still on screen.
        EXPECT_EQ(EditBy(recNo), c.refused ? "" : "JD");
        EXPECT_EQ(dialog->GetDlgItem(CTicketDlg::IDC_PRIORITY)->isEnabled(), !c.refused);
        dialog->OnCancel();
        EXPECT_EQ(EditBy(recNo), "");
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(TicketDlgTest, ARefusalByRight18LeavesAnotherProgramsLockAlone)
{
    GrantAllBut(CTicketDlg::kRightOtherTechsTickets);
    ASSERT_EQ(g_CBSync().SetOnline("AL", 1), 1);
    const long recNo = AddTicket({.number = "000001", .assignTo = "AL", .editBy = "AL"});
    // Both messages belong to one opening: the lock is tried first, then the right is checked.
    ui.ExpectMessage(kHeldByText.arg(QStringLiteral("AL")));
    ui.ExpectMessage(kNoRightText);
    auto dialog = OpenExisting(recNo);
    EXPECT_EQ(dialog->m_bReadOnly, 1);
    // The refusal may release only a lock that this dialog took. Here AL's was in place before, so
    // it has to survive both the opening and the Cancel.
    EXPECT_EQ(EditBy(recNo), "AL");
    dialog->OnCancel();
    EXPECT_EQ(EditBy(recNo), "AL");
}

// The priority of a new ticket: the user's when it sorts before the location's or the
// location has none; an empty result is "3".
TEST_F(TicketDlgTest, ANewTicketTakesItsDefaultsFromTheUserAndLocation)
{
    const struct
    {
        const char* name;
        // Priorities are compared as text. "2" against "1" gives the location's "1", and "4"
        // against "5" keeps the user's "4". An empty user priority sorts before "1", so it wins,
        // and the empty result then becomes "3".
        const char* userPriority;
        const char* locationPriority;
        // A help technician on file comes before auto-assign: AL gets the ticket though the option
        // is on. "ZZ" is not on file, so the option decides: on gives the current technician JD,
        // off leaves the ticket unassigned. The department comes along with the technician, SALES
        // with AL and IT with JD.
        const char* helpTech;
        bool autoAssign;
        const char* priority;
        const char* assignTo;
        const char* department;
    } cases[] = {
        {"location's priority sorts first", "2", "1", "", false, "1", "", ""},
        {"location without priority", "2", "", "", false, "2", "", ""},
        {"user without priority", "", "1", "", false, "3", "", ""},
        {"location's help technician", "3", "3", "AL", true, "3", "AL", "SALES"},
        {"help technician not on file, auto-assign on", "3", "", "ZZ", true, "3", "JD", "IT"},
        {"help technician not on file, auto-assign off", "3", "", "ZZ", false, "3", "", ""},
        {"auto-assign on", "4", "5", "", true, "4", "JD", "IT"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.bAutoAssignOnAdd = c.autoAssign ? 1 : 0;
        const std::string location = "LOC" + std::to_string(n);
        // Only this line counts n up, so the location and user of one case share a number: LOC0
        // goes with USER 0. Fresh names keep one case's records from answering for the next.
        const std::string user = "USER " + std::to_string(n++);
        AddLocation(location.c_str(), c.locationPriority, c.helpTech);
        const long userRecNo = AddUser(user.c_str(), location.c_str(), c.userPriority);
        // A first argument of 1 with a user's record number starts a new ticket; the child process
        // above passes 0 and -1 for an existing one.
        CTicketDlg dialog(1, userRecNo);
        dialog.InitDialog();
        const CTicketRecord& t = dialog.m_Ticket;
        EXPECT_EQ(t.strPriority, c.priority);
        EXPECT_EQ(t.strAssignTo, c.assignTo);
        EXPECT_EQ(t.strDepartment, c.department);
        EXPECT_EQ(t.strStatus, "O");
        EXPECT_EQ(t.strTakenBy, "JD");
        // Opening reserves neither a ticket number nor a record: the number is empty and nRecNo is
        // -1 until a save.
        EXPECT_EQ(t.strTicketNr, "");
        EXPECT_EQ(t.strUserName, user);
        EXPECT_EQ(t.strLocation, location);
        EXPECT_EQ(t.dtIn.GetStatus(), COleDateTime::valid);
        EXPECT_EQ(t.bNew, 1);
        EXPECT_EQ(t.nRecNo, -1);
        EXPECT_EQ(dialog.m_bReadOnly, 0);
        // isVisibleTo tells whether the control would show along with the dialog, so the answer
        // does not depend on the dialog being on screen.
        EXPECT_FALSE(dialog.GetDlgItem(CTicketDlg::IDC_NAVIGATOR)->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.GetDlgItemText(CTicketDlg::IDC_ASSIGNMENT),
                  CTicketDlg::AssignmentText(c.assignTo, c.department));
        dialog.OnCancel();
    }
    EXPECT_EQ(g_CBTick().GetRecCount(), 0) << "a cancelled new ticket writes nothing";
}

TEST_F(TicketDlgTest, AUserWithoutLocationLeavesTheTicketUnassignedWithThePicker)
{
    const long userRecNo = AddUser("NOMAD", "", "2");
    CTicketDlg dialog(1, userRecNo);
    dialog.InitDialog();
    // The record keeps an empty location, while the header shows "* Unassigned *" for it. The
    // display text must not find its way into the ticket.
    EXPECT_EQ(dialog.m_Ticket.strLocation, "");
    EXPECT_EQ(dialog.GetDlgItemText(CTicketDlg::IDC_LOCATION), QStringLiteral("* Unassigned *"));
    EXPECT_TRUE(dialog.GetDlgItem(CTicketDlg::IDC_PICK_LOCATION)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.GetDlgItem(CTicketDlg::IDC_LOCATION_COMMENT)->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.GetDlgItem(CTicketDlg::IDC_LOCATION_BUTTON)->isEnabled());
    dialog.OnCancel();
}

TEST_F(TicketDlgTest, AnExistingTicketKeepsItsStoredUserWhenTheUserIsGone)
{
    const long recNo = AddTicket({.number = "000001", .userName = "GONE USER"});
    auto dialog = OpenExisting(recNo);
    // No user was added, so the lookup by name finds none and the user record stays at -1. The
    // name stored in the ticket is then the only source for the header.
    EXPECT_EQ(dialog->m_User.nRecNo, -1);
    EXPECT_EQ(dialog->m_Ticket.strUserName, "GONE USER");
    EXPECT_EQ(dialog->GetDlgItemText(CTicketDlg::IDC_USER_NAME), QStringLiteral("GONE USER"));
    dialog->OnCancel();
}

TEST_F(TicketDlgTest, AGivenProblemTextIsCutToTheMemoLimit)
{
    const long userRecNo = AddUser("WRITER", "", "");
    // 8191 and 8192 stand on either side of the limit: the first is kept whole, the second loses
    // one character. The text is plain ASCII, so its length is the same in strProblem and in the
    // edit field.
    const struct
    {
        int length;
        int kept;
    } cases[] = {{10, 10}, {8191, 8191}, {8192, 8191}, {20000, 8191}};
    for (const auto& c : cases) {
        CTicketDlg dialog(userRecNo, QString(c.length, QLatin1Char('x')));
        dialog.InitDialog();
        EXPECT_EQ(static_cast<int>(dialog.m_Ticket.strProblem.size()), c.kept) << c.length;
        EXPECT_EQ(dialog.Sheet().m_ResolutionPage.ProblemEdit()->toPlainText().size(), c.kept);
        dialog.OnCancel();
    }
}

// A work timer running or paused for the opened ticket is taken over; Cancel puts it back as it
// was, whatever the dialog did to it meanwhile.
TEST_F(TicketDlgTest, CancelPutsBackTheWorkTimerTakenOverAtOpening)
{
    const struct
    {
        const char* name;
        bool useTimer;
        const char* timerTicket;
        int state; // 1 running, 2 paused
        int32_t start;
        bool takenOver;
    } cases[] = {
        {"running for this ticket", true, "000001", 1, 1000, true},
        {"paused for this ticket", true, "000001", 2, 0, true},
        {"running for another ticket", true, "000009", 1, 1000, false},
        {"timer option off", false, "000001", 1, 1000, false},
    };
    // One ticket serves all the cases, because each Cancel clears its lock before the next
    // opening.
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.bUseTimer = c.useTimer ? 1 : 0;
        // A reference to the global profile that the dialog uses too, so what is written through p
        // reaches the dialog, and what Cancel restores can be read from p.
        TechProfile& p = *g_pTechProfile;
        p.nTimerState = static_cast<uint8_t>(c.state);
        std::snprintf(p.szTimerTicket, sizeof p.szTimerTicket, "%s", c.timerTicket);
        p.nTimerStart = c.start;
        auto dialog = OpenExisting(recNo);
        // Taking over needs both the timer option and a timer that names this very ticket;
        // "000009" running elsewhere is left out.
        EXPECT_EQ(dialog->m_bTimerTakenOver, c.takenOver ? 1 : 0);
        // Meanwhile the timer was paused from elsewhere in the dialog.
        p.nTimerState = 2;
        // A timer that ran from 1000 is now paused with start 0. If Cancel restored nothing, the
        // first case would find 2 and 0 instead of 1 and 1000.
        p.nTimerStart = 0;
        dialog->OnCancel();
        if (c.takenOver) {
            EXPECT_EQ(p.nTimerState, c.state);
            EXPECT_EQ(p.nTimerStart, c.start);
            EXPECT_STREQ(p.szTimerTicket, c.timerTicket);
        } else {
            EXPECT_EQ(p.nTimerState, 2) << "left alone";
        }
    }
}

TEST_F(TicketDlgTest, HeaderTipsShowTheWholeTextUpTo80Characters)
{
    const long userRecNo = AddUser("ANN BAKER", "", "2");
    CTicketDlg dialog(1, userRecNo);
    dialog.InitDialog();
    // A comment longer than any tip.
    dialog.SetDlgItemText(CTicketDlg::IDC_USER_COMMENT, QString(100, QLatin1Char('C')));
    // A tip is made from what the control shows when it is asked for: the 100 characters set after
    // InitDialog come back as 80, and shorter texts come whole. Fields without a tip answer with
    // an empty string.
    const struct
    {
        int id;
        QString tip;
    } cases[] = {
        {CTicketDlg::IDC_USER_COMMENT, QString(80, QLatin1Char('C'))},
        {CTicketDlg::IDC_USER_NAME, QStringLiteral("ANN BAKER")},
        {CTicketDlg::IDC_LOCATION, QStringLiteral("* Unassigned *")},
        {CTicketDlg::IDC_STATUS, dialog.Item<QComboBox>(CTicketDlg::IDC_STATUS)->currentText()},
        {CTicketDlg::IDC_TICKETNR, QString()}, // not a tipped field
        {CTicketDlg::IDC_ASSIGNMENT, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dialog.OnToolTipText(c.id), c.tip) << c.id;
    // Guards the status case above, which would also pass if the combo box and its tip were both
    // empty.
    EXPECT_FALSE(dialog.OnToolTipText(CTicketDlg::IDC_STATUS).isEmpty());
    dialog.OnCancel();
}

TEST_F(TicketDlgTest, TheHeaderShowsTheAssignmentAsTechnicianAtDepartment)
{
    // The "@" belongs to the department: it appears whenever there is one, even without a
    // technician, and is left out after a lone technician.
    const struct
    {
        const char* technician;
        const char* department;
        const char* text;
    } cases[] = {
        {"", "", "* Unassigned *"},
        {"", "SALES", "@SALES"},
        {"AL", "", "AL"},
        {"AL", "SALES", "AL@SALES"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTicketDlg::AssignmentText(c.technician, c.department),
                  QString::fromLatin1(c.text));
}

TEST_F(TicketDlgTest, DatesFollowTheInternationalOption)
{
    // The 4th of March has a day and a month that differ and are both valid as either, so swapping
    // them shows in the text: 03/04 against 04/03.
    const COleDateTime when(2026, 3, 4, 15, 7, 0);
    g_SystemSettings.bInternationalDates = 0;
    EXPECT_EQ(CTicketDlg::FormatDate(when), QStringLiteral("03/04/2026"));
    g_SystemSettings.bInternationalDates = 1;
    EXPECT_EQ(CTicketDlg::FormatDate(when), QStringLiteral("04/03/2026"));
    // Taken while the international option is on: 15:07 still reads 03:07 PM, so the option
    // changes dates but not the 12-hour clock.
    EXPECT_EQ(CTicketDlg::FormatTime(when), QStringLiteral("03:07 PM"));
    EXPECT_EQ(CTicketDlg::FormatDate(COleDateTime()), QString());
}

} // namespace

namespace {

// The header names each field by its own caption: the ticket number's label and the user and
// location buttons carry their captions in full, and no caption of a field the header does not
// show (the date in, the resolution) labels anything.
TEST_F(TicketDlgTest, TheHeaderIsCaptionedByItsOwnFields)
{
    // A copy of all the settings, put back in the last line so that the captions set here do not
    // stay.
    const SystemSettings saved = g_SystemSettings;
    const struct
    {
        int id;
        const char* caption;
    } captions[] = {{2001, "Call No."}, {2007, "Caller"}, {2008, "Site"}, {2014, "Opened On"},
                    {2022, "Fix Text"}};
    for (const auto& c : captions)
        ASSERT_EQ(SetFieldCaption(c.id, c.caption, 0), 1);
    AddLocation("HQ", "3", "");
    CTicketDlg dialog(1, AddUser("Ann", "HQ", "3"));
    ASSERT_TRUE(dialog.InitDialog());
    // 2001 serves as both the caption's number and the label's control id; the user and location
    // captions, 2007 and 2008, are looked for on buttons with ids of their own.
    EXPECT_EQ(dialog.GetDlgItemText(2001), QStringLiteral("Call No."));
    for (const auto& [id, text] : {std::pair {CTicketDlg::IDC_USER_BUTTON, "Caller"},
                                   std::pair {CTicketDlg::IDC_LOCATION_BUTTON, "Site"}}) {
        const auto* button = dialog.Item<QPushButton>(id);
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
        // Compares the room inside the button with the text's width in the button's own font. A
        // caption too long for its button would still be whole in text(), so the check above
        // cannot notice it.
        EXPECT_GE(button->contentsRect().width(),
                  button->fontMetrics().horizontalAdvance(button->text()))
            << text << " is cut";
    }
    QStringList shown; // the header's texts; the pages below caption their own fields
    // Direct children only: the search stops above the pages, where a field may rightly carry one
    // of the captions that the header must not show.
    for (const QWidget* w : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (const auto* label = qobject_cast<const QLabel*>(w))
            shown << label->text();
        else if (const auto* button = qobject_cast<const QPushButton*>(w))
            shown << button->text();
    EXPECT_FALSE(shown.contains(QStringLiteral("Opened On")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Fix Text")));
    dialog.OnCancel();
    g_SystemSettings = saved;
}

} // namespace
