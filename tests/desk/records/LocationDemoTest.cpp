// The Location dialog from the demo directory, as the desk program starts it: the frame's Add
// Location opens it, and the head office opened through the search's opener shows every page
// with the demo's details, map and equipment without a single box; its print preview draws the
// demo's location template.
#include "CEmbeddedSheet.h"
#include "CLocationDlg.h"
#include "CLocationEquipmentDlg.h"
#include "CLocationPages.h"
#include "CMainFrame.h"
#include "CPictureViewerDlg.h"
#include "CPrintViewDlg.h"
#include "CommandBars.h"
#include "LocationDemoDesk.h"
#include "ModalSteps.h"
#include "PrintTestUtil.h"
#include "Screenshot.h"
#include "SearchOpeners.h"

#include <QAction>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(LocationDemo, TheFramesAddLocationOpensAnEmptyLocation)
{
    LocationDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QAction* add = desk.app.MainFrame()->Bars().Action(ID_FRAME_ADD_LOCATION);
    // Refreshes the enabled states first, since the check below reads the action and not the rule
    // behind it.
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(add->isEnabled());
    bool shown = false;
    // The step is set up before the trigger, because trigger() does not return until the modal
    // dialog has closed.
    WhenModalThenCancel<CLocationDlg>([&](CLocationDlg& dialog) {
        shown = true;
        // A new location needs a code, so the field must accept input.
        EXPECT_FALSE(dialog.Item<QLineEdit>(CLocationDlg::IDC_CODE)->isReadOnly());
        EXPECT_EQ(dialog.Sheet()->count(), 7);
    });
    add->trigger();
    // The checks inside the step run only if the dialog appears. Without this flag, a command that
    // opened nothing would pass.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(LocationDemo, TheHeadOfficeShowsItsDetailsMapEquipmentAndAccount)
{
    LocationDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    // The desk's constructor arranges for the dialog's installation, which is what makes this
    // opener available. Without it, the call at the end would have nothing to open.
    ASSERT_TRUE(HasSearchOpener(SearchKind::Locations));
    WhenModalThenCancel<CLocationDlg>([](CLocationDlg& dialog) {
        EXPECT_EQ(dialog.GetDlgItemText(CLocationDlg::IDC_CODE), QStringLiteral("HQ"));
        EXPECT_EQ(dialog.IdentificationPage()->GetDlgItemText(9141),
                  QStringLiteral("Sarvello Head Office"));
        EXPECT_TRUE(dialog.IdentificationPage()
                        ->GetDlgItem(CLocationIdentificationDlg::IDC_MAP)
                        ->isEnabled());
        CLocationEquipmentDlg* equipment = dialog.EquipmentPage();
        // A failed assertion leaves just this lambda, so the test itself goes on to the checks
        // after the dialog.
        ASSERT_NE(equipment, nullptr);
        // Loads the page explicitly before its rows are counted, without first switching to its
        // tab.
        equipment->OnLoad();
        EXPECT_EQ(equipment->List()->topLevelItemCount(), 1);
        ASSERT_NE(dialog.BillingPage(), nullptr);
        EXPECT_EQ(dialog.BillingPage()->GetDlgItemText(CLocationBillingDlg::IDC_BALANCE),
                  QStringLiteral("360"));
        ASSERT_NE(dialog.UDFPage(), nullptr);
        EXPECT_EQ(dialog.UDFPage()->GetDlgItemText(3700), QStringLiteral("SPR-01"));
        // Brings each page to the front in turn, so that all of them are built and drawn; the
        // tab's text keeps the file names apart.
        for (int i = 0; i < dialog.Sheet()->count(); ++i) {
            dialog.Sheet()->setCurrentIndex(i);
            qvtest::SaveScreenshot(
                &dialog, QStringLiteral("DemoLocationDlg%1").arg(dialog.Sheet()->tabText(i)));
        }
        dialog.Sheet()->setCurrentIndex(0);
        // The map opens in the picture viewer with the marked room.
        WhenModalThenCancel<CPictureViewerDlg>([](CPictureViewerDlg& viewer) {
            EXPECT_TRUE(viewer.Picture().IsLoaded());
            EXPECT_EQ(viewer.Picture().m_nMarkerX, 190);
            qvtest::SaveScreenshot(&viewer, QStringLiteral("DemoLocationMap"));
        });
        dialog.IdentificationPage()->OnLocationMap();
    });
    SearchOpenRequest request;
    // Record 1 is the head office, HQ, in the demo data. The opener returns IDCANCEL because the
    // step closes the dialog that way.
    request.recordNumbers = {1};
    EXPECT_EQ(OpenSearchRecord(SearchKind::Locations, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(desk.ui.messages.empty());
}

// The demo's own location template: previewing the head office draws its name and address.
TEST(LocationDemo, TheHeadOfficePreviewsThroughTheDemosLocationTemplate)
{
    LocationDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QString previewText;
    bool previewed = false;
    WhenModalThenCancel<CLocationDlg>([&](CLocationDlg& dialog) {
        // This step gets no automatic Cancel: it has to close the preview itself, by the reject()
        // at its end, before the trigger below can return.
        WhenModal<CPrintViewDlg>([&](CPrintViewDlg* view) {
            previewed = true;
            view->resize(800, 700);
            EXPECT_FALSE(
                qvtest::SaveScreenshot(view, QStringLiteral("DemoLocationPrintPreview")).empty());
            auto* preview = qobject_cast<QPrintPreviewDialog*>(VpeWindowHandle(view->m_hDoc));
            const std::filesystem::path pdf = std::filesystem::path(desk.dataDir) / "location.pdf";
            // The document is written to a PDF while the preview is still open and its handle
            // valid; the text is then read back from that file.
            EXPECT_EQ(VpeWriteDoc(view->m_hDoc, QString::fromStdString(pdf.string())), 1);
            // Joins the pages and reduces each run of white space to one blank, so that line
            // breaks in the layout do not split the phrases searched for below.
            previewText = PdfPages(pdf).join(' ').simplified();
            if (preview)
                preview->reject();
            else
                ADD_FAILURE() << "no preview window";
        });
        QAction* action = dialog.Bars()->Action(CRecordDlg::ID_PRINT_PREVIEW);
        ASSERT_NE(action, nullptr);
        action->trigger();
    });
    SearchOpenRequest request;
    request.recordNumbers = {1};
    EXPECT_EQ(OpenSearchRecord(SearchKind::Locations, desk.app.MainFrame(), request), IDCANCEL);
    // Separates a preview that did not open from one that opened with the wrong text.
    EXPECT_TRUE(previewed);
    EXPECT_TRUE(previewText.contains(QStringLiteral("Sarvello Head Office")))
        << previewText.toStdString();
    EXPECT_TRUE(previewText.contains(QStringLiteral("Location: HQ"))) << previewText.toStdString();
    EXPECT_TRUE(previewText.contains(QStringLiteral("1 Market Square")))
        << previewText.toStdString();
    EXPECT_TRUE(desk.ui.messages.empty());
}

} // namespace
