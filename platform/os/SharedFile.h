// Small files that several programs rewrite (INI files, the password store, the settings block):
// each change is a locked read-modify-write, and the file is replaced whole through a new file
// beside it, so two writers lose nothing and a writer killed half-way leaves the old file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qv::os {

enum class FileAccess {
    // A new file takes the process umask (0666 & ~umask); an existing one keeps its rights.
    Shared,
    // Readable and writable by its owner alone from the moment it exists (it holds secrets).
    OwnerOnly,
};

// Writes `bytes` to a new file beside `target` (a hidden name no other writer uses), flushes it
// to disk and renames it over the target: a reader meets the old file or the new one, never
// half of one, and a failed write leaves the old file as it was. False on failure.
bool ReplaceFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           FileAccess access = FileAccess::Shared);

// The lock that serialises the writers of one file: an exclusive OS lock on "<file>.lock"
// beside it (never on the file itself, which each write replaces). The system drops the lock
// when its holder dies, so a killed writer never leaves the file locked.
class FileUpdateLock
{
public:
    // Waits for the lock; IsLocked() tells whether it was taken.
    explicit FileUpdateLock(const std::filesystem::path& target,
                            FileAccess access = FileAccess::Shared);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }

    static std::filesystem::path LockPath(const std::filesystem::path& target);

private:
    int m_fd = -1;
};

// Applies one change to the file's current content under its lock: the file is read again
// (a missing one is empty), `change` edits the bytes and returns false when there is nothing
// to write, and the result replaces the file atomically. False when the lock could not be
// taken or the file could not be read or written.
bool UpdateFileLocked(const std::filesystem::path& target,
                      const std::function<bool(std::string& bytes, bool exists)>& change,
                      FileAccess access = FileAccess::Shared);

} // namespace qv::os
