/*
 * Loading turns the tree file into g_ppTreeItems and then walks the table once, hanging each
 * record's texts on the items with equal names. Saving goes the other way, table first and tree
 * file last, and takes just the items whose bSave is 1. The one m_Buffer carries records in both
 * directions and is also the search argument of Find, so reading a record replaces it.
 * SetTreeFilePath has to run before the tree file is read or written.
 */
#include "CBKB.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "FileIo.h"
#include "FixedText.h"
#include "Paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

using qv::data::kBoxError;
using qv::data::kBoxWarning;

std::unique_ptr<TreeItemList> g_ppTreeItems;
int g_nTreeItemCount = 0;
char g_szTreeFilePath[260] = "";

namespace {

// The first four must stay consecutive and in level order, because getCB and putCB reach them as
// kCategory + level.
enum KBField {
    kCategory = 1,
    kProduct,
    kSymptom,
    kResCode,
    kVariant,
    kProbText,
    kResText,
    kSee1,
    kSee2,
    kSee3
};

std::string HostTreePath()
{
    return qv::os::ResolvePath(g_szTreeFilePath).string();
}

void CannotOpenTreeFile()
{
    DataMessageBox("Can not open treefile (" + HostTreePath() + ").", kBoxError);
}

// TREEFILE.KBT's contents: a record for each item, in the items' order, the unflagged ones left
// out when asked.
template<typename Items> std::string TreeFileBytes(const Items& items, bool flaggedOnly)
{
    std::string bytes;
    bytes.reserve(items.size() * sizeof(TreeFileRecord));
    for (const auto& item : items) {
        if (flaggedOnly && item->bSave != 1)
            continue;
        // Zeroed first, so no stray memory reaches the file in bytes that are not filled.
        TreeFileRecord record {};
        for (int level = 0; level < kTreeLevels; ++level)
            qv::data::CopyField(record.szNames[level], item->Name(level));
        record.nLevel = item->nLevel;
        record.nTicketCount = item->nTicketCount;
        // The struct's memory is the file format: 4 names of 51 bytes, 1 level byte and 2 count
        // bytes make 207. This needs the packed layout and a little-endian machine.
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return bytes;
}

// 1, or 0 with a message when TREEFILE.KBT could not be replaced (the old one stays).
int WriteTreeBytes(const std::string& bytes)
{
    if (!qv::data::ReplaceFileContents(HostTreePath(), bytes)) {
        CannotOpenTreeFile();
        return 0;
    }
    return 1;
}

// A record is kept only when every name down to its own level is present.
bool NamesComplete(const TreeFileRecord& record)
{
    // The level comes straight from the file, so it is clamped before it serves as an index: -1
    // becomes 0 and 7 becomes 3. A level 2 record needs names 0, 1 and 2; name 3 is not looked at.
    const int deepest = std::min<int>(std::max<int>(record.nLevel, 0), kTreeLevels - 1);
    for (int level = 0; level <= deepest; ++level) {
        if (record.szNames[level][0] == '\0')
            return false;
    }
    return true;
}

// The four names as one text, a NUL after each, for look-ups by all four.
template<typename NameOf> std::string NamesKey(NameOf nameOf)
{
    std::string key;
    for (int level = 0; level < kTreeLevels; ++level) {
        key += nameOf(level);
        // The NUL keeps neighbouring names apart; without it "AB", "C" and "A", "BC" would give
        // the same key.
        key += '\0';
    }
    return key;
}

} // namespace

std::string_view SolutionTreeItem::Name(int level) const
{
    return FixedText(szNames[level]);
}

void SolutionTreeItem::SetName(int level, std::string_view name)
{
    qv::data::CopyField(szNames[level], name);
}

std::string TreeItemKey(const SolutionTreeItem& item)
{
    return NamesKey([&](int level) { return item.Name(level); });
}

std::string TreeRecordKey(const KBRecord& record)
{
    // Goes through the same NamesKey as TreeItemKey, which is what lets keys of items and records
    // be compared. The match is byte for byte, so case counts.
    return NamesKey([&](int level) { return std::string_view(record.Name(level)); });
}

void FreeTreeItems()
{
    g_ppTreeItems.reset();
}

void SetTreeFilePath()
{
    std::snprintf(g_szTreeFilePath, sizeof g_szTreeFilePath, "%s",
                  JoinPath(g_szDataDir, "TREEFILE.KBT").c_str());
}

void KBRecord::Clear()
{
    *this = KBRecord {};
}

void KBRecord::SetNames(const char (&names)[kTreeLevels][kTreeNameSize])
{
    for (int level = 0; level < kTreeLevels; ++level)
        qv::data::CopyField(szNames[level], FixedText(names[level]));
}

CBKB::CBKB()
{
    m_strAlias = "CBKB";
    m_strDefaultTag = "KBCAT";
    BuildPaths();
}

CBKB::~CBKB() = default;

int CBKB::getCB(DATA4* table)
{
    // Find compares whole name arrays with memcmp, so bytes left behind a terminator by an
    // earlier, longer name could make equal names differ. Clearing zeroes them.
    m_Buffer.Clear();
    for (int level = 0; level < kTreeLevels; ++level)
        GetFieldText(table, kCategory + level, kTreeNameSize, m_Buffer.szNames[level]);
    GetFieldText(table, kVariant, sizeof m_Buffer.szVariant, m_Buffer.szVariant);
    m_Buffer.strProbText = GetFieldCString(table, kProbText);
    m_Buffer.strResText = GetFieldCString(table, kResText);
    GetFieldText(table, kSee1, sizeof m_Buffer.szSee1, m_Buffer.szSee1);
    GetFieldText(table, kSee2, sizeof m_Buffer.szSee2, m_Buffer.szSee2);
    GetFieldText(table, kSee3, sizeof m_Buffer.szSee3, m_Buffer.szSee3);
    return 1;
}

void CBKB::putCB(DATA4* table)
{
    for (int level = 0; level < kTreeLevels; ++level)
        SetFieldText(table, kCategory + level, m_Buffer.Name(level));
    // Every record written gets a single blank as its variant; the value getCB read is not carried
    // over.
    std::snprintf(m_Buffer.szVariant, sizeof m_Buffer.szVariant, " ");
    SetFieldText(table, kVariant, m_Buffer.szVariant);
    SetFieldText(table, kSee1, m_Buffer.szSee1);
    SetFieldText(table, kSee2, m_Buffer.szSee2);
    SetFieldText(table, kSee3, m_Buffer.szSee3);
    // The length is passed explicitly, so a text is not cut at a buffer size, and an empty one
    // replaces whatever the memo held.
    for (auto [n, text] : {std::pair {kProbText, &m_Buffer.strProbText},
                           std::pair {kResText, &m_Buffer.strResText}}) {
        if (FIELD4* field = d4fieldJ(table, n))
            f4memoAssignN(field, text->data(), static_cast<unsigned>(text->size()));
    }
}

namespace {

// Runs a job that needs the table's whole-file lock; the attempt neither waits long nor shows
// the refusal, so the caller can fall back to record-by-record work. True when it ran.
bool TryWholeTableJob(DATA4* table, int (*job)(DATA4*))
{
    CODE4& c4 = g_Code4();
    auto handler = std::move(c4.messageHandler);
    c4.messageHandler = nullptr;
    const int wait = c4.lockWaitMs;
    // Only ever shortens the wait: 5000 becomes 250, while 100 stays 100. The caller's setting is
    // put back right after the job.
    c4.lockWaitMs = std::min(wait, 250);
    const int rc = job(table);
    c4.lockWaitMs = wait;
    c4.messageHandler = std::move(handler);
    if (rc == 0)
        return true;
    // A refused lock must not stay behind as a standing error, or the record-by-record work that
    // follows could fail because of it.
    error4set(&c4, 0);
    return false;
}

} // namespace

int CBKB::DeleteAll()
{
    if (!EnsureOpen())
        return 0;
    d4refresh(m_pTable);
    if (d4top(m_pTable) != 0)
        return 0;
    // All at once under the table's lock; while another program holds a record, one by one.
    if (TryWholeTableJob(m_pTable, d4deleteAll))
        return 1;
    // The failed attempt may have moved the current record, so the walk starts again from the top.
    if (d4top(m_pTable) != 0)
        return 0;
    do {
        DeleteCurrent();
    } while (d4skip(m_pTable, 1) == 0);
    return 1;
}

int CBKB::EmptyAll()
{
    if (!EnsureOpen())
        return 0;
    // Records marked deleted would pile up rebuild after rebuild, every clear and walk slower
    // than the last.
    if (TryWholeTableJob(m_pTable, d4empty))
        return 1;
    // With no records to mark, DeleteAll is not tried and the result is 0.
    return d4recCountDo2(m_pTable) > 0 ? DeleteAll() : 0;
}

// Success is 0 here, unlike the loading and deleting methods, which return 1.
int CBKB::Find(int mode)
{
    if (!EnsureOpen())
        return 1;
    d4refresh(m_pTable);
    if (mode == 1 || mode == 2) {
        int rc = mode == 1 ? d4top(m_pTable) : d4bottom(m_pTable);
        // Steps inward from the chosen end: if the last record is deleted, mode 2 tries the one
        // before it.
        while (rc == 0 && d4deleted(m_pTable))
            rc = d4skip(m_pTable, mode == 1 ? 1 : -1);
        if (rc != 0)
            return 1;
        getCB(m_pTable);
        return 0;
    }
    char wanted[kTreeLevels][kTreeNameSize];
    // getCB overwrites the buffer for each candidate, so the names sought are set aside first.
    // After an unsuccessful search the buffer may hold a rejected candidate.
    std::memcpy(wanted, m_Buffer.szNames, sizeof wanted);
    // Seeks by the category alone in the selected tag, which must therefore be ordered by
    // category; the other three names are compared afterwards.
    for (int rc = d4seek(m_pTable, wanted[0]); rc == 0; rc = d4seekNext(m_pTable, wanted[0])) {
        if (d4deleted(m_pTable))
            continue;
        getCB(m_pTable);
        // A seek can match on leading characters, so "Print" may land on "Printer". Blank-padded
        // exact keys sort first, so a differing category means that none are left.
        if (std::strcmp(m_Buffer.szNames[0], wanted[0]) != 0)
            return 1;
        if (std::memcmp(m_Buffer.szNames, wanted, sizeof wanted) == 0)
            return 0;
    }
    return 1;
}

int CBKB::LoadTreeFile(int attach)
{
    // The former items are destroyed even when the load then fails, so no pointer to one may be
    // kept across this call.
    FreeTreeItems();
    g_ppTreeItems = std::make_unique<TreeItemList>();
    std::string bytes;
    if (!qv::data::ReadWholeFile(HostTreePath(), bytes)) {
        CannotOpenTreeFile();
        return -1;
    }
    TreeItemList& items = *g_ppTreeItems;
    for (size_t at = 0; at < bytes.size(); at += sizeof(TreeFileRecord)) {
        // A file must be a whole number of 207-byte records. With 500 bytes, two records are read,
        // 86 bytes remain and the whole load is given up.
        if (bytes.size() - at < sizeof(TreeFileRecord)) {
            DataMessageBox("Error in inputfile KB", kBoxError);
            FreeTreeItems();
            return -1;
        }
        // Not a failure: the first 9,999 items are kept and the load goes on to its normal end.
        if (items.size() >= kMaxTreeItems) {
            DataMessageBox("Maximum tree items reached", kBoxWarning);
            break;
        }
        TreeFileRecord record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        // A tree has to start with a category. Levels 1, 2, 0, 1 lose the first two records, with
        // a message for each, and begin at the third.
        if (items.empty() && record.nLevel != 0) {
            DataMessageBox("Removing invalid items", kBoxError);
            continue;
        }
        if (!NamesComplete(record))
            continue;
        auto item = std::make_unique<SolutionTreeItem>();
        for (int level = 0; level < kTreeLevels; ++level) {
            const std::string_view name = FixedText(record.szNames[level]);
            item->SetName(level, name);
            qv::data::CopyField(item->szLoadedNames[level], name);
        }
        item->nLevel = record.nLevel;
        item->nTicketCount = record.nTicketCount;
        items.push_back(std::move(item));
    }
    g_nTreeItemCount = static_cast<int>(items.size());
    if (attach != 1)
        return 1;
    AttachTexts();
    // AttachTexts leaves the table in record order; the category order is restored for later
    // seeks.
    SelectTag("KBCAT");
    return 1;
}

void CBKB::AttachTexts()
{
    // Items are found by their four names through a map, so the cost grows with records plus
    // items, not with their product.
    std::unordered_multimap<std::string, SolutionTreeItem*> byNames;
    // A multimap, because two items may carry the same four names; both then receive the texts.
    for (const auto& item : *g_ppTreeItems)
        byNames.emplace(TreeItemKey(*item), item.get());
    SelectTag(nullptr);
    for (int rc = ReadNext(0); rc == 0; rc = ReadNext(1)) {
        auto [first, last] = byNames.equal_range(TreeRecordKey(m_Buffer));
        for (auto it = first; it != last; ++it) {
            SolutionTreeItem& item = *it->second;
            // The first record with a non-empty text wins and the owned flag shuts out later ones.
            // The szSee fields have no such guard, so with two records of equal names they come
            // from the second.
            if (!m_Buffer.strProbText.empty() && !item.bProbTextOwned) {
                item.strProbText = m_Buffer.strProbText;
                item.bProbTextOwned = 1;
            }
            if (!m_Buffer.strResText.empty() && !item.bResTextOwned) {
                item.strResText = m_Buffer.strResText;
                item.bResTextOwned = 1;
            }
            qv::data::CopyField(item.szSee[0], m_Buffer.szSee1);
            qv::data::CopyField(item.szSee[1], m_Buffer.szSee2);
            qv::data::CopyField(item.szSee[2], m_Buffer.szSee3);
        }
    }
}

int CBKB::SaveTreeFile(const TreeItemList& items)
{
    std::vector<SolutionTreeItem*> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(item.get());
    // Folds -1 into 0: callers of this form learn that saving failed, but not which half.
    return SaveTreeFile(order) == 1 ? 1 : 0;
}

int CBKB::SaveTreeFile(const std::vector<SolutionTreeItem*>& order)
{
    bool written = EnsureOpen() != 0;
    if (written) {
        // The result is not tested, since DeleteAll also returns 0 for a table that is merely
        // empty.
        DeleteAll();
        for (const SolutionTreeItem* item : order) {
            if (!written)
                break;
            if (item->bSave != 1)
                continue;
            m_Buffer.Clear();
            m_Buffer.SetNames(item->szNames);
            // A text is saved only with its owned flag set, so code that gives an item a new text
            // must set the flag too.
            if (item->bProbTextOwned)
                m_Buffer.strProbText = item->strProbText;
            if (item->bResTextOwned)
                m_Buffer.strResText = item->strResText;
            qv::data::CopyField(m_Buffer.szSee1, FixedText(item->szSee[0]));
            qv::data::CopyField(m_Buffer.szSee2, FixedText(item->szSee[1]));
            qv::data::CopyField(m_Buffer.szSee3, FixedText(item->szSee[2]));
            // An item without texts gets no record here, yet still goes into the tree file below.
            // AddRec reports success as 0.
            if (!m_Buffer.strProbText.empty() || !m_Buffer.strResText.empty() || m_Buffer.szSee1[0]
                || m_Buffer.szSee2[0] || m_Buffer.szSee3[0])
                written = AddRec() == 0;
        }
    }
    if (!written) {
        DataMessageBox("Can not write the knowledge base (" + HostFilePath() + ").", kBoxError);
        return -1;
    }
    return WriteTreeBytes(TreeFileBytes(order, true));
}

int CBKB::WriteTreeFile(const TreeItemList& items)
{
    // Passing false ignores bSave, so unflagged items are written as well.
    return WriteTreeBytes(TreeFileBytes(items, false));
}

CBKB& g_CBKB()
{
    static CBKB table;
    return table;
}
