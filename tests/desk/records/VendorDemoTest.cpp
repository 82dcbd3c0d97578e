// The Vendor dialog from the demo directory, as the desk program starts it: the frame's Add
// Vendor opens an empty vendor, and Dell opened through the opener the equipment pages and the
// History Event dialog use shows every page with the demo's details, without a single box.
#include "CEmbeddedSheet.h"
#include "CMainFrame.h"
#include "CReferencePages.h"
#include "CSearchDlg.h"
#include "CVendorDlg.h"
#include "CVendorPages.h"
#include "CommandBars.h"
#include "DemoDesk.h"
#include "ModalSteps.h"
#include "Screenshot.h"
#include "SearchOpeners.h"
#include "VendorDialogInstall.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The demo desk with the vendor dialog installed. It hands its base two functions, one that
// registers the dialog and one that takes the registration away, so the tests need no cleanup of
// their own.
struct VendorDemoDesk : DemoDesk
{
    VendorDemoDesk()
        : DemoDesk(InstallVendorDialog, [] { RegisterSearchOpener(SearchKind::Vendors, {}); })
    { }
};

// Runs `check` on the shown Vendor dialog, then cancels it.
void WhenVendorShown(std::function<void(CVendorDlg&)> check, bool& shown)
{
    // The check runs later, when the dialog is up, so it is moved into the step. The flag is held
    // by reference and has to outlive the dialog.
    WhenModalThenCancel<CVendorDlg>([check = std::move(check), &shown](CVendorDlg& dialog) {
        // Set before the check, so the flag tells whether the dialog appeared even if the check
        // stops early.
        shown = true;
        check(dialog);
    });
}

TEST(VendorDemo, TheFramesAddVendorOpensAnEmptyVendor)
{
    VendorDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QAction* add = desk.app.MainFrame()->Bars().Action(ID_FRAME_ADD_VENDOR);
    ASSERT_NE(add, nullptr);
    // Brings the action's enabled state up to date before it is read and triggered.
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(add->isEnabled());
    bool shown = false;
    WhenVendorShown(
        [](CVendorDlg& dialog) {
            EXPECT_FALSE(dialog.Item<QLineEdit>(CVendorDlg::IDC_NAME)->isReadOnly());
            EXPECT_TRUE(dialog.GetDlgItemText(CVendorDlg::IDC_NAME).isEmpty());
            EXPECT_EQ(dialog.Sheet()->count(), 4);
            // The dialog is to start on the first of its four pages.
            EXPECT_EQ(dialog.Sheet()->currentIndex(), 0);
        },
        shown);
    // Returns only after the dialog has been cancelled, so the flag can be judged on the next
    // line.
    add->trigger();
    // Without this, a dialog that never appeared would leave the expectations inside the step
    // unrun and the test would pass.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(VendorDemo, DellShowsItsDetailsOnEveryPage)
{
    VendorDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    ASSERT_TRUE(HasSearchOpener(SearchKind::Vendors));
    bool shown = false;
    WhenVendorShown(
        [](CVendorDlg& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(CVendorDlg::IDC_NAME), QStringLiteral("Dell"));
            EXPECT_EQ(dialog.GetDlgItemText(CVendorDlg::IDC_VENDOR_ID), QStringLiteral("V-0001"));
            EXPECT_EQ(
                dialog.IdentificationPage()->GetDlgItemText(CVendorIdentificationDlg::IDC_CITY),
                QStringLiteral("Round Rock"));
            EXPECT_EQ(dialog.StatusPage()->GetDlgItemText(CVendorStatusDlg::IDC_STATUS),
                      QStringLiteral("Preferred supplier"));
            EXPECT_TRUE(
                dialog.StatusPage()->Item<QCheckBox>(CVendorStatusDlg::IDC_MAKER)->isChecked());
            EXPECT_FALSE(
                dialog.StatusPage()->Item<QCheckBox>(CVendorStatusDlg::IDC_LEASING)->isChecked());
            // The events that name Dell: the front desk PC's repair and maintenance.
            dialog.ReferencePage()->OnLoad();
            // Counted after the page's OnLoad(), which is called by hand because the page has not
            // been turned to yet.
            EXPECT_EQ(dialog.ReferencePage()->HistoryList()->topLevelItemCount(), 2);
            // A failed ASSERT here leaves only the lambda; the dialog is still cancelled
            // afterwards and the test goes on.
            ASSERT_NE(dialog.UDFPage(), nullptr);
            EXPECT_EQ(dialog.UDFPage()->GetDlgItemText(3700), QStringLiteral("DL-448812"));
            // Each page is brought to the front before its picture is taken. The tab's text goes
            // into the file name, so the pictures of differently titled pages do not overwrite
            // each other.
            for (int i = 0; i < dialog.Sheet()->count(); ++i) {
                dialog.Sheet()->setCurrentIndex(i);
                EXPECT_FALSE(
                    qvtest::SaveScreenshot(
                        &dialog, QStringLiteral("DemoVendorDlg%1").arg(dialog.Sheet()->tabText(i)))
                        .empty());
            }
        },
        shown);
    // Asks for record 1 and leaves the other members at their defaults, so it is a plain request
    // to open a stored vendor.
    SearchOpenRequest request;
    request.recordNumbers = {1};
    // IDCANCEL is the expected result because the queued step cancels the dialog after its checks.
    EXPECT_EQ(OpenSearchRecord(SearchKind::Vendors, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(VendorDemo, TheFramesEditVendorBrowsesTheVendors)
{
    VendorDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QAction* edit = desk.app.MainFrame()->Bars().Action(ID_FRAME_EDIT_VENDOR);
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(edit->isEnabled());
    bool shown = false;
    // A zero timer fires once an event loop runs, here the one the Search dialog starts. It must
    // be queued before the trigger, which does not return while that dialog is open.
    QTimer::singleShot(0, [&] {
        // Qt lists hidden top-level windows as well, so both the type and the visibility are
        // tested to find the dialog in use.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* search = qobject_cast<CSearchDlg*>(w); search && search->isVisible()) {
                shown = true;
                EXPECT_EQ(search->Kind(), SearchKind::Vendors);
                EXPECT_EQ(search->m_bBrowse, 1);
                EXPECT_EQ(search->List()->model()->rowCount(), 3);
                // Cancelling lets the blocked trigger return. The return after it skips the
                // failure below and stops the walk through the windows.
                search->OnCancel();
                return;
            }
        // Reached only when no visible Search dialog was among the windows, which names the reason
        // more clearly than the flag alone.
        ADD_FAILURE() << "no Search dialog";
    });
    edit->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

} // namespace
