// The rebuild of the counter table from the data files: counters, presence, open-ticket counts
// by priority, users.fle, and what it must keep (a caller's lock, the ticket counter).
#include "SyncTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

using Values = std::vector<std::pair<const char*, std::string>>;

// Each test appends rows to the data tables, runs Resync and reads the outcome back through
// CBSync, the raw counter records or users.fle. The settings live in the global g_SystemSettings
// and sync refers to the object behind g_CBSync(), so a test that runs several cases has to put
// both back itself between them.
class ResyncTest : public ::testing::Test
{
public:
    SyncEnvironment env;
    CBSync& sync = g_CBSync();

    ResyncTest()
    {
        env.SetDepartments({"SALES", "HR"});
        std::snprintf(g_SystemSettings.szHelpRequestDir, 260, "%s", (env.dir / "REQ").c_str());
        // The folder has to be there before a resync, since users.fle is written into it. A case
        // further down points the setting at an unusable folder to get the error path.
        fs::create_directory(env.dir / "REQ");
        g_SystemSettings.cUserCanFileTickets = 'Y';
        g_SystemSettings.bSimpleBilling = 1;
        env.MakeDataDirectory();
    }

    // An empty tech or dept leaves the ticket without that owner. Passing "CBARCH" as the table
    // puts the row into the archive, which counts towards the next ticket number.
    void Ticket(const std::string& nr, const std::string& status, const std::string& prio,
                const std::string& tech, const std::string& dept, const char* table = "CBTICK")
    {
        env.Append(table, Values{{"TICKETNR", nr}, {"STATUS", status}, {"PRIORITY", prio},
                                 {"ASSIGN_TO", tech}, {"DEPARTMENT", dept}});
    }
    void User(const std::string& name, const std::string& number, const std::string& status = "A")
    {
        env.Append("CBUSER", Values{{"NAME", name}, {"USERNUMBER", number}, {"STATUS", status}});
    }

    // Returns the five counts of one owner, with priority 1 at index 0 and priority 5 at index 4.
    // Type 100 is a technician, 120 a department and 140 the unassigned tickets, whose key is
    // empty.
    std::vector<int> Prio(int type, const std::string& key)
    {
        // The -9 can't be a real count, so a GetPrioCounts that fills in nothing shows up as a
        // mismatch and isn't taken for five zeros.
        int counts[5] = {-9, -9, -9, -9, -9};
        sync.GetPrioCounts(type, key, counts);
        return std::vector<int>(counts, counts + 5);
    }
    int Count(int kind) { return sync.GetCounter(kind, 0); }
    // Writes the changed g_SystemSettings to the settings file, which the tests do before Resync.
    // ASSERT_EQ leaves only this helper when it fails; the calling test runs on with the failure
    // recorded.
    void SaveSettings() { ASSERT_EQ(g_SettingsFile().Write(), 1); }
};

TEST_F(ResyncTest, RebuildsCountersPresenceCountsAndUsersFile)
{
    for (const char* id : {"AB", "CD"})
        env.Append("CBTECH", Values{{"HELPDESKID", id}});
    // Neither EF, appended with the extra true, nor the blank ID on the next line may get a
    // counter record. The total of 13 record kinds below would be exceeded if one did.
    env.Append("CBTECH", Values{{"HELPDESKID", "EF"}}, true);
    env.Append("CBTECH", Values{{"HELPDESKID", ""}});
    // The rows are out of number order on purpose: the first record is 5 while the lowest open
    // number is 3, so counters 4 and 5 can't be mixed up unnoticed.
    Ticket("000005", "O", "1", "AB", "");
    Ticket("000003", "O", "2", "AB", "SALES"); // the technician owns it, not the department
    Ticket("000007", "O", "3", "", "SALES");
    Ticket("000008", "O", "5", "", "");
    Ticket("000009", "O", "0", "CD", ""); // open, but no priority count to go into
    Ticket("000010", "C", "1", "CD", "");
    // The total of open tickets, counter 6, still includes this one. Tickets 3 to 9 are all open
    // and make 7, while the priority counts of all owners add up to only 4, because 4, 6 and 9 go
    // into none of them.
    Ticket("000004", "O", "4", "ZZ", ""); // no technician record: counted nowhere
    Ticket("000006", "O", "2", "", "OTHER"); // not a department of the settings
    Ticket("000042", "C", "1", "AB", "", "CBARCH");
    env.Append("CBTRANS", Values{{"TRANS_ID", "7"}});
    env.Append("CBTRANS", Values{{"TRANS_ID", "123"}});
    // ZED comes before ADAM so that the check of users.fle also proves the sorting. The highest
    // number, 102, gives the next user number 103, and MIA is left out of the list by her status X
    // together with bHideStatusX.
    User("ZED", "000017");
    User("ADAM", "000102");
    User("MIA", "000050", "X");
    g_SystemSettings.bHideStatusX = 1;
    SaveSettings();

    // A table as a working day leaves it: someone's stale on-line flag and settings flag.
    ASSERT_EQ(sync.Open(), 1);
    // Leaves a mark in AB's record that the rebuild has to reset, which the hdrUp check below
    // looks at. Marking AB on-line as well would make Resync stop and ask for a logout.
    ASSERT_EQ(sync.SetHeaderUpdated("AB", 1), 1);
    // Drops whatever was shown so far, so that the next check sees only the messages of Resync.
    env.boxes.clear();

    ASSERT_EQ(sync.Resync(), 1);
    // boxes[0] is evaluated only when the expectation fails, and then the list has at least one
    // element.
    EXPECT_TRUE(env.boxes.empty()) << env.boxes[0].text;

    EXPECT_EQ(Count(1), 43); // after the archive's highest number
    EXPECT_EQ(Count(2), 103);
    EXPECT_EQ(Count(3), 124);
    EXPECT_EQ(Count(4), 5);  // the first record's number
    EXPECT_EQ(Count(5), 3);  // the lowest open number
    EXPECT_EQ(Count(6), 7);
    EXPECT_EQ(Count(7), 150);
    EXPECT_EQ(sync.FilesLocked(), 0);

    EXPECT_EQ(Prio(100, "AB"), (std::vector<int>{1, 1, 0, 0, 0}));
    EXPECT_EQ(Prio(100, "CD"), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Prio(120, "SALES"), (std::vector<int>{0, 0, 1, 0, 0}));
    EXPECT_EQ(Prio(120, "HR"), (std::vector<int>{0, 0, 0, 0, 0}));
    // Only ticket 8 lands here. Ticket 6 has a department, though an unknown one, and so isn't
    // unassigned: its priority 2 would otherwise show as a 1 at the second place.
    EXPECT_EQ(Prio(140, ""), (std::vector<int>{0, 0, 0, 0, 1}));
    EXPECT_EQ(sync.SeekTechRecord("EF"), 0);
    EXPECT_EQ(sync.SeekDeptRecord("OTHER"), 0);
    EXPECT_EQ(sync.SeekTechRecord("ZZ"), 0);

    // Counts the raw records for each pair of type and key. The size of the map catches missing or
    // surplus owners, and the loop over it catches a record written twice.
    std::map<std::pair<long, std::string>, int> kinds;
    for (const SyncRecord& r : ReadSyncRecords(env.dir.str())) {
        ++kinds[{r.type, r.key}];
        if (r.type == 100) {
            EXPECT_EQ(r.online, "0") << r.key;
            EXPECT_EQ(r.hdrUp, "0") << r.key;
        }
    }
    EXPECT_EQ(kinds.size(), 13u); // 8 counters, 2 technicians, 2 departments, unassigned
    for (const auto& [kind, n] : kinds)
        EXPECT_EQ(n, 1) << kind.first << " " << kind.second;

    const std::string users = qvtest::ReadFile(env.dir / "REQ" / "users.fle");
    // An entry is the name padded to 30 characters and then NUL, LF, CR, 33 bytes in all. The
    // length 3 must be given, because the literal starts with NUL and would otherwise be taken as
    // empty.
    const auto entry = [](std::string name) {
        name.resize(30, ' ');
        return name + std::string("\0\n\r", 3);
    };
    EXPECT_EQ(users, entry("ADAM") + entry("ZED"));
}

TEST_F(ResyncTest, TheTicketCounterNeverGoesBackAndACallersLockStays)
{
    Ticket("000005", "O", "1", "", "");
    ASSERT_EQ(sync.Open(), 1);
    struct Case
    {
        const char* name;
        int counter;
        const char* locker; // null: not locked
        const char* self;
        int next;
        int locked;
        std::string lockerAfter;
    };
    // The only ticket is number 5, so the tickets alone ask for 6 as the next number. The larger
    // value wins: a counter of 100 stays 100, and a counter of 2 becomes 6.
    const Case cases[] = {
        {"counter ahead of the tickets", 100, nullptr, "", 100, 0, ""},
        {"counter behind the tickets", 2, nullptr, "", 6, 0, ""},
        {"lock held by the caller stays", 1, "SUP", "SUP", 6, 1, "SUP"},
        {"lock of another supervisor is cleared", 1, "OTH", "SUP", 6, 0, ""},
    };
    for (const Case& c : cases) {
        // Counter, lock and current technician are all set anew for each case, since the previous
        // Resync has left its own values; without this the second case would start from 100.
        sync.SetNextTicketNumber(c.counter);
        sync.SetLock(c.locker ? 1 : 0, c.locker ? c.locker : "");
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", c.self);
        ASSERT_EQ(sync.Resync(), 1) << c.name;
        EXPECT_EQ(Count(1), c.next) << c.name;
        EXPECT_EQ(sync.FilesLocked(), c.locked) << c.name;
        // The "?" shows whether GetLockerID really stores an empty ID when nobody holds the lock.
        std::string locker = "?";
        sync.GetLockerID(locker);
        EXPECT_EQ(locker, c.lockerAfter) << c.name;
        // Type 80 is the lock record. A kept or cleared lock must still leave exactly one, so the
        // rebuild may neither lose it nor add a second.
        long lockRecords = 0;
        for (const SyncRecord& r : ReadSyncRecords(env.dir.str()))
            lockRecords += r.type == 80;
        EXPECT_EQ(lockRecords, 1) << c.name;
    }
}

TEST_F(ResyncTest, StepsOnUnusualDataFiles)
{
    struct Case
    {
        const char* name;
        std::function<void(ResyncTest&)> setup;
        // Only the counters listed are compared. The boxes, in contrast, must match completely,
        // both in text and in order.
        std::map<int, int> counters;
        std::vector<std::string> boxes;
        const char* listed = nullptr; // the one user users.fle must list
        int result = 1;
    };
    const Case cases[] = {
        {"empty tables", [](ResyncTest&) {},
         {{1, 1}, {2, 1}, {4, 0}, {5, 0}, {6, 0}},
         {"Ticket File is Empty", "Ticket file is empty", "User File is empty"}},
        {"no open ticket",
         [](ResyncTest& t) {
             // The higher number comes first: the next ticket number is 3, from the highest, while
             // counter 4 is 2, from the first record. With both tickets closed, counters 5 and 6
             // are 0.
             t.Ticket("000002", "C", "1", "", "");
             t.Ticket("000001", "C", "1", "", "");
         },
         {{1, 3}, {4, 2}, {5, 0}, {6, 0}},
         {"User File is empty"}},
        {"an open ticket without a priority is counted open but in no priority",
         [](ResyncTest& t) {
             t.Ticket("000001", "O", " ", "", "");
             t.Ticket("000002", "O", "2", "", "");
         },
         {{1, 3}, {5, 1}, {6, 2}},
         {"User File is empty"}},
        {"a negative last transaction number starts again at 1",
         [](ResyncTest& t) { t.env.Append("CBTRANS", Values{{"TRANS_ID", "-5"}}); },
         {{3, 1}},
         {"Ticket File is Empty", "Ticket file is empty", "User File is empty"}},
        {"without simple billing the transaction number is 1",
         [](ResyncTest& t) {
             // With simple billing this row would lead to 78, so a result of 1 shows that the
             // setting decides.
             t.env.Append("CBTRANS", Values{{"TRANS_ID", "77"}});
             g_SystemSettings.bSimpleBilling = 0;
             t.SaveSettings();
         },
         {{3, 1}},
         {"Ticket File is Empty", "Ticket file is empty", "User File is empty"}},
        {"a status X user is listed when the flag is off",
         [](ResyncTest& t) {
             t.User("MIA", "000050", "X");
             g_SystemSettings.bHideStatusX = 0;
             t.SaveSettings();
         },
         {{2, 51}},
         {"Ticket File is Empty", "Ticket file is empty"},
         "MIA"},
        {"no folder for user-entered tickets: the resync stops when the user says No, its "
         "counters as they were",
         [](ResyncTest& t) {
             // User 50 would make the next user number 51. The expected 1 is the value from before
             // the resync, which shows that stopping at users.fle leaves the counter alone.
             t.User("MIA", "000050");
             g_SystemSettings.szHelpRequestDir[0] = 'C';
             g_SystemSettings.szHelpRequestDir[1] = '\0';
             t.SaveSettings();
         },
         {{2, 1}},
         {"Ticket File is Empty", "Ticket file is empty",
          "Unable to create/open users.fle in C directory.\n\n Would you like to continue the "
          "resync?"},
         nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a data directory of its own.
        sync.Close();
        // The tables are closed before their files are deleted. This also removes REQ, which is
        // why it is created again below.
        for (const auto& entry : fs::directory_iterator(env.dir.path()))
            fs::remove_all(entry.path());
        fs::create_directory(env.dir / "REQ");
        // Earlier cases change these settings, so they go back to the defaults before the data
        // directory is made.
        g_SystemSettings.bSimpleBilling = 1;
        g_SystemSettings.bHideStatusX = 1;
        std::snprintf(g_SystemSettings.szHelpRequestDir, 260, "%s", (env.dir / "REQ").c_str());
        env.MakeDataDirectory();
        ASSERT_EQ(sync.Open(), 1);
        // The setup runs after Open because Open can derive counters from rows that are already
        // there. This way the counters start without knowledge of the case's rows, and a changed
        // value comes from Resync.
        c.setup(*this);
        env.boxes.clear();
        ASSERT_EQ(sync.Resync(), c.result);
        for (const auto& [kind, value] : c.counters)
            EXPECT_EQ(Count(kind), value) << "kind " << kind;
        std::vector<std::string> texts;
        for (const auto& box : env.boxes)
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
        if (c.listed) {
            std::string entry = c.listed;
            entry.resize(30, ' ');
            EXPECT_EQ(qvtest::ReadFile(env.dir / "REQ" / "users.fle"),
                      entry + std::string("\0\n\r", 3));
        }
    }
}

TEST_F(ResyncTest, AUsersFileThatCannotBeWrittenLeavesTheOldList)
{
    // /dev/full is a Linux device on which writes fail as on a full disk. Where it is missing, the
    // failure can't be produced this way.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fill the disk with";
    User("ADAM", "000001");
    ASSERT_EQ(sync.Open(), 1);
    const fs::path list = env.dir / "REQ" / "users.fle";
    // The test relies on Resync writing to users.fle.new before it touches users.fle. The link set
    // up next sends that new file to the full device; with another temporary name the write would
    // succeed and the test would fail.
    qvtest::WriteFile(list, "the old list");
    // The new list lands on a full disk.
    fs::create_symlink("/dev/full", env.dir / "REQ" / "users.fle.new");
    env.boxes.clear();
    ASSERT_EQ(Count(2), 2);
    ASSERT_EQ(sync.Resync(), 0);
    std::vector<std::string> texts;
    for (const auto& box : env.boxes)
        texts.push_back(box.text);
    // Looks for the one message among others, since the ticket table is empty here and is reported
    // too.
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "Unable to close Users.fle file.\n\nWould you like to continue the resync?"),
              texts.end());
    EXPECT_EQ(qvtest::ReadFile(list), "the old list");
    // The user said No: the resync stopped with the counters as they were.
    EXPECT_EQ(Count(2), 2);
}

// A data file that is there but cannot be read stops the resync before it writes anything: the
// counters it could not compute are not written as 0, and users.fle stays the old list.
TEST_F(ResyncTest, ATableThatCannotBeReadStopsTheResyncWithNothingChanged)
{
    env.Append("CBTECH", Values{{"HELPDESKID", "AB"}});
    Ticket("000005", "O", "1", "AB", "");
    Ticket("000009", "C", "1", "AB", "", "CBARCH");
    env.Append("CBTRANS", Values{{"TRANS_ID", "7"}});
    User("ADAM", "000102");
    ASSERT_EQ(sync.Open(), 1);
    ASSERT_EQ(sync.Resync(), 1);
    const fs::path list = env.dir / "REQ" / "users.fle";
    qvtest::WriteFile(list, "the old list");
    // Reads the counter table, its index and the user list byte by byte, so even a record
    // rewritten with other contents is noticed. It is taken after the list has been replaced by a
    // marker text that no resync would write.
    const auto snapshot = [&] {
        return std::vector<std::string> {qvtest::ReadFile(env.dir / "CBSYNC.DBF"),
                                         qvtest::ReadFile(env.dir / "CBSYNC.MDX"),
                                         qvtest::ReadFile(list)};
    };
    const auto before = snapshot();
    ASSERT_EQ(Count(2), 103);

    struct Case
    {
        const char* name;
        const char* file; // the file the message names
        std::function<void(const fs::path& file)> damage;
    };
    const auto folderInstead = [](const fs::path& file) {
        fs::remove(file);
        fs::create_directory(file);
    };
    // The file must be larger than 100 bytes, because file_size is unsigned and the subtraction
    // would wrap around.
    const auto cutShort = [](const fs::path& file) {
        fs::resize_file(file, fs::file_size(file) - 100);
    };
    // The expected message names the .DBF even where only the index is missing.
    const Case cases[] = {
        {"technicians: a folder in the table's place", "CBTECH.DBF", folderInstead},
        {"billing transactions: cut short", "CBTRANS.DBF", cutShort},
        {"tickets: index missing", "CBTICK.DBF",
         [](const fs::path& file) { fs::remove(fs::path(file).replace_extension(".MDX")); }},
        {"archive: cut short", "CBARCH.DBF", cutShort},
        {"users: a folder in the table's place", "CBUSER.DBF", folderInstead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = env.dir / c.file;
        const fs::path kept = env.dir / "kept";
        // Table and index are both saved before the damage, since a case may hit either of them.
        // They are put back at the end of the round so that each round has exactly one broken
        // table.
        fs::copy_file(file, kept);
        const auto mdx = fs::path(file).replace_extension(".MDX");
        fs::copy_file(mdx, env.dir / "kept.mdx");
        c.damage(file);
        env.boxes.clear();
        EXPECT_EQ(sync.Resync(), 0);
        // Has to be an ASSERT, as back() on an empty list is undefined.
        ASSERT_FALSE(env.boxes.empty());
        EXPECT_NE(env.boxes.back().text.find("Unable to read " + file.string()), std::string::npos)
            << env.boxes.back().text;
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(Count(2), 103) << "the next user number is not lost";
        // remove_all copes with a file as well as with the folder that some cases leave; the
        // folder has to go before the saved file can take its name.
        fs::remove_all(file);
        fs::rename(kept, file);
        // In the case with the missing index there is nothing to delete, and remove then just
        // returns false.
        fs::remove(mdx);
        fs::rename(env.dir / "kept.mdx", mdx);
    }
    EXPECT_EQ(sync.Resync(), 1) << "the tables whole again";
    // The archive's ticket 9 is the highest number, so the next one is 10. Ticket 5 alone would
    // have given 6.
    EXPECT_EQ(Count(1), 10);
}

// More technicians than the old fixed 150 slots and all 31 departments of the settings: every
// owner with a record gets its counts.
TEST_F(ResyncTest, EveryOwnerIsCountedHowManyThereAre)
{
    std::vector<std::string> departments;
    for (int i = 0; i < 31; ++i) {
        departments.push_back("D" + std::to_string(i));
        // Each name has room for 10 characters and the terminator. D0 and D1 replace the SALES and
        // HR set by the fixture.
        std::snprintf(g_SystemSettings.aszDepartments[i], 11, "%s", departments.back().c_str());
    }
    SaveSettings();
    CODE4 c4;
    DATA4* techs = d4open(&c4, (env.dir / "CBTECH").c_str());
    DATA4* tickets = d4open(&c4, (env.dir / "CBTICK").c_str());
    ASSERT_TRUE(techs && tickets);
    // Adds one row through CodeBase: start the append, blank the record buffer so nothing of the
    // previous row stays, assign the fields, append, then release the lock. A failed ASSERT_EQ
    // leaves only the lambda, not the test.
    auto append = [](DATA4* d4, Values values) {
        d4appendStart(d4, 0);
        d4blank(d4);
        for (const auto& [name, value] : values)
            f4assign(d4field(d4, name), value.c_str());
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    };
    int nr = 0;
    // Counts on across both loops, from 000001 to 000191, so no ticket number occurs twice.
    auto number = [&nr] {
        char text[16];
        std::snprintf(text, sizeof text, "%06d", ++nr);
        return std::string(text);
    };
    for (int i = 0; i < 160; ++i) {
        const std::string id = "T" + std::to_string(i);
        append(techs, {{"HELPDESKID", id}});
        append(tickets, {{"TICKETNR", number()}, {"STATUS", "O"}, {"PRIORITY", "1"},
                         {"ASSIGN_TO", id}});
    }
    // These tickets name no technician, so each counts for its department. With the 160 technician
    // tickets they make the 191 open tickets expected below.
    for (const std::string& dept : departments)
        append(tickets, {{"TICKETNR", number()}, {"STATUS", "O"}, {"PRIORITY", "4"},
                         {"DEPARTMENT", dept}});
    // Closing writes out what is still buffered and frees the files before Resync reads them.
    d4close(techs);
    d4close(tickets);

    ASSERT_EQ(sync.Resync(), 1);
    EXPECT_EQ(Count(6), 191);
    for (int i = 0; i < 160; ++i)
        EXPECT_EQ(Prio(100, "T" + std::to_string(i)), (std::vector<int>{1, 0, 0, 0, 0})) << i;
    for (const std::string& dept : departments)
        EXPECT_EQ(Prio(120, dept), (std::vector<int>{0, 0, 0, 1, 0})) << dept;
}

TEST_F(ResyncTest, WaitsWhileTechniciansAreOnLine)
{
    env.Append("CBTECH", Values{{"HELPDESKID", "AB"}});
    ASSERT_EQ(sync.Open(), 1);
    ASSERT_EQ(sync.SetOnline("AB", 1), 1);
    env.boxes.clear();
    const std::string wait = "The following technicians are still online.\nAB\nPlease have them "
                             "logout to continue resync.";
    // Cancel: nothing is rebuilt.
    sync.SetNextTicketNumber(77);
    EXPECT_EQ(sync.Resync(), 0);
    // One box proves that the resync ended at the question: had it gone on, the empty ticket and
    // user tables would have been reported as well.
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, wait);
    EXPECT_EQ(Count(1), 77);

    // Retry after the technician logged out: the resync runs.
    int asked = 0;
    // Stands in for the user: while Resync waits for the answer, the handler logs AB out and
    // answers Retry. asked goes up only for the waiting message, because of the order in the
    // condition; a second question would make it 2 and fail the check below.
    auto previous = qv::data::SetMessageHandler([&](const std::string& text, const std::string&,
                                                    unsigned) {
        if (text == wait && asked++ == 0) {
            sync.SetOnline("AB", 0);
            return qv::data::kAnswerRetry;
        }
        return qv::data::kAnswerOk;
    });
    // An EXPECT and not an ASSERT, so that the old handler is put back even on failure. The new
    // one refers to local variables and must not outlive this test.
    EXPECT_EQ(sync.Resync(), 1);
    qv::data::SetMessageHandler(std::move(previous));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(sync.CountOnline(), 0);
}

TEST_F(ResyncTest, ShowsItsStepsInTheProgressControls)
{
    env.Append("CBTECH", Values{{"HELPDESKID", "AB"}});
    Ticket("000001", "O", "1", "AB", "");
    User("ADAM", "000001");
    std::vector<std::pair<int, std::string>> shown;
    // The callback gets a control ID with each text: 3535 receives the name of the step, 3536 the
    // table and then each record's key. Texts equal to StatusText() are left out of the
    // comparison. Resync is called here without an Open before it.
    ASSERT_EQ(sync.Resync([&](int id, const std::string& text) {
        if (text != sync.StatusText())
            shown.emplace_back(id, text);
    }, 1, 3535, 3536), 1);
    // The data files are all read before the counter table is written.
    const std::vector<std::pair<int, std::string>> expected = {
        {3535, "Scanning Tickets"}, {3536, "Tickets"}, {3536, "000001"},
        {3535, "Scanning Users"}, {3536, "Users"}, {3536, "ADAM"},
        {3535, "Adding Technicians"}, {3536, "SYNC"}, {3536, "AB"},
        {3535, "Adding Departments"}, {3536, "SYNC"}, {3536, "SALES"}, {3536, "HR"},
        {3535, "Adding Unassigned"}, {3536, "SYNC"},
        {3535, "Resynchronization Successful"},
    };
    // Compares the whole sequence, so a step that is added, dropped or moved in Resync needs a
    // change in the list above. Departments appear in the order of the settings, SALES before HR,
    // not sorted.
    EXPECT_EQ(shown, expected);
}

} // namespace
