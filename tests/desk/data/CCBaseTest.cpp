// The table base: opening on demand, tag selection, the walk over live records, the append and
// rewrite frames, field access by position and the date texts.
#include "CCBase.h"
#include "DataTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests the shared table base through a small notes table whose class moves its fields by
// position. CreateNotes builds the files, and the test objects then open them on first use.
// Records are stored from the object's own members by AddRec and Update, and reads load them back
// into the same members, so a test sees the outcome there. The environment collects engine
// messages, message boxes and exits, which lets a test check that a failure stayed quiet or was
// reported. The date conversions are static and are tested without a table.
const FIELD4INFO kNoteFields[] = {
    {"NAME", 'C', 6, 0},   {"DUE", 'D', 8, 0}, {"COUNT", 'N', 6, 0},
    {"NOTES", 'M', 10, 0}, {nullptr, 0, 0, 0},
};
// The filter keeps deleted records out of this tag. The row of null pointers ends the list for the
// engine, as the last row of the field list does.
const TAG4INFO kNoteTags[] = {
    {"NOTENAME", "NAME", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// A small table class as the record classes are written: alias and default tag set by the
// constructor, fields moved by position.
class CBNote : public CCBase
{
public:
    // Seven bytes hold the six characters of NAME and the terminator; szDue likewise has one byte
    // more than the eight of DUE.
    char szName[7] = {};
    char szDue[9] = {};
    long nCount = 0;
    std::string strNotes;
    long nRecNo = 0;
    // Counts the loads, so a test can show that a walk over an empty table never called getCB.
    int nReads = 0;

    // An empty tag name makes the object work in record order.
    explicit CBNote(const char* defaultTag = "NoteName")
    {
        // The alias has to be set before BuildPaths, because the table path ends in it.
        m_strAlias = "CBNote";
        m_strDefaultTag = defaultTag;
        BuildPaths();
    }
    // The position numbers here and in putCB must follow the order of kNoteFields. A field added
    // in the middle of that list shifts them in both methods.
    int getCB(DATA4* table) override
    {
        ++nReads;
        GetFieldText(table, 1, sizeof szName, szName);
        GetFieldString(table, 2, szDue);
        nCount = GetFieldLong(table, 3);
        strNotes = GetFieldCString(table, 4);
        nRecNo = d4recNoLow(table);
        return 1;
    }
    void putCB(DATA4* table) override
    {
        SetFieldText(table, 1, szName);
        SetFieldText(table, 2, szDue);
        SetFieldLong(table, 3, nCount);
        SetFieldCString(table, 4, strNotes);
    }
    // Both overrides are needed, since the base versions store nothing and only show a message. 0
    // means success.
    int AddRec() override { return AppendFromBuffer(); }
    int Update() override { return RewriteFromBuffer(); }

    // Sets all four stored members, so nothing left from an earlier read gets into the new record.
    // Names longer than six characters are cut by snprintf.
    int Add(const char* name, long count = 0, const char* due = "", std::string notes = {})
    {
        std::snprintf(szName, sizeof szName, "%s", name);
        std::snprintf(szDue, sizeof szDue, "%s", due);
        nCount = count;
        strNotes = std::move(notes);
        return AddRec();
    }
};

// A table class that overrides nothing, as the profile table.
class CBBare : public CCBase
{
public:
    // Shares the alias of CBNote and so opens the same table, but sets no default tag.
    CBBare()
    {
        m_strAlias = "CBNote";
        BuildPaths();
    }
};

class CCBaseTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    void CreateNotes()
    {
        CBNote maker;
        ASSERT_EQ(maker.Create("CBNote", kNoteFields, kNoteTags), 1);
    }
    // The names met by walking the table with ReadNext.
    static std::vector<std::string> Walk(CBNote& t)
    {
        std::vector<std::string> names;
        // 0 starts at the first record and 1 steps on. Each name is copied, because the next read
        // overwrites szName.
        for (int rc = t.ReadNext(0); rc == 0; rc = t.ReadNext(1))
            names.push_back(t.szName);
        return names;
    }
};

TEST_F(CCBaseTest, TablePathHasOneSeparatorWhateverTheFolderEndsWith)
{
    struct Case
    {
        const char* folder;
        const char* tablePath;
    };
    // A folder that already ends in either kind of slash is used as it is; otherwise a backslash
    // is added, even after a path written with forward slashes.
    const Case cases[] = {
        {"F:\\DATA", "F:\\DATA\\CBNote"},
        {"F:\\DATA\\", "F:\\DATA\\CBNote"},
        {"/srv/data", "/srv/data\\CBNote"},
        {"/srv/data/", "/srv/data/CBNote"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        DataEnvironment::SetFolder(g_szTableDir, c.folder);
        CBNote t;
        EXPECT_EQ(t.TablePath(), c.tablePath);
        EXPECT_EQ(t.FilePath(), std::string(c.tablePath) + ".dbf");
        EXPECT_EQ(t.TableDir(), c.folder);
    }
}

TEST_F(CCBaseTest, OpensOnFirstUseFromTheFolderSetAfterConstruction)
{
    // With no folder set, the path built by the constructor cannot be the final one, so opening
    // has to take up the folder set later.
    g_szTableDir[0] = '\0';
    CBNote t; // built before the login sets the folder, as the global table objects are
    DataEnvironment::SetFolder(g_szTableDir, env.dir.str() + "/");
    CreateNotes();
    EXPECT_FALSE(t.IsOpen());
    // Asking for the count opens the table, which is why IsOpen changes between the two checks
    // around it.
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_TRUE(t.IsOpen());
    EXPECT_EQ(t.TablePath(), env.dir.str() + "/CBNote");
    EXPECT_EQ(t.CurrentTag(), "NoteName");
    // Created in upper case, opened under the mixed-case alias.
    EXPECT_TRUE(std::filesystem::exists(env.dir / "CBNOTE.DBF"));
    EXPECT_TRUE(std::filesystem::exists(env.dir / "CBNOTE.MDX"));
    EXPECT_TRUE(std::filesystem::exists(env.dir / "CBNOTE.DBT"));
    t.CloseTable();
    EXPECT_FALSE(t.IsOpen());
}

TEST_F(CCBaseTest, AMissingTableFailsQuietlyAndLeavesTheContextClean)
{
    // CreateNotes is not called, so there is no table to open. The failure values differ:
    // EnsureOpen, ReadRecord and GetRecCount give 0, but ReadNext, AddRec and Update give -1,
    // because 0 is their success.
    CBNote t;
    EXPECT_EQ(t.EnsureOpen(), 0);
    EXPECT_EQ(t.ReadNext(0), -1);
    EXPECT_EQ(t.ReadRecord(1), 0);
    EXPECT_EQ(t.AddRec(), -1);
    EXPECT_EQ(t.Update(), -1);
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_FALSE(t.IsOpen());
    EXPECT_TRUE(env.engineMessages.empty());
    EXPECT_TRUE(env.boxes.empty());
    EXPECT_TRUE(env.exits.empty());
    // The engine's error code must be back at 0, since CodeBase calls refuse to work while an
    // error is still set.
    EXPECT_EQ(g_Code4().errorCode, 0);
}

TEST_F(CCBaseTest, SelectTagChoosesTheOrderAndAnEmptyNameRecordOrder)
{
    CreateNotes();
    CBNote t;
    // Added out of alphabetical order, so that name order and record order give different walks.
    for (const char* name : {"delta", "alpha", "charly", "bravo"})
        ASSERT_EQ(t.Add(name), 0);
    EXPECT_EQ(Walk(t), (std::vector<std::string> {"alpha", "bravo", "charly", "delta"}));

    for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(t.SelectTag(empty), 1);
        EXPECT_EQ(t.CurrentTag(), "");
        EXPECT_EQ(d4tagSelected(t.Table()), nullptr);
        EXPECT_EQ(Walk(t), (std::vector<std::string> {"delta", "alpha", "charly", "bravo"}));
    }
    // The tag was created as NOTENAME, so the name is matched without regard to case, while
    // CurrentTag returns it as it was passed in.
    EXPECT_EQ(t.SelectTag("notename"), 1);
    EXPECT_EQ(t.CurrentTag(), "notename");
    EXPECT_EQ(Walk(t).front(), "alpha");

    // After a close the default tag comes back, not the one selected last.
    t.SelectTag("");
    // Record order is selected at this point and would put "delta" first. Getting "alpha" after
    // the reopening shows that the default tag is back.
    t.CloseTable();
    EXPECT_EQ(Walk(t).front(), "alpha");
    EXPECT_EQ(t.CurrentTag(), "NoteName");
    EXPECT_TRUE(env.exits.empty());
    t.CloseTable();
}

TEST_F(CCBaseTest, AnUnknownTagGoesThroughTheEngineExitTest)
{
    CreateNotes();
    CBNote t;
    // The result is 1 even for a tag that does not exist. The failure shows only in the recorded
    // exit and in the empty current tag.
    EXPECT_EQ(t.SelectTag("NOSUCH"), 1);
    EXPECT_EQ(env.exits.size(), 1u);
    EXPECT_EQ(t.CurrentTag(), "");
    t.CloseTable();
}

TEST_F(CCBaseTest, ReadNextWalksOnlyLiveRecords)
{
    CreateNotes();
    struct Case
    {
        const char* what;
        std::vector<long> deleted;
        std::vector<std::string> walk;
    };
    const Case cases[] = {
        {"nothing deleted", {}, {"r1", "r2", "r3", "r4", "r5"}},
        {"first and middle deleted", {1, 3}, {"r2", "r4", "r5"}},
        {"last records deleted", {4, 5}, {"r1", "r2", "r3"}},
        {"all deleted", {1, 2, 3, 4, 5}, {}},
    };
    // In record order the tag's filter plays no part, so ReadNext itself has to skip the deleted
    // records.
    CBNote t("");
    EXPECT_EQ(t.ReadNext(0), -1) << "empty table";
    EXPECT_EQ(t.nReads, 0);
    for (const char* name : {"r1", "r2", "r3", "r4", "r5"})
        ASSERT_EQ(t.Add(name), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletions stay in the table from one case to the next, so each case first recalls all
        // five records.
        for (long n = 1; n <= 5; ++n) {
            d4go(t.Table(), n);
            d4recall(t.Table());
        }
        for (long n : c.deleted)
            t.DeleteRecord(n);
        // Writes out the last change, so that the walk meets the deletions as stored.
        d4flush(t.Table());
        EXPECT_EQ(Walk(t), c.walk);
        EXPECT_EQ(t.ReadNext(1), -1) << "past the end stays at the end";
        EXPECT_EQ(t.GetRecCount(), 5) << "deleted records are counted";
    }
    t.CloseTable();
}

TEST_F(CCBaseTest, ReadNextSeesRecordsAnotherProgramAppended)
{
    CreateNotes();
    CBNote t("");
    ASSERT_EQ(t.Add("mine"), 0);
    EXPECT_EQ(Walk(t).size(), 1u);

    // A second CODE4 with its own open of the file stands for another program. The object under
    // test keeps its table open meanwhile, so the second walk must not rely on the record count it
    // saw before.
    CODE4 other;
    DATA4* d4 = d4open(&other, (env.dir / "CBNOTE").c_str());
    ASSERT_NE(d4, nullptr);
    d4appendStart(d4, 0);
    // Blanks the new record first, so the fields that are not assigned hold no leftovers.
    d4blank(d4);
    f4assign(d4field(d4, "NAME"), "theirs");
    ASSERT_EQ(d4append(d4), 0);
    d4unlock(d4);

    EXPECT_EQ(Walk(t), (std::vector<std::string> {"mine", "theirs"}));
    t.CloseTable();
}

TEST_F(CCBaseTest, AppendAndRewriteGoThroughTheClassBuffer)
{
    CreateNotes();
    CBNote t("");
    ASSERT_EQ(t.Add("alpha", 42, "20261217", std::string("two\r\nlines")), 0);
    ASSERT_EQ(t.Add("bravo", -7), 0);
    EXPECT_EQ(t.GetRecCount(), 2);

    ASSERT_EQ(t.ReadRecord(1), 1);
    EXPECT_STREQ(t.szName, "alpha");
    EXPECT_STREQ(t.szDue, "20261217");
    EXPECT_EQ(t.nCount, 42);
    EXPECT_EQ(t.strNotes, "two\r\nlines");
    EXPECT_EQ(t.nRecNo, 1);

    // Update rewrites the record that ReadRecord made current. The notes are not touched here and
    // must come through the rewrite unchanged.
    std::strcpy(t.szName, "ALPHA");
    t.nCount = 43;
    EXPECT_EQ(t.Update(), 0);
    t.CloseTable();

    // A fresh object has empty members, so the values checked below can only come from the table.
    CBNote again("");
    ASSERT_EQ(again.ReadRecord(1), 1);
    EXPECT_STREQ(again.szName, "ALPHA");
    EXPECT_EQ(again.nCount, 43);
    EXPECT_EQ(again.strNotes, "two\r\nlines");
    ASSERT_EQ(again.ReadRecord(2), 1);
    EXPECT_EQ(again.nCount, -7);
    EXPECT_STREQ(again.szDue, "") << "a blank date reads as an empty text";
    EXPECT_EQ(again.ReadRecord(3), 0) << "no such record";
    again.CloseTable();
    EXPECT_TRUE(env.exits.empty());
}

TEST_F(CCBaseTest, TheBaseRecordOperationsOnlyShowTheirMessage)
{
    CreateNotes();
    CBBare t;
    // This call also opens the table, so that Table() can be handed to the calls that follow.
    EXPECT_EQ(t.GetRecCount(), 0);
    EXPECT_EQ(t.getCB(t.Table()), 0);
    t.putCB(t.Table());
    EXPECT_NE(t.AddRec(), 0) << "nothing appended must not look like an append";
    EXPECT_NE(t.Update(), 0);
    t.ShowRecordNotFound();
    // An ASSERT, because the lines below index the list: one box for each of the five calls above.
    ASSERT_EQ(env.boxes.size(), 5u);
    EXPECT_EQ(env.boxes[0].text, "getCB run from CCBase class.");
    EXPECT_EQ(env.boxes[1].text, "putCB run from CCBase class.");
    EXPECT_EQ(env.boxes[2].text, "AddRec run from CCBase class.");
    EXPECT_EQ(env.boxes[3].text, "Update run from CCBase class.");
    EXPECT_EQ(env.boxes[4].text, "Record not found");
    EXPECT_EQ(env.boxes[4].type, qv::data::kBoxError);
    EXPECT_EQ(t.GetRecCount(), 0);
    t.CloseTable();
}

TEST_F(CCBaseTest, FieldsByPositionKeepTheirBytesAndLoseTrailingBlanks)
{
    CreateNotes();
    CBNote t("");
    ASSERT_EQ(t.EnsureOpen(), 1);
    DATA4* d4 = t.Table();
    d4appendStart(d4, 0);
    d4blank(d4);
    t.SetFieldText(d4, 1, "abcdefgh"); // cut to the width
    t.SetFieldCString(d4, 4, std::string("memo  "));
    ASSERT_EQ(d4append(d4), 0);
    d4unlock(d4);

    char buf[16];
    // The size counts the terminator, so 7 gives six characters and 4 gives three.
    t.GetFieldText(d4, 1, 7, buf);
    EXPECT_STREQ(buf, "abcdef") << "size 7 keeps all six characters";
    t.GetFieldText(d4, 1, 4, buf);
    EXPECT_STREQ(buf, "abc");
    t.GetFieldText(d4, 4, sizeof buf, buf);
    EXPECT_STREQ(buf, "memo") << "memo text, trailing blanks cut";
    EXPECT_EQ(t.CompareField("abcdef", 1), 0);
    EXPECT_NE(t.CompareField("abc", 1), 0) << "a seek's leading match is not equality";
    EXPECT_NE(t.CompareField("ABCDEF", 1), 0);

    // From here on the fields of the current record are set and read back directly, without an
    // append or a flush between.
    t.SetFieldText(d4, 1, "      ");
    EXPECT_EQ(t.GetFieldCString(d4, 1), "");
    t.GetFieldText(d4, 1, sizeof buf, buf);
    EXPECT_STREQ(buf, "");
    t.GetFieldString(d4, 2, buf);
    EXPECT_STREQ(buf, "");
    t.SetFieldText(d4, 2, "20000229");
    t.GetFieldString(d4, 2, buf);
    EXPECT_STREQ(buf, "20000229");
    long out = 0;
    // Six digits fill the whole width of COUNT.
    t.SetFieldLong(d4, 3, 123456);
    // The number is both returned and stored through the pointer.
    EXPECT_EQ(t.GetFieldLongInto(d4, 3, &out), 123456);
    EXPECT_EQ(out, 123456);
    EXPECT_EQ(t.GetFieldLong(d4, 3), 123456);
    t.CloseTable();
}

TEST(CCBaseDates, TextsBecomeDatesOnlyWhenTheyFormOne)
{
    struct Case
    {
        const char* date;
        const char* time;
        int dateResult; // DateFromText
        int dateTimeResult; // DateTimeFromText
        const char* text; // DateToText afterwards
    };
    // 2000 is a leap year and 1900 is not, so only the first February 29 forms a date. With "2460"
    // or an empty time the date alone still converts, but date and time together fail.
    const Case cases[] = {
        {"20261217", "0930", 1, 1, "20261217"}, {"20000229", "2359", 1, 1, "20000229"},
        {"19000229", "0000", 0, 0, "00000000"}, {"20261301", "1200", 0, 0, "00000000"},
        {"00000000", "1200", 0, 0, "00000000"}, {"20261217", "2460", 1, 0, "20261217"},
        {"20261217", "", 1, 0, "20261217"},     {"", "1200", 0, 0, "00000000"},
        {"2026121", "1200", 0, 0, "00000000"},  {"2026-1-7", "1200", 0, 0, "00000000"},
        {"        ", "1200", 0, 0, "00000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.time);
        COleDateTime date;
        EXPECT_EQ(CCBase::DateFromText(date, c.date), c.dateResult);
        char text[9];
        // DateToText succeeds even for a date that was refused and then writes eight zeros; the
        // buffer needs nine bytes for the terminator.
        EXPECT_EQ(CCBase::DateToText(date, text), 1);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(date.GetHour(), 0);

        COleDateTime dateTime;
        EXPECT_EQ(CCBase::DateTimeFromText(dateTime, c.date, c.time), c.dateTimeResult);
        if (c.dateTimeResult) {
            // The expected values come from the digits: "0930" gives 0 * 10 + 9 = 9 hours and 3 *
            // 10 + 0 = 30 minutes.
            EXPECT_EQ(dateTime.GetHour(), (c.time[0] - '0') * 10 + (c.time[1] - '0'));
            EXPECT_EQ(dateTime.GetMinute(), (c.time[2] - '0') * 10 + (c.time[3] - '0'));
        } else {
            // A failed conversion marks the result as invalid rather than leaving it null.
            EXPECT_EQ(dateTime.GetStatus(), COleDateTime::invalid);
        }
    }
    char text[9];
    CCBase::DateToText(COleDateTime(), text);
    EXPECT_STREQ(text, "00000000") << "a null date";
}

} // namespace
