// The equipment and vendor Reference pages on a fixture directory: the history rows and their
// order, deletes straight into the table, the history right, the attachment rows and the
// History Event dialog's presets.
#include "CHistoryEventDlg.h"
#include "CReferencePages.h"
#include "EquipmentDlgFixture.h"
#include "FakeClock.h"
#include "HistoryColumns.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

// Answers the History Event dialog: what it was opened with is kept.
template<class Page> class RecordingPage : public Page
{
public:
    using Page::Page;
    // Takes the place of the modal dialog, so OnAdd and OnEdit return at once. The request arrives
    // by reference and is copied, which lets a test compare it after the command has ended.
    void RunHistoryEventDialog(const HistoryEventRequest& request) override
    {
        requests.push_back(request);
    }
    std::vector<HistoryEventRequest> requests;
};
using RecordingEquipmentPage = RecordingPage<CEquipmentReferenceDlg>;
using RecordingVendorPage = RecordingPage<CVendorReferenceDlg>;

// The vendor page in a small dialog of its own, as the vendor sheet will hold it.
struct VendorHost
{
    // The page keeps a pointer to `vendor`, so the record must outlive the host. m_pVendor is set
    // first because LoadPage fills the page from it, and InitPage comes before LoadPage so that
    // the page is set up when the values arrive. The page gets `dlg` as its parent, which is why
    // nothing here deletes it.
    explicit VendorHost(CVendorRecord& vendor) : dlg(nullptr, 340, 130)
    {
        page = new RecordingVendorPage(&dlg);
        page->m_pVendor = &vendor;
        page->InitPage();
        page->LoadPage();
    }
    CDialog dlg;
    RecordingVendorPage* page;
};

// One history row of the fixture table. Its place in kEvents plus one is its record number, which
// the tests use to name it, so a new event belongs at the end of the array.
struct Event
{
    const char* id;
    const char* date; // "" for an event without a date
    const char* time;
    const char* tech;
    const char* vendor;
    // Left out in the rows that are not deleted; the one row that sets it must never turn up in a
    // list.
    bool deleted = false;
};

// Record numbers 1-8: items in both letter cases, two events on one day, an event without a
// date, a deleted one, and an id and a vendor name that merely begin like the wanted ones.
const Event kEvents[] = {
    {"PC1", "20240105", "0900", "AB", "Acme Corp"},
    {"PC2", "20240301", "1000", "", "acme corp"},
    {"pc1", "20240210", "0800", "CD", "Other"},
    {"PC1", "20240105", "1430", "AB", "ACME CORP"},
    {"PC1", "20231120", "1100", "AB", "Acme Corp", true},
    {"PC1", "", "", "", ""},
    {"PC10", "20240601", "0900", "AB", "Acme Corporation"},
    {"PC1", "20230101", "0700", "EF", "Acme Corp"},
};

class ReferencePagesTest : public EquipmentDlgFixture
{
protected:
    void StoreEvents()
    {
        // The first callable gives the fields of row i, the second tells whether that row is
        // marked deleted. Type, description and amount are the same for all rows, so 10.00 is the
        // known amount before a test edits one. The record numbers hold only if CBEQHIST was empty
        // before.
        AppendRows(
            "CBEQHIST", int(std::size(kEvents)),
            [](int i) {
                const Event& e = kEvents[i];
                return FieldValues {{"EQUIPID", e.id},     {"TRANDATE", e.date},
                                    {"TRANTIME", e.time},  {"TECHID", e.tech},
                                    {"VENDOR", e.vendor},  {"EVENTTYPE", "Repair"},
                                    {"TRANDESC", "Fixed"}, {"AMOUNT", "10.00"}};
            },
            [](int i) { return kEvents[i].deleted; });
    }
    // A stored vendor, read back as the vendor dialog would hand it to its page.
    CVendorRecord StoredVendor(const std::string& name)
    {
        // The vendor is read back as record 1, so this works once per test and on an empty CBVEND
        // table.
        Append("CBVEND", {{"NAME", name}});
        CVendorRecord vendor;
        EXPECT_EQ(g_CBVend().LoadRecord(1, vendor), 1);
        return vendor;
    }
    // An item as the equipment dialog hands a stored one to its pages.
    static CEquipmentRecord ShownItem(const std::string& id)
    {
        // Only the id and a record number are filled in. The tests that use this store no row in
        // the equipment table; the pages find the history by the id.
        CEquipmentRecord item;
        item.strEquipID = id;
        item.nRecNo = 1;
        return item;
    }
    // The record numbers from top to bottom. A row carries its number in the user data of column
    // 0, so a test can check order and content without reading cell texts.
    static std::vector<long> RowNumbers(QTreeWidget* list)
    {
        std::vector<long> numbers;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            numbers.push_back(long(list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong()));
        return numbers;
    }
    // Finds the row by record number, not by position. A missing row gives a text of its own, so
    // it can't pass for an empty cell, which the tests compare with QString().
    static QString Cell(QTreeWidget* list, long recordNumber, int column)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == recordNumber)
                return list->topLevelItem(i)->text(column);
        return QStringLiteral("(no row)");
    }
    static bool IsDeleted(long recordNumber)
    {
        // Reads the table afresh, so the answer doesn't depend on what a page shows. A record that
        // can't be loaded counts as not deleted.
        CEquipHistoryRecord event;
        return g_CBEqHist().LoadRecord(recordNumber, event) && event.bDeleted;
    }
    static void SelectRows(QTreeWidget* list, std::initializer_list<int> rows)
    {
        // The numbers are positions in the list from 0, not record numbers, and each must exist,
        // since topLevelItem returns null beyond the end.
        for (int row : rows)
            list->topLevelItem(row)->setSelected(true);
    }
};

// --- rows -------------------------------------------------------------------------------------

TEST_F(ReferencePagesTest, RowsRunNewestFirstForAnItemAndInReversedTableOrderForAVendor)
{
    StoreEvents();
    enum Kind { Equipment, Vendor };
    const struct
    {
        const char* name;
        Kind kind;
        const char* key;
        // Record numbers from top to bottom. For PC1 the ascending order is 6 (blank date sorts
        // first), 8, 1, 4 and then 3, whose id is in lower case; read backwards that is 3, 4, 1,
        // 8, 6. For the vendor it is PC1's 8, 1, 4 and then PC2's 2, so 2 comes first. Record 7
        // drops out because both its id and its vendor name only begin like the wanted ones.
        std::vector<long> rows;
    } cases[] = {
        // PC1's events by date and time, then pc1's, read backwards; not PC10's, not deleted.
        {"an item's events, newest first, any letter case", Equipment, "PC1", {3, 4, 1, 8, 6}},
        {"the same item named in lower case", Equipment, "pc1", {3, 4, 1, 8, 6}},
        {"an item without events", Equipment, "PC3", {}},
        // Grouped by item from the highest id, each item's newest first.
        {"a vendor's events, any letter case", Vendor, "acme CORP", {2, 4, 1, 8}},
    };
    qvtest::ScriptedUi ui;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind == Equipment) {
            CEquipmentRecord item = ShownItem(c.key);
            RecordingEquipmentPage page;
            // The record must be set before OnLoad, which takes the id to look for from it. The
            // page is used without a dialog around it here.
            page.m_pRecord = &item;
            page.OnLoad();
            EXPECT_EQ(RowNumbers(page.HistoryList()), c.rows);
        } else {
            CVendorRecord vendor;
            // The key is in another letter case than any stored name, so a match shows that case
            // is ignored.
            vendor.strName = c.key;
            vendor.nRecNo = 1;
            RecordingVendorPage page;
            page.m_pVendor = &vendor;
            page.OnLoad();
            EXPECT_EQ(RowNumbers(page.HistoryList()), c.rows);
        }
    }
    EXPECT_TRUE(ui.Done());
}

TEST_F(ReferencePagesTest, CellsShowTheSharedColumnsAndEachPagesEmptyTechnician)
{
    StoreEvents();
    qvtest::ScriptedUi ui;
    CEquipmentRecord item = ShownItem("PC1");
    RecordingEquipmentPage equipment;
    equipment.m_pRecord = &item;
    equipment.OnLoad();
    QTreeWidget* list = equipment.HistoryList();
    // Stops here on a mismatch, because the checks below address cells by column number.
    ASSERT_EQ(list->columnCount(), kHistoryColumnCount);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Date/Time"));
    // Record 4 is stored as 20240105 and 1430, so this covers both the date order and the change
    // to a 12-hour clock.
    EXPECT_EQ(Cell(list, 4, 1), QStringLiteral("01/05/2024 02:30 PM"));
    EXPECT_EQ(Cell(list, 6, 1), QString()); // no date
    // Record 6 has no technician. The equipment page puts a placeholder there, whereas the vendor
    // page below leaves the cell empty.
    EXPECT_EQ(Cell(list, 6, 2), QStringLiteral("* Unassigned *"));
    EXPECT_EQ(Cell(list, 4, 5), QStringLiteral("ACME CORP"));
    EXPECT_EQ(Cell(list, 4, 6), QStringLiteral("10.00"));

    CVendorRecord vendor = StoredVendor("Acme Corp");
    VendorHost host(vendor);
    host.page->OnLoad();
    // Record 2 stands in for record 6 here: it has no technician either, but does name the vendor
    // and so is in this list.
    EXPECT_EQ(Cell(host.page->HistoryList(), 2, 2), QString()); // empty stays empty
    EXPECT_EQ(Cell(host.page->HistoryList(), 1, 2), QStringLiteral("AB"));
    EXPECT_TRUE(ui.Done());
}

// --- Load and Refresh, and the item changing --------------------------------------------------

TEST_F(ReferencePagesTest, EquipmentPageLoadsOnDemandAndResetsWhenAnotherItemShows)
{
    StoreEvents();
    StoreItems({{"PC1", "Desktop", ""}, {"PC2", "Desktop", ""}});
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg dlg;
    // Two records, so that the dialog has a second row to switch to; row 0 is PC1 and row 1 is
    // PC2.
    dlg.AddEquipmentRecord(1);
    dlg.AddEquipmentRecord(2);
    ASSERT_TRUE(dlg.InitDialog());
    CEquipmentReferenceDlg* page = dlg.ReferencePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(dlg.Sheet()->isTabEnabled(dlg.Sheet()->indexOf(page)));
    QTreeWidget* list = page->HistoryList();
    // Puts the button's caption, the row count and the enabled states into one tuple, so that each
    // step is compared as a whole and a control left in its old state shows up.
    const auto state = [&] {
        return std::tuple {page->GetDlgItemText(CHistoryReference::IDC_LOAD),
                           list->topLevelItemCount(), list->isEnabled(),
                           page->GetDlgItem(CHistoryReference::IDC_EDIT)->isEnabled(),
                           page->GetDlgItem(CHistoryReference::IDC_DELETE)->isEnabled()};
    };
    using State = std::tuple<QString, int, bool, bool, bool>;
    EXPECT_EQ(state(), (State {"Load", 0, false, false, false})); // no history read yet
    // Five of PC1's six events in either letter case are listed: 1, 3, 4, 6 and 8. Record 5 is
    // deleted.
    page->Item<QPushButton>(CHistoryReference::IDC_LOAD)->click();
    EXPECT_EQ(state(), (State {"Refresh", 5, true, true, true}));

    // Switching to PC2 has to empty the list and bring back "Load"; otherwise PC1's events would
    // stand under another item and could be edited or deleted from there.
    dlg.SelectRow(1);
    EXPECT_EQ(state(), (State {"Load", 0, false, false, false}));
    page->OnLoad();
    EXPECT_EQ(RowNumbers(list), (std::vector<long> {2}));

    // Showing and resetting the page is no change of the item.
    EXPECT_FALSE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
    dlg.OnCancel();
    EXPECT_TRUE(ui.Done());
}

TEST_F(ReferencePagesTest, VendorPageKeepsEditAndDeleteAndOnlyRenamesLoad)
{
    StoreEvents();
    qvtest::ScriptedUi ui;
    CVendorRecord vendor = StoredVendor("Acme Corp");
    VendorHost host(vendor);
    RecordingVendorPage* page = host.page;
    // Checked before the first load: unlike the equipment page, this one has both buttons enabled
    // while its list is still empty.
    EXPECT_TRUE(page->GetDlgItem(CHistoryReference::IDC_EDIT)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(CHistoryReference::IDC_DELETE)->isEnabled());
    page->OnLoad();
    EXPECT_EQ(page->GetDlgItemText(CHistoryReference::IDC_LOAD), QStringLiteral("Refresh"));
    // A second load must replace the rows and not add to them, so the count below stays 4 and does
    // not become 8.
    page->OnLoad();
    EXPECT_EQ(page->GetDlgItemText(CHistoryReference::IDC_LOAD), QStringLiteral("Refresh"));
    EXPECT_EQ(page->HistoryList()->topLevelItemCount(), 4);
    EXPECT_TRUE(ui.Done());
}

TEST_F(ReferencePagesTest, NewRecordsListNothingAndAddAsksForASave)
{
    StoreEvents();
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg dlg;
    // Record number -1 opens the dialog on a new item, which has no row in the table yet.
    dlg.AddEquipmentRecord(-1);
    dlg.SetNewEquipmentID("PC1"); // the id of stored events: still nothing before a save
    ASSERT_TRUE(dlg.InitDialog());
    CEquipmentReferenceDlg* equipment = dlg.ReferencePage();
    CVendorRecord vendor;
    vendor.strName = "Acme Corp";
    // Acme Corp has four stored events that would be listed, so the empty list comes from this
    // flag and not from the name.
    vendor.bNew = 1;
    VendorHost host(vendor);
    // Both pages are driven through their common base, since the same commands and the same
    // messages are expected of both. The casts give the two list elements one type.
    for (CHistoryReference* page :
         {static_cast<CHistoryReference*>(equipment), static_cast<CHistoryReference*>(host.page)}) {
        page->OnLoad();
        EXPECT_EQ(page->HistoryList()->topLevelItemCount(), 0);
        // The answer has to be scripted before the command runs, because the message comes up
        // inside OnAdd.
        ui.ExpectMessage(QStringLiteral("Record must be saved first."), IDOK, MB_OK);
        page->OnAdd();
        // The list is empty, so nothing can be selected and Edit stops at this message.
        ui.ExpectMessage(QStringLiteral("Please select one or more equipment histories."), IDOK,
                         MB_OK);
        page->OnEdit();
    }
    // Add was refused before the event dialog was asked for. Only the vendor page can be checked
    // this way, as the equipment dialog makes its own page, which keeps no requests.
    EXPECT_TRUE(host.page->requests.empty());
    dlg.OnCancel();
    EXPECT_TRUE(ui.Done());
}

// --- the History Event dialog's presets -------------------------------------------------------

TEST_F(ReferencePagesTest, AddAndEditHandOverPresetsAndSelectedEventsWithoutRefreshing)
{
    StoreEvents();
    qvtest::ScriptedUi ui;
    CEquipmentRecord item = ShownItem("PC1");
    RecordingEquipmentPage equipment;
    equipment.m_pRecord = &item;
    CVendorRecord vendor = StoredVendor("Acme Corp");
    VendorHost host(vendor);
    struct Expected
    {
        std::string vendor;
        std::string equipID;
        std::vector<long> numbers;
    };
    // Compares the three parts of a request, so a preset that should be empty is checked as
    // strictly as one that should be filled.
    const auto check = [](const HistoryEventRequest& r, const Expected& e) {
        EXPECT_EQ(r.vendor, e.vendor);
        EXPECT_EQ(r.equipID, e.equipID);
        EXPECT_EQ(r.recordNumbers, e.numbers);
    };

    equipment.OnLoad(); // rows 3, 4, 1, 8, 6
    // Positions 3 and 1 hold records 8 and 4. They are selected from the bottom up on purpose of
    // the check below, where the request must still list them from the top down.
    SelectRows(equipment.HistoryList(), {3, 1});
    equipment.OnEdit();
    equipment.OnAdd();
    // Must hold before the requests are indexed; a command that opened nothing would otherwise be
    // read past the end of the vector.
    ASSERT_EQ(equipment.requests.size(), 2u);
    check(equipment.requests[0], {"", "", {4, 8}}); // in list order, no preset
    // Record number -1 asks for a new event. Add presets the item's id, so the user needn't enter
    // it, while Edit above leaves the events' own values alone.
    check(equipment.requests[1], {"", "PC1", {-1}});

    host.page->OnLoad(); // rows 2, 4, 1, 8
    SelectRows(host.page->HistoryList(), {0});
    host.page->OnEdit();
    host.page->OnAdd();
    ASSERT_EQ(host.page->requests.size(), 2u);
    // The vendor page hands over its name for Edit as well as for Add, unlike the equipment page,
    // whose Edit carries no preset. The id stays empty because a vendor's events may belong to
    // many items.
    check(host.page->requests[0], {"Acme Corp", "", {2}});
    check(host.page->requests[1], {"Acme Corp", "", {-1}});
    // The lists wait for Refresh.
    EXPECT_EQ(equipment.HistoryList()->topLevelItemCount(), 5);
    EXPECT_EQ(host.page->HistoryList()->topLevelItemCount(), 4);
    EXPECT_TRUE(ui.Done());
}

// The real History Event dialog, answered by a timer once it shows.
TEST_F(ReferencePagesTest, AddAndEditRunTheHistoryEventDialogAndRefreshShowsItsWork)
{
    StoreEvents();
    StoreItems({{"PC1", "Desktop", ""}});
    // The current technician is a global, and the new event takes it over as its technician: "JD"
    // is looked for in column 2 below. It is cleared at the end of the test.
    std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "JD");
    // Fixes the time that the new event gets: 4 March 2026, 15:09, shown as "03/04/2026 03:09 PM".
    qvtest::FakeClock clock(2026, 3, 4, 15, 9);
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg dlg;
    dlg.AddEquipmentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    CEquipmentReferenceDlg* page = dlg.ReferencePage();
    page->OnLoad(); // rows 3, 4, 1, 8, 6
    // Runs `answer` on the History Event dialog once it shows; false when none showed.
    const auto whenShown = [](const std::function<void(CHistoryEventDlg&)>& answer) {
        // Shared between the timer's lambda and the caller, because the timer fires after
        // whenShown has returned and a local flag would be gone by then.
        auto shown = std::make_shared<bool>(false);
        // Must be queued before the button is clicked: the click blocks in the dialog's own event
        // loop, and that loop is what runs this timer. The answer has to close the dialog, or the
        // click never returns.
        QTimer::singleShot(0, [answer, shown] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* history = qobject_cast<CHistoryEventDlg*>(w);
                    history && history->isVisible()) {
                    *shown = true;
                    answer(*history);
                    // One dialog is answered per call; going on through the list would run the
                    // answer again on another one that is visible.
                    return;
                }
        });
        return shown;
    };

    // Add opens the dialog with a single row for the new event, and OK is pressed without changing
    // anything, so the values checked later are the dialog's own defaults and the page's preset.
    auto shown = whenShown([](CHistoryEventDlg& history) {
        EXPECT_EQ(history.RowCount(), 1);
        EXPECT_EQ(history.parentWidget(), nullptr);
        history.OnOK();
    });
    page->Item<QPushButton>(CHistoryReference::IDC_ADD)->click();
    EXPECT_TRUE(*shown);
    EXPECT_EQ(page->HistoryList()->topLevelItemCount(), 5); // until Refresh
    // Eight events are stored, so the new one becomes record 9. By date it is newer than record 3,
    // yet it comes below it, because the order goes by id first and "pc1" sorts after "PC1".
    page->OnLoad();
    // The new event is PC1's newest; pc1's keeps the top.
    ASSERT_EQ(RowNumbers(page->HistoryList()), (std::vector<long> {3, 9, 4, 1, 8, 6}));
    EXPECT_EQ(Cell(page->HistoryList(), 9, 0), QStringLiteral("PC1"));
    EXPECT_EQ(Cell(page->HistoryList(), 9, 1), QStringLiteral("03/04/2026 03:09 PM"));
    EXPECT_EQ(Cell(page->HistoryList(), 9, 2), QStringLiteral("JD"));

    // Edit opens the selected events; the dialog's changes show after Refresh.
    SelectRows(page->HistoryList(), {2, 3});
    // Positions 2 and 3 are records 4 and 1 now that record 9 has taken position 1, so the dialog
    // opens with two rows.
    shown = whenShown([](CHistoryEventDlg& history) {
        EXPECT_EQ(history.RowCount(), 2);
        // The amount goes to the dialog's current row, which is the first of the two: record 4
        // gets 99.50 and record 1 keeps 10.00.
        history.SetDlgItemText(CHistoryEventDlg::IDC_AMOUNT, QStringLiteral("99.50"));
        history.OnOK();
    });
    page->Item<QPushButton>(CHistoryReference::IDC_EDIT)->click();
    EXPECT_TRUE(*shown);
    // The table has changed already, but the list still shows what the last load read.
    EXPECT_EQ(Cell(page->HistoryList(), 4, 6), QStringLiteral("10.00"));
    page->OnLoad();
    EXPECT_EQ(Cell(page->HistoryList(), 4, 6), QStringLiteral("99.50")); // the first, current
    EXPECT_EQ(Cell(page->HistoryList(), 1, 6), QStringLiteral("10.00"));
    dlg.OnCancel();
    // The buffer is global and would carry "JD" into the tests that run after this one in the same
    // process.
    g_szCurTechID[0] = '\0';
    EXPECT_TRUE(ui.Done());
}

// --- deletes and the history right ------------------------------------------------------------

TEST_F(ReferencePagesTest, TwoRowDeleteAsksOnceAndStandsAfterTheDialogsCancel)
{
    StoreEvents();
    StoreItems({{"PC1", "Desktop", ""}});
    qvtest::ScriptedUi ui;
    {
        // The block ends the dialog's life before the last checks, so they see what is left in the
        // table once it has been cancelled and destroyed.
        PickingEquipmentDlg dlg;
        dlg.AddEquipmentRecord(1);
        ASSERT_TRUE(dlg.InitDialog());
        CEquipmentReferenceDlg* page = dlg.ReferencePage();
        page->OnLoad(); // rows 3, 4, 1, 8, 6
        // Nothing is selected yet, so Delete stops here and asks no question.
        ui.ExpectMessage(QStringLiteral("Please select a record to delete."), IDOK,
                         MB_OK | MB_ICONINFORMATION);
        page->OnDelete();
        SelectRows(page->HistoryList(), {0, 2});
        // One question for two rows. Answering No leaves both the rows and their selection alone,
        // which is why the next OnDelete works without selecting again.
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDNO);
        page->OnDelete();
        EXPECT_EQ(page->HistoryList()->topLevelItemCount(), 5);
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDYES);
        page->OnDelete();
        // Positions 0 and 2 were records 3 and 1. The deleted rows leave the list at once, without
        // a Refresh, and the others keep their order.
        EXPECT_EQ(RowNumbers(page->HistoryList()), (std::vector<long> {4, 8, 6}));
        EXPECT_TRUE(IsDeleted(3));
        EXPECT_TRUE(IsDeleted(1));
        // The deletes went straight to the table when Yes was answered, so cancelling the dialog
        // must not bring the events back.
        dlg.OnCancel();
    }
    for (long n : {3L, 1L})
        EXPECT_TRUE(IsDeleted(n)) << n;
    // The rows that were listed but not selected. Record 5 is left out because it was stored as
    // deleted.
    for (long n : {4L, 8L, 6L})
        EXPECT_FALSE(IsDeleted(n)) << n;
    EXPECT_TRUE(ui.Done());
}

TEST_F(ReferencePagesTest, AFailedDeleteKeepsItsRowAndSaysSo)
{
    StoreEvents();
    qvtest::ScriptedUi ui;
    CVendorRecord vendor = StoredVendor("Acme Corp");
    VendorHost host(vendor);
    QTreeWidget* list = host.page->HistoryList();
    ui.ExpectMessage(QStringLiteral("Please select a record to delete."), IDOK, MB_OK);
    host.page->OnDelete(); // the vendor page's box has no icon
    host.page->OnLoad(); // rows 2, 4, 1, 8
    // The table was packed meanwhile: the second row's record is gone.
    list->topLevelItem(1)->setData(0, Qt::UserRole, qlonglong(99));
    // Position 0 is still record 2, which can be deleted. Position 1 now carries 99, a number
    // beyond the eight stored events, so one delete works and one fails in the same command.
    SelectRows(list, {0, 1});
    // Both messages are scripted before the command, in the order in which they appear: the
    // question first, then the report once the rows have been worked through.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDYES);
    ui.ExpectMessage(QStringLiteral("The history events still selected could not be deleted."),
                     IDOK, MB_OK | MB_ICONERROR);
    host.page->OnDelete();
    // The row that worked is gone and the one that failed has moved to the top. One failure
    // neither stops nor undoes the other delete.
    EXPECT_EQ(RowNumbers(list), (std::vector<long> {99, 1, 8}));
    // The error message speaks of the events "still selected", so the failed row has to keep its
    // selection for the user to find it.
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    EXPECT_TRUE(IsDeleted(2));
    EXPECT_TRUE(ui.Done());
}

TEST_F(ReferencePagesTest, WithoutTheHistoryRightAddEditAndDeleteAreRefused)
{
    StoreEvents();
    qvtest::ScriptedUi ui;
    // Takes the right to edit history away from security level 0. The settings are global, so the
    // end of the test puts the right back.
    g_SystemSettings.aSecurityLevels[0].abRights[CHistoryEventDlg::kRightEditHistory] = 0;
    CEquipmentRecord item = ShownItem("PC1");
    RecordingEquipmentPage equipment;
    equipment.m_pRecord = &item;
    CVendorRecord vendor = StoredVendor("Acme Corp");
    VendorHost host(vendor);
    const struct
    {
        const char* name;
        CHistoryReference* page;
        // A pointer to a member of the base class lets one loop run Add, Edit and Delete on both
        // pages.
        void (CHistoryReference::*command)();
    } cases[] = {
        {"equipment Add", &equipment, &CHistoryReference::OnAdd},
        {"equipment Edit", &equipment, &CHistoryReference::OnEdit},
        {"equipment Delete", &equipment, &CHistoryReference::OnDelete},
        {"vendor Add", host.page, &CHistoryReference::OnAdd},
        {"vendor Edit", host.page, &CHistoryReference::OnEdit},
        {"vendor Delete", host.page, &CHistoryReference::OnDelete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.page->OnLoad(); // the list may be read
        // With a row selected, Edit and Delete can't stop at their "please select" messages, so
        // the refusal must come from the missing right.
        SelectRows(c.page->HistoryList(), {0});
        ui.ExpectMessage(
            QStringLiteral("Your security level does not allow editing Equipment History."), IDOK,
            MB_OK | MB_ICONERROR);
        (c.page->*c.command)();
        // The refused command leaves the list as it was: four rows for the vendor, five for PC1.
        EXPECT_EQ(c.page->HistoryList()->topLevelItemCount(), c.page == host.page ? 4 : 5);
    }
    // Neither page went on to ask for the event dialog after the refusal.
    EXPECT_TRUE(equipment.requests.empty());
    EXPECT_TRUE(host.page->requests.empty());
    // These are the records that at least one of the two lists shows; 5 was deleted from the start
    // and 7 is in neither.
    for (long n : {1L, 2L, 3L, 4L, 6L, 8L})
        EXPECT_FALSE(IsDeleted(n)) << n;
    // Put back for the tests that follow in the same process.
    g_SystemSettings.aSecurityLevels[0].abRights[CHistoryEventDlg::kRightEditHistory] = 255;
    EXPECT_TRUE(ui.Done());
}

// --- attachments ------------------------------------------------------------------------------

TEST_F(ReferencePagesTest, AttachmentsShowTheAttachFolderTokenAndStoreBackUnchanged)
{
    // The files are really created, since the page is expected to show the first one's own icon on
    // its open button.
    const std::filesystem::path attach = env.dir.path() / "ATTACH";
    std::filesystem::create_directories(attach);
    std::ofstream(attach / "report.doc") << "report";
    // A file outside the ATTACH folder is stored with its full path and has no token.
    const std::string outside = (env.dir.path() / "elsewhere.pdf").string();
    std::ofstream(outside) << "pdf";
    AppendRows("CBEQUP", 1, [&](int) {
        return FieldValues {{"EQUIPID", "PC1"}, {"ATTACHA", "<1>report.doc"}, {"ATTACHB", outside}};
    });
    qvtest::ScriptedUi ui;
    {
        PickingEquipmentDlg dlg;
        dlg.AddEquipmentRecord(1);
        ASSERT_TRUE(dlg.InitDialog());
        CEquipmentReferenceDlg* page = dlg.ReferencePage();
        const struct
        {
            // What the path field shows for each of the three slots: a "<1>" token spelled out as
            // the folder's name, a full path as it is, and nothing for an empty slot. `file` tells
            // whether the slot's open and remove buttons can be used.
            QString shown;
            bool file;
        } rows[] = {{QStringLiteral("<Quorvane Attachment's Directory>report.doc"), true},
                    {QString::fromStdString(outside), true},
                    {QString(), false}};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(page->GetDlgItemText(CEquipmentReferenceDlg::kPathIds[i]), rows[i].shown);
            // isVisibleTo asks whether the button would show if the page did. isVisible() would be
            // false here whatever the button's own state, as the dialog is never shown.
            EXPECT_EQ(page->GetDlgItem(CHistoryReference::kOpenIds[i])->isVisibleTo(page),
                      rows[i].file);
            EXPECT_EQ(page->GetDlgItem(CHistoryReference::kRemoveIds[i])->isEnabled(),
                      rows[i].file);
        }
        // The open button carries the icon of the file in the ATTACH folder.
        const QIcon expected = QFileIconProvider().icon(
            QFileInfo(QString::fromStdString((attach / "report.doc").string())));
        const QIcon shown = page->Item<QPushButton>(CHistoryReference::kOpenIds[0])->icon();
        ASSERT_FALSE(shown.isNull());
        // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and their
        // images compared.
        EXPECT_EQ(shown.pixmap(16).toImage(), expected.pixmap(16).toImage());
        EXPECT_FALSE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled()); // showing is no change

        // Another field changes: the rows go back as they came.
        dlg.IdentificationPage()->SetDlgItemText(CEquipmentIdentificationDlg::IDC_DESC,
                                                 QStringLiteral("Front desk"));
        // Apply writes the item with its attachments, although just the description was changed.
        // The token must come back as "<1>", not as the longer text the field shows.
        dlg.OnApply();
        CEquipmentRecord stored = StoredItems()[0];
        EXPECT_EQ(stored.strAttachA, "<1>report.doc");
        EXPECT_EQ(stored.strAttachB, outside);
        EXPECT_EQ(stored.strAttachC, "");

        // Remove is a change of the item, which OK writes.
        page->Item<QPushButton>(CHistoryReference::kRemoveIds[1])->click();
        EXPECT_TRUE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
        EXPECT_FALSE(page->GetDlgItem(CHistoryReference::kOpenIds[1])->isVisibleTo(page));
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
    }
    // Read from the table again after the dialog is gone: the removed slot is empty and the first
    // one still has its token.
    const CEquipmentRecord stored = StoredItems()[0];
    EXPECT_EQ(stored.strAttachA, "<1>report.doc");
    EXPECT_EQ(stored.strAttachB, "");

    // The vendor page stores its rows the same way.
    CVendorRecord vendor = StoredVendor("Acme Corp");
    vendor.strAttach[2] = "<1>report.doc";
    VendorHost host(vendor);
    EXPECT_EQ(host.page->GetDlgItemText(CVendorReferenceDlg::kPathIds[2]),
              QStringLiteral("<Quorvane Attachment's Directory>report.doc"));
    // Emptied behind the page's back, so the value checked below can only come from StorePage
    // writing what the page took over at LoadPage.
    vendor.strAttach[2].clear();
    host.page->StorePage();
    EXPECT_EQ(vendor.strAttach[2], "<1>report.doc");
    EXPECT_TRUE(ui.Done());
}

// --- looks ------------------------------------------------------------------------------------

TEST_F(ReferencePagesTest, EquipmentDialogOnItsLoadedReferencePageRenders)
{
    // The attached file has to exist in the ATTACH folder for the page to have a real file behind
    // the token.
    std::filesystem::create_directories(env.dir.path() / "ATTACH");
    std::ofstream(env.dir.path() / "ATTACH" / "warranty.pdf") << "pdf";
    AppendRows("CBEQUP", 1, [](int) {
        return FieldValues {{"EQUIPID", "PC-0001"},
                            {"TYPE", "Desktop"},
                            {"MODEL", "OptiPlex 7090"},
                            {"ATTACHA", "<1>warranty.pdf"}};
    });
    // Three events with different columns filled: the second has no technician, and the other two
    // have no vendor, so the picture shows full and empty cells side by side.
    const std::vector<FieldValues> events {
        {{"EQUIPID", "PC-0001"},
         {"TRANDATE", "20240301"},
         {"TRANTIME", "0915"},
         {"EVENTTYPE", "Added"},
         {"TECHID", "AB"},
         {"TRANDESC", "Unassigned"}},
        {{"EQUIPID", "PC-0001"},
         {"TRANDATE", "20240412"},
         {"TRANTIME", "1430"},
         {"EVENTTYPE", "Repair"},
         {"TRANDESC", "Replaced the power supply"},
         {"VENDOR", "Acme Corp"},
         {"AMOUNT", "89.00"},
         {"EVALUATION", "Good"}},
        {{"EQUIPID", "PC-0001"},
         {"TRANDATE", "20240520"},
         {"TRANTIME", "1000"},
         {"EVENTTYPE", "Assigned"},
         {"TECHID", "AB"},
         {"TRANDESC", "User: Ann Baker"},
         {"TICKETNR", "000042"}},
    };
    AppendRows("CBEQHIST", int(events.size()), [&](int i) { return events[size_t(i)]; });
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg dlg;
    dlg.AddEquipmentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    // Brings the Reference page to the front, or the screenshot would show whichever tab the
    // dialog starts on.
    dlg.Sheet()->setCurrentWidget(dlg.ReferencePage());
    dlg.ReferencePage()->OnLoad();
    EXPECT_EQ(dlg.ReferencePage()->HistoryList()->topLevelItemCount(), 3);
    const auto file = qvtest::SaveScreenshot(&dlg, QStringLiteral("reference-page"));
    // Reads the saved picture back; a QImage is null when the file is missing or can't be decoded.
    EXPECT_FALSE(QImage(QString::fromStdString(file.string())).isNull());
    EXPECT_TRUE(ui.Done());
}

} // namespace
