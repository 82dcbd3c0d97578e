// View files: a written view read back equal, the exact bytes of a file, the old format's
// conversion wherever a file is read, the standard views, and the loading rules that never
// overwrite a file that exists.
#include "CViewDefFile.h"
#include "DataTestUtil.h"
#include "SystemSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives the two bytes of a tag as they lie in a file, low byte first, so 11 becomes 0B 00. The
// braces build the string from two characters, which keeps a zero byte that a C string would stop
// at.
std::string Le16(uint16_t v)
{
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// Builds one list item as a file stores it: the text, then zeros up to the fixed size. "JD
// John" is 10 characters, so 41 zeros follow. The text must not be longer than size, since the
// copy has no bound of its own.
std::string Item(const char* text, size_t size = 51)
{
    std::string item(size, '\0');
    std::memcpy(item.data(), text, std::strlen(text));
    return item;
}

// Gives each test its own data directory with an empty VIEWS folder, and makes ABC the current
// technician. Message boxes raised by the code under test are collected in env.boxes, where a test
// can count them and check their text.
class ViewDefFileTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    fs::path views;

    void SetUp() override
    {
        views = env.dir / "VIEWS";
        fs::create_directories(views);
        // The id has to be in place before a test builds a standard view, because the default file
        // name and the owner come out of it: number 901 gives ABC901.VEW, owned by ABC.
        std::strcpy(g_szCurTechID, "ABC");
    }
    // The id is a global that outlives the fixture, so it is emptied to keep it from reaching the
    // next test.
    void TearDown() override { g_szCurTechID[0] = '\0'; }

    // A view with a little of everything, lists included.
    ViewDefPtr SampleView(const char* fileName)
    {
        ViewDefPtr view = CViewFilter::NewViewDef();
        // The build comes first because it sets the file name, the name and the colours itself;
        // the lines after it replace some of those values.
        CViewDefFile().BuildStandardView(view.get(), 901);
        std::strcpy(view->szFileName, fileName);
        std::strcpy(view->szName, "Printers");
        view->bFiltered = 1;
        view->cSortColumn = 4;
        view->colours.acrPriorityText[2] = 0x123456;
        ViewFilterBlock& f = view->filter;
        f.use.bUseEntered = 1;
        // A negative day count, so that the round trip also covers the sign.
        f.dates[kEnteredFrom] = {-7, kDateTodayPlus};
        std::strcpy(f.szStatuses, "OW");
        std::strcpy(f.aszWords[0], "PRINTER");
        // A list is written when its flag is on, so the flags are set together with the items
        // below. Without them the items would stay in memory and the file would hold none.
        f.use.abLists[kListCategories] = f.use.abLists[kListAssigned] = 1;
        f.use.abLists[kListTree] = 1;
        std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListCategories]), "Hardware");
        std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListCategories]), "Network");
        // An assigned item is one text: the id padded to six places, then the name.
        std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListAssigned]), "JD    John");
        ViewTreeItem* node = CViewFilter::AddTreeItem(&f.aListSlots[kListTree]);
        std::strcpy(node->szCategory, "Hardware");
        std::strcpy(node->szProduct, "Printer");
        node->cLevel = 1;
        // A byte with no other use in these tests; it shows that the carried bytes of a node
        // travel with it. In the file it lies at offset 206 of the node.
        node->abCarried[1] = 7;
        return view;
    }

    // Copies the texts in list order into strings, so the result can be compared with a plain
    // vector and stays valid after the view is gone.
    static std::vector<std::string> Texts(const CViewDef& view, ViewListIndex list)
    {
        std::vector<std::string> out;
        for (const auto& item : CViewFilter::TextItems(&view.filter.aListSlots[list]))
            out.emplace_back(item->szText);
        return out;
    }
};

TEST_F(ViewDefFileTest, AViewWrittenAndReadBackIsEqualFieldByField)
{
    ViewDefPtr written = SampleView("ABC100.VEW");
    // Set to a value other than zero so that the check below can tell a state cleared on the way
    // from one that was never set.
    written->cSaveState = 2;
    ASSERT_EQ(CViewDefFile().WriteViewFile(written.get()), 1);
    ViewDefPtr read = CViewFilter::NewViewDef();
    // Read under a lower-case name: the file is found all the same, and the comparison below shows
    // that the record keeps its stored name ABC100.VEW rather than taking the one passed in.
    ASSERT_EQ(CViewDefFile().ReadViewFile(read.get(), "abc100.vew"), 1);

    // Every byte but the memory-only parts.
    CViewDef a = *written, b = *read;
    for (CViewDef* v : {&a, &b}) {
        v->cSaveState = 0;
        // The slots refer to lists in memory and differ between two equal views, so they are
        // zeroed before the byte comparison. This touches the copies alone; the originals still
        // hold their lists, which are compared item by item below.
        std::memset(v->filter.aListSlots, 0, sizeof v->filter.aListSlots);
    }
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(read->cSaveState, 0);
    EXPECT_EQ(Texts(*read, kListCategories), (std::vector<std::string> {"Hardware", "Network"}));
    EXPECT_EQ(Texts(*read, kListAssigned), (std::vector<std::string> {"JD    John"}));
    const auto& tree = CViewFilter::TreeItems(&read->filter.aListSlots[kListTree]);
    ASSERT_EQ(tree.size(), 1u);
    EXPECT_EQ(std::memcmp(tree[0].get(),
                          CViewFilter::TreeItems(&written->filter.aListSlots[kListTree])[0].get(),
                          sizeof(ViewTreeItem)),
              0);
    // A list that was not in the file comes back absent, not as an empty list. The difference
    // matters because an absent list lets everything pass.
    EXPECT_FALSE(CViewFilter::HasList(&read->filter.aListSlots[kListUsers]));
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(ViewDefFileTest, AFileHasTheRecordThenTaggedItemsInTagOrderThenTwoEndMarks)
{
    ViewDefPtr view = SampleView("ABC101.VEW");
    ViewFilterBlock& f = view->filter;
    // A nonzero state in memory, where the expected image has 0.
    view->cSaveState = 1;
    // Flag clear with items: not written. Flag set over no list: nothing written.
    std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListUsers]), "SMITH");
    // This flag stays 1 in the expected record although no item follows for it; a flag over no
    // list is written as it stands.
    f.use.abLists[kListProducts] = 1;
    // An item with an empty text is still an item.
    f.use.abLists[kListSymptoms] = 1;
    CViewFilter::AddTextItem(&f.aListSlots[kListSymptoms]);
    // The equipment types have no tag: neither their items nor their flag reach the file.
    f.use.abLists[kListEquipTypes] = 1;
    std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListEquipTypes]), "Laptop");
    ASSERT_EQ(CViewDefFile().WriteViewFile(view.get()), 1);

    CViewDef image = *view;
    image.cSaveState = 0;
    std::memset(image.filter.aListSlots, 0, sizeof image.filter.aListSlots);
    // Of the list flags, this one alone is changed for the file. The change is made to the written
    // image and not to the caller's record, as a later check confirms.
    image.filter.use.abLists[kListEquipTypes] = 0;
    std::string expected(reinterpret_cast<const char*>(&image), sizeof image);
    // Items follow by rising tag: 1 assigned, 6 tree, 10 symptoms, 11 categories. Each item has
    // its own tag, so two categories repeat 11. After the record come 53 + 209 + 53 + 106 bytes of
    // items and 4 of end marks, 425 in all.
    expected += Le16(1) + Item("JD    John");
    // A tree node takes 207 bytes: four names of 51 bytes each, the level at 204 and the carried
    // bytes from 205. Product is the second name and so starts at 51.
    std::string tree(207, '\0');
    std::memcpy(tree.data(), "Hardware", 8);
    std::memcpy(tree.data() + 51, "Printer", 7);
    tree[204] = 1;
    tree[206] = 7;
    expected += Le16(6) + tree;
    expected += Le16(10) + Item("");
    expected += Le16(11) + Item("Hardware") + Le16(11) + Item("Network");
    expected += "\xFF\xFF\xFF\xFF";
    EXPECT_EQ(qvtest::ReadFile(views / "ABC101.VEW"), expected);
    EXPECT_EQ(view->filter.use.abLists[kListEquipTypes], 1); // the record itself keeps it
    // This has to run before ABC102.VEW is written, since a folder lists its entries in no fixed
    // order and the first one is compared.
    EXPECT_EQ(fs::directory_iterator(views)->path().filename(), "ABC101.VEW"); // no temporary

    // Without lists a file is the record and the four bytes of end marks, the smallest that the
    // writer makes.
    ViewDefPtr bare = CViewFilter::NewViewDef();
    std::strcpy(bare->szFileName, "ABC102.VEW");
    ASSERT_EQ(CViewDefFile().WriteViewFile(bare.get()), 1);
    const std::string bytes = qvtest::ReadFile(views / "ABC102.VEW");
    ASSERT_EQ(bytes.size(), kViewDefSize + 4);
    EXPECT_EQ(bytes.substr(kViewDefSize), "\xFF\xFF\xFF\xFF");
}

TEST_F(ViewDefFileTest, AFailedWriteIsAFailureAndLeavesTheOldFileWhole)
{
    ViewDefPtr view = SampleView("ABC103.VEW");
    ASSERT_EQ(CViewDefFile().WriteViewFile(view.get()), 1);
    // Kept to prove at the end that neither failure changed the file written here.
    const std::string before = qvtest::ReadFile(views / "ABC103.VEW");

    // The message box answers OK (1); the write still reports 0.
    DataEnvironment::SetFolder(g_szDataDir, (env.dir / "NODATA").string());
    // The path is worked out from g_szDataDir at the time of the call, so pointing it at a folder
    // that does not exist makes creating the file fail.
    EXPECT_EQ(CViewDefFile().WriteViewFile(view.get()), 0);
    // Put back at once: the expected text names the missing folder, but the rest of the test works
    // in the real one.
    DataEnvironment::SetFolder(g_szDataDir, env.dir.str());
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text,
              "Could not create " + (env.dir / "NODATA" / "VIEWS" / "ABC103.VEW").string());
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);

    // A file that cannot be replaced (a folder in its place) stays as it was.
    fs::create_directories(views / "ABC104.VEW");
    // The same view under another name, so this failure comes at the place of the final file and
    // not from a missing folder.
    std::strcpy(view->szFileName, "ABC104.VEW");
    EXPECT_EQ(CViewDefFile().WriteViewFile(view.get()), 0);
    EXPECT_TRUE(fs::is_directory(views / "ABC104.VEW"));
    EXPECT_EQ(qvtest::ReadFile(views / "ABC103.VEW"), before);
    // The two entries are ABC103.VEW and the folder ABC104.VEW. A third would be a temporary file
    // left behind by the failed write.
    EXPECT_EQ(std::distance(fs::directory_iterator(views), fs::directory_iterator()), 2);
}

// Writes one view file `count` times under the view name given: folder, view name, count.
QV_TEST_CHILD(write_view)
{
    // A child process runs without the fixture, so it sets the data folder and the technician id
    // itself before it builds a view.
    DataEnvironment::SetFolder(g_szDataDir, args.at(0));
    std::strcpy(g_szCurTechID, "ABC");
    ViewDefPtr view = CViewFilter::NewViewDef();
    CViewDefFile().BuildStandardView(view.get(), 901);
    std::strcpy(view->szFileName, "ABC105.VEW");
    // The name is what tells the two writers apart; all else in their views is the same, so the
    // name in the file shows whose write came last.
    std::strcpy(view->szName, args.at(1).c_str());
    int failed = 0;
    for (int n = std::stoi(args.at(2)); n > 0; --n)
        failed += CViewDefFile().WriteViewFile(view.get()) == 1 ? 0 : 1;
    // Failures are counted instead of stopping at the first, and any of them turns into exit code
    // 1, which the parent checks.
    return failed == 0 ? 0 : 1;
}

TEST_F(ViewDefFileTest, TwoProgramsWritingOneViewFileLeaveOneWholeView)
{
    // Both children are created before the first Wait so that their writes can overlap. Waiting
    // inside the first loop would run them one after the other and test nothing.
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    for (const char* name : {"Written by one", "Written by two"})
        children.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("write_view", {env.dir.str(), name, "200"})));
    for (auto& child : children) {
        const qvtest::ProcessResult result = child->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
    ViewDefPtr read = CViewFilter::NewViewDef();
    ASSERT_EQ(CViewDefFile().ReadViewFile(read.get(), "ABC105.VEW"), 1);
    const std::string name = read->szName;
    // Either writer may finish last, so both names are right. A mixture of the two, or a record
    // cut short, is not.
    EXPECT_TRUE(name == "Written by one" || name == "Written by two") << name;
    // View 901 has no lists, so a whole file has exactly the size of the record and its end marks.
    EXPECT_EQ(qvtest::ReadFile(views / "ABC105.VEW").size(), kViewDefSize + 4);
    EXPECT_EQ(std::distance(fs::directory_iterator(views), fs::directory_iterator()), 1)
        << "no temporary is left";
    // This covers the read in the parent. The children are separate processes and report through
    // their exit codes.
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(ViewDefFileTest, ReadingFillsAnEmptyFileNameAndKeepsTheOwner)
{
    // An empty file name cannot be given to WriteViewFile as a place to write, so the file is put
    // together by hand from the record's bytes.
    ViewDefPtr view = SampleView("");
    std::strcpy(view->szOwner, "XYZ");
    std::string bytes(reinterpret_cast<const char*>(view.get()), kViewDefSize);
    qvtest::WriteFile(views / "XYZ200.VEW", bytes + "\xFF\xFF\xFF\xFF");
    ViewDefPtr read = CViewFilter::NewViewDef();
    ASSERT_EQ(CViewDefFile().ReadViewFile(read.get(), "XYZ200.VEW"), 1);
    EXPECT_STREQ(read->szFileName, "XYZ200.VEW");
    // The owner comes from the record. It is XYZ although the current technician is ABC.
    EXPECT_STREQ(read->szOwner, "XYZ");

    // A short file: what is there is read, the rest stays cleared.
    qvtest::WriteFile(views / "XYZ201.VEW", bytes.substr(0, 200));
    // The 200 bytes reach past the name but not to the colours. The same record is used as for the
    // read before, so the zeros also show that a read clears what an earlier one left.
    ASSERT_EQ(CViewDefFile().ReadViewFile(read.get(), "XYZ201.VEW"), 1);
    EXPECT_STREQ(read->szName, "Printers");
    EXPECT_EQ(read->colours.crListText, 0u);
    EXPECT_FALSE(CViewFilter::HasList(&read->filter.aListSlots[kListCategories]));

    // A missing file returns 0 and raises one box with the full path, unlike the short file above,
    // which counts as read.
    EXPECT_EQ(CViewDefFile().ReadViewFile(read.get(), "MISSING.VEW"), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Could not open " + ViewFilePath("MISSING.VEW"));
}

// An old-format file: the record of 1,904 bytes with its tagged lists.
std::string OldFile(const std::vector<std::pair<int16_t, int16_t>>& columns, int16_t number)
{
    // The fields are set at their byte offsets and not through a struct, so the bytes do not
    // depend on a layout shared with the converter. What is not set stays zero.
    std::string old(kOldViewDefSize, '\0');
    old[0] = 1;
    old[1] = 7;
    std::memcpy(old.data() + 3, "Old view", 8);
    std::memcpy(old.data() + 34, "From long ago", 13);
    std::memcpy(old.data() + 105, &number, 2);
    old[107] = 1; // open
    old[107 + 11] = 1; // assigned to all
    // Five neighbouring 16-bit values. The first comes back as nReserved177 and the last as
    // anReserved189[1], which shows that the run is carried in order.
    const int16_t carried[5] = {3, 1, 1, 9, 10};
    std::memcpy(old.data() + 119, carried, sizeof carried);
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column takes four bytes: its position, then its number. Its options take five bytes in
        // a separate table from 129. Both tables end after 24 entries, at 129 + 5 * 24 = 249 and
        // 249 + 4 * 24 = 345, so more pairs would overwrite the fields behind them.
        std::memcpy(old.data() + 249 + 4 * i, &columns[i].first, 2);
        std::memcpy(old.data() + 251 + 4 * i, &columns[i].second, 2);
        old[129 + 5 * i] = static_cast<char>(i + 1);
    }
    const uint32_t colour = 0xABCDEF;
    std::memcpy(old.data() + 345, &colour, 4);
    old[630] = 1;
    old[631] = 1;
    old[633] = 1;
    old[634] = 5;
    old[646] = 1;
    // The switches of the filter start at 1646, with the list flags from 1652 in the order of the
    // list indexes. The users flag goes with the SMITH item at the end.
    old[1646 + 4] = 1; // statuses
    old[1646 + 6 + kListUsers] = 1;
    // Seven bytes take the six digits and their closing zero.
    std::memcpy(old.data() + 1667, "000100", 7);
    std::memcpy(old.data() + 1674, "000900", 7);
    const ViewDateBound bound {12, kDateTodayPlus};
    std::memcpy(old.data() + 1681, &bound, 5);
    std::memcpy(old.data() + 1711, "OC", 2);
    std::memcpy(old.data() + 1768, "PRINTER", 7);
    // The search words lie 21 bytes apart, so this is the second word.
    std::memcpy(old.data() + 1768 + 21, "JAM", 3);
    // Tag 99 belongs to no list and ends the reading there, so the item behind it is dropped.
    // SMITH under tag 4 is the one item that survives the conversion.
    return old + Le16(4) + Item("SMITH") + Le16(99) + Item("never read") + "\xFF\xFF";
}

TEST_F(ViewDefFileTest, AnOldFileConvertsAsItsNameAndRecordSay)
{
    const int16_t end = -1;
    struct Case
    {
        // The name decides scope, owner and standard number, while nViewNumber comes from the
        // record. ABC901.VEW with record number 77 gives 77 and 901. OLDVIEW.VEW is not a prefix
        // and three digits, so it has no owner and -1 as its standard number.
        const char* name;
        int16_t number;
        int bGlobal;
        int standard;
        const char* owner;
        uint32_t listText; // after the preset, if any
    };
    const Case cases[] = {
        {"~~~005.VEW", 5, 1, -1, "~~~", 0xABCDEF},
        {"ABC901.VEW", 77, 0, 901, "ABC", 0xFF0000}, // preset 15
        {"ABCD900.VEW", 900, 0, 900, "ABCD", 0x000000}, // preset 2
        {"AB903.VEW", 903, 0, 903, "AB", 0x0000FF}, // a two-letter id, preset 13
        {"OLDVIEW.VEW", 12, 0, -1, "", 0xABCDEF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::WriteFile(views / c.name,
                          OldFile({{10, 1}, {30, 2}, {45, 9}, {50, end}}, c.number));
        ViewDefPtr view = CViewFilter::NewViewDef();
        ASSERT_EQ(CViewDefFile().ReadViewFile(view.get(), c.name), 1);
        EXPECT_EQ(view->cMarker, 255);
        EXPECT_EQ(view->cFormat, 8);
        EXPECT_STREQ(view->szName, "Old view");
        EXPECT_STREQ(view->szDescription, "From long ago");
        EXPECT_EQ(view->nViewNumber, c.number);
        EXPECT_STREQ(view->szFileName, c.name);
        EXPECT_EQ(view->bGlobal, c.bGlobal);
        EXPECT_EQ(view->nStandardNumber, c.standard);
        EXPECT_STREQ(view->szOwner, c.owner);
        // A standard view takes its list colour from the preset for its number. The others keep
        // 0xABCDEF from the old record.
        EXPECT_EQ(view->colours.crListText, c.listText);
        EXPECT_EQ(view->bStatusOpen, 1);
        EXPECT_EQ(view->bAssignedAll, 1);
        EXPECT_EQ(view->bAssignedDept, 1);
        EXPECT_EQ(view->nReserved177, 3);
        EXPECT_EQ(view->bProblemLine, 1);
        EXPECT_EQ(view->anReserved189[1], 10);
        // The old record holds positions, the new one widths. Each expected width is the distance
        // to the next position plus 30: 30 - 10 + 30 = 50, 45 - 30 + 30 = 45, 50 - 45 + 30 = 35.
        // The end entry is needed for the position that closes the last column.
        const int16_t widths[] = {50, 45, 35};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view->columns[i].nWidth, widths[i]);
        EXPECT_EQ(view->columns[2].nColumn, 9);
        EXPECT_EQ(view->columns[3].nColumn, -1);
        EXPECT_EQ(view->columnOptions[1].cAlign, 2);
        // The old bytes set no weight and no face name here, so these values are supplied by the
        // conversion, while font 0 stays cleared.
        EXPECT_EQ(view->fonts[4].lfWeight, 400);
        EXPECT_STREQ(view->fonts[6].lfFaceName, "Tahoma");
        EXPECT_EQ(view->fonts[0].lfWeight, 0);
        EXPECT_EQ(view->bPriorityColours, 1);
        EXPECT_EQ(view->cSortColumn, 5);
        EXPECT_EQ(view->bAutoRefresh, 1);
        EXPECT_EQ(view->bFitColumns, 1);
        const ViewFilterBlock& f = view->filter;
        EXPECT_EQ(f.use.bUseStatuses, 1);
        EXPECT_STREQ(f.szTicketFrom, "000100");
        EXPECT_STREQ(f.szTicketTo, "000900");
        EXPECT_EQ(f.dates[0].nValue, 12);
        EXPECT_EQ(f.dates[0].cKind, kDateTodayPlus);
        EXPECT_STREQ(f.szStatuses, "OC");
        EXPECT_STREQ(f.aszWords[0], "PRINTER");
        EXPECT_STREQ(f.aszWords[1], "JAM");
        EXPECT_EQ(Texts(*view, kListUsers), (std::vector<std::string> {"SMITH"}));
        // Rewritten in the current format.
        EXPECT_EQ(qvtest::ReadFile(views / c.name).size(), kViewDefSize + 2 + 51 + 4);
    }
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(ViewDefFileTest, ConvertingColumnsDropsABlankColumnBeforeTheEnd)
{
    // Column number 1 stands right before the end entry and is dropped, leaving column 2 alone. In
    // the test above it comes first and is kept.
    qvtest::WriteFile(views / "ABC010.VEW", OldFile({{10, 2}, {20, 1}, {30, -1}}, 10));
    // The sizes follow the old record: the name runs from 3 to 34, which is 31 bytes, and the
    // description from 34 to 105, which is 71.
    char name[31], description[71];
    int number = 0;
    // The header reader converts too.
    ASSERT_EQ(CViewDefFile().ReadViewHeader("ABC010.VEW", name, description, &number), 1);
    EXPECT_STREQ(name, "Old view");
    EXPECT_STREQ(description, "From long ago");
    EXPECT_EQ(number, 10);
    ViewDefPtr view = CViewFilter::NewViewDef();
    // The header read has already rewritten the file, so this read finds the current format and
    // must still give the shortened column list.
    ASSERT_EQ(CViewDefFile().ReadViewFile(view.get(), "ABC010.VEW"), 1);
    EXPECT_EQ(view->columns[0].nColumn, 2);
    EXPECT_EQ(view->columns[1].nColumn, -1);
}

TEST_F(ViewDefFileTest, StandardViewsAreBuiltAsTheirNumberSays)
{
    struct Case
    {
        int number;
        const char* name;
        // Points at the search flag that must be on for this number, so one check in the loop
        // serves all cases.
        uint8_t CViewDef::*kind;
        // True for a view of the technician's own open work: mine and open are on and all is off.
        // False turns the three round.
        bool mineOrNone;
        int problemLine;
        std::vector<int16_t> columns; // after the six common ones
        uint32_t headerBack;
    };
    const Case cases[] = {
        {900, "All Tickets", &CViewDef::bSearchAll, false, 1, {6, 7, 9, 3, 13, 15}, 0x000099},
        {901, "My Current Work", &CViewDef::bSearchAll, true, 1, {6, 9, 32, 3, 13}, 0x8C3C4A},
        {902, "Action Due Items", &CViewDef::bActionDue, true, 0, {6, 16, 9, 3, 13}, 0x6B696B},
        {903,
         "High Priority Items",
         &CViewDef::bHighPriority,
         true,
         1,
         {22, 6, 9, 3, 13},
         0xD17C50},
        {905, "User Call", &CViewDef::bSearchAll, false, 1, {6, 9, 3, 13}, 0x555E1C},
        {42, "User Defined View", &CViewDef::bSearchAll, false, 1, {6, 9, 3, 13}, 0x555E1C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CViewDefFile store;
        ViewDefPtr view = CViewFilter::NewViewDef();
        store.BuildStandardView(view.get(), c.number);
        // A built record has marker 254 and a converted one 255. Both are read as the current
        // format.
        EXPECT_EQ(view->cMarker, 254);
        EXPECT_STREQ(view->szName, c.name);
        EXPECT_STREQ(view->szDescription, c.name);
        EXPECT_EQ(view.get()->*c.kind, 1);
        EXPECT_EQ(view->bAssignedMine, c.mineOrNone ? 1 : 0);
        EXPECT_EQ(view->bAssignedAll, c.mineOrNone ? 0 : 1);
        EXPECT_EQ(view->bStatusOpen, c.mineOrNone ? 1 : 0);
        EXPECT_EQ(view->bProblemLine, c.problemLine);
        EXPECT_EQ(view->bBandedRows, 1);
        EXPECT_EQ(view->nReserved177, 3);
        std::vector<int16_t> columns;
        for (const ViewColumn& column : view->columns) {
            // Columns end at the first -1; what lies behind it is not part of the view.
            if (column.nColumn == -1)
                break;
            columns.push_back(column.nColumn);
        }
        // The columns that all these views begin with. The ones listed in a case start at index 6.
        std::vector<int16_t> expected {1, 5, 4, 2, 5, 4};
        expected.insert(expected.end(), c.columns.begin(), c.columns.end());
        EXPECT_EQ(columns, expected);
        EXPECT_EQ(view->columnOptions[4].cAlign, 2);
        EXPECT_EQ(view->columnOptions[1].cCodeFlags, 4);
        EXPECT_EQ(view->colours.crHeaderBack, c.headerBack);
        EXPECT_EQ(view->fonts[4].lfHeight, -11);
        char file[16];
        // Three digits with leading zeros, so number 42 gives ABC042.VEW.
        std::snprintf(file, sizeof file, "ABC%03d.VEW", c.number);
        EXPECT_STREQ(view->szFileName, file);
        EXPECT_STREQ(view->szOwner, "ABC");
    }
    ViewDefPtr elapsed = CViewFilter::NewViewDef();
    CViewDefFile().BuildStandardView(elapsed.get(), 903);
    // In view 903 column 22 comes straight after the six common ones, so its options are at index
    // 6.
    EXPECT_EQ(elapsed->columnOptions[6].cElapsedStyle, 2);

    CViewDefFile store;
    // A prefix set on the store decides the names: all seven files begin with QQ although the
    // current technician is still ABC.
    std::strcpy(store.m_szTechPrefix, "QQ");
    ASSERT_EQ(store.RebuildStandardViews(), 1);
    for (int n = 900; n <= 906; ++n)
        EXPECT_TRUE(fs::exists(views / ("QQ" + std::to_string(n) + ".VEW")));
}

TEST_F(ViewDefFileTest, LoadingRebuildsOnlyAMissingFile)
{
    CViewDefFile store;
    ViewDefPtr view = CViewFilter::NewViewDef();
    // The file is missing, so the view is built from its number and saved, and the caller gets it
    // without any box.
    ASSERT_EQ(store.LoadView(view.get(), "ABC902.VEW", 902), 1);
    EXPECT_STREQ(view->szName, "Action Due Items");
    EXPECT_TRUE(fs::exists(views / "ABC902.VEW"));
    EXPECT_TRUE(env.boxes.empty());

    // Loading again reads the file as it now is.
    std::string bytes = qvtest::ReadFile(views / "ABC902.VEW");
    // The name starts at offset 3. Five bytes include the closing zero, without which the rest of
    // the old name would follow.
    std::memcpy(bytes.data() + 3, "Mine", 5);
    qvtest::WriteFile(views / "ABC902.VEW", bytes);
    ASSERT_EQ(store.LoadView(view.get(), "ABC902.VEW", 902), 1);
    EXPECT_STREQ(view->szName, "Mine");

    // A file that exists but cannot be read is reported and left alone.
    fs::create_directories(views / "ABC903.VEW");
    // A folder under the file's name exists but cannot be opened as a file. Taking that for a
    // missing file would lead to a rebuild over it.
    EXPECT_EQ(store.LoadView(view.get(), "ABC903.VEW", 903), 0);
    EXPECT_TRUE(fs::is_directory(views / "ABC903.VEW"));
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Could not open " + ViewFilePath("ABC903.VEW"));

    // Number -2: a missing file is not replaced.
    EXPECT_EQ(store.LoadViewByName(view.get(), "ABC904.VEW", -2), 0);
    EXPECT_FALSE(fs::exists(views / "ABC904.VEW"));
    // After the failure the record still has the filter defaults, so a caller does not hold a
    // half-filled filter.
    EXPECT_STREQ(view->filter.szTicketTo, "999999");
}

TEST_F(ViewDefFileTest, ColumnWidthsAllTwentyAskForFitting)
{
    struct Case
    {
        std::vector<int16_t> widths;
        int fit;
    };
    // One width other than 20 is enough to answer 0. A view with no columns at all answers 1.
    const Case cases[] = {{{20, 20, 20}, 1}, {{20, 35, 20}, 0}, {{}, 1}};
    for (const Case& c : cases) {
        CViewDef view {};
        for (size_t i = 0; i < c.widths.size(); ++i)
            view.columns[i] = {static_cast<int16_t>(i + 1), c.widths[i], {}};
        // The end mark limits the check to the columns given. The record is zeroed, so widths
        // behind the mark are 0 and must not count.
        view.columns[c.widths.size()].nColumn = -1;
        CViewDefFile::CheckColumnWidths(&view);
        EXPECT_EQ(view.bFitColumns, c.fit);
    }
}

TEST_F(ViewDefFileTest, PresetsSetTheirColoursAndLeaveTheRest)
{
    ViewColours block;
    // A fill that neither preset writes, so an untouched colour can be told from one set to black.
    std::memset(&block, 0x5A, sizeof block);
    const ViewColours before = block;
    ApplyColourPreset(&block, 6);
    EXPECT_EQ(block.crHeaderText, 0x000000u);
    EXPECT_EQ(block.crHeaderBack, 0xDBEAEBu);
    // Preset 6 may change two colours. With those put back the whole block must equal the copy,
    // which proves that nothing else was written.
    block.crHeaderText = before.crHeaderText;
    block.crHeaderBack = before.crHeaderBack;
    EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);

    ApplyColourPreset(&block, 24);
    EXPECT_EQ(block.crListText, 0x8C3C4Au);
    EXPECT_EQ(block.crSelectedBack, 0x9C8A73u);
    EXPECT_EQ(block.crReserved28, 0xFF0000u);
    EXPECT_EQ(block.crHeaderText, 0xF7F7F7u);
    EXPECT_EQ(block.crBandBack, 0xF7F7F7u);
    // Even a preset that sets many more colours leaves the priority colours alone.
    EXPECT_EQ(block.acrPriorityText[0], before.acrPriorityText[0]);
}

TEST_F(ViewDefFileTest, ATechniciansViewFilesAreThePrefixAndThreeDigits)
{
    for (const char* name : {"AB900.VEW", "ab901.vew", "ABC900.VEW", "AB90.VEW", "ABX900.VEW",
                             "AB900.VEW.BAK", "ABXYZ.VEW", "~~~001.VEW"})
        qvtest::WriteFile(views / name, "");
    // After the prefix come exactly three digits and .VEW, in either case. ABC900.VEW therefore
    // does not belong to AB, and AB90.VEW has a digit too few. Names come back as they are spelled
    // on disk.
    EXPECT_EQ(FindViewFiles("AB"), (std::vector<std::string> {"AB900.VEW", "ab901.vew"}));
    EXPECT_EQ(FindViewFiles("~~~"), (std::vector<std::string> {"~~~001.VEW"}));

    struct Case
    {
        const char* name;
        bool ok;
        const char* prefix;
        int number;
    };
    // A prefix has one to four characters: five are refused, and so is none.
    const Case cases[] = {
        {"ABCD123.VEW", true, "ABCD", 123}, {"A001.vew", true, "A", 1},
        {"ABCDE123.VEW", false, "", 0},     {"AB12X.VEW", false, "", 0},
        {"AB123.TXT", false, "", 0},        {"123.VEW", false, "", 0},
    };
    for (const Case& c : cases) {
        std::string prefix;
        int number = 0;
        EXPECT_EQ(SplitViewFileName(c.name, prefix, number), c.ok) << c.name;
        // The two results are checked after a success only; a refused name promises nothing about
        // them.
        if (c.ok) {
            EXPECT_EQ(prefix, c.prefix);
            EXPECT_EQ(number, c.number);
        }
    }
    EXPECT_EQ(ViewFileExists("ab900.VEW"), 1);
    EXPECT_EQ(ViewFileExists("AB999.VEW"), 0);
}

} // namespace
