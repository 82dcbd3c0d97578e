// Exchange text files: the field table, export of chosen fields, reading and mapping a file,
// the checks of every cell and the writing of the lines into the tables, on real tables made by
// the system's own creators.
#include "Batch4.h"
#include "CBTick.h"
#include "ExchangeExport.h"
#include "ExchangeFormat.h"
#include "ImportFieldTable.h"
#include "ImportGridData.h"
#include "ImportStream.h"
#include "MaintenanceTestUtil.h"
#include "SyncTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each test a full set of tables in a temporary directory, along with the helpers that fill
// them, export from them and load a text into an import grid.
class ExchangeTest : public ::testing::Test
{
protected:
    SyncEnvironment env;

    // The status lists come first because MakeTables writes the settings to disk, where the qvtool
    // processes of the later tests read them. The codes set here are the ones the status checks
    // accept.
    ExchangeTest()
    {
        SetStatuses(g_SystemSettings.aTicketStatuses, "OC");
        SetStatuses(g_SystemSettings.aUserStatuses, "A");
        SetStatuses(g_SystemSettings.aLocationStatuses, "A");
        SetStatuses(g_SystemSettings.aTechnicianStatuses, "A");
        MakeTables(env.dir.path());
        // The chosen export columns are kept in the shared field table, so a choice made by an
        // earlier test would otherwise carry over.
        ResetColumnSlots();
    }
    // The body of a destructor runs before the members are destroyed, so the tables are closed
    // while env still exists.
    ~ExchangeTest() override { CloseExchangeTables(); }

    // Fills the list from its first entry and sets just the letters. The list must have room for
    // all the codes, since no length is checked.
    static void SetStatuses(StatusListEntry* list, const char* codes)
    {
        for (int i = 0; codes[i]; ++i)
            list[i].cLetter = codes[i];
    }

    // The tables of an exchange, with two technicians, a user and a location, and the counter
    // table, in `folder`, which becomes the data directory.
    void MakeTables(const fs::path& folder)
    {
        fs::create_directories(folder);
        // Tables open from an earlier folder are closed before the folder name changes; the
        // round-trip test calls this a second time for another directory.
        CloseExchangeTables();
        DataEnvironment::SetFolder(g_szTableDir, folder.string());
        UseSyncFolder(folder.string(), 5000);
        // CBARCH is made by the creator of the ticket table, so archived tickets have the
        // structure of live ones.
        for (auto [name, create] : std::vector<std::pair<const char*, int (*)(const char*)>> {
                 {"CBTECH", CreateCBTECH},
                 {"CBUSER", CreateCBUSER},
                 {"CBTICK", CreateCBTICK},
                 {"CBLOC", CreateCBLOC},
                 {"CBVEND", CreateCBVEND},
                 {"CBEQUP", CreateCBEQUP},
                 {"CBCMPNT", CreateCBCMPNT},
                 {"CBARCH", CreateCBTICK},
                 {"CBTRANS", CreateCBTRANS}}) {
            ASSERT_EQ(create((folder / name).c_str()), 1) << name;
        }
        ASSERT_EQ(g_SettingsFile().Write(), 1);
        Append(folder, "CBTECH", {{"HELPDESKID", "BOB"}, {"NAME", "Bob"}});
        Append(folder, "CBTECH", {{"HELPDESKID", "ABCD"}, {"NAME", "Abcd"}});
        // Joe Smith's location, status and priority are the values that later tests expect to see
        // filled into blank cells of lines that update him.
        Append(folder, "CBUSER",
               {{"NAME", "Joe Smith"},
                {"LOCATION", "Main"},
                {"STATUS", "A"},
                {"PRIORITY", "2"},
                {"USERNUMBER", "000007"}});
        Append(folder, "CBLOC", {{"LOCATIONID", "Main"}, {"STATUS", "A"}, {"PRIORITY", "3"}});
        ASSERT_EQ(g_CBSync().Open(), 1);
        // Drops any messages from the setup, so that a test counting boxes sees its own.
        env.boxes.clear();
    }

    // Opens the table with a CODE4 of its own and closes it again, so the record is on disk before
    // the code under test looks. Fields that are not named stay blank.
    static void Append(const fs::path& folder, const char* table,
                       const std::vector<std::pair<const char*, std::string>>& values,
                       bool deleted = false)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (folder / table).c_str());
        ASSERT_NE(d4, nullptr) << table;
        d4appendStart(d4, 0);
        d4blank(d4);
        for (const auto& [name, value] : values)
            f4assignN(d4field(d4, name), value.data(), static_cast<unsigned>(value.size()));
        ASSERT_EQ(d4append(d4), 0);
        // The record has to be appended before it can be marked deleted; the flush then writes the
        // mark.
        if (deleted) {
            d4delete(d4);
            d4flush(d4);
        }
        d4unlock(d4);
        d4close(d4);
    }
    void Append(const char* table, const std::vector<std::pair<const char*, std::string>>& values,
                bool deleted = false)
    {
        Append(g_szTableDir, table, values, deleted);
    }

    // Reads the table afresh from disk. A field stored blank is missing from the record's map,
    // which is why tests check such fields with count() and not at().
    static TableRecordList Records(const char* table)
    {
        return TableRecords((fs::path(g_szTableDir) / table).string());
    }

    // Chooses the fields, writes the file and returns its text. Mode 1 writes the values as they
    // are, mode 0 pads them to their maximum, and withNames adds the two header lines.
    std::string Export(int set, const std::vector<std::string>& captions, int mode = 1,
                       int withNames = 1)
    {
        // Choices add up, so the columns of the previous export are cleared first.
        ResetColumnSlots();
        for (const std::string& caption : captions)
            EXPECT_EQ(ChooseExportField(set, caption), 1) << caption;
        const std::string path = (env.dir / "export.txt").string();
        const ExchangeOutcome outcome = WriteExportFile(path, set, mode, withNames);
        EXPECT_EQ(outcome.nResult, 1) << outcome.strMessage;
        EXPECT_EQ(outcome.strMessage, "File written successfully!");
        return qvtest::ReadFile(path);
    }

    // A file read and set up for the grid; the set from the file unless given.
    ImportGridData Read(const std::string& text, int set = 0)
    {
        const fs::path path = env.dir / "import.txt";
        qvtest::WriteFile(path, text);
        ImportFile file;
        EXPECT_EQ(file.ReadImportFile(path.string()), 1);
        set = set ? set : file.nSet;
        // The header is mapped before the grid is set up, because the grid takes its columns from
        // the file's mapping. Nothing is checked yet: that is left to CheckCells or Validate.
        file.MapHeader(set);
        ImportGridData grid;
        grid.Setup(file, set);
        return grid;
    }

    // Translates a grid column into the caption of its field; an unmapped column has field 0,
    // whose caption is "Skip".
    static std::string Column(const ImportGridData& grid, size_t col)
    {
        const int field = grid.GetColumnField(static_cast<int>(col));
        return ImportFieldTable().at(static_cast<size_t>(field)).szCaption;
    }

    // The cell's error hint after a validation, by column caption.
    static std::string Hint(const ImportGridData& grid, size_t row, const std::string& caption)
    {
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            if (Column(grid, c) != caption)
                continue;
            const ImportField& field = ImportFieldTable().at(
                static_cast<size_t>(grid.GetColumnField(static_cast<int>(c))));
            return ImportErrorHint(grid.rows.at(row).cellInfo[c].nError, field.nMaxLen);
        }
        // A text that no hint equals, so a missing column fails the comparison and names itself.
        return "no column " + caption;
    }

    // Marks a technician on line in the counter table, as a running desk program has.
    void SetOnline(const char* id) { ASSERT_EQ(g_CBSync().SetOnline(id, 1), 1); }
};

// Ten columns; the data lines added to it must give their cells in this order.
const std::string kTicketHead
    = "Set=TICK\r\nFldNames=\"Ticket Number\",\"Taken By\",\"Date In\",\"Time In\",\"Priority\","
      "\"Status\",\"User Name\",\"Location\",\"Problem Desc\",\"Assign To\"\r\n";

// ---- The field table ----

TEST_F(ExchangeTest, FieldTableHoldsEachSetContiguouslyInRisingNumberOrder)
{
    const auto& table = ImportFieldTable();
    // Row 0 doubles as the answer "no such field": a lookup that fails returns 0 and the column is
    // skipped.
    EXPECT_STREQ(table[0].szCaption, "Skip");
    EXPECT_EQ(table[0].nSet, 0);
    std::map<int, int> rowsPerSet;
    // The sets whose block has ended. Meeting one of them again means its rows are not contiguous.
    std::set<int> finished;
    int previousSet = 0, previousNumber = 0;
    size_t end = 0;
    for (size_t i = 1; i < table.size(); ++i) {
        if (table[i].nSet == kSetEnd) {
            end = i;
            break;
        }
        const int set = table[i].nSet;
        if (set != previousSet) {
            EXPECT_FALSE(finished.count(set)) << "set " << set << " is split";
            finished.insert(previousSet);
            // Field numbers start again in each set, so the comparison does too.
            previousNumber = 0;
        }
        EXPECT_GT(table[i].nFieldNr, previousNumber) << table[i].szCaption;
        previousSet = set;
        previousNumber = table[i].nFieldNr;
        ++rowsPerSet[set];
        EXPECT_EQ(table[i].nGridColumn, -1);
        EXPECT_EQ(table[i].nColumnSlot, -1);
    }
    // Row 0 and the 230 rows of the seven sets (40 + 49 + 42 + 25 + 39 + 30 + 5) put the end mark
    // at index 231.
    EXPECT_EQ(end, 231u);
    EXPECT_STREQ(table[end].szCaption, "END");
    EXPECT_EQ(table[end].nFieldNr, 99);
    EXPECT_EQ(rowsPerSet,
              (std::map<int, int> {{1, 40}, {2, 49}, {3, 42}, {4, 25}, {5, 39}, {6, 30}, {14, 5}}));
    for (size_t i = end + 1; i < table.size(); ++i)
        EXPECT_EQ(table[i].nSet, 0);

    // Product and Category carry each other's numbers; the UDF and product groups expand.
    const ImportField& product
        = table[static_cast<size_t>(FindImportField(kSetTickets, "Product"))];
    // The number in the file and the table's own field are separate things: Product is number 19
    // here but still leads to the PRODUCT field.
    EXPECT_EQ(product.nFieldNr, 19);
    EXPECT_EQ(product.nTableField, CBTick::PRODUCT);
    EXPECT_EQ(FindImportFieldNumber(kSetTickets, 20), FindImportField(kSetTickets, "Category"));
    EXPECT_EQ(table[static_cast<size_t>(FindImportField(kSetTickets, "UDFD2"))].nFieldNr, 34);
    EXPECT_EQ(table[static_cast<size_t>(FindImportField(kSetTickets, "UDFD2"))].chType, 'D');
    EXPECT_EQ(table[static_cast<size_t>(FindImportField(kSetUsers, "Serial Number 6"))].nFieldNr,
              22);
    EXPECT_EQ(FindImportField(kSetUsers, "status"), 0); // captions match exactly
}

// ---- Export ----

TEST_F(ExchangeTest, ExportWritesHeaderAndQuotedRowsInTableOrder)
{
    Append("CBTICK",
           {{"TICKETNR", "000001"},
            {"STATUS", "O"},
            {"PROBLEM", "First line\r\nSecond \"quoted\" line"}});
    // A deleted ticket between two live ones must leave no line and must not be counted.
    Append("CBTICK", {{"TICKETNR", "000002"}, {"STATUS", "C"}}, true);
    Append("CBTICK", {{"TICKETNR", "000003"}, {"STATUS", "C"}, {"PROBLEM", "a\nb"}});

    // Chosen as Problem, Status, Ticket Number: written in the table's order.
    const std::string file = Export(kSetTickets, {"Problem Desc", "Status", "Ticket Number"});
    std::vector<long> progress;
    // Export's choice of columns is still in force, so the same fields are written again, this
    // time with a progress callback.
    WriteExportFile((env.dir / "again.txt").string(), kSetTickets, 1, 1,
                    [&](long records) { progress.push_back(records); });
    // One call per record written, with the running total.
    EXPECT_EQ(progress, (std::vector<long> {1, 2}));
    // CR becomes /$$0d and LF becomes /$$0a, so a record always takes one line of the file; a
    // quote inside a value is doubled.
    EXPECT_EQ(file,
              "Set=TICK\r\n"
              "FldNames=\"Ticket Number\",\"Status\",\"Problem Desc\"\r\n"
              "\"000001\",\"O\",\"First line/$$0d/$$0aSecond \"\"quoted\"\" line\"\r\n"
              "\"000003\",\"C\",\"a/$$0ab\"\r\n");

    // Without names both the set line and the names line are left out.
    EXPECT_EQ(Export(kSetTickets, {"Status"}, 1, 0), "\"O\"\r\n\"C\"\r\n");
}

// Rewrites every ticket round after round, giving its category and its problem text the round's
// version together, until told to stop at the end of a round; then leaves the last round's
// number. The text grows and shrinks, so its entry moves as often as it is rewritten in place.
QV_TEST_CHILD(ticket_rewriter)
{
    CODE4 c4;
    // The parent's exports read the same table, so the writer is given a long wait for its locks.
    c4.lockWaitMs = 30000;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    if (!d4)
        return 1;
    const long count = d4recCountDo2(d4);
    long round = 1;
    for (;; ++round) {
        const std::string version = "V" + std::to_string(round);
        for (long n = 1; n <= count; ++n) {
            if (d4goLow(d4, n, 1) != 0)
                return 2;
            // Both fields are changed before the single flush, so a reader that finds two
            // different versions in one ticket has seen half a write.
            f4assign(d4field(d4, "CATEGORY"), version.c_str());
            // After the version and a blank come 710, 1410 or 10 characters: round 1 has 1 * 700 +
            // 10, round 2 has 2 * 700 + 10 and round 3 has 0 * 700 + 10.
            const std::string text = version + " " + std::string(round % 3 * 700 + 10, 'x');
            f4memoAssignN(d4field(d4, "PROBLEM"), text.data(), static_cast<unsigned>(text.size()));
            if (d4flush(d4) != 0)
                return 3;
            // Releasing each ticket lets the exporting process in between two tickets instead of
            // after a whole round.
            d4unlock(d4);
        }
        // Signals the parent after one full round, when no ticket carries V0 any more.
        if (round == 1)
            qvtest::WriteFile(args[1] + ".started", "");
        // Looked at only after a complete round, so at the end each ticket carries the same
        // version.
        if (fs::exists(args[1] + ".stop"))
            break;
    }
    qvtest::WriteFile(args[1] + ".last", std::to_string(round));
    return c4.errorCode == 0 ? 0 : 4;
}

// The versions of category and problem text of each exported line, which must be one.
std::map<std::string, std::string> ExportedVersions(const std::string& file, bool& whole)
{
    std::map<std::string, std::string> versions;
    std::istringstream lines(file);
    whole = true;
    for (std::string line; std::getline(lines, line);) {
        // Each buffer is one larger than the width in the scan format, which leaves room for the
        // closing zero.
        char number[7] = {}, category[16] = {}, text[16] = {};
        // Lines that do not give all three values, such as the two header lines, are passed over.
        if (std::sscanf(line.c_str(), "\"%6[0-9]\",\"%15[V0-9]\",\"%15[V0-9] ", number, category,
                        text)
            != 3)
            continue;
        if (std::string(category) != text) {
            ADD_FAILURE() << "torn ticket: " << line.substr(0, 40);
            whole = false;
        }
        // Keyed by ticket number, so the map's size is the number of different tickets seen.
        versions[number] = category;
    }
    return versions;
}

TEST_F(ExchangeTest, AnExportWhileAnotherProgramRewritesTicketsSeesEachTicketWholeAndLaterTheLastWrite)
{
    // Enough tickets that the writer is still busy with a round while an export passes through the
    // table.
    constexpr int kTickets = 300;
    for (int i = 1; i <= kTickets; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%06d", i);
        Append("CBTICK", {{"TICKETNR", number}, {"CATEGORY", "V0"}, {"PROBLEM", "V0 first"}});
    }
    const std::vector<std::string> fields = {"Ticket Number", "Category", "Problem Desc"};
    bool whole = true;
    // The ticket table is open before the other program starts writing, as in a running
    // supervisor.
    ASSERT_EQ(ExportedVersions(Export(kSetTickets, fields), whole).size(), kTickets);

    // The common beginning of the names of the .started, .stop and .last files through which the
    // two processes talk.
    const std::string signal = (env.dir / "rewriter").string();
    qvtest::ChildProcess child(qvtest::ChildCommand(
        "ticket_rewriter", {(fs::path(g_szTableDir) / "CBTICK").string(), signal}));
    int exports = 0, during = 0;
    // Exports go on until the writer has finished a round and for a while after.
    for (; exports < 20000 && during < 30 && whole; ++exports) {
        // Asked before the export starts, so a counted export ran entirely after the writer's
        // first round.
        const bool writing = fs::exists(signal + ".started");
        EXPECT_EQ(ExportedVersions(Export(kSetTickets, fields), whole).size(), kTickets);
        during += writing ? 1 : 0;
    }
    qvtest::WriteFile(signal + ".stop", "");
    const auto result = child.Wait();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Fewer would mean that the loop ended at its limit or at a torn ticket rather than by seeing
    // enough exports during the writing.
    EXPECT_EQ(during, 30);

    // The writer has ended, so its last version is final. An export that still showed an older one
    // would be reading stale data through the table this process has kept open.
    const std::string last = "V" + qvtest::ReadFile(signal + ".last");
    const auto after = ExportedVersions(Export(kSetTickets, fields), whole);
    ASSERT_EQ(after.size(), kTickets);
    for (const auto& [number, version] : after)
        ASSERT_EQ(version, last) << number;
}

TEST_F(ExchangeTest, FixedModePadsEachValueToItsMaximum)
{
    // Mode 0 without header lines. Name pads to 30, so "Abcd" is followed by 26 blanks and "Bob"
    // by 27.
    const std::string file = Export(kSetTechnicians, {"Help Desk ID", "Name"}, 0, 0);
    // In id order: ABCD gets no space for a maximum of 4, BOB one; names are padded to 30.
    EXPECT_EQ(file,
              "\"ABCD\",\"Abcd\"" + std::string(26, ' ') + "\r\n\"BOB\" ,\"Bob\""
                  + std::string(27, ' ') + "\r\n");
    // The spaces lie outside the quotes, so the values read back as written.
    ImportGridData grid = Read("FldNames=\"Help Desk ID\",\"Name\"\r\n" + file, kSetTechnicians);
    ASSERT_EQ(grid.rows.size(), 2u);
    EXPECT_EQ(grid.rows[0].cells, (std::vector<std::string> {"ABCD", "Abcd"}));
    EXPECT_EQ(grid.rows[1].cells, (std::vector<std::string> {"BOB", "Bob"}));

    // A memo pads against 8000.
    Append("CBTICK", {{"TICKETNR", "000001"}, {"PROBLEM", "xy"}});
    // The two characters of "xy" leave 7998 blanks up to 8000.
    EXPECT_EQ(Export(kSetTickets, {"Problem Desc"}, 0, 0),
              "\"xy\"" + std::string(7998, ' ') + "\r\n");
}

// Compares two ways to the same file: the export with its chosen columns, and a reading of each
// whole record with the same formatting.
TEST_F(ExchangeTest, AnExportReadsEachChosenTicketFieldAsTheWholeRecordReadGivesIt)
{
    // Every field filled with quotes and line breaks, and a ticket left blank (its escalation
    // source reads as four blanks).
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (fs::path(g_szTableDir) / "CBTICK").c_str());
        ASSERT_NE(d4, nullptr);
        for (int ticket = 1; ticket <= 3; ++ticket) {
            d4appendStart(d4, 0);
            d4blank(d4);
            // Ticket 2 is skipped by the loop condition and so stays blank in every field.
            for (int j = 1; ticket != 2 && j <= d4numFields(d4); ++j) {
                FIELD4* f = d4fieldJ(d4, j);
                // The text depends on the field's type: a long one with quotes and breaks for
                // memos, a plain number for numeric fields, and for the others the ticket and the
                // field number around a quote, such as 3"1.
                const std::string text = f4type(f) == 'M'
                    ? "Line " + std::to_string(j) + "\r\n\"quoted\"\n" + std::string(300, 'x')
                    : f4type(f) == 'N' ? std::to_string(j * ticket)
                                       : std::to_string(ticket) + "\"" + std::to_string(j);
                f4assignN(f, text.data(), static_cast<unsigned>(text.size()));
            }
            ASSERT_EQ(d4append(d4), 0);
        }
        d4unlock(d4);
        d4close(d4);
    }
    // Gathered in the table's order, which is also the order in which an export writes its
    // columns.
    std::vector<const ImportField*> rows;
    for (const ImportField& row : ImportFieldTable())
        if (row.nSet == kSetTickets)
            rows.push_back(&row);
    ASSERT_GE(rows.size(), 40u);

    // What the export of these rows gives when every ticket is read whole.
    const auto expected = [&](const std::vector<const ImportField*>& chosen, int mode) {
        std::string file;
        // 0 asks for the first record and 1 for the next; another result than 1 ends the loop.
        for (int rc = ReadExportRecord(kSetTickets, 0); rc == 1;
             rc = ReadExportRecord(kSetTickets, 1)) {
            std::string line;
            // The last argument is the width to pad to, with -1 for none.
            for (const ImportField* row : chosen)
                AppendExchangeValue(line, ImportFieldValue(*row), row->chType == 'M',
                                    mode == 0 ? row->nMaxLen : -1);
            file += line + "\r\n";
        }
        return file;
    };
    // Each field is exported alone and then all of them together, so a field whose reading depends
    // on a neighbour being chosen is caught.
    for (const int mode : {1, 0}) {
        for (const ImportField* row : rows) {
            SCOPED_TRACE(testing::Message() << row->szCaption << " mode " << mode);
            EXPECT_EQ(Export(kSetTickets, {row->szCaption}, mode, 0), expected({row}, mode));
        }
        std::vector<std::string> captions;
        for (const ImportField* row : rows)
            captions.push_back(row->szCaption);
        EXPECT_EQ(Export(kSetTickets, captions, mode, 0), expected(rows, mode));
    }
    // A doubled quote counts towards the padding, and a long text's line breaks are written
    // as their escapes.
    const ImportField& numberRow
        = ImportFieldTable()[static_cast<size_t>(FindImportField(kSetTickets, "Ticket Number"))];
    ASSERT_GT(numberRow.nMaxLen, 4);
    const std::string number = Export(kSetTickets, {"Ticket Number"}, 0, 0);
    const std::string pad(static_cast<size_t>(numberRow.nMaxLen) - 4, ' ');
    // The stored value 1"1 has three characters but counts as four once its quote is doubled, so
    // it gets the maximum less 4 blanks. The blank ticket 2 gets the full maximum, written as pad
    // and four more.
    EXPECT_EQ(number, "\"\"" + pad + "    \r\n\"1\"\"1\"" + pad + "\r\n\"3\"\"1\"" + pad + "\r\n");
    EXPECT_NE(Export(kSetTickets, {"Problem Desc"}).find("Line 23/$$0d/$$0a\"\"quoted\"\"/$$0axx"),
              std::string::npos);
}

TEST_F(ExchangeTest, ExportRefusesWithoutFieldsAndWhileAnyoneIsOnline)
{
    // Starts with nothing chosen, which is refused for the missing fields before anyone is on
    // line.
    ResetColumnSlots();
    const std::string path = (env.dir / "none.txt").string();
    ExchangeOutcome outcome = WriteExportFile(path, kSetUsers, 1, 1);
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "No fields selected");
    // Fields of another set do not count for this one.
    ChooseExportField(kSetTickets, "Status");
    EXPECT_EQ(WriteExportFile(path, kSetUsers, 1, 1).strMessage, "No fields selected");

    ChooseExportField(kSetUsers, "Name");
    SetOnline("BOB");
    outcome = WriteExportFile(path, kSetUsers, 1, 1);
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "Technicians are on-line. Please have everyone log out!");
    // Neither refusal leaves a file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(path));
}

// ---- Reading a file ----

TEST_F(ExchangeTest, DataLinesSplitByTheQuotingRules)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> values;
        char separator = ',';
    };
    // A separator inside quotes belongs to the value and a doubled quote stands for one. Leading
    // blanks in quotes stay while trailing ones go, and a quote that is never closed takes the
    // rest of the line, comma included.
    const Case cases[] = {
        {"\"a\",\"\",\"c\"", {"a", "", "c"}},
        {"a,b,\"c\"", {"a", "b", "c"}},
        {"\"one, two\",three", {"one, two", "three"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"\"\"\",x", {"\"", "x"}},
        {"\"  lead\"   ,\"trail  \"", {"  lead", "trail"}},
        {"\"a,b\";c,d", {"a,b", "c,d"}, ';'},
        {"x,\"open,rest", {"x", "open,rest"}},
    };
    for (const Case& c : cases) {
        ImportFile file;
        file.chSeparator = c.separator;
        std::istringstream in(std::string(c.line) + "\r\n");
        // The steps build on each other: the text is cut into lines, the header lines are
        // recognised, and the lines that remain are split into values.
        file.ReadImportText(in);
        file.ScanHeaderLines();
        file.SplitDataLines();
        ASSERT_EQ(file.lines.size(), 1u) << c.line;
        EXPECT_EQ(file.lines[0].nKind, kLineData) << c.line;
        EXPECT_EQ(file.lines[0].values, c.values) << c.line;
        EXPECT_EQ(file.lines[0].nCount, static_cast<int>(c.values.size()));
    }
}

TEST_F(ExchangeTest, LinesAreJoinedEscapedClassifiedAndSkipped)
{
    ImportFile file;
    std::istringstream in("; a comment\r\n"
                          "ab\r\n"
                          "set=user,\r\n"
                          "\"first\r\n"
                          "second\",\"x\"\n"
                          "\"Name=Joe\",\"x\"\r\n"
                          "\"a\rb\",\"c\"\r\n"
                          "Other=1\r\n"
                          "\"never closed\r\n"
                          "still open\r\n");
    file.ReadImportText(in);
    file.ScanHeaderLines();
    file.SplitDataLines();
    // The comment, the two-character line "ab" and the text whose quote never closes leave no
    // line. What stays is the set line, the joined line, two ignored lines and the one with the
    // lone CR.
    ASSERT_EQ(file.lines.size(), 5u);
    EXPECT_EQ(file.lines[0].nKind, kLineSet);
    EXPECT_EQ(file.nSet, kSetUsers);
    EXPECT_EQ(file.nSetLine, 0);
    EXPECT_EQ(file.lines[1].strText, "\"first/$$0d/$$0asecond\",\"x\"");
    EXPECT_EQ(file.lines[1].values, (std::vector<std::string> {"first/$$0d/$$0asecond", "x"}));
    // "=" among the first 19 characters makes a header line; its key is none of the three.
    EXPECT_EQ(file.lines[2].nKind, kLineIgnored);
    EXPECT_EQ(file.lines[3].values, (std::vector<std::string> {"a/$$0db", "c"}));
    EXPECT_EQ(file.lines[4].nKind, kLineIgnored);
    // The widest data line counts; the set line and the ignored ones do not add to it.
    EXPECT_EQ(file.nImportColumns, 2);

    // The key and the code are read without regard to case and a trailing comma is dropped, while
    // an unknown code gives set 0.
    for (const char* code : {"Set=tick", "SET=Tick,", "Set=EQUP", "Set=NONE"}) {
        ImportFile f;
        std::istringstream line(std::string(code) + "\n");
        f.ReadImportText(line);
        f.ScanHeaderLines();
        const int expected = std::string(code) == "Set=EQUP" ? kSetEquipment
            : std::string(code) == "Set=NONE"                ? 0
                                                             : kSetTickets;
        EXPECT_EQ(f.nSet, expected) << code;
    }
}

TEST_F(ExchangeTest, ColumnsAreNamedByNumbersBeforeNames)
{
    // Numbers decide over names; 19 is Product, whatever the names line says.
    ImportGridData grid = Read("FldNames=\"Ticket Number\",\"Category\",\"Status\"\r\n"
                               "FLDNRS=1,19,\"12\"\r\n"
                               "\"000001\",\"Printer\",\"O\"\r\n",
                               kSetTickets);
    ASSERT_EQ(grid.columns.size(), 3u);
    EXPECT_EQ(Column(grid, 0), "Ticket Number");
    EXPECT_EQ(Column(grid, 1), "Product");
    EXPECT_EQ(Column(grid, 2), "Status");
    ASSERT_EQ(grid.rows.size(), 1u); // header lines never become rows

    // Names match exactly; an unknown one marks its column, a repeated one maps twice.
    grid = Read("FldNames=\"Status\",\"status\",\"Status\"\r\n\"O\",\"O\",\"O\",\"x\"\r\n",
                kSetTickets);
    // Three names and four values: the widest line decides how many columns there are.
    ASSERT_EQ(grid.columns.size(), 4u);
    EXPECT_EQ(Column(grid, 0), "Status");
    EXPECT_EQ(grid.columns[1].nField, 0);
    // A name that matches nothing marks the column as unmatched. The fourth column has no name at
    // all and so is skipped without the mark.
    EXPECT_EQ(grid.columns[1].bUnmatched, 1);
    EXPECT_EQ(Column(grid, 2), "Status");
    EXPECT_EQ(grid.columns[3].bUnmatched, 0);

    // Without header lines every column starts as Skip; shorter lines get blank cells.
    grid = Read("\"a\",\"b\"\r\n\"c\"\r\n", kSetUsers);
    ASSERT_EQ(grid.columns.size(), 2u);
    EXPECT_EQ(grid.columns[0].nField, 0);
    EXPECT_EQ(grid.rows[1].cells, (std::vector<std::string> {"c", ""}));
}

// ---- Validation ----

TEST_F(ExchangeTest, CellChecksSetTheirErrorBits)
{
    // The records the lookups need. The user called Main shares his name with a location, which
    // tests who wins as the owner of equipment.
    Append("CBEQUP", {{"EQUIPID", "PC1"}, {"USER", "Joe Smith"}});
    Append("CBCMPNT", {{"EQUIPID", "PC1"}, {"CID", "RAM1"}});
    Append("CBUSER", {{"NAME", "Main"}});
    struct Case
    {
        int set;
        const char* caption;
        const char* text;
        // The exact value of the cell's error field, so a case fails on a surplus bit as well as
        // on a missing one.
        uint32_t bits;
        const char* after = nullptr; // the cell's text afterwards when it changes
        bool locationNotRequired = false;
    };
    // Errors add up: "OO" is not a status and is longer than its field, so both bits are set. A
    // blank location is at once unknown and missing, unless the setting allows it, in which case
    // the cell turns into the unassigned text.
    const Case cases[] = {
        {kSetTickets, "Date In", "20240229", 0},
        {kSetTickets, "Date In", "20230230", kErrDate},
        {kSetTickets, "Date In", "2024-01-01", kErrDate},
        {kSetTickets, "Date In", "", 0},
        {kSetTickets, "Time In", "0930", 0},
        {kSetTickets, "Time In", "09:30", 0},
        {kSetTickets, "Time In", "930", kErrTime},
        {kSetTickets, "Priority", "5", 0},
        {kSetTickets, "Priority", "6", kErrPriority},
        {kSetTickets, "Status", "O", 0},
        {kSetTickets, "Status", "X", kErrStatus},
        {kSetTickets, "Status", "OO", kErrStatus | kErrTooLong},
        {kSetEquipment, "Status", "anything", 0},
        {kSetTickets, "Taken By", "BOB", 0},
        {kSetTickets, "Taken By", "ZED", kErrTechnician},
        {kSetTickets, "Assign To", "", 0},
        {kSetTickets, "Assign To", "~", 0},
        {kSetTickets, "User Name", "Joe Smith", 0},
        {kSetTickets, "User Name", "", kErrUser},
        {kSetTickets, "Location", "Main", 0},
        {kSetTickets, "Location", "Nowhere", kErrLocation},
        {kSetTickets, "Location", "", kErrLocation | kErrRequired},
        {kSetTickets, "Location", "", 0, kUnassigned, true},
        {kSetTickets, "Location", "~", 0, kUnassigned, true},
        {kSetTickets, "EquipNr", "PC1", 0},
        {kSetTickets, "EquipNr", "PC2", kErrEquipment},
        {kSetTickets, "ComponentID", "RAM1", 0},
        {kSetTickets, "ComponentID", "RAM2", kErrComponent},
        // A ticket need not name equipment; a component must.
        {kSetTickets, "EquipNr", "", 0},
        {kSetTickets, "EquipNr", "~", 0},
        {kSetTickets, "ComponentID", "", 0},
        {kSetComponents, "Equipment ID", "", kErrEquipment},
        {kSetVendors, "Sales", "Y", 0},
        {kSetVendors, "Sales", "y", kErrYesNo},
        {kSetTickets, "Ticket Number", "12", kErrTicketNumber},
        {kSetTickets, "Ticket Number", "1a", kErrTicketNumber},
        {kSetTickets, "Ticket Number", "", 0},
        {kSetEquipment, "User", "", 0, kUnassigned},
        {kSetEquipment, "User", "@Main", 0},
        {kSetEquipment, "User", "Joe Smith", 0},
        {kSetEquipment, "User", "Main", 0}, // a user of that name wins over the location
        {kSetEquipment, "User", "Nobody", kErrOwner},
        {kSetTechnicians, "Help Desk ID", "ABCDE", kErrTooLong},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that one case cannot loosen the next.
        g_SystemSettings.bLocationNotRequired = c.locationNotRequired ? 1 : 0;
        // The second cell has no name above it and so stands for a skipped column, whose shade is
        // checked at the end of the loop.
        ImportGridData grid = Read(
            std::string("FldNames=\"") + c.caption + "\"\r\n\"" + c.text + "\",\"pad\"\r\n", c.set);
        // CheckCells judges a cell by the field of its column, so the columns are mapped first.
        grid.MapFieldColumns();
        grid.CheckCells();
        EXPECT_EQ(grid.rows[0].cellInfo[0].nError, c.bits) << c.caption << " " << c.text;
        EXPECT_EQ(grid.rows[0].cells[0], c.after ? c.after : c.text) << c.caption << " " << c.text;
        EXPECT_EQ(grid.rows[0].cellInfo[1].shade, ImportShade::SkipColumn);
    }

    // Hints: the first message that applies; a failed time alone has none.
    EXPECT_EQ(ImportErrorHint(kErrTechnician | kErrTooLong, 4),
              "Field is too long; Maximum is 4 characters");
    // Several bits give a single hint: here the date's message comes before the user's.
    EXPECT_EQ(ImportErrorHint(kErrUser | kErrDate, 30), "Date is not valid");
    EXPECT_EQ(ImportErrorHint(kErrTime, 5), "");
}

// B12 is the ID of a location and no user has that name, so the check itself rewrites the cell to
// the marked form.
TEST_F(ExchangeTest, LocationIdGivenForAnOwnerIsShownWithTheAtSign)
{
    Append("CBLOC", {{"LOCATIONID", "B12"}});
    ImportGridData grid = Read("FldNames=\"User\"\r\n\"B12\"\r\n", kSetEquipment);
    grid.MapFieldColumns();
    EXPECT_EQ(grid.CheckCells(), 0);
    EXPECT_EQ(grid.rows[0].cells[0], "@B12");
}

TEST_F(ExchangeTest, ValidationAddsRequiredColumnsAndFillsUpdatedRecordsFromTheDatabase)
{
    // One line names a user on file and one a new person, and neither gives the columns that a
    // user must have.
    ImportGridData grid = Read("Set=USER\r\nFldNames=\"Name\",\"Phone\"\r\n"
                               "\"Joe Smith\",\"555\"\r\n\"New Person\",\"556\"\r\n");
    // The first pass fails, yet it has changed the grid: the columns were added and the known
    // user's cells filled.
    EXPECT_EQ(grid.Validate(), 0);
    // Location, Status and Priority were added; the existing user's are filled from the table.
    EXPECT_EQ(grid.nAddedColumns, 3);
    ASSERT_EQ(grid.columns.size(), 5u);
    EXPECT_EQ(Column(grid, 2), "Location");
    EXPECT_EQ(grid.nKeyColumn, 0);
    // The name is the key of this set. A match gives the line the number of its record, while a
    // new line keeps -1.
    EXPECT_NE(grid.rows[0].info.nRecNo, -1);
    // The three added cells come from Joe Smith's stored record; the phone from the file stays.
    EXPECT_EQ(grid.rows[0].cells,
              (std::vector<std::string> {"Joe Smith", "555", "Main", "A", "2"}));
    EXPECT_EQ(grid.rows[0].cellInfo[2].shade, ImportShade::FromDatabase);
    EXPECT_EQ(grid.rows[0].info.bFailed, 0);
    // The new user's blanks fail.
    EXPECT_EQ(grid.rows[1].info.nRecNo, -1);
    EXPECT_EQ(grid.rows[1].info.bFailed, 1);
    EXPECT_EQ(Hint(grid, 1, "Location"), "Required field cannot be blank");
    EXPECT_EQ(Hint(grid, 1, "Status"), "Status not on list");
    EXPECT_EQ(Hint(grid, 1, "Priority"), "Priority not on list");
    EXPECT_EQ(grid.ImportRows().nResult, 0); // never written unvalidated

    // Corrected, it passes.
    grid.rows[1].cells[2] = "Main";
    grid.rows[1].cells[3] = "A";
    grid.rows[1].cells[4] = "1";
    EXPECT_EQ(grid.Validate(), 1);
    // The columns added by the first pass are there now, so a repeated validation adds none.
    EXPECT_EQ(grid.nAddedColumns, 0);
}

TEST_F(ExchangeTest, DatesConvertFromEachFormByPosition)
{
    struct Case
    {
        int format;
        const char* text;
        const char* converted; // nullptr: the conversion fails
    };
    // Years of two digits up to 29 are read as 20xx and from 30 on as 19xx: 12/31/29 gives 2029
    // and 12/31/30 gives 1930. Parts must stand at their fixed places, so 3/15/2024 fails for its
    // missing zero, and an empty text passes unchanged.
    const Case cases[] = {
        {1, "20240229", "20240229"},   {1, "20230229", nullptr},    {2, "2024/03/15", "20240315"},
        {2, "2024-03-15", "20240315"}, {3, "03152024", "20240315"}, {4, "03/15/2024", "20240315"},
        {5, "240315", "20240315"},     {6, "24/03/15", "20240315"}, {7, "031529", "20290315"},
        {8, "12/31/29", "20291231"},   {8, "12/31/30", "19301231"}, {8, "12/31/3", nullptr},
        {4, "3/15/2024", nullptr},     {-1, "20240315", nullptr},   {3, "", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ConvertDate(text, c.format), c.converted ? 1 : 0) << c.format << " " << c.text;
        // A conversion that fails leaves the text as it was.
        EXPECT_EQ(text, c.converted ? c.converted : c.text) << c.format << " " << c.text;
    }

    ImportGridData grid
        = Read("FldNames=\"Date In\"\r\n\"01/02/2024\"\r\n\"13/02/2024\"\r\n", kSetTickets);
    // Set by hand to show that reformatting withdraws the validation, so the grid has to be
    // validated again before it can be written.
    grid.bValidated = 1;
    // Format 4 has the month first: 01/02/2024 becomes 2 January, and 13/02/2024 fails because
    // there is no month 13.
    grid.ReformatDateColumn(0, 4);
    EXPECT_EQ(grid.rows[0].cells[0], "20240102");
    EXPECT_EQ(grid.rows[0].cellInfo[0].nError, 0u);
    EXPECT_EQ(grid.rows[1].cells[0], "13/02/2024");
    EXPECT_EQ(grid.rows[1].cellInfo[0].nError, kErrDate);
    EXPECT_EQ(grid.rows[1].info.bFailed, 1);
    EXPECT_EQ(grid.bValidated, 0);
}

TEST_F(ExchangeTest, PopulateFillsBlankCellsOfUpdatedLinesOnly)
{
    // Ann has a title and no phone. Joe Smith's line brings its own title, and Someone is not on
    // file, so only Ann's blank title can be filled.
    Append("CBUSER", {{"NAME", "Ann"}, {"TITLE", "Boss"}});
    ImportGridData grid = Read("Set=USER\r\nFldNames=\"Name\",\"Title\",\"Phone\"\r\n"
                               "\"Ann\",\"\",\"\"\r\n\"Joe Smith\",\"Clerk\",\"\"\r\n"
                               "\"Someone\",\"\",\"\"\r\n");
    grid.PopulateColumnFromDatabase(1);
    EXPECT_EQ(grid.rows[0].cells[1], "Boss");
    EXPECT_EQ(grid.rows[0].cellInfo[1].shade, ImportShade::FromDatabase);
    EXPECT_EQ(grid.rows[1].cells[1], "Clerk");
    EXPECT_EQ(grid.rows[1].cellInfo[1].shade, ImportShade::Plain);
    EXPECT_EQ(grid.rows[2].cells[1], "");
    grid.PopulateColumnFromDatabase(2); // nothing stored: nothing filled
    EXPECT_EQ(grid.rows[0].cells[2], "");
}

// ---- Saving ----

TEST_F(ExchangeTest, EquipmentOwnersAndComponentsAreStoredInTheirStoredForms)
{
    Append("CBEQUP", {{"EQUIPID", "PC1"}, {"USER", "Joe Smith"}, {"MODEL", "Old"}});
    ImportGridData grid = Read("Set=EQUP\r\nFldNames=\"Equipment ID\",\"User\",\"Model\"\r\n"
                               "\"PC1\",\"Main\",\"New\"\r\n\"PC2\",\"\",\"M2\"\r\n");
    ASSERT_EQ(grid.Validate(), 1);
    // A location given by its plain name is stored with the at sign, which tells it from a user.
    EXPECT_EQ(grid.rows[0].cells[1], "@Main");
    EXPECT_EQ(grid.rows[1].cells[1], kUnassigned);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    auto equipment = Records("CBEQUP");
    ASSERT_EQ(equipment.size(), 2u);
    EXPECT_EQ(equipment[0].at("USER"), "@Main");
    EXPECT_EQ(equipment[0].at("MODEL"), "New");
    EXPECT_EQ(equipment[1].at("EQUIPID"), "PC2");
    // The unassigned text belongs to the grid; the table gets a blank, so the field is missing
    // from the record read back.
    EXPECT_EQ(equipment[1].count("USER"), 0u);

    grid = Read("Set=CMPNT\r\nFldNames=\"Equipment ID\",\"Component ID\",\"Component desc\"\r\n"
                "\"PC1\",\"RAM\",\"8 GB\"\r\n\"PC9\",\"RAM\",\"x\"\r\n");
    EXPECT_EQ(grid.Validate(), 0);
    EXPECT_EQ(Hint(grid, 1, "Equipment ID"), "Equipment ID not found");
    // A skipped line no longer counts in the validation, so the remaining line can be written.
    grid.rows[1].info.bSkip = 1;
    ASSERT_EQ(grid.Validate(), 1);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    grid = Read("Set=CMPNT\r\nFldNames=\"Equipment ID\",\"Component ID\",\"Component desc\"\r\n"
                "\"PC2\",\"RAM\",\"16 GB\"\r\n");
    ASSERT_EQ(grid.Validate(), 1);
    // RAM is found by its component ID although the line names PC2 while the record belongs to
    // PC1. The import therefore moves the component instead of adding a second one.
    EXPECT_EQ(grid.rows[0].info.nRecNo, 1);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    const auto components = Records("CBCMPNT");
    ASSERT_EQ(components.size(), 1u);
    EXPECT_EQ(components[0].at("EQUIPID"), "PC2");
    EXPECT_EQ(components[0].at("CMPNTDESC"), "16 GB");
}

TEST_F(ExchangeTest, TicketLinesAddUnderNewNumbersAndUpdateByShortNumbers)
{
    Append("CBTICK",
           {{"TICKETNR", "000001"},
            {"TAKEN_BY", "BOB"},
            {"STATUS", "O"},
            {"PRIORITY", "2"},
            {"USER_NAME", "Joe Smith"},
            {"LOCATION", "Main"},
            {"PROBLEM", "old problem"},
            {"ASSIGN_TO", "BOB"}});
    // The counter's next number, which the first line below must receive.
    ASSERT_GE(g_CBSync().SetNextTicketNumber(40), 0);
    // Three lines for the three outcomes: a blank number adds, the short number 1 updates, and 77
    // is not on file and fails.
    ImportGridData grid = Read(kTicketHead
                               + "\"\",\"BOB\",\"20240102\",\"09:30\",\"3\",\"O\",\"Joe Smith\","
                                 "\"Main\",\"New/$$0d/$$0aproblem\",\"ABCD\"\r\n"
                                 "\"1\",\"ABCD\",\"\",\"\",\"\",\"C\",\"\",\"\",\"\",\"~\"\r\n"
                                 "\"77\",\"ZED\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\","
                                 "\"Main\",\"x\",\"\"\r\n");
    EXPECT_EQ(grid.Validate(), 0);
    EXPECT_EQ(Hint(grid, 2, "Ticket Number"),
              "Ticket number must be on file for updates or blank for adds");
    EXPECT_EQ(Hint(grid, 2, "Taken By"), "Technician not found");
    // A short number is filled up with zeros to the stored form when it matches a ticket.
    EXPECT_EQ(grid.rows[1].cells[0], "000001");
    grid.rows[2].info.bSkip = 1;
    ASSERT_EQ(grid.Validate(), 1);
    EXPECT_EQ(grid.rows[0].info.nRecNo, -1);
    EXPECT_EQ(grid.rows[1].info.nRecNo, 1);

    const ExchangeOutcome outcome = grid.ImportRows();
    EXPECT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage, "File successfully imported");
    // Counts the lines written; the skipped third one is not among them.
    EXPECT_EQ(outcome.nRecords, 2);
    EXPECT_EQ(env.boxes.size(), 0u); // the caller shows the outcome

    const auto tickets = Records("CBTICK");
    ASSERT_EQ(tickets.size(), 2u);
    // The update: given fields replaced, blanks of required fields kept from the table, the
    // "~" stored as a blank, the problem text kept.
    EXPECT_EQ(tickets[0].at("TAKEN_BY"), "ABCD");
    EXPECT_EQ(tickets[0].at("STATUS"), "C");
    EXPECT_EQ(tickets[0].at("PRIORITY"), "2");
    EXPECT_EQ(tickets[0].at("USER_NAME"), "Joe Smith");
    EXPECT_EQ(tickets[0].at("PROBLEM"), "old problem");
    EXPECT_EQ(tickets[0].count("ASSIGN_TO"), 0u);
    // The new ticket: the counter's number, flag 5, the time as four digits, the memo's line
    // break restored.
    EXPECT_EQ(tickets[1].at("TICKETNR"), "000040");
    ASSERT_GE(tickets[1].at("FLAGS").size(), 5u);
    EXPECT_EQ(tickets[1].at("FLAGS")[4], '1');
    EXPECT_EQ(tickets[1].at("TIME_IN"), "0930");
    EXPECT_EQ(tickets[1].at("DATE_IN"), "20240102");
    EXPECT_EQ(tickets[1].at("PROBLEM"), "New\r\nproblem");
    EXPECT_EQ(tickets[1].at("ASSIGN_TO"), "ABCD");
    // One ticket was added, so the counter moved from 40 to 41; the update drew no number.
    EXPECT_EQ(g_CBSync().NextTicketValue(0), 41);

    // A problem text given for an existing ticket replaces the stored one.
    grid = Read(kTicketHead
                + "\"1\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"Rewritten/$$0d/$$0atext\",\"\"\r\n");
    ASSERT_EQ(grid.Validate(), 1);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    EXPECT_EQ(Records("CBTICK").at(0).at("PROBLEM"), "Rewritten\r\ntext");
    // The status set by the earlier import survives, because this line leaves it blank.
    EXPECT_EQ(Records("CBTICK").at(0).at("STATUS"), "C");

    // No ticket number left: the line is not written and the run says so.
    ASSERT_GE(g_CBSync().SetNextTicketNumber(kMaxTicketNumber + 1), 0);
    grid = Read(
        kTicketHead
        + "\"\",\"BOB\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\",\"Main\",\"x\",\"\"\r\n");
    // Validation draws no number, so the line still passes; the failure comes when the ticket is
    // written.
    ASSERT_EQ(grid.Validate(), 1);
    const ExchangeOutcome failed = grid.ImportRows();
    EXPECT_EQ(failed.nResult, 0);
    EXPECT_EQ(failed.strMessage, "Line 1 could not be saved; 0 lines were imported.");
    EXPECT_EQ(Records("CBTICK").size(), 2u);
}

// A problem text that the grid's escapes would not carry whole: 6,890 characters with 700
// line breaks (each pair ten characters once escaped) and the escape text itself.
std::string ProblemWithManyLineBreaks()
{
    // The text /$$0a stands here as plain characters. Passing it through the grid's escapes would
    // turn it into a real line break.
    std::string text = "Panel shows /$$0a\r\n";
    char line[16];
    for (int i = 1; i < 699; ++i) {
        std::snprintf(line, sizeof line, "%07d\r\n", i);
        text += line;
    }
    // The opening line has 19 characters and the 698 numbered ones 9 each, together 6,301. Another
    // 587 fillers and a last break bring the text to 6,890 characters and 700 breaks.
    text += std::string(6890 - text.size() - 2, 'x') + "\r\n";
    return text;
}

// Updates one ticket step by step and compares the entire record after each import, so a field
// changed by accident fails as surely as one that was not changed.
TEST_F(ExchangeTest, AnUpdateChangesOnlyTheFieldsItsLineGives)
{
    // Escaped, this text would take 12,490 characters: 5,490 plain ones and 700 breaks of ten.
    // That is beyond the 8,000 a long text may have, so it can survive only by staying in the
    // table.
    const std::string problem = ProblemWithManyLineBreaks();
    ASSERT_EQ(problem.size(), 6890u);
    ASSERT_EQ(std::count(problem.begin(), problem.end(), '\n'), 700);
    const std::string resolution = "Replaced the fuser.\r\nThe log said /$$0d twice.";
    Append("CBTICK",
           {{"TICKETNR", "000001"},
            {"TAKEN_BY", "BOB"},
            {"DATE_IN", "20240102"},
            {"TIME_IN", "0930"},
            {"ESCDATE", "20240102"},
            {"ESCTIME", "0930"},
            {"PRIORITY", "2"},
            {"STATUS", "O"},
            {"USER_NAME", "Joe Smith"},
            {"LOCATION", "Main"},
            {"ASSIGN_TO", "BOB"},
            {"SYMPTOM", "Jams"},
            {"PROBLEM", problem},
            {"RESOLUTION", resolution}});
    const fs::path memoFile = fs::path(g_szTableDir) / "CBTICK.DBT";
    // Compared byte for byte after each case: rewriting a memo with the same text could already
    // change the file.
    const std::string memos = qvtest::ReadFile(memoFile);
    // The numeric fields are written as numbers by any rewrite; they are not what is tested.
    const auto record = [] {
        auto r = Records("CBTICK").at(0);
        r.erase("TIME_SPENT");
        r.erase("UDFI1");
        return r;
    };

    struct Case
    {
        const char* name;
        std::string file;
        std::map<std::string, std::string> changed; // an empty value: the field is cleared
    };
    const Case cases[] = {
        {"a status alone",
         "Set=TICK\r\nFldNames=\"Ticket Number\",\"Status\"\r\n\"1\",\"C\"\r\n",
         {{"STATUS", "C"}}},
        {"blank cells of the resolution and of fields that are not required",
         "Set=TICK\r\nFldNames=\"Ticket Number\",\"Resolution Desc\",\"Assign To\",\"Symptom\","
         "\"Problem Desc\",\"Priority\"\r\n\"000001\",\"\",\"\",\"\",\"\",\"4\"\r\n",
         {{"PRIORITY", "4"}}},
        {"a tilde clears its field",
         "Set=TICK\r\nFldNames=\"Ticket Number\",\"Assign To\"\r\n\"1\",\"~\"\r\n",
         {{"ASSIGN_TO", ""}}},
    };
    // The cases run one after another on the same ticket. Each takes the record as the previous
    // one left it and applies its own changes to get the expected one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto expected = record();
        for (const auto& [field, value] : c.changed) {
            // A cleared field is missing from the record that is read back, so it is removed here
            // and not set to an empty text.
            if (value.empty())
                expected.erase(field);
            else
                expected[field] = value;
        }
        ImportGridData grid = Read(c.file);
        ASSERT_EQ(grid.Validate(), 1) << Hint(grid, 0, "Problem Desc");
        // The long texts never came into the grid.
        for (size_t col = 0; col < grid.columns.size(); ++col) {
            if (Column(grid, col) == "Problem Desc" || Column(grid, col) == "Resolution Desc") {
                // The line updates a stored ticket, but its long texts are not filled in from the
                // table, unlike the blank cells of required fields.
                EXPECT_EQ(grid.rows[0].cells[col], "");
            }
        }
        const ExchangeOutcome outcome = grid.ImportRows();
        ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
        // Closed first, so that the records and the memo file are read back from disk with the
        // import's tables out of the way.
        CloseExchangeTables();
        EXPECT_EQ(record(), expected);
        EXPECT_EQ(Records("CBTICK").at(0).at("PROBLEM"), problem);
        EXPECT_EQ(Records("CBTICK").at(0).at("RESOLUTION"), resolution);
        EXPECT_EQ(qvtest::ReadFile(memoFile), memos) << "the memo file was written";
    }

    // A resolution the line gives replaces the stored one and leaves the problem as it was.
    ImportGridData grid = Read("Set=TICK\r\nFldNames=\"Ticket Number\",\"Resolution Desc\"\r\n"
                               "\"1\",\"Cleaned/$$0d/$$0aagain\"\r\n");
    ASSERT_EQ(grid.Validate(), 1);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    CloseExchangeTables();
    EXPECT_EQ(Records("CBTICK").at(0).at("RESOLUTION"), "Cleaned\r\nagain");
    // Replacing one memo must leave the other alone, including the escape text within it.
    EXPECT_EQ(Records("CBTICK").at(0).at("PROBLEM"), problem);
}

TEST_F(ExchangeTest, TheLengthCheckMeasuresTheTextAsItWillBeStored)
{
    struct Case
    {
        std::string text;
        bool tooLong;
    };
    // 8,000 characters are the most a long text takes; a line break is one character stored
    // and five in the file.
    const Case cases[] = {
        {std::string(7000, 'a') + std::string(300, '\n'), false},
        {std::string(8000, 'a'), false},
        {std::string(8001, 'a'), true},
        {std::string(7999, 'a') + "\r\n", true},
    };
    for (const Case& c : cases) {
        std::string cell = EscapeLineBreaks(c.text);
        ImportGridData grid = Read("FldNames=\"Problem Desc\"\r\n\"x\"\r\n", kSetTickets);
        // The cell is set directly in the grid, so that the length check is tested without the
        // file reader.
        grid.rows[0].cells[0] = cell;
        grid.MapFieldColumns();
        grid.CheckCells();
        EXPECT_EQ(grid.rows[0].cellInfo[0].nError, c.tooLong ? kErrTooLong : 0u)
            << c.text.size() << " characters";
    }
}

TEST_F(ExchangeTest, ALocationOwnerThatWouldNotFitWithItsAtSignIsRefusedOnItsLine)
{
    // With the at sign these come to 30 and 31 characters against a maximum of 30. The longer one
    // fits as a location ID and is too long only as an owner.
    const std::string fits(29, 'L'), tooLong(30, 'M');
    Append("CBLOC", {{"LOCATIONID", fits}});
    Append("CBLOC", {{"LOCATIONID", tooLong}});
    const std::string text = "Set=EQUP\r\nFldNames=\"Equipment ID\",\"User\"\r\n\"PC1\",\"" + fits
        + "\"\r\n\"PC2\",\"" + tooLong + "\"\r\n";
    ImportGridData grid = Read(text);
    EXPECT_EQ(grid.Validate(), 0);
    EXPECT_EQ(grid.rows[0].cells[1], "@" + fits);
    EXPECT_EQ(grid.rows[0].info.bFailed, 0);
    EXPECT_EQ(grid.rows[1].info.bFailed, 1);
    EXPECT_EQ(Hint(grid, 1, "User"), "Field is too long; Maximum is 30 characters");

    // The tables and the counter are closed here before another process opens the same directory.
    CloseExchangeTables();
    g_CBSync().Close();
    const std::string in = (env.dir / "owners.txt").string();
    qvtest::WriteFile(in, text);
    const auto r = qvtest::RunProcess({QV_QVTOOL, "import", env.dir.str(), in, "--commit"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 2, User \"@" + tooLong
                            + "\": error 0x0800 Field is too long; Maximum is 30 characters"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("line 1, User"), std::string::npos) << r.output;
    // One failing line keeps the whole file out: PC1, which was valid, is not written either.
    EXPECT_TRUE(Records("CBEQUP").empty());
}

TEST_F(ExchangeTest, NewUsersTakeTheNextUserNumberAndUnassignedLocationsAreStoredBlank)
{
    // Allows users without a location. The blank and the "~" below are then both accepted, and
    // both end as a blank in the table.
    g_SystemSettings.bLocationNotRequired = 1;
    ASSERT_GE(g_CBSync().SetNextUserNumber(12), 0);
    ImportGridData grid
        = Read("Set=USER\r\nFldNames=\"Name\",\"Location\",\"Status\",\"Priority\"\r\n"
               "\"Ann\",\"\",\"A\",\"1\"\r\n\"Joe Smith\",\"~\",\"A\",\"4\"\r\n");
    ASSERT_EQ(grid.Validate(), 1);
    EXPECT_EQ(grid.rows[0].cells[1], kUnassigned);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    const auto users = Records("CBUSER");
    ASSERT_EQ(users.size(), 2u);
    // Joe Smith's record comes first because it was there before; Ann's was appended.
    EXPECT_EQ(users[0].at("USERNUMBER"), "000007"); // an update keeps its number
    EXPECT_EQ(users[0].count("LOCATION"), 0u);
    EXPECT_EQ(users[0].at("PRIORITY"), "4");
    EXPECT_EQ(users[1].at("NAME"), "Ann");
    EXPECT_EQ(users[1].at("USERNUMBER"), "000012");
    EXPECT_EQ(users[1].count("LOCATION"), 0u);
    // One new user moves the counter from 12 to 13, while the update took no number.
    EXPECT_EQ(g_CBSync().NextUserNumber(0), 13);
}

TEST_F(ExchangeTest, VendorLinesAlwaysAddAndImportRefusesWhileAnyoneIsOnline)
{
    Append("CBVEND", {{"NAME", "Acme"}, {"VENDOR_ID", "V1"}});
    ImportGridData grid = Read(
        "Set=VEND\r\nFldNames=\"Name\",\"Vendor ID\",\"Phone Ext\",\"Comment\",\"Comment\"\r\n"
        "\"Acme\",\"V1\",\"12345\",\"left\",\"right\"\r\n");
    ASSERT_EQ(grid.Validate(), 1);
    // A vendor with this name and ID is on file, yet the line is still an addition: this set has
    // no key to match by.
    EXPECT_EQ(grid.rows[0].info.nRecNo, -1);

    SetOnline("BOB");
    ExchangeOutcome outcome = grid.ImportRows();
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "Technicians are on-line. Please have everyone log out!");
    // The refusal comes before the first write, so the table is as it was.
    EXPECT_EQ(Records("CBVEND").size(), 1u);

    ASSERT_EQ(g_CBSync().SetOnline("BOB", 0), 1);
    // The same grid is used again without a new validation: the refusal did not withdraw the
    // earlier one.
    outcome = grid.ImportRows();
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    const auto vendors = Records("CBVEND");
    ASSERT_EQ(vendors.size(), 2u);
    EXPECT_EQ(vendors[1].at("NAME"), "Acme");
    EXPECT_EQ(vendors[1].at("PHONE_EXT"), "1234"); // cut to the field's width
    EXPECT_EQ(vendors[1].at("COMMENT"), "right"); // of two columns of a field the rightmost
}

TEST_F(ExchangeTest, ExportThenImportGivesTheSameRecordsBack)
{
    // Holds what the format has to protect: quotes, a comma, a CR LF pair and a lone LF.
    const std::string problem = "He said \"stop\", twice\r\nthen left\nfor good";
    Append("CBTICK",
           {{"TICKETNR", "000001"},
            {"TAKEN_BY", "BOB"},
            {"DATE_IN", "20240315"},
            {"TIME_IN", "1405"},
            {"PRIORITY", "2"},
            {"STATUS", "O"},
            {"USER_NAME", "Joe Smith"},
            {"LOCATION", "Main"},
            {"PROBLEM", problem},
            {"RESOLUTION", "\"quoted\""},
            {"SYMPTOM", "Slow, \"very\""},
            {"UDFS3", "u3"},
            {"UDFD1", "20231231"},
            {"CATEGORY", "Cat"},
            {"PRODUCT", "Prod"}});
    // Appended after Joe Smith, so Ann is record 1 of the lists below and he is record 0.
    Append("CBUSER",
           {{"NAME", "Ann \"Nan\" Lee"},
            {"LOCATION", "Main"},
            {"STATUS", "A"},
            {"PRIORITY", "1"},
            {"COMMENT", "a, b"},
            {"SERNR_6", "S6"},
            {"UDFD3", "20200101"},
            {"HUB", "H"}});

    std::vector<std::string> ticketFields, userFields;
    for (const ImportField& row : ImportFieldTable()) {
        // A ticket number names a ticket to update, and the other directory has none.
        if (row.nSet == kSetTickets && row.szCaption != std::string("Ticket Number"))
            ticketFields.push_back(row.szCaption);
        if (row.nSet == kSetUsers)
            userFields.push_back(row.szCaption);
    }
    const std::string tickets = Export(kSetTickets, ticketFields);
    const std::string users = Export(kSetUsers, userFields);
    // Taken before MakeTables switches to the second directory, since Records reads from the
    // current one.
    auto before = Records("CBUSER");
    const auto ticketBefore = Records("CBTICK");

    // Into a second data directory with the same people and places.
    MakeTables(env.dir / "other");
    ImportGridData grid = Read(users);
    ASSERT_EQ(grid.Validate(), 1);
    ASSERT_EQ(grid.ImportRows().nResult, 1);
    grid = Read(tickets);
    ASSERT_EQ(grid.Validate(), 1);
    ASSERT_EQ(grid.ImportRows().nResult, 1);

    auto after = Records("CBUSER");
    ASSERT_EQ(after.size(), 2u);
    // Joe Smith updated in place with his own values; Ann added under a new user number.
    EXPECT_EQ(after[0], before[0]);
    // Ann is new in the other directory and gets her number from its counter, so the two numbers
    // may differ.
    before[1].erase("USERNUMBER");
    after[1].erase("USERNUMBER");
    EXPECT_EQ(after[1], before[1]);

    auto ticketAfter = Records("CBTICK");
    ASSERT_EQ(ticketAfter.size(), 1u);
    auto expected = ticketBefore[0];
    for (const char* changed :
         {"TICKETNR", "FLAGS", "ESCDATE", "ESCTIME", "ESCFROM", "TIME_SPENT", "UDFI1"}) {
        // Left out on both sides: values that the import gives a new ticket itself, and the
        // numeric fields, which are written as numbers. The remaining fields must match exactly.
        expected.erase(changed);
        ticketAfter[0].erase(changed);
    }
    EXPECT_EQ(ticketAfter[0], expected);
    EXPECT_EQ(ticketAfter[0].at("PROBLEM"), problem);
}

// ---- qvtool ----

// Adds tickets the way a desk does, each under a number drawn from the counter table, as soon as
// an import has written its first records: the numbers are drawn while it commits, and the
// appends wait for its lock. Arguments: the data directory and how many.
QV_TEST_CHILD(add_tickets_during_import)
{
    // A process of its own, so the folders and the waiting times are set up here again.
    const std::string dir = args.at(0);
    const int count = std::stoi(args.at(1));
    DataEnvironment::SetFolder(g_szTableDir, dir);
    UseSyncFolder(dir, 60000);
    g_Code4().lockWaitMs = 60000;
    CBTick& tick = g_CBTick();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Records in the table are the sign that the import has begun to write. The deadline keeps the
    // child from waiting forever when the import fails; each exit code stands for one place of
    // failure.
    while (tick.GetRecCount() == 0)
        if (std::chrono::steady_clock::now() > deadline)
            return 2;
    for (int i = 0; i < count; ++i) {
        // The number is drawn before the append, so the desk holds a number while it still waits
        // to write its ticket.
        const std::string number = g_CBSync().NextTicketNumber(1);
        if (number.empty())
            return 3;
        // The buffer is cleared in each round, so that nothing from the ticket before slips into
        // the next one.
        tick.ClearBuffer();
        tick.Buffer(CBTick::TICKETNR) = number;
        tick.Buffer(CBTick::TAKEN_BY) = "ABCD";
        tick.Buffer(CBTick::STATUS) = "O";
        tick.Buffer(CBTick::PRIORITY) = "2";
        tick.Buffer(CBTick::USER_NAME) = "Joe Smith";
        tick.Buffer(CBTick::LOCATION) = "Main";
        tick.strProblem = "Added at the desk";
        // Marks the text set above as the current one for AddRec.
        tick.bProblemLoaded = 1;
        if (tick.AddRec() != 0)
            return 4;
    }
    return 0;
}

// The file is longer than one part of the stream, and the line of interest lies in the second
// part. Its number in the messages must still count from the start of the file.
TEST_F(ExchangeTest, QvtoolReadsALongFileInPartsAndKeepsItsLineNumbers)
{
    Append("CBTICK",
           {{"TICKETNR", "000001"},
            {"TAKEN_BY", "BOB"},
            {"STATUS", "O"},
            {"PRIORITY", "2"},
            {"USER_NAME", "Joe Smith"},
            {"LOCATION", "Main"},
            {"PROBLEM", "old problem"}});
    // Number 1 is taken by the ticket above, so new ones begin with 2.
    ASSERT_GE(g_CBSync().SetNextTicketNumber(2), 0);
    CloseExchangeTables();
    g_CBSync().Close();
    const std::string dir = env.dir.str();
    const long lines = static_cast<long>(ImportStream::kRowsPerPart) + 10;
    const long special = static_cast<long>(ImportStream::kRowsPerPart) + 5; // in the second part
    const std::string newLine = "\"\",\"BOB\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\","
                                "\"Main\",\"x\",\"\"\r\n";
    struct Case
    {
        const char* name;
        std::string line; // line `special` of the file
        int exitCode;
        std::vector<std::string> printed;
        size_t tickets; // afterwards
    };
    const std::string at = "line " + std::to_string(special);
    // The order matters: the failing file must leave the table with its single ticket, from which
    // the second case then starts.
    const Case cases[] = {
        {"a failing cell is reported under its line in the file",
         "\"\",\"ZED\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\",\"Main\",\"x\",\"\"\r\n",
         1,
         {at + ", Taken By \"ZED\": error 0x0001 Technician not found", "Validation failed"},
         1},
        {"an update reaches the record it names",
         "\"1\",\"\",\"\",\"\",\"\",\"C\",\"\",\"\",\"\",\"\"\r\n",
         0,
         {at + ": updates record 1", "line " + std::to_string(lines) + ": NEW",
          "File successfully imported"},
         static_cast<size_t>(lines)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = kTicketHead;
        for (long i = 1; i <= lines; ++i)
            text += i == special ? c.line : newLine;
        const std::string in = (env.dir / "long.txt").string();
        qvtest::WriteFile(in, text);
        const auto r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in, "--commit"});
        EXPECT_EQ(r.exitCode, c.exitCode);
        for (const std::string& expected : c.printed)
            EXPECT_NE(r.output.find(expected + "\n"), std::string::npos) << expected;
        const TableRecordList tickets = Records("CBTICK");
        // In the second case one line updates and the other lines - 1 add; with the ticket already
        // there that makes as many tickets as the file has lines.
        ASSERT_EQ(tickets.size(), c.tickets);
        EXPECT_EQ(tickets[0].at("STATUS"), c.exitCode == 0 ? "C" : "O");
        EXPECT_EQ(tickets[0].at("PROBLEM"), "old problem");
        if (tickets.size() > 1) {
            EXPECT_EQ(tickets[1].at("TICKETNR"), "000002");
            char last[24];
            // Numbers run on from 2 over lines - 1 new tickets, so the last equals the count of
            // lines.
            std::snprintf(last, sizeof last, "%06ld", lines);
            EXPECT_EQ(tickets.back().at("TICKETNR"), last);
        }
    }
}

// An import and a desk draw numbers from the same counter at the same time. Afterwards the numbers
// must be unique and without gaps, and the index must agree with the table.
TEST_F(ExchangeTest, QvtoolImportAndADeskAddingTicketsNeverShareANumber)
{
    CloseExchangeTables();
    g_CBSync().Close();
    const std::string dir = env.dir.str();
    // Enough lines for several writes of the import's batch.
    const long lines = 3 * dbase::AppendBatch::kRecordsPerFlush + 17;
    const int added = 5;
    std::string text = kTicketHead;
    char line[160];
    // The line's own number goes into its problem text, so each ticket can be traced to the line
    // it came from.
    for (long i = 1; i <= lines; ++i) {
        std::snprintf(line, sizeof line,
                      "\"\",\"BOB\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\",\"Main\","
                      "\"Problem %ld\",\"\"\r\n",
                      i);
        text += line;
    }
    const std::string in = (env.dir / "many.txt").string();
    qvtest::WriteFile(in, text);

    // Both are started before either is waited for, so that they overlap; the desk itself waits
    // for the first records.
    qvtest::ChildProcess import({QV_QVTOOL, "import", dir, in, "--commit"});
    qvtest::ChildProcess desk(
        qvtest::ChildCommand("add_tickets_during_import", {dir, std::to_string(added)}));
    const qvtest::ProcessResult imported = import.Wait();
    ASSERT_EQ(imported.exitCode, 0) << imported.output.substr(imported.output.size() - 400);
    EXPECT_NE(imported.output.find("File successfully imported"), std::string::npos);
    ASSERT_EQ(desk.Wait().exitCode, 0);

    const TableRecordList tickets = Records("CBTICK");
    // Appends from both sides must all arrive; one overwriting the other would leave fewer.
    ASSERT_EQ(tickets.size(), static_cast<size_t>(lines + added));
    std::set<std::string> numbers, problems;
    long fromDesk = 0;
    for (const auto& ticket : tickets) {
        numbers.insert(ticket.at("TICKETNR"));
        if (ticket.at("PROBLEM") == "Added at the desk")
            ++fromDesk;
        else
            problems.insert(ticket.at("PROBLEM"));
    }
    // No number twice, none skipped, and every line's text in a ticket of its own.
    EXPECT_EQ(numbers.size(), tickets.size());
    // The numbers have six digits with leading zeros, so the set's text order is the numeric
    // order. With first, last and size right, none is missing between them.
    EXPECT_EQ(*numbers.begin(), "000001");
    std::snprintf(line, sizeof line, "%06ld", lines + added);
    EXPECT_EQ(*numbers.rbegin(), line);
    EXPECT_EQ(fromDesk, added);
    EXPECT_EQ(problems.size(), static_cast<size_t>(lines));
    // The counter stands just behind the last number given, whoever drew it.
    EXPECT_EQ(g_CBSync().NextTicketValue(0), lines + added + 1);

    // Every tag holds every record it should, and each number is found by its tag.
    CODE4 c4;
    DATA4* d4 = d4open(&c4, (env.dir / "CBTICK").c_str());
    ASSERT_NE(d4, nullptr);
    for (TAG4* tag = d4tagNext(d4, nullptr); tag; tag = d4tagNext(d4, tag)) {
        // A tag with a filter may rightly hold fewer records, so only tags without one are
        // counted.
        if (t4filter(tag) && *t4filter(tag))
            continue;
        d4tagSelect(d4, tag);
        long entries = 0;
        // Walks the tag's entries from the first to the end; a record missing from the index shows
        // as a short count.
        for (int rc = d4top(d4); rc == 0 && !d4eof(d4); rc = d4skip(d4, 1))
            ++entries;
        EXPECT_EQ(entries, lines + added) << t4alias(tag);
    }
    d4tagSelect(d4, d4tag(d4, "TNr"));
    for (const std::string& number : numbers) {
        ASSERT_EQ(d4seek(d4, number.c_str()), 0) << number;
        // The field comes back padded to its width, so trailing blanks go before the comparison.
        std::string found = f4str(d4field(d4, "TICKETNR"));
        found.erase(found.find_last_not_of(' ') + 1);
        EXPECT_EQ(found, number);
    }
    code4close(&c4);
}

TEST_F(ExchangeTest, QvtoolExportsAndImportsPrintingTheValidation)
{
    CloseExchangeTables();
    g_CBSync().Close();
    const std::string dir = env.dir.str();
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    const std::string out = (env.dir / "techs.txt").string();
    // The captions are asked for in the order Name, Help Desk ID, and the file below still has
    // them in the table's order.
    auto r = qvtest::RunProcess({QV_QVTOOL, "export", dir, "TECH", "Name", "Help Desk ID", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("File written successfully!"), std::string::npos);
    EXPECT_EQ(qvtest::ReadFile(out),
              "Set=TECH\r\nFldNames=\"Help Desk ID\",\"Name\"\r\n"
              "\"ABCD\",\"Abcd\"\r\n\"BOB\",\"Bob\"\r\n");
    // A caption that the set does not have ends the export with an error.
    EXPECT_EQ(qvtest::RunProcess({QV_QVTOOL, "export", dir, "TECH", "Nope", out}).exitCode, 1);

    const std::string in = (env.dir / "in.txt").string();
    // ZED is no technician, so --commit must print the validation and stop before writing.
    qvtest::WriteFile(in,
                      kTicketHead
                          + "\"\",\"ZED\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\","
                            "\"Main\",\"x\",\"\"\r\n");
    r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in, "--commit"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("line 1: NEW"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("line 1, Taken By \"ZED\": error 0x0001 Technician not found"),
              std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("Validation failed"), std::string::npos);

    qvtest::WriteFile(in,
                      "\"\",\"BOB\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\","
                      "\"Main\",\"x\",\"\"\r\n");
    // Without a set line the set is chosen; without names every column is Skip, so the
    // required columns are added and fail blank.
    r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("You must select a database set."), std::string::npos) << r.output;
    r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in, "--set", "TICK"});
    EXPECT_NE(r.output.find("Added new, required columns!"), std::string::npos) << r.output;
    EXPECT_EQ(r.exitCode, 1);

    qvtest::WriteFile(in,
                      kTicketHead
                          + "\"\",\"BOB\",\"20240102\",\"0930\",\"3\",\"O\",\"Joe Smith\","
                            "\"Main\",\"x\",\"\"\r\n");
    // --validate runs the same checks and writes nothing, as the empty table shows; --commit then
    // adds the one ticket from the same file.
    r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in, "--validate"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Validation passed"), std::string::npos);
    EXPECT_EQ(Records("CBTICK").size(), 0u);
    r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in, "--commit"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("File successfully imported"), std::string::npos);
    EXPECT_EQ(Records("CBTICK").size(), 1u);

    // The mark lies in the counter table, so the separate qvtool process sees BOB on line and
    // refuses a file it accepted before.
    SetOnline("BOB");
    g_CBSync().Close();
    r = qvtest::RunProcess({QV_QVTOOL, "import", dir, in, "--commit"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Technicians are on-line. Please have everyone log out!"),
              std::string::npos);
    EXPECT_EQ(Records("CBTICK").size(), 1u);
}

} // namespace
