#include "SortFile.h"

#include "DataMessages.h"
#include "FileIo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using qv::data::FileDescriptor;

namespace {

// The keys of a sort order, checked against its record length.
class KeyOrder
{
public:
    // False when a key reaches outside the record.
    bool Set(const SortSpec& spec)
    {
        for (const SortKey& key : spec.keys) {
            if (key.nPosition == 0)
                break;
            if (key.nPosition < 1 || key.nLength < 1
                || key.nPosition - 1 + key.nLength > spec.nRecordLength)
                return false;
            m_keys.push_back(key);
        }
        return true;
    }

    // <0, 0 or >0 as record a sorts before, with or after record b.
    int Compare(const char* a, const char* b) const
    {
        for (const SortKey& key : m_keys) {
            const auto* x = reinterpret_cast<const unsigned char*>(a + key.nPosition - 1);
            const auto* y = reinterpret_cast<const unsigned char*>(b + key.nPosition - 1);
            // Equal bytes are equal in any case: they are passed over eight at a time.
            int i = 0;
            while (i + 8 <= key.nLength && std::memcmp(x + i, y + i, 8) == 0)
                i += 8;
            for (; i < key.nLength; ++i) {
                const int d = Lower(x[i]) - Lower(y[i]);
                if (d != 0)
                    return key.cOrder == 'd' ? -d : d;
            }
        }
        return 0;
    }

    // The bytes of all keys of a record, so that comparing two such texts byte by byte
    // orders the records as Compare does: letters lowered, a descending key's bytes inverted.
    size_t KeyBytes() const
    {
        size_t n = 0;
        for (const SortKey& key : m_keys)
            n += static_cast<size_t>(key.nLength);
        return n;
    }
    // A hash of the bytes of all keys as stored, and whether two records store the same bytes
    // there.
    uint64_t Hash(const char* record) const
    {
        uint64_t h = 0x9E3779B97F4A7C15ULL;
        const auto mix = [&](uint64_t word) {
            h = (h ^ word) * 0xFF51AFD7ED558CCDULL;
            h ^= h >> 32;
        };
        for (const SortKey& key : m_keys) {
            const char* x = record + key.nPosition - 1;
            int i = 0;
            for (; i + 8 <= key.nLength; i += 8) {
                uint64_t word;
                std::memcpy(&word, x + i, 8);
                mix(word);
            }
            uint64_t tail = 0;
            std::memcpy(&tail, x + i, static_cast<size_t>(key.nLength - i));
            mix(tail);
        }
        return h ^ (h >> 29);
    }
    bool SameBytes(const char* a, const char* b) const
    {
        for (const SortKey& key : m_keys)
            if (std::memcmp(a + key.nPosition - 1, b + key.nPosition - 1,
                            static_cast<size_t>(key.nLength)) != 0)
                return false;
        return true;
    }
    void Normalize(const char* record, unsigned char* out) const
    {
        for (const SortKey& key : m_keys) {
            const auto* x = reinterpret_cast<const unsigned char*>(record + key.nPosition - 1);
            const bool down = key.cOrder == 'd';
            for (int i = 0; i < key.nLength; ++i) {
                const int c = Lower(x[i]);
                *out++ = static_cast<unsigned char>(down ? 255 - c : c);
            }
        }
    }

private:
    static int Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

    std::vector<SortKey> m_keys;
};

// Output through a buffer; remembers a failed write.
class RecordWriter
{
public:
    explicit RecordWriter(int fd) : m_fd(fd) { m_buffer.reserve(kSize); }
    void Put(const char* record, size_t length)
    {
        if (m_buffer.size() + length > kSize)
            Flush();
        m_buffer.insert(m_buffer.end(), record, record + length);
    }
    bool Flush()
    {
        m_ok = m_ok && qv::data::WriteAll(m_fd, m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return m_ok;
    }

private:
    static constexpr size_t kSize = 1 << 20;
    int m_fd;
    std::vector<char> m_buffer;
    bool m_ok = true;
};

// A sorted sequence of records in a work file.
struct SortRun
{
    off_t offset;
    size_t count;
};

// The two work files, in a private folder made for this sort alone and removed with them.
class WorkFiles
{
public:
    ~WorkFiles()
    {
        for (int i = 0; i < 2; ++i) {
            if (m_files[i].get() >= 0)
                ::unlink(Path(i).c_str());
        }
        if (!m_folder.empty())
            ::rmdir(m_folder.c_str());
    }

    // The descriptor of work file i (0 or 1), created on first use; -1 after "File Error in
    // sort".
    int Get(int i)
    {
        if (m_files[i].get() >= 0)
            return m_files[i].get();
        if (m_folder.empty()) {
            std::error_code ec;
            std::string pattern = (fs::temp_directory_path(ec) / "qvsortXXXXXX").string();
            if (!ec && ::mkdtemp(pattern.data()))
                m_folder = pattern;
        }
        int fd = -1;
        if (!m_folder.empty())
            fd = ::open(Path(i).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            DataMessageBox("File Error in sort", qv::data::kBoxError);
            return -1;
        }
        m_files[i].Reset(fd);
        return fd;
    }

private:
    std::string Path(int i) const
    {
        return m_folder + (i == 0 ? "/sortwork.001" : "/sortwork.002");
    }

    std::string m_folder;
    FileDescriptor m_files[2];
};

// Room for the records of one run or their order, left unwritten. Small pages cost a fault
// each, which here costs more than the sort itself, so huge pages are asked for where the
// system has them.
class RunBuffer
{
public:
    explicit RunBuffer(size_t bytes) : m_bytes(std::max<size_t>(bytes, 1))
    {
        void* p = ::mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        ::madvise(p, m_bytes, MADV_HUGEPAGE);
        m_data = static_cast<char*>(p);
    }
    ~RunBuffer() { ::munmap(m_data, m_bytes); }
    RunBuffer(const RunBuffer&) = delete;
    RunBuffer& operator=(const RunBuffer&) = delete;
    char* get() const { return m_data; }

private:
    size_t m_bytes;
    char* m_data = nullptr;
};

class Sorter
{
public:
    Sorter(const KeyOrder& keys, size_t recordLength, size_t perRun)
        : m_keys(keys), m_length(recordLength), m_perRun(perRun),
          m_buffer(perRun * recordLength)
    { }

    int Run(int input, const std::string& output);

private:
    const char* Record(size_t i) const { return m_buffer.get() + i * m_length; }
    // The buffer's first `count` records in key order, equal keys in input order.
    void SortedBuffer(size_t count, size_t* order) const;
    bool WriteRun(size_t count);
    // Merges runs [first, last) of `from` into `to`; the order of equal keys keeps run order.
    bool Merge(int from, const std::vector<SortRun>& runs, size_t first, size_t last,
               RecordWriter& to) const;

    const KeyOrder& m_keys;
    size_t m_length;
    size_t m_perRun;
    RunBuffer m_buffer;
    WorkFiles m_work;
    std::vector<SortRun> m_runs;
};

void Sorter::SortedBuffer(size_t count, size_t* order) const
{
    // Records share few distinct keys (the tickets of one classification). Records are grouped
    // by their keys' bytes as stored, through a table of their hashes; each group's key is
    // normalized and sorted once, groups that normalize alike share a rank, and the records are
    // then placed by their rank in input order.
    RunBuffer groupMemory(count * sizeof(uint32_t));
    auto* groupOf = reinterpret_cast<uint32_t*>(groupMemory.get());
    std::vector<size_t> firstOf; // a group's first record
    std::vector<uint32_t> slots(64, 0); // group + 1, 0 for an empty slot
    const auto place = [&](size_t record, uint64_t hash) -> uint32_t& {
        const size_t mask = slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            const uint32_t g = slots[at];
            if (g == 0 || m_keys.SameBytes(Record(firstOf[g - 1]), Record(record)))
                return slots[at];
        }
    };
    for (size_t i = 0; i < count; ++i) {
        uint32_t& slot = place(i, m_keys.Hash(Record(i)));
        if (slot != 0) {
            groupOf[i] = slot - 1;
            continue;
        }
        firstOf.push_back(i);
        slot = static_cast<uint32_t>(firstOf.size());
        groupOf[i] = slot - 1;
        // Kept at most half full; a grown table places every group again.
        if (firstOf.size() * 2 > slots.size()) {
            slots.assign(slots.size() * 2, 0);
            for (size_t g = 0; g < firstOf.size(); ++g)
                place(firstOf[g], m_keys.Hash(Record(firstOf[g]))) = static_cast<uint32_t>(g + 1);
        }
    }
    const size_t width = m_keys.KeyBytes();
    std::string normal(firstOf.size() * width, '\0');
    for (size_t g = 0; g < firstOf.size(); ++g)
        m_keys.Normalize(Record(firstOf[g]), reinterpret_cast<unsigned char*>(&normal[g * width]));
    const auto key = [&](uint32_t g) { return std::string_view(normal).substr(g * width, width); };
    std::vector<uint32_t> byKey(firstOf.size());
    std::iota(byKey.begin(), byKey.end(), uint32_t {0});
    std::sort(byKey.begin(), byKey.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    std::vector<uint32_t> rankOf(firstOf.size());
    uint32_t ranks = 0;
    for (size_t k = 0; k < byKey.size(); ++k) {
        if (k > 0 && key(byKey[k]) != key(byKey[k - 1]))
            ++ranks;
        rankOf[byKey[k]] = ranks;
    }
    // Where each rank's records start in the output, then each record in input order.
    std::vector<size_t> next(byKey.empty() ? 0 : ranks + 1, 0);
    for (size_t i = 0; i < count; ++i)
        ++next[rankOf[groupOf[i]]];
    size_t at = 0;
    for (size_t& n : next)
        at += std::exchange(n, at);
    for (size_t i = 0; i < count; ++i)
        order[next[rankOf[groupOf[i]]]++] = i;
}

bool Sorter::WriteRun(size_t count)
{
    const int fd = m_work.Get(0);
    if (fd < 0)
        return false;
    const off_t start = ::lseek(fd, 0, SEEK_END);
    RecordWriter writer(fd);
    RunBuffer order(count * sizeof(size_t));
    SortedBuffer(count, reinterpret_cast<size_t*>(order.get()));
    for (size_t k = 0; k < count; ++k)
        writer.Put(Record(reinterpret_cast<const size_t*>(order.get())[k]), m_length);
    if (start < 0 || !writer.Flush())
        return false;
    m_runs.push_back({start, count});
    return true;
}

bool Sorter::Merge(int from, const std::vector<SortRun>& runs, size_t first, size_t last,
                   RecordWriter& to) const
{
    struct Cursor
    {
        off_t next; // file offset of the first record not yet loaded
        size_t left; // records not yet loaded
        std::vector<char> loaded;
        size_t at = 0;
        size_t held = 0;
    };
    const size_t count = last - first;
    // Each run gets an equal share of the buffer, at least one record.
    const size_t share = std::max<size_t>(1, m_perRun / count);
    std::vector<Cursor> cursors;
    const auto load = [&](Cursor& c) {
        const size_t n = std::min(share, c.left);
        c.loaded.resize(n * m_length);
        const ssize_t got = ::pread(from, c.loaded.data(), c.loaded.size(), c.next);
        if (got != static_cast<ssize_t>(c.loaded.size()))
            return false;
        c.next += static_cast<off_t>(c.loaded.size());
        c.left -= n;
        c.at = 0;
        c.held = n;
        return true;
    };
    for (size_t r = first; r < last; ++r) {
        cursors.push_back({runs[r].offset, runs[r].count, {}});
        if (!load(cursors.back()))
            return false;
    }
    const auto current
        = [&](size_t r) { return cursors[r].loaded.data() + cursors[r].at * m_length; };
    // A heap of run numbers, smallest record on top; equal records: the lower run first.
    const auto after = [&](size_t a, size_t b) {
        const int d = m_keys.Compare(current(a), current(b));
        return d > 0 || (d == 0 && a > b);
    };
    std::vector<size_t> heap;
    for (size_t r = 0; r < count; ++r) {
        if (cursors[r].held > 0)
            heap.push_back(r);
    }
    std::make_heap(heap.begin(), heap.end(), after);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        const size_t r = heap.back();
        heap.pop_back();
        Cursor& c = cursors[r];
        to.Put(current(r), m_length);
        if (++c.at == c.held) {
            if (c.left == 0)
                continue;
            if (!load(c))
                return false;
        }
        heap.push_back(r);
        std::push_heap(heap.begin(), heap.end(), after);
    }
    return true;
}

int Sorter::Run(int input, const std::string& output)
{
    // One record is read ahead of a full buffer, so that a buffer that holds the whole input
    // is sorted in memory and never written to a work file.
    std::vector<char> ahead(m_length);
    size_t held = 0;
    bool more = true;
    while (more) {
        const size_t room = (m_perRun - held) * m_length;
        const long got = qv::data::ReadAll(input, m_buffer.get() + held * m_length, room);
        held += got > 0 ? static_cast<size_t>(got) / m_length : 0;
        more = got == static_cast<long>(room)
            && qv::data::ReadAll(input, ahead.data(), m_length) == static_cast<long>(m_length);
        if (!more)
            break;
        if (!WriteRun(held))
            return -1;
        std::memcpy(m_buffer.get(), ahead.data(), m_length);
        held = 1;
    }
    if (!m_runs.empty() && held > 0 && !WriteRun(held))
        return -1;

    // Too many runs for one merge are merged in groups between the two work files first.
    int from = m_runs.empty() ? -1 : m_work.Get(0);
    const size_t fanIn = std::max<size_t>(2, m_perRun / 2);
    while (m_runs.size() > fanIn) {
        const int to = m_work.Get(from == m_work.Get(0) ? 1 : 0);
        if (to < 0 || ::ftruncate(to, 0) != 0 || ::lseek(to, 0, SEEK_SET) != 0)
            return -1;
        std::vector<SortRun> merged;
        RecordWriter writer(to);
        off_t offset = 0;
        for (size_t first = 0; first < m_runs.size(); first += fanIn) {
            const size_t last = std::min(m_runs.size(), first + fanIn);
            size_t records = 0;
            for (size_t r = first; r < last; ++r)
                records += m_runs[r].count;
            if (!Merge(from, m_runs, first, last, writer))
                return -1;
            merged.push_back({offset, records});
            offset += static_cast<off_t>(records * m_length);
        }
        if (!writer.Flush())
            return -1;
        m_runs = std::move(merged);
        from = to;
    }

    // Written over in place and cut to length at the end: emptying a file first makes the file
    // system push the rewrite to the disk at once.
    FileDescriptor out(::open(output.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (out.get() < 0)
        return -1;
    RecordWriter writer(out.get());
    if (m_runs.empty()) {
        RunBuffer order(held * sizeof(size_t));
        SortedBuffer(held, reinterpret_cast<size_t*>(order.get()));
        for (size_t k = 0; k < held; ++k)
            writer.Put(Record(reinterpret_cast<const size_t*>(order.get())[k]), m_length);
    } else if (!Merge(from, m_runs, 0, m_runs.size(), writer)) {
        return -1;
    }
    if (!writer.Flush())
        return -1;
    const off_t end = ::lseek(out.get(), 0, SEEK_CUR);
    return end >= 0 && ::ftruncate(out.get(), end) == 0 && out.Close() ? 0 : -1;
}

} // namespace

int SortFile(const std::string& input, const std::string& output, const SortSpec& spec,
             size_t bufferSize)
{
    FileDescriptor in(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return -2;
    KeyOrder keys;
    if (spec.nRecordLength < 1 || !keys.Set(spec))
        return -1;
    const auto length = static_cast<size_t>(spec.nRecordLength);
    size_t perRun = std::max<size_t>(1, bufferSize / length);
    // A buffer larger than the input would only be cleared for nothing: one record more than
    // the input is enough to see that it fits.
    struct stat st {};
    if (::fstat(in.get(), &st) == 0 && st.st_size >= 0)
        perRun = std::min(perRun, static_cast<size_t>(st.st_size) / length + 1);
    Sorter sorter(keys, length, perRun);
    // The input is read whole before the output is created, so both may be one file.
    return sorter.Run(in.get(), output);
}
