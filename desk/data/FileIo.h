// Small pieces of file handling shared by the files the data layer writes outside the engine:
// a descriptor closed on every way out, whole writes and reads, and the replacement of a file
// through a temporary beside it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv::data {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) { }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Takes another descriptor, closing the one held.
    void Reset(int fd);
    // Closes now; false when the close reports an error (for a written file, lost data).
    bool Close();

private:
    int m_fd;
};

// Writes all bytes, going on after interruptions; false on any failure.
bool WriteAll(int fd, const char* data, size_t size);
inline bool WriteAll(int fd, std::string_view bytes)
{
    return WriteAll(fd, bytes.data(), bytes.size());
}
// Reads up to `size` bytes, fewer only at the end of the file; the count, or -1 on failure.
long ReadAll(int fd, char* data, size_t size);
// The whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
// Writes a file (or a folder's entries) through to the disk; false when it cannot be.
bool SyncPath(const std::filesystem::path& path);
// A write lock on the whole of an open file, not waited for; it goes with the process.
bool LockWholeFile(int fd);
// True when the open file is still the one the path names (nobody removed or replaced it
// between the open and the lock).
bool IsStillNamed(int fd, const std::filesystem::path& path);

// Writes `bytes` to a new file beside `target` and renames it over the target, so a reader
// meets the old file or the new one, never half of one, and a failed write leaves the old
// file as it was. The replacement keeps the old file's access rights; with ownerOnly it is
// readable and writable by its owner alone from the moment it exists, whatever the old file
// allowed. False on failure.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                         bool ownerOnly = false);

} // namespace qv::data
