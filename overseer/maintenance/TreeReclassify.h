// Carrying renamed and moved solution-tree items into the tickets: a ticket whose category,
// product, symptom and resolution code match an item's names as loaded takes the item's
// current names, level by level, the later item in the loaded order winning.
#pragma once

#include "CBKB.h"
#include "CBTick.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

using TreePath = std::array<std::string_view, kTreeLevels>;

class TreeReclassifier
{
public:
    // From the first `loadedCount` items of `items` (those read from the tree file); items
    // whose loaded names are all empty take no part.
    TreeReclassifier(const TreeItemList& items, int loadedCount);

    // The new names of a ticket classified `ticket`: an empty text where the level keeps its
    // value. True when any level takes a non-empty new name.
    bool NewNames(const TreePath& ticket, std::array<std::string, kTreeLevels>& out) const;
    // True when no item's names changed since loading: no ticket can change.
    bool Empty() const
    {
        for (const auto& level : m_changes)
            if (!level.empty())
                return false;
        return true;
    }

private:
    // Per level n: the loaded names of levels 0..n joined → the current name at level n of the
    // last item so keyed whose name at level n differs from its loaded one.
    std::array<std::unordered_map<std::string, std::string>, kTreeLevels> m_changes;
};

// Rewrites CATEGORY, PRODUCT, SYMPTOM and RES_CODE of every live ticket of `table` that the
// reclassifier changes; the other fields stay as stored. The number of tickets rewritten, or -1
// when the table cannot be read or a rewrite fails (the tickets before it stay changed).
long ReclassifyTickets(CBTick& table, const TreeReclassifier& reclassifier);
