/*
 * Keeps variable-length values as entries in fixed-size blocks: the header is at the start of the
 * file, and an entry begins on a block boundary with a signature and a length that counts its own
 * 8 header bytes. A value is known by its block number, with 0 for an empty one. Create or Open
 * sets the block size on which every offset depends. Writing reuses the old blocks or appends
 * under the memo lock, while MemoScan reads the same format through a buffered window.
 */
#include "Memo4.h"
#include "Bytes4.h"
#include "d4all.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dbase {

int Memo4::RoundBlockSize(int requested)
{
    int size = std::max(requested, kMinBlock);
    // 1000 becomes (1000 + 511) / 512 * 512 = 1024; anything above 32256 is then capped there,
    // itself a multiple of 512.
    size = (size + 511) / 512 * 512;
    return std::min(size, kMaxBlock);
}

bool Memo4::Create(const std::string& path, const std::string& tableName, int blockSize)
{
    m_blockSize = RoundBlockSize(blockSize);
    if (m_file.Open(path, true) != 0)
        return false;
    std::vector<unsigned char> header(m_blockSize, 0);
    // The next free block is 1 because the header is padded to a whole block.
    Put32(header.data(), 1);
    std::memcpy(header.data() + 8, tableName.data(), std::min<size_t>(tableName.size(), 8));
    header[20] = m_blockSize & 0xFF;
    header[21] = (m_blockSize >> 8) & 0xFF;
    return m_file.Write(0, header.data(), header.size());
}

int Memo4::Open(const std::string& path)
{
    if (m_file.Open(path) != 0)
        return e4open;
    unsigned char header[22];
    if (!m_file.Read(0, header, sizeof header))
        return e4memoCorrupt;
    int size = header[20] | (header[21] << 8);
    // dBASE III memo files carry no size; they use 512-byte blocks.
    if (size == 0 && header[16] == 3)
        size = 512;
    // This also stops a size of 0, by which BlocksFor and Write would divide.
    if (size < 32) {
        m_file.Close();
        return e4memoCorrupt;
    }
    m_blockSize = size;
    return 0;
}

bool Memo4::ReadHeader(uint32_t& nextFree) const
{
    unsigned char b[4];
    MirrorGuard guard(m_file, 0, 4, false);
    if (!guard || !m_file.Read(0, b, 4))
        return false;
    nextFree = Get32(b);
    return true;
}

bool Memo4::WriteHeader(uint32_t nextFree)
{
    unsigned char b[4];
    Put32(b, nextFree);
    MirrorGuard guard(m_file, 0, 4, true);
    return guard && m_file.Write(0, b, 4);
}

int Memo4::Read(long block, std::string& out) const
{
    out.clear();
    if (block <= 0)
        return 0;
    const int64_t offset = static_cast<int64_t>(block) * m_blockSize;
    const int64_t fileSize = m_file.Size();
    unsigned char head[8];
    if (offset + 8 > fileSize)
        return e4memoCorrupt;
    MirrorGuard guard(m_file, offset, 8, false);
    if (!guard)
        return e4lock;
    if (!m_file.Read(offset, head, 8))
        return e4memoCorrupt;
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00)
        return e4memoCorrupt;
    const uint32_t total = Get32(head + 4);
    // The length is held against the file size before the resize, so a damaged entry cannot ask
    // for a huge buffer.
    if (total < 8 || offset + total > fileSize)
        return e4memoCorrupt;
    out.resize(total - 8);
    MirrorGuard body(m_file, offset + 8, total - 8, false);
    if (!body || !m_file.Read(offset + 8, out.data(), out.size())) {
        out.clear();
        return body ? e4memoCorrupt : e4lock;
    }
    return 0;
}

int MemoScan::Load(int64_t offset, int64_t len)
{
    // A request wholly inside the held bytes costs no read; otherwise the window moves to start at
    // offset.
    if (offset >= m_at && offset + len <= m_at + m_held)
        return 0;
    const size_t want = static_cast<size_t>(std::max<int64_t>(len, m_windowBytes));
    if (m_window.size() < want)
        m_window.resize(want);
    const File4& file = m_memo.File();
    long got;
    {
        MirrorGuard guard(file, offset, static_cast<int64_t>(want), false);
        if (!guard)
            return e4lock;
        got = file.ReadSome(offset, m_window.data(), want);
    }
    m_at = offset;
    m_held = std::max<long>(got, 0);
    // A read cut short by the end of the file is fine as long as the len bytes asked for arrived.
    return got >= len ? 0 : e4memoCorrupt;
}

int MemoScan::Read(long block, std::string_view& out)
{
    out = {};
    if (block <= 0)
        return 0;
    const int64_t offset = static_cast<int64_t>(block) * m_memo.BlockSize();
    // The file may have grown since the scan began: its size is asked again before an entry
    // is called corrupt.
    auto within = [&](int64_t end) {
        if (m_fileSize < 0 || end > m_fileSize)
            m_fileSize = m_memo.File().Size();
        return end <= m_fileSize;
    };
    if (!within(offset + 8))
        return e4memoCorrupt;
    if (int rc = Load(offset, 8); rc != 0)
        return rc;
    const auto* head = reinterpret_cast<const unsigned char*>(&m_window[offset - m_at]);
    if (head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08 || head[3] != 0x00)
        return e4memoCorrupt;
    const uint32_t total = Get32(head + 4);
    if (total < 8 || !within(offset + total))
        return e4memoCorrupt;
    // The header can lie in the window while the text runs past it: with 1048576 bytes held from
    // 0, a 1024-byte entry at 1048064 ends at 1049088 and is loaded again from its own start. That
    // overwrites the window, so head must not be used afterwards.
    if (int rc = Load(offset, total); rc != 0)
        return rc;
    out = std::string_view(&m_window[offset - m_at + 8], total - 8);
    return 0;
}

// Room is judged by the length the entry has now: once cut from two blocks to one, it counts as
// one. The 0 for an unreadable or unsigned entry makes Write append instead.
long Memo4::EntryBlocks(long block) const
{
    unsigned char head[8];
    const int64_t offset = static_cast<int64_t>(block) * m_blockSize;
    if (!m_file.Read(offset, head, 8) || head[0] != 0xFF || head[1] != 0xFF || head[2] != 0x08)
        return 0;
    return BlocksFor(Get32(head + 4) - 8);
}

long Memo4::AppendEntry(std::vector<unsigned char>& out, std::string_view bytes) const
{
    // With 512-byte blocks, 504 bytes and the 8-byte header fill one block exactly, and 505 need
    // two.
    const long blocks = BlocksFor(bytes.size());
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(blocks) * m_blockSize, 0);
    const unsigned char signature[4] = {0xFF, 0xFF, 0x08, 0x00};
    std::memcpy(&out[at], signature, 4);
    Put32(&out[at + 4], static_cast<uint32_t>(bytes.size() + 8));
    std::memcpy(&out[at + 8], bytes.data(), bytes.size());
    return blocks;
}

long Memo4::Write(const std::string& bytes, long oldBlock, int lockWaitMs)
{
    if (bytes.empty())
        return 0;
    std::vector<unsigned char> entry;
    const long blocks = AppendEntry(entry, bytes);

    // The record that owns an entry is locked by the writer, so rewriting its own blocks in place
    // needs no memo-file lock.
    if (oldBlock > 0 && EntryBlocks(oldBlock) >= blocks) {
        const int64_t offset = static_cast<int64_t>(oldBlock) * m_blockSize;
        MirrorGuard guard(m_file, offset, static_cast<int64_t>(entry.size()), true);
        if (!guard)
            return e4lock;
        return m_file.Write(offset, entry.data(), entry.size()) ? oldBlock : e4write;
    }

    if (!m_file.Lock(kLockOffset, 2, lockWaitMs))
        return e4lock;
    long result = e4write;
    uint32_t nextFree = 0;
    if (ReadHeader(nextFree)) {
        // Never trust a header pointing inside the file: append at the real end.
        const int64_t endBlock = (m_file.Size() + m_blockSize - 1) / m_blockSize;
        // If the header says 5 but the file holds 4000 bytes in 512-byte blocks, endBlock is 8 and
        // the entry goes to offset 4096.
        const long block = static_cast<long>(std::max<int64_t>({nextFree, endBlock, 1}));
        const int64_t offset = static_cast<int64_t>(block) * m_blockSize;
        bool ok;
        {
            MirrorGuard guard(m_file, offset, static_cast<int64_t>(entry.size()), true);
            ok = guard && m_file.Write(offset, entry.data(), entry.size());
        }
        // The header advances only after the entry is written, so a failed write leaves the old
        // next free block in place.
        if (ok && WriteHeader(static_cast<uint32_t>(block + blocks)))
            result = block;
    }
    m_file.Unlock(kLockOffset, 2);
    return result;
}

} // namespace dbase
