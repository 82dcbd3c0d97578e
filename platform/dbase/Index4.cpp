#include "Index4.h"
#include "Bytes4.h"
#include "Data4.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <fcntl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace dbase {

namespace {

constexpr int kPage = 512;
constexpr int kHeaderBytes = 2048; // file header and tag table: pages 0-3
constexpr int kMaxTags = 47;
constexpr int kMaxDepth = 40;
// Header fields
constexpr int kPageCountAt = 32;
constexpr int kChangeCounterAt = 40; // advanced by every write, so readers know their blocks are current
constexpr int kDirtyAt = 47;         // set while a write is under way; left set by a writer that died
// Tag header fields
constexpr int kTagRootAt = 0;
constexpr int kTagCounterAt = 20;
constexpr int kTagHasKeysAt = 246;
constexpr int kTagFilterAt = 762;
constexpr int kTagUniqueModeAt = 740; // refuse (20) or keep first (25); the format itself says only "unique"

int CompareBcd(const unsigned char* a, const unsigned char* b)
{
    const bool negA = a[1] & 0x80, negB = b[1] & 0x80;
    const bool zeroA = ((a[1] >> 2) & 0x1F) == 0 || std::all_of(a + 2, a + 12, [](unsigned char c) { return c == 0; });
    const bool zeroB = ((b[1] >> 2) & 0x1F) == 0 || std::all_of(b + 2, b + 12, [](unsigned char c) { return c == 0; });
    const int signA = zeroA ? 0 : (negA ? -1 : 1);
    const int signB = zeroB ? 0 : (negB ? -1 : 1);
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    int c = a[0] != b[0] ? (a[0] < b[0] ? -1 : 1) : std::memcmp(a + 2, b + 2, 10);
    return signA < 0 ? -c : c;
}

// A block of the index viewed as a B-tree node of a tag.
struct Node {
    const unsigned char* b;
    int item;
    int Count() const { return static_cast<int>(Get32(b) & 0xFFFF); }
    uint32_t Ptr(int i) const { return Get32(b + 8 + i * item); }
    const unsigned char* Key(int i) const { return b + 8 + i * item + 4; }
    uint32_t Trailing() const { return Get32(b + 8 + Count() * item); }
    bool Leaf() const { return Trailing() == 0; }
    uint32_t Child(int i) const { return i < Count() ? Ptr(i) : Trailing(); }
};

uint32_t ReadCounter(INDEX4* ix, bool* dirty = nullptr)
{
    unsigned char b[8] = {};
    ix->file.Read(kChangeCounterAt, b, sizeof b);
    if (dirty)
        *dirty = b[kDirtyAt - kChangeCounterAt] != 0;
    return Get32(b);
}

bool Repair(INDEX4* ix);

void DropBlocks(INDEX4* ix, uint32_t counter)
{
    ix->blocks.clear();
    ix->epoch = counter;
    ix->epochKnown = true;
    ++ix->generation;
}

// Blocks read at once after the one a walk along the leaves asks for.
constexpr int kAheadBlocks = 16;

// A block of the file, from the cache or read into it. Null when it lies outside the file.
const unsigned char* Block(INDEX4* ix, uint32_t page)
{
    if (auto it = ix->blocks.find(page); it != ix->blocks.end())
        return it->second.data();
    const int64_t offset = static_cast<int64_t>(page) * kPage;
    std::vector<unsigned char> block(ix->blockSize);
    if (ix->writing) {
        if (page < kHeaderBytes / kPage || !ix->file.Read(offset, block.data(), block.size()))
            return nullptr;
    } else {
        bool dirty = false;
        {
            MirrorGuard guard(ix->file, 0, kIndexMirrorLen, false);
            if (!guard) {
                ix->stuck = true;
                return nullptr;
            }
            const uint32_t counter = ReadCounter(ix, &dirty);
            if (!ix->epochKnown || counter != ix->epoch)
                DropBlocks(ix, counter);
            if (!dirty && (page < kHeaderBytes / kPage || !ix->file.Read(offset, block.data(), block.size())))
                return nullptr;
            // A walk along the leaves meets block after block: once it reads the block after
            // the last one read, the blocks after it come with one read, under the same check.
            const uint32_t step = static_cast<uint32_t>(ix->blockSize / kPage);
            const bool walking
                = !dirty && step > 0 && ix->lastRead != 0 && page == ix->lastRead + step;
            ix->lastRead = page;
            if (walking) {
                std::vector<unsigned char> ahead(static_cast<size_t>(kAheadBlocks) * ix->blockSize);
                const long got
                    = ix->file.ReadSome(offset + ix->blockSize, ahead.data(), ahead.size());
                for (long i = 0; got > 0 && (i + 1) * ix->blockSize <= got; ++i) {
                    const uint32_t next = page + static_cast<uint32_t>(i + 1) * step;
                    const auto* from = ahead.data() + static_cast<size_t>(i) * ix->blockSize;
                    ix->blocks.try_emplace(next, from, from + ix->blockSize);
                    ix->lastRead = next;
                }
            }
        }
        // A writer died half-way: rebuild the index from the table, then read the new one.
        if (dirty)
            return Repair(ix) ? Block(ix, page) : nullptr;
    }
    return ix->blocks.emplace(page, std::move(block)).first->second.data();
}

unsigned char* MutableBlock(INDEX4* ix, uint32_t page)
{
    const unsigned char* b = Block(ix, page);
    if (!b)
        return nullptr;
    if (std::find(ix->dirty.begin(), ix->dirty.end(), page) == ix->dirty.end())
        ix->dirty.push_back(page);
    return const_cast<unsigned char*>(b);
}

uint32_t AllocBlock(INDEX4* ix)
{
    const uint32_t page = ix->pageCount;
    ix->pageCount += static_cast<uint32_t>(ix->blockSize / kPage);
    ix->blocks[page].assign(ix->blockSize, 0);
    ix->dirty.push_back(page);
    return page;
}

bool ValidNode(const TAG4* tag, const unsigned char* b)
{
    if (!b)
        return false;
    const Node n{b, tag->itemLen};
    return n.Count() <= tag->keysPerNode && (b[2] | b[3]) == 0;
}

int Damaged(TAG4* tag)
{
    // A block that could not be read because another program kept the file locked is no damage.
    INDEX4* ix = tag->index;
    const std::string where = ix->file.Path() + "\ntag " + tag->name;
    if (ix->stuck)
        error4(ix->data->c4, e4lock, where);
    else
        IndexDamaged(ix->data, where);
    ix->stuck = false;
    return -1;
}

uint32_t RootOf(TAG4* tag)
{
    const unsigned char* h = Block(tag->index, tag->headerPage);
    return h ? Get32(h + kTagRootAt) : 0;
}

// Compares an entry with a target: key (its first len bytes), then record number when given.
int CompareEntry(const TAG4* tag, const unsigned char* key, uint32_t rec, const unsigned char* target, int len, long recNo)
{
    const int c = tag->Compare(key, target, len);
    if (c != 0 || recNo <= 0)
        return c;
    return rec < static_cast<uint32_t>(recNo) ? -1 : (rec > static_cast<uint32_t>(recNo) ? 1 : 0);
}

// The block of a node on the way down; null, after reporting it, when the tree is damaged.
const unsigned char* NodeOnPath(TAG4* tag, const TagPath& path, uint32_t page)
{
    const unsigned char* b = static_cast<int>(path.frames.size()) > kMaxDepth ? nullptr : Block(tag->index, page);
    if (!ValidNode(tag, b)) {
        Damaged(tag);
        return nullptr;
    }
    return b;
}

// Follows the leftmost or rightmost children from the child at the path's last frame down to a leaf.
int DescendEdge(TAG4* tag, TagPath& path, uint32_t page, bool last)
{
    for (;;) {
        const unsigned char* b = NodeOnPath(tag, path, page);
        if (!b)
            return -1;
        const Node n{b, tag->itemLen};
        if (n.Leaf()) {
            path.frames.push_back({page, last ? n.Count() - 1 : 0});
            return 0;
        }
        const int i = last ? n.Count() : 0;
        path.frames.push_back({page, i});
        page = n.Child(i);
    }
}

// From the path's leaf, moves to the next (or previous) entry; r4eof at either end. Empty
// leaves, which deletions may leave behind, are passed over.
int Step(TAG4* tag, TagPath& path, bool forward)
{
    INDEX4* ix = tag->index;
    if (path.frames.empty())
        return r4eof;
    {
        auto& leaf = path.frames.back();
        const unsigned char* b = Block(ix, leaf.page);
        if (!ValidNode(tag, b))
            return Damaged(tag);
        const int next = leaf.index + (forward ? 1 : -1);
        if (next >= 0 && next < Node{b, tag->itemLen}.Count()) {
            leaf.index = next;
            return 0;
        }
    }
    for (int guard = 0;; ++guard) {
        // A damaged file may link blocks in a circle of empty leaves.
        if (guard > 1000000)
            return Damaged(tag);
        // Climb to the first ancestor with a child further on, then go down that child's edge.
        path.frames.pop_back();
        uint32_t child = 0;
        while (!path.frames.empty()) {
            auto& up = path.frames.back();
            const unsigned char* b = Block(ix, up.page);
            if (!ValidNode(tag, b))
                return Damaged(tag);
            const Node n{b, tag->itemLen};
            const int c = up.index + (forward ? 1 : -1);
            if (c >= 0 && c <= n.Count()) {
                up.index = c;
                child = n.Child(c);
                break;
            }
            path.frames.pop_back();
        }
        if (path.frames.empty())
            return r4eof;
        if (int rc = DescendEdge(tag, path, child, !forward); rc < 0)
            return rc;
        const Node leaf{Block(ix, path.frames.back().page), tag->itemLen};
        if (leaf.Count() > 0)
            return 0;
    }
}

// Positions on the first entry at or after the target in tag order.
int Seek(TAG4* tag, const unsigned char* target, int len, long recNo, TagPath& path)
{
    INDEX4* ix = tag->index;
    path.frames.clear();
    path.generation = ix->generation;
    uint32_t page = RootOf(tag);
    for (;;) {
        const unsigned char* b = NodeOnPath(tag, path, page);
        if (!b)
            return -1;
        const Node n{b, tag->itemLen};
        int lo = 0, hi = n.Count();
        if (n.Leaf()) {
            path.frames.push_back({page, 0});
            // Equal keys may run on over several leaves: search on until an entry is not below.
            for (;;) {
                const Node leaf{Block(ix, path.frames.back().page), tag->itemLen};
                lo = 0;
                hi = leaf.Count();
                while (lo < hi) {
                    const int mid = (lo + hi) / 2;
                    if (CompareEntry(tag, leaf.Key(mid), leaf.Ptr(mid), target, len, recNo) < 0)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                if (lo < leaf.Count()) {
                    path.frames.back().index = lo;
                    return 0;
                }
                path.frames.back().index = lo - 1;
                if (int rc = Step(tag, path, true); rc != 0)
                    return rc;
            }
        }
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (tag->Compare(n.Key(mid), target, len) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        path.frames.push_back({page, lo});
        page = n.Child(lo);
    }
}


// Inserts an item at a position of a node that has room.
void PutItem(unsigned char* b, int item, int at, const unsigned char* bytes)
{
    const int n = static_cast<int>(Get32(b) & 0xFFFF);
    unsigned char* base = b + 8 + at * item;
    std::memmove(base + item, base, static_cast<size_t>((n - at) * item + 4));
    std::memcpy(base, bytes, item);
    Put32(b, static_cast<uint32_t>(n + 1));
}

// Rewrites a node from a list of items and a trailing pointer.
void FillNode(unsigned char* b, int blockSize, int item, const std::vector<unsigned char>& items, int first, int count, uint32_t trailing)
{
    std::memset(b, 0, blockSize);
    Put32(b, static_cast<uint32_t>(count));
    std::memcpy(b + 8, items.data() + static_cast<size_t>(first) * item, static_cast<size_t>(count) * item);
    Put32(b + 8 + count * item, trailing);
}

void BumpTagCounter(TAG4* tag, bool hasKeys)
{
    unsigned char* h = MutableBlock(tag->index, tag->headerPage);
    h[kTagCounterAt] = static_cast<unsigned char>(h[kTagCounterAt] + 1);
    if (hasKeys)
        h[kTagHasKeysAt] = 1;
}

// The items of a full node with one more put in at a position.
std::vector<unsigned char> ItemsWith(const unsigned char* b, int item, int n, int at, const unsigned char* entry)
{
    std::vector<unsigned char> items(static_cast<size_t>(n + 1) * item);
    std::memcpy(items.data(), b + 8, static_cast<size_t>(at) * item);
    std::memcpy(items.data() + static_cast<size_t>(at) * item, entry, static_cast<size_t>(item));
    std::memcpy(items.data() + static_cast<size_t>(at + 1) * item, b + 8 + at * item, static_cast<size_t>(n - at) * item);
    return items;
}

// Puts (left child, separator) into the node at path depth d, in front of the child that split.
int InsertInParent(TAG4* tag, TagPath& path, int d, uint32_t left, const std::vector<unsigned char>& sep)
{
    INDEX4* ix = tag->index;
    const int item = tag->itemLen;
    std::vector<unsigned char> entry(item, 0);
    Put32(entry.data(), left);
    std::memcpy(entry.data() + 4, sep.data(), tag->keyLen);
    if (d < 0) {
        // The root split: a new root above the two halves.
        const uint32_t oldRoot = RootOf(tag);
        const uint32_t root = AllocBlock(ix);
        unsigned char* b = MutableBlock(ix, root);
        FillNode(b, ix->blockSize, item, entry, 0, 1, oldRoot);
        Put32(MutableBlock(ix, tag->headerPage) + kTagRootAt, root);
        return 0;
    }
    const auto frame = path.frames[static_cast<size_t>(d)];
    unsigned char* b = MutableBlock(ix, frame.page);
    if (!b)
        return Damaged(tag);
    const int n = Node{b, item}.Count();
    if (n < tag->keysPerNode) {
        PutItem(b, item, frame.index, entry.data());
        return 0;
    }
    const std::vector<unsigned char> items = ItemsWith(b, item, n, frame.index, entry.data());
    const uint32_t trailing = Node{b, item}.Trailing();
    const int h = (n + 1) / 2;
    // Left: items [0, h) with the middle item's child as its trailing pointer; the middle key goes up.
    const unsigned char* middle = items.data() + static_cast<size_t>(h) * item;
    const uint32_t leftPage = AllocBlock(ix);
    b = MutableBlock(ix, frame.page);
    FillNode(MutableBlock(ix, leftPage), ix->blockSize, item, items, 0, h, Get32(middle));
    std::vector<unsigned char> up(middle + 4, middle + 4 + tag->keyLen);
    FillNode(b, ix->blockSize, item, items, h + 1, n - h, trailing);
    return InsertInParent(tag, path, d - 1, leftPage, up);
}

int InsertAt(TAG4* tag, TagPath& path, const std::string& key, long recNo)
{
    INDEX4* ix = tag->index;
    const int item = tag->itemLen;
    const auto frame = path.frames.back();
    unsigned char* b = MutableBlock(ix, frame.page);
    if (!b)
        return Damaged(tag);
    std::vector<unsigned char> entry(item, 0);
    Put32(entry.data(), static_cast<uint32_t>(recNo));
    std::memcpy(entry.data() + 4, key.data(), tag->keyLen);
    const int n = Node{b, item}.Count();
    if (n < tag->keysPerNode) {
        PutItem(b, item, frame.index, entry.data());
        return 0;
    }
    const std::vector<unsigned char> items = ItemsWith(b, item, n, frame.index, entry.data());
    // The lower half moves to a new leaf; the upper half stays where the parent already points.
    const int h = (n + 1) / 2;
    const uint32_t leftPage = AllocBlock(ix);
    b = MutableBlock(ix, frame.page);
    FillNode(MutableBlock(ix, leftPage), ix->blockSize, item, items, 0, h, 0);
    FillNode(b, ix->blockSize, item, items, h, n + 1 - h, 0);
    const unsigned char* last = items.data() + static_cast<size_t>(h - 1) * item + 4;
    std::vector<unsigned char> sep(last, last + tag->keyLen);
    return InsertInParent(tag, path, static_cast<int>(path.frames.size()) - 2, leftPage, sep);
}

// Gives back memory mapped by AllocKeys.
struct Unmap
{
    size_t bytes;
    void operator()(unsigned char* p) const { munmap(p, bytes); }
};
using KeyMemory = std::unique_ptr<unsigned char, Unmap>;

// Room for a tag's keys, left unwritten. The keys of all tags fill hundreds of megabytes written
// once, so huge pages are asked for where the system has them: small pages cost a fault each.
KeyMemory AllocKeys(size_t bytes)
{
    if (bytes == 0)
        return KeyMemory(nullptr, Unmap {0});
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);
    return KeyMemory(static_cast<unsigned char*>(p), Unmap {bytes});
}

// A work file of its own for one tag's sorted runs, gone when closed.
class SpillFile
{
public:
    SpillFile() = default;
    SpillFile(SpillFile&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    SpillFile& operator=(SpillFile&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    ~SpillFile() { Close(); }
    SpillFile(const SpillFile&) = delete;
    SpillFile& operator=(const SpillFile&) = delete;

    // Made in the table's folder, which has room for the table and so for its keys; it has no
    // name, so a crash leaves nothing behind.
    bool Open(const std::string& folder)
    {
        if (m_fd >= 0)
            return true;
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            std::string pattern = folder + "/.qvkeysXXXXXX";
            m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (m_fd >= 0)
                ::unlink(pattern.c_str());
        }
        return m_fd >= 0;
    }
    void Close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// The table's key of every record that passes a tag's filter, kept in record order; order lists
// them in tag order. Keys beyond the memory of the build go, a chunk at a time in tag order, to
// runs in a work file: items of record number and key.
struct BuiltTag {
    size_t len = 0;
    KeyMemory keys;
    size_t capacity = 0; // keys the memory holds
    std::vector<uint32_t> recs;
    std::vector<uint32_t> order;
    SpillFile spill;
    int64_t spillEnd = 0;
    std::vector<std::pair<int64_t, size_t>> runs; // offset and items of each run
    size_t spilledItems = 0;
    size_t total = 0; // keys the tree takes, once known
    bool failed = false;
    const unsigned char* KeyAt(uint32_t i) const { return keys.get() + i * len; }
    bool Spilled() const { return !runs.empty(); }
};

} // namespace

} // namespace dbase

bool TAG4::KeyOf(const char* record, std::string& key) const
{
    if (filter && !filter->EvalLog(record))
        return false;
    if (keyType == 'C') {
        key.resize(static_cast<size_t>(keyLen));
        expr->EvalChar(record, key.data());
    } else {
        key = Key(record);
    }
    return true;
}

std::string TAG4::Key(const char* record) const
{
    if (keyType == 'N')
        return dbase::NumericKey(expr->EvalNum(record));
    if (keyType == 'D')
        return dbase::DateKey(expr->EvalNum(record));
    std::string key(static_cast<size_t>(keyLen), ' ');
    expr->EvalChar(record, key.data());
    return key;
}

int TAG4::Compare(const unsigned char* a, const unsigned char* b, int len) const
{
    int c;
    if (keyType == 'C') {
        c = std::memcmp(a, b, static_cast<size_t>(len));
    } else if (keyType == 'N') {
        c = dbase::CompareBcd(a, b);
    } else {
        double x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        c = x < y ? -1 : (x > y ? 1 : 0);
    }
    return descending ? -c : c;
}

namespace dbase {

std::string NumericKey(double value)
{
    std::string key(12, '\0');
    if (value == 0 || !std::isfinite(value)) {
        key[0] = 0x34;
        key[1] = 0x01;
        return key;
    }
    // Fifteen significant digits: all a double holds, without its binary noise.
    char text[32];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    std::string digits;
    const char* p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits += *p;
    }
    const int exp10 = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    key[0] = static_cast<char>(52 + exp10 + 1);
    key[1] = static_cast<char>((value < 0 ? 0x80 : 0) | (static_cast<int>(digits.size()) << 2) | 1);
    for (size_t i = 0; i < digits.size(); ++i) {
        const int d = digits[i] - '0';
        key[2 + i / 2] = static_cast<char>(key[2 + i / 2] | (i % 2 ? d : d << 4));
    }
    return key;
}

std::string DateKey(double julianDay)
{
    std::string key(8, '\0');
    std::memcpy(key.data(), &julianDay, 8);
    return key;
}

// Reading

namespace {
int FirstOnce(TAG4* tag, TagPath& path, bool last);
}

int TagFirst(TAG4* tag, TagPath& path, bool last)
{
    // The blocks may be dropped half-way when another process changed the file: start again.
    for (;;) {
        const uint64_t generation = tag->index->generation;
        const int rc = FirstOnce(tag, path, last);
        if (rc < 0 || generation == tag->index->generation)
            return rc;
    }
}

int TagSeek(TAG4* tag, const unsigned char* key, int len, long recNo, TagPath& path)
{
    for (;;) {
        const uint64_t generation = tag->index->generation;
        const int rc = Seek(tag, key, std::min(len, tag->keyLen), recNo, path);
        if (rc < 0 || generation == tag->index->generation)
            return rc;
    }
}

namespace {

int FirstOnce(TAG4* tag, TagPath& path, bool last)
{
    path.frames.clear();
    path.generation = tag->index->generation;
    if (int rc = DescendEdge(tag, path, RootOf(tag), last); rc < 0)
        return rc;
    const Node leaf{Block(tag->index, path.frames.back().page), tag->itemLen};
    if (leaf.Count() > 0)
        return 0;
    return Step(tag, path, !last);
}

} // namespace

int TagStep(TAG4* tag, TagPath& path, bool forward)
{
    return Step(tag, path, forward);
}

bool TagPathValid(TAG4* tag, const TagPath& path)
{
    return !path.frames.empty() && path.generation == tag->index->generation;
}

bool TagEntryAt(TAG4* tag, const TagPath& path, TagEntry& entry)
{
    if (path.frames.empty())
        return false;
    const unsigned char* b = Block(tag->index, path.frames.back().page);
    if (!ValidNode(tag, b))
        return false;
    const Node n{b, tag->itemLen};
    const int i = path.frames.back().index;
    if (i < 0 || i >= n.Count())
        return false;
    entry.key.assign(reinterpret_cast<const char*>(n.Key(i)), static_cast<size_t>(tag->keyLen));
    entry.recNo = static_cast<long>(n.Ptr(i));
    return true;
}

void IndexRefresh(INDEX4* ix)
{
    if (ix->writing || !ix->epochKnown)
        return;
    // No lock is needed to look at the counter: a value read while it changes only drops the
    // blocks early, or shows the state just before the change; blocks themselves are read locked.
    const uint32_t counter = ReadCounter(ix);
    if (counter != ix->epoch)
        DropBlocks(ix, counter);
}

void IndexForget(INDEX4* ix)
{
    DropBlocks(ix, 0);
    ix->epochKnown = false;
}

bool IndexCounter(INDEX4* ix, uint32_t& counter)
{
    unsigned char b[4];
    if (!ix->file.Read(kChangeCounterAt, b, sizeof b))
        return false;
    counter = Get32(b);
    return true;
}

// Writing

namespace {

// The index lock, then every reader kept out; false with nothing held when either cannot be had.
bool LockForWrite(INDEX4* ix)
{
    if (!ix->file.Lock(Memo4::kLockOffset, 1, ix->data->c4->lockWaitMs))
        return false;
    if (!ix->file.MirrorLock(0, kIndexMirrorLen, true)) {
        ix->file.Unlock(Memo4::kLockOffset, 1);
        return false;
    }
    ix->writing = true;
    return true;
}

void ReleaseWriteLocks(INDEX4* ix)
{
    ix->writing = false;
    ix->file.MirrorUnlock(0, kIndexMirrorLen);
    ix->file.Unlock(Memo4::kLockOffset, 1);
}

bool RebuildFromFile(INDEX4* ix);

// Called with the index lock held: a file left dirty by a writer that died is rebuilt first.
bool PrepareWrite(INDEX4* ix)
{
    bool dirty = false;
    const uint32_t counter = ReadCounter(ix, &dirty);
    if (!ix->epochKnown || counter != ix->epoch)
        DropBlocks(ix, counter);
    if (dirty && !RebuildFromFile(ix))
        return false;
    unsigned char b[4] = {};
    ix->file.Read(kPageCountAt, b, 4);
    ix->pageCount = Get32(b);
    ix->dirty.clear();
    return true;
}

bool Repair(INDEX4* ix)
{
    if (!LockForWrite(ix))
        return false;
    const bool ok = PrepareWrite(ix);
    ReleaseWriteLocks(ix);
    return ok;
}

} // namespace

int IndexBeginWrite(INDEX4* ix)
{
    if (!LockForWrite(ix))
        return r4locked;
    if (!PrepareWrite(ix)) {
        ReleaseWriteLocks(ix);
        return e4index;
    }
    // Marked dirty before the table changes, so that a writer dying anywhere from here on leaves
    // an index the next user rebuilds.
    const unsigned char dirty = 1;
    if (!ix->file.Write(kDirtyAt, &dirty, 1)) {
        ReleaseWriteLocks(ix);
        return e4write;
    }
    return 0;
}

void IndexEndWrite(INDEX4* ix)
{
    bool ok = true;
    // Blocks that lie next to each other (the tag headers, above all) go out in one write.
    std::sort(ix->dirty.begin(), ix->dirty.end());
    const uint32_t pagesPerBlock = static_cast<uint32_t>(ix->blockSize / kPage);
    std::vector<unsigned char> run;
    for (size_t i = 0; i < ix->dirty.size();) {
        const uint32_t first = ix->dirty[i];
        run.clear();
        do {
            const auto& block = ix->blocks[ix->dirty[i]];
            run.insert(run.end(), block.begin(), block.end());
            ++i;
        } while (i < ix->dirty.size() && ix->dirty[i] == ix->dirty[i - 1] + pagesPerBlock);
        ok &= ix->file.Write(static_cast<int64_t>(first) * kPage, run.data(), run.size());
    }
    // Page count, change counter and the dirty mark in one write: bytes 32 to 47.
    unsigned char b[16] = {};
    ix->file.Read(kPageCountAt, b, sizeof b);
    Put32(b, ix->pageCount);
    if (!ix->dirty.empty())
        Put32(b + (kChangeCounterAt - kPageCountAt), ++ix->epoch);
    b[kDirtyAt - kPageCountAt] = 0;
    ok &= ix->file.Write(kPageCountAt, b, sizeof b);
    ix->dirty.clear();
    ReleaseWriteLocks(ix);
    if (!ok) {
        DropBlocks(ix, 0);
        ix->epochKnown = false;
        error4(ix->data->c4, e4write, ix->file.Path());
    }
}

int IndexBeginTouch(INDEX4* ix)
{
    return ix->file.Lock(Memo4::kLockOffset, 1, ix->data->c4->lockWaitMs) ? 0 : r4locked;
}

void IndexEndTouch(INDEX4* ix)
{
    uint32_t counter = 0;
    bool ok = IndexCounter(ix, counter);
    unsigned char b[4];
    Put32(b, counter + 1);
    ok = ok && ix->file.Write(kChangeCounterAt, b, sizeof b);
    // The blocks held stay good when nobody else changed the file since they were read.
    if (ok && ix->epochKnown && ix->epoch == counter)
        ix->epoch = counter + 1;
    else
        IndexForget(ix);
    ix->file.Unlock(Memo4::kLockOffset, 1);
    if (!ok)
        error4(ix->data->c4, e4write, ix->file.Path());
}

void IndexTouch(INDEX4* ix)
{
    if (IndexBeginTouch(ix) == 0)
        IndexEndTouch(ix);
}

bool TagContains(TAG4* tag, const std::string& key, long exceptRecNo)
{
    TagPath path;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (Seek(tag, k, tag->keyLen, 0, path) != 0)
        return false;
    for (TagEntry e; TagEntryAt(tag, path, e); ) {
        if (tag->Compare(reinterpret_cast<const unsigned char*>(e.key.data()), k, tag->keyLen) != 0)
            return false;
        if (e.recNo != exceptRecNo)
            return true;
        if (Step(tag, path, true) != 0)
            return false;
    }
    return false;
}

int TagInsert(TAG4* tag, const std::string& key, long recNo)
{
    if (tag->unique && TagContains(tag, key, recNo))
        return tag->unique == r4unique ? r4unique : 0;
    TagPath path;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    int rc = Seek(tag, k, tag->keyLen, recNo, path);
    if (rc < 0)
        return rc;
    if (rc == r4eof) {
        // After every entry: at the end of the last leaf, which no separator bounds.
        path.frames.clear();
        if ((rc = DescendEdge(tag, path, RootOf(tag), true)) < 0)
            return rc;
        path.frames.back().index = Node{Block(tag->index, path.frames.back().page), tag->itemLen}.Count();
    }
    if ((rc = InsertAt(tag, path, key, recNo)) < 0)
        return rc;
    BumpTagCounter(tag, true);
    return 0;
}

int TagRemove(TAG4* tag, const std::string& key, long recNo)
{
    TagPath path;
    const int rc = Seek(tag, reinterpret_cast<const unsigned char*>(key.data()), tag->keyLen, recNo, path);
    if (rc < 0)
        return rc;
    TagEntry e;
    if (rc != 0 || !TagEntryAt(tag, path, e) || e.recNo != recNo || e.key != key)
        return 0; // not in the tag (a duplicate kept out of a unique tag)
    unsigned char* b = MutableBlock(tag->index, path.frames.back().page);
    const int item = tag->itemLen;
    const int n = Node{b, item}.Count();
    const int at = path.frames.back().index;
    unsigned char* base = b + 8 + at * item;
    std::memmove(base, base + item, static_cast<size_t>((n - at - 1) * item + 4));
    std::memset(b + 8 + (n - 1) * item + 4, 0, static_cast<size_t>(item));
    Put32(b, static_cast<uint32_t>(n - 1));
    BumpTagCounter(tag, false);
    return 0;
}


// Creating, opening and rebuilding

namespace {

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void SetSizes(TAG4* tag, int blockSize)
{
    tag->keyLen = tag->keyType == 'C' ? tag->expr->Width() : (tag->keyType == 'N' ? 12 : 8);
    tag->itemLen = (tag->keyLen + 4 + 3) / 4 * 4;
    tag->keysPerNode = (blockSize - 12) / tag->itemLen;
}

std::unique_ptr<TAG4> MakeTag(DATA4* d4, const TAG4INFO& info, std::string& error)
{
    auto tag = std::make_unique<TAG4>();
    tag->name = Upper(info.name ? info.name : "");
    if (tag->name.empty() || tag->name.size() > 10) {
        error = "tag name \"" + tag->name + "\" must have 1 to 10 characters";
        return nullptr;
    }
    tag->exprText = info.expression ? info.expression : "";
    tag->filterText = info.filter ? info.filter : "";
    tag->expr = Expr4::Parse(tag->exprText, d4->fields, error);
    if (!tag->expr)
        return nullptr;
    switch (tag->expr->Type()) {
    case ExprType::Char: tag->keyType = 'C'; break;
    case ExprType::Num: tag->keyType = 'N'; break;
    case ExprType::Date: tag->keyType = 'D'; break;
    default: error = "tag " + tag->name + ": a key cannot be logical"; return nullptr;
    }
    if (tag->keyType == 'C' && tag->expr->Width() > 100) {
        error = "tag " + tag->name + ": the key is longer than 100 bytes";
        return nullptr;
    }
    if (tag->exprText.size() > 220 || tag->filterText.size() > 250) {
        error = "tag " + tag->name + ": the expression is too long";
        return nullptr;
    }
    if (!tag->filterText.empty()) {
        tag->filter = Expr4::Parse(tag->filterText, d4->fields, error);
        if (!tag->filter)
            return nullptr;
        if (tag->filter->Type() != ExprType::Log) {
            error = "tag " + tag->name + ": the filter must be logical";
            return nullptr;
        }
    }
    if (info.unique != 0 && info.unique != r4unique && info.unique != r4uniqueContinue) {
        error = "tag " + tag->name + ": unknown unique code";
        return nullptr;
    }
    tag->unique = info.unique;
    tag->descending = info.descending != 0;
    return tag;
}

// Threads for count pieces of work over `keys` keys in all: one a core, at most one a piece. A
// small index is made on the calling thread alone, where starting threads costs more than it saves.
size_t Workers(size_t count, size_t keys)
{
    constexpr size_t kKeysWorthThreads = 1 << 16;
    if (keys < kKeysWorthThreads)
        return 1;
    return std::max<size_t>(1, std::min<size_t>(count, std::thread::hardware_concurrency()));
}

// Runs work(i) for every i below count over Workers(count, keys) threads. Each i is done once and
// on its own, so the results do not depend on how many threads there are.
void ParallelFor(size_t count, size_t keys, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next {0};
    auto run = [&] {
        for (size_t i; (i = next++) < count;)
            work(i);
    };
    std::vector<std::thread> pool;
    for (size_t k = 1; k < Workers(count, keys); ++k)
        pool.emplace_back(run);
    run();
    for (auto& t : pool)
        t.join();
}

// Puts a character tag's keys in tag order: memcmp order (reversed when descending), then record.
// Only the byte positions in which the keys differ at all can decide, so the sort number is
// made of the first eight of them and the rest are compared only among keys it cannot tell apart.
void OrderCharKeys(const TAG4* tag, BuiltTag& b)
{
    const size_t n = b.recs.size(), len = b.len;
    std::vector<unsigned char> differs(len, 0);
    const unsigned char* first = b.KeyAt(0);
    for (size_t i = 1; i < n; ++i) {
        const unsigned char* k = b.KeyAt(static_cast<uint32_t>(i));
        for (size_t p = 0; p < len; ++p)
            differs[p] |= static_cast<unsigned char>(k[p] ^ first[p]);
    }
    std::vector<size_t> varying;
    for (size_t p = 0; p < len; ++p) {
        if (differs[p])
            varying.push_back(p);
    }
    // Past the first eight varying positions; keys equal up to there are ordered from here on.
    const size_t rest = varying.size() > 8 ? varying[8] : len;
    struct Item {
        uint64_t prefix;
        uint32_t index; // record order, so ties by index are ties by record number
    };
    std::vector<Item> items(n);
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* k = b.KeyAt(i);
        uint64_t prefix = 0;
        for (size_t j = 0; j < 8; ++j)
            prefix = prefix << 8 | (j < varying.size() ? k[varying[j]] : 0);
        items[i] = {tag->descending ? ~prefix : prefix, i};
    }
    auto before = [&](const Item& x, const Item& y) {
        if (x.prefix != y.prefix)
            return x.prefix < y.prefix;
        int c = rest < len
            ? std::memcmp(b.KeyAt(x.index) + rest, b.KeyAt(y.index) + rest, len - rest)
            : 0;
        if (tag->descending)
            c = -c;
        return c != 0 ? c < 0 : x.index < y.index;
    };
    // Keys often come in tag order already (a blank or constant field before the ticket number).
    if (!std::is_sorted(items.begin(), items.end(), before)) {
        std::sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
            return x.prefix != y.prefix ? x.prefix < y.prefix : x.index < y.index;
        });
        for (auto run = items.begin(); rest < len && run != items.end();) {
            const auto end = std::find_if(run, items.end(),
                                          [&](const Item& x) { return x.prefix != run->prefix; });
            if (!std::is_sorted(run, end, before))
                std::sort(run, end, before);
            run = end;
        }
    }
    for (size_t i = 0; i < n; ++i)
        b.order[i] = items[i].index;
}

// Puts a tag's keys in tag order: by key, then by record number; unique tags keep the first
// record of equal keys, as a rebuild always has.
void OrderKeys(const TAG4* tag, BuiltTag& b)
{
    const size_t n = b.recs.size();
    b.order.resize(n);
    if (n == 0)
        return;
    if (tag->keyType == 'C') {
        OrderCharKeys(tag, b);
    } else {
        // Numbers and dates do not compare byte by byte.
        std::iota(b.order.begin(), b.order.end(), 0u);
        auto before = [&](uint32_t x, uint32_t y) {
            const int c = tag->Compare(b.KeyAt(x), b.KeyAt(y), tag->keyLen);
            return c != 0 ? c < 0 : x < y;
        };
        if (!std::is_sorted(b.order.begin(), b.order.end(), before))
            std::sort(b.order.begin(), b.order.end(), before);
    }
    if (tag->unique) {
        const auto end = std::unique(b.order.begin(), b.order.end(), [&](uint32_t x, uint32_t y) {
            return tag->Compare(b.KeyAt(x), b.KeyAt(y), tag->keyLen) == 0;
        });
        b.order.erase(end, b.order.end());
    }
}

bool Spill(const TAG4* tag, BuiltTag& b, const std::string& folder);

// A tag that went to runs puts its last keys in a run too; any that failed fails the build.
void FinishRuns(const std::vector<TAG4*>& tags, std::vector<BuiltTag>& built,
                const std::string& folder, bool& ok)
{
    for (size_t t = 0; t < built.size(); ++t) {
        BuiltTag& b = built[t];
        if (!b.failed && b.Spilled() && !Spill(tags[t], b, folder))
            b.failed = true;
        ok = ok && !b.failed;
    }
}

// Puts the keys held in memory in tag order and writes them to the tag's work file as one run.
bool Spill(const TAG4* tag, BuiltTag& b, const std::string& folder)
{
    if (b.recs.empty())
        return true;
    if (!b.spill.Open(folder))
        return false;
    OrderKeys(tag, b);
    const size_t item = 4 + b.len;
    std::vector<unsigned char> out;
    out.reserve(std::min<size_t>(b.order.size(), (1 << 20) / item + 1) * item);
    const int64_t start = b.spillEnd;
    auto flush = [&] {
        const bool ok = out.empty()
            || ::pwrite(b.spill.Fd(), out.data(), out.size(), b.spillEnd)
                == static_cast<ssize_t>(out.size());
        b.spillEnd += static_cast<int64_t>(out.size());
        out.clear();
        return ok;
    };
    for (uint32_t at : b.order) {
        const size_t place = out.size();
        out.resize(place + item);
        Put32(&out[place], b.recs[at]);
        std::memcpy(&out[place + 4], b.KeyAt(at), b.len);
        if (out.size() >= (1 << 20) && !flush())
            return false;
    }
    if (!flush())
        return false;
    b.runs.emplace_back(start, b.order.size());
    b.spilledItems += b.order.size();
    b.recs.clear();
    b.order.clear();
    return true;
}

// The items of a tag's runs merged into tag order; equal keys in run order, which is record
// order. A unique tag keeps the first item of equal keys.
class RunMerge
{
public:
    RunMerge(const TAG4* tag, const BuiltTag& b) : m_tag(tag), m_b(b), m_item(4 + b.len)
    {
        // A few megabytes for all the runs' windows, whatever their number.
        const size_t window = std::clamp<size_t>((4u << 20) / b.runs.size() / m_item, 1, 4096);
        m_cursors.resize(b.runs.size());
        for (size_t r = 0; r < b.runs.size(); ++r) {
            Cursor& c = m_cursors[r];
            c.next = b.runs[r].first;
            c.left = b.runs[r].second;
            c.window = window;
            if (Load(c) && c.held > 0)
                m_heap.push_back(r);
        }
        std::make_heap(m_heap.begin(), m_heap.end(), After());
        m_last.resize(b.len);
    }

    // The next item; false at the end, and on a failed read (Failed()).
    bool Next(uint32_t& rec, const unsigned char*& key)
    {
        while (!m_heap.empty() && !m_failed) {
            std::pop_heap(m_heap.begin(), m_heap.end(), After());
            const size_t r = m_heap.back();
            Cursor& c = m_cursors[r];
            const unsigned char* at = Current(r);
            const bool repeat = m_tag->unique && m_any
                && m_tag->Compare(at + 4, m_last.data(), static_cast<int>(m_b.len)) == 0;
            if (!repeat) {
                rec = Get32(at);
                std::memcpy(m_last.data(), at + 4, m_b.len);
                m_any = true;
            }
            if (++c.at == c.held && (c.left == 0 || !Load(c)))
                m_heap.pop_back();
            else
                std::push_heap(m_heap.begin(), m_heap.end(), After());
            if (!repeat) {
                key = m_last.data();
                return true;
            }
        }
        return false;
    }
    bool Failed() const { return m_failed; }

private:
    struct Cursor
    {
        int64_t next = 0;
        size_t left = 0, window = 1, at = 0, held = 0;
        std::vector<unsigned char> bytes;
    };

    bool Load(Cursor& c)
    {
        const size_t n = std::min(c.window, c.left);
        c.bytes.resize(n * m_item);
        if (::pread(m_b.spill.Fd(), c.bytes.data(), c.bytes.size(), c.next)
            != static_cast<ssize_t>(c.bytes.size())) {
            m_failed = true;
            return false;
        }
        c.next += static_cast<int64_t>(c.bytes.size());
        c.left -= n;
        c.at = 0;
        c.held = n;
        return true;
    }
    const unsigned char* Current(size_t r) const
    {
        return m_cursors[r].bytes.data() + m_cursors[r].at * m_item;
    }
    // Heap order: the smallest key on top, of equal keys the earlier run.
    struct Later
    {
        const RunMerge* merge;
        bool operator()(size_t a, size_t b) const
        {
            const int c = merge->m_tag->Compare(merge->Current(a) + 4, merge->Current(b) + 4,
                                                static_cast<int>(merge->m_b.len));
            return c > 0 || (c == 0 && a > b);
        }
    };
    Later After() const { return Later {this}; }

    const TAG4* m_tag;
    const BuiltTag& m_b;
    size_t m_item;
    std::vector<Cursor> m_cursors;
    std::vector<size_t> m_heap;
    std::vector<unsigned char> m_last;
    bool m_any = false;
    bool m_failed = false;
};

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Every passing record's key, in record order; beyond the context's sort memory, in sorted runs.
std::vector<BuiltTag> CollectKeys(DATA4* d4, const std::vector<TAG4*>& tags, long most,
                                  const RecordBatches& fill, bool& ok)
{
    ok = true;
    // What a record costs across the tags while its keys are held: the key, its record number,
    // its place in the order and the sort's item.
    size_t perRecord = 1;
    for (const TAG4* tag : tags)
        perRecord += static_cast<size_t>(tag->keyLen) + 24;
    const size_t budget = static_cast<size_t>(std::max<long>(d4->c4->memSizeSortPool, 1));
    const size_t capacity
        = std::clamp<size_t>(budget / perRecord, 1, static_cast<size_t>(std::max(most, 1L)));
    const std::string folder = FolderOf(d4->dbfPath);
    std::vector<BuiltTag> built(tags.size());
    for (size_t t = 0; t < tags.size(); ++t) {
        built[t].len = static_cast<size_t>(tags[t]->keyLen);
        built[t].capacity = capacity;
        built[t].keys = AllocKeys(capacity * built[t].len);
        built[t].recs.reserve(capacity);
    }
    // Batches of records: while the threads each make the keys of their share of the tags from
    // one, the next is loaded, and all meet before going on. A short batch is the last.
    const long batch = std::min<long>(std::max<long>(1, (4 << 20) / d4->recLen),
                                      static_cast<long>(capacity));
    // Their room comes from AllocKeys too: filled from the file, never cleared first.
    struct Batch
    {
        long first = 0, n = 0;
        KeyMemory records {nullptr, Unmap {0}};
        const char* Record(size_t i, int recLen) const
        {
            return reinterpret_cast<const char*>(records.get()) + i * static_cast<size_t>(recLen);
        }
    };
    Batch batches[2];
    auto load = [&](long k) {
        Batch& into = batches[k % 2];
        into.first = 1 + k * batch;
        const long want = std::clamp(most - into.first + 1, 0L, batch);
        if (want > 0 && !into.records)
            into.records = AllocKeys(static_cast<size_t>(batch) * d4->recLen);
        const long got
            = want > 0 ? fill(into.first, want, reinterpret_cast<char*>(into.records.get())) : 0;
        into.n = std::max(got, 0L);
        return got >= 0;
    };
    auto last = [&](long k) { return batches[k % 2].n < batch; };
    auto keys = [&](const Batch& from, size_t t) {
        const TAG4* tag = tags[t];
        BuiltTag& b = built[t];
        if (b.recs.size() + static_cast<size_t>(from.n) > b.capacity && !Spill(tag, b, folder))
            b.failed = true;
        if (b.failed)
            return;
        for (size_t i = 0; i < static_cast<size_t>(from.n); ++i) {
            const char* rec = from.Record(i, d4->recLen);
            if (tag->filter && !tag->filter->EvalLog(rec))
                continue;
            auto* out = b.keys.get() + b.recs.size() * b.len;
            if (tag->keyType == 'C') {
                tag->expr->EvalChar(rec, reinterpret_cast<char*>(out));
            } else {
                const std::string key = tag->Key(rec);
                std::memcpy(out, key.data(), key.size());
            }
            b.recs.push_back(static_cast<uint32_t>(from.first + static_cast<long>(i)));
        }
    };
    ok = load(0);
    const size_t workers = Workers(tags.size(), static_cast<size_t>(most) * tags.size());
    if (!ok || workers == 1) {
        for (long k = 0; ok; ++k) {
            for (size_t t = 0; t < tags.size(); ++t)
                keys(batches[k % 2], t);
            if (last(k))
                break;
            ok = load(k + 1);
        }
        FinishRuns(tags, built, folder, ok);
        return built;
    }
    // Each thread decides whether batch k was the last before it meets the others (the batch
    // may be loaded over afterwards); a failed load is marked with the batch during which it
    // failed, so that all threads see the same answer after meeting.
    std::atomic<long> failedDuring {std::numeric_limits<long>::max()};
    std::barrier meet(static_cast<std::ptrdiff_t>(workers) + 1);
    auto work = [&](size_t w) {
        for (long k = 0;; ++k) {
            for (size_t t = w; t < tags.size(); t += workers)
                keys(batches[k % 2], t);
            const bool end = last(k);
            meet.arrive_and_wait();
            if (end || failedDuring <= k)
                break;
        }
    };
    std::vector<std::thread> pool;
    for (size_t w = 1; w < workers; ++w)
        pool.emplace_back(work, w);
    std::thread loader([&] {
        for (long k = 0;; ++k) {
            const bool end = last(k);
            if (!end && !load(k + 1))
                failedDuring = k;
            meet.arrive_and_wait();
            if (end || failedDuring <= k)
                break;
        }
    });
    work(0);
    for (auto& t : pool)
        t.join();
    loader.join();
    ok = failedDuring == std::numeric_limits<long>::max();
    FinishRuns(tags, built, folder, ok);
    return built;
}

// The table's records as the file holds them.
RecordBatches FileBatches(DATA4* d4)
{
    return [d4](long first, long n, char* into) -> long {
        const size_t bytes = static_cast<size_t>(n) * d4->recLen;
        MirrorGuard guard(d4->dbf, d4->RecordOffset(first), static_cast<int64_t>(bytes), false);
        return guard && d4->dbf.Read(d4->RecordOffset(first), into, bytes) ? n : -1;
    };
}

// The record count the table's header gives.
long HeaderCount(DATA4* d4)
{
    unsigned char head[8];
    return d4->dbf.Read(0, head, 8) ? static_cast<long>(Get32(head + 4)) : 0;
}

// Blocks of a tree over a number of keys: the leaves (one even when empty), then each level of
// parents.
uint32_t TreeBlocks(size_t keys, int per)
{
    size_t level
        = std::max<size_t>(1, (keys + static_cast<size_t>(per) - 1) / static_cast<size_t>(per));
    size_t blocks = level;
    while (level > 1) {
        level = (level + static_cast<size_t>(per)) / (static_cast<size_t>(per) + 1);
        blocks += level;
    }
    return static_cast<uint32_t>(blocks);
}

// The keys of a tree in tag order: next(rec, key) gives one, false when it cannot.
using KeySource = std::function<bool(uint32_t& rec, const unsigned char*& key)>;

// Full leaves, then levels of parents, each block placed at the next page from firstPage. The
// blocks go out a run at a time from one small buffer, which stays in the cache; false when a
// write fails or the keys run short.
bool WriteTree(File4& file, int blockSize, const TAG4* tag, size_t total, const KeySource& next,
               uint32_t firstPage, uint32_t& root)
{
    const int item = tag->itemLen, per = tag->keysPerNode;
    const size_t len = static_cast<size_t>(tag->keyLen);
    const uint32_t pagesPerBlock = static_cast<uint32_t>(blockSize / kPage);
    // The blocks of a level and the highest key under each.
    struct Level {
        std::vector<uint32_t> pages;
        std::vector<unsigned char> lastKeys;
    };
    Level level;
    constexpr size_t kRun = 256;
    std::vector<unsigned char> run(kRun * static_cast<size_t>(blockSize));
    size_t blocks = 0;
    bool ok = true;
    auto flush = [&]() {
        const size_t held = (blocks - 1) % kRun + 1;
        const int64_t page = firstPage + static_cast<int64_t>(blocks - held) * pagesPerBlock;
        ok = ok && file.Write(page * kPage, run.data(), held * static_cast<size_t>(blockSize));
    };
    auto newBlock = [&]() {
        if (blocks > 0 && blocks % kRun == 0)
            flush();
        unsigned char* blk = run.data() + (blocks % kRun) * static_cast<size_t>(blockSize);
        std::memset(blk, 0, static_cast<size_t>(blockSize));
        return std::make_pair(firstPage + static_cast<uint32_t>(blocks++) * pagesPerBlock, blk);
    };
    std::vector<unsigned char> lastKey(len, 0);
    size_t first = 0;
    do {
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(per), total - first));
        auto [page, blk] = newBlock();
        Put32(blk, static_cast<uint32_t>(n));
        for (int i = 0; i < n; ++i) {
            uint32_t rec = 0;
            const unsigned char* key = nullptr;
            if (!next(rec, key)) {
                ok = false;
                continue;
            }
            Put32(blk + 8 + i * item, rec);
            std::memcpy(blk + 8 + i * item + 4, key, len);
            if (i == n - 1)
                std::memcpy(lastKey.data(), key, len);
        }
        level.pages.push_back(page);
        level.lastKeys.insert(level.lastKeys.end(), lastKey.begin(), lastKey.end());
        first += static_cast<size_t>(per);
    } while (first < total);
    while (level.pages.size() > 1) {
        Level parents;
        for (size_t at = 0; at < level.pages.size(); at += static_cast<size_t>(per) + 1) {
            const size_t count = std::min(level.pages.size() - at, static_cast<size_t>(per) + 1);
            auto [page, blk] = newBlock();
            const int n = static_cast<int>(count) - 1;
            Put32(blk, static_cast<uint32_t>(n));
            for (int i = 0; i < n; ++i) {
                const size_t child = at + static_cast<size_t>(i);
                Put32(blk + 8 + i * item, level.pages[child]);
                std::memcpy(blk + 8 + i * item + 4, &level.lastKeys[child * len], len);
            }
            const size_t last = at + count - 1;
            Put32(blk + 8 + n * item, level.pages[last]);
            parents.pages.push_back(page);
            parents.lastKeys.insert(parents.lastKeys.end(), level.lastKeys.begin() + static_cast<std::ptrdiff_t>(last * len),
                                    level.lastKeys.begin() + static_cast<std::ptrdiff_t>((last + 1) * len));
        }
        level = std::move(parents);
    }
    flush();
    root = level.pages[0];
    return ok;
}

// The keys a tag's tree takes: a unique tag that went to runs is merged once to count them.
bool CountKeys(const TAG4* tag, BuiltTag& b)
{
    if (!b.Spilled()) {
        b.total = tag->unique ? b.order.size() : b.recs.size();
        return true;
    }
    if (!tag->unique) {
        b.total = b.spilledItems;
        return true;
    }
    RunMerge merge(tag, b);
    uint32_t rec;
    const unsigned char* key;
    size_t n = 0;
    while (merge.Next(rec, key))
        ++n;
    b.total = n;
    return !merge.Failed();
}

// Writes a tag's tree from its keys in memory or from its runs.
bool WriteBuiltTree(File4& file, int blockSize, const TAG4* tag, const BuiltTag& b,
                    uint32_t firstPage, uint32_t& root)
{
    if (b.Spilled()) {
        RunMerge merge(tag, b);
        const bool ok = WriteTree(file, blockSize, tag, b.total,
                                  [&](uint32_t& rec, const unsigned char*& key) { return merge.Next(rec, key); },
                                  firstPage, root);
        return ok && !merge.Failed();
    }
    size_t at = 0;
    return WriteTree(file, blockSize, tag, b.order.size(),
                     [&](uint32_t& rec, const unsigned char*& key) {
                         const uint32_t i = b.order[at++];
                         rec = b.recs[i];
                         key = b.KeyAt(i);
                         return true;
                     },
                     firstPage, root);
}

void TagHeaderBlock(const TAG4* tag, uint32_t root, bool hasKeys, unsigned char* h, int blockSize)
{
    std::memset(h, 0, blockSize);
    Put32(h + kTagRootAt, root);
    h[8] = static_cast<unsigned char>(0x10 | (tag->descending ? 0x08 : 0) | (tag->unique ? 0x40 : 0));
    h[9] = static_cast<unsigned char>(tag->keyType);
    Put16(h + 12, static_cast<uint16_t>(tag->keyLen));
    Put16(h + 14, static_cast<uint16_t>(tag->keysPerNode));
    Put16(h + 16, tag->keyType == 'D' ? 1 : 0);
    Put16(h + 18, static_cast<uint16_t>(tag->itemLen));
    if (tag->unique)
        Put16(h + 22, 0x4000);
    std::memcpy(h + 24, tag->exprText.data(), tag->exprText.size());
    h[245] = tag->filterText.empty() ? 0 : 1;
    h[kTagHasKeysAt] = hasKeys ? 1 : 0;
    h[kTagUniqueModeAt] = static_cast<unsigned char>(tag->unique);
    std::memcpy(h + kTagFilterAt, tag->filterText.data(), tag->filterText.size());
}

// Writes the whole index file: header, tag table, tag headers and every tag's tree.
bool WriteIndexFile(INDEX4* ix, std::vector<BuiltTag>& built, uint32_t counter)
{
    const int bs = ix->blockSize;
    const uint32_t pagesPerBlock = static_cast<uint32_t>(bs / kPage);
    std::vector<unsigned char> header(kHeaderBytes, 0);
    uint32_t nextPage = kHeaderBytes / kPage;
    for (auto& tag : ix->tags) {
        tag->headerPage = nextPage;
        nextPage += pagesPerBlock;
    }

    header[0] = 2;
    TodayYmd(&header[1]);
    std::string base = ix->data->alias;
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::memcpy(&header[4], base.data(), std::min<size_t>(base.size(), 16));
    Put16(&header[20], static_cast<uint16_t>(pagesPerBlock));
    Put16(&header[22], static_cast<uint16_t>(bs));
    header[24] = 1;
    header[25] = 48;
    Put16(&header[26], 32);
    Put16(&header[28], static_cast<uint16_t>(ix->tags.size()));
    Put32(&header[kChangeCounterAt], counter);
    TodayYmd(&header[44]);
    header[529] = 0x01;
    // The tag table links the tags as a binary search tree over their names, in slot order.
    for (size_t i = 0; i < ix->tags.size(); ++i) {
        unsigned char* slot = &header[544 + 32 * i];
        const TAG4* tag = ix->tags[i].get();
        Put32(slot, tag->headerPage);
        std::memcpy(slot + 4, tag->name.data(), tag->name.size());
        slot[15] = 0x10;
        slot[19] = 0x02;
        slot[20] = static_cast<unsigned char>(tag->keyType);
        if (i == 0)
            continue;
        char name[10] = {};
        std::memcpy(name, tag->name.data(), tag->name.size());
        size_t at = 0;
        for (;;) {
            unsigned char* node = &header[544 + 32 * at];
            const bool left = std::memcmp(name, node + 4, 10) < 0;
            unsigned char& link = node[left ? 16 : 17];
            if (!link) {
                link = static_cast<unsigned char>(i + 1);
                slot[18] = static_cast<unsigned char>(at + 1);
                break;
            }
            at = link - 1u;
        }
    }
    // Written over the old file and marked dirty until the end: a crash at any point leaves a
    // file whose tag definitions still read and that the next user rebuilds.
    header[kDirtyAt] = 1;
    bool ok = ix->file.Write(0, header.data(), header.size());
    std::vector<unsigned char> tagHeaders(static_cast<size_t>(bs) * ix->tags.size(), 0);
    // Unique tags are put in order first: how many keys they keep decides where later trees go.
    // The others keep every key, and are put in order each by the thread that writes its tree.
    size_t allKeys = 0;
    for (const BuiltTag& b : built)
        allKeys += b.recs.size() + b.spilledItems;
    std::atomic<bool> counted {true};
    ParallelFor(built.size(), allKeys, [&](size_t t) {
        if (ix->tags[t]->unique && !built[t].Spilled())
            OrderKeys(ix->tags[t].get(), built[t]);
        if (!CountKeys(ix->tags[t].get(), built[t]))
            counted = false;
    });
    ok = ok && counted;
    std::vector<uint32_t> firstPage(built.size());
    for (size_t t = 0; t < built.size(); ++t) {
        firstPage[t] = nextPage;
        nextPage += TreeBlocks(built[t].total, ix->tags[t]->keysPerNode) * pagesPerBlock;
    }
    // The trees are made side by side and written where they belong (a write is one pwrite,
    // which threads may make at once).
    std::atomic<bool> written {ok};
    ParallelFor(built.size(), allKeys, [&](size_t t) {
        if (!ix->tags[t]->unique && !built[t].Spilled())
            OrderKeys(ix->tags[t].get(), built[t]);
        uint32_t root = 0;
        if (written && !WriteBuiltTree(ix->file, bs, ix->tags[t].get(), built[t], firstPage[t], root))
            written = false;
        TagHeaderBlock(ix->tags[t].get(), root, built[t].total > 0,
                       tagHeaders.data() + t * static_cast<size_t>(bs), bs);
        built[t] = {};
    });
    ok = written;
    // Page count, change counter, date and the clean mark: bytes 32 to 47 in one write.
    unsigned char tail[16];
    std::memcpy(tail, &header[kPageCountAt], sizeof tail);
    Put32(tail, nextPage);
    tail[kDirtyAt - kPageCountAt] = 0;
    ok = ok && ix->file.Write(static_cast<int64_t>(kHeaderBytes), tagHeaders.data(), tagHeaders.size())
         && ix->file.Truncate(static_cast<int64_t>(nextPage) * kPage) && ix->file.Write(kPageCountAt, tail, sizeof tail);
    DropBlocks(ix, counter);
    return ok;
}

} // namespace

int IndexCheckTags(DATA4* d4, const TAG4INFO* tags, std::string& error)
{
    std::vector<std::string> names;
    for (const TAG4INFO* t = tags; t && t->name; ++t) {
        if (!MakeTag(d4, *t, error))
            return e4expr;
        names.push_back(Upper(t->name));
    }
    std::sort(names.begin(), names.end());
    if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
        error = "two tags have the same name";
        return e4tagName;
    }
    if (names.size() > static_cast<size_t>(kMaxTags)) {
        error = "more than 47 tags";
        return e4tagName;
    }
    return 0;
}

int IndexCreate(DATA4* d4, const std::string& path, const TAG4INFO* tags, std::unique_ptr<INDEX4>& out)
{
    auto ix = std::make_unique<INDEX4>();
    ix->data = d4;
    std::string error;
    for (const TAG4INFO* t = tags; t && t->name; ++t) {
        auto tag = MakeTag(d4, *t, error);
        if (!tag)
            return error4(d4->c4, e4expr, path + "\n" + error);
        tag->index = ix.get();
        SetSizes(tag.get(), ix->blockSize);
        ix->tags.push_back(std::move(tag));
    }
    if (ix->file.Open(path, true) != 0)
        return error4(d4->c4, e4create, path);
    std::vector<TAG4*> list;
    for (auto& t : ix->tags)
        list.push_back(t.get());
    bool read = false;
    auto built = CollectKeys(d4, list, HeaderCount(d4), FileBatches(d4), read);
    if (!read)
        return error4(d4->c4, e4read, d4->dbfPath);
    if (!WriteIndexFile(ix.get(), built, 1))
        return error4(d4->c4, e4write, path);
    out = std::move(ix);
    return 0;
}

namespace {

// Rebuilds every tag from the records `fill` hands over, at most `most`; the index lock is held.
bool RebuildLocked(INDEX4* ix, long most, const RecordBatches& fill)
{
    std::vector<TAG4*> list;
    for (auto& t : ix->tags)
        list.push_back(t.get());
    bool read = false;
    auto built = CollectKeys(ix->data, list, most, fill, read);
    // A table that cannot be read leaves the index as it is, dirty mark and all.
    const bool ok = read && WriteIndexFile(ix, built, ReadCounter(ix) + 1);
    ix->dirty.clear();
    return ok;
}

bool RebuildFromFile(INDEX4* ix)
{
    return RebuildLocked(ix, HeaderCount(ix->data), FileBatches(ix->data));
}

} // namespace

int IndexRebuild(DATA4* d4)
{
    const int rc = IndexRebuildFrom(d4, HeaderCount(d4), FileBatches(d4));
    return rc == 0 ? 0 : error4(d4->c4, rc, d4->index->file.Path());
}

int IndexRebuildFrom(DATA4* d4, long most, const RecordBatches& fill)
{
    INDEX4* ix = d4->index.get();
    if (!ix)
        return 0;
    if (!LockForWrite(ix))
        return e4lock;
    const bool ok = RebuildLocked(ix, most, fill);
    ReleaseWriteLocks(ix);
    return ok ? 0 : e4write;
}

namespace {

// A tag table entry read from a file: a printable name and a header block of its own, neither
// shared with a tag before it.
bool ValidTagEntry(const std::vector<std::unique_ptr<TAG4>>& before, const TAG4& tag)
{
    if (tag.name.empty() || !std::all_of(tag.name.begin(), tag.name.end(), [](char c) { return c > ' ' && c < 0x7F; }))
        return false;
    return std::none_of(before.begin(), before.end(), [&](const auto& t) {
        return t->headerPage == tag.headerPage || strcasecmp(t->name.c_str(), tag.name.c_str()) == 0;
    });
}

} // namespace

int IndexOpen(DATA4* d4, const std::string& path, std::unique_ptr<INDEX4>& out)
{
    auto ix = std::make_unique<INDEX4>();
    ix->data = d4;
    if (ix->file.Open(path) != 0)
        return e4open;
    std::vector<unsigned char> header(kHeaderBytes);
    if (!ix->file.Read(0, header.data(), header.size()))
        return e4index;
    const int pagesPerBlock = Get16(&header[20]);
    ix->blockSize = Get16(&header[22]);
    const int tagCount = Get16(&header[28]);
    const int64_t size = ix->file.Size();
    if (pagesPerBlock < 1 || pagesPerBlock > 63 || ix->blockSize != pagesPerBlock * kPage || tagCount > kMaxTags
        || static_cast<int64_t>(Get32(&header[kPageCountAt])) * kPage > size + ix->blockSize)
        return e4index;
    for (int i = 0; i < tagCount; ++i) {
        const unsigned char* slot = &header[544 + 32 * i];
        auto tag = std::make_unique<TAG4>();
        tag->index = ix.get();
        tag->headerPage = Get32(slot);
        tag->name.assign(reinterpret_cast<const char*>(slot + 4), strnlen(reinterpret_cast<const char*>(slot + 4), 10));
        if (!ValidTagEntry(ix->tags, *tag))
            return e4index;
        std::vector<unsigned char> h(static_cast<size_t>(ix->blockSize));
        if (tag->headerPage < 4 || !ix->file.Read(static_cast<int64_t>(tag->headerPage) * kPage, h.data(), h.size()))
            return e4index;
        tag->keyType = static_cast<char>(h[9]);
        tag->keyLen = Get16(&h[12]);
        tag->keysPerNode = Get16(&h[14]);
        tag->itemLen = Get16(&h[18]);
        tag->descending = (h[8] & 0x08) != 0;
        const bool unique = (h[8] & 0x40) != 0 || Get16(&h[22]) != 0;
        tag->unique = !unique ? 0 : (h[kTagUniqueModeAt] == r4unique ? r4unique : r4uniqueContinue);
        tag->exprText.assign(reinterpret_cast<const char*>(&h[24]), strnlen(reinterpret_cast<const char*>(&h[24]), 221));
        if (h[245])
            tag->filterText.assign(reinterpret_cast<const char*>(&h[kTagFilterAt]),
                                   strnlen(reinterpret_cast<const char*>(&h[kTagFilterAt]), static_cast<size_t>(ix->blockSize - kTagFilterAt)));
        if (!std::strchr("CND", tag->keyType) || tag->keyLen < 1 || tag->keyLen > 100 || tag->itemLen < tag->keyLen + 4
            || tag->keysPerNode < 2 || 12 + int64_t{tag->keysPerNode} * tag->itemLen > ix->blockSize)
            return e4index;
        std::string error;
        tag->expr = Expr4::Parse(tag->exprText, d4->fields, error);
        if (!tag->expr)
            return e4index;
        if (!tag->filterText.empty()) {
            tag->filter = Expr4::Parse(tag->filterText, d4->fields, error);
            if (!tag->filter || tag->filter->Type() != ExprType::Log)
                return e4index;
        }
        const char exprType = tag->expr->Type() == ExprType::Char ? 'C' : (tag->expr->Type() == ExprType::Num ? 'N' : 'D');
        if (exprType != tag->keyType || (exprType == 'C' && tag->expr->Width() != tag->keyLen)
            || (exprType == 'N' && tag->keyLen != 12) || (exprType == 'D' && tag->keyLen != 8))
            return e4index;
        ix->tags.push_back(std::move(tag));
    }
    out = std::move(ix);
    return 0;
}

} // namespace dbase
