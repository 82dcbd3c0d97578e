// Quick Find after a real login: the criteria each choice gives, the tickets it lists under its
// temporary tab and Return; the ticket number and notice dialogs; and the demo directory
// narrowed by Quick Find.
#include "QuickFind.h"
#include "CBTick.h"
#include "CInstructionsDlg.h"
#include "CQuickFindDlg.h"
#include "CQvdeskView.h"
#include "CTicketNumberDlg.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "GridTestUtil.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TicketOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Adds four tickets to the logged-in desk, chosen so that each criterion picks a different subset.
// Priority 1 matches 000001 and 000004, and PC-100 matches 000001 and 000003, so the two together
// leave 000001 alone.
class QuickFindTest : public LoggedInTest
{
protected:
    // The login writes the technician's standard views, Quick Find's among them, there.
    QuickFindTest()
    {
        // This is done in the constructor so that the folder exists before SetUp() runs the login.
        // A folder that is already there is no error.
        std::filesystem::create_directories(std::filesystem::path(dataDir) / "VIEWS");
    }

    void SetUp() override
    {
        LoggedInTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so without this
        // check tickets would be saved with no working login.
        if (HasFatalFailure())
            return;
        const struct
        {
            const char* number;
            const char* status;
            const char* priority;
            const char* assignTo;
            const char* department;
            const char* equipment;
        } tickets[] = {
            {"000001", "O", "1", "JD", "IT", "PC-100"},
            {"000002", "C", "3", "AL", "SALES", ""},
            {"000003", "O", "2", "", "SUPPORTDES", "PC-100"},
            {"000004", "P", "1", "AL", "IT", ""},
        };
        for (const auto& t : tickets) {
            CTicketRecord r;
            r.strTicketNr = t.number;
            r.strStatus = t.status;
            r.strPriority = t.priority;
            r.strAssignTo = t.assignTo;
            r.strDepartment = t.department;
            r.strEquipNr = t.equipment;
            r.dtIn = COleDateTime(2026, 3, 10, 8, 0, 0);
            r.bNew = 1;
            ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
        }
    }
};

TEST_F(QuickFindTest, EachChoiceGivesItsCriterionAndListsTheMatchingTicketsUnderAQuickFindTab)
{
    // A row names only what it changes; the three criteria default to empty, which means don't
    // care. Priority and equipment have no column here and are checked through the listed tickets
    // alone.
    const struct
    {
        const char* name;
        std::vector<std::pair<int, QString>> choices;
        std::vector<std::pair<int, QString>> edits;
        std::vector<std::string> listed;
        const char* status = "";
        const char* assignee = "";
        const char* department = "";
    } cases[] = {
        {"every field at don't care", {}, {}, {"000001", "000002", "000003", "000004"}},
        {"open status", {{IDC_QF_STATUS, "O"}}, {}, {"000001", "000003"}, "O"},
        {"unassigned", {{IDC_QF_ASSIGN_TO, "* Unassigned *"}}, {}, {"000003"}, "", "****"},
        {"a technician by the id in front of the name",
         {{IDC_QF_ASSIGN_TO, "AL "}},
         {},
         {"000002", "000004"},
         "",
         "AL"},
        {"a typed department cut to ten characters",
         {{IDC_QF_DEPARTMENT, "SUPPORTDESK"}},
         {},
         {"000003"},
         "",
         "",
         "SUPPORTDES"},
        {"equipment number and priority together",
         {{IDC_QF_PRIORITY, "1"}},
         {{IDC_QF_EQUIP_ID, "PC-100"}},
         {"000001"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh dialog while g_QuickFind lives on between rows. After "open
        // status" the next row expects an empty szStatus, so OnOK() must replace the earlier
        // criteria and not add to them.
        CQuickFindDlg dialog(frame);
        ASSERT_TRUE(dialog.InitDialog());
        EXPECT_EQ(dialog.Item<QComboBox>(IDC_QF_STATUS)->currentText(),
                  QStringLiteral("* Don't care *"));
        for (const auto& [id, text] : c.choices)
            Choose(dialog, id, text);
        for (const auto& [id, text] : c.edits)
            dialog.SetDlgItemText(id, text);
        // The dialog is never run modally: InitDialog() fills it, OnOK() is called directly, and
        // the outcome is read from ModalResult().
        dialog.OnOK();
        EXPECT_EQ(dialog.ModalResult(), IDOK);
        EXPECT_EQ(g_QuickFind.nListMode, 4);
        EXPECT_STREQ(g_QuickFind.szStatus, c.status);
        // Unassigned needs a mark of its own, "****", because an empty szAssignTo already means
        // that the technician doesn't matter.
        EXPECT_STREQ(g_QuickFind.szAssignTo, c.assignee);
        // "SUPPORTDESK" has eleven characters and is kept as "SUPPORTDES", the form stored in
        // ticket 000003, so the cut text still finds it.
        EXPECT_STREQ(g_QuickFind.szDepartment, c.department);
        EXPECT_EQ(Listed(), c.listed);
        CViewTabCtrl* tabs = g_pMainView->Tabs();
        // The temporary tab stays at index 0 through all the rows, so a further search has to
        // reuse or replace it and must not push it along.
        EXPECT_EQ(tabs->TemporaryTab(), 0);
        EXPECT_EQ(tabs->CurrentTab(), 0);
        EXPECT_EQ(tabs->tabText(0), QStringLiteral("Quick Find"));
        EXPECT_EQ(frame->ReturnEnabled(), 1);
    }
    // Refresh View on the Quick Find tab keeps the criteria; Return clears them.
    CQuickFindDlg dialog(frame);
    ASSERT_TRUE(dialog.InitDialog());
    Choose(dialog, IDC_QF_STATUS, QStringLiteral("O"));
    dialog.OnOK();
    g_pMainView->Grid()->OnMenuCommand(0, CTicketGrid::kRefreshView);
    EXPECT_STREQ(g_QuickFind.szStatus, "O");
    EXPECT_EQ(Listed(), (std::vector<std::string> {"000001", "000003"}));
    // The enabled state is brought up to date by UpdateCommands(), so it is called before each
    // look at the action. The check must be fatal, since trigger() on a disabled action does
    // nothing and the checks after it would mislead.
    frame->Bars().UpdateCommands();
    ASSERT_TRUE(frame->Bars().Action(32823)->isEnabled());
    frame->Bars().Action(32823)->trigger();
    frame->Bars().UpdateCommands();
    EXPECT_FALSE(frame->Bars().Action(32823)->isEnabled());
    EXPECT_EQ(g_QuickFind.nListMode, 0);
    EXPECT_EQ(g_QuickFind.szStatus[0], 0);
    // -1 means that there is no temporary tab; 0 would be a valid index.
    EXPECT_EQ(g_pMainView->Tabs()->TemporaryTab(), -1);
    EXPECT_EQ(frame->ReturnEnabled(), 0);
}

TEST_F(QuickFindTest, ATechnicianLimitedToTheOwnDepartmentSeesNoDepartmentField)
{
    const uint8_t saved = g_SystemSettings.bDepartmentRestriction;
    // The right is looked up by the current security level, so this needs a logged-in technician;
    // the level is -1 when nobody is logged in.
    const uint8_t right = g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[27];
    const struct
    {
        uint8_t restriction, right;
        bool shown;
    } cases[] = {{0, 1, true}, {1, 0, true}, {1, 1, false}};
    // The field goes away only when the restriction is on and the right is set; either one alone
    // leaves it visible.
    for (const auto& c : cases) {
        // The casts make the trace print digits, such as "10" for restriction 1 and right 0; a
        // uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << int(c.restriction) << int(c.right));
        g_SystemSettings.bDepartmentRestriction = c.restriction;
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[27] = c.right;
        CQuickFindDlg dialog(frame);
        ASSERT_TRUE(dialog.InitDialog());
        // The dialog itself is never shown, so isVisible() would be false for every control.
        // isHidden() tells whether the control was hidden explicitly.
        EXPECT_EQ(!dialog.GetDlgItem(IDC_QF_DEPARTMENT)->isHidden(), c.shown);
        EXPECT_EQ(!dialog.GetDlgItem(IDC_QF_DEPARTMENT_LABEL)->isHidden(), c.shown);
    }
    g_SystemSettings.bDepartmentRestriction = saved;
    g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[27] = right;
}

TEST_F(QuickFindTest, TheQuickFindDialogLooksRight)
{
    CQuickFindDlg dialog(frame);
    ASSERT_TRUE(dialog.InitDialog());
    EXPECT_FALSE(qvtest::SaveScreenshot(&dialog, QStringLiteral("QuickFindDlg")).empty());
}

TEST_F(QuickFindTest, TicketEditOpensTheNumberTypedPaddedToSixDigits)
{
    CTicketRecord r;
    r.strTicketNr = "000042";
    r.strStatus = "O";
    r.bNew = 1;
    ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
    std::vector<long> opened;
    // The runner stands in for the ticket dialog and notes the record number it was asked to open,
    // so no real ticket window has to be driven.
    SetTicketDialogRunner([&](QWidget*, long recNo) {
        opened.push_back(recNo);
        return TicketDialogOutcome {IDCANCEL, 0};
    });
    // The table is built after the save because its rows use r.nRecNo as it stands then. Both "42"
    // and "000042" must lead to that one record, while "43" opens nothing and brings up the box.
    const struct
    {
        const char* typed;
        std::vector<long> opened;
        const char* box = nullptr;
    } cases[] = {
        {"42", {r.nRecNo}},
        {"000042", {r.nRecNo}},
        {"43", {}, "Ticket not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        opened.clear();
        if (c.box)
            ui.ExpectMessage(QString::fromLatin1(c.box));
        // The timer is set before the command is triggered, because the ticket number dialog then
        // runs its own event loop and trigger() returns only once it is closed.
        QTimer::singleShot(0, [&c] {
            // The command creates the dialog itself, so it has to be found among the top-level
            // windows; the visibility test skips any that are not on screen.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CTicketNumberDlg*>(w); d && d->isVisible()) {
                    QTest::keyClicks(d->GetDlgItem(IDC_TICKET_NUMBER),
                                     QString::fromLatin1(c.typed));
                    d->accept();
                    return;
                }
            ADD_FAILURE() << "no ticket number dialog";
        });
        frame->Bars().Action(32812)->trigger();
        EXPECT_EQ(opened, c.opened);
        EXPECT_TRUE(ui.Done());
    }
    // The runner refers to the local vector opened, so it must be taken out before this function
    // returns.
    SetTicketDialogRunner({});
}

TEST(TicketNumberDlg, PadsTheNumberKeepsAnEmptyEntryOpenAndTakesOnlyDigits)
{
    // An empty entry is not padded to "000000": the dialog stays open and the number stays empty.
    // "abc" ends the same way because none of its letters are accepted.
    const struct
    {
        const char* typed;
        bool ends;
        const char* number;
    } cases[] = {
        {"42", true, "000042"},      {"7", true, "000007"}, {"123456", true, "123456"},
        {"1234567", true, "123456"}, {"", false, ""},       {"4a2b", true, "000042"},
        {"abc", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CTicketNumberDlg dialog;
        ASSERT_TRUE(dialog.InitDialog());
        // Real key presses go through the field's input limits. For "1234567" the seventh digit is
        // dropped, and "4a2b" becomes "42" and then "000042".
        QTest::keyClicks(dialog.GetDlgItem(IDC_TICKET_NUMBER), QString::fromLatin1(c.typed));
        dialog.OnOK();
        EXPECT_EQ(dialog.IsEnded(), c.ends);
        EXPECT_EQ(dialog.GetTicketNumber(), QString::fromLatin1(c.number));
    }
}

TEST(InstructionsDlg, EachModeShowsItsCaptionMessageAndButtons)
{
    // The message is one line with a run of 46 spaces before the note, and it is compared exactly,
    // so a change in spacing fails the test.
    const QString save = QStringLiteral("Would you like to save your information?")
        + QString(46, QLatin1Char(' '))
        + QStringLiteral("Note: To avoid the message in the future click the OK button to save "
                         "your information.");
    const struct
    {
        int mode;
        QString caption;
        QString message;
        std::vector<int> shown;
        std::vector<int> hidden;
    } cases[] = {
        {1,
         "Instructions on Editing Field Names",
         "To EDIT field names, right-click on any field name that is underlined",
         {IDOK, IDC_INSTRUCTIONS_DONT_SHOW},
         {IDYES, IDNO, IDCANCEL}},
        {2,
         "Invalid Ticket Status",
         "The status for this ticket does not exist, we have changed it to the default.",
         {IDOK, IDC_INSTRUCTIONS_DONT_SHOW},
         {IDYES, IDNO, IDCANCEL}},
        {3, "Save?", save, {IDYES, IDNO, IDCANCEL}, {IDOK, IDC_INSTRUCTIONS_DONT_SHOW}},
        {0, "", "", {IDYES, IDNO, IDOK, IDCANCEL, IDC_INSTRUCTIONS_DONT_SHOW}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CInstructionsDlg dialog;
        // The mode must be set before InitDialog(), which chooses the caption, message and buttons
        // from it. Mode 0 leaves both texts empty and all five controls showing.
        dialog.m_nMode = c.mode;
        ASSERT_TRUE(dialog.InitDialog());
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.GetDlgItemText(IDC_INSTRUCTIONS_TEXT), c.message);
        for (int id : c.shown)
            EXPECT_FALSE(dialog.GetDlgItem(id)->isHidden()) << id;
        for (int id : c.hidden)
            EXPECT_TRUE(dialog.GetDlgItem(id)->isHidden()) << id;
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        if (c.mode == 3) {
            // Yes and No share one place, left of OK and Cancel.
            EXPECT_EQ(dialog.GetDlgItem(IDYES)->geometry(), dialog.GetDlgItem(IDNO)->geometry());
            EXPECT_LT(dialog.GetDlgItem(IDNO)->x(), dialog.GetDlgItem(IDOK)->x());
            EXPECT_FALSE(qvtest::SaveScreenshot(&dialog, QStringLiteral("SaveNotice")).empty());
        }
    }
}

// The demo directory as `make run` makes it: JD's first view lists the demo tickets, and
// Quick Find by a demo technician narrows it to that technician's tickets.
TEST(DemoQuickFind, JdsFirstViewShowsTheDemoTicketsAndQuickFindNarrowsThem)
{
    // These two are declared outside the inner block so that they outlive the application, and
    // env.boxes can still be read after it is gone.
    DataEnvironment env;
    PrivateSession session;
    const std::string dir = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dir, error)) << error;
    ASSERT_TRUE(RegisterDataDirectory(dir));
    {
        qvtest::ScriptedUi ui; // any box fails the test
        CDeskApp app;
        // The answer is prepared first because InitInstance() runs the login and would otherwise
        // wait for it.
        AnswerLogin("JD", kDemoPassword);
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.MainFrame();
        ASSERT_NE(g_pMainView, nullptr);
        EXPECT_EQ(g_pMainView->Tabs()->currentIndex(), 0);
        EXPECT_EQ(Listed(), (std::vector<std::string> {"000001", "000002", "000003", "000004"}));

        // Queued ahead of the command, as for the ticket number dialog: the lambda runs inside the
        // Quick Find dialog's event loop, chooses MS and accepts.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CQuickFindDlg*>(w); d && d->isVisible()) {
                    Choose(*d, IDC_QF_ASSIGN_TO, QStringLiteral("MS "));
                    d->accept();
                    return;
                }
            ADD_FAILURE() << "no Quick Find dialog";
        });
        frame->Bars().Action(32806)->trigger();
        EXPECT_EQ(Listed(), (std::vector<std::string> {"000002"}));
        EXPECT_EQ(g_pMainView->Tabs()->tabText(0), QStringLiteral("Quick Find"));
        EXPECT_EQ(frame->ReturnEnabled(), 1);
        // Leaves any maximized state first, so that the fixed size for the picture takes effect.
        frame->showNormal();
        frame->resize(1100, 600);
        EXPECT_FALSE(qvtest::SaveScreenshot(frame, QStringLiteral("DemoQuickFind")).empty());
        app.ExitInstance();
        // Checked after ExitInstance() so that boxes raised while closing count too. front() is
        // evaluated only when the check fails, when the list cannot be empty.
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    }
    EXPECT_TRUE(env.boxes.empty()) << env.boxes.front().text;
    // This test has no login fixture to clean up after it. The globals outlive the application, so
    // they are put back to the logged-out state and later tests in the same process do not start
    // as JD.
    g_CBSync().Close();
    g_szCurTechID[0] = g_szCurDept[0] = '\0';
    g_nCurSecurityLevel = -1;
}

} // namespace
