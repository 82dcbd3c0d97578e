/*
 * Builds the paths of view files, takes their names apart and lists those of one prefix; reading
 * headers and rebuilding standard views are handed to installed functions. FindViewFiles relies on
 * SplitViewFileName to sort out what its wildcard lets through. Until SetViewFileServices installs
 * them, ReadViewHeader and RebuildStandardViews return 0.
 */
#include "ViewFiles.h"

#include "DeskPaths.h"
#include "Paths.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

ViewFileServices& Installed()
{
    static ViewFileServices services;
    return services;
}

} // namespace

std::string ViewFilePath(std::string_view fileName)
{
    if (!CheckStoredFileName(fileName))
        return {};
    return HostDataPath("VIEWS\\" + std::string(fileName));
}

bool SplitViewFileName(std::string_view fileName, std::string& prefix, int& number)
{
    // The min keeps the unsigned subtraction from wrapping on names under four characters. Lengths
    // 8 to 11 leave a prefix of one to four characters: AB904.VEW has 9, so dot is 5, the digits
    // are 904 and the prefix is AB.
    const size_t dot = fileName.size() - std::min<size_t>(fileName.size(), 4);
    if (fileName.size() < 8 || fileName.size() > 11
        || !qv::os::EqualsIgnoreCase(fileName.substr(dot), ".VEW"))
        return false;
    const std::string_view digits = fileName.substr(dot - 3, 3);
    // With three digits assured, std::stoi below cannot throw.
    for (char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    prefix = fileName.substr(0, dot - 3);
    number = std::stoi(std::string(digits));
    return true;
}

std::vector<std::string> FindViewFiles(std::string_view prefix)
{
    std::vector<std::string> names;
    // A prefix that is not a bare name matches no file; writing under it is what gets refused.
    if (!IsPlainFileName(prefix))
        return names;
    for (const auto& path : qv::os::ListMatching(ViewFilePath(std::string(prefix) + "???.VEW"))) {
        std::string name = path.filename().string(), filePrefix;
        int number = 0;
        if (SplitViewFileName(name, filePrefix, number)
            && qv::os::EqualsIgnoreCase(filePrefix, prefix))
            names.push_back(std::move(name));
    }
    return names;
}

ViewFileServices SetViewFileServices(ViewFileServices services)
{
    return std::exchange(Installed(), services);
}

int ReadViewHeader(const std::string& fileName, char (&name)[31], char (&description)[71],
                   int& viewNumber)
{
    const auto read = Installed().ReadViewHeader;
    return read ? read(fileName.c_str(), name, description, &viewNumber) : 0;
}

int RebuildStandardViews(const std::string& prefix)
{
    const auto rebuild = Installed().RebuildStandardViews;
    return rebuild ? rebuild(prefix.c_str()) : 0;
}
