// Files written by the engine, read back by independent dBASE readers from Debian.
#include "DbaseTestUtil.h"

#include <gtest/gtest.h>

namespace {

// The fixture writes a table through the engine and closes it, and each test hands the path to a
// script run in a separate process. The script prints what it decoded and the test compares the
// whole output, so changing a row in Build changes the expected text of both tests. The directory
// and engine state last for one test, and the XBase test uses them for two builds in turn.
class ReaderTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    TestCode4 c4;

    // Three records of every type, the middle one deleted, a Windows-1252 letter in the first.
    std::string Build(int memoBlock)
    {
        c4.memSizeMemo = memoBlock;
        const std::string path = (dir / "PEOPLE").string();
        DATA4* d4 = d4create(&c4, path.c_str(), kAllTypes, nullptr);
        EXPECT_NE(d4, nullptr);
        struct Row {
            const char* name;
            const char* amount;
            long count;
            const char* due;
            const char* done;
            std::string notes;
        };
        const Row rows[] = {
            {"Ren\xe9", "1234.50", 7, "20261217", "T", "Line one\r\nLine two"},
            {"Deleted", "-1.25", -3, "19991231", "F", std::string(1500, 'x')},
            {"Blank", "", 0, "", "", ""},
        };
        for (const Row& r : rows) {
            d4appendStart(d4, 0);
            d4blank(d4);
            f4assign(d4field(d4, "NAME"), r.name);
            f4assign(d4field(d4, "AMOUNT"), r.amount);
            // A zero count is left unassigned, so the field keeps the blanks of d4blank and
            // dbfread reports None for the "Blank" row, not 0.
            if (r.count)
                f4assignLong(d4field(d4, "COUNT"), r.count);
            f4assign(d4field(d4, "DUE"), r.due);
            f4assign(d4field(d4, "DONE"), r.done);
            f4memoAssignN(d4field(d4, "NOTES"), r.notes.data(), static_cast<unsigned>(r.notes.size()));
            EXPECT_EQ(d4append(d4), 0);
            d4unlock(d4);
        }
        // Record numbers start at 1, so 2 is the middle row. Deleting only marks it, which is why
        // both readers can still print it.
        d4go(d4, 2);
        d4delete(d4);
        d4close(d4);
        return path + ".DBF";
    }
};

TEST_F(ReaderTest, DbfreadReadsTheFieldsValuesAndDeletionMarks)
{
    const std::string dbf = Build(512);
    const char* script = R"(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1252', ignore_missing_memofile=True)
print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields])
for kind, rows in (('live', t.records), ('deleted', t.deleted)):
    for r in rows:
        print(kind, r['NAME'], r['AMOUNT'], r['COUNT'], r['DUE'], r['DONE'])
)";
    const auto result = qvtest::RunProcess({"/usr/bin/python3", "-c", script, dbf});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Live rows come first because the script walks t.records before t.deleted, not in file order.
    // The cp1252 byte E9 comes out as UTF-8 C3 A9.
    EXPECT_EQ(result.output,
              "[('NAME', 'C', 10, 0), ('AMOUNT', 'N', 8, 2), ('COUNT', 'N', 6, 0), ('DUE', 'D', 8, 0), "
              "('DONE', 'L', 1, 0), ('NOTES', 'M', 10, 0)]\n"
              "live Ren\xc3\xa9 1234.5 7 2026-12-17 True\n"
              "live Blank None None None None\n"
              "deleted Deleted -1.25 -3 1999-12-31 False\n");
}

TEST_F(ReaderTest, XBaseReadsTablesAndMemosOfAnyBlockSize)
{
    for (int block : {512, 1536}) {
        SCOPED_TRACE(block);
        const std::string dbf = Build(block);
        const char* script = R"(
use strict; use XBase;
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
for my $i (0 .. $t->last_record) {
  my ($del, @v) = $t->get_record($i);
  my $notes = $v[5] // '';
  print join('|', $del, @v[0..2], $v[3] // '', $v[4] // 'u', length($notes), substr($notes, 0, 8)), "\n";
}
)";
        const auto result = qvtest::RunProcess({"perl", "-e", script, dbf});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // The first memo is 8 + 2 + 8 = 18 bytes, so the CR LF pair must survive. The 1500-byte
        // memo is longer than a 512-byte block but shorter than a 1536-byte one.
        EXPECT_EQ(result.output,
                  "0|Ren\xe9|1234.5|7|20261217|1|18|Line one\n"
                  "1|Deleted|-1.25|-3|19991231|0|1500|xxxxxxxx\n"
                  "0|Blank||||u|0|\n");
        for (const char* ext : {".DBF", ".DBT"})
            std::filesystem::remove(dir / (std::string("PEOPLE") + ext));
    }
}

} // namespace
