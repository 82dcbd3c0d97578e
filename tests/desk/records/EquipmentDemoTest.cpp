// The equipment dialog from the demo directory, as the desk program starts it: the frame's Add
// Equipment opens it with one new item, and the demo's items opened through the search's opener
// show their pages and components, and the components their own dialog, without a single box.
#include "CBEqHist.h"
#include "CComponentDlg.h"
#include "CEmbeddedSheet.h"
#include "CEquipmentDlg.h"
#include "CMainFrame.h"
#include "CReferencePages.h"
#include "DemoDesk.h"
#include "EquipmentDialogInstall.h"
#include "EquipmentDialogOpener.h"
#include "Screenshot.h"
#include "SearchOpeners.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Hands the equipment dialog's install and uninstall functions to DemoDesk. The tests below then
// reach the dialog through the frame's action or an opener and do not construct it themselves, so
// a lost registration shows up as a failure.
struct EquipmentDemoDesk : DemoDesk
{
    EquipmentDemoDesk() : DemoDesk(InstallEquipmentDialog, UninstallEquipmentDialog) { }
};

// Runs `check` on the equipment dialog once it shows, then cancels it.
void WhenEquipmentDialogShows(std::function<void(CEquipmentDlg&)> check)
{
    // Call this before the action or opener that shows the dialog: that call returns only once the
    // dialog has ended, so the timer has to be queued already and fires inside the dialog's event
    // loop. The callback is copied into the timer because this function returns first; whatever
    // the callback captures by reference must live until the dialog closes.
    QTimer::singleShot(0, [check] {
        // Qt lists hidden windows among the top-level widgets too, hence the visibility test
        // beside the cast.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CEquipmentDlg*>(w); dialog && dialog->isVisible()) {
                // A failed ASSERT inside the callback leaves just the callback, so the Cancel
                // click below still ends the dialog.
                check(*dialog);
                dialog->Item<QPushButton>(IDCANCEL)->click();
                return;
            }
        // Without this, a dialog that did not show would skip the checks and the test could pass.
        ADD_FAILURE() << "no equipment dialog";
    });
}

TEST(EquipmentDemo, TheFramesAddEquipmentOpensOneNewItem)
{
    EquipmentDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QAction* add = desk.app.MainFrame()->Bars().Action(ID_FRAME_ADD_EQUIPMENT);
    // Brings the action's enabled state up to date before it is read; a disabled action would
    // ignore trigger() below.
    desk.app.MainFrame()->Bars().UpdateCommands();
    ASSERT_TRUE(add->isEnabled());
    // trigger() has no result to compare, so this flag is the proof that the checks ran.
    bool shown = false;
    WhenEquipmentDialogShows([&](CEquipmentDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.RowCount(), 1);
        EXPECT_EQ(dialog.CurrentRecord().bNew, 1);
        EXPECT_TRUE(dialog.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
    });
    // Blocks until the queued callback has cancelled the dialog, so the flag can be read on the
    // next line.
    add->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(EquipmentDemo, TheFrontDeskPcShowsEveryPageAndItsComponents)
{
    EquipmentDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    // Both registrations are checked up front, so a missing one fails here by name and not as a
    // dialog that did not show.
    ASSERT_TRUE(HasSearchOpener(SearchKind::Equipment));
    ASSERT_TRUE(HasEquipmentDialogOpener());
    WhenEquipmentDialogShows([](CEquipmentDlg& dialog) {
        ASSERT_EQ(dialog.RowCount(), 2);
        EXPECT_EQ(dialog.List()->topLevelItem(0)->text(0), QStringLiteral("PC-0001"));
        EXPECT_EQ(dialog.CurrentRecord().strDesc, "Front desk PC");
        ASSERT_NE(dialog.UDFPage(), nullptr);
        EXPECT_EQ(dialog.UDFPage()->GetDlgItemText(3700), QStringLiteral("AT-20417"));
        // The components are listed on demand; before this call the list has no rows to count.
        dialog.ComponentsPage()->OnLoad();
        EXPECT_EQ(dialog.ComponentsPage()->List()->topLevelItemCount(), 2);
        // A page has to be the current tab to appear in the shot. The tab's caption ends the file
        // name, which keeps the shots of different tabs apart.
        for (int i = 0; i < dialog.Sheet()->count(); ++i) {
            dialog.Sheet()->setCurrentIndex(i);
            qvtest::SaveScreenshot(
                &dialog, QStringLiteral("DemoEquipmentDlg%1").arg(dialog.Sheet()->tabText(i)));
        }
        // Cancel stores the current tab in the technician's profile and the next equipment dialog
        // opens on it, so the loop's last tab is not left behind.
        dialog.Sheet()->setCurrentIndex(0);
    });
    SearchOpenRequest request;
    // The numbers become rows in this order: record 1 is row 0, PC-0001, and is the row shown
    // first.
    request.recordNumbers = {1, 2};
    // The opener returns the button that ended the dialog, here the Cancel clicked by the queued
    // callback.
    EXPECT_EQ(OpenSearchRecord(SearchKind::Equipment, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(EquipmentDemo, ThePrinterAndTheFrontDeskPcShowTheirGuideAndHistoryOnTheReferencePage)
{
    EquipmentDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    WhenEquipmentDialogShows([](CEquipmentDlg& dialog) {
        ASSERT_EQ(dialog.RowCount(), 2);
        CEquipmentReferenceDlg* page = dialog.ReferencePage();
        dialog.Sheet()->setCurrentWidget(page);
        // PC-0001: its three events, newest first, one without a technician.
        page->OnLoad();
        // The same list widget is read again after the row changes, so the page must refill it and
        // not replace it.
        QTreeWidget* list = page->HistoryList();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("09/15/2025 10:00 AM"));
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("* Unassigned *"));
        EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("Dell"));
        // With three events, newest first, index 2 is the oldest one: the item's own addition.
        EXPECT_EQ(list->topLevelItem(2)->text(3), QStringLiteral("Added"));
        // PRN-0001: the printer guide from the shelf, and its two events.
        dialog.SelectRow(1);
        // The guide's path is read straight after the row change, before OnLoad: it belongs to the
        // item's fields, while the history list is loaded by its own call.
        EXPECT_EQ(page->GetDlgItemText(CEquipmentReferenceDlg::kPathIds[0]),
                  QStringLiteral("<Quorvane Attachment's Directory>Manuals\\Printer guide.txt"));
        // isVisibleTo asks whether the button would show along with its page, whatever the state
        // of the windows around them.
        EXPECT_TRUE(page->GetDlgItem(CHistoryReference::kOpenIds[0])->isVisibleTo(page));
        page->OnLoad();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(4), QStringLiteral("Cleared a paper jam in tray 2"));
        qvtest::SaveScreenshot(&dialog, QStringLiteral("DemoEquipmentDlgReferenceLoaded"));
    });
    SearchOpenRequest request;
    request.recordNumbers = {1, 5}; // PC-0001 and PRN-0001
    EXPECT_EQ(OpenSearchRecord(SearchKind::Equipment, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(desk.ui.messages.empty());
}

TEST(EquipmentDemo, AnItemAddedFromAnnBakersPageIsHersWithItsEvent)
{
    EquipmentDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    bool shown = false;
    // The helper above cancels the dialog, so this test queues its own callback, which ends with
    // OK to get the item stored.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CEquipmentDlg*>(w); dialog && dialog->isVisible()) {
                shown = true;
                CEquipmentIdentificationDlg* page = dialog->IdentificationPage();
                EXPECT_EQ(page->GetDlgItemText(CEquipmentIdentificationDlg::IDC_ASSIGNED),
                          QStringLiteral("User Name: Ann Baker"));
                // The id is set by hand so that the lookup after the save has a fixed key,
                // whatever the dialog proposed.
                page->SetDlgItemText(CEquipmentIdentificationDlg::IDC_EQUIPID,
                                     QStringLiteral("KB-0001"));
                dialog->Item<QPushButton>(IDOK)->click();
                return;
            }
        ADD_FAILURE() << "no equipment dialog";
    });
    EquipmentDialogRequest request;
    request.bAddNew = true;
    request.strAssignUser = "Ann Baker";
    EXPECT_EQ(OpenEquipmentDialog(desk.app.MainFrame(), request), IDOK);
    EXPECT_TRUE(shown);
    CEquipmentRecord added;
    // The table is asked after the dialog has closed, so the record comes from the save and not
    // from the dialog's working copy.
    ASSERT_EQ(g_CBEQUP().FindAndLoad("KB-0001", added), 1);
    EXPECT_EQ(added.assign.ToStored(), "Ann Baker");
    bool eventFound = false;
    // Walks the history by record number from 1 and stops at the first number that does not load.
    for (long n = 1;; ++n) {
        CEquipHistoryRecord event;
        if (!g_CBEqHist().LoadRecord(n, event))
            break;
        // One event has to match on all four fields at once; the demo's other events do not
        // matter, and a match found earlier is kept.
        eventFound = eventFound
            || (event.strEquipID == "KB-0001" && event.strEventType == "Added"
                && event.strDesc == "User Name: Ann Baker" && event.strTechID == "JD");
    }
    EXPECT_TRUE(eventFound);
    EXPECT_TRUE(desk.ui.messages.empty());
}

// The visible dialog of type T, or null.
template<class T> T* ShownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(ComponentDemo, TheFrontDeskPcsComponentsOpenInTheComponentDialog)
{
    EquipmentDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    ASSERT_TRUE(HasSearchOpener(SearchKind::Components));
    // Filled inside the callbacks and compared after both dialogs have closed.
    int componentRows = 0;
    QStringList types;
    // Two callbacks nest here: this one runs in the equipment dialog's event loop, the inner one
    // in that of the component dialog opened from it.
    QTimer::singleShot(0, [&] {
        auto* equipment = ShownDialog<CEquipmentDlg>();
        ASSERT_NE(equipment, nullptr);
        CEquipmentComponentsDlg* page = equipment->ComponentsPage();
        EXPECT_TRUE(page->GetDlgItem(CEquipmentComponentsDlg::IDC_ADD)->isEnabled());
        page->OnLoad();
        // OnEdit opens the selected components, so selecting both gives the component dialog two
        // rows.
        page->List()->selectAll();
        // Queued before OnEdit, which does not return until the component dialog is closed.
        QTimer::singleShot(0, [&] {
            auto* components = ShownDialog<CComponentDlg>();
            ASSERT_NE(components, nullptr);
            componentRows = components->RowCount();
            auto* type = components->Item<QComboBox>(CComponentDlg::IDC_TYPE);
            for (int i = 0; i < type->count(); ++i)
                types << type->itemText(i);
            // The type box has to show the type of the first row, which is the component the
            // dialog opens on.
            EXPECT_EQ(type->currentText(), components->List()->topLevelItem(0)->text(1));
            qvtest::SaveScreenshot(components, QStringLiteral("DemoComponentDlg"));
            components->Item<QPushButton>(IDCANCEL)->click();
        });
        page->OnEdit();
        // Comes after OnEdit has returned, so the inner dialog is gone before its parent is
        // cancelled.
        equipment->Item<QPushButton>(IDCANCEL)->click();
    });
    SearchOpenRequest request;
    request.recordNumbers = {1};
    EXPECT_EQ(OpenSearchRecord(SearchKind::Equipment, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_EQ(componentRows, 2);
    EXPECT_TRUE(types.contains(QStringLiteral("Memory")));
    EXPECT_TRUE(types.contains(QStringLiteral("Disk")));
    EXPECT_TRUE(desk.ui.messages.empty());
}

} // namespace
