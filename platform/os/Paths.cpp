/*
 * Turns stored path texts into host paths and finds what they name on a disk that tells case
 * apart. HostPath only rewrites text; FindExisting and ResolvePath then walk the path part by part
 * through FindInFolder, the first giving up at a missing part, the second keeping the rest as
 * written. ListMatching joins these steps with WildcardMatch. Nothing is remembered between calls,
 * and a file system error counts as "not found" or ends a listing.
 */
#include "Paths.h"

#include <algorithm>
#include <cctype>

namespace fs = std::filesystem;

namespace qv::os {

namespace {

char Lower(char c)
{
    // tolower is undefined for negative values, which bytes above 0x7F are where char is signed.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// The entry of `folder` named `name` ignoring case, exact name first.
std::optional<fs::path> FindInFolder(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    fs::path exact = folder / name;
    // symlink_status does not follow links, so a link whose target is gone still counts as an
    // entry here.
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    std::optional<fs::path> found;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        // Several entries may differ only in case. The lowest in byte order wins ("README" before
        // "Readme"), so the result does not depend on the order the folder is read in.
        if (EqualsIgnoreCase(entry, name) && (!found || entry < found->filename().string()))
            found = folder / entry;
    }
    return found;
}

} // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(x) == Lower(y);
           });
}

std::string HostPath(std::string_view stored, const Placeholders& placeholders)
{
    std::string text;
    for (const auto& [prefix, host] : placeholders) {
        if (!prefix.empty() && StartsWithIgnoreCase(stored, prefix)) {
            text = host;
            // The added slash is harmless when the host text or the rest already has one, as the
            // loop below merges them: "<1>\a.txt" with "/srv/data/Attach/" gives
            // "/srv/data/Attach/a.txt".
            text.push_back('/');
            stored.remove_prefix(prefix.size());
            break;
        }
    }
    text.append(stored);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            c = '/';
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out.push_back(c);
    }
    return out;
}

std::optional<fs::path> FindExisting(const fs::path& path)
{
    std::error_code ec;
    if (path.empty())
        return std::nullopt;
    if (fs::exists(path, ec))
        return path;
    fs::path current = path.root_path();
    for (const auto& part : path.relative_path()) {
        std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        // Not looked up but left in the path, so the file system resolves it, links included.
        if (name == "..") {
            current /= part;
            continue;
        }
        auto next = FindInFolder(current, name);
        if (!next)
            return std::nullopt;
        current = *next;
    }
    // The last part found may be a link without a target, which does not count as existing.
    if (!fs::exists(current, ec))
        return std::nullopt;
    return current;
}

fs::path ResolvePath(std::string_view stored, const Placeholders& placeholders)
{
    fs::path path = HostPath(stored, placeholders);
    std::error_code ec;
    if (path.empty() || fs::exists(path, ec))
        return path;
    fs::path current = path.root_path();
    bool resolving = true;
    for (const auto& part : path.relative_path()) {
        std::string name = part.string();
        if (name.empty())
            continue;
        std::optional<fs::path> next;
        if (resolving && name != "." && name != "..")
            next = FindInFolder(current, name);
        if (next) {
            current = *next;
        } else {
            // After an ordinary name that is not found, the parts below it are taken as given,
            // without reading folders.
            resolving = name == "." || name == "..";
            current /= part;
        }
    }
    return current;
}

bool FileExists(std::string_view stored)
{
    return !stored.empty() && FindExisting(HostPath(stored)).has_value();
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    // Iterative match with back-tracking to the last star.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    // On a mismatch the last star takes one more character and matching resumes behind it. "*.TPT"
    // against "a.b.tpt" first tries the dot at 1, fails at "b", then succeeds from the dot at 3.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up; stars left over match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<fs::path> ListMatching(std::string_view storedPattern, ListKind kind)
{
    std::string host = HostPath(storedPattern);
    size_t slash = host.rfind('/');
    std::string folderText
        = slash == std::string::npos ? "." : host.substr(0, slash + (slash == 0 ? 1 : 0));
    std::string pattern = slash == std::string::npos ? host : host.substr(slash + 1);
    std::vector<fs::path> result;
    auto folder = FindExisting(folderText);
    if (!folder)
        return result;
    std::error_code ec;
    for (fs::directory_iterator it(*folder, ec), end; !ec && it != end; it.increment(ec)) {
        bool isFolder = it->is_directory(ec);
        if ((kind == ListKind::Files && isFolder) || (kind == ListKind::Folders && !isFolder))
            continue;
        if (WildcardMatch(pattern, it->path().filename().string()))
            result.push_back(it->path());
    }
    // Directory order is arbitrary, hence the sort. Names equal but for case come in no fixed
    // order.
    std::sort(result.begin(), result.end(), [](const fs::path& a, const fs::path& b) {
        std::string x = a.filename().string(), y = b.filename().string();
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char c, char d) { return Lower(c) < Lower(d); });
    });
    return result;
}

} // namespace qv::os
