// The ticket table: whole tickets through the table and the buffer, long texts kept whole,
// FLAGS, escalation defaults, finding by number, the archive, and the edit lock between
// programs.
#include "CBTick.h"
#include "Schemas.h"
#include "SyncTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

// Saves tickets by two routes and checks that each sees what the other wrote: whole records
// through SaveRecord and LoadRecord, and the table's buffer through ReadDir, Buffer and Update.
// The two helpers at the top build a ticket with long texts and compare two tickets. Later cases
// cover flags, escalation defaults, exact searches, walks in both directions, the supervisor build
// and tables with fewer fields. The last ones have several programs compete for one edit lock and
// tie its takeover to the presence kept in the sync table.
std::string LongText(size_t size)
{
    std::string text;
    for (size_t i = 0; text.size() < size; ++i)
        text += "line " + std::to_string(i) + " of a long problem\r\n";
    // Cuts the last line so that the length is exactly size.
    text.resize(size);
    // Ends the text in a visible character, because a blank or line end there could be lost to
    // trimming. size must be at least 1, since back() on an empty string is undefined.
    text.back() = '.';
    return text;
}

// Gives a new ticket ready to append, with most fields filled. dtOut is left unset, so a missing
// date makes the round trip too.
CTicketRecord FullTicket(const std::string& number)
{
    CTicketRecord r;
    r.strTicketNr = number;
    r.strTicketSub = "01";
    r.strTakenBy = "JD";
    r.dtIn = COleDateTime(2024, 5, 6, 9, 30, 0);
    r.strAssignTo = "AB";
    r.strAssignTo2 = "CD";
    r.strPriority = "2";
    r.strStatus = "O";
    r.dtReview = COleDateTime(2024, 5, 8, 14, 0, 0);
    r.strUserNumber = "000042";
    r.strUserName = "SMITH";
    r.strLocation = "MAIN";
    r.strCompName = std::string(50, 'c');
    r.strCategory = "Hardware";
    r.strProduct = "Printer";
    r.strSymptom = "Jam";
    r.strResCode = "Fixed";
    // 20 KB is far more than the 240 characters the buffer keeps, so a save from the short copy
    // would be noticed.
    r.strProblem = LongText(20 * 1024);
    // A character outside ASCII, to be kept as its single byte. The blank after it matters: a hex
    // digit there would be read as part of the escape.
    r.strResolution = "Cleared the \xe9 tray";
    r.nTimeSpent = 123456;
    r.udf.UDFS[0] = "u1";
    r.udf.UDFD[1] = COleDateTime(2023, 1, 2, 0, 0, 0);
    r.udf.UDFC[0] = "Y";
    r.nUDFI1 = 77;
    r.strEquipNr = "PC001";
    r.strEquipType = "Desktop";
    r.strCmpntType = "Drive";
    r.strCmpntID = "0123456789";
    r.strCmpntDesc = std::string(30, 'd');
    r.strCmpntSerNo = "SER";
    r.strDepartment = "IT";
    r.strAttachA = std::string(200, 'a');
    r.strXferFrom = "EF";
    r.strEscFrom = "GH";
    // Whole minutes, because the escalation time is stored as four digits, 9:30 as 0930, and
    // seconds would not come back.
    r.dtEsc = COleDateTime(2024, 5, 7, 8, 15, 0);
    r.nFlags[0] = 1;
    r.nFlags[1] = '0'; // the second character is kept as its code and always written "0"
    r.nFlags[3] = 1;
    r.strRecurFreq = "W";
    r.strReferTo = "REF";
    r.strCkdOutBy = "IJ";
    r.dtCkdOut = COleDateTime(2024, 5, 9, 17, 45, 0);
    r.strProjID = "P1";
    r.strProjSub = "S1";
    r.strProjDesc = "Project";
    r.strRecType = "T";
    r.strEditBy = "";
    r.bNew = 1;
    return r;
}

// Checks with EXPECT, so one run reports each difference. bNew and nRecNo are left out since
// saving changes them; a new ticket field has to be added here before the round trip covers it.
void ExpectSameTicket(const CTicketRecord& a, const CTicketRecord& b)
{
    EXPECT_EQ(a.strTicketNr, b.strTicketNr);
    EXPECT_EQ(a.strTicketSub, b.strTicketSub);
    EXPECT_EQ(a.dtIn, b.dtIn);
    // Compares the status alone: the date is unset in the source ticket and has no value to
    // compare.
    EXPECT_EQ(a.dtOut.GetStatus(), b.dtOut.GetStatus());
    EXPECT_EQ(a.dtReview, b.dtReview);
    EXPECT_EQ(a.strAssignTo2, b.strAssignTo2);
    EXPECT_EQ(a.strUserNumber, b.strUserNumber);
    EXPECT_EQ(a.strCompName, b.strCompName);
    EXPECT_EQ(a.strResCode, b.strResCode);
    EXPECT_EQ(a.strProblem, b.strProblem);
    EXPECT_EQ(a.strResolution, b.strResolution);
    EXPECT_EQ(a.nTimeSpent, b.nTimeSpent);
    EXPECT_EQ(a.udf, b.udf);
    EXPECT_EQ(a.nUDFI1, b.nUDFI1);
    EXPECT_EQ(a.strCmpntType, b.strCmpntType);
    EXPECT_EQ(a.strCmpntID, b.strCmpntID);
    EXPECT_EQ(a.strCmpntDesc, b.strCmpntDesc);
    EXPECT_EQ(a.strCmpntSerNo, b.strCmpntSerNo);
    EXPECT_EQ(a.strDepartment, b.strDepartment);
    EXPECT_EQ(a.strAttachA, b.strAttachA);
    EXPECT_EQ(a.strEscFrom, b.strEscFrom);
    EXPECT_EQ(a.dtEsc, b.dtEsc);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(a.nFlags[i], b.nFlags[i]) << "flag " << i + 1;
    EXPECT_EQ(a.dtCkdOut, b.dtCkdOut);
    EXPECT_EQ(a.strProjDesc, b.strProjDesc);
    EXPECT_EQ(a.strRecType, b.strRecType);
}

class CBTickTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBTick tick;

    void SetUp() override
    {
        // Both files get the same layout, which is why one set of checks can serve the tickets and
        // the archive.
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        ASSERT_EQ(CreateCBTICK((env.dir / "CBARCH").c_str()), 1);
    }
    // Takes the record by value: SaveRecord writes the new number into the copy, so the same
    // source ticket can be saved into several tables.
    long Add(CTicketRecord r, CBTick& table)
    {
        EXPECT_EQ(table.SaveRecord(-1, r), 1);
        return r.nRecNo;
    }
    long Add(const std::string& number, int deleted = 0)
    {
        CTicketRecord r;
        r.strTicketNr = number;
        r.bNew = 1;
        EXPECT_EQ(tick.SaveRecord(-1, r), 1);
        if (deleted) {
            // bNew has to be cleared before the second save, which is meant for the existing
            // record and no longer an append.
            r.bNew = 0;
            r.bChanged = r.bDeleted = 1;
            EXPECT_EQ(tick.SaveRecord(r.nRecNo, r), 1);
        }
        return r.nRecNo;
    }
};

TEST_F(CBTickTest, FullTicketRoundTripInTicketsAndArchive)
{
    const CTicketRecord full = FullTicket("000123");
    CBArch arch;
    // The casts give both entries one type, which the braced list needs. The archive then runs
    // through the same calls as the tickets.
    for (CBTick* table : {static_cast<CBTick*>(&tick), static_cast<CBTick*>(&arch)}) {
        SCOPED_TRACE(table->Alias());
        const long n = Add(full, *table);
        ASSERT_EQ(n, 1);
        CTicketRecord back;
        ASSERT_EQ(table->LoadRecord(n, back), 1);
        EXPECT_EQ(back.bNew, 0);
        EXPECT_EQ(back.nRecNo, 1);
        ExpectSameTicket(back, full);

        // A change through the record keeps the long text whole.
        back.strStatus = "C";
        back.bChanged = 1;
        ASSERT_EQ(table->SaveRecord(n, back), 1);
        CTicketRecord again;
        ASSERT_EQ(table->LoadRecord(n, again), 1);
        EXPECT_EQ(again.strStatus, "C");
        EXPECT_EQ(again.strProblem, full.strProblem);
    }
    // With one ticket in the table, number 5 does not exist, and the load reports 0.
    EXPECT_EQ(tick.LoadRecord(5, *std::make_unique<CTicketRecord>()), 0);
}

TEST_F(CBTickTest, BufferKeepsShortCopiesAndRewritesLongTextsWhole)
{
    const CTicketRecord full = FullTicket("000001");
    Add(full, tick);
    // 0 means success here, while SaveRecord and LoadRecord return 1 for it.
    ASSERT_EQ(tick.ReadDir(0), 0);
    // Reading into the buffer takes just the first 240 characters of the problem, and
    // bProblemLoaded stays 0 to tell that the full text is not in memory.
    EXPECT_EQ(tick.Buffer(CBTick::PROBLEM), full.strProblem.substr(0, 240));
    EXPECT_EQ(tick.nTimeSpent, 123456);
    EXPECT_EQ(tick.bProblemLoaded, 0);
    EXPECT_EQ(tick.Buffer(CBTick::CMPNTID), "0123456789");
    EXPECT_EQ(tick.Buffer(CBTick::CMPNTDESC), std::string(30, 'd'));

    // Rewritten through the buffer without the texts loaded: the memos stay as they are.
    tick.Buffer(CBTick::PRIORITY) = "1";
    ASSERT_EQ(tick.Update(), 0);
    // Loaded, grown past any fixed area and rewritten: kept whole.
    tick.LoadMemos(1, 1);
    EXPECT_EQ(tick.strProblem, full.strProblem);
    tick.strProblem += LongText(9000);
    ASSERT_EQ(tick.Update(), 0);

    CTicketRecord back;
    ASSERT_EQ(tick.LoadRecord(1, back), 1);
    EXPECT_EQ(back.strPriority, "1");
    EXPECT_EQ(back.strProblem, full.strProblem + LongText(9000));
    EXPECT_EQ(back.strResolution, full.strResolution);
}

TEST_F(CBTickTest, FlagsAreReadAndWrittenByTheirCharacters)
{
    struct Case
    {
        const char* stored;
        int flags[7];
        const char* rewritten;
    };
    // Positions 1, 3, 6 and 7 are written as Y or N, positions 4 and 5 as 1 or 0. Lower-case y
    // reads as set and comes back as Y. Positions past the stored text read as 0. In NXY0100 the X
    // is kept as its code but written as 0, giving N0Y01NN.
    const Case cases[] = {
        {"Y", {1, 0, 0, 0, 0, 0, 0}, "Y0N00NN"},
        {"y0n11yy", {1, '0', 0, 1, 1, 1, 1}, "Y0N11YY"},
        {"NXY0100", {0, 'X', 1, 0, 1, 0, 0}, "N0Y01NN"},
        {"", {0, 0, 0, 0, 0, 0, 0}, "N0N00NN"},
        {"NNNN1", {0, 'N', 0, 0, 1, 0, 0}, "N0N01NN"},
    };
    int number = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const long n = Add(std::to_string(++number));
        // Assigns the field directly, since a save through the record could not produce texts such
        // as y0n11yy. The flush writes it before the record is loaded.
        ASSERT_EQ(d4goLow(tick.Table(), n, 0), 0);
        f4assign(d4fieldJ(tick.Table(), CBTick::FLAGS), c.stored);
        ASSERT_EQ(d4flush(tick.Table()), 0);
        CTicketRecord r;
        ASSERT_EQ(tick.LoadRecord(n, r), 1);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(r.nFlags[i], c.flags[i]) << "flag " << i + 1;
        // Without this flag the save would skip the record and the stored text would stay as
        // assigned.
        r.bChanged = 1;
        ASSERT_EQ(tick.SaveRecord(n, r), 1);
        ASSERT_EQ(d4goLow(tick.Table(), n, 0), 0);
        // The field comes back at its full width of 20: seven flags and 13 blanks.
        EXPECT_EQ(std::string(f4str(d4fieldJ(tick.Table(), CBTick::FLAGS))),
                  std::string(c.rewritten) + std::string(13, ' '));
    }
}

TEST_F(CBTickTest, EscalationDefaultsToTheTimeIn)
{
    CTicketRecord r = FullTicket("000200");
    // Takes the escalation date away again, so the buffer read below finds no time for it.
    r.dtEsc = COleDateTime();
    const long n = Add(r, tick);
    ASSERT_EQ(tick.ReadDir(0), 0);
    EXPECT_EQ(tick.Buffer(CBTick::ESCTIME), "");
    tick.Buffer(CBTick::ESCFROM).clear();
    // Update fills the missing escalation from the time in, 6 May 2024 at 9:30, as 20240506 and
    // 0930. The buffer itself receives the values, so they can be checked without reading again.
    ASSERT_EQ(tick.Update(), 0);
    EXPECT_EQ(tick.Buffer(CBTick::ESCDATE), "20240506");
    EXPECT_EQ(tick.Buffer(CBTick::ESCTIME), "0930");
    CTicketRecord back;
    ASSERT_EQ(tick.LoadRecord(n, back), 1);
    EXPECT_EQ(back.dtEsc, r.dtIn);

    // An escalation already set is kept; an empty escalated-from reads as four blanks.
    tick.Buffer(CBTick::ESCTIME) = "1111";
    tick.Buffer(CBTick::ESCDATE) = "20240601";
    ASSERT_EQ(tick.Update(), 0);
    ASSERT_EQ(tick.ReadDir(0), 0);
    EXPECT_EQ(tick.Buffer(CBTick::ESCDATE), "20240601");
    EXPECT_EQ(tick.Buffer(CBTick::ESCFROM), "    ");

    // A blank date in stays blank.
    CTicketRecord blank;
    blank.strTicketNr = "000201";
    blank.bNew = 1;
    ASSERT_EQ(tick.SaveRecord(-1, blank), 1);
    ASSERT_EQ(tick.LoadRecord(blank.nRecNo, back), 1);
    // The date must come back as null and not as some default day.
    EXPECT_EQ(back.dtIn.GetStatus(), COleDateTime::null);
}

TEST_F(CBTickTest, FindNumberIsExact)
{
    EXPECT_EQ(tick.FindNumber("123"), 0); // empty table
    Add("1234");
    // The deleted 123 is stored ahead of the live one, so the search has to pass over it to reach
    // record 3.
    Add("123", 1);
    const long live = Add("123");
    Add("12");
    struct Case
    {
        const char* number;
        int found;
        long recNo;
    };
    // The numbers are prefixes of each other: 1 begins each stored number and 12345 extends one,
    // yet neither is found.
    for (const Case& c : {Case {"123", 1, live}, Case {"1234", 1, 1}, Case {"12", 1, 4},
                          Case {"1", 0, 0}, Case {"12345", 0, 0}}) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(tick.FindNumber(c.number), c.found);
        if (c.found) {
            EXPECT_EQ(tick.GetRecNo(), c.recNo);
        }
    }
    // The search leaves this tag selected, so a walk after it follows ticket-number order.
    EXPECT_EQ(tick.CurrentTag(), "TNr");
    EXPECT_EQ(tick.IsDeleted(2), 1);
    EXPECT_EQ(tick.IsDeleted(1), 0);
    // A record number past the end counts as deleted, so callers treat it like a ticket that is
    // gone.
    EXPECT_EQ(tick.IsDeleted(99), 1);
    EXPECT_EQ(tick.HasCurrentLayout(), 1);
}

TEST_F(CBTickTest, ReadDirPassesOverDeletedTicketsBothWays)
{
    Add("000001");
    Add("000002", 1);
    Add("000003", 1);
    Add("000004");
    std::string forward, backward;
    // 0 reads the first ticket and 1 the next; below, 4 reads the last and 3 the one before. A
    // nonzero result ends the walk.
    for (int rc = tick.ReadDir(0); rc == 0; rc = tick.ReadDir(1))
        forward += tick.Buffer(CBTick::TICKETNR) + ";";
    for (int rc = tick.ReadDir(4); rc == 0; rc = tick.ReadDir(3))
        backward += tick.Buffer(CBTick::TICKETNR) + ";";
    EXPECT_EQ(forward, "000001;000004;");
    EXPECT_EQ(backward, "000004;000001;");
    CBTick supervisor(TableBuild::Supervisor);
    EXPECT_EQ(supervisor.ReadForReport(0), 0);
    EXPECT_EQ(supervisor.ReadForReport(1), 0);
    // The report read loads the full problem text, which ReadDir leaves out.
    EXPECT_EQ(supervisor.bProblemLoaded, 1);
    // Two live tickets were already read, so the next step runs off the end.
    EXPECT_EQ(supervisor.ReadForReport(1), -1);
    EXPECT_EQ(supervisor.ReadForReport(2), -1);
}

TEST_F(CBTickTest, SupervisorFindsAndWalksTicketsByKey)
{
    CBTick sup(TableBuild::Supervisor);
    // A deleted ticket with the same number comes first, and 00012 is a prefix of 000123: the
    // search must skip the one and not mix up the other.
    Add("000123", 1);
    const long live = Add("000123");
    const long shorter = Add("00012");
    Add("000124");
    struct Case
    {
        const char* number;
        int found;
        long recNo;
    };
    for (const Case& c : {Case {"000123", 1, live}, Case {"00012", 1, shorter}, Case {"0001", 0, -1},
                          Case {"000125", 0, -1}}) {
        SCOPED_TRACE(c.number);
        env.boxes.clear();
        EXPECT_EQ(sup.FindTicket(c.number, 1), c.found);
        // Unlike FindNumber, this search leaves the TLoc tag selected, whether it found the ticket
        // or not.
        EXPECT_EQ(sup.CurrentTag(), "TLoc");
        EXPECT_EQ(env.boxes.size(), c.found ? 0u : 1u);
        if (c.found) {
            EXPECT_EQ(sup.nRecNo, c.recNo);
            EXPECT_EQ(sup.Buffer(CBTick::TICKETNR), c.number);
        }
    }
    EXPECT_EQ(sup.FindTicket("999999", 0), 0);

    struct Pad
    {
        std::string in, out;
    };
    // Zeros are added on the left, in place, up to six digits. An empty text becomes 000000, so
    // callers that must refuse empty input have to check before padding.
    for (const Pad& p : {Pad {"42", "000042"}, Pad {"000042", "000042"}, Pad {"123456", "123456"},
                         Pad {"", "000000"}}) {
        std::string text = p.in;
        CBTick::PadTicketNumber(text);
        EXPECT_EQ(text, p.out) << p.in;
    }

    std::string keys;
    // Needed because the searches above left TLoc selected, and the expected list is in
    // ticket-number order.
    sup.SelectTag("TNr");
    for (int rc = sup.ReadKeyFields(0); rc == 0; rc = sup.ReadKeyFields(1))
        keys += sup.Buffer(CBTick::TICKETNR) + ";";
    // Keys compare as text, so 00012 stands before 000123. The deleted 000123 does not show up a
    // second time.
    EXPECT_EQ(keys, "00012;000123;000124;");
    EXPECT_EQ(sup.IsCurrentFormat(), 1);
    EXPECT_EQ(sup.GetTableFolder(), env.dir.str());

    // The supervisor's append does not blank the record: the buffer carries every field.
    ASSERT_EQ(sup.ReadDir(0), 0);
    sup.Buffer(CBTick::TICKETNR) = "000500";
    ASSERT_EQ(sup.AddRec(), 0);
    CTicketRecord copy;
    // An append goes to the end, so the record count is also the new ticket's number.
    ASSERT_EQ(sup.LoadRecord(d4recCountDo2(sup.Table()), copy), 1);
    EXPECT_EQ(copy.strTicketNr, "000500");
}

TEST(CBTickLayout, OlderTablesWithoutTheResponseFieldsReadWhatTheyHave)
{
    DataEnvironment env;
    // 65 fields stop short of RSPNDTIME and 68 include it. Each layout gets its own folder, as
    // both tables are named CBTICK.
    for (const int count : {65, 68}) {
        SCOPED_TRACE(count);
        const std::filesystem::path folder = env.dir / std::to_string(count);
        std::filesystem::create_directories(folder);
        // Has to come before the CBTick below opens its table, because the folder is taken from
        // this global.
        DataEnvironment::SetFolder(g_szTableDir, folder.string());
        std::vector<FIELD4INFO> fields(kTicketFields, kTicketFields + count);
        // The copied part of the list has lost its end mark, and d4create reads fields until it
        // meets a null name.
        fields.push_back({nullptr, 0, 0, 0});
        const TAG4INFO tags[] = {{"TNr", "TICKETNR", ".NOT. DELETED()", 0, 0},
                                 {nullptr, nullptr, nullptr, 0, 0}};
        DATA4* raw = d4create(&g_Code4(), (folder / "CBTICK").c_str(), fields.data(), tags);
        ASSERT_NE(raw, nullptr);
        d4appendStart(raw, 0);
        d4blank(raw);
        f4assign(d4field(raw, "TICKETNR"), "000001");
        f4assign(d4field(raw, "RECTYPE"), "T");
        f4assign(d4field(raw, "EDITBY"), "AB");
        if (count >= 68)
            f4assign(d4field(raw, "RSPNDTIME"), "1234");
        ASSERT_EQ(d4append(raw), 0);
        // Closed before CBTick opens the same file under its own object.
        ASSERT_EQ(d4close(raw), 0);

        CBTick tick;
        ASSERT_EQ(tick.ReadDir(0), 0);
        EXPECT_EQ(tick.Buffer(CBTick::RECTYPE), "T");
        EXPECT_EQ(tick.Buffer(CBTick::EDITBY), "AB");
        // A field the table does not have reads as empty text and is no error.
        EXPECT_EQ(tick.Buffer(CBTick::RSPNDTIME), count >= 68 ? "1234" : "");
        // Writing to the missing field is dropped without making Update fail, and EDITBY beside it
        // is still stored.
        tick.Buffer(CBTick::RSPNDTIME) = "0911";
        tick.Buffer(CBTick::EDITBY) = "CD";
        ASSERT_EQ(tick.Update(), 0);
        ASSERT_EQ(tick.ReadDir(0), 0);
        EXPECT_EQ(tick.Buffer(CBTick::EDITBY), "CD");
        EXPECT_EQ(tick.Buffer(CBTick::RSPNDTIME), count >= 68 ? "0911" : "");
        // With 65 fields the table stays usable but reports itself as not current.
        EXPECT_EQ(tick.HasCurrentLayout(), count >= 68 ? 1 : 0);
        // Neither layout may end the program.
        EXPECT_TRUE(env.exits.empty());
    }
}

// Takes the edit lock of ticket 1 for args[1] once the file args[2] exists; prints the
// holder when it lost.
QV_TEST_CHILD(take_edit_lock)
{
    DataEnvironment::SetFolder(g_szTableDir, args[0]);
    // Waits up to 20 seconds for a record another program holds, so a short collision does not
    // pass for a lost edit lock.
    g_Code4().lockWaitMs = 20000;
    CBTick table;
    // Opens the table before waiting for the signal, which leaves just the attempt itself to run
    // once the file appears.
    table.EnsureOpen();
    while (!std::filesystem::exists(args[2]))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string holder;
    // 1 means the lock was taken. The loser exits with 3, a code of its own, so that the parent
    // can tell it from a program that failed.
    if (table.SetEditBy(1, args[1], &holder) == 1)
        return 0;
    std::printf("%s\n", holder.c_str());
    return 3;
}

TEST_F(CBTickTest, ExactlyOneProgramTakesTheEditLock)
{
    Add("000001");
    const std::string go = (env.dir / "go").string();
    const std::vector<std::string> ids = {"T1", "T2", "T3", "T4", "T5", "T6"};
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    for (const std::string& id : ids)
        children.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("take_edit_lock", {env.dir.str(), id, go})));
    // Gives the children time to reach their wait loop. One that starts later still works, as it
    // finds the file already there.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The file's existence is the signal; its content is not read.
    qvtest::WriteFile(go, "");
    std::vector<std::string> winners, seen;
    // children[i] was started with ids[i], so the index leads from an exit code back to the
    // technician.
    for (size_t i = 0; i < ids.size(); ++i) {
        const qvtest::ProcessResult result = children[i]->Wait();
        if (result.exitCode == 0)
            winners.push_back(ids[i]);
        else {
            ASSERT_EQ(result.exitCode, 3) << result.output;
            seen.push_back(result.output);
        }
    }
    // Asserted before winners[0] is used. Each loser must then name that same winner, which shows
    // that the holder was read after the lock was decided.
    ASSERT_EQ(winners.size(), 1u);
    for (const std::string& output : seen)
        EXPECT_EQ(output, winners[0] + "\n");
    EXPECT_EQ(tick.GetEditBy(1), winners[0]);
}

TEST(CBTickEditLock, TakenOverOnlyFromATechnicianWhoIsOffLine)
{
    // Uses the environment with the sync table, since who may take over a ticket depends on the
    // presence kept there.
    SyncEnvironment env;
    env.MakeDataDirectory();
    CBTick tick;
    CTicketRecord r;
    r.strTicketNr = "000001";
    r.bNew = 1;
    ASSERT_EQ(tick.SaveRecord(-1, r), 1);
    // Records come first: SetOnline returns 0 for an id that has none.
    for (const char* id : {"AB", "CD"})
        ASSERT_EQ(g_CBSync().AddTechRecord(id), 1);
    ASSERT_EQ(g_CBSync().SetOnline("AB", 1), 1);
    ASSERT_EQ(g_CBSync().SetOnline("CD", 1), 1);

    std::string holder;
    EXPECT_EQ(tick.SetEditBy(1, "AB", &holder), 1);
    EXPECT_EQ(tick.SetEditBy(1, "AB", &holder), 1); // again by the holder
    // Refused while AB is online, and the holder's id tells the caller who has the ticket.
    EXPECT_EQ(tick.SetEditBy(1, "CD", &holder), 0);
    EXPECT_EQ(holder, "AB");
    EXPECT_EQ(tick.GetEditBy(1), "AB");
    // AB's program ended without releasing the ticket.
    ASSERT_EQ(g_CBSync().SetOnline("AB", 0), 1);
    EXPECT_EQ(tick.SetEditBy(1, "CD", &holder), 1);
    // The holder is filled on a takeover too, with the previous one. A filled holder therefore
    // does not mean refusal; the result decides.
    EXPECT_EQ(holder, "AB");
    EXPECT_EQ(tick.GetEditBy(1), "CD");
    // An empty id releases the ticket, and the holder argument may be left out.
    EXPECT_EQ(tick.SetEditBy(1, ""), 1);
    EXPECT_EQ(tick.GetEditBy(1), "");
}

} // namespace
