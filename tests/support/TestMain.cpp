/*
 * Runs the registered child named on the command line, or the tests when none is asked for.
 */
#include <gtest/gtest.h>

namespace qvtest {
void FixTestEnvironment();
int RunChildIfAsked(int argc, char** argv);
}

int main(int argc, char** argv)
{
    qvtest::FixTestEnvironment();
    if (int rc = qvtest::RunChildIfAsked(argc, argv); rc >= 0)
        return rc;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
