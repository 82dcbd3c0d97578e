// The mixin's services without windows: status and priority texts, memo file names, the work
// timer across a restart of the program, and the merge variables of linkage commands.
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBPROFIL.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CBVend.h"
#include "CDeskHelpers.h"
#include "CViewDefFile.h"
#include "DataTestUtil.h"
#include "FakeClock.h"
#include "LinkageVariables.h"
#include "MemoFiles.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "ViewFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace {

using namespace std::chrono_literals;

// Statuses and priorities in the settings block, cleared again afterwards.
class StatusTexts : public ::testing::Test
{
protected:
    // Zeroing the whole block leaves every list entry with letter 0 and an empty text, so a test
    // sees only the entries it sets.
    void SetUp() override { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }
    void TearDown() override { SetUp(); }

    // Cuts a text that is too long for the entry and still terminates it.
    static void SetStatus(StatusListEntry& e, char letter, const char* text)
    {
        e.cLetter = letter;
        std::snprintf(e.szDescription, sizeof e.szDescription, "%s", text);
    }
};

TEST_F(StatusTexts, LettersGiveTheirListsTextsCaseCounting)
{
    SystemSettings& s = g_SystemSettings;
    SetStatus(s.aTicketStatuses[0], 'O', "Open");
    SetStatus(s.aTicketStatuses[1], 'o', "On hold");
    // Entries 2 to 50 stay empty, so finding 'Z' proves that the search does not stop at the first
    // unused entry.
    SetStatus(s.aTicketStatuses[51], 'Z', "Last entry");
    SetStatus(s.aUserStatuses[0], 'A', "Active user");
    SetStatus(s.aLocationStatuses[0], 'A', "Active site");
    // Filled in so that the empty answer for kind 3 below comes from the kind itself and not from
    // an empty list.
    SetStatus(s.aTechnicianStatuses[0], 'A', "Active tech");
    // The code '5' sits at index 4. That "4" finds nothing below shows that the text is matched
    // with cCode and not used as an index.
    s.aPriorities[4].cCode = '5';
    std::strcpy(s.aPriorities[4].szDescription, "Whenever");

    // Kinds 0, 1 and 2 select the ticket, user and location lists. Only the first character of the
    // argument counts, so "Open" is looked up as 'O'. Unknown letters and unknown kinds give an
    // empty text.
    const struct
    {
        int kind;
        const char* letter;
        const char* text;
    } cases[] = {
        {0, "O", "Open"}, {0, "o", "On hold"}, {0, "Open", "Open"},     {0, "Z", "Last entry"},
        {0, "X", ""},     {0, "", ""},         {1, "A", "Active user"}, {2, "A", "Active site"},
        {3, "A", ""}, // technicians: none
        {-1, "A", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDeskHelpers::GetStatusText(c.kind, c.letter), c.text)
            << "kind " << c.kind << " letter " << c.letter;
    EXPECT_EQ(CDeskHelpers::GetPriorityText("5"), "Whenever");
    EXPECT_EQ(CDeskHelpers::GetPriorityText("4"), "");
    EXPECT_EQ(CDeskHelpers::GetPriorityText(""), "");
}

TEST(MemoFiles, NamesKeepEightLettersAndDigitsOfTheKey)
{
    // Characters are taken in order, skipping all but plain letters and digits, until eight are
    // kept: "Smith, John Q." gives SmithJoh. Keys that agree in those eight share one file name. A
    // key with nothing to keep still gets its extension, but an empty key or an unknown kind gives
    // no name at all.
    const struct
    {
        int kind;
        const char* key;
        const char* name;
    } cases[] = {
        {kMemoTicket, "000123", "000123.TCK"},
        {kMemoUser, "Smith, John Q.", "SmithJoh.USR"},
        {kMemoLocation, "HQ-01", "HQ01.LOC"},
        {kMemoTechnician, "AB", "AB.TEC"},
        {kMemoUser, ",.;-", ".USR"},
        {kMemoUser, "../../etc/passwd", "etcpassw.USR"},
        {kMemoUser, "Ren\xe9 M\xfcller", "RenMller.USR"}, // accented letters are not kept
        {kMemoUser, "", ""},
        {5, "Smith", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeMemoFileName(c.kind, c.key), c.name) << c.key;
}

TEST(MemoFiles, OnlyBareNamesArePlainFileNames)
{
    for (const char* name : {"SMITH.USR", ".USR", "a.b.c"})
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    // The empty name fails here, although CheckStoredFileName accepts it. As there, ".." is
    // refused anywhere in the name, so "..USR" fails while ".USR" passes.
    for (const char* name : {"", "..", "a/b", "a\\b", "..USR", "x..y", "C:x", "C:\\x"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
}

TEST(MemoFiles, MemoExistsLooksInMemosIgnoringCase)
{
    DataEnvironment env;
    // Asked before the Memos folder exists: a missing folder simply means no memo.
    EXPECT_EQ(CDeskHelpers::MemoExists(kMemoUser, "Smith, John Q."), 0);
    std::filesystem::create_directories(env.dir.path() / "Memos");
    qvtest::WriteFile(env.dir.path() / "Memos" / "smithjoh.usr", "note");
    EXPECT_EQ(CDeskHelpers::MemoExists(kMemoUser, "Smith, John Q."), 1);
    // The same key as a ticket leads to SmithJoh.TCK, which is not there.
    EXPECT_EQ(CDeskHelpers::MemoExists(kMemoTicket, "Smith, John Q."), 0);
    EXPECT_EQ(CDeskHelpers::MemoExists(kMemoUser, ""), 0);
    // The path is built whether or not the file exists. There is no Smith.USR on disk, so the file
    // name keeps the spelling made from the key.
    EXPECT_EQ(MemoFilePath(kMemoUser, "Smith"), (env.dir / "Memos" / "Smith.USR").string());
}

// A logged-in technician with a profile stored in the profile table.
class WorkTimer : public ::testing::Test
{
protected:
    DataEnvironment env;
    // Time stands still unless a test advances it, which is why elapsed seconds can be compared
    // exactly.
    qvtest::FakeClock clock {2024, 4, 3, 10, 0, 0};
    ViewFileServices previousServices;

    void SetUp() override
    {
        // Setting empty services returns the ones in force, which TearDown puts back.
        previousServices = SetViewFileServices({});
        InstallViewFileServices();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", "BO");
        EnsureTechProfile();
        CBPROFIL profil;
        ASSERT_EQ(profil.LoadCurrent(), 1);
    }
    void TearDown() override
    {
        SetViewFileServices(previousServices);
        FreeViewTreeEntries();
        // The timer's state lives in this block, so clearing it also keeps a running timer from
        // reaching the next test.
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        g_szCurTechID[0] = '\0';
    }

    // The program ends (the profile is saved and the block forgotten) and starts again.
    void Restart()
    {
        {
            // The inner scope ends this object before the block is cleared, so the profile loaded
            // below comes from a fresh one and can only have its values from the table.
            CBPROFIL profil;
            ASSERT_EQ(profil.SaveCurrent(), 1);
        }
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
        // Proves that the block was really forgotten. Otherwise the later checks could pass
        // without anything having been stored.
        EXPECT_EQ(CDeskHelpers::IsWorkTimerActive(), 0);
        CBPROFIL profil;
        ASSERT_EQ(profil.LoadCurrent(), 1);
    }
};

TEST_F(WorkTimer, PausesKeepTheClosedIntervalsAcrossARestart)
{
    ASSERT_EQ(CDeskHelpers::StartWorkTimer("000042"), 1);
    EXPECT_EQ(CDeskHelpers::IsWorkTimerActive(), 1);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerStart(), std::chrono::system_clock::to_time_t(clock.Now()));
    clock.Advance(5min);
    ASSERT_EQ(CDeskHelpers::PauseWorkTimer(), 1);
    EXPECT_EQ(CDeskHelpers::IsWorkTimerPaused(), 1);
    // A paused timer has no running interval, so its start reads 0 and only the closed intervals
    // count.
    EXPECT_EQ(CDeskHelpers::GetWorkTimerStart(), 0);

    clock.Advance(15min); // paused time does not count, also while the program is gone
    Restart();
    EXPECT_EQ(CDeskHelpers::IsWorkTimerPaused(), 1);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 300);
    // Starting the paused ticket again resumes it: the 300 seconds are kept and the next 90 make
    // 390.
    ASSERT_EQ(CDeskHelpers::StartWorkTimer(CDeskHelpers::GetWorkTimerTicket()), 1);
    clock.Advance(90s);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 390);

    // A running timer keeps running while the program is closed.
    Restart();
    // Restart does not move the clock, so these ten seconds are all that is added to the 390.
    clock.Advance(10s);
    EXPECT_EQ(CDeskHelpers::IsWorkTimerPaused(), 0);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 400);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerTicket(), "000042");
}

TEST_F(WorkTimer, StartingAgainOrAnotherTicketBeginsAtZero)
{
    CDeskHelpers::StartWorkTimer("000042");
    clock.Advance(1min);
    CDeskHelpers::StartWorkTimer("12345678");
    // Ticket numbers are cut to six characters. The new ticket also drops the minute counted for
    // 000042.
    EXPECT_EQ(CDeskHelpers::GetWorkTimerTicket(), "123456");
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 0);
    clock.Advance(2min);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 120);

    // Pausing twice adds nothing the second time.
    ASSERT_EQ(CDeskHelpers::PauseWorkTimer(), 1);
    clock.Advance(1min);
    // The second pause still reports success, but the minute since the first one is not added to
    // the 120 seconds.
    ASSERT_EQ(CDeskHelpers::PauseWorkTimer(), 1);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 120);

    CDeskHelpers::StopWorkTimer();
    EXPECT_EQ(CDeskHelpers::IsWorkTimerActive(), 0);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerElapsed(), 0);
    EXPECT_EQ(CDeskHelpers::GetWorkTimerTicket(), "");
    // With no timer there is nothing to pause, and this is the one case here where the call
    // returns 0.
    EXPECT_EQ(CDeskHelpers::PauseWorkTimer(), 0);
}

TEST(LinkageVariables, NamesOfGivenRecordsBecomeTheirFields)
{
    CTicketRecord ticket;
    ticket.strTicketNr = "000123";
    ticket.strResCode = "Fixed";
    // Index 6 is reached as UDFS7, since the names count from one.
    ticket.udf.UDFS[6] = "seventh";
    CUserRecord user;
    user.strName = "Smith, John";
    user.strEMailAddr = "js@example.com";
    CLocationRecord location;
    location.strCompany = "Acme";
    CTechnicianRecord tech;
    tech.strHelpDeskID = "BO";
    CEquipmentRecord equipment;
    equipment.assign.FromStored("@HQ");
    equipment.strLastShop = "Shop";
    CVendorRecord vendor;
    vendor.strVendorID = "V1";

    // A known name between percent signs becomes the field's value. Anything else loses its
    // percent signs and keeps its text, so "100% done" becomes "100 done" and "a%%b" becomes "ab".
    // Names must match exactly, in case as well: "%ticket.number%" and the shortened "%Te%" stay
    // text. UDFS0 and UDFS8 lie outside the numbered fields and are treated as unknown.
    const struct
    {
        const char* command;
        const char* expanded;
    } all[] = {
        {"/t %Ticket.Number% /r %Ticket.ResolutionCode%", "/t 000123 /r Fixed"},
        {"%Ticket.UDFS7%|%Ticket.UDFS8%|%Ticket.UDFS0%", "seventh|Ticket.UDFS8|Ticket.UDFS0"},
        {"%User.Name% <%User.EmailAddress%>", "Smith, John <js@example.com>"},
        {"%Location.CompanyName%%Technician.ID%", "AcmeBO"},
        {"%Equipment.AssignedTo% %Equipment.RepairShop% %Vendor.ID%", "@HQ Shop V1"},
        {"%ticket.number%", "ticket.number"},
        {"%Ticket.Nothing%", "Ticket.Nothing"},
        {"100% done", "100 done"},
        {"a%%b", "ab"},
        {"%Other%", "Other"},
        {"%Te%", "Te"},
    };
    for (const auto& c : all)
        EXPECT_EQ(ExpandLinkageVariables(c.command, &ticket, &user, &location, &equipment, &tech,
                                         &vendor),
                  c.expanded)
            << c.command;

    // Without their records the names stay as plain text.
    EXPECT_EQ(ExpandLinkageVariables("%User.Name% %Ticket.Number%", &ticket, nullptr, nullptr,
                                     nullptr, nullptr, nullptr),
              "User.Name 000123");
}

} // namespace
