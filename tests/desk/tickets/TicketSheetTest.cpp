// The ticket dialog's tab sheet and pages: which pages exist, the tab titles, the rights on
// the header's controls and the pages, and a picture of the dialog with each page.
#include "CSearchDlg.h"
#include "CSpellEdit.h"
#include "FieldCaptions.h"
#include "Screenshot.h"
#include "SearchListModel.h"
#include "TechProfile.h"
#include "TicketDlgFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The class adds nothing to the fixture; it gives these tests a suite name of their own. The
// settings, tickets and dialogs used below come from helpers inherited from TicketDlgFixture.
class TicketSheetTest : public TicketDlgFixture
{
};

// Every page of the record sheets named after its number, so a tab shows which it got.
void NamePages()
{
    // The captions have consecutive ids starting at 2428, so page 1 is written to 2428 and page 5
    // to 2432.
    for (int page = 1; page <= 5; ++page)
        SetFieldCaption(2428 + page - 1, "Page " + std::to_string(page), 0);
}

// The text must stay identical to what NamePages stores, since the expected tab titles are built
// from it.
QString Caption(int page)
{
    return QStringLiteral("Page %1").arg(page);
}

// Titles are returned in tab order, so comparing the result with a list checks the order of the
// pages as well as their presence.
std::vector<QString> TabTitles(const CTicketDlg& dialog)
{
    std::vector<QString> titles;
    for (int i = 0; i < dialog.Sheet().count(); ++i)
        titles.push_back(dialog.Sheet().tabText(i));
    return titles;
}

TEST_F(TicketSheetTest, ThePagesFollowTheEquipmentOptionAndTheUserDefinedLabels)
{
    const struct
    {
        const char* name;
        bool equipment;
        bool udfHidden; // "Don't show me again" with no ticket label set
        // Page numbers expected as tabs, from left to right. Page 2 goes with the equipment option
        // and page 5 with the user-defined labels, while pages 1, 3 and 4 appear in every case.
        std::vector<int> captions;
    } cases[] = {
        {"everything on", true, false, {1, 2, 3, 4, 5}},
        {"no equipment screens", false, false, {1, 3, 4, 5}},
        {"other page hidden", true, true, {1, 2, 3, 4}},
        {"both off", false, true, {1, 3, 4}},
    };
    NamePages();
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both options are set before the dialog is opened, so each case examines a sheet that was
        // built under its own settings.
        g_SystemSettings.bUseEquipment = c.equipment ? 1 : 0;
        g_pTechProfile->bUdfPageMask = c.udfHidden ? kUdfKindTicket : 0;
        auto dialog = OpenExisting(recNo);
        std::vector<QString> expected;
        for (int page : c.captions)
            expected.push_back(Caption(page));
        EXPECT_EQ(TabTitles(*dialog), expected);
        // The sheet's two flags must agree with its tabs. With both options off, the flags are 0
        // and 0 and the titles are those of pages 1, 3 and 4.
        EXPECT_EQ(dialog->Sheet().m_bHasEquipment, c.equipment ? 1 : 0);
        EXPECT_EQ(dialog->Sheet().m_bHasUDF, c.udfHidden ? 0 : 1);
        dialog->OnCancel();
    }
}

TEST_F(TicketSheetTest, UnnamedPagesKeepTheirOwnNames)
{
    // Leaving out the equipment page and the user-defined page reduces the sheet to three tabs.
    // NamePages is not called here, so these tabs must fall back on their built-in titles.
    g_SystemSettings.bUseEquipment = 0;
    g_pTechProfile->bUdfPageMask = kUdfKindTicket;
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    auto dialog = OpenExisting(recNo);
    EXPECT_EQ(TabTitles(*dialog),
              (std::vector<QString> {QStringLiteral("Resolution"), QStringLiteral("Attachments"),
                                     QStringLiteral("Billing")}));
    dialog->OnCancel();
}

TEST_F(TicketSheetTest, ANewTicketOpensOnTheInitialTabWhenThatPageExists)
{
    g_SystemSettings.bUseEquipment = 0;
    g_pTechProfile->bUdfPageMask = kUdfKindTicket; // three pages
    const long userRecNo = AddUser("ANN", "", "");
    // With three pages the valid indexes are 0 to 2. An initial tab of 2 is therefore honoured,
    // while 3, the first one out of range, opens tab 0 and is not clamped to the last page.
    const struct
    {
        int initialTab;
        int active;
    } cases[] = {{0, 0}, {2, 2}, {3, 0}, {4, 0}};
    for (const auto& c : cases) {
        g_SystemSettings.nInitialTicketTab = static_cast<uint8_t>(c.initialTab);
        // The dialog is constructed directly because this case concerns a new ticket, made for the
        // given user. InitDialog has to run before the current tab is looked at.
        CTicketDlg dialog(1, userRecNo);
        dialog.InitDialog();
        EXPECT_EQ(dialog.Sheet().currentIndex(), c.active) << c.initialTab;
        dialog.OnCancel();
    }
}

TEST_F(TicketSheetTest, AnExistingTicketOpensOnThePageOfTheLastDialog)
{
    g_SystemSettings.bUseEquipment = 1;
    // The inner block ends the first dialog before the second one is opened. Index 1 can then only
    // have been carried over from outside that first dialog object, and it survives although the
    // dialog was cancelled.
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    {
        auto dialog = OpenExisting(recNo);
        // Tab 1 is picked because it differs from 0, the tab a fresh sheet would show anyway.
        dialog->Sheet().setCurrentIndex(1);
        dialog->OnCancel();
    }
    auto again = OpenExisting(recNo);
    EXPECT_EQ(again->Sheet().currentIndex(), 1);
    again->OnCancel();
}

// Right 20 is read as a value: bit 1 the solution tree, bit 2 the lists.
TEST_F(TicketSheetTest, TheClassificationRightEnablesTheTreeAndTheListsByItsBits)
{
    g_SystemSettings.bUseSolutionTree = 1;
    // The value is a pair of bits and not a yes or no: 1 enables just the tree, 2 just the lists,
    // and 3 (1 + 2) both.
    const struct
    {
        int value;
        bool tree;
        bool lists;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Level 4 starts as a copy of level 0, so the classification value is the one right that
        // can differ between the cases. It must be in place before the dialog opens, as the
        // controls are examined straight after that.
        g_SystemSettings.aSecurityLevels[4] = g_SystemSettings.aSecurityLevels[0];
        g_SystemSettings.aSecurityLevels[4].abRights[CTicketDlg::kRightClassification]
            = static_cast<uint8_t>(c.value);
        g_nCurSecurityLevel = 4;
        auto dialog = OpenExisting(recNo);
        EXPECT_EQ(dialog->GetDlgItem(CTicketDlg::IDC_SOLUTION_TREE)->isEnabled(), c.tree);
        // Bit 2 governs the four lists together, so all of them must have the same state in a
        // given case.
        for (int id : {CTicketDlg::IDC_CATEGORY, CTicketDlg::IDC_PRODUCT, CTicketDlg::IDC_SYMPTOM,
                       CTicketDlg::IDC_RES_CODE})
            EXPECT_EQ(dialog->GetDlgItem(id)->isEnabled(), c.lists) << id;
        dialog->OnCancel();
    }
}

TEST_F(TicketSheetTest, RightsDisableTheirControlsAndKeepTheStoredSwitches)
{
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    {
        // The switches are written to the stored record before a dialog exists, so the check boxes
        // seen later show what was loaded and not something set on the page.
        CBTick& tickets = g_CBTick();
        CTicketRecord r;
        ASSERT_EQ(tickets.LoadRecord(recNo, r), 1);
        r.nFlags[5] = 1; // private
        r.nFlags[6] = 1; // kept out of archiving
        r.bChanged = 1;
        r.nRecNo = recNo;
        ASSERT_EQ(tickets.SaveRecord(recNo, r), 1);
    }
    // Each right is paired with the one control it must disable. The controls lie on different
    // windows: two on the resolution page, one in the header and one on the user-defined page.
    const struct
    {
        int right;
        int control;
    } cases[] = {
        {25, CTicketResolutionDlg::IDC_PRIVATE},
        {24, CTicketResolutionDlg::IDC_NO_ARCHIVE},
        {CTicketDlg::kRightEditUser, CTicketDlg::IDC_USER_BUTTON},
        {CTicketUDFDlg::kEditUdfRight, kDeskUdfPage.base},
    };
    // The last case needs a control on the user-defined page, so a label is set before any dialog
    // opens. The size of 21 leaves room for 20 characters and the terminator.
    std::snprintf(g_SystemSettings.udfTicket.aszText[0], 21, "Asset Tag");
    // Looks for the id in the header first, then on the resolution page, then on the user-defined
    // page, and returns the first match. The result is null when none of them has the control,
    // which the assertion in the loop catches before the pointer is used.
    const auto find = [](const CTicketDlg& dialog, int id) {
        QWidget* control = dialog.GetDlgItem(id);
        if (!control)
            control = dialog.Sheet().m_ResolutionPage.GetDlgItem(id);
        if (!control)
            control = dialog.Sheet().m_UDFPage.GetDlgItem(id);
        return control;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        // Going back to level 0 stops the reduced rights of the previous case from carrying over.
        // The control is first shown to be enabled with the right, because otherwise one that is
        // disabled for some other reason would pass the check below.
        g_nCurSecurityLevel = 0;
        {
            auto granted = OpenExisting(recNo);
            ASSERT_NE(find(*granted, c.control), nullptr);
            EXPECT_TRUE(find(*granted, c.control)->isEnabled()) << "enabled with the right";
            granted->OnCancel();
        }
        GrantAllBut(c.right);
        auto dialog = OpenExisting(recNo);
        // The resolution page is checked in every case, so taking away an unrelated right must not
        // disturb the two switches either.
        CTicketResolutionDlg& resolution = dialog->Sheet().m_ResolutionPage;
        EXPECT_FALSE(find(*dialog, c.control)->isEnabled());
        EXPECT_EQ(resolution.IsDlgButtonChecked(CTicketResolutionDlg::IDC_PRIVATE), BST_CHECKED);
        EXPECT_EQ(resolution.IsDlgButtonChecked(CTicketResolutionDlg::IDC_NO_ARCHIVE), BST_CHECKED);
        // Storing reads the page back into the ticket. A check box that the user may not change
        // still has to hand back its stored value, or saving with a missing right would clear the
        // switch.
        resolution.StoreResolution();
        EXPECT_EQ(dialog->m_Ticket.nFlags[5], 1);
        EXPECT_EQ(dialog->m_Ticket.nFlags[6], 1);
        dialog->OnCancel();
    }
}

TEST_F(TicketSheetTest, ThePagesShowAndStoreTheTicketsFields)
{
    g_SystemSettings.bUseEquipment = 1;
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD"});
    {
        CTicketRecord r;
        ASSERT_EQ(g_CBTick().LoadRecord(recNo, r), 1);
        r.strEquipNr = "PC-0042";
        r.strEquipType = "Desktop";
        // This type is deliberately absent from the list, to show that the combo box displays a
        // stored value it does not offer as a choice.
        r.strCmpntType = "Not in any list";
        r.strCmpntDesc = "Graphics card";
        r.strCmpntID = "GPU1";
        r.strCmpntSerNo = "SN-77";
        r.strResolution = "Replaced the roller";
        // This flag is the one behind the IDC_SIGNIFICANT check box tested below.
        r.nFlags[2] = 1;
        r.bChanged = 1;
        r.nRecNo = recNo;
        ASSERT_EQ(g_CBTick().SaveRecord(recNo, r), 1);
    }
    auto dialog = OpenExisting(recNo);
    CTicketEquipmentDlg& equipment = dialog->Sheet().m_EquipmentPage;
    const std::pair<int, const char*> shown[] = {
        {CTicketEquipmentDlg::IDC_EQUIPNR, "PC-0042"},
        {CTicketEquipmentDlg::IDC_EQUIPTYPE, "Desktop"},
        {CTicketEquipmentDlg::IDC_CMPNT_DESC, "Graphics card"},
        {CTicketEquipmentDlg::IDC_CMPNT_ID, "GPU1"},
        {CTicketEquipmentDlg::IDC_CMPNT_SERNO, "SN-77"},
    };
    for (const auto& [id, text] : shown)
        EXPECT_EQ(equipment.GetDlgItemText(id), QString::fromLatin1(text)) << id;
    EXPECT_EQ(equipment.Item<QComboBox>(CTicketEquipmentDlg::IDC_CMPNT_TYPE)->currentText(),
              QStringLiteral("Not in any list"));
    CTicketResolutionDlg& resolution = dialog->Sheet().m_ResolutionPage;
    EXPECT_EQ(resolution.ResolutionEdit()->toPlainText(), QStringLiteral("Replaced the roller"));
    EXPECT_EQ(resolution.IsDlgButtonChecked(CTicketResolutionDlg::IDC_SIGNIFICANT), BST_CHECKED);

    // The type is typed in and not selected, so storing has to take the edit text of the combo box
    // and not the index of an entry.
    equipment.Item<QComboBox>(CTicketEquipmentDlg::IDC_CMPNT_TYPE)
        ->setEditText(QStringLiteral("Typed type"));
    equipment.SetDlgItemText(CTicketEquipmentDlg::IDC_CMPNT_ID, QStringLiteral("GPU2"));
    // The page changes the ticket in memory only when it is stored. Fields that were not edited,
    // such as the equipment number, must come through this unchanged.
    equipment.StoreEquipment();
    EXPECT_EQ(dialog->m_Ticket.strCmpntType, "Typed type");
    EXPECT_EQ(dialog->m_Ticket.strCmpntID, "GPU2");
    EXPECT_EQ(dialog->m_Ticket.strEquipNr, "PC-0042");
    resolution.ProblemEdit()->setPlainText(QString(9000, QLatin1Char('y')));
    dialog->OnCancel();
}

TEST_F(TicketSheetTest, TheDialogIsRenderedWithEachPage)
{
    g_SystemSettings.bUseEquipment = 1;
    g_SystemSettings.bUseTimer = 1;
    // One text label and one date label are set, so the picture of the user-defined page shows a
    // field of both kinds.
    std::snprintf(g_SystemSettings.udfTicket.aszText[0], 21, "Asset Tag");
    std::snprintf(g_SystemSettings.udfTicket.aszDate[0], 21, "Due Back");
    AddLocation("HQ-2", "2", "");
    AddUser("JANE SMITH", "HQ-2", "2");
    const long recNo = AddTicket(
        {.number = "000042", .assignTo = "JD", .department = "IT", .userName = "JANE SMITH"});
    auto dialog = OpenExisting(recNo);
    // The ticket is added with a user name but no location; HQ-2 is the location given to that
    // user's record. The assignment joins technician and department with an @, so JD and IT appear
    // as JD@IT.
    EXPECT_EQ(dialog->GetDlgItemText(CTicketDlg::IDC_LOCATION), QStringLiteral("HQ-2"));
    EXPECT_EQ(dialog->GetDlgItemText(CTicketDlg::IDC_ASSIGNMENT), QStringLiteral("JD@IT"));
    // The menu and tool bars lie inside the dialog, above the header.
    auto* bars = dialog->findChild<QMainWindow*>(QStringLiteral("commandBars"));
    ASSERT_NE(bars, nullptr);
    // A QMainWindow is normally a window of its own. Here it has to be an embedded child, or the
    // menu would float apart from the dialog.
    EXPECT_FALSE(bars->isWindow());
    EXPECT_EQ(bars->menuBar()->actions().size(), 6);
    const auto& pages = dialog->Sheet().Pages();
    // With the equipment option on and labels set, all five pages exist. The count is asserted
    // first, so the loop cannot pass by rendering too few.
    ASSERT_EQ(pages.size(), 5u);
    for (size_t i = 0; i < pages.size(); ++i) {
        dialog->Sheet().setCurrentIndex(static_cast<int>(i));
        // The file name comes from the page's object name, so pages need distinct object names to
        // keep their pictures apart.
        const QString name = QStringLiteral("TicketDlg_%1").arg(pages[i]->objectName());
        const auto file = qvtest::SaveScreenshot(dialog.get(), name);
        EXPECT_FALSE(file.empty()) << name.toStdString();
    }
    EXPECT_TRUE(bars->findChild<QToolBar*>()->isVisible());
    EXPECT_LE(bars->geometry().bottom(), dialog->GetDlgItem(CTicketDlg::IDC_TICKETNR)->y());
    dialog->OnCancel();
}

// The equipment search offers only equipment of the ticket's user, of its location or of
// nobody, and fills the page with the chosen item and component; the ticket takes them only
// when it is validated.
TEST_F(TicketSheetTest, TheEquipmentSearchFillsThePageWithTheChosenItem)
{
    g_SystemSettings.bUseEquipment = 1;
    // The four items cover the ways of owning equipment: PC-1 belongs to Ann herself, PR-9 to her
    // location through the @ before HQ, PC-7 to another user and SPARE to nobody. PC-7 is the one
    // that must not be offered.
    Append("CBEQUP", {{"EQUIPID", "PC-1"}, {"USER", "Ann"}, {"TYPE", "PC"}});
    Append("CBEQUP", {{"EQUIPID", "PR-9"}, {"USER", "@HQ"}, {"TYPE", "Printer"}});
    Append("CBEQUP", {{"EQUIPID", "PC-7"}, {"USER", "Bob"}});
    Append("CBEQUP", {{"EQUIPID", "SPARE"}});
    Append("CBCMPNT",
           {{"EQUIPID", "PC-1"},
            {"CID", "C1"},
            {"CTYPE", "Disk"},
            {"CMPNTDESC", "System disk"},
            {"CSERNO", "S-100"}});
    AddLocation("HQ", "3", "");
    AddUser("Ann", "HQ", "3");
    const long recNo = AddTicket({.number = "000001", .assignTo = "JD", .userName = "Ann"});
    auto dialog = OpenExisting(recNo);
    CTicketEquipmentDlg& page = dialog->Sheet().m_EquipmentPage;
    std::vector<std::string> offered;
    // OnSearch does not return while the search dialog is open, so the steps that operate it are
    // queued beforehand. The zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* search = qobject_cast<CSearchDlg*>(w); search && search->isVisible()) {
                QAbstractItemModel* model = search->List()->model();
                int pc1 = -1;
                // The loop runs through all rows even after PC-1 is found, because the complete
                // list of offered items is compared later.
                for (int row = 0; row < model->rowCount(); ++row) {
                    offered.push_back(model->index(row, 0).data().toString().toStdString());
                    if (offered.back() == "PC-1")
                        pc1 = row;
                }
                ASSERT_GE(pc1, 0);
                // The equipment row is selected before row 0 of the component list. That row has
                // to be C1, the component stored under PC-1, for the fields checked below to
                // match.
                search->List()->selectionModel()->select(model->index(pc1, 0),
                                                         QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
                search->ComponentList()->selectionModel()->select(
                    search->ComponentModel()->index(0, 0),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                search->OnOK();
                return;
            }
        ADD_FAILURE() << "no search dialog";
    });
    page.OnSearch();
    // Sorting makes the comparison independent of the order in which the search lists its rows.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string> {"PC-1", "PR-9", "SPARE"}));
    const std::pair<int, const char*> filled[] = {
        {CTicketEquipmentDlg::IDC_EQUIPNR, "PC-1"},
        {CTicketEquipmentDlg::IDC_EQUIPTYPE, "PC"},
        {CTicketEquipmentDlg::IDC_CMPNT_DESC, "System disk"},
        {CTicketEquipmentDlg::IDC_CMPNT_ID, "C1"},
        {CTicketEquipmentDlg::IDC_CMPNT_SERNO, "S-100"},
    };
    for (const auto& [id, text] : filled)
        EXPECT_EQ(page.GetDlgItemText(id), QString::fromLatin1(text)) << id;
    EXPECT_EQ(page.Item<QComboBox>(CTicketEquipmentDlg::IDC_CMPNT_TYPE)->currentText(),
              QStringLiteral("Disk"));
    EXPECT_EQ(dialog->m_Ticket.strEquipNr, "") << "stored only by validation";

    // A read-only page searches nothing.
    page.DisableControls();
    // No timer is queued this time. If a search dialog did open, nothing would close it, so simply
    // getting past this call is part of the check.
    page.OnSearch();
    EXPECT_EQ(page.GetDlgItemText(CTicketEquipmentDlg::IDC_EQUIPNR), QStringLiteral("PC-1"));
    dialog->OnCancel();
}

} // namespace
