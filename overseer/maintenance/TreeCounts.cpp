/*
 * Recounts how many tickets each solution-tree item holds and stores the result in the tree file.
 * Item counts are zeroed and the items hashed by their names; one pass over the ticket table then
 * adds each live ticket to the items whose four names equal its own. Only after that pass are the
 * counts carried upward, since the roll-up takes what it finds as each item's own count. Both
 * steps work on the shared item array, which is freed once the tree is written.
 */
#include "TreeCounts.h"

#include "CBKB.h"
#include "DataMessages.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

constexpr const char* kTicketFields[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};

void Show(const CBSync& sync, const SyncProgress& window, int show, int control,
          const std::string& text)
{
    if (show != 1 || !window)
        return;
    window(control, sync.StatusText());
    window(control, text);
}

std::string TrimmedField(DATA4* d4, const char* name)
{
    std::string text = f4str(d4field(d4, name));
    TrimToWidth(text, 51);
    return text;
}

// The sum is made in unsigned and capped before narrowing, so 65,530 plus 10 gives 65,535 instead
// of wrapping to 4.
void AddCount(uint16_t& count, unsigned add)
{
    count = static_cast<uint16_t>(std::min<unsigned>(0xFFFF, count + add));
}

} // namespace

// Own counts are taken before any is added to, so every ticket counts once on its item and
// once on each item above it.
void RollUpTreeCounts(TreeItemList& items)
{
    std::vector<uint16_t> own;
    for (const auto& item : items)
        own.push_back(item->nTicketCount);
    // The latest item seen at each level. With A (own 2), then A/B (3) and A/C (1) below it, A
    // ends at 6 while B and C keep 3 and 1.
    SolutionTreeItem* above[kTreeLevels] = {};
    for (size_t i = 0; i < items.size(); ++i) {
        SolutionTreeItem& item = *items[i];
        const int level = std::clamp<int>(item.nLevel, 0, kTreeLevels - 1);
        for (int up = 0; up < level; ++up) {
            SolutionTreeItem* parent = above[up];
            bool same = parent != nullptr;
            // Position alone does not make a parent: names 0 to up must agree too, or the count
            // would go to another branch.
            for (int k = 0; same && k <= up; ++k)
                same = parent->Name(k) == item.Name(k);
            if (same)
                AddCount(parent->nTicketCount, own[i]);
        }
        above[level] = &item;
        // Deeper entries belong to the previous branch and must not receive counts from items that
        // follow.
        std::fill(above + level + 1, above + kTreeLevels, nullptr);
    }
}

int ResetKBNumbering(CBSync& sync, const SyncProgress& window, int show, int statusId, int fileId)
{
    if (!g_ppTreeItems && g_CBKB().LoadTreeFile(1) == -1)
        return 1;
    TreeItemList& items = *g_ppTreeItems;
    Show(sync, window, show, statusId, "Reseting Knowledge Base Numbering.");
    Show(sync, window, show, fileId, "Knowledge Base");

    // Items by their four names, so each ticket finds its items in one look-up.
    std::unordered_multimap<std::string, SolutionTreeItem*> byNames;
    for (const auto& item : items) {
        item->nTicketCount = 0;
        byNames.emplace(TreeItemKey(*item), item.get());
    }

    CDbfTable tickets("CBTICK.DBF");
    tickets.SetFolder(sync.Folder());
    if (!tickets.Open())
        return 0;
    Show(sync, window, show, statusId, "Scanning Tickets for Knowledge Base");
    Show(sync, window, show, fileId, "Tickets");
    DATA4* d4 = tickets.Table();
    if (!d4field(d4, "TICKETNR")
        || std::any_of(std::begin(kTicketFields), std::end(kTicketFields),
                       [&](const char* name) { return !d4field(d4, name); })) {
        tickets.Close();
        sync.SetLastError(kSyncNoField);
        return 0;
    }
    // With no tag selected the walk runs in record order, independent of any index.
    d4tagSelect(d4, nullptr);
    if (d4top(d4) != r4success) {
        tickets.Close();
        sync.SetLastError(kSyncTopFailed);
        DataMessageBox("Ticket File is Empty", qv::data::kBoxInformation);
        if (tickets.IsEmpty() == 1)
            DataMessageBox("Ticket file is empty", qv::data::kBoxOk);
        tickets.Close();
        return 1;
    }
    for (int rc = r4success; rc == r4success; rc = d4skip(d4, 1)) {
        if (d4deleted(d4))
            continue;
        // Must have the same form as TreeItemKey, or no ticket finds its item. A ticket matching
        // no item is counted nowhere, not even on a higher level.
        std::string key;
        for (const char* name : kTicketFields) {
            key += TrimmedField(d4, name);
            key += '\0';
        }
        auto [first, last] = byNames.equal_range(key);
        for (auto it = first; it != last; ++it)
            AddCount(it->second->nTicketCount, 1);
        Show(sync, window, show, fileId, TrimmedField(d4, "TICKETNR"));
    }
    RollUpTreeCounts(items);
    const int written = g_CBKB().WriteTreeFile(items);
    FreeTreeItems();
    tickets.Close();
    return written;
}
