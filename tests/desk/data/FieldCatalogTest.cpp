// The field catalogue and the field captions: look-ups by id and view column, the tables and
// row members the entries point at, captions with and without "&", user-defined labels, the
// defaults, the related captions and the field list.
#include "FieldCatalog.h"
#include "CBLoc.h"
#include "CBUser.h"
#include "DataTestUtil.h"
#include "FieldCaptions.h"
#include "SystemSettings.h"
#include "TableSchemas.h"
#include "TicketList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// Pins the contents of g_FieldCatalog against literal values, then checks the caption functions
// that draw on the catalogue and on g_SystemSettings. Catalogue tests reach an entry through
// FindCatalogEntry or FindCatalogColumn, which give an index or -1, and compare its members with
// row structure offsets and with the fields of newly created tables. Caption tests write texts
// straight into the global settings and read them back through GetFieldCaption, SetFieldCaption
// and GetNextFieldListEntry. Because those settings and the field list's cursor outlive a single
// test, their fixture clears both first.
TEST(FieldCatalog, HoldsTheFieldEntriesThenTheEndEntryThenZeros)
{
    std::set<int> ids;
    for (int i = 0; i < kFieldCatalogEntries; ++i) {
        EXPECT_NE(g_FieldCatalog[i].id, kFieldCatalogEndId);
        // insert().second is false for an id already in the set, so a duplicate fails here and its
        // id is printed.
        EXPECT_TRUE(ids.insert(g_FieldCatalog[i].id).second) << g_FieldCatalog[i].id;
    }
    // kFieldCatalogEntries counts the real fields without the end entry, so used as an index it
    // lands on the end entry itself.
    const FieldCatalogEntry& end = g_FieldCatalog[kFieldCatalogEntries];
    EXPECT_EQ(end.id, kFieldCatalogEndId);
    EXPECT_STREQ(end.defaultName, "END");
    EXPECT_EQ(end.typeLetter, 'X');
    EXPECT_EQ(end.tableLetter, 'X');
    // The slots after the end entry keep id 0. The next test expects a search for id 0 to fail, so
    // look-ups must not match this tail.
    for (int i = kFieldCatalogEntries + 1; i < kFieldCatalogSize; ++i)
        EXPECT_EQ(g_FieldCatalog[i].id, 0);
}

TEST(FieldCatalog, FindsEntriesByIdAndByViewColumn)
{
    // A column of 0 marks a field that has no view column, such as 1028.
    const struct
    {
        int id;
        const char* name;
        char type;
        int width;
        char table;
        int column;
    } cases[] = {
        {1001, "Ticket Number", 'A', 6, 'T', 2},   {1026, "Time Elapsed", 't', 20, 'T', 22},
        {1028, "Problem Desc", 'M', 8192, 'T', 0}, {1008, "Location", 'A', 20, 'T', 7},
        {1253, "WebPW", 'A', 14, 'U', 0},          {1202, "UserKey", 'A', 30, 'U', 92},
        {1115, "Priority", 'A', 1, 'L', 108},      {1152, "Billing Current Bal", 'L', 10, 'L', 0},
        {1335, "Status Desc", 'd', 20, 'H', 0},    {1551, "UDFC2", 'C', 1, 'E', 0},
        {1417, "Maker", 'A', 1, 'V', 0},           {1604, "Component Ser Nr", 'A', 20, 'C', 0},
        {1702, "Current Time", 'S', 10, ' ', 0},   {1136, "UDFC2", 'C', 1, 'L', 113},
    };
    for (const auto& c : cases) {
        const int index = FindCatalogEntry(c.id);
        // This has to be an ASSERT: with -1 the next line would read in front of the array.
        ASSERT_GE(index, 0) << c.id;
        const FieldCatalogEntry& e = g_FieldCatalog[index];
        EXPECT_STREQ(e.defaultName, c.name) << c.id;
        EXPECT_EQ(e.typeLetter, c.type) << c.id;
        EXPECT_EQ(e.width, c.width) << c.id;
        EXPECT_EQ(e.tableLetter, c.table) << c.id;
        EXPECT_EQ(e.viewColumn, c.column) << c.id;
        // Several entries share column 0, so only a real column number can lead back to one index.
        if (c.column) {
            EXPECT_EQ(FindCatalogColumn(c.column), index) << c.id;
        }
    }
    // The end id and 0 are both present in the array, yet neither counts as a field, so the search
    // reports -1 for them as it does for unknown ids.
    for (int missing : {1154, 9998, 0, kFieldCatalogEndId})
        EXPECT_EQ(FindCatalogEntry(missing), -1) << missing;
    // 1001 + 65536 is 66537, or 0x103E9; its low 16 bits are 0x03E9, which is 1001 again.
    EXPECT_EQ(FindCatalogEntry(1001 + 65536), FindCatalogEntry(1001)); // compared as 16 bits
    // Column 0 is stored in many entries but means "none", so it must not find the first of them.
    for (int column : {0, 1, 24, 25, 114})
        EXPECT_EQ(FindCatalogColumn(column), -1) << column;
}

TEST(FieldCatalog, ViewColumnsCarryTheirGroupsKindsAndCaptions)
{
    // The group values are bit masks: 16 is bit 4, 25088 is 16384 + 8192 + 512 (bits 14, 13 and
    // 9), 268435456 is bit 28 and 536870912 is bit 29. No row here has both a caption id and a
    // user-defined number, and columns 108 and 109 have neither.
    const struct
    {
        int column, id, kind;
        uint32_t groups;
        int caption, udf;
    } cases[] = {
        {2, 1001, 8, 16, 2465, 0},         {17, 1021, 0, 25088, 2480, 0},
        {30, 1038, 3, 1024, 0, 8},         {63, 1102, 0, 536870912, 2482, 0},
        {79, 1053, 0, 2048, 2045, 0},      {81, 1228, 3, 268435456, 0, 12},
        {92, 1202, 0, 268435456, 2189, 0}, {108, 1115, 5, 536870912, 0, 0},
        {109, 1117, 6, 536870912, 0, 0},   {113, 1136, 0, 536870912, 0, 17},
    };
    for (const auto& c : cases) {
        const FieldCatalogEntry& e = g_FieldCatalog[FindCatalogColumn(c.column)];
        EXPECT_EQ(e.id, c.id);
        EXPECT_EQ(e.valueKind, c.kind) << c.id;
        EXPECT_EQ(e.groupBits, c.groups) << c.id;
        EXPECT_EQ(e.captionId, c.caption) << c.id;
        EXPECT_EQ(e.udfNumber, c.udf) << c.id;
    }
    // These entries are fetched by id. 1201 carries the same bit as user columns 81 and 92, 1100
    // the same as the location columns, and 1203 no group at all.
    EXPECT_EQ(g_FieldCatalog[FindCatalogEntry(1201)].groupBits, 268435456u);
    EXPECT_EQ(g_FieldCatalog[FindCatalogEntry(1100)].groupBits, 536870912u);
    EXPECT_EQ(g_FieldCatalog[FindCatalogEntry(1203)].groupBits, 0u);
}

TEST(FieldCatalog, RowMembersPointAtTheColumnsText)
{
    // rowMember is a byte offset, and the structure it counts from depends on the entry:
    // TicketRowData for ticket columns, UserListEntry for user columns, LocationListEntry for
    // location columns. Reordering or resizing members of those structures moves the offsets
    // expected below.
    auto row = [](int id) { return g_FieldCatalog[FindCatalogEntry(id)].rowMember; };
    EXPECT_EQ(row(1001), static_cast<int>(offsetof(TicketRowData, szTicketNr)));
    EXPECT_EQ(row(1021), static_cast<int>(offsetof(TicketRowData, szProblemShort)));
    EXPECT_EQ(row(1033), static_cast<int>(offsetof(TicketRowData, szUDFS[3])));
    EXPECT_EQ(row(1053), static_cast<int>(offsetof(TicketRowData, szCmpntSerNo)));
    EXPECT_EQ(row(1050), static_cast<int>(offsetof(TicketRowData, szCmpntDesc)));
    EXPECT_EQ(row(1202), static_cast<int>(offsetof(UserListEntry, szKey)));
    EXPECT_EQ(row(1228), static_cast<int>(offsetof(UserListEntry, szUDFD[2])));
    EXPECT_EQ(row(1113), static_cast<int>(offsetof(LocationListEntry, szHelpTech)));
    EXPECT_EQ(row(1026), -1); // the age is computed
    EXPECT_EQ(row(1203), -1); // not a view column
    // An offset of 0 is valid, since it names the first member, so the test is for 0 or more and
    // -1 alone means "no member".
    for (int i = 0; i < kFieldCatalogEntries; ++i) {
        const FieldCatalogEntry& e = g_FieldCatalog[i];
        if (e.viewColumn && e.id != 1026) {
            EXPECT_GE(e.rowMember, 0) << e.id;
        }
    }
}

// The table field each entry names, read from tables made by the system's own creators.
TEST(FieldCatalog, ValueSourcesAreTheFieldsOfTheirTables)
{
    DataEnvironment env;
    const struct
    {
        char table;
        const char* name;
        // Each creator takes the full path and returns 1 on success. It hands back no table, so
        // the file is opened separately afterwards.
        int (*create)(const char*);
    } tables[] = {{'T', "CBTICK", CreateCBTICK},  {'U', "CBUSER", CreateCBUSER},
                  {'L', "CBLOC", CreateCBLOC},    {'H', "CBTECH", CreateCBTECH},
                  {'V', "CBVEND", CreateCBVEND},  {'E', "CBEQUP", CreateCBEQUP},
                  {'C', "CBCMPNT", CreateCBCMPNT}};
    // Keyed by the catalogue's table letter, so that an entry can find its own table. The handles
    // are raw and are closed by hand at the end of the test.
    std::map<char, DATA4*> open;
    for (const auto& t : tables) {
        const std::string path = env.dir.str() + "/" + t.name;
        ASSERT_EQ(t.create(path.c_str()), 1);
        open[t.table] = d4open(&g_Code4(), path.c_str());
        ASSERT_NE(open[t.table], nullptr);
    }
    auto fieldName = [&](int id) {
        const FieldCatalogEntry& e = g_FieldCatalog[FindCatalogEntry(id)];
        // valueSource is the field's position in the table, counted from 1. A letter without an
        // opened table, such as the blank of entry 1702, makes at() throw, so this helper is only
        // for entries that belong to a table.
        FIELD4* field = d4fieldJ(open.at(e.tableLetter), e.valueSource);
        // A position outside the table gives an empty name, which shows up as a failed comparison
        // with the id instead of a crash.
        return std::string(field ? f4name(field) : "");
    };
    const std::pair<int, const char*> samples[] = {
        {1001, "TICKETNR"},  {1015, "DATE_IN"},    {1029, "RESOLUTION"}, {1027, "TIME_SPENT"},
        {1050, "CMPNTDESC"}, {1051, "CMPNTTYPE"},  {1052, "CMPNTID"},    {1055, "DEPARTMENT"},
        {1214, "USER-ID"},   {1215, "E-MAILADDR"}, {1257, "HUB"},        {1150, "TIMEUSED"},
        {1153, "BILLGRATE"}, {1312, "PW"},         {1334, "PAGERTYPE"},  {1417, "MAKER"},
        {1534, "LASTSHOP"},  {1600, "EQUIPID"},    {1604, "CSERNO"},
    };
    for (const auto& [id, name] : samples)
        EXPECT_EQ(fieldName(id), name) << id;
    // Every user-defined entry names the field of its default name.
    for (int i = 0; i < kFieldCatalogEntries; ++i) {
        const FieldCatalogEntry& e = g_FieldCatalog[i];
        if (std::strncmp(e.defaultName, "UDF", 3) == 0) {
            // Only the first five characters of the default name are compared, which is the length
            // of a field name such as "UDFC2".
            EXPECT_EQ(fieldName(e.id), std::string(e.defaultName, 5)) << e.id;
        }
        // Comparing two truth values checks both directions: an entry has no source field exactly
        // when it belongs to no table or is 1026, and a zero anywhere else fails.
        EXPECT_EQ(e.valueSource == 0, e.tableLetter == ' ' || e.id == 1026) << e.id;
    }
    for (auto& [letter, table] : open)
        d4close(table);
}

class FieldCaptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Zeroing empties the captions and the user-defined labels alike, so each test sees just
        // the texts it sets.
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        // The list position is kept between calls, so a walk broken off earlier would otherwise
        // start the next one in the middle.
        ResetFieldList();
    }
    void TearDown() override { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }

    static void SetCaption(int id, const char* text)
    {
        // Caption ids start at 2000, so 2007 is slot 7. This writes one slot directly, without the
        // shortening and the related captions of SetFieldCaption, so the text must fit the slot
        // with its NUL.
        std::strcpy(g_SystemSettings.aszCaptions[id - 2000], text);
    }
    static std::string Caption(int id) { return g_SystemSettings.aszCaptions[id - 2000]; }
};

TEST_F(FieldCaptionsTest, CaptionsWithAndWithoutTheirAmpersands)
{
    SetCaption(2007, "&User && Co");
    // Flag 0 drops every "&", doubled ones included, so "&& " leaves no literal ampersand and the
    // blanks on either side of it both remain.
    EXPECT_EQ(GetFieldCaption(2007, 0), "User  Co");
    EXPECT_EQ(GetFieldCaption(2007, 1), "&User && Co");
    EXPECT_EQ(GetFieldCaption(2008, 0), "");
    // One id on each side of the caption range 2000 to 2999 gives an empty text.
    EXPECT_EQ(GetFieldCaption(1999, 0), "");
    EXPECT_EQ(GetFieldCaption(3000, 0), "");
}

TEST_F(FieldCaptionsTest, UserDefinedLabelsStandInForTheirCaptionIds)
{
    SetCaption(2030, "array 2030");
    SetCaption(2034, "array 2034");
    EXPECT_EQ(GetFieldCaption(2030, 0), "array 2030"); // empty label: the array entry
    // From here the same ids answer with the label, although the array entries set above are still
    // there.
    std::strcpy(g_SystemSettings.udfTicket.aszText[0], "Cost &centre");
    std::strcpy(g_SystemSettings.udfTicket.aszDate[0], "Due");
    std::strcpy(g_SystemSettings.udfEquipment.szCheck2, "Insured");
    std::strcpy(g_SystemSettings.udfUser.szList2, "Floor");
    EXPECT_EQ(GetFieldCaption(2030, 0), "Cost centre");
    EXPECT_EQ(GetFieldCaption(2030, 1), "Cost &centre");
    EXPECT_EQ(GetFieldCaption(2034, 0), "Due");
    EXPECT_EQ(GetFieldCaption(2347, 0), "Insured");
    EXPECT_EQ(GetFieldCaption(2176, 0), "Floor");
    EXPECT_EQ(GetFieldCaption(2175, 0), "");
}

TEST_F(FieldCaptionsTest, DefaultsComeFromTheCatalogue)
{
    // Settings are empty here, so the names can only come from the catalogue: 2189 is the caption
    // id of entry 1202, whose default name is "UserKey". An id without a default gives an empty
    // text.
    const std::pair<int, const char*> cases[] = {
        {2001, "Ticket Number"},
        {2003, "Priority"},
        {2021, "Problem Desc"},
        {2022, "Resolution Desc"},
        {2045, "CompnentSerno"},
        {2126, "Billing Type"},
        {2130, "Billing Rate"},
        {2131, ""},
        {2189, "UserKey"},
        {2316, "Warranty Expires"},
        {2327, "Last Repair Shop"},
        {2000, ""},
        {2004, ""},
        {2999, ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ(DefaultFieldCaption(id), name) << id;
}

TEST_F(FieldCaptionsTest, RenamingSetsExactlyTheRelatedCaptions)
{
    // Relations are neither mutual nor chained. 2153 also sets 2493, but 2493 on its own sets
    // 2044, and renaming 2153 leaves 2044 alone.
    const struct
    {
        int id;
        std::vector<int> changed;
    } cases[] = {
        {2007, {2007, 2469, 2150}}, {2469, {2469, 2007, 2150}}, {2153, {2153, 2493, 2008}},
        {2493, {2493, 2044}},       {2336, {2336, 2491, 2042}}, {2491, {2491, 2042}},
        {2105, {2105, 2529}},       {2450, {2450, 2462}},       {2004, {2004}},
    };
    for (const auto& c : cases) {
        std::memset(g_SystemSettings.aszCaptions, 0, sizeof g_SystemSettings.aszCaptions);
        EXPECT_EQ(SetFieldCaption(c.id, "A caption longer than nineteen", 1), 1);
        // The whole range is scanned, so a caption changed by mistake is caught as well as one
        // that was missed. The 30 characters given are stored as 19, which leaves room for the NUL
        // in a 20-byte slot.
        for (int id = 2000; id <= 2999; ++id) {
            const bool expected
                = std::find(c.changed.begin(), c.changed.end(), id) != c.changed.end();
            EXPECT_EQ(Caption(id), expected ? "A caption longer th" : "") << c.id << " -> " << id;
        }
    }
    std::memset(g_SystemSettings.aszCaptions, 0, sizeof g_SystemSettings.aszCaptions);
    // With 0 as the last argument only the named caption changes; 2469 would have followed with 1.
    SetFieldCaption(2007, "Alone", 0);
    EXPECT_EQ(Caption(2007), "Alone");
    EXPECT_EQ(Caption(2469), "");
}

TEST_F(FieldCaptionsTest, TheFieldListOffersViewColumnsInCatalogueOrder)
{
    SetCaption(2465, "Ticket");
    std::strcpy(g_SystemSettings.udfTicket.aszText[0], "Cost");
    std::strcpy(g_SystemSettings.udfUser.aszText[0], "Dept");
    std::strcpy(g_SystemSettings.udfLocation.szList1, "Zone");
    std::strcpy(g_SystemSettings.udfTicket.szCheck1, "Checked"); // check fields are not offered
    std::vector<std::pair<int, std::string>> list;
    std::string caption;
    // The column number is the return value and the caption comes back through the reference; -1
    // ends the pass.
    for (int column; (column = GetNextFieldListEntry(caption)) != -1;)
        list.emplace_back(column, caption);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), std::make_pair(2, std::string("Ticket")));
    EXPECT_EQ(list[1].first, 12); // "Taken By" follows the ticket number in the catalogue
    // "(absent)" keeps a column that is not offered apart from one offered with an empty caption,
    // which the checks below need to tell apart.
    auto find = [&](int column) {
        for (const auto& item : list)
            if (item.first == column)
                return item.second;
        return std::string("(absent)");
    };
    EXPECT_EQ(find(26), "Cost");
    EXPECT_EQ(find(27), "(absent)"); // no label
    // User and location labels get a prefix in the list, while the ticket label in column 26
    // appears as entered.
    EXPECT_EQ(find(50), "*User Dept");
    EXPECT_EQ(find(110), "*Loc Zone");
    EXPECT_EQ(find(96), "(absent)");
    // A column that is not user-defined stays in the list even without a caption, unlike column
    // 27, which is left out for want of a label.
    EXPECT_EQ(find(108), "");
    EXPECT_EQ(find(109), "");
    EXPECT_EQ(find(3), "");
    // The cursor is back before the first entry: a second pass gives the same list.
    std::vector<std::pair<int, std::string>> again;
    for (int column; (column = GetNextFieldListEntry(caption)) != -1;)
        again.emplace_back(column, caption);
    EXPECT_EQ(again, list);
}

} // namespace
