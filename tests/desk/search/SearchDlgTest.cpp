// The Search dialog: the open-search limit and nested searches, the commands offered by kind,
// rights and settings, deletions and their refusals, OK and its results, mode 7's component
// list, the remembered column order and the keyboard.
#include "SearchDlgFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Drives the dialog through its handlers and through real key and mouse events, then checks the
// list, the command states, the results and the records on file. A test appends records, Open
// loads the cache and fills the list, Select picks rows, and OnOK, OnEdit or OnDelete acts on
// them. Message boxes are answered from the script in ui, and the record dialogs are replaced by
// openers that note their requests in opened. The number of open searches and the caches are
// global, so destroying a dialog at the right moment matters as much as opening it.
class SearchDlgTest : public SearchDlgFixture
{
};

TEST_F(SearchDlgTest, TheSixthOpenSearchIsRefusedAndStoresNothing)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    std::vector<std::unique_ptr<CSearchDlg>> open;
    // Constructing a dialog is enough to count as an open search; none of these five is
    // initialised.
    for (int mode :
         {kSearchUsers, kSearchLocations, kSearchTechnicians, kSearchVendors, kSearchEquipment})
        open.push_back(std::make_unique<CSearchDlg>(mode));
    SearchSettings& users = g_pTechProfile->aSearch[0];
    // Values are set by hand so that a refused dialog writing its own settings back would show up
    // in the byte comparison.
    users.nSearchField = 2;
    users.bContaining = 1;
    users.anColumnOrder[0] = 1;
    const SearchSettings before = users;

    ui.ExpectMessage("Too many searching running", IDOK, MB_OK);
    {
        CSearchDlg sixth(kSearchUsers);
        EXPECT_EQ(sixth.DoModal(), IDCANCEL);
        EXPECT_EQ(g_nOpenSearches, 6) << "the refused dialog counts until it is destroyed";
    }
    EXPECT_EQ(std::memcmp(&users, &before, sizeof before), 0);
    EXPECT_EQ(g_nOpenSearches, 5);
    // Leaves four open, which makes the next dialog the fifth.
    open.pop_back();
    CSearchDlg fifth(kSearchUsers);
    EXPECT_TRUE(fifth.InitDialog()) << "five open searches are allowed";
}

TEST_F(SearchDlgTest, ANestedSearchOfTheKindShowsTheCacheAsItIsAndOffersOnlyEdit)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    Append("CBUSER", {{"NAME", "Bob"}});
    auto outer = Open(kSearchUsers);
    EXPECT_TRUE(outer->GetDlgItem(CSearchDlg::IDC_SEVERAL_SEARCHES)->isHidden());
    EXPECT_TRUE(Enabled(*outer, kSearchAdd));

    Append("CBUSER", {{"NAME", "Cid"}}); // added by another program meanwhile
    // The outer list was filled before Cid was added, so this is the two-row state the nested
    // search has to show.
    const std::vector<std::string> cached = Column0(*outer);
    auto nested = Open(kSearchUsers);
    EXPECT_FALSE(nested->GetDlgItem(CSearchDlg::IDC_SEVERAL_SEARCHES)->isHidden());
    EXPECT_EQ(nested->CacheSize(), 2u) << "the nested search does not reload the cache";
    EXPECT_EQ(Column0(*nested), cached);
    // The limits hold for both dialogs, not just the later one: while two searches share a cache,
    // neither may change or reload it.
    for (CSearchDlg* dlg : {outer.get(), nested.get()}) {
        EXPECT_TRUE(Enabled(*dlg, kSearchEdit));
        for (SearchCommand command : {kSearchAdd, kSearchDuplicate, kSearchDelete, kSearchRefresh})
            EXPECT_FALSE(Enabled(*dlg, command)) << command;
    }
    // The nested search's Refresh does nothing either way.
    nested->OnRefresh();
    EXPECT_EQ(nested->CacheSize(), 2u);

    nested.reset();
    EXPECT_TRUE(Enabled(*outer, kSearchAdd)) << "sole again once the nested search is gone";
    // The outer search is the sole one again, so this refresh reads the table and finds Cid, who
    // is listed first as the last record.
    outer->OnRefresh();
    EXPECT_EQ(Column0(*outer), (std::vector<std::string> {"Cid", "Bob", "Ann"}));
}

struct EnablingCase
{
    const char* name;
    int mode;
    // The array is a namespace-scope constant, so the storage behind these lists lasts for the
    // whole run.
    std::initializer_list<int> rights;
    // False opens another search of the same kind before the dialog.
    bool sole;
    // Becomes bUseEquipment, which the vendor, equipment and component commands on the bars depend
    // on.
    bool equipmentScreens;
    // False removes the kind's record dialog, so Add, Duplicate and Edit have nothing to open.
    bool opener;
    const char* bars; // Add, Duplicate, Edit, Delete, Refresh: 1 enabled, 0 disabled
    const char* menu; // the context menu with a selected row
};

// Right 9 alone leaves users with Delete and Refresh, and right 14 alone leaves components with
// everything but Delete. Bars and context menu follow different rules. The menu drops entries for
// which the right is lacking, but shows them disabled when the record dialog is. In a nested
// search the bars keep Edit while the menu drops it. Turning the equipment screens off disables
// bar commands without changing the menu. Each row of the table has to state both.
const EnablingCase kEnabling[] = {
    {"users with every right",
     kSearchUsers,
     {8, 9},
     true,
     false,
     true,
     "11111",
     "Add|Duplicate...|Edit|-|Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"users without a record dialog",
     kSearchUsers,
     {8, 9},
     true,
     false,
     false,
     "00011",
     "(Add)|(Duplicate...)|(Edit)|-|Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"users who may only delete",
     kSearchUsers,
     {9},
     true,
     false,
     true,
     "00011",
     "Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"users in a nested search",
     kSearchUsers,
     {8, 9},
     false,
     false,
     true,
     "00100",
     "Reset Column List|Reset Column Widths|-|Refresh"},
    {"locations with the add right",
     kSearchLocations,
     {10},
     true,
     false,
     true,
     "11101",
     "Add|Duplicate...|Edit|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"locations with the users' rights",
     kSearchLocations,
     {8, 9},
     true,
     false,
     true,
     "00001",
     "Reset Column List|Reset Column Widths|-|Refresh"},
    {"technicians with every right",
     kSearchTechnicians,
     {12, 13},
     true,
     false,
     true,
     "11111",
     "Add|Duplicate...|Edit|-|Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"vendors without equipment screens",
     kSearchVendors,
     {16, 17},
     true,
     false,
     true,
     "00001",
     "Add|Duplicate...|Edit|-|Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"vendors with equipment screens",
     kSearchVendors,
     {16, 17},
     true,
     true,
     true,
     "11111",
     "Add|Duplicate...|Edit|-|Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"equipment without equipment screens",
     kSearchEquipment,
     {14, 15},
     true,
     false,
     true,
     "00001",
     "Add|Duplicate...|Edit|-|Delete|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"equipment in a nested search",
     kSearchEquipment,
     {14, 15},
     false,
     true,
     true,
     "00100",
     "Reset Column List|Reset Column Widths|-|Refresh"},
    {"components without the delete right",
     kSearchComponents,
     {14},
     true,
     true,
     true,
     "11101",
     "Add|Duplicate...|Edit|-|Reset Column List|Reset Column Widths|-|Refresh"},
    {"components with the vendors' rights",
     kSearchComponents,
     {16, 17},
     true,
     true,
     true,
     "00001",
     "Reset Column List|Reset Column Widths|-|Refresh"},
};

TEST_F(SearchDlgTest, CommandsFollowKindRightsSoleSearchAndEquipmentScreens)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    Append("CBLOC", {{"LOCATIONID", "HQ"}});
    AddTechnician("AL", 5);
    Append("CBEQUP", {{"EQUIPID", "PC1"}});
    Append("CBCMPNT", {{"EQUIPID", "PC1"}, {"CID", "C1"}});
    Append("CBVEND", {{"NAME", "Acme"}});
    for (const EnablingCase& c : kEnabling) {
        SCOPED_TRACE(c.name);
        GrantOnly(c.rights);
        g_SystemSettings.bUseEquipment = c.equipmentScreens ? 1 : 0;
        // GrantOnly wrote the file before bUseEquipment was set. A technician search may read the
        // file back, so it is written again to keep the value.
        ASSERT_EQ(g_SettingsFile().Write(), 1);
        if (!c.opener)
            RegisterSearchOpener(KindOfMode(c.mode), {});
        // An open search of the kind makes this one not the sole one.
        std::unique_ptr<CSearchCore> other;
        if (!c.sole) {
            other = std::make_unique<CSearchCore>(c.mode);
            // The other search has to load first: the dialog opened next is then a nested one,
            // cannot load the cache itself, and would have no row to select.
            other->LoadCache(1);
        }
        auto dlg = Open(c.mode);
        // A freshly opened dialog has a row selected, which the expected menus take for granted.
        ASSERT_FALSE(dlg->SelectedRows().empty());
        std::string bars;
        for (SearchCommand command :
             {kSearchAdd, kSearchDuplicate, kSearchEdit, kSearchDelete, kSearchRefresh})
            bars += Enabled(*dlg, command) ? '1' : '0';
        EXPECT_EQ(bars, c.bars);
        for (SearchCommand command : {kSearchResetColumnList, kSearchResetColumnWidths})
            EXPECT_TRUE(Enabled(*dlg, command));
        EXPECT_TRUE(dlg->Bars()->Action(kSearchHelpCommand)->isEnabled());
        EXPECT_EQ(ContextMenu(*dlg), c.menu);
        // Both searches must end before the next case, which may be of the same kind and expects
        // to be the sole one.
        dlg.reset();
        other.reset();
        // Puts back the opener a case may have removed.
        RegisterOpener(KindOfMode(c.mode));
    }
}

TEST_F(SearchDlgTest, EachKindHasItsOwnCommandIdsInItsMenuAndToolBar)
{
    const struct
    {
        int mode;
        // First of seven consecutive command ids; the expected list below is built from it.
        int add;
    } cases[] = {{kSearchUsers, 33200},
                 {kSearchLocations, 33207},
                 {kSearchTechnicians, 33214},
                 {kSearchEquipment, 33221},
                 {kSearchVendors, 33228},
                 {kSearchComponents, 33235},
                 {kSearchEquipmentWithComponents, 33221}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto dlg = Open(c.mode);
        std::vector<int> menuIds;
        // Separators and entries without an id in their data are skipped, as they stand for no
        // command.
        for (QMenu* menu : dlg->BarHost()->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && action->data().isValid())
                    menuIds.push_back(action->data().toInt());
        std::sort(menuIds.begin(), menuIds.end());
        std::vector<int> expected;
        for (int i = 0; i < 7; ++i)
            expected.push_back(c.add + i);
        // These four ids are the same for every kind; 10171 is Help.
        expected.insert(expected.end(), {10143, 10144, 10145, 10171});
        // Both lists are sorted because the test is about which ids exist, not about where they
        // stand in the menus.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(menuIds, expected);
        const auto key
            = [&](int id) { return dlg->Bars()->Action(id)->shortcut().toString().toStdString(); };
        EXPECT_EQ(key(c.add), "Ctrl+A");
        EXPECT_EQ(key(c.add + 1), "Ctrl+E");
        EXPECT_EQ(key(c.add + 2), "Ctrl+D");
        EXPECT_EQ(key(c.add + 6), "F5");
        EXPECT_EQ(key(10171), "F1");
    }
}

// Technicians: JD is logged in at level 2 with the delete right.
class SearchDeleteTest : public SearchDlgFixture
{
protected:
    void SetUp() override
    {
        SearchDlgFixture::SetUp();
        std::snprintf(g_SystemSettings.aszDepartments[0], 11, "IT");
        // The order of these calls fixes the record numbers the tests use: JD is 1, SUP 2, NC 3,
        // LOW 4 and EQL 5.
        AddTechnician("JD", 2);
        AddTechnician("SUP", 0); // a more privileged technician
        AddTechnician("NC", -1); // a code without a level
        AddTechnician("LOW", 5);
        AddTechnician("EQL", 2);
        // Comes after the department name is set, because it writes the settings file and so
        // stores the name too.
        GrantOnly({12, 13}, 2);
    }
};

// A lower level number means more privilege. JD at level 2 may not delete SUP at 0, and NC, whose
// code yields no level, is refused in the same way.
TEST_F(SearchDeleteTest, RefusalsComeBeforeAnyQuestionAndLeaveTheRowAndRecord)
{
    const struct
    {
        const char* row;
        const char* refusal;
        unsigned icon;
        long recNo; // the record that must stay, 0 for rows without one
    } cases[] = {
        {"@IT", "Departments must be deleted from Quorvane Supervisor.", MB_OK, 0},
        {"* Unassigned *", "* Unassigned * can not be deleted.", MB_OK, 0},
        {"JD",
         "Can not delete your own technician profile.\n\nPlease logout and have a technician "
         "with security rights delete your technician profile.",
         MB_OK, 1},
        {"SUP", "Your security level does not allow Technicians to be deleted.", MB_ICONERROR, 2},
        {"NC", "Your security level does not allow Technicians to be deleted.", MB_ICONERROR, 3},
    };
    auto dlg = Open(kSearchTechnicians);
    const size_t rows = Column0(*dlg).size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Select(*dlg, {c.row});
        // The refusal is the single box scripted. A question shown before it would not match and
        // would fail the test.
        ui.ExpectMessage(c.refusal, IDOK, c.icon);
        dlg->OnDelete();
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(Column0(*dlg).size(), rows);
        // The department and unassigned rows exist in the cache alone, so there is no record to
        // look up for them.
        if (c.recNo) {
            EXPECT_FALSE(IsDeletedOnFile("CBTECH", c.recNo));
        }
    }
}

// Covers both sides of the allowed range for JD at level 2: EQL has the same number and LOW a
// higher one, 5.
TEST_F(SearchDeleteTest, ATechnicianOfTheSameOrAHigherLevelNumberIsDeletedAfterTheQuestion)
{
    auto dlg = Open(kSearchTechnicians);
    for (const auto& [id, recNo] : {std::pair {"LOW", 4L}, std::pair {"EQL", 5L}}) {
        SCOPED_TRACE(id);
        Select(*dlg, {id});
        // Taken before the deletion, as the row leaves the list afterwards while its cache entry
        // remains and can still be examined.
        const SearchRow row = dlg->SelectedRows().front();
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete %1?").arg(id), IDYES,
                         MB_YESNO | MB_ICONQUESTION);
        dlg->OnDelete();
        EXPECT_TRUE(IsDeletedOnFile("CBTECH", recNo));
        const auto ids = Column0(*dlg);
        EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end());
        EXPECT_EQ(std::get<CTechnicianSummary*>(row)->bDeleted, 1) << "the cache entry is marked";
    }
    // A marked entry stays out of every fill, also of another search of the kind.
    dlg.reset();
    // Made without LoadCache, so it lists from the cache the dialog left behind, in which LOW is
    // present but marked.
    CSearchCore other(kSearchTechnicians);
    other.m_nSearchBy = 0;
    for (const SearchRow& row : other.FillList())
        EXPECT_NE(other.CellText(row, 0), "LOW");
}

TEST_F(SearchDlgTest, DeleteWithoutSelectionOrRightIsRefusedPerKind)
{
    Append("CBVEND", {{"NAME", "Acme"}});
    g_SystemSettings.bUseEquipment = 1;
    auto dlg = Open(kSearchVendors);
    dlg->List()->selectionModel()->clearSelection();
    // JD still has every right here, so the refusal comes from the empty selection alone.
    ui.ExpectMessage("Please select a record to delete.", IDOK, MB_ICONINFORMATION);
    dlg->OnDelete();
    Select(*dlg, {"Acme"});
    // Grants the first of the two vendor rights without 17. The dialog is already open, which
    // shows that rights are checked when the command runs and not when the dialog opens.
    GrantOnly({16});
    ui.ExpectMessage("Your security level does not allow Vendors to be deleted.", IDOK,
                     MB_ICONERROR);
    dlg->OnDelete();
    EXPECT_FALSE(IsDeletedOnFile("CBVEND", 1));
}

TEST_F(SearchDlgTest, SeveralEquipmentDeletionsStopAtTheFirstNo)
{
    for (const char* id : {"E1", "E2", "E3"})
        Append("CBEQUP", {{"EQUIPID", id}});
    // The last argument allows several rows to be selected.
    auto dlg = Open(kSearchEquipment, 0, 1);
    ASSERT_EQ(Column0(*dlg), (std::vector<std::string> {"E3", "E2", "E1"}));
    Select(*dlg, {"E3", "E2", "E1"});
    // The No for E2 ends the run, so E1 is not asked about. E3 was deleted before that and stays
    // deleted; there is no rollback.
    ui.ExpectMessage("Are you sure you want to delete E3?", IDYES)
        .ExpectMessage("Are you sure you want to delete E2?", IDNO);
    dlg->OnDelete();
    EXPECT_EQ(Column0(*dlg), (std::vector<std::string> {"E2", "E1"}));
    // The list runs against record order: E3 is at the top but is record 3.
    EXPECT_TRUE(IsDeletedOnFile("CBEQUP", 3));
    EXPECT_FALSE(IsDeletedOnFile("CBEQUP", 2));
    EXPECT_FALSE(IsDeletedOnFile("CBEQUP", 1));

    // Yes to every question deletes the rest, each asked for in list order.
    Select(*dlg, {"E2", "E1"});
    ui.ExpectMessage("Are you sure you want to delete E2?", IDYES)
        .ExpectMessage("Are you sure you want to delete E1?", IDYES);
    dlg->OnDelete();
    EXPECT_TRUE(Column0(*dlg).empty());
    EXPECT_TRUE(IsDeletedOnFile("CBEQUP", 1));
}

TEST_F(SearchDlgTest, ADeletionTheTableRefusesIsReportedAndChangesNothing)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    Append("CBUSER", {{"NAME", "Bob"}});
    auto dlg = Open(kSearchUsers);
    Select(*dlg, {"Ann"});
    const SearchRow ann = dlg->SelectedRows().front();
    // Another program holds Ann's record.
    CODE4 other;
    DATA4* held = d4open(&other, (env.dir / "CBUSER").c_str());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(d4lock(held, 1), 0);
    // Without this the deletion would wait for the lock for the usual time before failing.
    g_Code4().lockWaitMs = 0;
    ui.ExpectMessage("Are you sure you want to delete Ann?", IDYES)
        .ExpectMessage("Unable to delete Ann.\n\nThe record could not be changed; it stays as it "
                       "was.",
                       IDOK, MB_ICONERROR);
    dlg->OnDelete();
    EXPECT_EQ(Column0(*dlg), (std::vector<std::string> {"Bob", "Ann"}));
    // The cache entry must not be marked before the table has accepted the deletion, or Ann would
    // vanish from the lists while her record lives on.
    EXPECT_EQ(std::get<CUserSummary*>(ann)->bDeleted, 0);
    // The lock is released before the table is closed. Otherwise a change left pending would fail
    // again and the check below would prove nothing.
    d4unlock(held);
    d4close(held);
    // Nothing of the refused deletion is written later.
    g_CBUser().Close();
    EXPECT_FALSE(IsDeletedOnFile("CBUSER", 1));
    // The setting is global, so it is put back for the tests that follow.
    g_Code4().lockWaitMs = 2000;
}

TEST_F(SearchDlgTest, OkWithoutASelectionNamesWhatToSelect)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    Append("CBLOC", {{"LOCATIONID", "HQ"}});
    AddTechnician("AL", 5);
    Append("CBEQUP", {{"EQUIPID", "PC1"}});
    Append("CBCMPNT", {{"EQUIPID", "PC1"}, {"CID", "C1"}});
    Append("CBVEND", {{"NAME", "Acme"}});
    const std::pair<int, const char*> cases[] = {
        {kSearchUsers, "Please select an user."},
        {kSearchLocations, "Please select a location."},
        {kSearchTechnicians, "Please select a technician."},
        {kSearchEquipment, "Please select one or more pieces of equipment."},
        {kSearchComponents, "Please select a component."},
        {kSearchVendors, "Please select a vendor."},
        {kSearchEquipmentWithComponents,
         "Please select a piece of equipment or a component for a piece of equipment."},
    };
    for (const auto& [mode, text] : cases) {
        SCOPED_TRACE(mode);
        auto dlg = Open(mode);
        // Needed because the dialog opens with a row already selected.
        dlg->List()->selectionModel()->clearSelection();
        ui.ExpectMessage(text, IDOK, MB_OK);
        dlg->OnOK();
        // The dialog stays open after the message, so the person can still choose a row.
        EXPECT_FALSE(dlg->IsEnded());
    }
}

TEST_F(SearchDlgTest, OkReturnsTheSelectedUsersAddressesJoined)
{
    Append("CBUSER", {{"NAME", "Ann"}, {"E-MAILADDR", "a@x.org"}, {"USERNUMBER", "000001"}});
    Append("CBUSER", {{"NAME", "Bob"}});
    Append("CBUSER", {{"NAME", "Cid"}, {"E-MAILADDR", "c@x.org"}});
    auto dlg = Open(kSearchUsers, 0, 1);
    dlg->SetReturnEmail(1);
    // The header must be laid out before the click below can be aimed at a section.
    dlg->show();
    // Sorted by name: Ann, Bob, Cid.
    QHeaderView* header = dlg->List()->horizontalHeader();
    // The event goes to the viewport, where the header handles its mouse input, five pixels inside
    // the first section.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    ASSERT_EQ(Column0(*dlg), (std::vector<std::string> {"Ann", "Bob", "Cid"}));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    Select(*dlg, {"Ann", "Bob", "Cid"});
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->ModalResult(), IDOK);
    // Bob has no address and is skipped entirely, so no empty part appears between the semicolons.
    EXPECT_EQ(dlg->GetEmailList(), "a@x.org;c@x.org");
    // The single-record results come from the first selected row in list order, which after the
    // sort is Ann.
    EXPECT_EQ(dlg->m_strUserName, "Ann");
    EXPECT_EQ(dlg->m_strUserNumber, "000001");
    EXPECT_EQ(dlg->m_nRecordNo, 1);
}

TEST_F(SearchDlgTest, ADepartmentRowHasNoAddressToReturn)
{
    std::snprintf(g_SystemSettings.aszDepartments[0], 11, "IT");
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    AddTechnician("AL", 5, "al@x.org", "IT");
    auto dlg = Open(kSearchTechnicians);
    dlg->SetReturnEmail(1);
    Select(*dlg, {"@IT"});
    dlg->OnOK();
    EXPECT_FALSE(dlg->IsEnded());
    // This message is recorded in env.boxes and not answered by the ui script, so it is looked up
    // there.
    ASSERT_FALSE(env.boxes.empty());
    EXPECT_EQ(env.boxes.back().text, "Technician has no email address");

    Select(*dlg, {"AL"});
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->GetEmailAddress(), "al@x.org");
    // The key joins the technician's id and department with "@"; a department row starts with that
    // sign instead.
    EXPECT_EQ(dlg->m_strTechKey, "AL@IT");
    EXPECT_EQ(dlg->m_bIsTechnician, 1);
}

// Sets up a ticket for user Ann at location HQ. PC-1 belongs to her, PR-9 to the location, PC-7 to
// someone else and SPARE to nobody. The components cover an id in different case, an item without
// any and a deleted record.
class SearchComponentsTest : public SearchDlgFixture
{
protected:
    void SetUp() override
    {
        SearchDlgFixture::SetUp();
        Append("CBEQUP", {{"EQUIPID", "PC-1"}, {"USER", "Ann"}, {"TYPE", "PC"}});
        Append("CBEQUP", {{"EQUIPID", "PR-9"}, {"USER", "@HQ"}, {"TYPE", "Printer"}});
        Append("CBEQUP", {{"EQUIPID", "PC-7"}, {"USER", "Bob"}}); // not the ticket's user
        Append("CBEQUP", {{"EQUIPID", "SPARE"}});
        Append("CBCMPNT",
               {{"EQUIPID", "pc-1"},
                {"CID", "C1"},
                {"CTYPE", "Disk"},
                {"CMPNTDESC", "System disk"},
                {"CSERNO", "S-100"}});
        Append("CBCMPNT", {{"EQUIPID", "PC-1"}, {"CID", "C2"}});
        Append("CBCMPNT", {{"EQUIPID", "PR-9"}, {"CID", "C3"}});
        Append("CBCMPNT", {{"EQUIPID", "PC-1"}, {"CID", "C4"}}, true); // deleted
    }

    // The filters have to be in place before InitDialog fills the list, which is why the fixture's
    // Open cannot be used here.
    std::unique_ptr<CSearchDlg> OpenForTicket()
    {
        auto dlg = std::make_unique<CSearchDlg>(kSearchEquipmentWithComponents);
        dlg->m_strFilterUser = "ann";
        dlg->m_strFilterLocation = "HQ";
        dlg->InitDialog();
        return dlg;
    }

    static std::vector<std::string> ComponentIds(const CSearchDlg& dlg)
    {
        std::vector<std::string> ids;
        for (const CComponentRecord* c : dlg.ComponentModel()->Rows())
            ids.push_back(c->strCID);
        return ids;
    }
};

TEST_F(SearchComponentsTest, TheComponentListFollowsTheSelectedItem)
{
    auto dlg = OpenForTicket();
    // Items of the user and of the location are listed, as is the unassigned one; PC-7 is left
    // out.
    EXPECT_EQ(Column0(*dlg), (std::vector<std::string> {"SPARE", "PR-9", "PC-1"}));
    EXPECT_FALSE(dlg->ComponentList()->isHidden());
    EXPECT_EQ(dlg->ComponentList()->geometry().bottom(), dlg->List()->geometry().bottom() + 125);
    const struct
    {
        const char* item;
        std::vector<std::string> components;
    } cases[] = {{"PC-1", {"C1", "C2"}}, {"PR-9", {"C3"}}, {"SPARE", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Changing the selection is all that is needed: the component list is refilled in
        // response. C1 appears although it was stored under "pc-1", and the deleted C4 does not.
        Select(*dlg, {c.item});
        EXPECT_EQ(ComponentIds(*dlg), c.components);
    }
}

TEST_F(SearchComponentsTest, OkReturnsTheItemAndTheSelectedComponent)
{
    auto dlg = OpenForTicket();
    Select(*dlg, {"PC-1"});
    dlg->OnOK();
    ASSERT_TRUE(dlg->IsEnded());
    EXPECT_EQ(dlg->m_strEquipmentID, "PC-1");
    EXPECT_EQ(dlg->m_strEquipmentType, "PC");
    EXPECT_EQ(dlg->m_nRecordNo, 1);
    // Choosing a component is optional in this mode; without one the component results stay empty
    // and the item is still returned.
    EXPECT_EQ(dlg->m_strComponentID, "");
    EXPECT_EQ(dlg->m_strComponentType, "");
    dlg.reset(); // a second equipment search would show no components

    auto again = OpenForTicket();
    Select(*again, {"PC-1"});
    // Selects C1, the first of the two components listed for PC-1.
    again->ComponentList()->selectionModel()->select(again->ComponentModel()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect
                                                         | QItemSelectionModel::Rows);
    again->OnOK();
    ASSERT_TRUE(again->IsEnded());
    EXPECT_EQ(again->m_strComponentID, "C1");
    EXPECT_EQ(again->m_strComponentType, "Disk");
    EXPECT_EQ(again->m_strComponentDesc, "System disk");
    EXPECT_EQ(again->m_strComponentSerial, "S-100");
}

TEST_F(SearchComponentsTest, DeleteDoesNothing)
{
    auto dlg = OpenForTicket();
    Select(*dlg, {"PC-1"});
    dlg->OnDelete(); // no box is scripted: any would fail the test
    EXPECT_EQ(Column0(*dlg).size(), 3u);
    EXPECT_FALSE(IsDeletedOnFile("CBEQUP", 1));
}

TEST_F(SearchDlgTest, ADraggedColumnIsStoredInDisplayOrderOnCancel)
{
    Append("CBLOC", {{"LOCATIONID", "HQ"}});
    auto dlg = Open(kSearchLocations);
    QHeaderView* header = dlg->List()->horizontalHeader();
    // moveSection takes display positions, whereas resizeSection below takes the column's fixed
    // index.
    header->moveSection(3, 0); // "Company" dragged to the front
    header->resizeSection(5, 77);
    dlg->OnCancel();
    EXPECT_EQ(dlg->ModalResult(), IDCANCEL);
    // The locations' record lies at 7043 in the profile; the order at 16, the widths at 132.
    const auto* record = reinterpret_cast<const uint8_t*>(g_pTechProfile) + 7043;
    int32_t order[29];
    int32_t widths[29];
    // Copied out because the record starts at an odd offset, where int32_t values cannot be read
    // in place portably.
    std::memcpy(order, record + 16, sizeof order);
    std::memcpy(widths, record + 132, sizeof widths);
    // Position i holds the index of the column shown there: column 3 is now first, and 0, 1 and 2
    // each moved one place to the right. Places beyond the eight columns hold -1.
    const int32_t expected[] = {3, 0, 1, 2, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(order[i], expected[i]) << i;
    for (int i = 8; i < 29; ++i)
        EXPECT_EQ(order[i], -1) << i;
    // Widths are stored by column index, not by display position, so column 5 keeps its place in
    // the array despite the move.
    EXPECT_EQ(widths[5], 77);
    EXPECT_EQ(widths[0], 150);

    // The next location search opens with that order.
    auto next = Open(kSearchLocations);
    EXPECT_EQ(next->List()->horizontalHeader()->logicalIndex(0), 3);
}

TEST_F(SearchDlgTest, BrowseModeEditsWithOkAndEndsWithDone)
{
    Append("CBLOC", {{"LOCATIONID", "HQ"}});
    Append("CBLOC", {{"LOCATIONID", "BR1"}});
    // The second argument turns on browse mode, in which OK edits the selected record and leaves
    // the dialog open.
    auto dlg = Open(kSearchLocations, 1);
    EXPECT_EQ(dlg->GetDlgItemText(IDOK), "Edit");
    EXPECT_EQ(dlg->GetDlgItemText(IDCANCEL), "Done");
    Select(*dlg, {"HQ"});
    dlg->OnOK();
    EXPECT_FALSE(dlg->IsEnded());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].request.bNew, 0);
    EXPECT_EQ(opened[0].request.recordNumbers, std::vector<long> {1});
    EXPECT_EQ(dlg->m_strLocationID, "") << "browse mode hands nothing back";

    // Add opens a new record with the key; the list is not refilled.
    dlg->findChild<QLineEdit*>(QStringLiteral("id9109"))->setText(QStringLiteral("H"));
    // HX would match the key too, so its absence after OnAdd proves that the list was not filled
    // again.
    Append("CBLOC", {{"LOCATIONID", "HX"}});
    dlg->OnAdd();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].request.bNew, 1);
    EXPECT_EQ(opened[1].request.strKey, "H");
    EXPECT_EQ(Column0(*dlg), std::vector<std::string> {"HQ"});

    dlg->reject(); // "Done", as the window's close button does
    EXPECT_EQ(dlg->ModalResult(), IDCANCEL);
}

TEST_F(SearchDlgTest, DuplicateHandsOverACopyOfTheStoredItemWithoutItsId)
{
    Append("CBEQUP", {{"EQUIPID", "PC1"}, {"TYPE", "PC"}, {"PURCHDATE", "20240115"}});
    auto dlg = Open(kSearchEquipment);
    dlg->findChild<QLineEdit*>(QStringLiteral("id9109"))->setText(QStringLiteral("PC"));
    dlg->OnDuplicate();
    ASSERT_EQ(opened.size(), 1u);
    const SearchOpenRequest& request = opened[0].request;
    EXPECT_EQ(request.bNew, 1);
    EXPECT_EQ(request.bCopy, 1);
    // The source record is named separately, because the copy itself must not claim a record
    // number: its nRecNo is -1 until it is stored.
    EXPECT_EQ(request.nSourceRecNo, 1);
    EXPECT_EQ(request.strKey, "PC");
    ASSERT_TRUE(request.equipmentCopy.has_value());
    EXPECT_EQ(request.equipmentCopy->strEquipID, "");
    EXPECT_EQ(request.equipmentCopy->strType, "PC");
    EXPECT_EQ(request.equipmentCopy->dtPurchDate.GetStatus(), COleDateTime::valid);
    // A date that was not filled in is handed over as null, not as some default day.
    EXPECT_EQ(request.equipmentCopy->dtWrntExpire.GetStatus(), COleDateTime::null);
    EXPECT_EQ(request.equipmentCopy->nRecNo, -1);
}

TEST_F(SearchDlgTest, EditOfADepartmentRowAsksForATechnician)
{
    std::snprintf(g_SystemSettings.aszDepartments[0], 11, "IT");
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    AddTechnician("AL", 5);
    auto dlg = Open(kSearchTechnicians);
    Select(*dlg, {"@IT"});
    ui.ExpectMessage("Please select a technician.");
    dlg->OnEdit();
    EXPECT_TRUE(opened.empty());
    // Duplicate is less strict than Edit here: on a department row it opens an ordinary new record
    // with nothing to copy from.
    dlg->OnDuplicate();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].request.bCopy, 0) << "a department row has no record to copy";
    EXPECT_EQ(opened[0].request.nSourceRecNo, -1);
    // Takes every right away while the dialog is open, so the next edit is refused even for a real
    // technician, and no further request is noted.
    GrantOnly({});
    Select(*dlg, {"AL"});
    ui.ExpectMessage("Your security level does not allow adding or editing Technicians.", IDOK,
                     MB_ICONERROR);
    dlg->OnEdit();
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SearchDlgTest, StepKeysInTheKeyEditMoveToTheListAndDelActsOnlyThere)
{
    for (const char* name : {"Ann", "Bob", "Cid"})
        Append("CBUSER", {{"NAME", name}});
    auto dlg = Open(kSearchUsers);
    dlg->show();
    auto* key = dlg->findChild<QLineEdit*>(QStringLiteral("id9109"));
    key->setText(QStringLiteral("B"));
    EXPECT_EQ(Column0(*dlg), std::vector<std::string> {"Bob"});
    // With the cursor in front of the "B", Del removes it. At the end of the text it would have
    // nothing to delete.
    key->setCursorPosition(0);
    QTest::keyClick(key, Qt::Key_Delete); // the edit's own Del: the key is empty again
    EXPECT_EQ(Column0(*dlg), (std::vector<std::string> {"Cid", "Bob", "Ann"}));
    // Each refill selects the first row, which is where the Down key below starts from: Cid, then
    // Bob.
    EXPECT_EQ(dlg->CellText(dlg->SelectedRows().front(), 0), "Cid");
    QTest::keyClick(key, Qt::Key_Down);
    // focusWidget gives the dialog's own focus child, so the check does not depend on the window
    // being active.
    EXPECT_EQ(dlg->focusWidget(), dlg->List());
    EXPECT_EQ(dlg->CellText(dlg->SelectedRows().front(), 0), "Bob");

    ui.ExpectMessage("Are you sure you want to delete Bob?", IDNO);
    // The same key that edited the text before now asks to delete the selected row, because the
    // list has the focus. The answer No leaves the record alone.
    QTest::keyClick(dlg->List(), Qt::Key_Delete);
    EXPECT_TRUE(ui.Done());
}

TEST_F(SearchDlgTest, TheCommandKeysReachTheCommandsFromTheKeyEdit)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    auto dlg = Open(kSearchUsers);
    dlg->show();
    dlg->activateWindow();
    // Shortcuts reach their actions in an active window, so the keys are not sent before
    // activation is confirmed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    auto* key = dlg->findChild<QLineEdit*>(QStringLiteral("id9109"));
    key->setText(QStringLiteral("An"));
    key->setFocus();
    QTest::keyClick(key, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(opened.size(), 1u) << "Ctrl+A adds, it does not select the key's text";
    EXPECT_EQ(opened[0].request.bNew, 1);
    EXPECT_EQ(opened[0].request.strKey, "An");
    QTest::keyClick(key, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].request.recordNumbers, std::vector<long> {1});
    // The edit keeps its text, so neither key press was handled as typing or as an editing command
    // of the field.
    EXPECT_EQ(key->text(), "An");

    // Without the add right the keys of the disabled commands do nothing.
    GrantOnly({});
    // The key presses follow the enabled state of the actions, which this call brings in line with
    // the changed rights.
    dlg->UpdateCommands();
    QTest::keyClick(key, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(SearchDlgTest, HelpOpensTheModesContext)
{
    const std::filesystem::path help = env.dir / "help";
    std::filesystem::create_directories(help);
    // A stand-alone page is enough here, as the shell recorder notes the address and shows
    // nothing.
    std::ofstream(help / "Quorvane_Version_8.htm") << "<html></html>";
    for (int mode = kSearchUsers; mode <= kSearchEquipmentWithComponents; ++mode) {
        auto dlg = Open(mode);
        dlg->findChild<QPushButton*>(QStringLiteral("id10171"))->click();
        ASSERT_FALSE(shell.opened.empty());
        // The topic is 109 plus the mode number, so mode 7 leads to 116. Changing the mode numbers
        // would send Help to the wrong topics.
        EXPECT_EQ(shell.opened.back().fragment(), QString::number(109 + mode));
    }
}

TEST_F(SearchDlgTest, TheCaptionFollowsTheModeUnlessTheCallerSetsOne)
{
    const std::pair<int, QString> cases[] = {{kSearchUsers, "User Name Search"},
                                             {kSearchLocations, "Location Search"},
                                             {kSearchTechnicians, "Technician Search"},
                                             {kSearchVendors, "Vendor Search"}};
    for (const auto& [mode, title] : cases) {
        auto dlg = Open(mode);
        EXPECT_EQ(dlg->windowTitle(), title);
    }
    CSearchDlg preset(kSearchUsers);
    // Must be set before InitDialog, which falls back to the mode's own title when the caller gave
    // none.
    preset.m_strTitle = QStringLiteral("Transfer Ticket to User");
    preset.InitDialog();
    EXPECT_EQ(preset.windowTitle(), "Transfer Ticket to User");
}

} // namespace
