// Damaged and unreadable data files met by qvtool's jobs, each job a process of its own on a
// fresh copy of the demo directory: a job that cannot read what it needs fails, names the file,
// exits non-zero and leaves every file it did not mean to change as it was. A damaged index is
// what the rebuild repairs: there the rebuild succeeds and the data comes out whole.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

enum Job { kResync, kStructure, kExport, kImport, kRebuild, kJobCount };
const char* const kJobNames[kJobCount] = {"resync", "structure", "export", "import", "rebuild"};

// What no failed job may print.
const char* const kSuccessTexts[] = {"Resynchronization Successful", "Summary files written",
                                     "File written successfully!", "Validation passed",
                                     "Rebuild Successful"};

uint32_t Get32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

void Put32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

size_t HeaderLength(const std::string& dbf)
{
    return static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
}

size_t RecordLength(const std::string& dbf)
{
    return static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
}

// The damages, each on one file of a data directory.
void CutInARecord(const fs::path& dbf)
{
    const std::string bytes = qvtest::ReadFile(dbf);
    fs::resize_file(dbf, HeaderLength(bytes) + RecordLength(bytes) * 3 / 2);
}

void CountPastTheEnd(const fs::path& dbf)
{
    std::string bytes = qvtest::ReadFile(dbf);
    Put32(bytes, 4, Get32(bytes, 4) + 5);
    qvtest::WriteFile(dbf, bytes);
}

void HeaderWithoutBlockSize(const fs::path& mdx)
{
    std::string bytes = qvtest::ReadFile(mdx);
    bytes.replace(20, 2, std::string(2, '\0'));
    qvtest::WriteFile(mdx, bytes);
}

// Every tag's root node claims more keys than a node holds.
void RootNodesOverfull(const fs::path& mdx)
{
    std::string bytes = qvtest::ReadFile(mdx);
    const uint32_t tags = static_cast<unsigned char>(bytes[28]);
    for (uint32_t t = 0; t < tags; ++t) {
        const uint32_t header = Get32(bytes, 544 + 32 * t);
        const uint32_t root = Get32(bytes, header * 512);
        bytes.replace(root * 512, 2, "\xe7\x03");
    }
    qvtest::WriteFile(mdx, bytes);
}

// The first record's PROBLEM memo names a block far beyond the memo file.
void MemoPastTheEnd(const fs::path& dbf)
{
    std::string bytes = qvtest::ReadFile(dbf);
    size_t offset = 1;
    for (size_t field = 32; bytes[field] != '\r'; field += 32) {
        if (bytes.compare(field, 8, std::string("PROBLEM\0", 8)) == 0)
            break;
        offset += static_cast<unsigned char>(bytes[field + 16]);
    }
    bytes.replace(HeaderLength(bytes) + offset, 10, "     99999");
    qvtest::WriteFile(dbf, bytes);
}

void FolderInItsPlace(const fs::path& file)
{
    fs::remove(file);
    fs::create_directory(file);
}

// Every regular file below a folder with its bytes, by path relative to it.
using Snapshot = std::map<std::string, std::string>;

Snapshot Take(const fs::path& dir)
{
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file())
            continue;
        std::string bytes = qvtest::ReadFile(entry.path());
        // The supervisor lock a rebuild takes and gives back rewrites the counter table's
        // date of last change, and moves its index's change counter on.
        if (entry.path().filename() == "CBSYNC.DBF")
            bytes.replace(1, 3, "   ");
        if (entry.path().filename() == "CBSYNC.MDX" && bytes.size() >= 44)
            bytes.replace(40, 4, "    ");
        files[fs::relative(entry.path(), dir).string()] = std::move(bytes);
    }
    return files;
}

class QvtoolDamageTest : public ::testing::Test
{
protected:
    qvtest::TempDir tmp;
    fs::path demo = tmp / "demo";

    void SetUp() override
    {
        const auto made = Run({"demo-data", demo.string()});
        ASSERT_EQ(made.exitCode, 0) << made.output;
    }

    // A fresh copy of the demo directory.
    fs::path Copy(const std::string& name)
    {
        const fs::path dir = tmp / name;
        fs::copy(demo, dir, fs::copy_options::recursive);
        return dir;
    }

    static qvtest::ProcessResult Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), QV_QVTOOL);
        return qvtest::RunProcess(args);
    }

    // The set's fields as an export writes them, and a file that updates one record of it.
    struct SetFiles
    {
        std::vector<std::string> exportFields;
        std::string importFile;
    };
    static SetFiles Files(const std::string& set)
    {
        if (set == "TICK")
            return {{"Ticket Number", "Problem Desc"},
                    "Set=TICK\r\nFldNames=\"Ticket Number\",\"Status\"\r\n\"000001\",\"O\"\r\n"};
        return {{"Name", "Phone"},
                "Set=USER\r\nFldNames=\"Name\",\"Phone\"\r\n\"Ann Baker\",\"555-0199\"\r\n"};
    }

    qvtest::ProcessResult Export(const fs::path& dir, const std::string& set, const fs::path& out)
    {
        std::vector<std::string> args {"export", dir.string(), set};
        for (const std::string& field : Files(set).exportFields)
            args.push_back(field);
        args.push_back(out.string());
        return Run(args);
    }

    qvtest::ProcessResult RunJob(Job job, const fs::path& dir, const std::string& set)
    {
        switch (job) {
        case kExport:
            return Export(dir, set, tmp / "export.txt");
        case kImport: {
            const fs::path in = tmp / "import.txt";
            qvtest::WriteFile(in, Files(set).importFile);
            return Run({"import", dir.string(), in.string(), "--validate"});
        }
        default:
            return Run({kJobNames[job], dir.string()});
        }
    }
};

TEST_F(QvtoolDamageTest, AJobThatCannotReadItsFilesFailsNamesThemAndChangesNothing)
{
    struct Case
    {
        const char* name;
        const char* file; // the damaged file, which every failure names
        std::function<void(const fs::path& file)> damage;
        const char* set; // what export and import read: TICK or USER
        std::array<bool, kRebuild> fails; // resync, structure, export, import
        bool rebuildRepairs; // the rebuild succeeds and the data reads whole; else it fails too
    };
    const Case cases[] = {
        {"truncated table", "CBTICK.DBF", CutInARecord, "TICK", {true, true, true, true}, false},
        {"record count past the end", "CBUSER.DBF", CountPastTheEnd, "USER",
         {true, true, true, true}, false},
        {"damaged index header", "CBTICK.MDX", HeaderWithoutBlockSize, "TICK",
         {true, true, true, true}, true},
        // The structure report reads no tree.
        {"damaged tag node", "CBUSER.MDX", RootNodesOverfull, "USER", {true, false, true, true},
         true},
        // The resync and the structure report read no memo.
        {"memo reference past the end", "CBTICK.DBT",
         [](const fs::path& file) { MemoPastTheEnd(fs::path(file).replace_extension(".DBF")); },
         "TICK", {false, false, true, true}, false},
        {"unreadable user table (a folder in its place)", "CBUSER.DBF", FolderInItsPlace, "USER",
         {true, true, true, true}, false},
    };

    // What an undamaged directory gives, for the jobs' sanity and the repaired data.
    std::map<std::string, std::string> whole;
    for (const char* set : {"TICK", "USER"}) {
        const fs::path dir = Copy(std::string("whole-") + set);
        for (Job job : {kExport, kImport}) {
            const auto r = RunJob(job, dir, set);
            ASSERT_EQ(r.exitCode, 0) << kJobNames[job] << " " << set << "\n" << r.output;
        }
        whole[set] = qvtest::ReadFile(tmp / "export.txt");
    }

    for (const Case& c : cases) {
        for (int j = 0; j < kJobCount; ++j) {
            const Job job = static_cast<Job>(j);
            SCOPED_TRACE(std::string(c.name) + ", " + kJobNames[job]);
            const fs::path dir = Copy(std::string(c.name).substr(0, 12) + "-" + kJobNames[job]);
            c.damage(dir / c.file);
            const Snapshot before = Take(dir);
            fs::remove(tmp / "export.txt");

            const auto r = RunJob(job, dir, c.set);
            if (job == kRebuild ? c.rebuildRepairs : !c.fails[job]) {
                EXPECT_EQ(r.exitCode, 0) << r.output;
                if (job == kRebuild) {
                    // The rebuild made the index again from the table: the data reads whole.
                    const auto read = Export(dir, c.set, tmp / "export.txt");
                    EXPECT_EQ(read.exitCode, 0) << read.output;
                    EXPECT_EQ(qvtest::ReadFile(tmp / "export.txt"), whole[c.set]);
                }
                continue;
            }
            EXPECT_NE(r.exitCode, 0) << r.output;
            EXPECT_NE(r.output.find(c.file), std::string::npos) << r.output;
            for (const char* success : kSuccessTexts)
                EXPECT_EQ(r.output.find(success), std::string::npos) << r.output;
            EXPECT_FALSE(fs::exists(tmp / "export.txt")) << "no export file that looks whole";
            EXPECT_FALSE(fs::exists(tmp / "export.txt.new"));

            Snapshot after = Take(dir);
            // The rebuild's backup is the one thing it meant to write before it stopped.
            if (job == kRebuild)
                std::erase_if(after, [&](const auto& file) {
                    return file.first.starts_with("QVBACKUP") && !before.contains(file.first);
                });
            EXPECT_EQ(after.size(), before.size());
            for (const auto& [name, bytes] : before) {
                const auto it = after.find(name);
                EXPECT_TRUE(it != after.end() && it->second == bytes) << name << " changed";
            }
            if (job == kResync && std::string(c.file) == "CBUSER.DBF") {
                // The demo's users are numbered up to 000003: the counter was not zeroed.
                const auto next = Run({"next-number", dir.string(), "user"});
                EXPECT_EQ(next.output, "000004\n");
            }
        }
    }
}

} // namespace
