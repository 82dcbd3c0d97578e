// Criteria lists: membership by text, by technician id and by solution-tree node, absent lists
// passing, filter defaults and resets, and clones that own their own lists.
#include "CBTick.h"
#include "CViewFilter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Adds the texts in order. AddTextItem returns the buffer of the new item, and the copy has no
// bound, so a text must fit into it.
void AddTexts(ViewListSlot* slot, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        std::strcpy(CViewFilter::AddTextItem(slot), text);
}

TEST(ViewFilterTest, TextListsMatchWholeTextsAndAnAbsentListPasses)
{
    // A slot of 0 means that no list was set, which is no restriction, so any value passes.
    ViewListSlot none = 0;
    EXPECT_EQ(CViewFilter::ListHasText("anything", &none), 1);
    EXPECT_EQ(CViewFilter::ListHasId("AB", &none), 1);

    ViewListSlot list = 0;
    AddTexts(&list, {"Printer", "Network"});
    struct Case
    {
        const char* value;
        int expected;
    };
    // The comparison is exact: case counts, a beginning is not enough, and an empty value does not
    // pass a list that exists.
    for (const Case& c : {Case {"Printer", 1}, Case {"Network", 1}, Case {"printer", 0},
                          Case {"Print", 0}, Case {"", 0}})
        EXPECT_EQ(CViewFilter::ListHasText(c.value, &list), c.expected) << c.value;
    CViewFilter::FreeList(&list);
    // The slot is set back to 0, which is what makes the second call harmless. These slots stand
    // outside a view record, so the test has to free them itself.
    EXPECT_EQ(list, 0u);
    CViewFilter::FreeList(&list); // nothing for an empty slot
}

TEST(ViewFilterTest, IdListsMatchTheIdBeforeTheNameAndAnAsteriskForUnassigned)
{
    struct Case
    {
        const char* item;
        const char* id;
        int expected;
    };
    // The id is what stands before the first blank within the first five characters. "ABCD
    // Alice Brown" gives ABCD, so ABC fails, and "ABCDEFG" gives ABCDE. A ticket without a
    // technician has an empty id and matches the item that starts with an asterisk.
    const Case cases[] = {
        {"ABCD    Alice Brown", "ABCD", 1},
        {"ABCD    Alice Brown", "ABC", 0},
        {"AB    Al", "AB", 1},
        {"AB ", "AB", 1},
        {"*Unassigned*    ", "", 1},
        {"*Unassigned*    ", "AB", 0},
        {"ABCDEFG", "ABCDEFG", 0}, // only five characters count
        {"ABCDEFG", "ABCDE", 1},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that an item from an earlier case cannot produce the match.
        ViewListSlot list = 0;
        AddTexts(&list, {c.item});
        EXPECT_EQ(CViewFilter::ListHasId(c.id, &list), c.expected) << c.item << " / " << c.id;
        CViewFilter::FreeList(&list);
    }
}

TEST(ViewFilterTest, TreeItemsMatchAtOrBelowTheirNode)
{
    struct Case
    {
        const char* name;
        // The level says how many names must agree: level 0 compares the category, level 1 the
        // product as well, and so on to all four at level 3. A level beyond that matches nothing.
        uint8_t level;
        const char* ticket[4]; // category, product, symptom, resolution code
        int expected;
    };
    // The item: Hardware / Printer / Jam / Cleared.
    const Case cases[] = {
        {"level 0, any product", 0, {"Hardware", "Scanner", "", ""}, 1},
        {"level 0, other category", 0, {"Software", "Printer", "Jam", "Cleared"}, 0},
        {"level 1, any symptom", 1, {"Hardware", "Printer", "Smudge", ""}, 1},
        {"level 1, other product", 1, {"Hardware", "Scanner", "Jam", ""}, 0},
        {"level 2", 2, {"Hardware", "Printer", "Jam", "Replaced"}, 1},
        {"level 2, other symptom", 2, {"Hardware", "Printer", "Smudge", "Cleared"}, 0},
        {"level 3", 3, {"Hardware", "Printer", "Jam", "Cleared"}, 1},
        {"level 3, other code", 3, {"Hardware", "Printer", "Jam", "Replaced"}, 0},
        {"unknown level", 4, {"Hardware", "Printer", "Jam", "Cleared"}, 0},
    };
    // TreeListMatches is given no ticket; it compares with the buffer of this shared object, which
    // each case must fill first.
    CBTick& tick = g_CBTick();
    // In the same order as the texts in Case::ticket, since one index walks both.
    const CBTick::Field fields[]
        = {CBTick::CATEGORY, CBTick::PRODUCT, CBTick::SYMPTOM, CBTick::RES_CODE};
    for (const Case& c : cases) {
        ViewListSlot list = 0;
        ViewTreeItem* item = CViewFilter::AddTreeItem(&list);
        std::strcpy(item->szCategory, "Hardware");
        std::strcpy(item->szProduct, "Printer");
        std::strcpy(item->szSymptom, "Jam");
        std::strcpy(item->szResCode, "Cleared");
        item->cLevel = c.level;
        // Cleared so that no field of the previous case is left in the ticket.
        tick.ClearBuffer();
        for (int i = 0; i < 4; ++i)
            tick.Buffer(fields[i]) = c.ticket[i];
        EXPECT_EQ(CViewFilter::TreeListMatches(&list), c.expected) << c.name;
        CViewFilter::FreeList(&list);
    }
    ViewListSlot none = 0;
    EXPECT_EQ(CViewFilter::TreeListMatches(&none), 1);
    // The buffer is shared by the whole program and would otherwise hand the last ticket to later
    // tests.
    tick.ClearBuffer();
}

TEST(ViewFilterTest, NewRecordsHaveTheFilterDefaultsAndResetsRestoreThem)
{
    ViewDefPtr view = CViewFilter::NewViewDef();
    const ViewFilterBlock& f = view->filter;
    EXPECT_STREQ(f.szTicketFrom, "000000");
    EXPECT_STREQ(f.szTicketTo, "999999");
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(f.dates[i].nValue, 0);
        // The bounds come in pairs, a from at each even index and a to at each odd one, so the
        // defaults span all dates just as 000000 to 999999 spans all tickets.
        EXPECT_EQ(f.dates[i].cKind, i % 2 ? kDateLatest : kDateEarliest);
    }

    // Everything checked after the reset is first given another value, since a new record would
    // pass those checks without one.
    view->filter.use.bUseStatuses = view->filter.use.abLists[kListUsers] = 1;
    view->filter.use.bUseWords = view->filter.bFilterSet = 1;
    std::strcpy(view->filter.szStatuses, "OC");
    std::strcpy(view->filter.aszWords[1], "JAM");
    std::strcpy(view->filter.szTicketTo, "000100");
    view->filter.abReserved20[0] = 9;
    AddTexts(&view->filter.aListSlots[kListUsers], {"SMITH"});
    CViewFilter::ResetFilter(view.get());
    EXPECT_EQ(view->filter.use.bUseStatuses, 0);
    EXPECT_EQ(view->filter.use.abLists[kListUsers], 0);
    EXPECT_EQ(view->filter.use.bUseWords, 0);
    EXPECT_EQ(view->filter.bFilterSet, 0);
    EXPECT_EQ(view->filter.szStatuses[0], 0);
    EXPECT_EQ(view->filter.aszWords[1][0], 0);
    EXPECT_STREQ(view->filter.szTicketTo, "999999");
    EXPECT_EQ(view->filter.abReserved20[0], 9); // bytes the reset leaves alone
    EXPECT_FALSE(CViewFilter::HasList(&view->filter.aListSlots[kListUsers]));
    // A null view is accepted and nothing happens.
    CViewFilter::ResetFilter(nullptr);
}

TEST(ViewFilterTest, ClonesOwnTheirListsAndFlagsFollowTheSourceLists)
{
    ViewDefPtr source = CViewFilter::NewViewDef();
    ViewFilterBlock& f = source->filter;
    std::strcpy(source->szName, "Source");
    source->bFiltered = 1;
    AddTexts(&f.aListSlots[kListCategories], {"Hardware", "Network"});
    ViewTreeItem* node = CViewFilter::AddTreeItem(&f.aListSlots[kListTree]);
    std::strcpy(node->szCategory, "Hardware");
    node->abCarried[0] = 3;
    f.use.abLists[kListCategories] = f.use.abLists[kListTree] = 1;
    f.use.abLists[kListDepartments] = 1; // set over no list
    f.use.abLists[kListEquipTypes] = 1; // never copied
    AddTexts(&f.aListSlots[kListEquipTypes], {"Laptop"});
    f.use.abLists[kListUsers] = 0; // a list whose flag is off is still copied
    AddTexts(&f.aListSlots[kListUsers], {"SMITH"});

    ViewDefPtr clone = CViewFilter::NewViewDef();
    // The flags of the copy are worked out from the lists that the source holds. Departments goes
    // from 1 to 0 because there is no list, and users from 0 to 1 because there is one.
    CViewFilter::CloneViewDef(source.get(), clone.get());
    const ViewFilterBlock& c = clone->filter;
    EXPECT_STREQ(clone->szName, "Source");
    EXPECT_EQ(clone->bFiltered, 1);
    EXPECT_EQ(c.use.abLists[kListCategories], 1);
    EXPECT_EQ(c.use.abLists[kListTree], 1);
    EXPECT_EQ(c.use.abLists[kListDepartments], 0);
    EXPECT_EQ(c.use.abLists[kListEquipTypes], 0);
    EXPECT_FALSE(CViewFilter::HasList(&c.aListSlots[kListEquipTypes]));
    EXPECT_EQ(c.use.abLists[kListUsers], 1);
    for (int i = 0; i < kViewListCount; ++i) {
        if (CViewFilter::HasList(&c.aListSlots[i])) {
            // Compared just where the copy has a list, as two absent lists are both 0. Equal slots
            // would mean one list with two owners, freed twice.
            EXPECT_NE(c.aListSlots[i], f.aListSlots[i]) << i;
        }
    }
    const auto& tree = CViewFilter::TreeItems(&c.aListSlots[kListTree]);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree[0]->abCarried[0], 3);

    // Either record can go first.
    source.reset();
    EXPECT_EQ(CViewFilter::ListHasText("Network", &c.aListSlots[kListCategories]), 1);
    EXPECT_EQ(CViewFilter::ListHasText("Printer", &c.aListSlots[kListCategories]), 0);
}

TEST(ViewFilterTest, ATreeEntryMadeFromAViewIsTheCurrentViewWithItsNumber)
{
    // Offset 116 holds the view number; the folder follows from scope and number.
    struct Case
    {
        int32_t bGlobal;
        int32_t number;
        char scope;
    };
    // Scope follows bGlobal alone: global gives G and the others P, whatever the number.
    for (const Case& c : {Case {1, 3, 'G'}, Case {0, 2, 'P'}, Case {0, 905, 'P'}, Case {1, 41, 'G'}}) {
        ViewDefPtr view = CViewFilter::NewViewDef();
        view->bGlobal = c.bGlobal;
        view->nViewNumber = c.number;
        std::strcpy(view->szName, "Open printers");
        std::strcpy(view->szDescription, "Every open printer call");
        std::strcpy(view->szFileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"); // longer than the entry's
        ViewTreeEntry entry;
        // Filled with a nonzero pattern so that the zero bytes checked below must have been
        // written by FillTreeEntry.
        std::memset(&entry, 0x5A, sizeof entry);
        ASSERT_EQ(CViewFilter::FillTreeEntry(view.get(), &entry), 1);
        EXPECT_EQ(entry.cKind, 'V');
        EXPECT_EQ(entry.cScope, c.scope);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
        // Joined with or, so a single check fails if any of the four bytes is not zero.
        EXPECT_EQ(bytes[2] | bytes[3] | bytes[4] | bytes[6], 0);
        EXPECT_EQ(bytes[5], 1);
        EXPECT_EQ(FixedText(entry.szName), "Open printers");
        EXPECT_EQ(FixedText(entry.szDescription), "Every open printer call");
        EXPECT_EQ(entry.nNumber, c.number);
        // The source name has 30 characters and the entry keeps the first 27: the alphabet and one
        // digit.
        EXPECT_EQ(FixedText(entry.szFileName), "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
    }
    ViewTreeEntry entry {};
    // A null on either side gives 0 instead of a filled entry.
    EXPECT_EQ(CViewFilter::FillTreeEntry(nullptr, &entry), 0);
    EXPECT_EQ(CViewFilter::FillTreeEntry(CViewFilter::NewViewDef().get(), nullptr), 0);
}

} // namespace
