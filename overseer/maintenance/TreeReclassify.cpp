#include "TreeReclassify.h"

#include "Batch4.h"
#include "FixedText.h"

#include <algorithm>

namespace {

// Levels 0..level of a path, each ended by a NUL so that no two paths share a key.
template<typename NameOf> std::string PathKey(int level, NameOf nameOf)
{
    std::string key;
    for (int n = 0; n <= level; ++n) {
        key += nameOf(n);
        key += '\0';
    }
    return key;
}

} // namespace

TreeReclassifier::TreeReclassifier(const TreeItemList& items, int loadedCount)
{
    const size_t count = std::min(items.size(), static_cast<size_t>(std::max(loadedCount, 0)));
    for (size_t i = 0; i < count; ++i) {
        const SolutionTreeItem& item = *items[i];
        auto loaded = [&](int n) { return FixedText(item.szLoadedNames[n]); };
        bool anyLoaded = false;
        for (int n = 0; n < kTreeLevels; ++n)
            anyLoaded = anyLoaded || !loaded(n).empty();
        if (!anyLoaded)
            continue;
        const int own = std::clamp<int>(item.nLevel, 0, kTreeLevels - 1);
        Changes* changes = nullptr;
        for (int n = 0; n <= own; ++n) {
            if (item.Name(n) == loaded(n))
                continue;
            if (!changes)
                changes = &m_changes[own][PathKey(own, loaded)];
            (*changes)[n] = {static_cast<long>(i), std::string(item.Name(n))};
        }
    }
}

bool TreeReclassifier::NewNames(const TreePath& ticket,
                                std::array<std::string, kTreeLevels>& out) const
{
    const Change* chosen[kTreeLevels] = {};
    for (int own = 0; own < kTreeLevels; ++own) {
        if (m_changes[own].empty())
            continue;
        auto found = m_changes[own].find(PathKey(own, [&](int k) { return ticket[k]; }));
        if (found == m_changes[own].end())
            continue;
        for (int n = 0; n <= own; ++n) {
            const Change& change = found->second[n];
            if (change.index >= 0 && (!chosen[n] || change.index > chosen[n]->index))
                chosen[n] = &change;
        }
    }
    bool any = false;
    for (int n = 0; n < kTreeLevels; ++n) {
        out[n] = chosen[n] ? chosen[n]->name : std::string();
        any = any || !out[n].empty();
    }
    return any;
}

long ReclassifyTickets(CBTick& table, const TreeReclassifier& reclassifier)
{
    if (!table.EnsureOpen())
        return -1;
    if (reclassifier.Empty())
        return 0;
    DATA4* d4 = table.Table();
    const int fields[kTreeLevels]
        = {CBTick::CATEGORY, CBTick::PRODUCT, CBTick::SYMPTOM, CBTick::RES_CODE};
    if (d4numFields(d4) < CBTick::RES_CODE)
        return -1;
    // Record order: a rewritten key must not move the walk past tickets it has not seen.
    const std::string tag = table.CurrentTag();
    table.SelectTag(nullptr);
    d4refresh(d4);
    // The caller keeps other programs from writing tickets, so the whole table is normally ours:
    // the rewrites then go out together. When another program still holds a lock in it, they go
    // one record at a time.
    dbase::RewriteBatch batch(d4);
    const bool batched = batch.Begin() == 0;
    long changed = 0;
    std::array<std::string, kTreeLevels> names;
    for (bool live = table.StepToLive(0); live; live = table.StepToLive(1)) {
        TreePath ticket;
        for (int n = 0; n < kTreeLevels; ++n)
            ticket[n] = CCBase::FieldView(d4, fields[n]);
        if (!reclassifier.NewNames(ticket, names))
            continue;
        // Only the four fields are written: the record's other fields stay as stored.
        for (int n = 0; n < kTreeLevels; ++n)
            if (!names[n].empty())
                table.SetFieldCString(d4, fields[n], names[n]);
        int rc;
        if (batched) {
            rc = batch.Rewrite();
        } else {
            rc = d4flush(d4);
            d4unlock(d4);
        }
        if (rc != 0) {
            changed = -1;
            break;
        }
        ++changed;
    }
    if (batched && batch.End() != 0)
        changed = -1;
    table.SelectTag(tag.c_str());
    return changed;
}
