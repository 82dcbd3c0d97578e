// The Location and Equipment dialogs together on the demo directory, as the desk program joins
// them: the head office's Equipment page adds an item through the real Equipment dialog, lists it
// after a refresh with its "Added" event stored, and opens it again with Edit, without a box.
#include "CBEQUP.h"
#include "CBEqHist.h"
#include "CEquipmentDlg.h"
#include "CEquipmentPages.h"
#include "CLocationDlg.h"
#include "CLocationEquipmentDlg.h"
#include "Cp1252.h"
#include "LocationDemoDesk.h"
#include "ModalSteps.h"
#include "SearchOpeners.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Finds the first row whose first column holds exactly this id. It returns nullptr when there is
// none, so the caller checks the result before selecting the row.
QTreeWidgetItem* RowOf(QTreeWidget* list, const QString& id)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == id)
            return list->topLevelItem(i);
    return nullptr;
}

// Steps for a modal dialog are queued before the call that opens it. The outer steps run while
// OpenSearchRecord waits further down, and each inner block runs while the click that follows it
// waits.
TEST(LocationEquipmentDemo, TheHeadOfficeAddsListsAndEditsAnItemThroughTheEquipmentDialog)
{
    LocationDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    const QString id = QStringLiteral("MON-0101");
    QString assignedText;
    bool added = false, edited = false;
    WhenModalShown<CLocationDlg>([&](CLocationDlg& dialog) {
        CLocationEquipmentDlg* page = dialog.EquipmentPage();
        ASSERT_NE(page, nullptr);
        auto* add = page->Item<QPushButton>(CLocationEquipmentDlg::IDC_ADD);
        ASSERT_TRUE(add->isEnabled());
        WhenModalShown<CEquipmentDlg>([&](CEquipmentDlg& equipment) {
            added = true;
            EXPECT_EQ(equipment.RowCount(), 1);
            EXPECT_EQ(equipment.CurrentRecord().bNew, 1);
            EXPECT_TRUE(equipment.CurrentRecord().assign.bLocation);
            // The new item belongs to "HQ" before anything is typed, because the page hands its
            // own location to the Equipment dialog.
            EXPECT_EQ(equipment.CurrentRecord().assign.strAssignee, "HQ");
            CEquipmentIdentificationDlg* identification = equipment.IdentificationPage();
            // The text is kept for two later comparisons: with the same field when the item is
            // edited, and with the description of the stored event.
            assignedText
                = identification->GetDlgItemText(CEquipmentIdentificationDlg::IDC_ASSIGNED);
            EXPECT_TRUE(assignedText.endsWith(QStringLiteral(": HQ")))
                << assignedText.toStdString();
            identification->SetDlgItemText(CEquipmentIdentificationDlg::IDC_EQUIPID, id);
            equipment.Item<QPushButton>(IDOK)->click();
        });
        add->click();
        EXPECT_TRUE(added);
        // The page lists the new item once it is refreshed.
        page->Item<QPushButton>(CLocationEquipmentDlg::IDC_LOAD)->click();
        QTreeWidget* list = page->List();
        // One row was there before, and the new item makes two.
        EXPECT_EQ(list->topLevelItemCount(), 2);
        QTreeWidgetItem* row = RowOf(list, id);
        ASSERT_NE(row, nullptr);
        // Clearing the selection first leaves one selected row, so the Equipment dialog opens with
        // one record.
        list->clearSelection();
        row->setSelected(true);
        auto* edit = page->Item<QPushButton>(CLocationEquipmentDlg::IDC_EDIT);
        ASSERT_TRUE(edit->isEnabled());
        WhenModalShown<CEquipmentDlg>([&](CEquipmentDlg& equipment) {
            edited = true;
            EXPECT_EQ(equipment.RowCount(), 1);
            EXPECT_EQ(equipment.CurrentRecord().bNew, 0);
            EXPECT_EQ(qv::os::FromCp1252(equipment.CurrentRecord().strEquipID), id);
            EXPECT_EQ(equipment.IdentificationPage()->GetDlgItemText(
                          CEquipmentIdentificationDlg::IDC_ASSIGNED),
                      assignedText);
            equipment.Item<QPushButton>(IDCANCEL)->click();
        });
        edit->click();
        EXPECT_TRUE(edited);
        dialog.Item<QPushButton>(IDCANCEL)->click();
    });
    SearchOpenRequest request;
    request.recordNumbers = {1};
    // The head office is record 1. The call returns IDCANCEL because the steps leave the Location
    // dialog with Cancel, yet the item stays stored: the Equipment dialog's own OK has written it.
    EXPECT_EQ(OpenSearchRecord(SearchKind::Locations, desk.app.MainFrame(), request), IDCANCEL);
    EXPECT_TRUE(added);
    EXPECT_TRUE(edited);

    CEquipmentRecord stored;
    ASSERT_EQ(g_CBEQUP().FindAndLoad(qv::os::ToCp1252(id), stored), 1);
    // The table keeps the assignment as one string, in which "@" marks a location and the id
    // follows.
    EXPECT_EQ(stored.assign.ToStored(), "@HQ");
    int events = 0;
    // Reads the history from record 1 until a load fails. Opening the item again with Edit and
    // cancelling must not add a second "Added" event.
    for (long n = 1;; ++n) {
        CEquipHistoryRecord event;
        if (!g_CBEqHist().LoadRecord(n, event))
            break;
        if (event.strEquipID == qv::os::ToCp1252(id) && event.strEventType == "Added") {
            ++events;
            EXPECT_EQ(event.strDesc, qv::os::ToCp1252(assignedText));
            EXPECT_EQ(event.strTechID, "JD");
        }
    }
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(desk.ui.messages.empty());
}

} // namespace
