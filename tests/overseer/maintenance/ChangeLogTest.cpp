// The change log: the record format that the ticket saves append, the extract into LOG.TXT,
// clearing, and appends of several programs at once.
#include "ChangeLog.h"
#include "ChangeLogExtract.h"
#include "DataTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// Works on the log file's raw bytes as well as on the extract, so both the stored format and its
// readable form are pinned down.
class ChangeLogTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    std::string Log() const { return qvtest::ReadFile(env.dir / "QVCHGLOG.ENC"); }
    std::string Text() const { return qvtest::ReadFile(env.dir / "LOG.TXT"); }
};

// Takes each record apart as it is appended: two length bytes, low byte first, then the key's last
// character and the line. The length counts that character and the line but not itself.
TEST_F(ChangeLogTest, RecordsCarryLengthKeyScrambledMiddleAndPlainLastCharacter)
{
    struct Case
    {
        std::string line;
        std::string key;
    };
    const Case cases[] = {
        {"x", "000123"},
        {"ab", "000124"},
        {"TICKET 000125, 0101 NEW    Printer, assigned AB\n", "000125"},
        {std::string(300, 'z'), "7"},
    };
    // Holds the whole log as of the previous round, so whatever lies beyond its size is the record
    // just appended.
    std::string expected;
    for (const Case& c : cases) {
        ASSERT_EQ(AppendChangeLog(c.line, c.key), 1);
        const std::string log = Log();
        const std::string record = log.substr(expected.size());
        // For "x" this is 2 and the record has 4 bytes. For the 300 characters it is 301, stored
        // as the bytes 2D 01, which exercises the high byte.
        const size_t n = c.line.size() + 1;
        ASSERT_EQ(record.size(), n + 2);
        EXPECT_EQ(static_cast<unsigned char>(record[0])
                      | static_cast<unsigned char>(record[1]) << 8,
                  static_cast<int>(n));
        EXPECT_EQ(record[2], c.key.back());
        EXPECT_EQ(record.back(), c.line.back());
        // With a one-character line nothing lies between the key character and the last one, so
        // there is no middle to compare.
        if (n > 2) {
            EXPECT_NE(record.substr(3, n - 2), c.line.substr(0, n - 2)) << "not scrambled";
        }
        std::string text = record.substr(2);
        qv::data::UnscrambleChangeLogText(text);
        EXPECT_EQ(text, c.key.back() + c.line);
        expected = log;
    }
    // An empty line or an empty key is refused, and the log stays as it was.
    EXPECT_EQ(AppendChangeLog("", "1"), 0);
    EXPECT_EQ(AppendChangeLog("line", ""), 0);
    EXPECT_EQ(Log(), expected);
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(ChangeLogTest, TheExtractGivesOneLinePerRecordInFileOrder)
{
    ASSERT_EQ(ExtractChangeLog(1), 1); // a missing log is created empty
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Text(), "");
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Log extracted to " + (env.dir / "LOG.TXT").string() + ".");

    ASSERT_EQ(AppendChangeLog("TICKET 000001, 0101 CHANGE Status\n", "000001"), 1);
    ASSERT_EQ(AppendChangeLog("second\r", "2"), 1);
    ASSERT_EQ(AppendChangeLog("q", "3"), 1);
    // A record cut short at the end: the length says 10, four bytes follow.
    std::string cut = "9abcdefghi";
    // The text is scrambled whole and cut afterwards, as an interrupted write would leave it. The
    // four bytes kept read "9abc", which the extract gives as " abc".
    qv::data::ScrambleChangeLogText(cut);
    qvtest::WriteFile(env.dir / "QVCHGLOG.ENC",
                      Log() + std::string("\x0a\x00", 2) + cut.substr(0, 4));
    env.boxes.clear();
    ASSERT_EQ(ExtractChangeLog(0), 1);
    EXPECT_TRUE(env.boxes.empty());
    // Each line starts with a blank, the key character is gone, and a line's own closing CR or LF
    // has turned into a blank before the line end.
    EXPECT_EQ(Text(),
              " TICKET 000001, 0101 CHANGE Status \r\n"
              " second \r\n"
              " q\r\n"
              " abc\r\n");
}

TEST_F(ChangeLogTest, AnEmptyTextEndsTheExtract)
{
    ASSERT_EQ(AppendChangeLog("kept", "1"), 1);
    // The length 2 is followed by a zero byte and an 'x'. The explicit size 4 is needed because
    // the literal contains zero bytes. The record appended next is whole, yet the extract stops
    // before it.
    qvtest::WriteFile(env.dir / "QVCHGLOG.ENC", Log() + std::string("\x02\x00\x00x", 4));
    ASSERT_EQ(AppendChangeLog("after the empty one", "2"), 1);
    ASSERT_EQ(ExtractChangeLog(0), 1);
    EXPECT_EQ(Text(), " kept\r\n");
}

TEST_F(ChangeLogTest, ClearingEmptiesTheLogOnlyWhenConfirmed)
{
    ASSERT_EQ(AppendChangeLog("one", "1"), 1);
    const std::string log = Log();
    struct Case
    {
        int answer;
        std::string left;
    };
    // No comes first, so that the log is still filled when Yes is tried.
    for (const Case& c : {Case {qv::data::kAnswerNo, log}, Case {qv::data::kAnswerYes, ""}}) {
        qv::data::SetMessageHandler(
            [&](const std::string& text, const std::string&, unsigned type) {
                EXPECT_EQ(text, "Are you sure you want to clear the change log?");
                EXPECT_EQ(type, qv::data::kBoxYesNo | qv::data::kBoxQuestion);
                return c.answer;
            });
        ClearChangeLog();
        EXPECT_EQ(Log(), c.left);
    }
}

TEST_F(ChangeLogTest, ExtractWithClearEmptiesTheLogAfterWritingIt)
{
    ASSERT_EQ(AppendChangeLog("one", "1"), 1);
    ASSERT_EQ(ExtractChangeLog(0, 1), 1);
    EXPECT_EQ(Text(), " one\r\n");
    EXPECT_EQ(Log(), "");
}

// Appends `count` lines "writer W line I" for writer args[1].
QV_TEST_CHILD(append_lines)
{
    // A child is a process of its own, so it has to be pointed at the parent's data folder before
    // it appends.
    DataEnvironment::SetFolder(g_szDataDir, args[0]);
    for (int i = 0; i < std::stoi(args[2]); ++i) {
        if (AppendChangeLog("writer " + args[1] + " line " + std::to_string(i) + "\n",
                            "000" + args[1])
            != 1)
            return 1;
    }
    return 0;
}

TEST_F(ChangeLogTest, ThreeProcessesAppendingAtOnceLoseNoLine)
{
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    for (const char* writer : {"1", "2", "3"})
        children.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("append_lines", {env.dir.str(), writer, "100"})));
    // The supervisor extracts while they write; the lines it sees are whole.
    ASSERT_EQ(ExtractChangeLog(0), 1);
    for (auto& child : children) {
        const auto result = child->Wait();
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }
    ASSERT_EQ(ExtractChangeLog(0), 1);
    std::istringstream lines(Text());
    // The line number expected next from each writer, indexed by the writer's number 1 to 3; slot
    // 0 stays unused.
    int next[4] = {};
    int total = 0;
    for (std::string line; std::getline(lines, line); ++total) {
        int writer = -1, number = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), " writer %d line %d", &writer, &number), 2) << line;
        ASSERT_TRUE(writer >= 1 && writer <= 3) << line;
        // Writers may interleave freely, but within one writer the numbers must rise by one. A
        // lost, doubled or swapped line breaks that.
        EXPECT_EQ(number, next[writer]++) << "out of order: " << line;
    }
    EXPECT_EQ(total, 300);
}

} // namespace
