#include <gtest/gtest.h>

namespace qvtest {
int RunChildIfAsked(int argc, char** argv);
}

int main(int argc, char** argv)
{
    if (int rc = qvtest::RunChildIfAsked(argc, argv); rc >= 0)
        return rc;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
