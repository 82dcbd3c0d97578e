// The main frame's command table: rights checked when a command runs (with their messages),
// the enable states of mail, reports, equipment and the timer, the sibling programs, the
// maker's web pages and Contact Us, Refresh View and the How-Do-I menu.
#include "CBSync.h"
#include "CBTick.h"
#include "CDeskAboutDlg.h"
#include "CDeskHelpers.h"
#include "CHowDoIList.h"
#include "CQvdeskView.h"
#include "DeskSession.h"
#include "FrameCommands.h"
#include "FrameRights.h"
#include "MessageBox.h"
#include "RegistryFile.h"
#include "ShellRecorder.h"
#include "TicketOpening.h"
#include "TechProfile.h"
#include "UpdateCheck.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QTimer>

#include <set>

namespace {

// Commands whose right or switch the frame checks, with a stand-in for the dialog each opens
// so that a test sees whether it ran.
const int kProbed[] = {10020, 10021, 10022, 10023, 10024, 32778, 10040, 32811, 32777,
                       32781, 32824, 32825, 32826, 32827, 32828, 32829, 32830, 32831,
                       32832, 32833, 32809, 32810, 10181, 10182, 10183, 32842, 32843,
                       32844, 32845, 32813, 32814, 32815};

class FrameCommandsTest : public LoggedInTest
{
protected:
    std::vector<int> ran;
    qvtest::ShellRecorder shell;

    void SetUp() override
    {
        for (int id : kProbed)
            RegisterFrameCommand(id, [this, id](QWidget*) { ran.push_back(id); });
        LoggedInTest::SetUp();
    }
    void TearDown() override
    {
        for (int id : kProbed)
            RegisterFrameCommand(id, {});
        LoggedInTest::TearDown();
    }
    // Changes the right in memory, and only for the security level the logged-in technician has.
    // The actions' enable states do not follow until UpdateCommands runs, which Enabled() sees to.
    static void SetRight(int right, bool granted)
    {
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[right] = granted ? 1 : 0;
    }
    // Recomputes the enable states before reading one, so a test can change a setting and ask
    // straight away.
    bool Enabled(int id)
    {
        frame->Bars().UpdateCommands();
        return frame->Bars().Action(id)->isEnabled();
    }
    // Runs the handler as the grid's context menu does, whatever the enable state says.
    void Send(int id)
    {
        // QAction::trigger does nothing on a disabled action, so without this line a command
        // greyed out for a missing right would never reach the check inside its handler. The
        // forced state lasts until the next UpdateCommands.
        frame->Bars().Action(id)->setEnabled(true);
        frame->Bars().Action(id)->trigger();
    }
};

TEST_F(FrameCommandsTest, AMissingRightShowsItsMessageAndRunsNothing)
{
    const QString reports = "Your security level does not allow access to reports.";
    struct Case
    {
        int id;
        int right;
        QString message;
    };
    // The message belongs to the command and not to the right: 10040 shares right 4 with the
    // report commands but speaks of Graphs.
    const Case cases[] = {
        {32777, 0, "Your security level does not allow access to supervisor."},
        {10020, 4, reports},
        {10021, 4, reports},
        {10022, 4, reports},
        {10023, 4, reports},
        {10024, 4, reports},
        {32778, 4, reports},
        {10040, 4, "Your security level does not allow access to Graphs."},
        {32811, 6, "Your security level does not allow adding tickets."},
        {32824, 8, "Your security level does not allow adding or editing Users."},
        {32825, 8, "Your security level does not allow adding or editing Users."},
        {32826, 10, "Your security level does not allow adding or editing Locations."},
        {32827, 10, "Your security level does not allow adding or editing Locations."},
        {32828, 12, "Your security level does not allow adding or editing Technicians."},
        {32829, 12, "Your security level does not allow adding or editing Technicians."},
        {32832, 14, "Your security level does not allow adding or editing Equipment."},
        {32833, 14, "Your security level does not allow adding or editing Equipment."},
        {32830, 16, "Your security level does not allow adding or editing Vendors."},
        {32831, 16, "Your security level does not allow adding or editing Vendors."},
        {32781, 36, "Your security level does not allow executing the Training Program."},
    };
    // With equipment switched off, 32830 to 32833 stay silent, and the messages expected for them
    // below would never be shown.
    g_SystemSettings.bUseEquipment = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        SetRight(c.right, false);
        // The answer has to be queued before Send, because the box is shown, and answered, while
        // the handler runs.
        ui.ExpectMessage(c.message, IDOK, MB_OK | MB_ICONERROR);
        Send(c.id);
        EXPECT_TRUE(ran.empty()) << "no dialog without the right";
        SetRight(c.right, true);
        Send(c.id);
        EXPECT_EQ(ran, std::vector<int> {c.id}) << "the right lets it run, without a box";
        // Emptied so that the next case's check for "nothing ran" does not see this id.
        ran.clear();
    }
    // The 20 cases send 40 commands, and only the 20 sent without the right may show a box. An
    // extra message from a granted run would raise the count.
    EXPECT_EQ(ui.messages.size(), std::size(cases));
}

TEST_F(FrameCommandsTest, ReportsAndRecordCommandsFollowTheirRightsAndSwitches)
{
    struct Case
    {
        int id;
        int right; // -1: none
        bool needsEquipment;
        bool alwaysOn;
    };
    // Commands marked alwaysOn stay enabled without their right, so the user can pick them and is
    // then told why they are refused. The others are greyed out instead.
    const Case cases[] = {
        {10020, 4, false, false}, {10024, 4, false, false}, {32778, 4, false, false},
        {10040, 4, false, true},  {32777, 0, false, true},  {32781, 36, false, true},
        {32824, 8, false, false}, {32827, 10, false, false}, {32829, 12, false, false},
        {32832, 14, true, false}, {32831, 16, true, false},  {32809, -1, true, false},
        {32810, -1, true, false},
    };
    for (const Case& c : cases)
        for (int granted = 0; granted < 2; ++granted)
            for (int equipment = 0; equipment < 2; ++equipment) {
                SCOPED_TRACE(testing::Message() << c.id << " right " << granted << " equipment "
                                                << equipment);
                // A right of -1 means the command has none, and it must not be used as an index
                // into abRights. Both values of `granted` then expect the same result.
                if (c.right >= 0)
                    SetRight(c.right, granted);
                g_SystemSettings.bUseEquipment = static_cast<uint8_t>(equipment);
                // For 32832 with the right granted but equipment off, this gives false || (true &&
                // (false || 0)), so disabled. For 32777 alwaysOn decides alone, and it is enabled
                // in all four combinations.
                const bool want = c.alwaysOn
                                  || ((c.right < 0 || granted) && (!c.needsEquipment || equipment));
                EXPECT_EQ(Enabled(c.id), want);
            }
}

TEST_F(FrameCommandsTest, EquipmentAndVendorCommandsAreInertWithTheSwitchOff)
{
    g_SystemSettings.bUseEquipment = 0;
    for (int id : {32830, 32831, 32832, 32833, 32809, 32810}) {
        SCOPED_TRACE(id);
        // Taking both rights away shows that the equipment switch is looked at before the right:
        // were the right checked first, 32830 to 32833 would show their message here.
        SetRight(14, false);
        SetRight(16, false);
        Send(id);
        EXPECT_TRUE(ran.empty()) << "neither a message nor the dialog";
    }
}

TEST_F(FrameCommandsTest, MailCommandsFollowUseEmailAndTheProfile)
{
    struct Case
    {
        const char* name;
        int useEmail;
        int enabled;
        int mapi;
        std::set<int> on;
    };
    const std::set<int> all = {10181, 10182, 10183, 32842, 32843, 32844, 32845};
    // 10181 needs only the system-wide switch and stays on even when the profile's mail is off.
    // 32843 to 32845 also need the profile's mail, and 10182, 10183 and 32842 go off as well once
    // mail goes through MAPI.
    const Case cases[] = {
        {"switched off", 0, 1, 0, {}},
        {"own mail", 1, 1, 0, all},
        {"through MAPI", 1, 1, 1, {10181, 32843, 32844, 32845}},
        {"profile mail off", 1, 0, 0, {10181}},
        {"profile off with MAPI", 1, 0, 1, {10181}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.bUseEmail = static_cast<uint8_t>(c.useEmail);
        g_pTechProfile->bUseEmail = c.enabled;
        g_pTechProfile->bUseDefaultEmail = c.mapi;
        // Goes through the full set and not just the ids in `on`, so a command that should be off
        // but is enabled fails too.
        for (int id : all)
            EXPECT_EQ(Enabled(id), c.on.count(id) == 1) << id;
    }
}

TEST_F(FrameCommandsTest, TimerCommandsNeedUseTimerAndAnActiveTimer)
{
    // `state` is 0 for no timer, 1 for running and 2 for paused. A paused timer still counts as
    // active, so its commands stay enabled.
    struct Case
    {
        int useTimer;
        int state;
        bool enabled;
        int paused;
    };
    const Case cases[] = {{0, 1, false, 0}, {1, 0, false, 0}, {1, 1, true, 0}, {1, 2, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useTimer << "/" << c.state);
        g_SystemSettings.bUseTimer = static_cast<uint8_t>(c.useTimer);
        // The work timer is shared by the whole process and outlives a loop pass, so each case
        // starts from a stopped one.
        CDeskHelpers::StopWorkTimer();
        if (c.state >= 1)
            CDeskHelpers::StartWorkTimer("000042");
        if (c.state == 2)
            CDeskHelpers::PauseWorkTimer();
        for (int id : {32813, 32814, 32815})
            EXPECT_EQ(Enabled(id), c.enabled) << id;
        // Relies on the Enabled() calls just above, which have already refreshed the bars. The
        // check mark on 32813 shows that the timer is paused.
        EXPECT_EQ(frame->Bars().Action(32813)->isChecked(), c.paused == 1);
    }
    CDeskHelpers::StopWorkTimer();
}

// The switch works in reverse: 0 leaves Ticket Add enabled and 1 disables it.
TEST_F(FrameCommandsTest, TicketAddFollowsTheToolbarSwitch)
{
    g_SystemSettings.bRemoveAddTicket = 0;
    EXPECT_TRUE(Enabled(32811));
    g_SystemSettings.bRemoveAddTicket = 1;
    EXPECT_FALSE(Enabled(32811));
}

// The programs' own handlers, without the stand-ins.
class SiblingProgramsTest : public LoggedInTest
{
protected:
    qvtest::ShellRecorder shell;
    qvtest::TempDir programs;

    void SetUp() override
    {
        LoggedInTest::SetUp();
        // Stub programs with the names the handlers look for, made executable, in a temporary
        // folder that then becomes the program folder.
        for (const char* name : {"qvoverseer", "qvdigest"}) {
            const std::filesystem::path file = programs.path() / name;
            qvtest::WriteFile(file, "#!/bin/sh\n");
            std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        }
        DataEnvironment::SetFolder(g_szProgramDir, programs.str());
        // The reports program works in the data directory's reports folder.
        std::filesystem::create_directories(std::filesystem::path(dataDir) / "Reports");
    }
};

TEST_F(SiblingProgramsTest, SiblingProgramsStartByKind)
{
    // Right 0 guards 32777 and right 4 guards 32778. They are granted before UpdateCommands
    // because 32778 is disabled without its right, and trigger would then start nothing.
    for (int right : {0, 4, 36})
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[right] = 1;
    struct Case
    {
        int id;
        const char* program;
    };
    const Case cases[] = {{32777, "qvoverseer"}, {32778, "qvdigest"}, {10025, "qvdigest"}};
    frame->Bars().UpdateCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        shell.started.clear();
        frame->Bars().Action(c.id)->trigger();
        ASSERT_EQ(shell.started.size(), 1u);
        // Only the end is compared, since the path in front of the name is the temporary folder's.
        EXPECT_TRUE(shell.started[0].program.endsWith(c.program))
            << shell.started[0].program.toStdString();
    }
}

TEST_F(FrameCommandsTest, WebCommandsOpenTheSetHostAndPath)
{
    {
        // The inner block closes the store before the first command is triggered, so the value is
        // written out by the time a handler reads it.
        auto store = qv::data::OpenUserStore();
        store->setValue(QString::fromLatin1(kUpdateServerValue), "maker.example/");
    }
    // The stored host has no scheme and ends in a slash. The expected addresses show that https is
    // put in front and that the page name follows without a second slash; 10340 and 10341 open the
    // bare host.
    const std::pair<int, const char*> cases[] = {
        {10330, "https://maker.example/products.htm"},
        {10331, "https://maker.example/pricing.htm"},
        {10342, "https://maker.example/support.htm"},
        {10325, "https://maker.example/SupportIssue.htm"},
        {10327, "https://maker.example/SupportIssue.htm"},
        {10335, "https://maker.example/buildinfo.htm"},
        {10340, "https://maker.example/"},
        {10341, "https://maker.example/"},
    };
    for (const auto& [id, url] : cases) {
        SCOPED_TRACE(id);
        shell.opened.clear();
        frame->Bars().Action(id)->trigger();
        ASSERT_EQ(shell.opened.size(), 1u);
        EXPECT_EQ(shell.opened[0].toString(), url);
    }
}

TEST_F(FrameCommandsTest, WithoutAHostNoPageOpens)
{
    auto store = qv::data::OpenUserStore();
    store->remove(QString::fromLatin1(kUpdateServerValue));
    // No address is built in: the box names the setting to make.
    ui.ExpectMessage(QStringLiteral("No web site is set.\n\nSet the value \"UpdateServer\" of the "
                                    "key %1 in %2 to the address of the maker's web site.")
                         .arg(QString::fromLatin1(qv::data::kProductKey), store->fileName()),
                     IDOK);
    frame->Bars().Action(10330)->trigger();
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(FrameCommandsTest, RefreshViewReloadsTheCurrentView)
{
    ASSERT_NE(g_pMainView, nullptr);
    // Loads are compared with the count before the command, because the login may have loaded the
    // view already.
    const int before = g_pMainView->LoadCount();
    frame->Bars().Action(32822)->trigger();
    EXPECT_EQ(g_pMainView->LoadCount(), before + 1);
}

TEST_F(FrameCommandsTest, HowDoIShowsNoMenuUnder300By100)
{
    // The expected menu takes the lines that start with 200, turns SEP into a separator and shows
    // only the text before "~~". The line starting with 300 must not appear.
    qvtest::WriteFile(std::filesystem::path(dataDir) / "HDILIST8.HDI",
                      "200;10;Open a ticket~~Double-click its row.@@\r\n"
                      "200;SEP;@@\r\n"
                      "200;11;Add a user~~Press New.@@\r\n"
                      "300;12;Not here~~x@@\r\n^^\r\n");
    // Drops a list that was read before this file existed, so the menu is built from the lines
    // above. The call at the end keeps those lines from later tests.
    CHowDoIList::FreeAll();
    frame->showNormal();
    struct Case
    {
        int width;
        int height;
        bool menu;
    };
    // One pixel of width decides: 299 gives no menu and 300 does, with the height at its limit of
    // 100 in both cases.
    for (const Case& c : {Case {299, 100, false}, Case {300, 100, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Qt does not resize a widget below its minimum size, so a larger minimum would keep the
        // frame from becoming this small.
        frame->setMinimumSize(0, 0);
        frame->resize(c.width, c.height);
        std::unique_ptr<QMenu> menu = frame->BuildHowDoIMenu();
        ASSERT_EQ(menu != nullptr, c.menu);
        if (!menu)
            continue;
        QStringList items;
        for (QAction* a : menu->actions())
            items << (a->isSeparator() ? "|" : a->text());
        EXPECT_EQ(items.join(','), "Open a ticket,|,Add a user");
    }
    CHowDoIList::FreeAll();
}

} // namespace

namespace {

// The frame's ticket commands on a data directory with one ticket, 000042.
class TicketCommandsTest : public LoggedInTest
{
protected:
    // Record number of ticket 000042, which the ticket dialog is expected to be opened with.
    long recNo = 0;

    void SetUp() override
    {
        LoggedInTest::SetUp();
        CTicketRecord r;
        r.strTicketNr = "000042";
        r.strStatus = "O";
        r.bNew = 1;
        ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
        // Finding the ticket makes its record the current one, which is where the next line takes
        // the number from.
        ASSERT_TRUE(g_CBTick().FindNumber("000042"));
        recNo = g_CBTick().CurrentRecNo();
        // Without this switch the timer commands are disabled, and Trigger would do nothing.
        g_SystemSettings.bUseTimer = 1;
        CDeskHelpers::StopWorkTimer();
    }
    void TearDown() override
    {
        CDeskHelpers::StopWorkTimer();
        // A test's runner may hold references to its local variables, so it must not outlive the
        // test.
        SetTicketDialogRunner({});
        LoggedInTest::TearDown();
    }
    // Unlike Send, this respects the enable state: a command that is disabled after the update
    // does not run.
    void Trigger(int id)
    {
        frame->Bars().UpdateCommands();
        frame->Bars().Action(id)->trigger();
    }
};

TEST_F(TicketCommandsTest, KillTimerAsksOnlyWhileItsTicketExists)
{
    const QString question = "Are you sure you want to cancel time for ticket 000042?";
    struct Case
    {
        const char* name;
        const char* ticket;
        int paused;
        int answer; // 0: no box expected
        bool stillActive;
    };
    // Ticket 000077 is never saved, so there is nothing to ask about and its timer simply ends. An
    // answer of 0 also means that no box is queued for that case.
    const Case cases[] = {
        {"running, No keeps it", "000042", 0, IDNO, true},
        {"paused, Yes stops it", "000042", 1, IDYES, false},
        {"ticket gone: stopped without asking", "000077", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDeskHelpers::StartWorkTimer(c.ticket);
        if (c.paused)
            CDeskHelpers::PauseWorkTimer();
        if (c.answer)
            ui.ExpectMessage(QString(question).replace("000042", c.ticket), c.answer,
                             MB_YESNO | MB_ICONQUESTION);
        Trigger(32814);
        EXPECT_EQ(CDeskHelpers::IsWorkTimerActive() != 0, c.stillActive);
        // The case answered with No leaves its timer running, which must not carry over into the
        // next one.
        CDeskHelpers::StopWorkTimer();
    }
}

TEST_F(TicketCommandsTest, PauseTimerPausesAndResumesForTheSameTicket)
{
    CDeskHelpers::StartWorkTimer("000042");
    Trigger(32813);
    EXPECT_TRUE(CDeskHelpers::IsWorkTimerPaused());
    // The command has to stay enabled while paused, as the same command resumes the timer.
    EXPECT_TRUE(frame->Bars().Action(32813)->isEnabled());
    Trigger(32813);
    EXPECT_FALSE(CDeskHelpers::IsWorkTimerPaused());
    EXPECT_EQ(CDeskHelpers::GetWorkTimerTicket(), "000042");
}

TEST_F(TicketCommandsTest, AddTimeOpensTheTimersTicketUnlessTheFilesAreLocked)
{
    std::vector<long> opened;
    // Stands in for the ticket dialog: notes the record number it was asked to open and reports a
    // cancel, so no save is signalled to the frame.
    SetTicketDialogRunner([&](QWidget*, long n) {
        opened.push_back(n);
        return TicketDialogOutcome {IDCANCEL, 0};
    });
    CDeskHelpers::StartWorkTimer("000042");
    Trigger(32815);
    EXPECT_EQ(opened, std::vector<long> {recNo});

    // Locks the files under another name than the logged-in JD; the message must name the holder.
    // The lock is released at the end of the test.
    g_CBSync().SetLock(1, "ADM");
    ui.ExpectMessage("Unable to edit ticket.\n\nFiles have been locked by ADM", IDOK);
    Trigger(32815);
    EXPECT_EQ(opened.size(), 1u) << "no dialog while locked";
    g_CBSync().SetLock(0, "");
}

TEST_F(TicketCommandsTest, ASavedTicketReloadsOnlyAViewThatAsksButRefreshAlwaysDoes)
{
    ASSERT_NE(g_pMainView, nullptr);
    // The test loads a view of its own so that CurrentView() is not null and its bAutoRefresh flag
    // can be set.
    ViewDefPtr def = CViewFilter::NewViewDef();
    def->cMarker = 254;
    def->cFormat = 8;
    def->bSearchAll = def->bAssignedAll = def->bStatusAll = 1;
    def->columns[0] = {2, 60, {}};
    def->columns[1].nColumn = -1;
    ViewTreeEntry entry {};
    entry.cKind = 'V';
    g_pMainView->LoadView(entry, 1, def.get(), 0);
    ASSERT_NE(g_pMainView->CurrentView(), nullptr);
    // Reports a saved ticket without showing a dialog; a cancelled one would give no reason to
    // reload.
    SetTicketDialogRunner([](QWidget*, long) { return TicketDialogOutcome {IDOK, 1}; });
    CDeskHelpers::StartWorkTimer("000042");
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        g_pMainView->CurrentView()->bAutoRefresh = static_cast<uint8_t>(flag);
        const int before = g_pMainView->LoadCount();
        Trigger(32815);
        // The flag doubles as the expected number of reloads: none with 0, one with 1.
        EXPECT_EQ(g_pMainView->LoadCount(), before + flag);
    }
    // Switched off again so that the reload counted below can only come from the refresh command
    // itself.
    g_pMainView->CurrentView()->bAutoRefresh = 0;
    const int before = g_pMainView->LoadCount();
    Trigger(32822);
    EXPECT_EQ(g_pMainView->LoadCount(), before + 1) << "F5 reloads whatever the flag";
}

} // namespace

TEST_F(FrameCommandsTest, ContactUsOpensTheMakersContactDialog)
{
    EXPECT_TRUE(Enabled(10337));
    QString title;
    // Queued before the trigger because the modal dialog holds trigger() until it closes. The
    // timer fires inside the dialog's own event loop, reads the title and rejects it. If another
    // dialog or none is active, the title stays empty and the last check fails.
    QTimer::singleShot(0, [&title] {
        if (auto* dialog = qobject_cast<CContactUsDlg*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    frame->Bars().Action(10337)->trigger();
    EXPECT_EQ(title, "Contact Us");
}
