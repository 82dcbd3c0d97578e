// Pick lists filled from the settings block, the technician table and the field catalogue,
// with the messages for stored values that are no longer listed.
#include "CBKB.h"
#include "CBTech.h"
#include "CDeskWindowHelpers.h"
#include "DataTestUtil.h"
#include "FieldCaptions.h"
#include "MessageBox.h"
#include "ScriptedUi.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using H = CDeskWindowHelpers;

// The expected messages are compared as text, so they must match the helpers' wording. Tickets
// have a message of their own, while the other status lists share the one about the record.
const QString kTicketStatusGone
    = "The status for this ticket does not exist, we have changed it to the default.";
const QString kSecondsGone
    = "The number of seconds is invalid for this record, we have changed it to the default.";
const QString kRecordStatusGone
    = "The status for this record does not exist, we have changed it to the default.";

// The array size is deduced from the field, so a long text is cut to fit and still ends with a
// NUL. A plain pointer would not compile here, which rules out a wrong size.
template<size_t N> void Put(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

void PutStatus(StatusListEntry& e, char letter, const char* text)
{
    e.cLetter = letter;
    Put(e.szDescription, text);
}

// Copies the entries in display order, so that one comparison checks contents, order and count.
QStringList Items(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// A cleared settings block and no solution tree, before and after each test.
class PickLists : public ::testing::Test
{
protected:
    qvtest::ScriptedUi ui;
    QComboBox list; // a drop-down list: values are looked up
    // Taken when the fixture is constructed, before a test can change the global level, and put
    // back in TearDown.
    int previousLevel = g_nCurSecurityLevel;

    void SetUp() override { Clear(); }
    void TearDown() override
    {
        Clear();
        g_nCurSecurityLevel = previousLevel;
        // Checked after each test, so a message that was expected but not shown fails it.
        EXPECT_TRUE(ui.Done());
    }
    static void Clear()
    {
        // Zero bytes mean empty texts and cleared flags, so the lists start out empty. The block
        // is global, and without this one test's entries would appear in the next.
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        g_ppTreeItems.reset();
    }
};

TEST_F(PickLists, EveryKindShowsItsOwnListOfTheSettingsBlock)
{
    SystemSettings& s = g_SystemSettings;
    struct Case
    {
        int kind;
        // A function and not a value, because the entry may be written only after the block has
        // been cleared and the empty list checked.
        std::function<void()> fill; // puts "<kind>" into the list as its only entry
        QString item;
    };
    // Builds the fill step for a plain text field. The field is held by reference, which stays
    // valid because it lies in the global settings block.
    const auto text
        = [](auto& field, const char* value) { return [&field, value] { Put(field, value); }; };
    // Priorities and statuses are shown as their code, four spaces and the text; the other kinds
    // show the text alone.
    const Case cases[] = {
        {kPickPriorities,
         [&] {
             s.aPriorities[0].cCode = '1';
             Put(s.aPriorities[0].szDescription, "Urgent");
         },
         "1    Urgent"},
        {kPickEquipmentTypes, text(s.aszEquipmentTypes[0], "PC"), "PC"},
        {kPickComponentTypes, text(s.aszComponentTypes[0], "RAM"), "RAM"},
        {kPickEventTypes, text(s.aszHistoryEvents[0], "Moved"), "Moved"},
        {kPickEvaluations, text(s.aszEvaluations[0], "Good"), "Good"},
        {kPickCategories, text(s.aszCategories[0], "Hardware"), "Hardware"},
        {kPickProducts, text(s.aszProducts[0], "Laptop"), "Laptop"},
        {kPickSymptoms, text(s.aszSymptoms[0], "No power"), "No power"},
        {kPickResolutionCodes, text(s.aszResolutionCodes[0], "Replaced"), "Replaced"},
        {kPickTicketStatuses, [&] { PutStatus(s.aTicketStatuses[0], 'O', "Open"); }, "O    Open"},
        {kPickUserStatuses, [&] { PutStatus(s.aUserStatuses[0], 'A', "Active"); }, "A    Active"},
        {kPickLocationStatuses, [&] { PutStatus(s.aLocationStatuses[0], 'S', "Site"); },
         "S    Site"},
        {kPickTechnicianStatuses, [&] { PutStatus(s.aTechnicianStatuses[0], 'X', "Gone"); },
         "X    Gone"},
        {kPickEquipmentStatuses, text(s.aszEquipmentStatuses[0], "In use"), "In use"},
        {kPickBillingReasons, text(s.aszBillingReasons[0], "Discount"), "Discount"},
        {kPickEquipmentModels, text(s.aszEquipmentModels[0], "T480"), "T480"},
        {kPickTicketUdfList1, text(s.udfTicket.aszList1Values[0], "t1"), "t1"},
        {kPickTicketUdfList2, text(s.udfTicket.aszList2Values[0], "t2"), "t2"},
        {kPickUserUdfList1, text(s.udfUser.aszList1Values[0], "u1"), "u1"},
        {kPickUserUdfList2, text(s.udfUser.aszList2Values[0], "u2"), "u2"},
        {kPickLocationUdfList1, text(s.udfLocation.aszList1Values[0], "l1"), "l1"},
        {kPickLocationUdfList2, text(s.udfLocation.aszList2Values[0], "l2"), "l2"},
        {kPickTechnicianUdfList1, text(s.udfTechnician.aszList1Values[0], "h1"), "h1"},
        {kPickTechnicianUdfList2, text(s.udfTechnician.aszList2Values[0], "h2"), "h2"},
        {kPickEquipmentUdfList1, text(s.udfEquipment.aszList1Values[0], "e1"), "e1"},
        {kPickEquipmentUdfList2, text(s.udfEquipment.aszList2Values[0], "e2"), "e2"},
        {kPickVendorUdfList1, text(s.udfVendor.aszList1Values[0], "v1"), "v1"},
        {kPickVendorUdfList2, text(s.udfVendor.aszList2Values[0], "v2"), "v2"},
        {kPickProductsShort, text(s.aszProducts[0], "Laptop"), "Laptop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        // Kinds can share a field: kPickProducts and kPickProductsShort both read aszProducts, so
        // an entry left from the first would spoil the empty check of the second.
        Clear();
        // The last two arguments ask for the don't care item and for selecting the first item when
        // the value is empty.
        H::FillListCombo(c.kind, &list, "", 0, 1);
        EXPECT_EQ(list.count(), 0) << "an empty list";
        c.fill();
        // With an empty value the don't care item is selected even though selecting the first item
        // was not asked for.
        H::FillListCombo(c.kind, &list, "", 1, 0);
        EXPECT_EQ(Items(list), QStringList({"* Don't care *", c.item}));
        EXPECT_EQ(list.currentIndex(), 0) << "an empty value selects don't care";
        H::FillListCombo(c.kind, &list, "", 0, 1);
        EXPECT_EQ(Items(list), QStringList({c.item}));
        EXPECT_EQ(list.currentIndex(), 0);
        H::FillListCombo(c.kind, &list, "", 0, 0);
        EXPECT_EQ(list.currentIndex(), -1) << "nothing selected without selectFirstIfEmpty";
    }
    // A kind without a list still gets its don't care item.
    H::FillListCombo(kPickNone, &list, "", 1, 1);
    EXPECT_EQ(Items(list), QStringList({"* Don't care *"}));
}

TEST_F(PickLists, AStoredLetterSelectsItsOwnEntryEvenWhenTextsMatchInOtherCase)
{
    SystemSettings& s = g_SystemSettings;
    // "A" and "a" carry the same text, so a search that ignores case would stop at index 1 for
    // both. Looking up "a" must give index 2.
    PutStatus(s.aTicketStatuses[0], 'C', "Closed");
    PutStatus(s.aTicketStatuses[1], 'A', "Active");
    PutStatus(s.aTicketStatuses[2], 'a', "Active");
    PutStatus(s.aTicketStatuses[3], 'O', "Open");
    H::FillTicketStatusCombo(&list, "a");
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(list.currentText(), "a    Active");
    H::FillTicketStatusCombo(&list, "A");
    EXPECT_EQ(list.currentIndex(), 1);

    // A letter the list lacks: the first "O..." item and the ticket's message, once.
    ui.ExpectMessage(kTicketStatusGone, IDOK, MB_OK);
    // The fallback is found by its first letter, not by position: "Open" is the last of four
    // items.
    H::FillTicketStatusCombo(&list, "Z");
    EXPECT_EQ(list.currentText(), "O    Open");
    EXPECT_EQ(ui.messages.size(), 1u);

    // Other lists fall back to their first item with the record's message.
    PutStatus(s.aUserStatuses[0], 'A', "Active");
    PutStatus(s.aUserStatuses[1], 'I', "Inactive");
    ui.ExpectMessage(kRecordStatusGone, IDOK, MB_OK);
    // User statuses have no preferred letter, so the unknown Q ends at index 0.
    H::FillUserStatusCombo(&list, "Q");
    EXPECT_EQ(list.currentIndex(), 0);
    Put(s.aszCategories[0], "Hardware");
    Put(s.aszCategories[1], "Software");
    H::FillCategoryCombo(&list, "software");
    EXPECT_EQ(list.currentText(), "Software") << "texts are found ignoring case";
}

TEST_F(PickLists, AFullLengthPriorityTextEndsAtItsField)
{
    PriorityRecord& p = g_SystemSettings.aPriorities[0];
    p.cCode = '1';
    // Fills the field to its last byte, so the reader has to stop at the field's length and not at
    // a NUL.
    std::memset(p.szDescription, 'U', sizeof p.szDescription); // no NUL
    // 0x4141 is two letters A in memory, so reading on into this number would show as extra text
    // after the 21 U's.
    p.wExceptionDays = 0x4141;
    H::FillPriorityCombo(&list, "1");
    EXPECT_EQ(list.currentText(), "1    " + QString(21, 'U'));
}

TEST_F(PickLists, EditableCombosShowTheStoredValueAsItIs)
{
    Put(g_SystemSettings.aszCategories[0], "Hardware");
    QComboBox editable;
    editable.setEditable(true);
    // An editable box takes a value that is not in the list and raises no message, unlike a
    // drop-down list.
    H::FillCategoryCombo(&editable, "Not listed");
    EXPECT_EQ(editable.currentText(), "Not listed");
    // Filling also sets how much can be typed: 50 characters for a category, 30 for the short
    // product list.
    EXPECT_EQ(editable.lineEdit()->maxLength(), 50);
    H::FillProductListCombo(&editable, "");
    EXPECT_EQ(editable.lineEdit()->maxLength(), 30);
    EXPECT_EQ(H::GetComboText(&editable, 4), "");
    editable.setEditText("Typed text");
    // The second argument limits the length of the result: "Typed text" cut to five characters is
    // "Typed".
    EXPECT_EQ(H::GetComboText(&editable, 5), "Typed");
}

TEST_F(PickLists, CheckIntervalsRunFromThirtySecondsInStepsOfThirty)
{
    // The ten places hold 30 to 300 seconds, so 90 is found as the third item.
    H::FillCheckIntervalCombo(&list, 90);
    EXPECT_EQ(Items(list),
              QStringList({"30", "60", "90", "120", "150", "180", "210", "240", "270", "300"}));
    EXPECT_EQ(list.currentText(), "90");
    ui.ExpectMessage(kSecondsGone, IDOK, MB_OK);
    // 45 lies between two steps. It is not rounded; the first item is taken and the message shown.
    H::FillCheckIntervalCombo(&list, 45);
    EXPECT_EQ(list.currentText(), "30");
    // Don't care takes one of the ten places, so 300 is no longer offered.
    ui.ExpectMessage(kSecondsGone, IDOK, MB_OK);
    // With don't care in the first place nine intervals are left, 30 to 270. The stored 300 is
    // therefore reported as invalid and index 0 is selected.
    H::FillCheckIntervalCombo(&list, 300, 1);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.itemText(9), "270");
    EXPECT_EQ(list.currentIndex(), 0);
}

TEST_F(PickLists, DepartmentsStartWithAnEmptyItemAndHoldThirtyOneInAll)
{
    // Fills 31 departments, "Dept 00" to "Dept 30", which is more than the list shows beside its
    // empty item.
    for (int i = 0; i < 31; ++i)
        std::snprintf(g_SystemSettings.aszDepartments[i], 11, "Dept %02d", i);
    // The empty item and 30 departments make 31, so the last one shown is "Dept 29".
    H::FillDepartmentCombo(&list, "Dept 03");
    EXPECT_EQ(list.count(), 31);
    EXPECT_EQ(list.itemText(0), "");
    EXPECT_EQ(list.itemText(30), "Dept 29");
    EXPECT_EQ(list.currentText(), "Dept 03");
    // Don't care and the empty item take two of the 31 places, which leaves 29 departments and
    // ends the list at "Dept 28".
    H::FillDepartmentCombo(&list, "", 1);
    EXPECT_EQ(list.count(), 31);
    EXPECT_EQ(list.itemText(1), "");
    EXPECT_EQ(list.itemText(30), "Dept 28");
}

TEST_F(PickLists, SecurityLevelsFromTheTechniciansOwnLevelOrAll)
{
    // Level 5 is left without a name to show how the two kinds of level list treat it.
    for (int i = 0; i < 10; ++i)
        if (i != 5)
            std::snprintf(g_SystemSettings.aSecurityLevels[i].szName, 15, "Level %d", i);
    g_nCurSecurityLevel = 3;
    // Starts at the technician's own level 3 and leaves out the unnamed level 5, so six items
    // remain.
    H::FillSecurityLevelCombo(&list, "6");
    EXPECT_EQ(Items(list),
              QStringList({"Level 3", "Level 4", "Level 6", "Level 7", "Level 8", "Level 9"}));
    EXPECT_EQ(list.currentText(), "Level 6");
    // The level is read from the item data, because the index does not give it: level 6 is at
    // index 2 here.
    EXPECT_EQ(list.currentData().toInt(), 6);

    // This list keeps the unnamed level, so index and level agree, and the technician's own level
    // does not shorten it.
    H::FillSecurityLevelComboAll(&list, "5");
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.currentIndex(), 5);
    EXPECT_EQ(list.currentText(), "") << "an unnamed level is an empty item";

    H::FillSecurityLevelComboAll(&list, "", 1);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.itemText(9), "Level 8") << "with don't care only levels 0-8 fit";
    EXPECT_EQ(list.currentIndex(), 0) << "don't care, not level 0";
    // The last argument restricts this list to the technician's own level and up, so level 3
    // follows don't care. Level 0 is then missing, and nothing is selected.
    H::FillSecurityLevelComboAll(&list, "0", 1, 0, 1);
    EXPECT_EQ(list.itemText(1), "Level 3");
    EXPECT_EQ(list.currentIndex(), -1) << "level 0 is not listed for a level 3 technician";
}

TEST_F(PickLists, SolutionTreeNamesFollowTheFlatLists)
{
    SystemSettings& s = g_SystemSettings;
    // Both flags are on for the tree names to be added to the flat lists; the end of the test
    // turns the second one off.
    s.bUseSolutionTree = s.bTreeInFlatLists = 1;
    Put(s.aszCategories[0], "Hardware");
    Put(s.aszProducts[0], "Laptop");
    // One character longer than the 30 that the short product list takes.
    const std::string longName(31, 'P');
    g_ppTreeItems = std::make_unique<TreeItemList>();
    // Adds a tree node with the names on the path down to it. Level 0 is a category, level 1 a
    // product whose category is the first name. The list takes ownership of the node.
    const auto add = [](int level, std::initializer_list<std::string> names) {
        auto item = std::make_unique<SolutionTreeItem>();
        int n = 0;
        for (const std::string& name : names)
            item->SetName(n++, name);
        item->nLevel = static_cast<int8_t>(level);
        g_ppTreeItems->push_back(std::move(item));
    };
    add(0, {"Hardware"});
    add(1, {"Hardware", longName});
    add(1, {"Hardware", "Desktop"});
    add(0, {"Network"});
    add(1, {"Network", "Desktop"}); // the same product under another category, once
    // A second node for the same category, to show that the tree's own repeats are dropped.
    add(0, {"Hardware"});

    // With bUseFlatLists on, a tree name that is already in the flat list is not added again.
    s.bUseFlatLists = 1;
    H::FillCategoryCombo(&list, "");
    EXPECT_EQ(Items(list), QStringList({"Hardware", "Network"}));
    // With it off, tree names are compared among themselves but not with the flat list. Hardware
    // therefore appears twice, once from each source.
    s.bUseFlatLists = 0;
    H::FillCategoryCombo(&list, "");
    EXPECT_EQ(Items(list), QStringList({"Hardware", "Hardware", "Network"}));
    // The flat product comes first, then the tree's products in their order. "Desktop" stands
    // under two categories but is listed once.
    H::FillProductCombo(&list, "");
    EXPECT_EQ(Items(list), QStringList({"Laptop", QString::fromStdString(longName), "Desktop"}));
    // The 31-character name is left out of the short list as a whole, not cut to 30.
    H::FillProductListCombo(&list, "");
    EXPECT_EQ(Items(list), QStringList({"Laptop", "Desktop"})) << "the short list";

    // The tree is still loaded, but without this flag its names stay out of the lists.
    s.bTreeInFlatLists = 0;
    H::FillCategoryCombo(&list, "");
    EXPECT_EQ(Items(list), QStringList({"Hardware"}));
}

// Adds a real technician table in a temporary directory to the cleared settings block, for lists
// that are read from records.
class TechnicianList : public PickLists
{
protected:
    DataEnvironment env;

    void SetUp() override
    {
        PickLists::SetUp();
        ASSERT_EQ(CreateCBTECH((env.dir.str() + "/CBTECH").c_str()), 1);
    }
    void TearDown() override
    {
        // The table is closed here because the directory it lies in belongs to env, which is
        // destroyed after TearDown.
        g_CBTech().Close();
        PickLists::TearDown();
    }
    static void Add(const char* id, const char* name, const char* status = "A")
    {
        CTechnicianRecord record;
        record.strHelpDeskID = id;
        record.strName = name;
        record.strStatus = status;
        // Marks the record as a new one to be added.
        record.bNew = 1;
        g_CBTech().SaveRecord(0, record);
    }
};

TEST_F(TechnicianList, TechniciansFollowTheAskedForItems)
{
    // The extra items have a fixed order that does not follow the arguments: don't care,
    // unassigned, the empty item, then the user entry.
    H::FillTechnicianCombo(&list, "", 1, 1, 1, 1, 0);
    EXPECT_EQ(Items(list),
              QStringList({"* Don't care *", "* Unassigned *", "", "USER   * User entered *"}));
    EXPECT_EQ(list.currentIndex(), -1) << "an empty table selects nothing";

    Add("AB", "Anna Bell");
    // Status X makes this technician inactive for the case that leaves such records out.
    Add("CD", "Carl Dunn", "X");
    struct Case
    {
        const char* name;
        const char* selected;
        int addEmpty, addDontCare, skipInactive;
        QStringList items;
        int current;
    };
    // An empty id selects nothing when there is an empty item, and the first technician when there
    // is none. With don't care present, index 0 is selected even though AB is listed.
    const Case cases[] = {
        {"the selected id", "CD", 1, 0, 0, {"", "AB    Anna Bell", "CD    Carl Dunn"}, 2},
        {"no id with an empty item", "", 1, 0, 0, {"", "AB    Anna Bell", "CD    Carl Dunn"}, -1},
        {"no id, no empty item", "", 0, 0, 0, {"AB    Anna Bell", "CD    Carl Dunn"}, 0},
        {"don't care wins",
         "AB",
         0,
         1,
         0,
         {"* Don't care *", "AB    Anna Bell", "CD    Carl Dunn"},
         0},
        {"inactive left out", "AB", 0, 0, 1, {"AB    Anna Bell"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        H::FillTechnicianCombo(&list, c.selected, c.addEmpty, 0, c.addDontCare, 0, c.skipInactive);
        EXPECT_EQ(Items(list), c.items);
        EXPECT_EQ(list.currentIndex(), c.current);
    }
}

TEST_F(PickLists, FieldListsOfferTheCataloguesFieldsWithTheirIds)
{
    // Captions are numbered from kFirstCaptionId, which is stored in element 0. They get distinct
    // texts so that the fields have names to show.
    for (int id = kFirstCaptionId; id <= kLastCaptionId; ++id)
        std::snprintf(g_SystemSettings.aszCaptions[id - kFirstCaptionId], 21, "Caption %d", id);
    H::FillFieldCombo(&list, 1, 1, 1);
    ASSERT_GT(list.count(), 10);
    EXPECT_EQ(list.itemText(0), "None");
    EXPECT_EQ(list.itemText(1), "Blank");
    EXPECT_EQ(list.currentIndex(), 1);
    // Takes whatever field stands at index 5, so the test does not depend on what the catalogue
    // holds there.
    const int id = list.itemData(5).toInt();
    const QString caption = list.itemText(5);
    EXPECT_FALSE(caption.isEmpty());
    // The id read from the item data must lead back to the same caption, although the list is now
    // shorter by "None" and "Blank".
    H::FillFieldCombo(&list, id, 0, 0);
    EXPECT_EQ(list.currentText(), caption);
    EXPECT_EQ(list.findText("None"), -1);
    // An id that the catalogue lacks falls back to the first item.
    H::FillFieldCombo(&list, -99, 0, 0);
    EXPECT_EQ(list.currentIndex(), 0);
}

} // namespace
