/*
 * Checks index expressions, numeric keys and the order of records in tags. Most tag tests fill a
 * table with data from a fixed random seed, walk a tag with WalkTag and compare the record numbers
 * with a list worked out separately. SortedByKey builds that list from key and filter functions
 * written in the test, while ReferenceOrder uses the tag's own key and comparison, which numbers
 * and dates need. Tags are tested as kept up by single writes, as built whole, and after reindex,
 * pack and reopen. One test also compares them with the output of a separate index_dump process.
 */
#include "DbaseTestUtil.h"
#include "Expr4.h"
#include "Schemas.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sstream>

namespace {

using dbase::Expr4;

// ---------------------------------------------------------------------------------------------
// Expressions

struct ExprCase
{
    const char* text;
    const char* expected; // text result, number as %g, or "T"/"F"
};

// The table has one record, which stays current after the append, so expressions are evaluated on
// its raw bytes through d4record.
class ExprTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    DATA4* d4 = nullptr;
    void SetUp() override
    {
        // E is not assigned below and stays a blank date, which lets the cases show what DTOS and
        // subtraction do with one.
        static const FIELD4INFO fields[]
            = {{"NAME", 'C', 6, 0}, {"N", 'N', 5, 0},  {"M", 'N', 4, 0},  {"D", 'D', 8, 0},
               {"E", 'D', 8, 0},    {"OK", 'L', 1, 0}, {nullptr, 0, 0, 0}};
        d4 = d4create(&c4, (dir / "E").c_str(), fields, nullptr);
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assign(d4field(d4, "NAME"), "Ab");
        f4assignLong(d4field(d4, "N"), 42);
        f4assignLong(d4field(d4, "M"), -7);
        f4assign(d4field(d4, "D"), "20261217");
        f4assign(d4field(d4, "OK"), "T");
        d4append(d4);
    }
    // Parses the text against the table's fields and renders the result as a string, whatever its
    // type. A refused expression gives "error", with the reason left in the error argument.
    std::string Eval(const char* text, std::string& error)
    {
        auto e = Expr4::Parse(text, d4->fields, error);
        if (!e)
            return "error";
        const char* rec = d4record(d4);
        switch (e->Type()) {
        case dbase::ExprType::Char: {
            // The buffer is as wide as the parsed expression says. Filling it with question marks
            // makes bytes that EvalChar failed to write show up in the comparison.
            std::string out(static_cast<size_t>(e->Width()), '?');
            e->EvalChar(rec, out.data());
            return out;
        }
        case dbase::ExprType::Log:
            return e->EvalLog(rec) ? "T" : "F";
        // Whatever is neither text nor logical is evaluated as a number. The stream's default of
        // six significant digits is why the day number 2461392 appears as 2.46139e+06 among the
        // cases.
        default: {
            std::ostringstream s;
            s << e->EvalNum(rec);
            return s.str();
        }
        }
    }
};

TEST_F(ExprTest, KeysAndFiltersEvaluateAsDbaseDoes)
{
    // Text results keep their full width: NAME is six wide, so NAME+NAME puts four blanks after
    // each "Ab". STR without a width gives ten places and no decimals, and it gives asterisks when
    // the number does not fit, as 42 in one place. A blank date counts as 0, so D - E is the day
    // number of D.
    const ExprCase cases[] = {
        {"NAME", "Ab    "},
        {"name+NAME", "Ab    Ab    "},
        {"DTOS(D)", "20261217"},
        {"DTOS(E)", "        "},
        {"NAME+DTOS(D)+'x'", "Ab    20261217x"},
        {"STR(N, 8, 0)", "      42"},
        {"STR(N)", "        42"},
        {"STR(M, 3)", " -7"},
        {"STR(N, 1, 0)", "*"},
        {"STR(N+M, 6, 1)", "  35.0"},
        {"STR( N + M + 1 , 4 , 0 )", "  36"},
        {"UPPER(NAME)", "AB    "},
        {"LEFT(NAME, 1)", "A"},
        {"SUBSTR(NAME, 2, 2)", "b "},
        {"N * 2 - 4", "80"},
        {"-N", "-42"},
        {"D - E", "2.46139e+06"},
        {"DELETED()", "F"},
        {".NOT. DELETED()", "T"},
        {"NAME = 'Ab'", "T"},
        {"NAME = 'A'", "T"}, // compared over the shorter operand
        {"NAME <> 'Ab    '", "F"},
        {"NAME # \"Zz\"", "T"},
        {"N = 42 .AND. M < 0", "T"},
        {"N > 50 .OR. [Ab] $ NAME", "T"},
        {"(N = 41) .OR. (.NOT. OK)", "F"},
        {"OK .AND. .T.", "T"},
        {"N >= 42 .AND. N <= 42", "T"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(Eval(c.text, error), c.expected) << c.text << " " << error;
    }
}

TEST_F(ExprTest, InvalidExpressionsAreRefusedWithAReason)
{
    // Among these are unknown names, operands of the wrong type, unbalanced brackets, an unclosed
    // string, an empty text and trailing words. LEFT(NAME, 9) is refused because NAME has only six
    // characters.
    for (const char* text :
         {"NOSUCH", "FOO(NAME)", "NAME + N", "N = 'x'", ".NOT. NAME", "STR(NAME)", "DTOS(N)",
          "(NAME", "NAME)", "'open", "N .AND. OK", "LEFT(NAME, 9)", "", "NAME NAME"}) {
        std::string error;
        EXPECT_EQ(Eval(text, error), "error") << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(NumericKey, NumbersBecomeDbaseBcd)
{
    const struct
    {
        double value;
        // Lengths are given explicitly because the literals are raw bytes, not text. Only the
        // leading bytes are listed, and the rest of the key is filled in by the loop below.
        std::string bytes;
    } cases[] = {
        {0, std::string("\x34\x01", 2)},
        {1, std::string("\x35\x05\x10", 3)},
        {10, std::string("\x36\x05\x10", 3)},
        {100, std::string("\x37\x05\x10", 3)},
        {140, std::string("\x37\x09\x14", 3)},
        {-5, std::string("\x35\x85\x50", 3)},
        {12.5, std::string("\x36\x0D\x12\x50", 4)},
        {0.05, std::string("\x33\x05\x50", 3)},
    };
    for (const auto& c : cases) {
        std::string expected = c.bytes;
        // A key is 12 bytes long whatever the number, and the unused tail must be zero, since the
        // comparison covers it too.
        expected.resize(12, '\0');
        EXPECT_EQ(dbase::NumericKey(c.value), expected) << c.value;
    }
}

// ---------------------------------------------------------------------------------------------
// Tags over the ticket and counter tables

// What a tag must hold: each record's key, whether it is in the tag, and the direction.
struct Expected
{
    std::function<std::string(DATA4*)> key;
    std::function<bool(DATA4*)> in;
    bool descending = false;
};

// Returns the record numbers in the tag's order, from top to end. It clears the selection again,
// so later code walks in record order, and it leaves the table at its end, so callers must
// position it before reading a field.
std::vector<long> WalkTag(DATA4* d4, const char* tag)
{
    d4tagSelect(d4, d4tag(d4, tag));
    std::vector<long> recs;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        recs.push_back(d4recNoLow(d4));
    d4tagSelect(d4, nullptr);
    return recs;
}

std::vector<long> SortedByKey(DATA4* d4, const Expected& e)
{
    std::vector<std::pair<std::string, long>> rows;
    // With no tag selected, the rows are gathered in record order and do not depend on the index
    // under test.
    d4tagSelect(d4, nullptr);
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
        if (e.in(d4))
            rows.emplace_back(e.key(d4), d4recNoLow(d4));
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        // The comparison is on unsigned bytes, so a name with 0xE9 sorts after plain letters. Keys
        // of one tag have one length, or are empty for the counter tags, where nothing is
        // compared.
        const int m
            = std::memcmp(a.first.data(), b.first.data(), std::min(a.first.size(), b.first.size()));
        // Only the key comparison is turned round for a descending tag. Records with equal keys
        // stay in rising record number in both directions.
        if (m != 0)
            return e.descending ? m > 0 : m < 0;
        return a.second < b.second;
    });
    std::vector<long> recs;
    for (const auto& r : rows)
        recs.push_back(r.second);
    return recs;
}

std::string Concat(DATA4* d4, const std::vector<std::string>& fields)
{
    std::string key;
    for (const auto& f : fields)
        key += f4str(d4field(d4, f.c_str()));
    return key;
}

// The fields a ticket tag's key joins, read off its expression text by hand.
std::vector<std::string> KeyFields(const char* expression)
{
    // Splits on plus signs and takes off a DTOS call: "DTOS(REVIEWDATE)" has 16 characters, so ten
    // are taken from position 5, which is REVIEWDATE. The call can be dropped because a date field
    // already holds its text as year, month and day. Expressions with blanks round the plus sign
    // or with other functions would not come apart correctly.
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(expression);
    while (std::getline(in, part, '+')) {
        if (part.rfind("DTOS(", 0) == 0)
            part = part.substr(5, part.size() - 6);
        out.push_back(part);
    }
    return out;
}

// Turns a tag definition into functions that do not use the expression parser. The filters are
// written out by hand and chosen by the tag's name, spelled exactly as in kTicketTags, so a new
// tag with a filter of its own needs a branch here.
Expected TicketExpectation(const TAG4INFO& tag)
{
    const std::string name = tag.name;
    Expected e;
    const auto fields = KeyFields(tag.expression);
    // The captures are copies because the functions are called after this one has returned.
    e.key = [fields](DATA4* d4) { return Concat(d4, fields); };
    e.in = [name](DATA4* d4) {
        if (d4deleted(d4))
            return false;
        if (name == "TOpen" || name == "TEscal")
            return FieldText(d4, "STATUS") != "C";
        if (name == "TEDITBY")
            return FieldText(d4, "EDITBY") != "    ";
        return true;
    };
    e.descending = tag.descending != 0;
    return e;
}

class TicketIndexTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;
    TestCode4 c4;
    std::string path = (dir / "CBTICK").string();
    // The fixed seed gives the same draws in each run, so a failure can be repeated. Adding or
    // removing a draw changes the data that follows it.
    std::mt19937 rng {17};

    // Listing a value twice doubles its chance: the status list has "C" two times in four, so
    // about half the tickets are closed.
    std::string Pick(std::initializer_list<const char*> values)
    {
        auto it = values.begin();
        std::advance(it, rng() % values.size());
        return *it;
    }
    std::string Date()
    {
        // About a quarter of the dates are blank, so that tags on dates also hold blank keys.
        if (rng() % 4 == 0)
            return "";
        char buf[16];
        // Years run from 2020 to 2027, and days stop at 28 so that the date exists in any month.
        std::snprintf(buf, sizeof buf, "20%02lu%02lu%02lu", 20 + rng() % 8, 1 + rng() % 12,
                      1 + rng() % 28);
        return buf;
    }
    // Sets the fields that the tags and filters depend on but leaves TICKETNR alone, so a rewrite
    // by Build moves keys in the other tags without causing a duplicate number. Few values are
    // used for each field, which makes equal leading parts of keys common.
    void Fill(DATA4* d4)
    {
        f4assign(d4field(d4, "USER_NAME"),
                 Pick({"Anna", "Annabel", "Bob", "b\xe9la", "Zoe", ""}).c_str());
        f4assign(d4field(d4, "ASSIGN_TO"), Pick({"BOB", "ANN", "", "ZED"}).c_str());
        f4assign(d4field(d4, "DEPARTMENT"), Pick({"IT", "SALES", ""}).c_str());
        f4assign(d4field(d4, "CATEGORY"), Pick({"Printer", "Network", "Email", ""}).c_str());
        f4assign(d4field(d4, "PRIORITY"), Pick({"1", "2", "3", "4", "5"}).c_str());
        f4assign(d4field(d4, "STATUS"), Pick({"O", "C", "H", "C"}).c_str());
        f4assign(d4field(d4, "REVIEWDATE"), Date().c_str());
        f4assign(d4field(d4, "ESCDATE"), Date().c_str());
        f4assign(d4field(d4, "ESCTIME"), Pick({"0900", "1730", ""}).c_str());
        f4assign(d4field(d4, "LOCATION"), Pick({"HQ", "Depot", ""}).c_str());
        f4assign(d4field(d4, "COMP_NAME"), Pick({"Acme", "Zenith"}).c_str());
        f4assign(d4field(d4, "PRODUCT"), Pick({"Laptop", "Phone", ""}).c_str());
        for (const char* udf : {"UDFS1", "UDFS2", "UDFS3", "UDFS4", "UDFS5", "UDFS6", "UDFS7"})
            f4assign(d4field(d4, udf), Pick({"x", "y", ""}).c_str());
        for (const char* udf : {"UDFD1", "UDFD2", "UDFD3"})
            f4assign(d4field(d4, udf), Date().c_str());
        f4assign(d4field(d4, "EQUIPNR"), Pick({"PC-1", "PC-2", ""}).c_str());
        f4assign(d4field(d4, "EQUIPTYPE"), Pick({"Desktop", "Printer"}).c_str());
        f4assign(d4field(d4, "CMPNTDESC"), Pick({"RAM", "Disk", ""}).c_str());
        f4assign(d4field(d4, "CMPNTTYPE"), Pick({"Memory", ""}).c_str());
        f4assign(d4field(d4, "CMPNTID"), Pick({"C1", "C2"}).c_str());
        f4assign(d4field(d4, "PROJID"), Pick({"P1", ""}).c_str());
        f4assign(d4field(d4, "PROJSUB"), Pick({"a", "b"}).c_str());
        f4assign(d4field(d4, "RECTYPE"), Pick({"T", "P"}).c_str());
        f4assign(d4field(d4, "EDITBY"), Pick({"", "", "BOB", "ANN", "ZED"}).c_str());
    }
    void Append(DATA4* d4, int number)
    {
        // A failed assertion returns from this helper only; the caller carries on.
        ASSERT_EQ(d4appendStart(d4, 0), 0);
        d4blank(d4);
        char nr[8];
        std::snprintf(nr, sizeof nr, "%06d", number);
        f4assign(d4field(d4, "TICKETNR"), nr);
        Fill(d4);
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    // Appends, then rewrites, deletes and recalls, so that keys move, leave and come back.
    DATA4* Build(int count)
    {
        DATA4* d4 = d4create(&c4, path.c_str(), kTicketFields, kTicketTags);
        EXPECT_NE(d4, nullptr) << c4.errorText;
        // 7919 shares no factor with 100000, so the numbers do not repeat for the counts used
        // here. They also arrive out of order: ticket 1 gets 007919 and ticket 13 gets 002947, so
        // keys go into the middle of the tag and not just at its end.
        for (int i = 1; i <= count; ++i)
            Append(d4, static_cast<int>((i * 7919) % 100000));
        for (int i = 0; i < count / 3; ++i) {
            // Records are drawn with repetition, so one may be deleted and later recalled or
            // rewritten while deleted. Recalling a record that is not deleted must also flush
            // without error.
            d4go(d4, 1 + static_cast<long>(rng() % static_cast<unsigned>(count)));
            switch (rng() % 3) {
            case 0:
                Fill(d4);
                break;
            case 1:
                d4delete(d4);
                break;
            default:
                d4recall(d4);
                break;
            }
            EXPECT_EQ(d4flush(d4), 0);
            d4unlock(d4);
        }
        return d4;
    }
    // Walks each tag and compares it with the sorted list. The label names the stage, since the
    // same check runs after writes, reindex, reopen and pack.
    void ExpectEveryTagInKeyOrder(DATA4* d4, const char* when)
    {
        SCOPED_TRACE(when);
        for (const TAG4INFO* t = kTicketTags; t->name; ++t) {
            const auto walked = WalkTag(d4, t->name);
            EXPECT_EQ(walked, SortedByKey(d4, TicketExpectation(*t))) << t->name;
        }
        EXPECT_EQ(c4.errorCode, 0) << c4.errorText;
    }
};

TEST_F(TicketIndexTest, EveryTagHoldsTheRecordsInKeyOrderThroughWritesReindexAndReopen)
{
    // About a third as many random changes as records follow the appends, 233 here, so the first
    // check sees tags altered by single writes, before the reindex replaces them with freshly
    // built ones.
    DATA4* d4 = Build(700);
    ExpectEveryTagInKeyOrder(d4, "kept up by each write");
    ASSERT_EQ(i4reindex(d4index(d4, nullptr)), 0);
    ExpectEveryTagInKeyOrder(d4, "rebuilt");
    d4close(d4);
    d4 = d4open(&c4, path.c_str());
    ASSERT_NE(d4, nullptr);
    ExpectEveryTagInKeyOrder(d4, "reopened");
    // Pack renumbers the records; the tags follow.
    ASSERT_EQ(d4pack(d4), 0);
    ExpectEveryTagInKeyOrder(d4, "packed");
}

TEST_F(TicketIndexTest, FiltersKeepRecordsOutOfTags)
{
    DATA4* d4 = Build(200);
    long closed = 0, live = 0;
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
        if (!d4deleted(d4)) {
            ++live;
            // The comparison adds 1 or 0, so closed counts the live tickets with status C. Deleted
            // ones are in neither count, as they are in neither tag.
            closed += FieldText(d4, "STATUS") == "C";
        }
    }
    EXPECT_EQ(static_cast<long>(WalkTag(d4, "TOPEN").size()), live - closed)
        << "closed tickets are not open";
    EXPECT_EQ(static_cast<long>(WalkTag(d4, "tnr").size()), live)
        << "deleted tickets are in no tag";
    d4tagSelect(d4, d4tag(d4, "TEDITBY"));
    // Four 0xFF bytes compare above any editor in the data, so the first record passes the
    // descending check without a special case.
    std::string previous = "\xff\xff\xff\xff";
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1)) {
        const std::string editor = FieldText(d4, "EDITBY");
        EXPECT_NE(editor, "    ");
        EXPECT_LE(std::memcmp(editor.data(), previous.data(), 4), 0) << "descending";
        previous = editor;
    }
}

TEST_F(TicketIndexTest, SkippingBackwardsMirrorsSkippingForwards)
{
    DATA4* d4 = Build(300);
    const auto forward = WalkTag(d4, "TUser");
    d4tagSelect(d4, d4tag(d4, "TUser"));
    std::vector<long> backward;
    for (int rc = d4bottom(d4); rc == 0; rc = d4skip(d4, -1))
        backward.push_back(d4recNoLow(d4));
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
    EXPECT_TRUE(d4bof(d4));
    // From the end, one step back is the last entry.
    d4bottom(d4);
    EXPECT_EQ(d4skip(d4, 1), r4eof);
    EXPECT_EQ(d4skip(d4, -1), 0);
    EXPECT_EQ(d4recNoLow(d4), forward.back());
    // After going to a record by number, skipping continues from its place in the tag.
    const long middle = forward[forward.size() / 2];
    d4go(d4, middle);
    EXPECT_EQ(d4skip(d4, 1), 0);
    // The next entry comes from the tag and not from the record number, so d4go must have found
    // the place of the record in the selected tag.
    EXPECT_EQ(d4recNoLow(d4), forward[forward.size() / 2 + 1]);
}

TEST_F(TicketIndexTest, SeekFindsPrefixesExactKeysAndThePlaceAfter)
{
    DATA4* d4 = Build(250);
    d4tagSelect(d4, d4tag(d4, "TUSER"));
    // Expected from a walk: the records whose user name starts with each prefix.
    std::map<std::string, std::vector<long>> byName;
    // Names are trimmed for the map, so blank user names are gathered under the empty string.
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        byName[Trimmed(FieldText(d4, "USER_NAME"))].push_back(d4recNoLow(d4));

    struct Case
    {
        const char* text;
        int result;
        const char* landsOn; // user name of the record it lands on; null at the end
        size_t matches; // how many seekNext calls succeed in a row, the seek included
    };
    // A seek compares only as many characters as it is given. "Anna" therefore also matches
    // Annabel, while "Anna  " with two blanks does not. "Ao" comes after the names that start with
    // Ann and before Bob, so the seek reports r4after and stops at the first Bob. "\xff" lies past
    // the last key.
    const Case cases[] = {
        {"Anna", r4success, "Anna", byName["Anna"].size() + byName["Annabel"].size()},
        {"Anna  ", r4success, "Anna", byName["Anna"].size()},
        {"Annab", r4success, "Annabel", byName["Annabel"].size()},
        {"Ann", r4success, "Anna", byName["Anna"].size() + byName["Annabel"].size()},
        {"Ao", r4after, "Bob", 0},
        {"\xff", r4eof, nullptr, 0},
        {"b\xe9", r4success, "b\xe9la", byName["b\xe9la"].size()}, // bytes above 0x7F sort last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int rc = d4seek(d4, c.text);
        EXPECT_EQ(rc, c.result);
        if (c.landsOn)
            EXPECT_EQ(Trimmed(FieldText(d4, "USER_NAME")), c.landsOn);
        else
            EXPECT_TRUE(d4eof(d4));
        // A successful seek counts as the first match, and the loop adds one for each seekNext
        // that succeeds. After a failed seek the count is 0 and seekNext is not called.
        size_t found = rc == r4success;
        while (found && d4seekNext(d4, c.text) == r4success)
            ++found;
        EXPECT_EQ(found, c.matches);
    }
}

TEST_F(TicketIndexTest, RefuseTagsRejectDuplicatesWithoutEndingTheProgram)
{
    DATA4* d4 = d4create(&c4, path.c_str(), kTicketFields, kTicketTags);
    Append(d4, 1);
    Append(d4, 2);
    d4appendStart(d4, 0);
    d4blank(d4);
    f4assign(d4field(d4, "TICKETNR"), "000001");
    // The refusal comes back as a result, not as an error: the record is not added, the count
    // stays at 2, and the context must hold neither an error nor an exit at the end.
    EXPECT_EQ(d4append(d4), r4unique);
    d4unlock(d4);
    EXPECT_EQ(d4recCountDo2(d4), 2);
    // A rewrite to a number in use is refused too, and the stored record stays as it was.
    d4go(d4, 2);
    f4assign(d4field(d4, "TICKETNR"), "000001");
    EXPECT_EQ(d4flush(d4), r4unique);
    d4unlock(d4);
    // Refreshing and going to the record again makes the check read what is stored, not the edit
    // that was refused.
    d4refresh(d4);
    d4go(d4, 2);
    EXPECT_EQ(FieldText(d4, "TICKETNR"), "000002");
    EXPECT_EQ(WalkTag(d4, "TNr"), (std::vector<long> {1, 2}));
    EXPECT_EQ(c4.errorCode, 0);
    EXPECT_TRUE(c4.exits.empty());
    // A deleted ticket's number is free again.
    d4go(d4, 1);
    d4delete(d4);
    d4unlock(d4);
    Append(d4, 1);
    // Record 1 still exists but is marked deleted, so its key is out of the tag. The new record 3
    // took over number 000001 and comes before record 2.
    EXPECT_EQ(WalkTag(d4, "TNr"), (std::vector<long> {3, 2}));
}

TEST(KeepFirstTag, LaterDuplicatesAreWrittenButLeftOutOfTheTag)
{
    qvtest::TempDir dir;
    TestCode4 c4;
    static const FIELD4INFO fields[] = {{"ID", 'C', 4, 0}, {nullptr, 0, 0, 0}};
    static const TAG4INFO tags[]
        = {{"ID", "ID", ".NOT. DELETED()", r4uniqueContinue, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d4 = d4create(&c4, (dir / "K").c_str(), fields, tags);
    // The records are numbered 1 to 5. A is first seen in record 2, B in record 1 and C in record
    // 4, so the tag reads 2, 1, 4, while the appends of records 3 and 5 still succeed.
    for (const char* id : {"B", "A", "B", "C", "A"}) {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assign(d4field(d4, "ID"), id);
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    EXPECT_EQ(d4recCountDo2(d4), 5);
    EXPECT_EQ(WalkTag(d4, "ID"), (std::vector<long> {2, 1, 4}));
    d4close(d4);
    d4 = d4open(&c4, (dir / "K").c_str());
    d4go(d4, 5);
    // Marks the record as changed without altering it, so that the flush writes it again. Its ID
    // "A" still belongs to record 2 in the tag; had the reopened tag forgotten its kind, the flush
    // could refuse the record or add a second entry.
    d4changed(d4, 1);
    EXPECT_EQ(d4flush(d4), 0) << "keep-first survives a reopen";
    d4unlock(d4);
    EXPECT_EQ(WalkTag(d4, "ID"), (std::vector<long> {2, 1, 4}));
}

TEST(CounterTableTags, EachTagShowsItsRecordsInKeyOrder)
{
    qvtest::TempDir dir;
    TestCode4 c4;
    DATA4* d4 = d4create(&c4, (dir / "CBSYNC").c_str(), kSyncFields, kSyncTags);
    ASSERT_NE(d4, nullptr) << c4.errorText;
    std::mt19937 rng(5);
    auto add = [&](long type, const char* key, long cnt, const char* online) {
        d4appendStart(d4, 0);
        d4blank(d4);
        f4assignLong(d4field(d4, "TYPE"), type);
        f4assign(d4field(d4, "KEY"), key);
        f4assignLong(d4field(d4, "CNTNUM"), cnt);
        f4assign(d4field(d4, "ONLINE"), online);
        // Only types from 100 up get priorities, each from 0 to 39, so the sums in MAXASSIGN
        // differ between records while the counter records stay at zero.
        for (const char* p : {"PRIO1", "PRIO2", "PRIO3", "PRIO4", "PRIO5"})
            f4assignLong(d4field(d4, p), type >= 100 ? static_cast<long>(rng() % 40) : 0);
        ASSERT_EQ(d4append(d4), 0) << type << key;
        d4unlock(d4);
    };
    // The counters are added out of order, each with a count of a hundred times its type, so that
    // a record can be recognised by its count in the seek at the end.
    for (long type : {80, 10, 30, 20, 40, 60, 50, 70})
        add(type, "", type * 100, "");
    // The names decide the flags: ANN and AL get a count of 1, BOB and BOBBY are online, and ZED
    // has neither. The tags ANYONLINE and ANYPICKLE thus each hold some of the technicians but not
    // all of them.
    for (const char* tech : {"BOB", "ANN", "ZED", "AL", "BOBBY"})
        add(100, tech, tech[0] == 'A' ? 1 : 0, tech[1] == 'O' ? "1" : "0");
    for (const char* dept : {"IT", "SALES"})
        add(120, dept, 0, "0");
    add(140, "* Unassigned *", 0, "0");

    auto type = [](DATA4* d) { return f4long(d4field(d, "TYPE")); };
    auto keyType = [](DATA4* d) {
        return std::string(f4str(d4field(d, "KEY"))) + f4str(d4field(d, "TYPE"));
    };
    std::vector<std::pair<const char*, Expected>> cases;
    const char* counters[] = {"NXTICKNUM", "NXUSERNUM", "NXTRANS", "FRSTTICK",
                              "FRSTOPEN",  "NROPEN",    "MAXHLPR", "LOCKERID"};
    // The names stand in the order of their types, from 10 for NXTICKNUM to 80 for LOCKERID. Each
    // tag holds a single record, so an empty key is enough for the expected order.
    for (int i = 0; i < 8; ++i) {
        const long t = 10L * (i + 1);
        cases.push_back(
            {counters[i],
             {[](DATA4*) { return std::string(); }, [=](DATA4* d) { return type(d) == t; }}});
    }
    cases.push_back({"TECHASSN", {keyType, [=](DATA4* d) { return type(d) == 100; }}});
    cases.push_back({"DEPTASSN", {keyType, [=](DATA4* d) { return type(d) == 120; }}});
    cases.push_back({"UNASSIGN", {keyType, [=](DATA4* d) { return type(d) == 140; }}});
    // The sum is set to the right in 30 places, so comparing text orders it as a number: 9 comes
    // below 10 because a blank sorts before a digit. The name and type follow it, so equal sums
    // are ordered by them, also descending.
    cases.push_back({"MAXASSIGN",
                     {[=](DATA4* d) {
                          long sum = 0;
                          for (const char* p : {"PRIO1", "PRIO2", "PRIO3", "PRIO4", "PRIO5"})
                              sum += f4long(d4field(d, p));
                          char buf[40];
                          std::snprintf(buf, sizeof buf, "%30ld", sum);
                          return buf + keyType(d);
                      },
                      [=](DATA4* d) { return type(d) >= 100; }, true}});
    cases.push_back({"ANYONLINE",
                     {[=](DATA4* d) { return keyType(d) + "1"; },
                      [=](DATA4* d) { return type(d) == 100 && FieldText(d, "ONLINE") == "1"; }}});
    cases.push_back(
        {"ANYPICKLE",
         {[=](DATA4* d) { return keyType(d) + f4str(d4field(d, "CNTNUM")); },
          [=](DATA4* d) { return type(d) == 100 && f4long(d4field(d, "CNTNUM")) == 1; }}});
    for (auto& [tag, expected] : cases)
        EXPECT_EQ(WalkTag(d4, tag), SortedByKey(d4, expected)) << tag;

    // A counter tag finds its one record by the number.
    d4tagSelect(d4, d4tag(d4, "NXTRANS"));
    // The text "30" is taken as a number for this tag and finds the same entry as the seek by
    // double. Seeking 31 passes the only entry, hence the end of the table and not r4after.
    EXPECT_EQ(d4seek(d4, "30"), r4success);
    EXPECT_EQ(f4long(d4field(d4, "CNTNUM")), 3000);
    EXPECT_EQ(d4seekDouble(d4, 30), r4success);
    EXPECT_EQ(d4seek(d4, "31"), r4eof);
}

// The records a tag must list, worked out one by one with the tag's own key and comparison.
std::vector<long> ReferenceOrder(DATA4* d4, TAG4* tag)
{
    // Goes through the records by number and keeps those for which KeyOf returns true, so it
    // applies the tag's filter without walking the tag. Because it uses the engine's key and
    // comparison, it tests the order of a build but not how keys are made.
    std::vector<std::pair<std::string, long>> rows;
    for (long r = 1; r <= d4recCountDo2(d4); ++r) {
        d4go(d4, r);
        std::string key;
        if (tag->KeyOf(d4record(d4), key))
            rows.emplace_back(key, r);
    }
    auto compare = [&](const auto& a, const auto& b) {
        return tag->Compare(reinterpret_cast<const unsigned char*>(a.first.data()),
                            reinterpret_cast<const unsigned char*>(b.first.data()), tag->keyLen);
    };
    // Nothing is reversed here for descending tags, so Compare has to include the tag's direction.
    // The stable sort keeps equal keys in the order they were gathered, by record number.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const auto& a, const auto& b) { return compare(a, b) < 0; });
    // Equal keys are now next to each other with the lowest record number first, and std::unique
    // keeps the first of each run. That is the record a keep-first tag has to hold.
    if (tag->unique)
        rows.erase(std::unique(rows.begin(), rows.end(),
                               [&](const auto& a, const auto& b) { return compare(a, b) == 0; }),
                   rows.end());
    std::vector<long> recs;
    for (const auto& r : rows)
        recs.push_back(r.second);
    return recs;
}

// A whole-index build, on creation and after a pack, orders each kind of tag as its comparison
// does: ties by record number, unique tags keeping the first record of equal keys.
// A small table's index is made on one thread; a large one's by several, from several batches of
// records. With little sort memory the keys go through sorted runs on disk, a few or one record
// each, and must come out the same.
struct BuildSize
{
    int records;
    long sortMemory;
};

class IndexBuild : public ::testing::TestWithParam<BuildSize>
{
};

TEST_P(IndexBuild, EveryKindOfTagWalksInKeyThenRecordOrder)
{
    const int records = GetParam().records;
    qvtest::TempDir dir;
    TestCode4 c4;
    c4.memSizeSortPool = GetParam().sortMemory;
    // FILL is used in no tag and is there to make records wide: 310 bytes each, so 16000 records
    // come to nearly 5 MB. PAD is not assigned below and stays blank, which gives a tag whose keys
    // are all equal.
    static const FIELD4INFO fields[]
        = {{"NAME", 'C', 12, 0}, {"CODE", 'C', 3, 0}, {"AMOUNT", 'N', 10, 2}, {"DUE", 'D', 8, 0},
           {"NR", 'C', 6, 0},    {"PAD", 'C', 20, 0}, {"FILL", 'C', 250, 0},  {nullptr, 0, 0, 0}};
    // NONE has a filter that no record meets, since CODE is never 'zz', and so must come out as an
    // empty tag. LONG has a key of 92 bytes, under the limit of 100. The pairs with and without
    // r4descending use the same key, so direction is tested apart from content.
    static const TAG4INFO tags[] = {
        // Keys that agree in their first eight differing bytes and are told apart only after them.
        {"NAME", "NAME", nullptr, 0, 0},
        {"NAMED", "NAME", nullptr, 0, r4descending},
        {"NAMEU", "NAME", ".NOT. DELETED()", r4uniqueContinue, 0},
        {"NAMEDU", "NAME", nullptr, r4uniqueContinue, r4descending},
        // Keys shorter than eight bytes, or differing in fewer than eight places.
        {"CODE", "CODE", ".NOT. DELETED()", 0, 0},
        {"CODED", "CODE", nullptr, 0, r4descending},
        {"PADNR", "PAD+CODE+NR", nullptr, 0, 0},
        // Long keys: ten to a block, so that the tree is deep and runs to hundreds of blocks.
        {"LONG", "PAD+NAME+PAD+PAD+PAD", nullptr, 0, r4descending},
        // Keys all alike, and keys in record order already.
        {"PAD", "PAD", nullptr, 0, 0},
        {"NR", "NR", nullptr, 0, 0},
        {"NRD", "NR", nullptr, 0, r4descending},
        // Numbers and dates, which do not compare byte by byte.
        {"AMT", "AMOUNT", nullptr, 0, 0},
        {"AMTD", "AMOUNT", ".NOT. DELETED()", 0, r4descending},
        {"AMTU", "AMOUNT", nullptr, r4uniqueContinue, 0},
        {"DUE", "DUE", "CODE<>'b'", 0, 0},
        {"DUEDU", "DUE", nullptr, r4uniqueContinue, r4descending},
        {"NONE", "NAME", "CODE='zz'", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0},
    };
    const std::string path = (dir / "BUILD").string();
    // The table starts without an index, so the appends maintain no keys and the i4create below
    // has to build the tags from the finished records.
    DATA4* d4 = d4create(&c4, path.c_str(), fields, nullptr);
    ASSERT_NE(d4, nullptr) << c4.errorText;
    std::mt19937 rng(11);
    for (int i = 1; i <= records; ++i) {
        d4appendStart(d4, 0);
        d4blank(d4);
        std::string name;
        // The first eight characters are a or b, only 256 combinations, and the last four come
        // from a set with a high byte and a blank. Many names thus agree in their first eight
        // bytes and differ after them.
        for (int j = 0; j < 12; ++j)
            name += j < 8 ? "ab"[rng() % 2] : "a\xe9 "[rng() % 3];
        f4assign(d4field(d4, "NAME"), rng() % 5 ? name.c_str() : "");
        f4assign(d4field(d4, "CODE"),
                 std::vector<const char*> {"a", "b", "", "\xe9", "ab"}[rng() % 5]);
        // Amounts run from -100.00 to 100.00 in steps of 0.25, which two decimals hold exactly.
        // With 801 possible values, the larger tables are certain to repeat some, which the unique
        // tag needs.
        f4assignDouble(d4field(d4, "AMOUNT"), static_cast<double>(rng() % 801) / 4.0 - 100.0);
        if (rng() % 4) {
            char due[9];
            std::snprintf(due, sizeof due, "%04lu%02lu%02lu", 1900 + rng() % 150, 1 + rng() % 12,
                          1 + rng() % 28);
            f4assign(d4field(d4, "DUE"), due);
        }
        char nr[12];
        std::snprintf(nr, sizeof nr, "%06d", i);
        f4assign(d4field(d4, "NR"), nr);
        ASSERT_EQ(d4append(d4), 0);
        d4unlock(d4);
    }
    // Marks records 3, 10, 17 and so on, so tags with the deletion filter leave some out on
    // creation and the pack has records to remove.
    for (long r = 3; r <= records; r += 7) {
        d4go(d4, r);
        d4delete(d4);
        ASSERT_EQ(d4flush(d4), 0);
        d4unlock(d4);
    }
    ASSERT_NE(i4create(d4, nullptr, tags), nullptr) << c4.errorText;
    for (const char* when : {"created", "packed"}) {
        SCOPED_TRACE(when);
        for (const TAG4INFO* t = tags; t->name; ++t)
            EXPECT_EQ(WalkTag(d4, t->name), ReferenceOrder(d4, d4tag(d4, t->name))) << t->name;
        // The first pass checks the index as i4create made it, and the pack at its end prepares
        // the second. The pack after the second pass finds nothing more to remove and must still
        // succeed.
        ASSERT_EQ(d4pack(d4), 0);
    }
    EXPECT_EQ(c4.errorCode, 0) << c4.errorText;
}

// The first two sizes use the default sort memory of a new CODE4; the last two set it low, down to
// 1, so that the sorted runs on disk are used.
INSTANTIATE_TEST_SUITE_P(Sizes, IndexBuild,
                         ::testing::Values(BuildSize {300, CODE4().memSizeSortPool},
                                           BuildSize {16000, CODE4().memSizeSortPool},
                                           BuildSize {3000, 200000}, BuildSize {300, 1}));

TEST(TagDefinitions, InvalidTagsFailTheCreationAndLeaveNoFiles)
{
    qvtest::TempDir dir;
    TestCode4 c4;
    static const FIELD4INFO fields[]
        = {{"A", 'C', 4, 0}, {"L", 'L', 1, 0}, {"W", 'C', 120, 0}, {nullptr, 0, 0, 0}};
    // The empty second entry has a null name and ends each list. The name with 11 characters and
    // the uniqueness code 7 are refused along with the cases marked below.
    const TAG4INFO cases[][2] = {
        {{"T", "NOSUCH", "", 0, 0}, {}},      {{"T", "A", "UNKNOWN(A)", 0, 0}, {}},
        {{"T", "L", "", 0, 0}, {}}, // logical keys are refused
        {{"T", "A", "A", 0, 0}, {}}, // a filter must be logical
        {{"T", "W", "", 0, 0}, {}}, // keys are at most 100 bytes
        {{"TOOLONGNAME", "A", "", 0, 0}, {}}, {{"T", "A", "", 7, 0}, {}},
    };
    for (const auto& tags : cases) {
        SCOPED_TRACE(tags[0].expression);
        // The previous case left its error set, and clearing it first makes the check after the
        // creation speak for this case alone.
        c4.errorCode = 0;
        EXPECT_EQ(d4create(&c4, (dir / "BAD").c_str(), fields, tags), nullptr);
        EXPECT_LT(c4.errorCode, 0);
        // The table's own fields are valid, so the failure comes from the tag. Whatever had been
        // created by then must be removed, and the next case uses the same name again.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

TEST_F(TicketIndexTest, AnIndependentReaderSeesOurTagsAndOrder)
{
    DATA4* d4 = Build(400);
    const auto tags = i4tagInfo(d4index(d4, nullptr));
    ASSERT_EQ(tags.size(), 30u);
    EXPECT_STREQ(tags[7].name, "TREVDATE");
    EXPECT_STREQ(tags[7].expression, "DTOS(REVIEWDATE)+TICKETNR");
    EXPECT_STREQ(tags[26].filter, "(STATUS<>'C') .AND. (.NOT. DELETED())");
    const std::string mdx = (dir / "CBTICK.MDX").string();

    // Without a tag name the tool lists the tags, with one it prints the entries. It reads the
    // file while the table is still open here, so the index writes must have reached the file by
    // now.
    const auto listed = qvtest::RunProcess({"index_dump", mdx});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    for (const TAG4INFO* t = kTicketTags; t->name; ++t) {
        std::string upper = t->name;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        // The newline in the search text keeps a tag from being found as the mere beginning of a
        // longer name.
        EXPECT_NE(listed.output.find(upper + "\n"), std::string::npos) << upper;
        const auto dumped = qvtest::RunProcess({"index_dump", mdx, upper});
        ASSERT_EQ(dumped.exitCode, 0) << dumped.output;
        std::vector<long> recs;
        std::istringstream lines(dumped.output);
        // The record number is what follows the last blank of a line, so blanks inside the printed
        // key do no harm. A line without a blank is read from its start, because npos + 1 wraps to
        // 0.
        for (std::string line; std::getline(lines, line);)
            recs.push_back(std::stol(line.substr(line.find_last_of(' ') + 1)));
        EXPECT_EQ(recs, WalkTag(d4, t->name)) << upper;
    }
}

} // namespace
