// The Location dialog's pages: which are present and their tab captions, the Billing page with
// Change Billing, the Contact page's status and technician, the Equipment page's list, deletes,
// sort and equipment-dialog requests; field-name editing mode; and every page rendered.
#include "CBEQUP.h"
#include "CBSync.h"
#include "CChangeBillingDlg.h"
#include "CEmbeddedSheet.h"
#include "CFieldHelper.h"
#include "CFieldLabel.h"
#include "CFlatListCombo.h"
#include "CInstructionsDlg.h"
#include "CLocationDlg.h"
#include "CLocationEquipmentDlg.h"
#include "CLocationPages.h"
#include "CPictureViewerDlg.h"
#include "LocationDlgFixture.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

using LocationPagesTest = LocationDlgFixture;

QStringList Tabs(const CLocationDlg& dlg)
{
    QStringList tabs;
    for (int i = 0; i < dlg.Sheet()->count(); ++i)
        tabs << dlg.Sheet()->tabText(i);
    return tabs;
}

// Comparing the whole list of captions checks the presence, the order and the text of the tabs
// together. The Billing page follows bSimpleBilling alone: with just advanced billing on, the tabs
// are the same as with no switch.
TEST_F(LocationPagesTest, PagesFollowTheirSwitchesAndTabsTakeTheCaptionOfTheirPlace)
{
    // The Other page stays away: no labels and "Don't show me again" set.
    g_pTechProfile->bUdfPageMask = kUdfKindLocation;
    struct Case
    {
        const char* what;
        uint8_t equipment, products, simple, advanced;
        QStringList tabs;
    } cases[] = {
        {"no switches", 0, 0, 0, 0, {"Identification", "Contact", "Reference"}},
        {"advanced billing", 0, 0, 0, 1, {"Identification", "Contact", "Reference"}},
        {"simple billing", 0, 0, 1, 0, {"Identification", "Contact", "Account", "Reference"}},
        {"everything",
         1,
         1,
         1,
         0,
         {"Identification", "Contact", "Equipment", "Products", "Account", "Reference"}},
    };
    // The caption array begins at number 2000, so caption 2403 is entry 403 and 2402 is entry 402.
    // A text that is set replaces the tab's own caption, while an empty one leaves the default.
    std::strcpy(g_SystemSettings.aszCaptions[2403 - 2000], "Account");
    std::strcpy(g_SystemSettings.aszCaptions[2402 - 2000], ""); // the default "Products"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_SystemSettings.bUseEquipment = c.equipment;
        g_SystemSettings.bLocationProductList = c.products;
        g_SystemSettings.bSimpleBilling = c.simple;
        g_SystemSettings.bAdvancedBilling = c.advanced;
        WriteSettings();
        qvtest::ScriptedUi ui;
        CLocationDlg dlg(1, QStringLiteral("NEW"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        EXPECT_EQ(Tabs(dlg), c.tabs);
        // A page that is switched off is not created and hidden: its pointer is null.
        EXPECT_EQ(dlg.BillingPage() != nullptr, c.simple == 1);
    }
    // A caption for the Equipment tab does not exist: it always reads "Equipment".
    EXPECT_TRUE(CFieldHelper::GetPageCaption(0).empty());
}

// Turns simple billing on for the whole group, since without it the dialog has no Billing page.
class LocationBillingTest : public LocationDlgFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because it prepares the settings that the next lines change and
        // write.
        LocationDlgFixture::SetUp();
        g_SystemSettings.bSimpleBilling = 1;
        WriteSettings();
        g_CBSync().SetTransNumber(7);
    }
    CLocationBillingDlg* Billing(CLocationDlg& dlg)
    {
        // EXPECT is used because a googletest ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_NE(dlg.BillingPage(), nullptr);
        return dlg.BillingPage();
    }
};

// Stores one location for each unit and reads the page from a newly opened dialog. A small "m" is
// understood as well as a capital "H", while an empty or unknown unit such as "D" reads "not set".
TEST_F(LocationBillingTest, TheUnitReadsHourMinuteOrNotSetAndChangeNeedsRight29)
{
    struct Case
    {
        const char* unit;
        const char* shown;
    } cases[] = {{"H", "the hour"}, {"m", "the minute"}, {"", "not set"}, {"D", "not set"}};
    qvtest::ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        // The unit becomes part of the id, so the cases store four different locations: "LH",
        // "Lm", "L" and "LD".
        CLocationRecord record = ActiveLocation(std::string("L") + c.unit);
        record.billing.strChargedBy = c.unit;
        record.billing.nTCurBal = -20;
        record.billing.nTimeUsed = 140;
        record.billing.strBillgRate = "55";
        auto dlg = OpenStored(AddLocation(record));
        CLocationBillingDlg* page = Billing(*dlg);
        EXPECT_EQ(page->GetDlgItemText(CLocationBillingDlg::IDC_CHARGED_BY),
                  QString::fromLatin1(c.shown));
        // A balance below zero is shown with its sign and not cut off at 0.
        EXPECT_EQ(page->GetDlgItemText(CLocationBillingDlg::IDC_BALANCE), QStringLiteral("-20"));
        EXPECT_EQ(page->GetDlgItemText(CLocationBillingDlg::IDC_TIME_USED), QStringLiteral("140"));
        EXPECT_EQ(page->GetDlgItemText(CLocationBillingDlg::IDC_RATE), QStringLiteral("55"));
        EXPECT_FALSE(page->GetDlgItem(CLocationBillingDlg::IDC_CHANGE)->isHidden());
    }
    // Takes the right away and opens record 1 again: the button is then hidden, not just disabled.
    SetRight(CLocationBillingDlg::kRightEditBilling, 0);
    auto dlg = OpenStored(1);
    EXPECT_TRUE(Billing(*dlg)->GetDlgItem(CLocationBillingDlg::IDC_CHANGE)->isHidden());
}

// Answers the Change Billing dialog once it shows: the balance set to `balance`, then OK.
void WhenChangeBillingShows(const QString& balance, bool* shown)
{
    // Has to be called before the command that opens the dialog, as that command waits until the
    // dialog is closed. If no dialog comes up, the step finds nothing and leaves *shown alone, so
    // the flag must live until the timer has fired.
    QTimer::singleShot(0, [balance, shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* change = qobject_cast<CChangeBillingDlg*>(w); change && change->isVisible()) {
                *shown = true;
                change->SetDlgItemText(CChangeBillingDlg::IDC_BALANCE, balance);
                // Minutes are chosen along with the balance, so the test can follow two values
                // that are stored at different times.
                change->CheckDlgButton(CChangeBillingDlg::IDC_MINUTES, 1);
                change->Item<QPushButton>(IDOK)->click();
                return;
            }
    });
}

// OK in Change Billing writes the balance to the table, while the unit changes only in the open
// dialog. Starting from 100 and "H" and entering 250 and minutes, a cancelled Location dialog
// leaves 250 and "H" in the table.
TEST_F(LocationBillingTest, ChangeStoresTheBalanceAtOnceEvenWhenTheDialogIsCancelled)
{
    CLocationRecord record = ActiveLocation("HQ");
    record.billing.nTCurBal = 100;
    record.billing.strChargedBy = "H";
    ASSERT_EQ(AddLocation(record), 1);
    qvtest::ScriptedUi ui;
    {
        // A location never saved has no stored balance to change: nothing opens.
        CLocationDlg fresh(1, QStringLiteral("NEW"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        bool shown = false;
        WhenChangeBillingShows(QStringLiteral("999"), &shown);
        Billing(fresh)->OnChange();
        // Lets the queued step run now, while its flag still exists. Left in the queue, it would
        // fire in the second Change Billing dialog and enter 999 there.
        QApplication::processEvents();
        EXPECT_FALSE(shown);
    }
    auto dlg = OpenStored(1);
    bool shown = false;
    WhenChangeBillingShows(QStringLiteral("250"), &shown);
    Billing(*dlg)->OnChange();
    ASSERT_TRUE(shown);
    CLocationBillingDlg* page = Billing(*dlg);
    // The page shows both new values at once, although only the balance has been stored so far.
    EXPECT_EQ(page->GetDlgItemText(CLocationBillingDlg::IDC_BALANCE), QStringLiteral("250"));
    EXPECT_EQ(page->GetDlgItemText(CLocationBillingDlg::IDC_CHARGED_BY),
              QStringLiteral("the minute"));
    dlg->OnCancel();
    const CLocationRecord after = Stored(1);
    EXPECT_EQ(after.billing.nTCurBal, 250);
    // The unit goes with the location's next save only.
    EXPECT_EQ(after.billing.strChargedBy, "H");
    EXPECT_TRUE(ui.Done());
}

// Status "Z" is not in the list, so opening the record selects the first entry and tells the user,
// and OK stores the replacement. The technician is followed through three picks and a clear in the
// same dialog.
TEST_F(LocationPagesTest, ARemovedStatusGivesWayToTheFirstAndUnassignedEmptiesTheTechnician)
{
    CLocationRecord record;
    record.strLocationID = "HQ";
    record.strStatus = "Z";
    record.strPriority = "3";
    record.strHelpTech = "JD";
    ASSERT_EQ(AddLocation(record), 1);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral(
        "The status for this record does not exist, we have changed it to the default."));
    auto dlg = OpenStored(1);
    CLocationContactDlg* contact = dlg->ContactPage();
    auto* status = contact->Item<QComboBox>(CLocationContactDlg::IDC_STATUS);
    ASSERT_EQ(status->currentIndex(), 0);
    const std::string first = status->itemText(0).left(1).toStdString();
    EXPECT_EQ(contact->GetDlgItemText(CLocationContactDlg::IDC_HELPTECH), QStringLiteral("JD"));
    struct Pick
    {
        const char* key;
        int unassigned;
        QString shown;
    } picks[] = {{"MK", 0, "MK"}, {"* Unassigned *", 1, ""}, {"AB", 0, "AB"}};
    for (const Pick& p : picks) {
        // The unassigned entry empties the field and its text is not shown. The pick after it
        // shows that the field then takes a technician again.
        contact->TakeTechnician(p.key, p.unassigned);
        EXPECT_EQ(contact->GetDlgItemText(CLocationContactDlg::IDC_HELPTECH), p.shown) << p.key;
    }
    // The field holds "AB" at this point, so the empty technician in the stored record comes from
    // this call and not from the unassigned pick.
    contact->OnClearTechnician();
    dlg->OnOK();
    ASSERT_EQ(dlg->ModalResult(), IDOK);
    EXPECT_EQ(Stored(1).strStatus, first);
    EXPECT_EQ(Stored(1).strHelpTech, "");
    EXPECT_TRUE(ui.Done());
}

// Empties one of the two lists, so that its box has nothing to select. OK must then beep, bring
// the Contact page to the front and write nothing.
TEST_F(LocationPagesTest, OkWaitsForAStatusAndAPriorityWithTheContactPageInFront)
{
    // The settings are copied whole and put back at the start of each case, so only one list is
    // empty at a time.
    const SystemSettings saved = g_SystemSettings;
    struct Case
    {
        const char* what;
        // The two lists are separate arrays, so a case holds a plain address and a size in bytes,
        // which is all that memset needs to blank every entry.
        void* list;
        size_t size;
        bool defaultMessage; // the new location's priority "3" is missing from its list
    } cases[] = {
        {"no location statuses", g_SystemSettings.aLocationStatuses,
         sizeof g_SystemSettings.aLocationStatuses, false},
        {"no priorities", g_SystemSettings.aPriorities, sizeof g_SystemSettings.aPriorities, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_SystemSettings = saved;
        std::memset(c.list, 0, c.size);
        WriteSettings();
        qvtest::ScriptedUi ui;
        // The same text serves a priority that is missing from its list. An empty status list
        // brings no message for a new location.
        if (c.defaultMessage)
            ui.ExpectMessage(QStringLiteral(
                "The status for this record does not exist, we have changed it to the default."));
        CLocationDlg dlg(1, QStringLiteral("NEW"), 0, -1);
        ASSERT_TRUE(dlg.InitDialog());
        // Moves away from the Contact page first, so its return to the front is the work of OnOK.
        dlg.Sheet()->setCurrentWidget(dlg.ReferencePage());
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(ui.beeps, std::vector<unsigned> {MB_ICONWARNING});
        EXPECT_EQ(dlg.Sheet()->currentWidget(), dlg.ContactPage());
        EXPECT_TRUE(StoredLocations().empty());
        EXPECT_TRUE(ui.Done());
    }
}

// A stored product that is no longer in the list is shown and kept. Replacing it with another
// unlisted text needs the right: without it the box goes back to "Retired box", with it "Typed
// box" stays and is stored.
TEST_F(LocationPagesTest, AProductOutsideTheListNeedsRight23ToBeReplacedByATypedOne)
{
    g_SystemSettings.bLocationProductList = 1;
    WriteSettings();
    CLocationRecord record = ActiveLocation("HQ");
    record.products[0] = {"Retired box", "RB-1"};
    ASSERT_EQ(AddLocation(record), 1);
    struct Case
    {
        uint8_t right23;
        const char* kept;
    } cases[] = {{0, "Retired box"}, {1, "Typed box"}};
    // The case without the right comes first, as it leaves the record unchanged and the second
    // case can start from "Retired box" again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right23);
        SetRight(23, c.right23);
        qvtest::ScriptedUi ui;
        auto dlg = OpenStored(1);
        auto* combo
            = dlg->ProductsPage()->Item<CFlatListCombo>(CLocationProductsDlg::kProductIds[0]);
        EXPECT_EQ(combo->currentText(), QStringLiteral("Retired box"));
        EXPECT_EQ(dlg->ProductsPage()->GetDlgItemText(CLocationProductsDlg::kSerialFirstId),
                  QStringLiteral("RB-1"));
        combo->setEditText(QStringLiteral("Typed box"));
        if (!c.right23)
            ui.ExpectMessage(QStringLiteral("You must select an item from the list"), IDOK, MB_OK);
        // The box checks typed text when it loses the focus. Calling the handler directly does
        // this without a visible window.
        combo->OnKillFocus();
        EXPECT_EQ(combo->currentText(), QString::fromLatin1(c.kept));
        dlg->OnOK();
        ASSERT_EQ(dlg->ModalResult(), IDOK);
        EXPECT_EQ(Stored(1).products[0].strProduct, c.kept);
        EXPECT_TRUE(ui.Done());
    }
}

// The path and the marker are changed in the viewer in both cases, and the Location dialog is
// ended with OK in both. The button that closes the viewer is thus the only reason for a different
// stored record.
TEST_F(LocationPagesTest, TheLocationMapTakesTheViewersPathAndMarkerOnlyOnOk)
{
    CLocationRecord record = ActiveLocation("HQ");
    record.strMap = "<2>old.png";
    record.strMapX = "40"; // MAPY empty: 0
    ASSERT_EQ(AddLocation(record), 1);
    std::filesystem::create_directories(env.dir / "PICS");
    QImage map(200, 150, QImage::Format_RGB32);
    map.fill(Qt::white);
    ASSERT_TRUE(map.save(QString::fromStdString((env.dir / "PICS" / "old.png").string())));
    struct Case
    {
        int button;
        const char* map;
        const char* x;
        const char* y;
    } cases[] = {{IDCANCEL, "<2>old.png", "40", ""}, {IDOK, "<2>new.png", "12", "34"}};
    qvtest::ScriptedUi ui;
    // Cancel is tried first: it leaves the record as it was, so the second case finds the same
    // path and marker.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto dlg = OpenStored(1);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* viewer = qobject_cast<CPictureViewerDlg*>(w);
                    viewer && viewer->isVisible()) {
                    shown = true;
                    EXPECT_EQ(viewer->m_nMode, CPictureViewerDlg::kModeLocationMap);
                    EXPECT_EQ(viewer->m_strPath, QStringLiteral("<2>old.png"));
                    EXPECT_EQ(viewer->Picture().m_nMarkerX, 40);
                    // An empty text counts as 0 for the marker, but after Cancel the stored text
                    // must still be empty and not "0".
                    EXPECT_EQ(viewer->Picture().m_nMarkerY, 0);
                    viewer->m_strPath = QStringLiteral("<2>new.png");
                    viewer->Picture().m_nMarkerX = 12;
                    viewer->Picture().m_nMarkerY = 34;
                    viewer->Item<QPushButton>(c.button)->click();
                    return;
                }
        });
        dlg->IdentificationPage()->OnLocationMap();
        ASSERT_TRUE(shown);
        dlg->OnOK();
        ASSERT_EQ(dlg->ModalResult(), IDOK);
        const CLocationRecord after = Stored(1);
        EXPECT_EQ(after.strMap, c.map);
        EXPECT_EQ(after.strMapX, c.x);
        EXPECT_EQ(after.strMapY, c.y);
    }
}

// Stores the location "HQ" and seven items, which become records 1 to 7 in the order listed, so E3
// is record 3 and E7 is record 7. The tests' record numbers rely on this order.
class LocationEquipmentTest : public LocationDlgFixture
{
protected:
    void SetUp() override
    {
        LocationDlgFixture::SetUp();
        g_SystemSettings.bUseEquipment = 1;
        WriteSettings();
        AddLocation("HQ");
        const FieldValues items[] = {
            {{"EQUIPID", "E1"}, {"USER", "@hq"}, {"TYPE", "PC"}, {"MODEL", "m2"}},
            {{"EQUIPID", "E2"}, {"USER", "@HQ2"}, {"TYPE", "PC"}},
            {{"EQUIPID", "E3"}, {"USER", "@HQ"}, {"TYPE", "Monitor"}, {"MODEL", "M1"}},
            {{"EQUIPID", "E4"}, {"USER", "HQ"}, {"TYPE", "Printer"}},
            {{"EQUIPID", "E5"}, {"USER", "@HQ"}, {"TYPE", "Desk"}},
            {{"EQUIPID", "E6"}, {"USER", "@Hq"}, {"TYPE", "laptop"}, {"MODEL", "a9"}},
            {{"EQUIPID", "E7"}, {"USER", "@HQ"}, {"TYPE", "Switch"}, {"MODEL", "s1"}},
        };
        // The last function marks the deleted rows. Counted from 0, row 4 is E5, which is assigned
        // to "@HQ" and would otherwise be listed.
        AppendRows(
            "CBEQUP", 7, [&](int i) { return items[i]; }, [](int i) { return i == 4; });
    }
    // The list is disabled until it is loaded, so tests that work with rows get their page from
    // here.
    CLocationEquipmentDlg* LoadedPage(CLocationDlg& dlg)
    {
        CLocationEquipmentDlg* page = dlg.EquipmentPage();
        EXPECT_NE(page, nullptr);
        page->OnLoad();
        return page;
    }
    // Reads one column from top to bottom, so a comparison checks the content and the order
    // together. Column 0 is the id, 1 the type and 2 the model.
    static QStringList RowTexts(QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(column);
        return texts;
    }
};

// The stored assignment is compared as a whole and without regard to capitals, so "@hq", "@HQ" and
// "@Hq" all belong to the location "HQ".
TEST_F(LocationEquipmentTest, LoadListsItemsOfTheWholeIdInAnyCase)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    CLocationEquipmentDlg* page = dlg->EquipmentPage();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->List()->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(CLocationEquipmentDlg::IDC_DELETE)->isEnabled());
    page->OnLoad();
    EXPECT_EQ(page->GetDlgItemText(CLocationEquipmentDlg::IDC_LOAD), QStringLiteral("Refresh"));
    // Not "@HQ2" (only begins like it), not the user "HQ", not a deleted item; reading order.
    EXPECT_EQ(RowTexts(page->List(), 0), (QStringList {"E1", "E3", "E6", "E7"}));
    EXPECT_TRUE(page->GetDlgItem(CLocationEquipmentDlg::IDC_DELETE)->isEnabled());
    // Add and Edit wait for the equipment dialog.
    EXPECT_FALSE(page->GetDlgItem(CLocationEquipmentDlg::IDC_ADD)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(CLocationEquipmentDlg::IDC_EDIT)->isEnabled());
    // A new location lists nothing.
    CLocationDlg fresh(1, QStringLiteral("HQ9"), 0, -1);
    ASSERT_TRUE(fresh.InitDialog());
    EXPECT_EQ(LoadedPage(fresh)->List()->topLevelItemCount(), 0);
}

// The rows are deleted in the table as soon as the question is answered with Yes, so cancelling
// the Location dialog afterwards does not bring them back. One selected row gets the question in
// the singular.
TEST_F(LocationEquipmentTest, ThreeRowsGoAfterOnePluralQuestionAndAtOnce)
{
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    CLocationEquipmentDlg* page = LoadedPage(*dlg);
    ui.ExpectMessage(QStringLiteral("Please select a record to delete."), IDOK,
                     MB_OK | MB_ICONINFORMATION);
    page->OnDelete();
    // Rows 0, 1 and 3 of the list are E1, E3 and E7, stored as records 1, 3 and 7. Row 2 is E6,
    // which has to survive.
    for (int row : {0, 1, 3})
        page->List()->topLevelItem(row)->setSelected(true);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    page->OnDelete();
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(RowTexts(page->List(), 0), QStringList {"E6"});
    dlg->OnCancel();
    for (auto [recNo, deleted] : {std::pair {1L, true}, {3L, true}, {6L, false}, {7L, true}}) {
        CEquipmentRecord record;
        ASSERT_EQ(g_CBEQUP().LoadRecord(recNo, record), 1);
        EXPECT_EQ(record.bDeleted != 0, deleted) << recNo;
    }
    // The page can still be used after OnCancel because the test owns the dialog until it ends.
    // Row 0 is now E6.
    page->List()->topLevelItem(0)->setSelected(true);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this record?"), IDNO);
    page->OnDelete();
    EXPECT_EQ(page->List()->topLevelItemCount(), 1);
    EXPECT_TRUE(ui.Done());
}

// The sort column and direction belong to the class and not to one page, so they carry over to the
// next Location dialog. The fixture's TearDown resets them for the next test.
TEST_F(LocationEquipmentTest, ClicksAlternateTheSortAndEveryLocationDialogSharesIt)
{
    qvtest::ScriptedUi ui;
    {
        auto dlg = OpenStored(1);
        CLocationEquipmentDlg* page = LoadedPage(*dlg);
        struct Step
        {
            int column;
            QStringList models;
        } steps[] = {
            {2, {"M1", "a9", "m2", "s1"}}, // capitals before small letters
            {2, {"s1", "m2", "a9", "M1"}},
            {2, {"M1", "a9", "m2", "s1"}},
        };
        // The first click on a column sorts upwards, and each further click on it turns the
        // direction round.
        for (const Step& step : steps) {
            page->OnColumnClick(step.column);
            EXPECT_EQ(RowTexts(page->List(), 2), step.models);
        }
    }
    // The next dialog's first click on the same column goes on from the shared state.
    auto next = OpenStored(1);
    CLocationEquipmentDlg* page = LoadedPage(*next);
    // Loading does not apply the shared sort: the rows stand in reading order until a column is
    // clicked.
    EXPECT_EQ(RowTexts(page->List(), 0), (QStringList {"E1", "E3", "E6", "E7"}));
    // The first dialog stopped after an upward sort, so this click, the fourth on the column in
    // all, sorts downwards.
    page->OnColumnClick(2);
    EXPECT_EQ(RowTexts(page->List(), 2), (QStringList {"s1", "m2", "a9", "M1"}));
    page->OnColumnClick(1); // another column: ascending
    EXPECT_EQ(RowTexts(page->List(), 1), (QStringList {"Monitor", "PC", "Switch", "laptop"}));
}

// An opener that only records its requests takes the place of the Equipment dialog. Add passes on
// the location's id, and Edit the record numbers of the selected rows.
TEST_F(LocationEquipmentTest, AddAndEditGoThroughTheEquipmentDialogOpener)
{
    std::vector<EquipmentDialogRequest> requests;
    // The function refers to the local vector, so it must not stay registered after the test; the
    // fixture's TearDown replaces it with an empty one.
    RegisterEquipmentDialogOpener([&](QWidget*, const EquipmentDialogRequest& request) {
        requests.push_back(request);
        return IDOK;
    });
    qvtest::ScriptedUi ui;
    {
        CLocationDlg fresh(1, QStringLiteral("NEW"), 0, -1);
        ASSERT_TRUE(fresh.InitDialog());
        ui.ExpectMessage(QStringLiteral("Record must be saved first."));
        LoadedPage(fresh)->OnAdd();
    }
    auto dlg = OpenStored(1);
    CLocationEquipmentDlg* page = LoadedPage(*dlg);
    EXPECT_TRUE(page->GetDlgItem(CLocationEquipmentDlg::IDC_ADD)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(CLocationEquipmentDlg::IDC_EDIT)->isEnabled());
    ui.ExpectMessage(QStringLiteral("Please select one or more pieces of equipment"));
    page->OnEdit();
    page->OnAdd();
    page->List()->topLevelItem(1)->setSelected(true);
    page->List()->topLevelItem(3)->setSelected(true);
    page->OnEdit();
    // Four calls led to two requests: Add on the unsaved location and Edit without a selection
    // ended in their messages.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].bAddNew);
    EXPECT_EQ(requests[0].strAssignLocation, "HQ");
    EXPECT_TRUE(requests[0].strAssignUser.empty());
    // Rows 1 and 3 are E3 and E7, passed on as records 3 and 7 in list order.
    EXPECT_EQ(requests[1].recordNumbers, (std::vector<long> {3, 7}));
    // The list is not reloaded afterwards.
    EXPECT_EQ(page->List()->topLevelItemCount(), 4);
    EXPECT_TRUE(ui.Done());

    // At level -1 none of the rights is held. The page was opened with every right, so the three
    // messages show that the rights are checked again at each command.
    g_nCurSecurityLevel = -1;
    ui.ExpectMessage(
          QStringLiteral("Your security level does not allow adding or editing Equipment."), IDOK,
          MB_OK | MB_ICONERROR)
        .ExpectMessage(
            QStringLiteral("Your security level does not allow adding or editing Equipment."), IDOK,
            MB_OK | MB_ICONERROR)
        .ExpectMessage(
            QStringLiteral("Your security level does not allow Equipment to be deleted."), IDOK,
            MB_OK | MB_ICONERROR);
    page->OnAdd();
    page->OnEdit();
    page->OnDelete();
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_TRUE(ui.Done());
}

// A double click leads to the same request as Edit: row 2 is E6, so record 6 is passed on.
TEST_F(LocationEquipmentTest, ADoubleClickOnARowEditsTheSelectedRows)
{
    std::vector<EquipmentDialogRequest> requests;
    RegisterEquipmentDialogOpener([&](QWidget*, const EquipmentDialogRequest& request) {
        requests.push_back(request);
        return IDOK;
    });
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    CLocationEquipmentDlg* page = LoadedPage(*dlg);
    QTreeWidget* list = page->List();
    // Emitting the signal by hand does not select the row as a real double click would, so the row
    // is selected first.
    list->topLevelItem(2)->setSelected(true);
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(2), 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].bAddNew);
    EXPECT_EQ(requests[0].recordNumbers, std::vector<long> {6});
    EXPECT_TRUE(ui.Done());
}

// Fills the pages, saves a picture of each and checks that the file can be read as an image. What
// the pictures show is not compared.
TEST_F(LocationEquipmentTest, EveryPageRenders)
{
    g_SystemSettings.bLocationProductList = 1;
    g_SystemSettings.bSimpleBilling = 1;
    g_SystemSettings.bUseLocationMap = 1;
    WriteSettings();
    CFieldHelper helper;
    // The Other page needs a labelled field to appear. With this label and the switches above, all
    // seven pages are present.
    ASSERT_EQ(helper.SetUDFLabel(3700, kUdfKindLocation, "Site Code"), 1);
    // Starts from the stored record, so the id, the status and the priority remain valid when it
    // is saved again.
    CLocationRecord record = Stored(1);
    record.strCompany = "Head Office";
    record.strAddress1 = "1 Market Square";
    record.strCity = "Springfield";
    record.strContact = "Ann Baker";
    record.strPhone = "555-0100";
    record.strComment = "Reception on the ground floor";
    record.products[0] = {"File server", "FS-01"};
    record.billing.nTCurBal = 480;
    record.billing.strChargedBy = "H";
    record.billing.strBillgRate = "60";
    record.udf.UDFS[0] = "SPR-01";
    record.strAttach[0] = "<1>floor plan.pdf";
    record.bChanged = 1;
    ASSERT_EQ(g_CBLoc().SaveRecord(1, record), 1);
    qvtest::ScriptedUi ui;
    auto dlg = OpenStored(1);
    // Loads the equipment list first, so that its picture shows rows and not a disabled list.
    LoadedPage(*dlg);
    ASSERT_EQ(dlg->Sheet()->count(), 7);
    for (int i = 0; i < dlg->Sheet()->count(); ++i) {
        dlg->Sheet()->setCurrentIndex(i);
        const QString name = QStringLiteral("LocationDlgPage%1").arg(dlg->Sheet()->tabText(i));
        const auto shot = qvtest::SaveScreenshot(dlg.get(), name);
        EXPECT_FALSE(QImage(QString::fromStdString(shot.string())).isNull()) << name.toStdString();
    }
    dlg->Sheet()->setCurrentIndex(0);
}

} // namespace

namespace {

// In this mode a caption that can be renamed is a CFieldLabel. In the list below, 2131 on the
// Reference page is the one caption that is not.
TEST_F(LocationPagesTest, FieldNameModeRenamesTheCaptionsButNotTheWebPassword)
{
    // This switch is global and is set before the dialog is opened; the fixture's TearDown puts it
    // back to 0.
    g_bEditFieldNames = 1;
    // The Products page has to be present, because one of the captions checked below stands on it.
    g_SystemSettings.bLocationProductList = 1;
    WriteSettings();
    qvtest::ScriptedUi ui;
    CLocationDlg dlg(1, QStringLiteral("NEW"), 0, -1);
    ASSERT_TRUE(dlg.InitDialog());
    ASSERT_NE(dlg.Instructions(), nullptr);
    struct Caption
    {
        QWidget* window;
        int id;
        bool renameable;
    } captions[] = {
        {&dlg, CLocationDlg::IDC_CODE_CAPTION, true},
        {&dlg, CLocationDlg::IDC_KEY_CAPTION, true},
        {dlg.IdentificationPage(), 2101, true},
        {dlg.IdentificationPage(), 2124, true},
        {dlg.ContactPage(), 2111, true},
        {dlg.ContactPage(), 2115, true},
        {dlg.ProductsPage(), 2123, true},
        {dlg.ReferencePage(), 2131, false},
    };
    for (const Caption& c : captions) {
        // The cast requires every window in the table to be a CDialog, which holds for the dialog
        // itself and for its pages.
        auto* page = static_cast<CDialog*>(c.window);
        // The control is looked up without its type first, so a null result in the next check
        // means a caption of another type and not a missing one.
        EXPECT_NE(page->GetDlgItem(c.id), nullptr) << c.id;
        EXPECT_EQ(page->Item<CFieldLabel>(c.id) != nullptr, c.renameable) << c.id;
    }
    dlg.OnCancel();
    // Cancelling the Location dialog also puts the instructions window away.
    EXPECT_FALSE(dlg.Instructions()->isVisible());
}

} // namespace
