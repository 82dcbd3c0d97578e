#include "Commands.h"
#include "NewDataDirectory.h"

#include <cstdio>

// qvtool create-data DIR: a new data directory with its folders, every record table (empty), an
// empty solution-tree file and the settings block of a new directory.
int CreateData(const Args& args)
{
    if (args.size() != 1)
        return Usage("create-data DIR");
    UseConsoleMessages();
    std::string error;
    if (!CreateDataDirectory(args[0], error)) {
        std::fprintf(stderr, "qvtool: %s\n", error.c_str());
        return 1;
    }
    std::printf("data directory created: %s\n", args[0].c_str());
    return 0;
}
