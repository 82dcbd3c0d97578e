#include "Commands.h"
#include "DemoDirectory.h"

#include <cstdio>

// qvtool demo-data DIR: a new data directory as create-data makes it, with a few technicians,
// locations, users and tickets, and the counter table built from them.
int DemoData(const Args& args)
{
    if (args.size() != 1)
        return Usage("demo-data DIR");
    UseConsoleMessages();
    std::string error;
    if (!CreateDemoDirectory(args[0], error)) {
        std::fprintf(stderr, "qvtool: %s\n", error.c_str());
        return 1;
    }
    std::printf("demo data directory created: %s\n", args[0].c_str());
    std::printf("demo technicians: ADM (empty password), JD and MS (password \"%s\")\n",
                kDemoPassword);
    return 0;
}
