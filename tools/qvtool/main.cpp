// qvtool: the developer's and administrator's command line for headless jobs on a data directory.
#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Args& args);
};

int Help(const Args&);

const Command kCommands[] = {
    {"help", "", "list the subcommands", Help},
    {"dump", "TABLE", "print a table's structure and records", DumpTable},
};

int Help(const Args&)
{
    std::printf("usage: qvtool SUBCOMMAND [ARGS...]\n\nsubcommands:\n");
    for (const auto& c : kCommands) {
        std::string head = std::string(c.name) + (*c.usage ? " " : "") + c.usage;
        std::printf("  %-34s %s\n", head.c_str(), c.summary);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))
        return Help({});
    for (const auto& c : kCommands) {
        if (!std::strcmp(argv[1], c.name))
            return c.run(Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "qvtool: unknown subcommand '%s' (see qvtool --help)\n", argv[1]);
    return 2;
}
