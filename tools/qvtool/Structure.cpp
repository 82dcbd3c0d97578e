#include "Commands.h"
#include "Paths.h"
#include "StructureReport.h"

#include <cstdio>
#include <fstream>

namespace {

// The settings block's simple-billing switch; off when the data directory has no settings
// block yet.
int SimpleBilling(const std::string& dir)
{
    constexpr std::streamoff kSimpleBillingAt = 142646;
    const auto file = qv::os::FindExisting(std::filesystem::path(dir) / "ISHDR.FLE");
    if (!file)
        return 0;
    std::ifstream in(*file, std::ios::binary);
    char flag = 0;
    if (!in.seekg(kSimpleBillingAt) || !in.get(flag))
        return 0;
    return flag != 0 ? 1 : 0;
}

} // namespace

// qvtool structure DIR: writes DIR/DBSumm.txt, the supervisor's structure report.
int Structure(const Args& args)
{
    if (args.size() != 1)
        return Usage("structure DIR");
    if (!SetDataFolders(args[0]))
        return 1;
    UseConsoleMessages();
    if (!OpenDataDirectory(args[0]))
        return 1;
    return WriteStructureReport(SimpleBilling(args[0])) == 1 ? 0 : 1;
}
