/*
 * Renames a list of files in order and logs each rename done, so that a failure can be undone by
 * walking the log backwards. Files in the way are first renamed aside through the same log and
 * deleted only when every move has succeeded, which keeps them available for the undo.
 */
#include "FileMoves.h"

#include "Paths.h"

#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Exists(const fs::path& path)
{
    // The link itself is examined, so a link with a missing target still occupies the name.
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

} // namespace

bool MoveFilesTogether(const std::vector<FileMove>& moves, bool replace, std::string& failed)
{
    failed.clear();
    if (!replace) {
        for (const auto& [from, to] : moves) {
            if (qv::os::FindExisting(to)) {
                failed = to.string();
                return false;
            }
        }
    }
    // Done renames, latest last, so that they are undone in reverse.
    std::vector<FileMove> done;
    std::vector<fs::path> aside;
    auto step = [&](const fs::path& from, const fs::path& to) {
        if (!HookedRename(from, to))
            return false;
        done.emplace_back(from, to);
        return true;
    };
    bool ok = true;
    for (const auto& [from, to] : moves) {
        if (replace && Exists(to)) {
            fs::path old = to;
            old += ".old~";
            if (!step(to, old)) {
                failed = to.string();
                ok = false;
                break;
            }
            aside.push_back(old);
        }
        if (!step(from, to)) {
            failed = to.string();
            ok = false;
            break;
        }
    }
    std::error_code ec;
    if (!ok) {
        // Back in reverse order, past the hook: putting things back is not the move on trial.
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            fs::rename(it->second, it->first, ec);
        return false;
    }
    // The moves stand by now, so a leftover that cannot be deleted does not fail the call.
    for (const fs::path& old : aside)
        fs::remove(old, ec);
    return true;
}

fs::path FileInFolder(const fs::path& folder, const std::string& name)
{
    if (auto found = qv::os::FindExisting(folder / name))
        return *found;
    // An existing folder lends its on-disk spelling to a file still to be created.
    if (auto dir = qv::os::FindExisting(folder))
        return *dir / name;
    return folder / name;
}
