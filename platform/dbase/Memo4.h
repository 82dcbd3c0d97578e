// The dBASE IV memo file (.DBT): signed entries in fixed-size blocks.
#pragma once

#include "File4.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

class Memo4
{
public:
    static constexpr int kMinBlock = 512;
    static constexpr int kMaxBlock = 63 * 512;
    // Block sizes are whole multiples of 512, as dBASE IV writes them.
    static int RoundBlockSize(int requested);

    // Creates a new memo file; false when it exists or cannot be written.
    bool Create(const std::string& path, const std::string& tableName, int blockSize);
    // 0 on success, else an e4 error code.
    int Open(const std::string& path);
    void Close() { m_file.Close(); }
    bool IsOpen() const { return m_file.IsOpen(); }
    int BlockSize() const { return m_blockSize; }
    File4& File() { return m_file; }
    const File4& File() const { return m_file; }

    // Reads the entry at a block; e4memoCorrupt when it is not a valid entry.
    int Read(long block, std::string& out) const;
    // Writes bytes as an entry: in place when oldBlock's entry has room, else at the end of the
    // file. Returns the entry's block, 0 for an empty value, or a negative error code.
    long Write(const std::string& bytes, long oldBlock, int lockWaitMs);
    // Appends bytes as an entry, padded to whole blocks, to `out`; the blocks it takes.
    long AppendEntry(std::vector<unsigned char>& out, std::string_view bytes) const;
    // Blocks an entry of this length occupies.
    long BlocksFor(size_t len) const
    {
        return static_cast<long>((len + 8 + m_blockSize - 1) / m_blockSize);
    }

    // Rewrites the file with the given entries in order; used by memo compression.
    bool ReadHeader(uint32_t& nextFree) const;
    bool WriteHeader(uint32_t nextFree);

    static constexpr int64_t kLockOffset = 0xEFFFFFFELL;

private:
    long EntryBlocks(long block) const;

    File4 m_file;
    int m_blockSize = 512;
};

// Reads the entries of a memo file as a walk of its table in record order meets them: mostly one
// after another, so they come from a window read a megabyte at a time instead of one read each.
class MemoScan
{
public:
    explicit MemoScan(const Memo4& memo, int64_t window = 1 << 20) : m_memo(memo), m_windowBytes(window) { }
    // Forgets what was read: the next entries come from the file as it is now.
    void Forget()
    {
        m_held = 0;
        m_fileSize = -1;
    }
    // The text of the entry at a block, valid until the next call; empty for block 0.
    // e4memoCorrupt when there is no valid entry there, e4lock when its bytes stay locked.
    int Read(long block, std::string_view& out);

private:
    int Load(int64_t offset, int64_t len);

    const Memo4& m_memo;
    int64_t m_windowBytes;
    std::vector<char> m_window;
    int64_t m_at = 0;
    int64_t m_held = 0; // bytes of the window read from the file
    int64_t m_fileSize = -1;
};

} // namespace dbase
