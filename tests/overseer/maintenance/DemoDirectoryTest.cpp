// The demo directory that `make run` starts on, taken through the supervisor's jobs and exchange
// files as an administrator runs them: real qvtool processes on the real tables.
#include "DemoDirectory.h"
#include "ExchangeFormat.h"
#include "ImportFieldTable.h"
#include "MaintenanceTestUtil.h"
#include "SyncTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo's records, table by table.
using Snapshot = std::map<std::string, TableRecordList>;

class DemoDirectoryTest : public ::testing::Test
{
protected:
    SyncEnvironment env;
    fs::path dir = env.dir / "demo";

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CreateDemoDirectory(dir.string(), error)) << error;
    }

    static qvtest::ProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), QV_QVTOOL);
        return qvtest::RunProcess(args);
    }

    static Snapshot Take(const fs::path& folder)
    {
        Snapshot snapshot;
        for (const char* table : {"CBTECH", "CBLOC", "CBUSER", "CBTICK", "CBARCH"})
            snapshot[table] = TableRecords((folder / table).string());
        return snapshot;
    }

    // qvtool export of every field of the set; the file's text.
    static std::string ExportEveryField(const fs::path& from, const char* code,
                                        const fs::path& file)
    {
        std::vector<std::string> args = {"export", from.string(), code};
        for (const ImportField& row : ImportFieldTable())
            if (row.nSet == ExchangeSetFromCode(code))
                args.push_back(row.szCaption);
        args.push_back(file.string());
        const auto r = Run(args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return qvtest::ReadFile(file);
    }
};

TEST_F(DemoDirectoryTest, EveryMaintenanceJobKeepsEveryDemoRecord)
{
    Snapshot expected = Take(dir);
    ASSERT_EQ(expected["CBTICK"].size(), 4u);
    ASSERT_EQ(expected["CBUSER"].size(), 3u);

    for (const char* job : {"backup", "rebuild", "resync", "structure"}) {
        const auto r = Run({job, dir.string()});
        ASSERT_EQ(r.exitCode, 0) << job << "\n" << r.output;
        EXPECT_EQ(Take(dir), expected) << job;
    }
    // The backup went into the first slot, the rebuild's own into the next.
    EXPECT_EQ(Take(dir / "QVBACKUP" / "A"), expected);
    EXPECT_TRUE(fs::exists(dir / "DBSumm.txt"));

    auto r = Run({"archive", dir.string(), "all-closed"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    TableRecordList& tickets = expected["CBTICK"];
    const auto closed = std::find_if(tickets.begin(), tickets.end(),
                                     [](const auto& ticket) { return ticket.at("STATUS") == "C"; });
    ASSERT_NE(closed, tickets.end());
    expected["CBARCH"].push_back(*closed);
    tickets.erase(closed);
    EXPECT_EQ(Take(dir), expected);

    // Every line of the files names a record on file, which it rewrites with its own values.
    for (const char* set : {"TICK", "USER"}) {
        const std::string exported = ExportEveryField(dir, set, env.dir / "out.txt");
        r = Run({"import", dir.string(), (env.dir / "out.txt").string(), "--commit"});
        ASSERT_EQ(r.exitCode, 0) << set << "\n" << r.output;
        EXPECT_EQ(r.output.find("NEW"), std::string::npos) << r.output;
        EXPECT_EQ(ExportEveryField(dir, set, env.dir / "again.txt"), exported) << set;
    }
    // A rewritten ticket without an escalation takes its time in as the escalation's.
    for (auto& ticket : tickets) {
        ticket["ESCDATE"] = ticket.at("DATE_IN");
        ticket["ESCTIME"] = ticket.at("TIME_IN");
    }
    EXPECT_EQ(Take(dir), expected);
}

TEST_F(DemoDirectoryTest, TicketsWithEveryFieldImportIntoTheDemoWithoutTickets)
{
    // Beside the demo's tickets, which name no equipment, one that fills every field.
    AppendRecord((dir / "CBEQUP").string(), {{"EQUIPID", "PC-7"}, {"USER", "Erin Ford"}});
    AppendRecord((dir / "CBCMPNT").string(), {{"EQUIPID", "PC-7"}, {"CID", "RAM-1"}});
    AppendRecord((dir / "CBTICK").string(),
                 {{"TICKETNR", "000005"},
                  {"TAKEN_BY", "MS"},
                  {"DATE_IN", "20240315"},
                  {"TIME_IN", "1405"},
                  {"ASSIGN_TO", "JD"},
                  {"RESOLVEDBY", "ADM"},
                  {"DATE_OUT", "20240316"},
                  {"TIME_OUT", "0930"},
                  {"PRIORITY", "2"},
                  {"STATUS", "C"},
                  {"REVIEWDATE", "20240320"},
                  {"USERNUMBER", "000003"},
                  {"USER_NAME", "Erin Ford"},
                  {"LOCATION", "BR1"},
                  {"COMP_NAME", "Harbour"},
                  {"PRODUCT", "Laptop"},
                  {"CATEGORY", "Network"},
                  {"SYMPTOM", "Slow, \"very\""},
                  {"RES_CODE", "Fixed"},
                  {"PROBLEM", "No link,\r\nthen \"none\"\nat all"},
                  {"RESOLUTION", "Cable\r\nswapped"},
                  {"UDFS1", "s1"},
                  {"UDFS2", "s2"},
                  {"UDFS3", "s3"},
                  {"UDFS4", "s4"},
                  {"UDFS5", "s5"},
                  {"UDFS6", "s6"},
                  {"UDFS7", "s7"},
                  {"UDFD1", "20240101"},
                  {"UDFD2", "20240229"},
                  {"UDFD3", "20241231"},
                  {"UDFL1", "l1"},
                  {"UDFL2", "l2"},
                  {"EQUIPNR", "PC-7"},
                  {"EQUIPTYPE", "Laptop"},
                  {"CMPNTDESC", "Memory"},
                  {"CMPNTTYPE", "RAM"},
                  {"CMPNTID", "RAM-1"},
                  {"CMPNTSERNO", "SN-42"},
                  {"DEPARTMENT", "SUPPORT"}});
    // The same directory with its tickets removed, the counter table built afresh from it.
    const fs::path empty = env.dir / "empty";
    fs::copy(dir, empty, fs::copy_options::recursive);
    for (const char* name : {"CBTICK.DBF", "CBTICK.DBT", "CBTICK.MDX", "CBSYNC.DBF", "CBSYNC.MDX"})
        ASSERT_TRUE(fs::remove(empty / name)) << name;
    ASSERT_EQ(CreateCBTICK((empty / "CBTICK").c_str()), 1);

    const fs::path file = env.dir / "tickets.txt";
    const std::string exported = ExportEveryField(dir, "TICK", file);
    ImportFile read;
    ASSERT_EQ(read.ReadImportFile(file.string()), 1);
    ASSERT_EQ(read.lines.size(), 7u);
    const std::vector<std::string>& full = read.lines.back().values;
    EXPECT_EQ(std::count(full.begin(), full.end(), ""), 0);

    // The numbers name tickets to update, which the directory does not have; nothing else fails.
    auto r = Run({"import", empty.string(), file.string(), "--validate"});
    EXPECT_EQ(r.exitCode, 1);
    std::istringstream lines(r.output);
    int errors = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("error") == std::string::npos)
            continue;
        ++errors;
        EXPECT_NE(line.find("Ticket Number"), std::string::npos) << line;
    }
    EXPECT_EQ(errors, 5);

    // Without them every line adds a ticket, numbered by the counter in the file's order.
    std::string adds;
    std::istringstream in(exported);
    for (std::string line; std::getline(in, line);)
        adds += (line.rfind("\"0", 0) == 0 ? line.erase(1, 6) : line) + "\n";
    qvtest::WriteFile(file, adds);
    r = Run({"import", empty.string(), file.string(), "--commit"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ExportEveryField(empty, "TICK", env.dir / "again.txt"), exported);
    EXPECT_EQ(TableRecords((empty / "CBTICK").string()).at(4).at("PROBLEM"),
              "No link,\r\nthen \"none\"\nat all");
}

} // namespace
