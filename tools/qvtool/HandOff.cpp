// The subcommands that need the desktop libraries (pictures, PDF pages, mail, templates) live in
// qvtool-full beside this program; qvtool itself links only the engine and the data layer, so
// that the headless jobs start without loading them. These hand the whole command line over.
#include "Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char kFullTool[] = "qvtool-full";

// The path of qvtool-full: the folder this program was started from.
std::string FullToolPath()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return kFullTool;
    std::string path(self, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + kFullTool;
}

int HandOff(const char* subcommand, const Args& args)
{
    const std::string path = FullToolPath();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    argv.push_back(const_cast<char*>(subcommand));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    execv(path.c_str(), argv.data());
    std::fprintf(stderr, "qvtool: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 1;
}

} // namespace

int DemoData(const Args& args)
{
    return HandOff("demo-data", args);
}

int AuditFiles(const Args& args)
{
    return HandOff("audit", args);
}

int TesResave(const Args& args)
{
    return HandOff("tes-resave", args);
}

int MailMerge(const Args& args)
{
    return HandOff("mail-merge", args);
}

int ReportCommand(const Args& args)
{
    return HandOff("report", args);
}
