// Host paths from the stored forms of paths (backslashes, placeholders) and file look-up that
// ignores case, since data directories are copied from servers that do not keep it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::os {

// Stored prefix → host text, e.g. {"<1>", "/srv/data/Attach/"}; matched ignoring case.
using Placeholders = std::vector<std::pair<std::string, std::string>>;

// The host form of a stored path: a leading placeholder replaced, backslashes turned into
// slashes and repeated separators merged. Nothing is looked up.
std::string HostPath(std::string_view stored, const Placeholders& placeholders = {});

// The existing file or folder whose path matches `path` component by component ignoring case
// (an exact match wins over others); nothing when there is none.
std::optional<std::filesystem::path> FindExisting(const std::filesystem::path& path);

// The path to use for a stored path that may not exist yet: the leading part that exists is
// taken with the case found on disk, the rest as given (so a new file lands in the existing
// folder).
std::filesystem::path ResolvePath(std::string_view stored, const Placeholders& placeholders = {});

// True when a file or folder of that stored name exists (ignoring case); false for "".
bool FileExists(std::string_view stored);

// Wildcard match of a name with * and ?, ignoring ASCII case; "*.*" matches every name.
bool WildcardMatch(std::string_view pattern, std::string_view name);

enum class ListKind { Files, Folders, Both };

// The entries of a folder matching the last component of `storedPattern` ("REPORTS\*.TPT"),
// the folder found ignoring case; full paths sorted by name, ignoring case.
std::vector<std::filesystem::path> ListMatching(std::string_view storedPattern,
                                                ListKind kind = ListKind::Files);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

} // namespace qv::os
