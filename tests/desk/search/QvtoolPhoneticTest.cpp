// qvtool phonetic: one line of word, primary and alternate key per word.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Starts the built qvtool program as a separate process and compares its exit code and printed
// text, so argument handling and output format are tested together with the keys.
TEST(QvtoolPhonetic, PrintsEachWordWithItsKeys)
{
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "ade" would be read as part of \xA7.
    const auto run = qvtest::RunProcess({QV_QVTOOL, "phonetic", "Smith", "Caesar",
                                         "fa\xC3\xA7"
                                         "ade"});
    EXPECT_EQ(run.exitCode, 0);
    // An empty alternate key keeps its tab, so a line has three fields even when the last is
    // empty.
    EXPECT_EQ(run.output,
              "Smith\tSM0\tXMT\nCaesar\tSSR\t\nfa\xC3\xA7"
              "ade\tFST\t\n");
}

TEST(QvtoolPhonetic, WithoutWordsShowsTheUsage)
{
    const auto run = qvtest::RunProcess({QV_QVTOOL, "phonetic"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("usage: qvtool phonetic WORD..."), std::string::npos);
}

} // namespace
