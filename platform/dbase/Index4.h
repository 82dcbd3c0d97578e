// The production index (.MDX, dBASE IV): tags of B-tree blocks over the table's records.
#pragma once

#include "Expr4.h"
#include "File4.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct DATA4;
struct INDEX4;
struct TAG4INFO;

namespace dbase {

// A place in a tag: the path from the root to a leaf entry.
struct TagPath
{
    struct Frame
    {
        uint32_t page;
        int index;
    };
    std::vector<Frame> frames;
    uint64_t generation = 0;
};

// One key with its record, as a tag holds it.
struct TagEntry
{
    std::string key;
    long recNo = 0;
};

} // namespace dbase

struct TAG4
{
    INDEX4* index = nullptr;
    std::string name; // upper case
    std::string exprText, filterText;
    std::unique_ptr<dbase::Expr4> expr, filter;
    char keyType = 'C';
    int keyLen = 0, itemLen = 0, keysPerNode = 0;
    int unique = 0; // 0, r4unique or r4uniqueContinue
    bool descending = false;
    uint32_t headerPage = 0;

    // Key of a record image; false when the filter keeps the record out of the tag.
    bool KeyOf(const char* record, std::string& key) const;
    // Key of a record image whether or not it passes the filter.
    std::string Key(const char* record) const;
    // Orders two keys of this tag, descending tags reversed.
    int Compare(const unsigned char* a, const unsigned char* b, int len) const;
};

struct INDEX4
{
    DATA4* data = nullptr;
    dbase::File4 file;
    int blockSize = 1024;
    std::vector<std::unique_ptr<TAG4>> tags; // in creation order

    // Blocks read from the file, all of one state of it (one value of the change counter).
    std::unordered_map<uint32_t, std::vector<unsigned char>> blocks;
    uint32_t epoch = 0;
    bool epochKnown = false;
    uint64_t generation = 1; // bumped whenever the blocks are dropped
    uint32_t lastRead = 0; // the last block read from the file, for reading a walk ahead
    bool stuck = false; // a block could not be read: another program kept the file locked

    // While a write is under way: the index lock is held and these are kept.
    bool writing = false;
    uint32_t pageCount = 0;
    std::vector<uint32_t> dirty;
};

namespace dbase {

constexpr int64_t kIndexMirrorLen = 1LL << 32;

// Opening and creating
int IndexOpen(DATA4* d4, const std::string& path, std::unique_ptr<INDEX4>& out);
// Checks tag definitions against the table's fields before anything is created.
int IndexCheckTags(DATA4* d4, const TAG4INFO* tags, std::string& error);
// Writes a new index file for the table with the given tags, built from the table's records.
int IndexCreate(DATA4* d4, const std::string& path, const TAG4INFO* tags,
                std::unique_ptr<INDEX4>& out);
// Rebuilds every tag from the table's records (after a pack).
int IndexRebuild(DATA4* d4);
// Where a whole-index build takes the records from: fill(first, n, into) puts records first,
// first + 1 … of the table, at most n, into `into` and gives how many it put there (fewer than n
// only at the end), or -1 when it cannot. It may be called on a thread of its own.
using RecordBatches = std::function<long(long first, long n, char* into)>;
// Rebuilds every tag from at most `most` records handed over by `fill`. Reports nothing: 0, or
// e4lock or e4write for the caller to report.
int IndexRebuildFrom(DATA4* d4, long most, const RecordBatches& fill);

// Reading: each returns 0, or r4eof past the end; -1 when the index is damaged.
int TagFirst(TAG4* tag, TagPath& path, bool last);
int TagSeek(TAG4* tag, const unsigned char* key, int len, long recNo, TagPath& path);
int TagStep(TAG4* tag, TagPath& path, bool forward);
bool TagEntryAt(TAG4* tag, const TagPath& path, TagEntry& entry);
bool TagPathValid(TAG4* tag, const TagPath& path);
// Drops cached blocks when another process has changed the file since they were read.
void IndexRefresh(INDEX4* index);
// Drops every cached block (after the file was put back from a copy).
void IndexForget(INDEX4* index);
// The file's change counter as it stands; false when it cannot be read.
bool IndexCounter(INDEX4* index, uint32_t& counter);

// Writing: between Begin and End the index lock is held.
int IndexBeginWrite(INDEX4* index);
void IndexEndWrite(INDEX4* index);
// Around a table write that moves no key: the index lock is held, and the change counter is
// advanced at the end, so that readers keeping records know to read them again.
int IndexBeginTouch(INDEX4* index);
void IndexEndTouch(INDEX4* index);
// Advances the change counter after a job that rewrote the table under its whole-file lock.
void IndexTouch(INDEX4* index);
bool TagContains(TAG4* tag, const std::string& key, long exceptRecNo);
int TagInsert(TAG4* tag, const std::string& key, long recNo);
int TagRemove(TAG4* tag, const std::string& key, long recNo);

// Keys of seek values: text for C tags; a number or a date for N and D tags.
std::string NumericKey(double value);
std::string DateKey(double julianDay);

} // namespace dbase
