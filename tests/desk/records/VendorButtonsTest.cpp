// The vendor buttons beside a vendor field: the stored vendor of that name opens for editing, with
// the right to edit vendors; the equipment pages' caption buttons and the History Event dialog's
// Vendor button both go that way.
#include "CHistoryEventDlg.h"
#include "CVendorDlg.h"
#include "EquipmentDlgFixture.h"
#include "ModalSteps.h"
#include "ScriptedUi.h"
#include "SearchOpeners.h"
#include "TestSupport.h"
#include "VendorDialogInstall.h"

#include <QPushButton>

#include <vector>

namespace {

constexpr const char* kNoVendorRight
    = "Your security level does not allow adding or editing Vendors.";
// The index of the vendor right within a security level's abRights.
constexpr int kRightEditVendors = 16;

// Fills the vendor table and registers an opener that records each request instead of showing a
// dialog, so a test can tell which vendor a button asked for. Each test starts with its own empty
// list of requests.
class VendorButtonsTest : public EquipmentDlgFixture
{
protected:
    void SetUp() override
    {
        EquipmentDlgFixture::SetUp();
        // Record 1 Acme, 2 Gone (deleted), 3 Beta.
        const char* names[] = {"Acme", "Gone", "Beta"};
        AppendRows(
            "CBVEND", 3,
            [&](int i) {
                return FieldValues {{"NAME", names[i]}};
            },
            [](int i) { return i == 1; });
        // The opener captures this, so it must not stay registered beyond the test object;
        // TearDown removes it.
        RegisterSearchOpener(SearchKind::Vendors,
                             [this](QWidget*, const SearchOpenRequest& request) {
                                 requests.push_back(request);
                                 // Reported as if the vendor dialog had been closed with OK, which
                                 // is the result OpenStoredVendor passes on.
                                 return IDOK;
                             });
    }
    void TearDown() override
    {
        // An empty function takes the opener away again.
        RegisterSearchOpener(SearchKind::Vendors, {});
        // The settings are global, so a right withdrawn by a test is granted again before the base
        // fixture is taken down.
        SetVendorRight(1);
        EquipmentDlgFixture::TearDown();
    }
    void SetVendorRight(uint8_t granted)
    {
        g_SystemSettings.aSecurityLevels[0].abRights[kRightEditVendors] = granted;
        WriteSettings();
    }
    // The record numbers each open asked for.
    std::vector<long> Opened() const
    {
        std::vector<long> numbers;
        for (const SearchOpenRequest& request : requests) {
            // Checked here so that every test reading the numbers also confirms that each request
            // edits one existing vendor and neither adds nor copies.
            EXPECT_EQ(request.bNew, 0);
            EXPECT_EQ(request.bCopy, 0);
            EXPECT_EQ(request.recordNumbers.size(), 1u);
            // 0 stands for a request without a record, since front() must not be called on an
            // empty vector. It matches none of the vendors, whose numbers start at 1.
            numbers.push_back(request.recordNumbers.empty() ? 0 : request.recordNumbers.front());
        }
        return numbers;
    }

    std::vector<SearchOpenRequest> requests;
};

TEST_F(VendorButtonsTest, OnlyAStoredVendorOpensAndOnlyWithTheRight)
{
    // Beta is expected as 3 and not 2, because the deleted Gone keeps its place in the table. The
    // last two cases fix the order of the checks: the vendor is looked up first, and the right
    // matters only once it is found.
    struct Case
    {
        const char* name;
        uint8_t right;
        std::vector<long> opened;
        bool refused;
    } cases[] = {
        {"", 1, {}, false},      {"Nobody", 1, {}, false},
        {"Gone", 1, {}, false}, // deleted vendors are not found
        {"ACME", 1, {}, false}, // names compare exactly
        {"Beta", 1, {3}, false}, {"Acme", 1, {1}, false},
        {"Beta", 0, {}, true},   {"Nobody", 0, {}, false}, // no vendor: no question of rights
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " right " + std::to_string(c.right));
        // All cases share one list, so it is emptied before each.
        requests.clear();
        SetVendorRight(c.right);
        qvtest::ScriptedUi ui;
        if (c.refused)
            ui.ExpectMessage(QString::fromLatin1(kNoVendorRight), IDOK, MB_OK | MB_ICONERROR);
        // The result is 0 whenever nothing was opened, whether the name was not found or the right
        // was missing.
        EXPECT_EQ(OpenStoredVendor(nullptr, c.name), c.opened.empty() ? 0 : IDOK);
        EXPECT_EQ(Opened(), c.opened);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(VendorButtonsTest, TheHistoryEventsVendorButtonOpensTheVendorItsFieldNames)
{
    AppendRows("CBEQHIST", 1, [](int) {
        return FieldValues {{"EQUIPID", "E1"}, {"VENDOR", "Beta"}};
    });
    qvtest::ScriptedUi ui;
    CHistoryEventDlg dlg;
    // The event to show is handed over before InitDialog, which fills the vendor field from it.
    dlg.AddEventRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    auto* button = dlg.Item<QPushButton>(CHistoryEventDlg::IDC_VENDOR_BUTTON);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(Opened(), std::vector<long> {3});
    // An emptied field opens nothing.
    dlg.Item<QPushButton>(CHistoryEventDlg::IDC_CLEAR_VENDOR)->click();
    button->click();
    // The list is not cleared between the clicks, so the single 3 is still the first click's
    // request and the second added none.
    EXPECT_EQ(Opened(), std::vector<long> {3});
    EXPECT_TRUE(ui.Done());
}

TEST_F(VendorButtonsTest, TheEquipmentCaptionButtonsOpenTheVendorTheirEditNames)
{
    AppendRows("CBEQUP", 1, [](int) {
        return FieldValues {{"EQUIPID", "E1"}, {"MAKER", "Acme"}, {"SALESVENDR", "Beta"}};
    });
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg dlg;
    dlg.AddEquipmentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    using ID = CEquipmentIdentificationDlg;
    auto* maker = dlg.IdentificationPage()->Item<QPushButton>(ID::IDC_MAKER_CAPTION);
    ASSERT_TRUE(maker->isEnabled());
    maker->click();
    dlg.PurchasePage()->Item<QPushButton>(CEquipmentPurchaseDlg::IDC_SALES_CAPTION)->click();
    // The lessor's edit is empty.
    dlg.PurchasePage()->Item<QPushButton>(CEquipmentPurchaseDlg::IDC_LESSOR_CAPTION)->click();
    // The numbers follow the order of the clicks: Acme for the maker, then Beta for the sales
    // vendor. The outer parentheses keep the comma in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Opened(), (std::vector<long> {1, 3}));
    // Opening a vendor changes nothing of the item.
    EXPECT_FALSE(dlg.IsRowModified());
    EXPECT_TRUE(ui.Done());
}

TEST_F(VendorButtonsTest, TheVendorDialogOpensOnTheNamedVendor)
{
    // Installs the real vendor dialog over the recording opener that SetUp registered, so the
    // click goes all the way to the dialog.
    InstallVendorDialog();
    AppendRows("CBEQHIST", 1, [](int) {
        return FieldValues {{"EQUIPID", "E1"}, {"VENDOR", "Beta"}};
    });
    qvtest::ScriptedUi ui;
    CHistoryEventDlg dlg;
    dlg.AddEventRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    // Stays empty if no vendor dialog appears, so the comparison at the end fails in that case
    // too.
    QString shown;
    // Arranged before the click, because the click does not return until the modal dialog has been
    // closed. The step reads the name and then closes it.
    WhenModal<CVendorDlg>([&](CVendorDlg* vendor) {
        shown = vendor->GetDlgItemText(CVendorDlg::IDC_NAME);
        vendor->reject();
    });
    dlg.Item<QPushButton>(CHistoryEventDlg::IDC_VENDOR_BUTTON)->click();
    EXPECT_EQ(shown, QStringLiteral("Beta"));
    EXPECT_TRUE(ui.Done());
}

} // namespace
