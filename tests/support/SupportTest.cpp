/*
 * Tries the test helpers on themselves, using this same executable as the child process.
 */
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

// Two arguments "one" and "two" give the output "one;two;" and exit code 2.
QV_TEST_CHILD(echo_args)
{
    std::string joined;
    for (const auto& a : args)
        joined += a + ";";
    std::fputs(joined.c_str(), stdout);
    return static_cast<int>(args.size());
}

TEST(TestSupport, TempDirIsCreatedAndRemoved)
{
    std::filesystem::path kept;
    {
        qvtest::TempDir dir;
        kept = dir.path();
        // The explicit length 3 keeps the zero byte; without it the string would end after "x".
        qvtest::WriteFile(dir / "a.bin", std::string("x\0y", 3));
        EXPECT_EQ(qvtest::ReadFile(dir / "a.bin"), std::string("x\0y", 3));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TestSupport, ChildRunsInItsOwnProcessWithItsArguments)
{
    auto result = qvtest::RunProcess(qvtest::ChildCommand("echo_args", {"one", "two"}));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output, "one;two;");
}

// 126 comes from the failed lookup inside the child, 127 from a failed exec.
TEST(TestSupport, UnknownChildAndMissingProgramFail)
{
    EXPECT_EQ(qvtest::RunProcess(qvtest::ChildCommand("no_such_child")).exitCode, 126);
    EXPECT_EQ(qvtest::RunProcess({"/nonexistent/program"}).exitCode, 127);
}
