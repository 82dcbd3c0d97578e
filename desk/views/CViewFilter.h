// The filter part of a view definition: allocating, resetting, cloning and freeing definitions,
// the criteria lists that hang off their slots, and whether a ticket value is in a list.
//
// A list lives in a store of this library; a record's slot holds its handle (0 = no list), so the
// record keeps its stored size. A list and its items belong to the record whose slot holds it:
// freeing the record's lists frees them, and a byte copy of a record must be followed by
// CloneViewDef's list copy before either record is freed.
#pragma once

#include "CViewDef.h"
#include "TechProfile.h"

#include <cstdint>
#include <memory>
#include <vector>

#pragma pack(push, 1)
struct ViewTextItem
{
    char szText[51];
};
static_assert(sizeof(ViewTextItem) == 51);

// A solution-tree criterion: the ticket's classification lies at or below this node.
struct ViewTreeItem
{
    char szCategory[51];
    char szProduct[51];
    char szSymptom[51];
    char szResCode[51];
    uint8_t cLevel; // 0-3: how many names after the category count
    uint8_t abCarried[2];
};
static_assert(sizeof(ViewTreeItem) == 207);
#pragma pack(pop)

using ViewListSlot = uint32_t;

// The file tag of each criteria list; the equipment types have none and are never stored.
inline constexpr uint16_t kViewListTags[kViewListCount]
    = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11, 12};
inline constexpr uint16_t kViewListEnd = 0xFFFF;

class CViewFilter;

struct ViewDefDeleter
{
    void operator()(CViewDef* view) const;
};
// A definition from NewViewDef; its lists are freed with it.
using ViewDefPtr = std::unique_ptr<CViewDef, ViewDefDeleter>;

// The definition the view dialogs edit in place. The code that opens them owns the record and
// points this at it first; the dialogs never allocate or free the record itself.
extern CViewDef* g_pEditViewDef;
// The working copy has one owner, so that a dialog's Cancel and its caller may both discard it.
// Makes `copy` the working copy, freeing an earlier one; returns it.
CViewDef* InstallEditViewDef(ViewDefPtr copy);
// Hands the working copy to the caller (null when there is none) and clears g_pEditViewDef.
ViewDefPtr TakeEditViewDef();
// Frees the working copy when it is the owned one and clears g_pEditViewDef; a record that
// g_pEditViewDef points at but that someone else owns is left to that owner. Safe to repeat.
void DiscardEditViewDef();

class CViewFilter
{
public:
    virtual ~CViewFilter();

    // Lists. A list is created on the first item added to an empty slot.
    static char* AddTextItem(ViewListSlot* list);
    static ViewTreeItem* AddTreeItem(ViewListSlot* list);
    // False when the source has no list; otherwise appends copies of its items to the target
    // and returns true. A text copy creates the target list even for an empty source.
    static bool CopyTextList(const ViewListSlot* from, ViewListSlot* to);
    static bool CopyTreeList(const ViewListSlot* from, ViewListSlot* to);
    // Frees the list and its items and clears the slot; nothing for an empty slot.
    static void FreeList(ViewListSlot* list);
    // The items of a list, in order; none for an empty slot.
    static const std::vector<std::unique_ptr<ViewTextItem>>& TextItems(const ViewListSlot* list);
    static const std::vector<std::unique_ptr<ViewTreeItem>>& TreeItems(const ViewListSlot* list);
    static bool HasList(const ViewListSlot* list);

    // Membership: 1 when the slot is empty (an absent list always passes) or an item matches.
    static int ListHasText(const char* value, const ViewListSlot* list);
    // An item matches by its first five characters cut at the first blank, a leading asterisk
    // standing for an empty id (unassigned).
    static int ListHasId(const char* id, const ViewListSlot* list);
    // Against the classification of the ticket in the ticket table's record buffer.
    static int TreeListMatches(const ViewListSlot* list);

    // Whole records.
    static ViewDefPtr NewViewDef();
    // Filter defaults; mode 1 forgets the twenty slots, any other mode frees their lists.
    static int InitViewDef(CViewDef* view, int mode);
    // Frees the used lists, clears every criterion and sets the defaults; nothing for null.
    static void ResetFilter(CViewDef* view);
    // Mode 1 clears the twenty slots, any other mode frees each list.
    static int FreeAllLists(CViewDef* view, int mode);
    static int DeleteViewDef(CViewDef* view);
    // A copy that owns its own lists. The equipment-type list is not copied (the files cannot
    // carry it), so its flag is cleared in the copy rather than left set over no list.
    static void CloneViewDef(const CViewDef* from, CViewDef* to);
    // Copies the twelve stored lists; each target flag becomes 1 when the source has that list.
    static void CopyLists(const CViewDef* from, CViewDef* to);

    // The view's entry of the view tree with its view number, marked as the current view: 1,
    // or 0 for a null argument.
    static int FillTreeEntry(const CViewDef* view, ViewTreeEntry* entry);
};
