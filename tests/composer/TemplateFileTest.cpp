// The e-mail template file: the field table, and load and save as the editor does them, with
// exact bytes in and out.
#include "TemplateFile.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Both tests that load old-format input script one box with this exact text before they load, and
// check the box's caption on their own afterwards.
const QString kOldFormatText = QStringLiteral(
    "Old file format detected.\nFile will be converted to newer compatible format.\nSome "
    "manual editing may be required!");

// The six head lines the editor writes, with a description, To and subject.
const std::string kHead = "~V7\r\n~0 Closing notice\r\n~1 %USER%\r\n~2 \r\n~3 \r\n"
                          "~4 Ticket %1001% closed\r\n";
// What kHead must load as. %USER% is no field code and stays as written, while %1001% in the
// subject becomes %T.Ticket_Number%, so head values convert by the same rule as the body. The
// empty Cc and Bcc come from lines that hold only their mark and a blank.
const TEMPLATE_HEADER kHeadValues {"Closing notice", "%USER%", "", "",
                                   "Ticket %T.Ticket_Number% closed"};

// EXPECT rather than ASSERT lets all five fields be reported when one differs. The name goes into
// each message because every table row fails at the same source line.
void ExpectHeader(const TEMPLATE_HEADER& actual, const TEMPLATE_HEADER& expected,
                  const std::string& name)
{
    EXPECT_EQ(actual.strDescription, expected.strDescription) << name;
    EXPECT_EQ(actual.strTo, expected.strTo) << name;
    EXPECT_EQ(actual.strCc, expected.strCc) << name;
    EXPECT_EQ(actual.strBcc, expected.strBcc) << name;
    EXPECT_EQ(actual.strSubject, expected.strSubject) << name;
}

} // namespace

// The table is checked by position: "at" runs on from one category to the next, so the groups must
// follow each other in the order listed here and without gaps. T fills indexes 0 to 52, U 53 to
// 97, L 98 to 139, and S ends at 178, which makes 179 fields.
TEST(TemplateFields, TheTableHoldsEveryFieldOnceInItsCategoryAndEndsWithTheEndEntry)
{
    // The end entry stands at index kTemplateFieldCount, so the array holds one element more than
    // the count says, and the count leaves that element out.
    const TEMPLATE_FIELD& end = g_TemplateFields[kTemplateFieldCount];
    EXPECT_EQ(end.nCode, 9999);
    EXPECT_STREQ(end.szName, "END");
    EXPECT_EQ(end.cCategory, 'X');

    struct Category
    {
        char letter;
        // Both bounds are inclusive, and a range may have holes: T has 53 fields for the 55 codes
        // from 1001 to 1055. A range check alone would therefore miss a code used twice.
        int count, low, high;
    };
    const Category categories[] = {
        {'T', 53, 1001, 1055}, {'U', 45, 1201, 1257}, {'L', 42, 1100, 1153}, {'A', 9, 1300, 1308},
        {'I', 9, 1310, 1318},  {'R', 9, 1320, 1328},  {'F', 9, 1330, 1338},  {'S', 3, 1700, 1702}};
    int at = 0;
    for (const Category& c : categories) {
        // Names need to be unique only within their category, as EMailAddr exists under both R and
        // F; hence a new set for each letter. Codes cannot clash between categories because the
        // eight ranges do not overlap.
        std::set<std::string> names;
        std::set<int> codes;
        for (int i = 0; i < c.count; ++i, ++at) {
            const TEMPLATE_FIELD& f = g_TemplateFields[at];
            EXPECT_EQ(f.cCategory, c.letter) << at;
            EXPECT_GE(f.nCode, c.low) << f.szName;
            EXPECT_LE(f.nCode, c.high) << f.szName;
            EXPECT_LE(std::string(f.szName).size(), 31u) << f.szName;
            EXPECT_TRUE(names.insert(f.szName).second) << c.letter << "." << f.szName;
            EXPECT_TRUE(codes.insert(f.nCode).second) << f.nCode;
        }
    }
    EXPECT_EQ(at, kTemplateFieldCount);

    struct Known
    {
        int code;
        const char* placeholder;
    };
    // The loop above proves counts, ranges and uniqueness, but not which name belongs to which
    // code. These pairs pin that in both directions, with at least one from each category.
    const Known known[]
        = {{1001, "T.Ticket_Number"}, {1026, "T.Time_Elapsed"}, {1251, "U.Postal_Zone/Zip"},
           {1153, "L.Billing_Rate"},  {1300, "A.ID"},           {1311, "I.Name"},
           {1328, "R.EMailAddr"},     {1338, "F.EMailAddr"},    {1702, "S.Current_Time"}};
    for (const Known& k : known) {
        // Starts as false so that the check below proves the call itself set it for a known code.
        bool keep = false;
        EXPECT_EQ(CodeToPlaceholder(std::to_string(k.code), keep), k.placeholder);
        EXPECT_TRUE(keep);
        EXPECT_EQ(PlaceholderToCode(k.placeholder), std::to_string(k.code));
    }
}

// A file loaded as the editor does, then saved back: the head values, the body in editing form
// and the bytes written.
TEST(TemplateFile, LoadAndSaveKeepTheFileAndShowPlaceholdersByName)
{
    struct Case
    {
        const char* name;
        std::string file;
        TEMPLATE_HEADER header;
        std::string body; // as the editor shows it
        std::string saved;
    };
    const TEMPLATE_HEADER other {"D", "T", "C", "B", ""};
    // Two rows need a closer look. With two version marks, the marks and ~0 to ~3 use up the six
    // head lines, so "~4 S" is the seventh and stays in the body; saving then writes an empty ~4
    // line before it. In "save 50% now" the search for a closing sign must stop at the line end,
    // otherwise the sign would pair with the first one of the next line and leave 1001
    // unconverted.
    const Case cases[] = {
        {"a field code shows by name and is stored by code again", kHead + "Number %1001%\r\n",
         kHeadValues, "Number %T.Ticket_Number%\r\n", kHead + "Number %1001%\r\n"},
        {"a system value converts although no set offers it", kHead + "From %1700%\r\n",
         kHeadValues, "From %S.Company_Name%\r\n", kHead + "From %1700%\r\n"},
        {"a caption code stays a placeholder", kHead + "%2001%: %1001%\r\n", kHeadValues,
         "%2001%: %T.Ticket_Number%\r\n", kHead + "%2001%: %1001%\r\n"},
        {"unknown codes, recipient codes and a double sign stay as they are",
         kHead + "%TECHSENDING% %0% %9999% %3001% 100%%\r\n", kHeadValues,
         "%TECHSENDING% %0% %9999% %3001% 100%%\r\n",
         kHead + "%TECHSENDING% %0% %9999% %3001% 100%%\r\n"},
        {"a single sign keeps its place and the next line converts",
         kHead + "save 50% now\r\n%1001%\r\n", kHeadValues, "save 50% now\r\n%T.Ticket_Number%\r\n",
         kHead + "save 50% now\r\n%1001%\r\n"},
        {"two single signs pair up and stay", kHead + "50% and 20%\r\n", kHeadValues,
         "50% and 20%\r\n", kHead + "50% and 20%\r\n"},
        {"a head line after the sixth line stays in the body",
         kHead + "Hello\r\n~1 other@example.org\r\n", kHeadValues,
         "Hello\r\n~1 other@example.org\r\n", kHead + "Hello\r\n~1 other@example.org\r\n"},
        {"a second version mark is removed and pushes the subject into the body",
         "~V7\r\n~V7\r\n~0 D\r\n~1 T\r\n~2 C\r\n~3 B\r\n~4 S\r\n", other, "~4 S\r\n",
         "~V7\r\n~0 D\r\n~1 T\r\n~2 C\r\n~3 B\r\n~4 \r\n~4 S\r\n"},
        {"trailing blanks of head values are cut",
         "~V7\r\n~0 D  \r\n~1 T \r\n~2 C\r\n~3 B\r\n~4 \r\n", other, "",
         "~V7\r\n~0 D\r\n~1 T\r\n~2 C\r\n~3 B\r\n~4 \r\n"},
        {"a last line without its line end gets one", kHead + "Bye", kHeadValues, "Bye\r\n",
         kHead + "Bye\r\n"},
        {"bare line feeds become CR LF, so a single sign ends at its line",
         kHead + "a 50%\nb %1001%\n", kHeadValues, "a 50%\r\nb %T.Ticket_Number%\r\n",
         kHead + "a 50%\r\nb %1001%\r\n"},
        {"a line that is no head line stays in the body among the first six",
         "~V7\r\nHello\r\n~1 x@example.org\r\n",
         {"", "x@example.org", "", "", ""},
         "Hello\r\n",
         "~V7\r\n~0 \r\n~1 x@example.org\r\n~2 \r\n~3 \r\n~4 \r\nHello\r\n"},
        {"long head values and lines are kept whole",
         "~V7\r\n~0 " + std::string(150, 'd') + "\r\n~1 \r\n~2 \r\n~3 \r\n~4 \r\n"
             + std::string(1500, 'b') + "\r\n",
         {std::string(150, 'd'), "", "", "", ""},
         std::string(1500, 'b') + "\r\n",
         "~V7\r\n~0 " + std::string(150, 'd') + "\r\n~1 \r\n~2 \r\n~3 \r\n~4 \r\n"
             + std::string(1500, 'b') + "\r\n"},
        {"code page bytes pass unchanged", kHead + "Gr\xfc\xdf Gott, %1007%\r\n", kHeadValues,
         "Gr\xfc\xdf Gott, %T.User_Name%\r\n", kHead + "Gr\xfc\xdf Gott, %1007%\r\n"},
    };
    for (const Case& c : cases) {
        qvtest::ScriptedUi ui; // any box fails the test
        std::string text = c.file;
        TEMPLATE_HEADER header;
        // Works in place: the head lines leave the text for the header, and the body remains.
        // Saving then gets this same text and header, so each row tests the save on what the load
        // really produced.
        ConvertTemplateOnLoad(text, header);
        ExpectHeader(header, c.header, c.name);
        EXPECT_EQ(text, c.body) << c.name;
        ConvertTemplateOnSave(text, header);
        EXPECT_EQ(text, c.saved) << c.name;
    }
}

// What the editor holds, saved: placeholders by name become codes, others stay.
TEST(TemplateFile, SaveStoresTheEditorsTextWithCrLfLineEnds)
{
    struct Case
    {
        const char* name;
        TEMPLATE_HEADER header;
        std::string body;
        std::string saved;
    };
    const TEMPLATE_HEADER head {"Added", "%TECH_ASSIGNED%", "desk@example.org", "", "New %U.Name%"};
    // The prefix shared by every expected result. An empty Bcc still gives a line with its mark
    // and a blank, the subject's %U.Name% becomes %1201%, and %TECH_ASSIGNED% stays because it is
    // no field name.
    const std::string lines = "~V7\r\n~0 Added\r\n~1 %TECH_ASSIGNED%\r\n~2 desk@example.org\r\n"
                              "~3 \r\n~4 New %1201%\r\n";
    // The first row shows that the added line end is for a non-empty text only: an empty body must
    // not leave a blank line after the head.
    const Case cases[] = {
        {"an empty template with head values is exactly the six head lines", head, "", lines},
        {"a text without a last line end gets one", head, "Hi %I.Name%", lines + "Hi %1311%\r\n"},
        {"line feeds of the editor become CR LF", head, "a\nb\n", lines + "a\r\nb\r\n"},
        {"letter case of set and name counts", head, "%t.Ticket_Number% %T.ticket_number%\r\n",
         lines + "%t.Ticket_Number% %T.ticket_number%\r\n"},
        {"an unknown name and a name without a set stay", head, "%T.Nothing% %Ticket_Number%\r\n",
         lines + "%T.Nothing% %Ticket_Number%\r\n"},
    };
    for (const Case& c : cases) {
        std::string text = c.body;
        ConvertTemplateOnSave(text, c.header);
        EXPECT_EQ(text, c.saved) << c.name;
    }
}

// Which files count as the old format, announced by one box each.
TEST(TemplateFile, OnlyAVersionMarkWithItsCarriageReturnIsTheCurrentFormat)
{
    struct Case
    {
        const char* name;
        std::string file;
        bool old;
    };
    // The bare line feed row fixes an order: the version mark must be tested before line feeds are
    // turned into CR LF, or this file would pass as current. An empty file has no mark and so
    // counts as old as well.
    const Case cases[] = {
        {"version mark with CR LF", "~V7\r\n~0 x\r\n", false},
        {"version mark with a bare line feed", "~V7\n~0 x\n", true},
        {"an empty file", "", true},
        {"a keyword file", "TO \"a@example.org\"\r\n", true},
    };
    for (const Case& c : cases) {
        qvtest::ScriptedUi ui;
        if (c.old)
            ui.ExpectMessage(kOldFormatText, 1);
        std::string text = c.file;
        TEMPLATE_HEADER header;
        ConvertTemplateOnLoad(text, header);
        EXPECT_TRUE(ui.Done()) << c.name;
        // ASSERT, because messages[0] is read next and must exist. It leaves the whole test, so
        // later rows are not run after such a failure.
        ASSERT_EQ(ui.messages.size(), c.old ? 1u : 0u) << c.name;
        if (c.old) {
            EXPECT_EQ(ui.messages[0].caption, "Old Format") << c.name;
        }
    }
}

TEST(TemplateFile, AnOldFormatFileConvertsToReviewedBytes)
{
    // Keywords count only among the first five lines, comments included; the old rule cuts
    // tokens at punctuation, so addresses come out split (the box asks for manual editing).
    const std::string old = "; closing notice\r\n"
                            "TO \"%USER%\"\r\n"
                            "CC \"boss@example.org\"\r\n"
                            "SUBJECT \"Ticket %1001% closed\"\r\n"
                            "TEXT\r\n"
                            "Dear %1007%,\r\n"
                            "   your ticket is \"closed\".\r\n"
                            "BCC \"late@example.org\"\r\n";
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(kOldFormatText, 1);
    std::string text = old;
    TEMPLATE_HEADER header;
    ConvertTemplateOnLoad(text, header);
    EXPECT_TRUE(ui.Done());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].caption, "Old Format");
    ExpectHeader(header,
                 {"", "%USER%", "boss@ example. org", "", "Ticket %T.Ticket_Number% closed"},
                 "old head");
    // TEXT vanishes but its line stays, hence the leading CR LF. BCC stands on the eighth line,
    // beyond the first five, so it remains as body text and the Bcc value stays empty. The blank
    // before each line end follows the line's last token.
    EXPECT_EQ(
        text,
        "\r\nDear %T.User_Name%, \r\nyour ticket is closed . \r\nBCC late@ example. org \r\n");
    // Once converted, the text saves like any other: the fields return to codes, and the blanks
    // inside the split addresses are written as they are. The comment line was dropped, so it does
    // not serve as the description.
    ConvertTemplateOnSave(text, header);
    EXPECT_EQ(text,
              "~V7\r\n~0 \r\n~1 %USER%\r\n~2 boss@ example. org\r\n~3 \r\n"
              "~4 Ticket %1001% closed\r\n"
              "\r\nDear %1007%, \r\nyour ticket is closed . \r\nBCC late@ example. org \r\n");
}

TEST(TemplateFile, OldFormatLinesBecomeTokensSeparatedByOneBlank)
{
    struct Case
    {
        const char* line;
        int number;
        const char* converted;
        bool drop;
    };
    // Line numbers count from 0, so "to" still converts at 4 while TO at 5 stays text; TEXT is
    // removed even at 9. Keywords ignore case but must be a whole token, as TOO shows. Cuts fall
    // after "~" and "_" but not at "%", and bytes above 127 count as letters. An empty line and a
    // comment both give an empty string; only the drop flag tells a line to keep from one to
    // remove.
    const Case cases[] = {
        {"TO \"%USER%\"\r\n", 0, "~1 %USER% ", false},
        {"to %USER%\r\n", 4, "~1 %USER% ", false},
        {"~1 %TECH_IN%\r\n", 6, "~ 1 %TECH_ IN% ", false},
        {"Bcc x\r\n", 2, "~3 x ", false},
        {"SUBJECT \"Ticket %1001% closed\"\r\n", 1, "~4 Ticket %1001% closed ", false},
        {"TO x\r\n", 5, "TO x ", false},
        {"TOO x\r\n", 0, "TOO x ", false},
        {"TEXT Hello\r\n", 9, "Hello ", false},
        {"   Hello,   world\r\n", 6, "Hello, world ", false},
        {"d\xe9j\xe0 vu\r\n", 6, "d\xe9j\xe0 vu ", false},
        {"\r\n", 6, "", false},
        {"; a comment\r\n", 0, "", true},
    };
    for (const Case& c : cases) {
        bool drop = false;
        EXPECT_EQ(ConvertOldTemplateLine(c.line, c.number, drop), c.converted) << c.line;
        EXPECT_EQ(drop, c.drop) << c.line;
    }
}
