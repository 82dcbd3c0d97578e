// One open() of a table, memo or index file, with the byte-range locks of the dBASE protocol.
#pragma once

#include <cstdint>
#include <string>

namespace dbase {

// dBASE IV lock bytes, beyond any data.
constexpr int64_t kLockAppend = 0xEFFFFFFFLL;
constexpr int64_t kLockHeader = 0xEFFFFFFELL;
constexpr int64_t kLockWholeFirst = 0x40000000LL;
constexpr int64_t kLockWholeLen = 0xEFFFFFFFLL - 0x40000000LL + 1;
inline int64_t RecordLockOffset(long recNo) { return 0xEFFFFFFELL - recNo; }

// Writers hold an exclusive, readers a shared lock on the mirror of the bytes they move, for the
// length of one read or write. The mirror lies above 4 GiB, clear of every dBASE lock range, so
// it keeps readers from seeing a torn record without ever waiting on a record lock.
constexpr int64_t kMirrorBase = 1LL << 40;

class File4 {
public:
    File4() = default;
    ~File4();
    File4(const File4&) = delete;
    File4& operator=(const File4&) = delete;

    // Opens an existing file for reading and writing; creates it when create is set (and fails when
    // it exists). Returns errno, or 0.
    int Open(const std::string& path, bool create = false);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

    // Whole reads and writes; false on any failure or a short read.
    bool Read(int64_t offset, void* buf, size_t len) const;
    bool Write(int64_t offset, const void* buf, size_t len);
    // Reads what there is, up to len bytes; -1 on error.
    long ReadSome(int64_t offset, void* buf, size_t len) const;
    int64_t Size() const;
    bool Truncate(int64_t len);
    // Makes this file's contents those of `from`, a megabyte at a time; false on any failure.
    bool CopyFrom(const File4& from);

    // Exclusive (or, with shared, shared) lock of a protocol range, retried for up to waitMs;
    // false when another open holds it.
    bool Lock(int64_t offset, int64_t len, int waitMs, bool shared = false);
    void Unlock(int64_t offset, int64_t len);

    // Mirror locks around one transfer. Holders keep them for one system call, so the wait is
    // short; it is still bounded, so that a stopped process cannot hang the others.
    bool MirrorLock(int64_t offset, int64_t len, bool exclusive) const;
    void MirrorUnlock(int64_t offset, int64_t len) const;
    static void SetMirrorWaitMs(int ms);

private:
    int m_fd = -1;
    std::string m_path;
};

// Holds a mirror lock for one scope.
class MirrorGuard {
public:
    MirrorGuard(const File4& file, int64_t offset, int64_t len, bool exclusive)
        : m_file(file), m_offset(offset), m_len(len), m_held(m_file.MirrorLock(m_offset, m_len, exclusive))
    {
    }
    ~MirrorGuard()
    {
        if (m_held)
            m_file.MirrorUnlock(m_offset, m_len);
    }
    MirrorGuard(const MirrorGuard&) = delete;
    MirrorGuard& operator=(const MirrorGuard&) = delete;
    // False when the range stayed locked by another program for too long.
    explicit operator bool() const { return m_held; }

private:
    const File4& m_file;
    int64_t m_offset, m_len;
    bool m_held;
};

} // namespace dbase
