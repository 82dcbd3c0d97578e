// Tags of the production index: selection, ordered movement, seeking and key upkeep on writes.
#include "Data4.h"

#include <cstdlib>
#include <cstring>

using namespace dbase;

namespace {

// Names match in either case. out is null on failure, so d4tag can return it without looking at
// the result again.
int FindTag(DATA4* d4, const char* name, TAG4*& out)
{
    out = nullptr;
    if (!d4->index || !name)
        return -1;
    for (auto& t : d4->index->tags) {
        if (strcasecmp(t->name.c_str(), name) == 0) {
            out = t.get();
            return 0;
        }
    }
    return -1;
}

// Reads the record of the entry the tag path points at.
int ReadEntry(DATA4* d4)
{
    TAG4* tag = d4->selectedTag;
    if (!TagEntryAt(tag, d4->tagPath, d4->tagEntry))
        return IndexDamaged(d4, d4->index->file.Path() + "\ntag " + tag->name);
    // The entry supplies the record number and d4go loads that record; a number the table does not
    // have is reported as damage to the index, not as a bad request by the caller.
    const int rc = d4go(d4, d4->tagEntry.recNo);
    if (rc == r4entry)
        return IndexDamaged(d4, d4->index->file.Path() + "\ntag " + tag->name + " names record "
                                    + std::to_string(d4->tagEntry.recNo));
    // Set only once the record is loaded; from here on tagEntry, not the record buffer, tells
    // Reposition where the tag stands.
    if (rc == 0)
        d4->tagOnEntry = true;
    return rc;
}

int AtEof(DATA4* d4)
{
    PositionAtEof(d4);
    return r4eof;
}

// Finds the current place in the tag again after the index changed, or after a move by record
// number: on the current entry (result 0) or on the entry after where it was (result 1).
int Reposition(DATA4* d4)
{
    TAG4* tag = d4->selectedTag;
    std::string key;
    long recNo;
    // The remembered key is used as the tag held it, even if the record buffer would now give
    // another one.
    if (d4->tagOnEntry) {
        key = d4->tagEntry.key;
        recNo = d4->tagEntry.recNo;
    } else {
        recNo = d4->recNo;
        // Key is used instead of KeyOf because a record that the filter keeps out still needs a
        // place to move on from.
        key = tag->Key(d4->record);
    }
    const int rc = TagSeek(tag, reinterpret_cast<const unsigned char*>(key.data()), tag->keyLen, recNo, d4->tagPath);
    if (rc != 0)
        return rc;
    TagEntry here;
    TagEntryAt(tag, d4->tagPath, here);
    // Both parts must match, since several records can share a key: if the entry for record 4 is
    // gone and the seek lands on the same key for record 9, the result is 1.
    return here.recNo == recNo && here.key == key ? 0 : 1;
}

} // namespace

INDEX4* d4index(DATA4* d4, const char*)
{
    return d4->index.get();
}

INDEX4* i4create(DATA4* d4, const char* name, const TAG4INFO* tags)
{
    if (d4->index) {
        error4(d4->c4, e4create, d4->alias + ": the table has a production index already");
        return nullptr;
    }
    // Without a name the index sits beside the table: "ORDERS.DBF" loses its last four characters
    // and gets ".MDX". A given name must come without an extension, as one is added to it.
    std::string base = name ? name : d4->dbfPath.substr(0, d4->dbfPath.size() - 4);
    const std::string path = WithExtension(base, ".MDX");
    if (IndexCreate(d4, path, tags, d4->index) != 0)
        return nullptr;
    // Byte 28 of a dBASE IV table header is the production index flag, set only after the index
    // has been created.
    const unsigned char production = 1;
    d4->dbf.Write(28, &production, 1);
    return d4->index.get();
}

int i4reindex(INDEX4* i4)
{
    return IndexRebuild(i4->data);
}

// The returned pointers borrow the strings of the tags, so they must not outlive the index.
std::vector<TAG4INFO> i4tagInfo(INDEX4* i4)
{
    std::vector<TAG4INFO> info;
    for (auto& t : i4->tags)
        info.push_back({t->name.c_str(), t->exprText.c_str(), t->filterText.c_str(), t->unique, t->descending ? r4descending : 0});
    return info;
}

// An unknown name gives null either way; errTagName only decides whether an error is raised as
// well.
TAG4* d4tag(DATA4* d4, const char* name)
{
    TAG4* tag;
    if (FindTag(d4, name, tag) != 0 && d4->c4->errTagName)
        error4(d4->c4, e4tagName, d4->alias + ": " + (name ? name : ""));
    return tag;
}

// Null asks for the first tag. The last tag, or one that is not in this index, gives null and ends
// a walk.
TAG4* d4tagNext(DATA4* d4, TAG4* tag)
{
    if (!d4->index || d4->index->tags.empty())
        return nullptr;
    auto& tags = d4->index->tags;
    if (!tag)
        return tags.front().get();
    for (size_t i = 0; i + 1 < tags.size(); ++i) {
        if (tags[i].get() == tag)
            return tags[i + 1].get();
    }
    return nullptr;
}

void d4tagSelect(DATA4* d4, TAG4* tag)
{
    // The current record stays where it is. Clearing tagOnEntry makes the next TagSkip look up
    // that record's place in the new tag.
    d4->selectedTag = tag;
    d4->tagOnEntry = false;
}

TAG4* d4tagSelected(DATA4* d4) { return d4->selectedTag; }
const char* t4alias(TAG4* t4) { return t4->name.c_str(); }
const char* t4expr(TAG4* t4) { return t4->exprText.c_str(); }
const char* t4filter(TAG4* t4) { return t4->filterText.c_str(); }

namespace dbase {

int TagTop(DATA4* d4, bool last)
{
    IndexRefresh(d4->index.get());
    const int rc = TagFirst(d4->selectedTag, d4->tagPath, last);
    if (rc < 0)
        return rc;
    if (rc == r4eof) {
        AtEof(d4);
        // An empty tag is at both ends at once, so bof is set on top of the end position.
        d4->bof = true;
        return r4eof;
    }
    d4->bof = false;
    return ReadEntry(d4);
}

// One step along the tag from the remembered entry: 0, r4eof past either end, or an error. When
// another process changes the index half-way, the entry is found again and the step retried.
int StepOnce(DATA4* d4, bool forward)
{
    TAG4* tag = d4->selectedTag;
    for (;;) {
        // Taken before the path is checked, so that blocks dropped at a later point in this pass
        // are noticed below.
        const uint64_t generation = d4->index->generation;
        if (!TagPathValid(tag, d4->tagPath)) {
            const int rc = Reposition(d4);
            if (rc < 0)
                return rc;
            if (rc == r4eof)
                return forward ? r4eof : TagFirst(tag, d4->tagPath, true);
            // Take entries A, C and E with C, the current one, removed: Reposition lands on E.
            // Forward, E is already the answer; backward, the step below goes from E to A.
            if (rc == 1 && forward) {
                TagEntryAt(tag, d4->tagPath, d4->tagEntry);
                return 0; // the entry we were on is gone: the next one is one step on
            }
        }
        const int rc = TagStep(tag, d4->tagPath, forward);
        // The blocks changed under the step, so its result is discarded. Emptying the path forces
        // a new Reposition, which works because tagEntry still holds the entry the step started
        // from.
        if (generation != d4->index->generation) {
            d4->tagPath.frames.clear();
            continue;
        }
        if (rc == 0)
            TagEntryAt(tag, d4->tagPath, d4->tagEntry);
        return rc;
    }
}

int TagSkip(DATA4* d4, long n)
{
    TAG4* tag = d4->selectedTag;
    // A skip of 0 counts as forward: it takes no steps and reads the current entry again, or gives
    // r4eof at the end.
    const bool forward = n >= 0;
    long steps = forward ? n : -n;
    if (d4->eof) {
        if (forward)
            return r4eof;
        // Back from the end is the last entry.
        const int rc = TagTop(d4, true);
        // Reaching the last entry uses up one step, so a skip of -3 from the end has two left. An
        // empty tag returns here with r4eof.
        if (rc != 0 || --steps == 0)
            return rc;
    } else if (!d4->tagOnEntry) {
        // Moved by record number: find the record's place in the tag.
        const int rc = Reposition(d4);
        if (rc < 0)
            return rc;
        // The record's place is behind the last entry, so going forward ends the walk and going
        // back makes the last entry the first step.
        if (rc == r4eof) {
            if (forward)
                return AtEof(d4);
            if (int top = TagTop(d4, true); top != 0 || --steps == 0)
                return top;
        } else {
            if (rc == 1 && forward)
                --steps; // already on the entry after the record
            // StepOnce needs this entry to recover its place if the index changes during the walk.
            TagEntryAt(tag, d4->tagPath, d4->tagEntry);
            d4->tagOnEntry = true;
        }
    }
    // The steps move through the index alone; the table record is read once, at the final entry.
    // steps can be -1 here after a skip of 0, and the loop then does not run.
    while (steps-- > 0) {
        const int rc = StepOnce(d4, forward);
        if (rc < 0)
            return rc;
        if (rc == r4eof) {
            if (forward)
                return AtEof(d4);
            // Before the first entry: stay on it.
            TagFirst(tag, d4->tagPath, false);
            ReadEntry(d4);
            d4->bof = true;
            return r4bof;
        }
    }
    return ReadEntry(d4);
}

// A null oldRecord means there is no old key to remove, as for a new record. Tags whose entry
// stays the same are left out, so the later steps touch only what changes.
std::vector<KeyChange> KeyChanges(DATA4* d4, const char* oldRecord, const char* newRecord)
{
    std::vector<KeyChange> changes;
    if (!d4->index)
        return changes;
    for (auto& t : d4->index->tags) {
        KeyChange c;
        c.tag = t.get();
        c.oldIn = oldRecord && t->KeyOf(oldRecord, c.oldKey);
        c.newIn = t->KeyOf(newRecord, c.newKey);
        // The keys are compared only when the record is in the tag both before and after; a record
        // that passes the filter on just one side is a change whatever its keys.
        if (c.oldIn != c.newIn || (c.newIn && c.oldKey != c.newKey))
            changes.push_back(std::move(c));
    }
    return changes;
}

bool RefusedByUniqueTag(const std::vector<KeyChange>& changes, long recNo)
{
    for (const auto& c : changes) {
        // recNo is excepted so that a record does not clash with its own entry. Tags with
        // r4uniqueContinue never refuse here.
        if (c.newIn && c.tag->unique == r4unique && TagContains(c.tag, c.newKey, recNo))
            return true;
    }
    return false;
}

// All old keys are removed before new ones go in. The first negative result ends the work, with
// the changes made up to then left in the tags.
int ApplyKeyChanges(const std::vector<KeyChange>& changes, long recNo)
{
    for (const auto& c : changes) {
        if (c.oldIn) {
            if (int rc = TagRemove(c.tag, c.oldKey, recNo); rc < 0)
                return rc;
        }
    }
    for (const auto& c : changes) {
        if (c.newIn) {
            if (int rc = TagInsert(c.tag, c.newKey, recNo); rc < 0)
                return rc;
        }
    }
    return 0;
}

} // namespace dbase

int d4seekN(DATA4* d4, const char* text, int len)
{
    TAG4* tag = d4->selectedTag;
    if (!tag)
        return error4(d4->c4, e4tagName, d4->alias + ": seek without a selected tag");
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    std::string key;
    if (tag->keyType == 'C') {
        // A short text stays short and is compared over its own length only, so "SMI" finds
        // "SMITH".
        key.assign(text, static_cast<size_t>(std::min(len, tag->keyLen)));
    } else if (tag->keyType == 'N') {
        key = NumericKey(std::strtod(std::string(text, static_cast<size_t>(len)).c_str(), nullptr));
    } else {
        std::string date(text, static_cast<size_t>(len));
        date.resize(8, ' ');
        key = DateKey(JulianDay(date.c_str()));
    }
    IndexRefresh(d4->index.get());
    const int rc = TagSeek(tag, reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()), 0, d4->tagPath);
    if (rc < 0)
        return rc;
    if (rc == r4eof)
        return AtEof(d4);
    if (int read = ReadEntry(d4); read != 0)
        return read;
    const bool found = tag->Compare(reinterpret_cast<const unsigned char*>(d4->tagEntry.key.data()),
                                    reinterpret_cast<const unsigned char*>(key.data()), static_cast<int>(key.size()))
                       == 0;
    // r4after means that the record now loaded is the one following the place where the key would
    // be.
    return found ? r4success : r4after;
}

int d4seek(DATA4* d4, const char* text)
{
    return d4seekN(d4, text, static_cast<int>(std::strlen(text)));
}

int d4seekDouble(DATA4* d4, double value)
{
    char buf[64];
    if (d4->selectedTag && d4->selectedTag->keyType == 'D')
        JulianToText(value, buf), buf[8] = 0;
    else
        std::snprintf(buf, sizeof buf, "%.10g", value);
    return d4seek(d4, buf);
}

int d4seekNext(DATA4* d4, const char* text)
{
    TAG4* tag = d4->selectedTag;
    // With no current entry to continue from, this is an ordinary seek to the first match.
    if (!tag || !d4->tagOnEntry || d4->eof)
        return d4seek(d4, text);
    const int len = std::min(static_cast<int>(std::strlen(text)), tag->keyLen);
    const auto* current = reinterpret_cast<const unsigned char*>(d4->tagEntry.key.data());
    if (tag->keyType != 'C' || tag->Compare(current, reinterpret_cast<const unsigned char*>(text), len) != 0)
        return d4seek(d4, text);
    // The current entry matches already, so the next match can only be its neighbour: for "SMI", a
    // step from "SMITH" to "SMITTY" gives r4success and one to "SNOW" gives r4after.
    const int rc = TagSkip(d4, 1);
    if (rc != 0)
        return rc;
    return tag->Compare(reinterpret_cast<const unsigned char*>(d4->tagEntry.key.data()),
                        reinterpret_cast<const unsigned char*>(text), len)
                   == 0
               ? r4success
               : r4after;
}
