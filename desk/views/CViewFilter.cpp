/*
 * Keeps the criteria lists of view records outside the records themselves: a record holds small
 * numeric handles, and a store shared by the whole program maps each handle to its text and tree
 * items. Creating, resetting, cloning and deleting a record goes through here so that handles and
 * lists stay in step. The matching functions treat an absent list as no restriction, while a list
 * that exists but is empty matches nothing. The record being edited has one owner here, with a
 * global pointer beside it for access.
 */
#include "CViewFilter.h"

#include "CBTick.h"

#include <cstring>
#include <string_view>

namespace {

struct CriteriaList
{
    // Items are held by pointer, so an address handed out by AddTextItem or AddTreeItem stays
    // valid while the list grows, until the list is released.
    std::vector<std::unique_ptr<ViewTextItem>> text;
    std::vector<std::unique_ptr<ViewTreeItem>> tree;
};

// The lists of every record, reached by handle; handle n is entry n - 1. Freed entries are
// reused, so a handle stays small enough for its 4-byte slot.
class ListStore
{
public:
    CriteriaList* Find(ViewListSlot handle)
    {
        return handle && handle <= m_lists.size() ? m_lists[handle - 1].get() : nullptr;
    }
    // Overwrites the slot without releasing what it named, so ListOf calls it only after Find has
    // failed. With three entries and handle 2 freed, the next call gives 2; with none free it
    // gives 4.
    CriteriaList& Create(ViewListSlot* slot)
    {
        if (m_free.empty()) {
            m_lists.push_back(std::make_unique<CriteriaList>());
            *slot = static_cast<ViewListSlot>(m_lists.size());
        } else {
            *slot = m_free.back();
            m_free.pop_back();
            m_lists[*slot - 1] = std::make_unique<CriteriaList>();
        }
        return *m_lists[*slot - 1];
    }
    void Release(ViewListSlot* slot)
    {
        // Without this test a second release of one handle would put it on the free list twice,
        // and two records would later share a list.
        if (Find(*slot)) {
            m_lists[*slot - 1].reset();
            m_free.push_back(*slot);
        }
        *slot = 0;
    }

private:
    std::vector<std::unique_ptr<CriteriaList>> m_lists;
    std::vector<ViewListSlot> m_free;
};

ListStore& Store()
{
    static ListStore store;
    return store;
}

// Creates the list on first use and writes its handle into the slot, so merely calling this turns
// "no restriction" into an empty list.
CriteriaList& ListOf(ViewListSlot* slot)
{
    CriteriaList* list = Store().Find(*slot);
    return list ? *list : Store().Create(slot);
}

template<typename Item> Item* Append(std::vector<std::unique_ptr<Item>>& items)
{
    items.push_back(std::make_unique<Item>());
    std::memset(items.back().get(), 0, sizeof(Item));
    return items.back().get();
}

constexpr int kUsedSlots = kViewListCount;

void SetFilterDefaults(ViewFilterBlock& f)
{
    std::memcpy(f.szTicketFrom, "000000", 7);
    std::memcpy(f.szTicketTo, "999999", 7);
    // Even entries get the earliest date and odd ones the latest, which leaves three from/to pairs
    // wide open.
    for (int i = 0; i < 6; ++i)
        f.dates[i] = {0, i % 2 ? kDateLatest : kDateEarliest};
    std::memset(f.szStatuses, 0, sizeof f.szStatuses);
    std::memset(f.szPriorities, 0, sizeof f.szPriorities);
    f.bFilterSet = 0;
}

} // namespace

CViewDef* g_pEditViewDef = nullptr;

namespace {

ViewDefPtr& EditViewDefOwner()
{
    static ViewDefPtr owner;
    return owner;
}

} // namespace

// The assignment frees a previously installed copy together with its lists, so pointers to that
// copy end here.
CViewDef* InstallEditViewDef(ViewDefPtr copy)
{
    EditViewDefOwner() = std::move(copy);
    g_pEditViewDef = EditViewDefOwner().get();
    return g_pEditViewDef;
}

// Hands over the record only while the global pointer still names the owned one; otherwise the
// result is empty and the owner keeps its record.
ViewDefPtr TakeEditViewDef()
{
    ViewDefPtr copy;
    if (EditViewDefOwner().get() == g_pEditViewDef)
        copy = std::move(EditViewDefOwner());
    g_pEditViewDef = nullptr;
    return copy;
}

void DiscardEditViewDef()
{
    if (EditViewDefOwner().get() == g_pEditViewDef)
        EditViewDefOwner().reset();
    g_pEditViewDef = nullptr;
}

void ViewDefDeleter::operator()(CViewDef* view) const
{
    CViewFilter::DeleteViewDef(view);
}

CViewFilter::~CViewFilter() = default;

char* CViewFilter::AddTextItem(ViewListSlot* list)
{
    return Append(ListOf(list).text)->szText;
}

ViewTreeItem* CViewFilter::AddTreeItem(ViewListSlot* list)
{
    return Append(ListOf(list).tree);
}

bool CViewFilter::CopyTextList(const ViewListSlot* from, ViewListSlot* to)
{
    if (!HasList(from))
        return false;
    // Fetched before the loop so that an empty source still produces an existing, empty list in
    // the target. Items are added after those already there.
    CriteriaList& target = ListOf(to);
    for (const auto& item : TextItems(from))
        *Append(target.text) = *item;
    return true;
}

bool CViewFilter::CopyTreeList(const ViewListSlot* from, ViewListSlot* to)
{
    if (!HasList(from))
        return false;
    for (const auto& item : TreeItems(from))
        *AddTreeItem(to) = *item;
    return true;
}

void CViewFilter::FreeList(ViewListSlot* list)
{
    Store().Release(list);
}

const std::vector<std::unique_ptr<ViewTextItem>>& CViewFilter::TextItems(const ViewListSlot* list)
{
    static const std::vector<std::unique_ptr<ViewTextItem>> none;
    const CriteriaList* found = Store().Find(*list);
    return found ? found->text : none;
}

const std::vector<std::unique_ptr<ViewTreeItem>>& CViewFilter::TreeItems(const ViewListSlot* list)
{
    static const std::vector<std::unique_ptr<ViewTreeItem>> none;
    const CriteriaList* found = Store().Find(*list);
    return found ? found->tree : none;
}

bool CViewFilter::HasList(const ViewListSlot* list)
{
    return Store().Find(*list) != nullptr;
}

int CViewFilter::ListHasText(const char* value, const ViewListSlot* list)
{
    if (!HasList(list))
        return 1;
    for (const auto& item : TextItems(list))
        if (FixedText(item->szText) == value)
            return 1;
    return 0;
}

int CViewFilter::ListHasId(const char* id, const ViewListSlot* list)
{
    if (!HasList(list))
        return 1;
    const std::string_view wanted = id;
    for (const auto& item : TextItems(list)) {
        // The id is the part of the first five characters before a blank: "AB   Desk" gives "AB".
        // An item starting with '*' or a blank yields an empty id and so matches only an empty
        // one.
        std::string_view itemId = FixedText(item->szText).substr(0, 5);
        itemId = itemId.substr(0, itemId.find(' '));
        if (!itemId.empty() && itemId[0] == '*')
            itemId = {};
        if (itemId == wanted)
            return 1;
    }
    return 0;
}

int CViewFilter::TreeListMatches(const ViewListSlot* list)
{
    if (!HasList(list))
        return 1;
    CBTick& tick = g_CBTick();
    for (const auto& item : TreeItems(list)) {
        // The level counts the fields compared below the category: 0 tests the category alone, 2
        // also product and symptom. Levels above 3 would run past the table below. Values come
        // from the shared ticket buffers, which must already hold the ticket.
        if (item->cLevel > 3 || tick.Buffer(CBTick::CATEGORY) != FixedText(item->szCategory))
            continue;
        const std::pair<CBTick::Field, std::string_view> below[] = {
            {CBTick::PRODUCT, FixedText(item->szProduct)},
            {CBTick::SYMPTOM, FixedText(item->szSymptom)},
            {CBTick::RES_CODE, FixedText(item->szResCode)},
        };
        bool match = true;
        for (int i = 0; i < item->cLevel && match; ++i)
            match = tick.Buffer(below[i].first) == below[i].second;
        if (match)
            return 1;
    }
    return 0;
}

ViewDefPtr CViewFilter::NewViewDef()
{
    ViewDefPtr view(new CViewDef);
    // Clears the whole record first, because InitViewDef sets up only the filter.
    std::memset(view.get(), 0, sizeof(CViewDef));
    InitViewDef(view.get(), 1);
    return view;
}

int CViewFilter::InitViewDef(CViewDef* view, int mode)
{
    ViewFilterBlock& f = view->filter;
    std::memset(&f.use, 0, sizeof f.use);
    std::memset(f.abReserved20, 0, 7);
    SetFilterDefaults(f);
    for (char* word : f.aszWords)
        word[0] = '\0';
    FreeAllLists(view, mode);
    return 1;
}

void CViewFilter::ResetFilter(CViewDef* view)
{
    if (!view)
        return;
    ViewFilterBlock& f = view->filter;
    for (int i = 0; i < kUsedSlots; ++i)
        FreeList(&f.aListSlots[i]);
    std::memset(&f.use, 0, sizeof f.use);
    std::memset(f.aszWords, 0, sizeof f.aszWords);
    SetFilterDefaults(f);
}

// Mode 1 zeroes the handles without releasing them, for records whose slots hold no lists of their
// own; other modes release the lists. Mode 1 on a record that owns lists would strand them in the
// store.
int CViewFilter::FreeAllLists(CViewDef* view, int mode)
{
    for (ViewListSlot& slot : view->filter.aListSlots) {
        if (mode == 1)
            slot = 0;
        else
            FreeList(&slot);
    }
    return 1;
}

int CViewFilter::DeleteViewDef(CViewDef* view)
{
    if (view) {
        FreeAllLists(view, 0);
        delete view;
    }
    return 1;
}

// The target's old handles are overwritten, so it must own no lists when this is called.
void CViewFilter::CloneViewDef(const CViewDef* from, CViewDef* to)
{
    std::memcpy(to, from, sizeof(CViewDef));
    // The copied handles still belong to the source; releasing them here would destroy its lists.
    FreeAllLists(to, 1);
    CopyLists(from, to);
    // Must follow CopyLists, which sets this flag whenever the source has the list.
    to->filter.use.abLists[kListEquipTypes] = 0;
}

void CViewFilter::CopyLists(const CViewDef* from, CViewDef* to)
{
    for (int i = 0; i < kViewListCount; ++i) {
        // Slots without a tag keep their handle and flag untouched.
        if (!kViewListTags[i])
            continue;
        const ViewListSlot* source = &from->filter.aListSlots[i];
        ViewListSlot* target = &to->filter.aListSlots[i];
        const bool copied
            = i == kListTree ? CopyTreeList(source, target) : CopyTextList(source, target);
        to->filter.use.abLists[i] = copied ? 1 : 0;
    }
}

int CViewFilter::FillTreeEntry(const CViewDef* view, ViewTreeEntry* entry)
{
    if (!view || !entry)
        return 0;
    entry->cKind = 'V';
    entry->cScope = view->bGlobal == 1 ? 'G' : 'P';
    entry->nLevel = entry->bCollapsed = entry->bReserved4 = entry->nState = 0;
    entry->bCurrent = 1;
    // Copies by the entry's field sizes, so the record's fields must be at least as long.
    std::memcpy(entry->szName, view->szName, sizeof entry->szName);
    std::memcpy(entry->szDescription, view->szDescription, sizeof entry->szDescription);
    entry->nNumber = view->nViewNumber;
    qv::data::CopyField(entry->szFileName, view->szFileName);
    return 1;
}
