/*
 * Exercises dBASE tables from creation to packing through the d4 and f4 calls, checking results
 * through those calls and, for some tests, against the raw bytes on disk. The fixture gives each
 * test its own directory and context. A record is added by d4appendStart, d4blank, field
 * assignments, d4append and d4unlock, in that order. Some tests hold two handles on one table,
 * change it through one and read it through the other after d4refresh. Failures are read from the
 * context, whose error code some tests clear by hand between calls.
 */
#include "DbaseTestUtil.h"
#include "Schemas.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Members are destroyed in reverse order of declaration, so the context goes before the directory
// that holds its files. Keep dir declared first.
class DbfTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string Path(const char* name) const { return (dir / name).string(); }
};

TEST_F(DbfTest, NewTableHasTheDbaseIvHeaderAndEndMarker)
{
    static const FIELD4INFO fields[] = {{"ID", 'C', 6, 0}, {"QTY", 'N', 8, 0}, {nullptr, 0, 0, 0}};
    DATA4* d4 = d4create(&c4, Path("PARTS").c_str(), fields, nullptr);
    ASSERT_NE(d4, nullptr);
    ASSERT_EQ(d4close(d4), 0);

    const std::string bytes = qvtest::ReadFile(dir / "PARTS.DBF");
    // A 32-byte header, one 32-byte descriptor for each of the two fields, the 0x0D that closes
    // the descriptors and the 0x1A end marker: 98 bytes for a table with no records.
    ASSERT_EQ(bytes.size(), 32u + 2 * 32 + 1 + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x03);
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "record count";
    // The header length is stored low byte first and stops short of the end marker, so it is 32 +
    // 64 + 1 = 97. The casts keep a signed char from sign-extending into the result.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8, 97);
    // A record starts with its one-byte deletion mark, so fields of 6 and 8 make 15 bytes. Only
    // the low byte of the length is looked at.
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]), 1 + 6 + 8);
    // The explicit length of 3 keeps the zero after the name in the comparison; without it the
    // literal would end at "ID".
    EXPECT_EQ(bytes.substr(32, 3), std::string("ID\0", 3));
    EXPECT_EQ(bytes[32 + 11], 'C');
    EXPECT_EQ(bytes[64 + 11], 'N');
    EXPECT_EQ(static_cast<unsigned char>(bytes[64 + 16]), 8);
    EXPECT_EQ(bytes[96], 0x0D);
    EXPECT_EQ(bytes[97], 0x1A);
}

TEST_F(DbfTest, EveryFieldTypeRoundTripsThroughTheFile)
{
    DATA4* d4 = d4create(&c4, Path("ALL").c_str(), kAllTypes, nullptr);
    ASSERT_NE(d4, nullptr);
    struct Row {
        const char* name;
        double amount;
        long count;
        const char* due;
        const char* done;
    };
    const Row rows[] = {
        {"Anna", 12.5, 42, "20261217", "T"},
        {"", 0, 0, "", ""},                         // blank values
        {"Longer than ten", -3.25, -12345, "19991231", "F"}, // cut to the width
    };
    for (const Row& r : rows) {
        ASSERT_EQ(d4appendStart(d4, 0), 0);
        d4blank(d4);
        f4assign(d4field(d4, "NAME"), r.name);
        // The numeric fields of the blank row are left as d4blank made them. Assigning 0 would
        // store a digit, and the checks below expect eight spaces in AMOUNT that still read back
        // as blank.
        if (*r.name) {
            f4assignDouble(d4field(d4, "AMOUNT"), r.amount);
            f4assignLong(d4field(d4, "COUNT"), r.count);
        }
        f4assign(d4field(d4, "DUE"), r.due);
        f4assign(d4field(d4, "DONE"), r.done);
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    d4close(d4);

    d4 = d4open(&c4, Path("all").c_str()); // any case
    ASSERT_NE(d4, nullptr);
    EXPECT_EQ(d4recCountDo2(d4), 3);
    EXPECT_EQ(d4numFields(d4), 6);
    // The deletion mark, then NAME, AMOUNT, COUNT, DUE, DONE and NOTES: 44 bytes. The memo field
    // takes 10 bytes in the record whatever the length of its text.
    EXPECT_EQ(d4recWidthLow(d4), 1 + 10 + 8 + 6 + 8 + 1 + 10);

    ASSERT_EQ(d4top(d4), 0);
    EXPECT_EQ(FieldText(d4, "NAME"), "Anna      ");
    EXPECT_EQ(FieldText(d4, "AMOUNT"), "   12.50");
    EXPECT_DOUBLE_EQ(f4double(d4field(d4, "AMOUNT")), 12.5);
    EXPECT_EQ(f4long(d4field(d4, "COUNT")), 42);
    EXPECT_EQ(FieldText(d4, "DUE"), "20261217");
    EXPECT_TRUE(f4true(d4field(d4, "DONE")));

    ASSERT_EQ(d4skip(d4, 1), 0);
    EXPECT_EQ(FieldText(d4, "NAME"), std::string(10, ' '));
    EXPECT_EQ(FieldText(d4, "AMOUNT"), std::string(8, ' '));
    EXPECT_EQ(f4long(d4field(d4, "COUNT")), 0);
    EXPECT_EQ(FieldText(d4, "DUE"), std::string(8, ' '));
    EXPECT_FALSE(f4true(d4field(d4, "DONE")));
    EXPECT_EQ(f4memoLen(d4field(d4, "NOTES")), 0u);

    ASSERT_EQ(d4skip(d4, 1), 0);
    EXPECT_EQ(FieldText(d4, "NAME"), "Longer tha");
    EXPECT_EQ(FieldText(d4, "AMOUNT"), "   -3.25");
    EXPECT_EQ(f4long(d4field(d4, "COUNT")), -12345);
    EXPECT_FALSE(f4true(d4field(d4, "DONE")));
    EXPECT_TRUE(c4.messages.empty());
}

TEST_F(DbfTest, NumbersTooWideForTheFieldBecomeAsterisks)
{
    // Four places cannot hold the six digits of 123456, so the field is filled with asterisks,
    // which read back as 0. Text given to a numeric field is stripped of its blanks and set to the
    // right, so " 77 " is stored as "  77".
    static const FIELD4INFO fields[] = {{"N", 'N', 4, 0}, {nullptr, 0, 0, 0}};
    DATA4* d4 = d4create(&c4, Path("NUM").c_str(), fields, nullptr);
    d4appendStart(d4, 0);
    d4blank(d4);
    f4assignLong(d4field(d4, "N"), 123456);
    EXPECT_EQ(FieldText(d4, "N"), "****");
    EXPECT_EQ(f4long(d4field(d4, "N")), 0);
    f4assign(d4field(d4, "N"), " 77 ");
    EXPECT_EQ(FieldText(d4, "N"), "  77");
}

TEST_F(DbfTest, WalkingGoesFromTopToEofAndBackToBof)
{
    static const FIELD4INFO fields[] = {{"V", 'N', 5, 0}, {nullptr, 0, 0, 0}};
    DATA4* d4 = d4create(&c4, Path("WALK").c_str(), fields, nullptr);
    EXPECT_EQ(d4top(d4), r4eof) << "an empty table has no top record";
    EXPECT_TRUE(d4eof(d4));
    for (long i = 1; i <= 5; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assignLong(d4field(d4, "V"), i * 10);
        ASSERT_EQ(d4append(d4), 0);
        EXPECT_EQ(d4recNoLow(d4), i);
        d4unlock(d4);
    }
    long sum = 0;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        sum += f4long(d4field(d4, "V"));
    EXPECT_EQ(sum, 150);
    EXPECT_TRUE(d4eof(d4));
    // Past the end, the record number is one more than the record count, here 5 + 1.
    EXPECT_EQ(d4recNoLow(d4), 6);

    EXPECT_EQ(d4skip(d4, -1), 0) << "back from the end is the last record";
    EXPECT_EQ(d4recNoLow(d4), 5);
    EXPECT_EQ(d4bottom(d4), 0);
    EXPECT_EQ(f4long(d4field(d4, "V")), 50);
    d4top(d4);
    // Stepping back from the first record reports r4bof but leaves the table on record 1, unlike
    // the end, which has a position of its own after the last record.
    EXPECT_EQ(d4skip(d4, -1), r4bof);
    EXPECT_EQ(d4recNoLow(d4), 1);
    EXPECT_EQ(d4go(d4, 3), 0);
    EXPECT_EQ(f4long(d4field(d4, "V")), 30);
    // Record 9 lies beyond the five that exist, which d4go reports by its result.
    EXPECT_EQ(d4go(d4, 9), r4entry);
}

TEST_F(DbfTest, AWalkFromTheLastRecordToTheFirstReadsEveryRecordAsWritten)
{
    // Enough records for several reads of the records before the current one.
    static const FIELD4INFO fields[] = {{"V", 'N', 7, 0}, {nullptr, 0, 0, 0}};
    constexpr long kCount = 5000;
    DATA4* d4 = d4create(&c4, Path("BACK").c_str(), fields, nullptr);
    for (long i = 1; i <= kCount; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assignLong(d4field(d4, "V"), i);
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    d4close(d4);
    DATA4* reader = d4open(&c4, Path("BACK").c_str());
    DATA4* writer = d4open(&c4, Path("BACK").c_str());
    ASSERT_TRUE(reader && writer);
    // Walked back part of the way, the reader is told of a change another open wrote before it.
    long expected = kCount;
    int rc = d4bottom(reader);
    // The loop reads records 5000 down to 4001 and leaves the reader standing on 4000 with
    // expected at 4000. The record changed next, 3999, is therefore the very one the reader steps
    // to after the refresh, where a copy read ahead would show the old value.
    for (; rc == 0 && expected > 4000; rc = d4skip(reader, -1), --expected)
        ASSERT_EQ(f4long(d4field(reader, "V")), expected);
    ASSERT_EQ(d4go(writer, 3999), 0);
    f4assignLong(d4field(writer, "V"), -1);
    ASSERT_EQ(d4flush(writer), 0);
    d4refresh(reader);
    for (; rc == 0; rc = d4skip(reader, -1), --expected)
        ASSERT_EQ(f4long(d4field(reader, "V")), expected == 3999 ? -1 : expected) << expected;
    EXPECT_EQ(rc, r4bof);
    EXPECT_EQ(expected, 0);
    // Forwards again from the first record.
    long sum = 0;
    for (rc = d4top(reader); rc == 0; rc = d4skip(reader, 1))
        sum += f4long(d4field(reader, "V"));
    // The sum of 1 to 5000 is 12502500. Record 3999 now holds -1, so its old value comes off and
    // -1 is added, which gives 12498500.
    EXPECT_EQ(sum, kCount * (kCount + 1) / 2 - 3999 - 1);
    d4close(writer);
    d4close(reader);
}

TEST_F(DbfTest, RewriteDeleteAndRecallAreWrittenOnFlushOrMove)
{
    static const FIELD4INFO fields[] = {{"NAME", 'C', 8, 0}, {nullptr, 0, 0, 0}};
    DATA4* d4 = d4create(&c4, Path("RW").c_str(), fields, nullptr);
    for (const char* name : {"one", "two", "three"}) {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assign(d4field(d4, "NAME"), name);
        d4append(d4);
        d4unlock(d4);
    }
    // The rewrite of record 2 is written by an explicit flush, the deletion of record 3 by the
    // move to the top. The second handle is opened only after both, so it can learn of them from
    // the file alone.
    d4go(d4, 2);
    f4assign(d4field(d4, "NAME"), "TWO");
    ASSERT_EQ(d4flush(d4), 0);
    d4unlock(d4);
    d4go(d4, 3);
    d4delete(d4);
    d4top(d4); // moving writes the mark

    DATA4* other = d4open(&c4, Path("RW").c_str());
    ASSERT_NE(other, nullptr);
    d4go(other, 2);
    EXPECT_EQ(Trimmed(FieldText(other, "NAME")), "TWO");
    d4go(other, 3);
    EXPECT_TRUE(d4deleted(other));
    d4recall(other);
    d4unlock(other);
    // The first handle has been on record 3 before, so it must refresh before it goes there again
    // to see the mark the other handle took off.
    d4refresh(d4);
    d4go(d4, 3);
    EXPECT_FALSE(d4deleted(d4));
}

TEST_F(DbfTest, PackRemovesDeletedRecordsAndShortensTheFile)
{
    static const FIELD4INFO fields[] = {{"V", 'N', 4, 0}, {nullptr, 0, 0, 0}};
    DATA4* d4 = d4create(&c4, Path("PACK").c_str(), fields, nullptr);
    for (long i = 1; i <= 10; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assignLong(d4field(d4, "V"), i);
        d4append(d4);
        d4unlock(d4);
        // The record just appended is still the current one, so the mark falls on records 3, 6 and
        // 9.
        if (i % 3 == 0)
            d4delete(d4);
    }
    d4unlock(d4);
    ASSERT_EQ(d4pack(d4), 0);
    EXPECT_EQ(d4recCountDo2(d4), 7);
    std::string values;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        values += std::to_string(f4long(d4field(d4, "V"))) + ",";
    EXPECT_EQ(values, "1,2,4,5,7,8,10,");
    const auto bytes = qvtest::ReadFile(dir / "PACK.DBF");
    // Seven records of 5 bytes, a deletion mark and four digits each, follow 65 bytes of header,
    // and the end marker makes 101. A pack that moved the records but did not cut the file would
    // leave it longer.
    EXPECT_EQ(bytes.size(), 32u + 32 + 1 + 7 * 5 + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
}

// What a reader sees of the whole table: each record's number, deletion mark, a field that no
// tag holds and the problem text.
std::vector<std::string> Seen(DATA4* d4)
{
    // Rows come in the order of the selected tag, or in record order when none is selected, as in
    // the test below. A deleted record 10 shows as "10*Example Ltd|" followed by its text. The
    // walk leaves the table at its end.
    std::vector<std::string> rows;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        rows.push_back(std::to_string(d4recNoLow(d4)) + (d4deleted(d4) ? "*" : " ")
                       + Trimmed(FieldText(d4, "COMP_NAME")) + "|"
                       + std::string(f4memoView(d4field(d4, "PROBLEM"))));
    return rows;
}

// A reader keeps what it read, records ahead and their texts, for as long as the table does not
// change; every kind of change another open makes must show after the reader's next refresh.
TEST_F(DbfTest, ARefreshedReaderSeesEveryKindOfChangeAnotherOpenMade)
{
    const struct {
        const char* change;
        std::function<void(DATA4*)> make;
    } cases[] = {
        {"a field in no tag rewritten",
         [](DATA4* w) {
             d4go(w, 7);
             f4assign(d4field(w, "COMP_NAME"), "Changed Ltd");
             d4flush(w);
         }},
        {"a text rewritten in its own blocks",
         [](DATA4* w) {
             d4go(w, 8);
             f4memoAssign(d4field(w, "PROBLEM"), "short");
             d4flush(w);
         }},
        {"a text grown into new blocks",
         [](DATA4* w) {
             d4go(w, 9);
             f4memoAssign(d4field(w, "PROBLEM"), std::string(3000, 'g').c_str());
             d4flush(w);
         }},
        {"a record deleted",
         [](DATA4* w) {
             d4go(w, 10);
             d4delete(w);
             d4flush(w);
         }},
        {"a record appended",
         [](DATA4* w) {
             d4appendStart(w, 0);
             d4blank(w);
             f4assign(d4field(w, "TICKETNR"), "999999");
             f4memoAssign(d4field(w, "PROBLEM"), "appended");
             d4append(w);
         }},
        {"the table packed",
         [](DATA4* w) {
             // The deletion is flushed and the record unlocked before the pack. The records after
             // number 2 then move down by one, so a reader that trusted its old copies would show
             // wrong numbers as well as a record too many.
             d4go(w, 2);
             d4delete(w);
             d4flush(w);
             d4unlock(w);
             d4pack(w);
         }},
        {"the texts compressed",
         [](DATA4* w) {
             d4go(w, 3);
             f4memoAssign(d4field(w, "PROBLEM"), std::string(2000, 'c').c_str());
             d4flush(w);
             d4unlock(w);
             d4memoCompress(w);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // The pointer difference gives the case's index, which works only because c is a reference
        // into the array. Each case gets a table of its own, T0 to T6, so no change carries over
        // into the next.
        const std::string path = Path(("T" + std::to_string(&c - cases)).c_str());
        DATA4* d4 = d4create(&c4, path.c_str(), kTicketFields, kTicketTags);
        ASSERT_NE(d4, nullptr) << c4.errorText;
        for (int i = 1; i <= 40; ++i) {
            d4appendStart(d4, 0);
            d4blank(d4);
            char nr[8];
            std::snprintf(nr, sizeof nr, "%06d", i);
            f4assign(d4field(d4, "TICKETNR"), nr);
            f4assign(d4field(d4, "COMP_NAME"), "Example Ltd");
            // Text lengths grow with the record number, 14 + 20 * i bytes, so record 8 has 174
            // bytes for "short" to replace, and record 9 has 194 before it grows to 3000.
            f4memoAssign(d4field(d4, "PROBLEM"), ("text of " + std::string(nr) + std::string(i * 20, 'x')).c_str());
            ASSERT_EQ(d4append(d4), 0);
        }
        d4unlock(d4);
        // The reader walks twice, so that its second walk reads the texts ahead with the records.
        TestCode4 readerContext;
        // The reader has a context of its own, so its errors are told apart from the writer's when
        // both codes are checked below.
        DATA4* reader = d4open(&readerContext, path.c_str());
        ASSERT_NE(reader, nullptr);
        Seen(reader);
        d4refresh(reader);
        // Both handles must agree before the change; otherwise a difference afterwards would say
        // nothing about the refresh.
        ASSERT_EQ(Seen(reader), Seen(d4));

        c.make(d4);
        d4unlock(d4);
        ASSERT_EQ(c4.errorCode, 0) << c4.errorText;
        d4refresh(reader);
        EXPECT_EQ(Seen(reader), Seen(d4));
        EXPECT_EQ(readerContext.errorCode, 0) << readerContext.errorText;
        d4close(d4);
    }
}

TEST_F(DbfTest, CreateRefusesToReplaceATableInAnyCase)
{
    static const FIELD4INFO fields[] = {{"A", 'C', 1, 0}, {nullptr, 0, 0, 0}};
    ASSERT_NE(d4create(&c4, Path("KEEP").c_str(), fields, nullptr), nullptr);
    code4close(&c4);
    // The bytes are taken after code4close, when the first table is closed, so that the comparison
    // at the end shows whether the refused creation touched the file.
    const auto before = qvtest::ReadFile(dir / "KEEP.DBF");
    EXPECT_EQ(d4create(&c4, Path("keep").c_str(), fields, nullptr), nullptr);
    EXPECT_LT(c4.errorCode, 0);
    EXPECT_EQ(qvtest::ReadFile(dir / "KEEP.DBF"), before);
}

TEST_F(DbfTest, InvalidFieldListsAreRefused)
{
    // In turn: a name of 11 characters where dBASE allows 10, an unknown type, a width of zero,
    // and a numeric field that is too wide.
    const FIELD4INFO cases[][2] = {
        {{"TOOLONGNAME", 'C', 5, 0}, {nullptr, 0, 0, 0}},
        {{"X", 'Q', 5, 0}, {nullptr, 0, 0, 0}},
        {{"X", 'C', 0, 0}, {nullptr, 0, 0, 0}},
        {{"X", 'N', 25, 0}, {nullptr, 0, 0, 0}},
    };
    int i = 0;
    for (const auto& fields : cases) {
        SCOPED_TRACE(i);
        const std::string name = Path(("BAD" + std::to_string(i++)).c_str());
        EXPECT_EQ(d4create(&c4, name.c_str(), fields, nullptr), nullptr);
        EXPECT_FALSE(fs::exists(name + ".DBF"));
        c4.errorCode = 0;
    }
}

TEST_F(DbfTest, OpenFindsTablesThroughBackslashesAndOtherCase)
{
    static const FIELD4INFO fields[] = {{"A", 'C', 1, 0}, {nullptr, 0, 0, 0}};
    fs::create_directory(dir / "Data");
    ASSERT_NE(d4create(&c4, (dir / "Data" / "CBTICK").c_str(), fields, nullptr), nullptr);
    code4close(&c4);
    // Directory and file both differ in case from what is on disk, and the separators are
    // backslashes. The alias keeps the spelling of the path given to d4open, not that of the file.
    std::string windowsStyle = dir.str() + "\\data\\CBTick";
    DATA4* d4 = d4open(&c4, windowsStyle.c_str());
    ASSERT_NE(d4, nullptr);
    EXPECT_STREQ(d4alias(d4), "CBTick");
}

TEST_F(DbfTest, MissingTableIsSilentWhenOpenMessagesAreOff)
{
    // With errOpen at 0 a failed open still sets the error code but adds no message; with 1 it
    // adds one. The exit that error4exitTest asks for is collected in c4.exits, so the test goes
    // on and can check its code.
    c4.errOpen = 0;
    EXPECT_EQ(d4open(&c4, Path("NOPE").c_str()), nullptr);
    EXPECT_EQ(c4.errorCode, e4open);
    EXPECT_TRUE(c4.messages.empty());
    c4.errorCode = 0;
    c4.errOpen = 1;
    EXPECT_EQ(d4open(&c4, Path("NOPE").c_str()), nullptr);
    EXPECT_EQ(c4.messages.size(), 1u);
    error4exitTest(&c4);
    EXPECT_EQ(c4.exits, std::vector<int>{e4open});
}

TEST_F(DbfTest, ATableThatDoesNotOpenIsNamedByItsHostPath)
{
    // The path goes in with a backslash, but the message must show it joined in the host's way,
    // with the extension that was tried.
    EXPECT_EQ(d4open(&c4, (dir.str() + "\\NOPE").c_str()), nullptr);
    EXPECT_EQ(c4.errorText, "Opening a file failed\n" + Path("NOPE") + ".dbf");
}

TEST_F(DbfTest, ExitTestEndsOnlyWhenTheContextHoldsAnError)
{
    // Without an error the call does nothing. Asking for a field that does not exist returns null
    // and also sets e4fieldName, which the second call turns into an exit.
    error4exitTest(&c4);
    EXPECT_TRUE(c4.exits.empty());
    static const FIELD4INFO fields[] = {{"A", 'C', 1, 0}, {nullptr, 0, 0, 0}};
    DATA4* d4 = d4create(&c4, Path("T").c_str(), fields, nullptr);
    EXPECT_EQ(d4field(d4, "NOSUCH"), nullptr);
    error4exitTest(&c4);
    EXPECT_EQ(c4.exits, std::vector<int>{e4fieldName});
}

} // namespace
