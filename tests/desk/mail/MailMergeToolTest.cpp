// qvtool's e-mail template commands run as real processes: a template saved again as the
// editor does, and the demo ticket's e-mail merged and printed.
#include "DataTestUtil.h"
#include "DemoDirectory.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// The old form's quoted TO and SUBJECT lines move to the ~1 and ~4 lines of the new form, and the
// other header lines are written even though they are empty. A successful run prints nothing.
TEST(QvtoolTemplates, TesResaveConvertsAnOldTemplateWithoutABox)
{
    qvtest::TempDir dir;
    const fs::path in = dir.path() / "OLD.TES";
    const fs::path out = dir.path() / "NEW.TES";
    // Binary mode writes the line ends exactly as given. The stream is a temporary, so the file is
    // closed at the end of this statement, before the tool reads it.
    std::ofstream(in, std::ios::binary) << "TO \"%USER%\"\r\nSUBJECT \"Ticket %1001%\"\r\n"
                                           "Hello %1007%, 50% done.\r\n";
    const auto result = qvtest::RunProcess({QV_QVTOOL, "tes-resave", in.string(), out.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    // The numbered codes pass through unreplaced, and the single percent sign in "50% done" stays
    // plain text. The body line gains a space before its line end.
    EXPECT_EQ(qvtest::ReadFile(out),
              "~V7\r\n~0 \r\n~1 %USER%\r\n~2 \r\n~3 \r\n~4 Ticket %1001%\r\n"
              "Hello %1007%, 50% done. \r\n");

    const auto missing = qvtest::RunProcess(
        {QV_QVTOOL, "tes-resave", (dir.path() / "NONE").string(), out.string()});
    EXPECT_EQ(missing.exitCode, 1);
}

TEST(QvtoolTemplates, MailMergePrintsTheDemoTicketsMessageAndItsReason)
{
    DataEnvironment env;
    const std::string demo = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(demo, error)) << error;
    // Ticket 000001 is open: it has no resolving technician.
    std::ofstream(fs::path(demo) / "REPORTS" / "RESOLVED.TES", std::ios::binary)
        << "~V7\r\n~4 Closed %1001%\r\n~1 %TECH_OUT%\r\nBody\r\n";

    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> lines; // each printed as a whole line
        // Left at nullptr, this skips the check that a text does not appear in the output.
        const char* absent = nullptr;
    };
    // The last two cases merge the same template. With --strict the missing address ends the run
    // with exit code 1 and no body; without it the reason is still printed, but so is the body,
    // and the exit code is 0.
    const Case cases[] = {
        {"the demo template sent by JD",
         {"000001", "TICKET.TES", "--tech", "JD", "--strict"},
         0,
         {"Sender: Jane Doe <jane.doe@example.org>", "To: ann.baker@example.org",
          "Cc: ", "Bcc: ", "Subject: Ticket 000001 received", "Code: 0", "Dear Ann Baker,",
          "we have logged your call as ticket 000001:",
          "Jane Doe looks after it and will be in touch."}},
        {"a missing resolver in strict mode",
         {"000001", "RESOLVED.TES", "--strict"},
         1,
         {"Sender: ", "To: ", "Subject: Closed 000001", "Code: -50",
          "Reason: Missing Technician resolved by email address."},
         "Body"},
        {"a missing resolver otherwise",
         {"000001", "RESOLVED.TES"},
         0,
         {"To: ", "Code: -70", "Reason: Missing email address.", "Body"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv {QV_QVTOOL, "mail-merge", demo};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const auto result = qvtest::RunProcess(argv);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output;
        // The newline put in front lets the first printed line match as a whole line too. Carriage
        // returns are dropped so that the same search works whichever line end the tool writes.
        std::string output = "\n" + result.output;
        std::erase(output, '\r');
        for (const std::string& line : c.lines)
            EXPECT_NE(output.find("\n" + line + "\n"), std::string::npos)
                << c.name << ": " << line << "\n"
                << result.output;
        if (c.absent) {
            EXPECT_EQ(output.find(c.absent), std::string::npos) << c.name;
        }
    }

    const auto missing = qvtest::RunProcess({QV_QVTOOL, "mail-merge", demo, "000001", "NONE.TES"});
    EXPECT_NE(missing.output.find("Unable to find template "), std::string::npos) << missing.output;
}
