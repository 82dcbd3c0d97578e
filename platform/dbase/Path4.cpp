#include "Data4.h"

#include <cctype>
#include <dirent.h>
#include <sys/stat.h>

namespace dbase {

static bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

static bool SameIgnoringCase(const std::string& a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

std::string ResolvePathCase(const std::string& given)
{
    std::string path = given;
    for (char& c : path) {
        if (c == '\\')
            c = '/';
    }
    if (path.empty() || Exists(path))
        return path;

    std::string resolved = path[0] == '/' ? "/" : "";
    size_t pos = path[0] == '/' ? 1 : 0;
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty())
            continue;
        std::string candidate = resolved + part;
        if (!Exists(candidate)) {
            DIR* dir = ::opendir(resolved.empty() ? "." : resolved.c_str());
            if (dir) {
                while (dirent* entry = ::readdir(dir)) {
                    if (SameIgnoringCase(part, entry->d_name)) {
                        candidate = resolved + entry->d_name;
                        break;
                    }
                }
                ::closedir(dir);
            }
        }
        resolved = candidate;
        if (pos <= path.size())
            resolved += '/';
    }
    return resolved;
}

std::string WithExtension(const std::string& base, const char* ext)
{
    bool lower = false;
    size_t slash = base.find_last_of("/\\");
    for (size_t i = slash == std::string::npos ? 0 : slash + 1; i < base.size(); ++i)
        lower |= std::islower(static_cast<unsigned char>(base[i])) != 0;
    std::string e = ext;
    for (char& c : e)
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c)) : std::toupper(static_cast<unsigned char>(c)));
    return base + e;
}

} // namespace dbase
