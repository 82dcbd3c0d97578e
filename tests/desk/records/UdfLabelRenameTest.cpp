// In field-name editing mode a right-click on a label of a record's Other page renames that
// record kind's user-defined-field label, and no other kind's.
#include "CEditFieldNameDlg.h"
#include "CEquipmentPages.h"
#include "CFieldLabel.h"
#include "CLocationPages.h"
#include "CRecordUDFPage.h"
#include "CTechnicianPages.h"
#include "CVendorPages.h"
#include "ModalSteps.h"
#include "ScriptedUi.h"
#include "UserDlgFixture.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Runs the same right-click against the Other page of five record kinds. Each round resets one
// label id to "Old" under every kind bit, builds that round's page on its own, scripts the modal
// rename dialog, clicks the label and reads all five labels back. Labels outlive the page, so the
// reset is what keeps one round's "Renamed" out of the next.
constexpr int kFirstLabel = 3714;
constexpr int kKinds[]
    = {kUdfKindUser, kUdfKindLocation, kUdfKindEquipment, kUdfKindVendor, kUdfKindTechnician};

class UdfLabelRenameTest : public UserDlgFixture
{
protected:
    void TearDown() override
    {
        // The flag is global and must be cleared even when a fatal assertion ends the test early,
        // or later tests would build their dialogs in renaming mode.
        g_bEditFieldNames = 0;
        UserDlgFixture::TearDown();
    }
};

TEST_F(UdfLabelRenameTest, ARightClickRenamesThePagesOwnKindsLabel)
{
    struct Case
    {
        const char* name;
        int kindBit;
        std::function<std::unique_ptr<CRecordUDFPage>()> make;
    } cases[] = {
        {"user", kUdfKindUser, [] { return std::make_unique<CUserUDFDlg>(); }},
        {"location", kUdfKindLocation, [] { return std::make_unique<CLocationUDFDlg>(); }},
        {"equipment", kUdfKindEquipment, [] { return std::make_unique<CEquipmentUDFDlg>(); }},
        {"vendor", kUdfKindVendor, [] { return std::make_unique<CVendorUDFDlg>(); }},
        {"technician", kUdfKindTechnician, [] { return std::make_unique<CTechnicianUDFDlg>(); }},
    };
    g_bEditFieldNames = 1;
    CFieldHelper helper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind : kKinds)
            helper.SetUDFLabel(kFirstLabel, kind, "Old");
        qvtest::ScriptedUi ui;
        std::unique_ptr<CRecordUDFPage> page = c.make();
        page->InitPage();
        page->show();
        auto* label = page->Item<CFieldLabel>(kFirstLabel);
        ASSERT_NE(label, nullptr);
        // Set up before the click, because the rename dialog runs inside it.
        WhenModal<CEditFieldNameDlg>([](CEditFieldNameDlg* rename) {
            EXPECT_EQ(rename->GetDlgItemText(CEditFieldNameDlg::IDC_NAME), QStringLiteral("Old"));
            rename->SetDlgItemText(CEditFieldNameDlg::IDC_NAME, QStringLiteral("Renamed"));
            rename->OnOK();
        });
        QTest::mouseClick(label, Qt::RightButton);
        // In the vendor round only the vendor entry may read "Renamed"; the other four must still
        // read "Old".
        for (int kind : kKinds)
            EXPECT_EQ(helper.GetUDFLabel(kFirstLabel, kind), kind == c.kindBit ? "Renamed" : "Old")
                << "kind " << kind;
    }
}

} // namespace
