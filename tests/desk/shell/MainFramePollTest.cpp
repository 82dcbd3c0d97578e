// The main frame's poll: the settings block re-read on the supervisor's flag, rises of the
// open-ticket sums with beeps and notices as the profile's switches say, the supervisor's
// closing notice, help-request files and the poll interval.
#include "CBSync.h"
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CSettingsFile.h"
#include "DeskFixture.h"
#include "DeskSession.h"
#include "MessageBox.h"
#include "ScriptedUi.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QDateTime>
#include <QFile>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Drives the main frame's poll by calling PollNotifications directly instead of waiting for its
// timer; an argument of 1 makes the poll silent. A test changes what the poll looks at, such as
// sync counts, the lock, request files or profile switches, then polls and compares the boxes and
// beeps that the scripted UI caught. The poll works on differences, so a first poll has to take in
// the present state before a change can count as news. TickWhileOpen takes the scripted UI's place
// where a second poll must arrive while a box is still open.
class MainFramePollTest : public LoggedInTest
{
protected:
    // Stores JD's counts so that the two sums come out as given: the first two of the five slots
    // add up to the high sum, the last three to the low one. A failed assertion ends this helper,
    // not the calling test.
    static void SetOwnSums(int high, int low)
    {
        const int counts[5] = {high, 0, low, 0, 0};
        ASSERT_TRUE(SetAssignCounts(kSyncTypeTech, "JD", counts));
    }
};

TEST_F(MainFramePollTest, TheSupervisorsFlagRereadsTheSettingsAndIsCleared)
{
    // The file gets 'Y' and the memory then goes back to 'N', so the value tells whether a poll
    // has read the file.
    g_SystemSettings.cUserCanFileTickets = 'Y';
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    g_SystemSettings.cUserCanFileTickets = 'N';

    frame->PollNotifications(0);
    EXPECT_EQ(g_SystemSettings.cUserCanFileTickets, 'N') << "no flag, no reading";

    // The flag is kept per technician id. The poll that acts on it resets it, so one raising leads
    // to one reading.
    g_CBSync().SetHeaderUpdated("JD", 1);
    frame->PollNotifications(0);
    EXPECT_EQ(g_SystemSettings.cUserCanFileTickets, 'Y');
    EXPECT_EQ(g_CBSync().IsHeaderUpdated("JD"), 0);
}

TEST_F(MainFramePollTest, ARiseOfTheSelectedSumsBeepsAndTellsAsTheSwitchesSay)
{
    struct Case
    {
        const char* name;
        // Bit 1 selects the own high sum and bit 2 the own low sum; 3 selects both.
        uint8_t bits;
        uint8_t beep, message;
        int silent;
        std::vector<std::pair<int, int>> polls; // own high, low
        size_t beeps;
        bool notice; // on the last poll
    };
    // A rise is measured against the poll before, not against the highest sum so far: in the first
    // case 5 falls to 3 quietly, and 3 to 5 is a rise. One rise gives three beeps and one box.
    const Case cases[] = {
        {"5, 3, 5 rises on the third poll", 1, 1, 1, 0, {{5, 0}, {3, 0}, {5, 0}}, 3, true},
        {"a high rise with only the low bit", 2, 1, 1, 0, {{1, 0}, {4, 0}}, 0, false},
        {"a low rise with the low bit", 2, 1, 1, 0, {{0, 1}, {0, 2}}, 3, true},
        {"beep switch only", 1, 1, 0, 0, {{0, 0}, {2, 0}}, 3, false},
        {"message switch only", 1, 0, 1, 0, {{0, 0}, {2, 0}}, 0, true},
        {"a silent poll tells nothing", 3, 1, 1, 1, {{0, 0}, {2, 2}}, 0, false},
        {"no rise, no notice", 3, 1, 1, 0, {{4, 4}, {4, 4}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Profile switches and recorded beeps and boxes carry over between cases, so they are set
        // or cleared anew. The department bits stay 0 to keep those sums out.
        g_pTechProfile->bAlertBits = c.bits;
        g_pTechProfile->bDeptAlertBits = 0;
        g_pTechProfile->bWantBeep = c.beep;
        g_pTechProfile->bWantMessage = c.message;
        ui.beeps.clear();
        ui.messages.clear();
        for (size_t i = 0; i < c.polls.size(); ++i) {
            SetOwnSums(c.polls[i].first, c.polls[i].second);
            const bool last = i + 1 == c.polls.size();
            if (last && c.notice)
                ui.ExpectMessage("New tickets on file", IDOK, MB_ICONINFORMATION);
            // The first poll of a case is the silent one that takes in the counts.
            frame->PollNotifications(i == 0 ? 1 : c.silent);
            if (!last) {
                EXPECT_TRUE(ui.beeps.empty() && ui.messages.empty()) << "poll " << i;
            }
        }
        EXPECT_EQ(ui.beeps.size(), c.beeps);
        EXPECT_EQ(ui.messages.size(), c.notice ? 1u : 0u);
        // Slots 2 and 3 hold the own high and low sums. They are stored even when the switches or
        // a silent poll kept quiet, so an old rise is not told later.
        EXPECT_EQ(g_pTechProfile->awLastSums[2], c.polls.back().first) << "stored either way";
        EXPECT_EQ(g_pTechProfile->awLastSums[3], c.polls.back().second);
    }
}

TEST_F(MainFramePollTest, DepartmentAndUnassignedRisesAnswerTheirOwnBits)
{
    g_pTechProfile->bWantMessage = 1;
    g_pTechProfile->bWantBeep = 0;
    g_pTechProfile->bAlertBits = 4; // unassigned high only
    g_pTechProfile->bDeptAlertBits = 2; // department low only
    // Zero counts give the department and unassigned sums a known start, which the next poll takes
    // in without a rise.
    const int none[5] = {};
    ASSERT_TRUE(SetAssignCounts(kSyncTypeDept, "IT", none));
    ASSERT_TRUE(SetAssignCounts(kSyncTypeUnassigned, "", none));
    frame->PollNotifications(0);

    // The second array keeps the high count of 2 and adds 3 low ones, so the poll after it sees
    // the low sum rise alone.
    const int deptHigh[5] = {2, 0, 0, 0, 0}, deptLow[5] = {2, 0, 0, 3, 0};
    ASSERT_TRUE(SetAssignCounts(kSyncTypeDept, "IT", deptHigh));
    frame->PollNotifications(0);
    EXPECT_TRUE(ui.messages.empty()) << "department high is not selected";
    ASSERT_TRUE(SetAssignCounts(kSyncTypeDept, "IT", deptLow));
    ui.ExpectMessage("New tickets on file");
    frame->PollNotifications(0);

    // The count sits in the second slot, which belongs to the high sum just as the first does.
    const int unassigned[5] = {0, 1, 0, 0, 0};
    ASSERT_TRUE(SetAssignCounts(kSyncTypeUnassigned, "", unassigned));
    ui.ExpectMessage("New tickets on file");
    frame->PollNotifications(0);
    EXPECT_EQ(ui.messages.size(), 2u);
}

TEST_F(MainFramePollTest, TheClosingNoticeIsShownOncePerLockAlsoOnASilentPoll)
{
    const QString notice = "Supervisor SUP is closing down Quorvane. Please exit";
    g_CBSync().SetLock(1, "SUP");
    // The first poll is silent and the box still has to appear: silence holds back the ticket
    // notices, not this one.
    ui.ExpectMessage(notice, IDOK, MB_OK);
    frame->PollNotifications(1);
    frame->PollNotifications(0);
    frame->PollNotifications(0);
    EXPECT_EQ(ui.messages.size(), 1u) << "not repeated while the same lock stands";

    // A poll sees the lock released before it is set again. The supervisor's id is the same both
    // times, so the id alone does not make a lock new.
    g_CBSync().SetLock(0, "");
    frame->PollNotifications(0);
    g_CBSync().SetLock(1, "SUP");
    ui.ExpectMessage(notice);
    frame->PollNotifications(0);
    EXPECT_EQ(ui.messages.size(), 2u) << "a new lock is a new notice";
}

TEST_F(MainFramePollTest, HelpRequestFilesAreNoticedWhenTheyArriveForThisTechnician)
{
    const std::filesystem::path folder = session.home / "requests";
    std::filesystem::create_directories(folder);
    std::memset(g_SystemSettings.szHelpRequestDir, 0, sizeof g_SystemSettings.szHelpRequestDir);
    std::strncpy(g_SystemSettings.szHelpRequestDir, folder.c_str(),
                 sizeof g_SystemSettings.szHelpRequestDir - 1);
    // The ticket message switch is off, yet the first case expects its box: the help-request
    // notice does not depend on it.
    g_pTechProfile->bWantMessage = 0;
    struct Case
    {
        const char* name;
        char use;
        const char* tech;
        bool notice;
    };
    const Case cases[] = {
        {"for this technician", 'Y', "JD", true},
        {"for another technician", 'Y', "AL", false},
        {"the feature switched off", 'N', "JD", false},
        {"the id compared with its case", 'Y', "jd", false},
    };
    // Each request written later is one minute younger than the last (100, then 99, 98 and so on),
    // so it is newer than what the polls have taken in.
    int minutesAgo = 100;
    WriteFileAt(folder / "OLD.HMR", "request", -minutesAgo);
    g_SystemSettings.cUserCanFileTickets = 'Y';
    std::memcpy(g_SystemSettings.achHelpRequestTech, "JD", 3);
    frame->RestartPollTimer(0); // the silent first poll takes in what is there
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_SystemSettings.cUserCanFileTickets = c.use;
        // The field is cleared whole and then filled without a terminator; the zeros left behind
        // end the id.
        std::memset(g_SystemSettings.achHelpRequestTech, 0,
                    sizeof g_SystemSettings.achHelpRequestTech);
        std::memcpy(g_SystemSettings.achHelpRequestTech, c.tech, std::strlen(c.tech));
        frame->PollNotifications(0);
        EXPECT_EQ(ui.messages.size(), 0u) << "nothing new yet";
        --minutesAgo;
        WriteFileAt(folder / (std::to_string(minutesAgo) + ".hmr"), "request", -minutesAgo);
        WriteFileAt(folder / "NOTE.TXT", "note", 0);
        if (c.notice)
            ui.ExpectMessage("New help requests found!", IDOK, MB_OK);
        frame->PollNotifications(0);
        EXPECT_EQ(ui.messages.size(), c.notice ? 1u : 0u);
        ui.messages.clear();
    }
}

TEST_F(MainFramePollTest, NoTechnicianLoggedInIsReportedOnEveryPoll)
{
    g_bLoggedIn = 0;
    ui.ExpectMessage("Valid ID not found", IDOK, MB_ICONERROR);
    ui.ExpectMessage("Valid ID not found", IDOK, MB_ICONERROR);
    frame->PollNotifications(0);
    frame->PollNotifications(1);
    g_bLoggedIn = 1;
}

TEST_F(MainFramePollTest, ThePollIntervalSetsTheTimerAndZeroMeansTheDefault)
{
    EXPECT_EQ(frame->PollPeriod(), 60000) << "started at the first activation";
    // Seconds times 1000 give the period: 600 becomes 600000, more than the 16 bits of the profile
    // field could hold. The case of 600 comes last because the check after the loop needs that
    // period still running, where 45 seconds would have given 45000.
    const std::pair<uint16_t, int> cases[] = {{30, 30000}, {0, 60000}, {600, 600000}};
    for (const auto& [seconds, period] : cases) {
        SCOPED_TRACE(seconds);
        g_pTechProfile->wPollSeconds = seconds;
        frame->RestartPollTimer(0);
        EXPECT_EQ(frame->PollPeriod(), period);
    }
    g_pTechProfile->wPollSeconds = 45;
    frame->RestartPollTimer(1);
    EXPECT_EQ(frame->PollPeriod(), 600000) << "a tick leaves the running timer alone";
}

} // namespace

namespace {

// A person who leaves each box open while the next timer tick polls again.
class TickWhileOpen final : public qv::ui::UiHost
{
public:
    // `beforeTick` changes the files between the box and the tick.
    TickWhileOpen(CMainFrame& frame, std::function<void()> beforeTick)
        : m_frame(frame), m_beforeTick(std::move(beforeTick)), m_scope(*this)
    { }
    // The outermost box makes the change and polls before it is answered, as a timer tick does
    // inside a modal box. The depth count keeps a box opened by that inner poll from polling
    // again, but it is still recorded, so a second box shows up in the list instead of nesting
    // without end.
    int MessageBox(QWidget*, const QString& text, const QString&, unsigned) override
    {
        shown.push_back(text);
        if (m_depth++ == 0) {
            m_beforeTick();
            m_frame.PollNotifications(0);
        }
        --m_depth;
        return IDOK;
    }
    void Beep(unsigned) override { ++beeps; }
    QString GetOpenFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return {};
    }

    QStringList shown;
    int beeps = 0;

private:
    CMainFrame& m_frame;
    std::function<void()> m_beforeTick;
    int m_depth = 0;
    // Declared last, so it is built once the other members exist and destroyed before them.
    qv::ui::ScopedUiHost m_scope;
};

TEST_F(MainFramePollTest, APollWhileANoticeIsOpenShowsNoSecondBox)
{
    g_pTechProfile->bAlertBits = 1;
    g_pTechProfile->bWantMessage = 1;
    g_pTechProfile->bWantBeep = 1;
    SetOwnSums(1, 0);
    frame->PollNotifications(1);
    SetOwnSums(2, 0);
    {
        // The sums go 1, 2, 3. The outer poll finds 2 against 1 and opens the box; the inner one
        // finds 3 against 2. Both rises beep three times, but one box is shown.
        TickWhileOpen person(*frame, [] { SetOwnSums(3, 0); });
        frame->PollNotifications(0);
        EXPECT_EQ(person.shown.join('|'), "New tickets on file");
        EXPECT_EQ(person.beeps, 6) << "the second rise still beeps";
    }
    // The inner poll stores 3 while the outer one still waits in its box, so the outer one must
    // not write its older 2 afterwards.
    EXPECT_EQ(g_pTechProfile->awLastSums[2], 3) << "the counts are stored";

    g_CBSync().SetLock(1, "SUP");
    {
        // Nothing has to change during the box: the same lock still stands, and it must count as
        // announced while its notice is open.
        TickWhileOpen person(*frame, [] {});
        frame->PollNotifications(0);
        EXPECT_EQ(person.shown.join('|'), "Supervisor SUP is closing down Quorvane. Please exit");
    }
    g_CBSync().SetLock(0, "");
}

} // namespace
