// Carrying renamed and moved solution-tree items into the tickets: a ticket whose names match an
// item's names as loaded, down to the item's own level, takes the item's current names of those
// levels; where several items give a level a new name, the later in the loaded order wins. A
// product moved to another category so moves only its own tickets.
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
    struct Change
    {
        long index = -1; // the item's place in the loaded order; -1 for no change
        std::string name;
    };
    using Changes = std::array<Change, kTreeLevels>;
    // Per item level L: the loaded names of levels 0..L joined → for each level up to L the
    // last such item's new name there.
    std::array<std::unordered_map<std::string, Changes>, kTreeLevels> m_changes;
};

// Rewrites CATEGORY, PRODUCT, SYMPTOM and RES_CODE of every live ticket of `table` that the
// reclassifier changes; the other fields stay as stored. The number of tickets rewritten, or -1
// when the table cannot be read or a rewrite fails (the tickets before it stay changed).
long ReclassifyTickets(CBTick& table, const TreeReclassifier& reclassifier);
