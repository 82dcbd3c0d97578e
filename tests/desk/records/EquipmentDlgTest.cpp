// The equipment dialog on a fixture directory: id proposals, validation, saves with their
// history events, the rows and the working copy, and the pages.
#include "CDatePicker.h"
#include "CEmbeddedSheet.h"
#include "CSettingsFile.h"
#include "EquipmentDlgFixture.h"
#include "FieldCaptions.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

using EquipmentDlgTest = EquipmentDlgFixture;
using Dlg = PickingEquipmentDlg;
using ID = CEquipmentIdentificationDlg;

// --- id proposals ----------------------------------------------------------------------------

enum class Action {
    Open, // the id the last new row gets at opening
    PickType, // the type picked on the last (new) row
    PickTypeThenModel, // the type, then the model
    PickTypeOnStored, // the type picked on the first row, a stored item
    Generate, // Generate on the last row
};

// The id switches: auto numbers, assign by type, assign by model.
struct Switches
{
    // The three values go to SetSwitches in this order.
    int autoNumbers, byType, byModel;
};
// The second set turns on assignment by type with auto numbers off, to show that the type option
// proposes nothing by itself.
constexpr Switches kAutoNumbers {1, 0, 0}, kByTypeWithoutAutoNumbers {0, 1, 0}, kByType {1, 1, 0},
    kByModel {1, 0, 1}, kByTypeAndModel {1, 1, 1};

// One row of the proposal table. The defaults let a case name just the fields it cares about;
// designated initializers must keep the order of the members.
struct ProposalCase
{
    const char* name;
    Switches switches;
    std::vector<Item> stored = {};
    std::vector<Item> rows
        = {}; // new rows above the one proposed for, as the technician typed them
    // Has no default on purpose of reading: a case states which step produces its id.
    Action action;
    const char* type = "";
    const char* model = "";
    // Compared with the id edit and with the list's first column; for Open it is compared with the
    // last row's record.
    const char* expected = "";
    const char* typedFirst = ""; // the id edit's text before the pick
};

TEST_F(EquipmentDlgTest, IdProposalsFollowTheSwitchesTheTableAndTheRows)
{
    // Most cases share these items. PC0007 is the last id in order and also the last Desktop, so
    // both searches lead to PC0008. Model M1 belongs to PC0005 alone and leads to PC0006. LT0009
    // has the highest number but sorts before the PC ids, so a search by number would give itself
    // away.
    const std::vector<Item> desktops {
        {"PC0005", "Desktop", "M1"}, {"PC0007", "Desktop", "M2"}, {"LT0009", "Laptop", "T1"}};
    // A proposal raises the number at the end of an id and keeps the zeros before it: PC0007 gives
    // PC0008, and PC009 gives PC0010, one character longer. Where neither the table nor a row
    // above has the chosen type, the table's last id counts: Monitor against a row typed "monitor"
    // gives PC0008. Ids held by other rows are passed, so with PC0008 taken a Desktop gets PC0009.
    const ProposalCase cases[] = {
        {.name = "an empty table and no rows give 1",
         .switches = kAutoNumbers,
         .action = Action::Open,
         .expected = "1"},
        {.name = "PC009 goes on as PC0010",
         .switches = kAutoNumbers,
         .stored = {{"PC009", "Desktop", ""}},
         .action = Action::Open,
         .expected = "PC0010"},
        {.name = "the last id in order, whatever its type",
         .switches = kAutoNumbers,
         .stored = desktops,
         .action = Action::Open,
         .expected = "PC0008"},
        {.name = "without auto numbers nothing is proposed",
         .switches = kByTypeWithoutAutoNumbers,
         .stored = desktops,
         .action = Action::PickType,
         .type = "Desktop",
         .expected = ""},
        {.name = "by type, the table compares without case",
         .switches = kByType,
         .stored = desktops,
         .action = Action::PickType,
         .type = "DESKTOP",
         .expected = "PC0008"},
        {.name = "by type, a row above of the same type and case",
         .switches = kByType,
         .stored = desktops,
         .rows = {{"MON07", "Monitor", ""}},
         .action = Action::PickType,
         .type = "Monitor",
         .expected = "MON08"},
        {.name = "by type, the rows compare with case",
         .switches = kByType,
         .stored = desktops,
         .rows = {{"MON07", "monitor", ""}},
         .action = Action::PickType,
         .type = "Monitor",
         .expected = "PC0008"},
        {.name = "an empty table yields to a matching row",
         .switches = kByType,
         .rows = {{"A5", "Printer", ""}},
         .action = Action::PickType,
         .type = "Printer",
         .expected = "A6"},
        {.name = "an empty table's 1 stands when the rows give nothing",
         .switches = kByType,
         .rows = {{"A5", "Scanner", ""}},
         .action = Action::PickType,
         .type = "Printer",
         .expected = "1"},
        {.name = "by model",
         .switches = kByModel,
         .stored = desktops,
         .action = Action::PickTypeThenModel,
         .type = "Laptop",
         .model = "m1",
         .expected = "PC0006"},
        {.name = "both options, the model still empty: the edit is cleared",
         .switches = kByTypeAndModel,
         .stored = desktops,
         .action = Action::PickType,
         .type = "Desktop",
         .expected = "",
         .typedFirst = "X1"},
        {.name = "both options, type and model",
         .switches = kByTypeAndModel,
         .stored = desktops,
         .action = Action::PickTypeThenModel,
         .type = "Desktop",
         .model = "M1",
         .expected = "PC0006"},
        {.name = "both options, no item of both: the type's",
         .switches = kByTypeAndModel,
         .stored = desktops,
         .action = Action::PickTypeThenModel,
         .type = "Desktop",
         .model = "T1",
         .expected = "PC0008"},
        {.name = "ids proposed at opening are unique in the dialog",
         .switches = kAutoNumbers,
         .stored = {{"PC0005", "", ""}},
         .rows = {{"", "", ""}},
         .action = Action::Open,
         .expected = "PC0007"},
        {.name = "a proposal taken by a row is passed",
         .switches = kByType,
         .stored = desktops,
         .rows = {{"PC0008", "Laptop", ""}},
         .action = Action::PickType,
         .type = "Desktop",
         .expected = "PC0009"},
        {.name = "a stored item's id never changes",
         .switches = kByType,
         .stored = desktops,
         .action = Action::PickTypeOnStored,
         .type = "Laptop",
         .expected = "PC0005"},
        {.name = "Generate without an option",
         .switches = kAutoNumbers,
         .stored = desktops,
         .action = Action::Generate,
         .expected = "PC0008",
         .typedFirst = "Z"},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the switches and the items: it empties the directory and its SetUp sets all
        // three switches back to 0.
        Fresh();
        SetSwitches(c.switches.autoNumbers, c.switches.byType, c.switches.byModel);
        StoreItems(c.stored);
        // Declared before the dialog so that it is destroyed after it and can still answer its
        // boxes.
        qvtest::ScriptedUi ui;
        Dlg dlg;
        // The stored item goes in first and so becomes row 0, the row this action selects further
        // down.
        if (c.action == Action::PickTypeOnStored)
            dlg.AddEquipmentRecord(1);
        // The number -1 asks for a new item. These rows stand above the one under test.
        for (size_t i = 0; i < c.rows.size(); ++i)
            dlg.AddEquipmentRecord(-1);
        // The row the proposal is made for is the last one added.
        dlg.AddEquipmentRecord(-1);
        ASSERT_TRUE(dlg.InitDialog());
        // Ids for new rows are given while the dialog opens, so this case is finished here. With
        // PC0005 stored and two new rows, the first gets PC0006 and the last PC0007.
        if (c.action == Action::Open) {
            EXPECT_EQ(dlg.Records().back()->record.strEquipID, c.expected);
            EXPECT_TRUE(ui.Done());
            continue;
        }
        // The rows above as the technician left them.
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Opening has already given these rows ids of their own, so the case's values are
            // written over them afterwards. They go straight into the records, which the next
            // proposal compares with.
            CEquipmentRecord& r = dlg.Records()[i]->record;
            r.strEquipID = c.rows[i].id;
            r.strType = c.rows[i].type;
            r.strModel = c.rows[i].model;
        }
        // Selecting the row loads it into the pages; the picks below act on the row shown.
        dlg.SelectRow(c.action == Action::PickTypeOnStored ? 0 : dlg.RowCount() - 1);
        // An empty string means that nothing was typed. The text goes in before the pick, so the
        // case can show whether the pick replaces it: X1 is cleared when the model is still
        // missing.
        if (*c.typedFirst)
            dlg.IdentificationPage()->SetDlgItemText(ID::IDC_EQUIPID,
                                                     QString::fromLatin1(c.typedFirst));
        if (c.action == Action::Generate) {
            dlg.IdentificationPage()->Item<QPushButton>(ID::IDC_GENERATE)->click();
        } else {
            // The type is picked before the model. With both options on, the first pick finds no
            // model and clears the id; the second one has both values and proposes.
            Pick(dlg, ID::IDC_TYPE, QString::fromLatin1(c.type));
            if (c.action == Action::PickTypeThenModel)
                Pick(dlg, ID::IDC_MODEL, QString::fromLatin1(c.model));
        }
        EXPECT_EQ(IdEdit(dlg), QString::fromLatin1(c.expected));
        // The list follows the edit at once, without a change of row or a save.
        EXPECT_EQ(dlg.List()->topLevelItem(dlg.CurrentRow())->text(0),
                  QString::fromLatin1(c.expected));
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(EquipmentDlgTest, GenerateRefusesAnEmptyCriterionAndKeepsTheId)
{
    // Both criteria are required here, so the two cases can leave out the type first and then the
    // model.
    SetSwitches(1, 1, 1);
    // The first case lacks both values and gets the message about the type, so the type is checked
    // before the model.
    struct Case
    {
        const char* type;
        const char* message;
    } cases[] = {
        {"",
         "'Assign By Type' option is on.  Please select a type from the list or enter one "
         "and click generate again."},
        {"Desktop",
         "'Assign By Model' option is on.  Please select a model from the list or "
         "enter one and click generate again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        qvtest::ScriptedUi ui;
        Dlg dlg;
        dlg.AddEquipmentRecord(-1);
        ASSERT_TRUE(dlg.InitDialog());
        // The text is set without the signal a pick sends, so no proposal is made and KEEP1 can be
        // typed next.
        dlg.IdentificationPage()
            ->Item<QComboBox>(ID::IDC_TYPE)
            ->setEditText(QString::fromLatin1(c.type));
        dlg.IdentificationPage()->SetDlgItemText(ID::IDC_EQUIPID, QStringLiteral("KEEP1"));
        ui.ExpectMessage(QString::fromLatin1(c.message));
        dlg.IdentificationPage()->Item<QPushButton>(ID::IDC_GENERATE)->click();
        // A refused Generate leaves the typed id alone, unlike a pick with a missing model, which
        // clears it.
        EXPECT_EQ(IdEdit(dlg), QStringLiteral("KEEP1"));
        EXPECT_TRUE(ui.Done());
    }
}

// --- opening and the rows ----------------------------------------------------------------------

TEST_F(EquipmentDlgTest, OneNewItemShowsAtOnceWithApplyEnabledAndItsIdEditable)
{
    // Auto numbers alone: the new row's id follows from PC0005.
    SetSwitches(1, 0, 0);
    StoreItems({{"PC0005", "Desktop", "M1", "Ann"}});
    qvtest::ScriptedUi ui;
    Dlg dlg;
    dlg.AddEquipmentRecord(1);
    dlg.AddEquipmentRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    ASSERT_EQ(dlg.RowCount(), 2);
    // The stored item was added first and is the row shown, even though a new one is waiting.
    EXPECT_EQ(dlg.CurrentRow(), 0);
    // The new row enables Apply although the stored row is the current one.
    EXPECT_TRUE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
    QTreeWidgetItem* stored = dlg.List()->topLevelItem(0);
    EXPECT_EQ(stored->text(0), QStringLiteral("PC0005"));
    EXPECT_EQ(stored->text(1), QStringLiteral("Desktop"));
    // The column shows a caption, a colon and the name, so the test compares the end and leaves
    // the caption open.
    EXPECT_TRUE(stored->text(3).endsWith(QStringLiteral(": Ann")));
    // The stored PC0005 is the last id in the table, so the new row is proposed PC0006.
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(0), QStringLiteral("PC0006"));
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(3), QStringLiteral("* Unassigned *"));
    auto* id = dlg.IdentificationPage()->Item<QLineEdit>(ID::IDC_EQUIPID);
    EXPECT_TRUE(id->isReadOnly()); // the stored item shows first
    dlg.SelectRow(1);
    // The same edit serves both rows: read-only for the stored item, open for the new one.
    EXPECT_FALSE(id->isReadOnly());
    EXPECT_TRUE(dlg.IdentificationPage()->GetDlgItem(ID::IDC_GENERATE)->isEnabled());
    // Leaving the list's selection empties and disables the pages.
    dlg.SelectRow(-1);
    EXPECT_EQ(dlg.CurrentRow(), -1);
    EXPECT_FALSE(id->isEnabled());
    EXPECT_TRUE(id->text().isEmpty());
    EXPECT_TRUE(ui.Done());
}

TEST_F(EquipmentDlgTest, OnlyStoredItemsLeaveApplyDisabledAndAnUnreadableOneIsLeftOut)
{
    StoreItems({{"PC0005", "Desktop", "M1", ""}});
    qvtest::ScriptedUi ui;
    // The table holds one record, so number 7 cannot be read. The box has to be expected before
    // the rows are added.
    ui.ExpectMessage(QStringLiteral("The equipment record 7 cannot be read."), IDOK,
                     MB_OK | MB_ICONERROR);
    Dlg dlg;
    dlg.AddEquipmentRecord(1);
    dlg.AddEquipmentRecord(7);
    ASSERT_TRUE(dlg.InitDialog());
    // The failed number adds no row, and the readable item opens as usual.
    EXPECT_EQ(dlg.RowCount(), 1);
    EXPECT_FALSE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
    EXPECT_TRUE(ui.Done());
}

TEST_F(EquipmentDlgTest, EditsFollowTheirRowAndADuplicateLosesEveryDate)
{
    StoreItems({{"PC0005", "Desktop", "M1", ""}, {"PC0006", "Laptop", "T1", ""}});
    qvtest::ScriptedUi ui;
    Dlg dlg;
    dlg.AddEquipmentRecord(1);
    dlg.AddEquipmentRecord(2);
    // The caller fills the new record through the returned pointer before the dialog opens; this
    // is how a copy of an item is handed over.
    CEquipmentRecord* copy = dlg.AddEquipmentRecord(-1);
    copy->strType = "Desktop";
    copy->dtPurchDate = COleDateTime(2024, 3, 1, 0, 0, 0);
    copy->udf.UDFD[1] = COleDateTime(2024, 3, 2, 0, 0, 0);
    ASSERT_TRUE(dlg.InitDialog());
    // Opening drops the dates of the new row, the purchase date and the user-defined one alike,
    // and keeps its other fields.
    const CEquipmentRecord& duplicate = dlg.Records()[2]->record;
    EXPECT_EQ(duplicate.strType, "Desktop");
    EXPECT_NE(duplicate.dtPurchDate.GetStatus(), COleDateTime::valid);
    EXPECT_NE(duplicate.udf.UDFD[1].GetStatus(), COleDateTime::valid);

    dlg.IdentificationPage()->SetDlgItemText(ID::IDC_DESC, QStringLiteral("Front desk PC"));
    // The edit is still in the pages at this point; the row's record gets it when the selection
    // leaves the row.
    EXPECT_TRUE(dlg.IsRowModified());
    // Changing the row stores the page's text in record 0, marks it changed and loads record 1.
    dlg.SelectRow(1);
    EXPECT_EQ(dlg.Records()[0]->record.strDesc, "Front desk PC");
    EXPECT_EQ(dlg.Records()[0]->record.bChanged, 1);
    EXPECT_TRUE(dlg.IdentificationPage()->GetDlgItemText(ID::IDC_DESC).isEmpty());
    EXPECT_EQ(dlg.Records()[1]->record.bChanged, 0); // only looked at
    // Leaving row 1 without an edit must not mark it, or the save would write an item nobody
    // touched.
    dlg.SelectRow(2);
    EXPECT_EQ(dlg.Records()[1]->record.bChanged, 0);
    EXPECT_TRUE(ui.Done());
}

TEST_F(EquipmentDlgTest, AnIdOfADeletedRowStaysTakenUntilTheSave)
{
    SetSwitches(1, 0, 0);
    StoreItems({{"PC0005", "Desktop", "M1"}});
    qvtest::ScriptedUi ui;
    Dlg dlg;
    dlg.AddEquipmentRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    // The table's last id is PC0005, so the new row opens as PC0006.
    EXPECT_EQ(IdEdit(dlg), QStringLiteral("PC0006"));
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete PC0006?"), IDYES);
    dlg.OnDelete();
    EXPECT_EQ(dlg.RowCount(), 0);
    dlg.OnAdd();
    // PC0006 was not stored and its row is gone, yet the next proposal passes it and gives PC0007:
    // deleted rows keep their ids until the save.
    EXPECT_EQ(IdEdit(dlg), QStringLiteral("PC0007"));
    EXPECT_TRUE(ui.Done());
}

TEST_F(EquipmentDlgTest, PrintChecksTheRowsFirstAndTheTabIsRemembered)
{
    qvtest::ScriptedUi ui;
    {
        // The block ends the first dialog before the second one opens and reads the remembered
        // tab.
        Dlg dlg;
        // The fixture has auto numbers off, so the row opens without an id and the first print has
        // something to refuse.
        dlg.AddEquipmentRecord(-1);
        ASSERT_TRUE(dlg.InitDialog());
        EXPECT_EQ(dlg.Sheet()->currentIndex(), 0);
        ui.ExpectMessage(QStringLiteral("Equipment ID can not be blank. Please enter one."));
        // Printing runs the same check as a save, and the blank id stops it with one box.
        dlg.OnCommand(CEquipmentDlg::ID_EQ_PRINT);
        // With an id, and no print template set, printing does nothing.
        dlg.IdentificationPage()->SetDlgItemText(ID::IDC_EQUIPID, QStringLiteral("E1"));
        dlg.OnCommand(CEquipmentDlg::ID_EQ_PRINT_PREVIEW);
        dlg.Sheet()->setCurrentIndex(2);
        // The tab is remembered on Cancel too, not just on a save.
        dlg.OnCancel();
    }
    EXPECT_EQ(g_pTechProfile->abLastPage[CEquipmentDlg::kLastEquipmentPage], 2);
    // The same value read as a raw byte: it ties the slot to offset 150 of the profile, so a shift
    // in the structure's layout fails here.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(g_pTechProfile)[150], 2);
    Dlg again;
    again.AddEquipmentRecord(-1);
    ASSERT_TRUE(again.InitDialog());
    // The tab comes from the profile, the one thing the two dialogs share here.
    EXPECT_EQ(again.Sheet()->currentIndex(), 2);
    // Neither print command stored the new item.
    EXPECT_TRUE(StoredItems().empty());
    EXPECT_TRUE(ui.Done());
}

// --- validation ------------------------------------------------------------------------------

TEST_F(EquipmentDlgTest, ValidationStopsAtTheFirstOffenderAndOpensItsId)
{
    StoreItems({{"PC0005", "Desktop", "M1", ""}});
    struct Case
    {
        const char* name;
        std::vector<std::string> ids; // new rows
        // The row that has to be current after the refused save, counted from 0.
        int offender;
        const char* message;
    } cases[] = {
        {"a blank id", {"A1", ""}, 1, "Equipment ID can not be blank. Please enter one."},
        {"an id of the table",
         {"PC0005"},
         0,
         "Equipment ID already used. Please enter a different one."},
        {"two new rows with one id fail on the first",
         {"B1", "A1", "A1"},
         1,
         "Equipment ID already used. Please enter a different one."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::ScriptedUi ui;
        Dlg dlg;
        for (size_t i = 0; i < c.ids.size(); ++i)
            dlg.AddEquipmentRecord(-1);
        ASSERT_TRUE(dlg.InitDialog());
        // The ids go straight into the records, so the dialog has no chance to react to them
        // before the save.
        for (size_t i = 0; i < c.ids.size(); ++i)
            dlg.Records()[i]->record.strEquipID = c.ids[i];
        // The first row shows a stored-looking id edit until validation opens it.
        dlg.SelectRow(int(c.ids.size()) - 1);
        // With no row selected, a current row after the save can only come from the validation.
        dlg.SelectRow(-1);
        dlg.show();
        ui.ExpectMessage(QString::fromLatin1(c.message), IDOK, MB_OK | MB_ICONINFORMATION);
        // The box is answered inside this call, which then returns with the dialog still open.
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.CurrentRow(), c.offender);
        auto* id = dlg.IdentificationPage()->Item<QLineEdit>(ID::IDC_EQUIPID);
        // Validation brings up the offending row on the first tab, with the edit open and focused,
        // so that a new id can be typed at once.
        EXPECT_FALSE(id->isReadOnly());
        EXPECT_EQ(dlg.Sheet()->currentIndex(), 0);
        EXPECT_EQ(dlg.focusWidget(), id);
        EXPECT_TRUE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
        // The one stored item is the one from the start: no row was written before the check had
        // passed.
        EXPECT_EQ(StoredItems().size(), 1u);
        EXPECT_TRUE(ui.Done());
        dlg.hide();
    }
}

// --- saves and events ------------------------------------------------------------------------

struct SaveCase
{
    const char* name;
    std::vector<Item> stored;
    // Plays the whole session: it adds the rows, opens the dialog, works in it and ends it. The
    // boxes it causes are expected inside it.
    std::function<void(Dlg&, qvtest::ScriptedUi&)> run;
    // The complete history afterwards, in the order written; an extra event fails the case.
    std::vector<Event> events;
    std::vector<std::string> storedAfter; // the live ids afterwards
};

TEST_F(EquipmentDlgTest, SavesWriteTheirHistoryEvents)
{
    // The assignment texts start with the field's caption, so the expected values are built from
    // the same captions.
    const std::string user = FieldCaptionText(2007).toStdString() + ": ";
    const std::string location = FieldCaptionText(2008).toStdString() + ": ";
    // Pins the default caption, because the first case spells the text out.
    EXPECT_EQ(user, "User Name: ");
    // The test dialog returns this answer in place of the picker's result, so the assignment runs
    // through the dialog's own OnAssign.
    const auto assign = [](Dlg& dlg, int kind, const char* key) {
        dlg.answer = key;
        dlg.IdentificationPage()->OnAssign(kind);
    };
    // The cases run inside this function, so the lambdas may hold the captions and the helper by
    // reference.
    const SaveCase cases[] = {
        {"an item added from Bob's Equipment page",
         {},
         [](Dlg& dlg, qvtest::ScriptedUi&) {
             dlg.AddEquipmentRecord(-1);
             // The assignee and the id are set before the dialog opens. The addition then writes
             // one event with the assignee in it and no separate Assigned event.
             dlg.SetAssignment("Bob", CEquipmentDlg::AssignUser);
             dlg.SetNewEquipmentID("E1");
             ASSERT_TRUE(dlg.InitDialog());
             dlg.OnOK();
         },
         {{"E1", "Added", "User Name: Bob"}},
         {"E1"}},
        {"unassigned, then given to a user",
         {{"E1", "Desktop", "", ""}},
         [&](Dlg& dlg, qvtest::ScriptedUi&) {
             dlg.AddEquipmentRecord(1);
             ASSERT_TRUE(dlg.InitDialog());
             // An item without an assignee that gets one is written as Assigned. The next case
             // starts with Ann and is written as Transfered.
             assign(dlg, CEquipmentDlg::AssignUser, "Ann");
             dlg.OnOK();
         },
         {{"E1", "Assigned", user + "Ann"}},
         {"E1"}},
        {"moved from a user to a location",
         {{"E1", "Desktop", "", "Ann"}},
         [&](Dlg& dlg, qvtest::ScriptedUi&) {
             dlg.AddEquipmentRecord(1);
             ASSERT_TRUE(dlg.InitDialog());
             assign(dlg, CEquipmentDlg::AssignLocation, "HQ");
             dlg.OnOK();
         },
         {{"E1", "Transfered", location + "HQ"}},
         {"E1"}},
        {"unassigned from a user",
         {{"E1", "Desktop", "", "Ann"}},
         [&](Dlg& dlg, qvtest::ScriptedUi&) {
             dlg.AddEquipmentRecord(1);
             ASSERT_TRUE(dlg.InitDialog());
             // Taking the item away from a user counts as a transfer as well; the event's text is
             // then the mark for unassigned.
             assign(dlg, CEquipmentIdentificationDlg::AssignNobody, "");
             dlg.OnOK();
         },
         {{"E1", "Transfered", "* Unassigned *"}},
         {"E1"}},
        {"reassigned and deleted",
         {{"E1", "Desktop", "", "Ann"}, {"E2", "Desktop", "", ""}},
         [&](Dlg& dlg, qvtest::ScriptedUi& ui) {
             dlg.AddEquipmentRecord(1);
             dlg.AddEquipmentRecord(2);
             ASSERT_TRUE(dlg.InitDialog());
             // The reassignment is still recorded although the item is deleted in the same save,
             // and its event comes before the deletion.
             assign(dlg, CEquipmentDlg::AssignLocation, "HQ");
             ui.ExpectMessage(QStringLiteral("Are you sure you want to delete E1?"), IDYES);
             dlg.OnDelete();
             EXPECT_EQ(dlg.RowCount(), 1);
             // E2 has moved up into the deleted row's place and is the current row.
             EXPECT_EQ(dlg.CurrentRow(), 0);
             dlg.OnOK();
         },
         {{"E1", "Transfered", location + "HQ"}, {"E1", "Deleted", ""}},
         {"E2"}},
        {"two adjacent stored rows deleted in one save",
         {{"E1", "Desktop", "", ""}, {"E2", "Desktop", "", ""}, {"E3", "Desktop", "", ""}},
         [](Dlg& dlg, qvtest::ScriptedUi& ui) {
             // Three neighbours, of which the first two go: deleting one must not make the save
             // skip the one after it.
             for (long number : {1, 2, 3})
                 dlg.AddEquipmentRecord(number);
             ASSERT_TRUE(dlg.InitDialog());
             // No row is selected between the deletes. After E1 is gone, E2 is current, so the
             // second question names E2.
             for (const char* id : {"E1", "E2"}) {
                 ui.ExpectMessage(
                     QStringLiteral("Are you sure you want to delete %1?").arg(QLatin1String(id)),
                     IDYES);
                 dlg.OnDelete();
             }
             EXPECT_EQ(dlg.RowCount(), 1);
             dlg.OnOK();
         },
         {{"E1", "Deleted", ""}, {"E2", "Deleted", ""}},
         {"E3"}},
        {"deleted and never stored",
         {},
         [](Dlg& dlg, qvtest::ScriptedUi& ui) {
             dlg.AddEquipmentRecord(-1);
             dlg.SetNewEquipmentID("E9");
             ASSERT_TRUE(dlg.InitDialog());
             ui.ExpectMessage(QStringLiteral("Are you sure you want to delete E9?"), IDYES);
             // The item exists in the dialog alone, so its deletion leaves neither a record nor an
             // event.
             dlg.OnDelete();
             // The last row is gone, so no row is current; OK still has to end the dialog cleanly.
             EXPECT_EQ(dlg.CurrentRow(), -1);
             dlg.OnOK();
         },
         {},
         {}},
        {"Apply then OK writes one event",
         {{"E1", "Desktop", "", "Ann"}},
         [&](Dlg& dlg, qvtest::ScriptedUi&) {
             dlg.AddEquipmentRecord(1);
             ASSERT_TRUE(dlg.InitDialog());
             assign(dlg, CEquipmentDlg::AssignLocation, "HQ");
             // Writes the transfer to HQ. The OK below saves the row again, but its assignment
             // already matches what is stored, so the history keeps one event.
             dlg.OnApply();
             EXPECT_FALSE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());
             // The row still counts as modified after Apply, so OK does have a row to save here
             // and the single event is a real test.
             EXPECT_TRUE(dlg.IsRowModified());
             dlg.OnOK();
         },
         {{"E1", "Transfered", location + "HQ"}},
         {"E1"}},
        {"Apply then Cancel keeps what Apply wrote",
         {},
         [](Dlg& dlg, qvtest::ScriptedUi&) {
             dlg.AddEquipmentRecord(-1);
             dlg.SetNewEquipmentID("E1");
             ASSERT_TRUE(dlg.InitDialog());
             dlg.OnApply();
             // Apply turns the new item into a stored one: it loses its new mark and gets record
             // number 1, the first of an empty table.
             EXPECT_EQ(dlg.CurrentRecord().bNew, 0);
             EXPECT_EQ(dlg.CurrentRecord().nRecNo, 1);
             EXPECT_TRUE(dlg.IdentificationPage()
                             ->Item<QLineEdit>(ID::IDC_EQUIPID)
                             ->isReadOnly()); // stored now
             // Typed after Apply and then cancelled; the item and its one event from Apply stand.
             dlg.IdentificationPage()->SetDlgItemText(ID::IDC_DESC, QStringLiteral("not kept"));
             dlg.OnCancel();
         },
         {{"E1", "Added", "* Unassigned *"}},
         {"E1"}},
        {"an item added with Add and deleted with Delete",
         {},
         [](Dlg& dlg, qvtest::ScriptedUi& ui) {
             dlg.AddEquipmentRecord(-1);
             dlg.SetNewEquipmentID("E1");
             ASSERT_TRUE(dlg.InitDialog());
             // Runs Add through its command, as a menu or key would.
             dlg.OnCommand(CEquipmentDlg::ID_EQ_ADD);
             EXPECT_EQ(dlg.RowCount(), 2);
             // The added row goes to the end of the list and becomes current.
             EXPECT_EQ(dlg.CurrentRow(), 1);
             dlg.IdentificationPage()->SetDlgItemText(ID::IDC_EQUIPID, QStringLiteral("E2"));
             EXPECT_EQ(dlg.List()->topLevelItem(1)->text(0), QStringLiteral("E2"));
             // E2 was just typed into the current row. Changing the row stores it there before E1
             // is deleted.
             dlg.SelectRow(0);
             ui.ExpectMessage(QStringLiteral("Are you sure you want to delete E1?"), IDYES);
             dlg.OnCommand(CEquipmentDlg::ID_EQ_DELETE);
             // Just E2 is left to write; E1 was new as well and leaves no trace in the history.
             dlg.OnOK();
         },
         {{"E2", "Added", "* Unassigned *"}},
         {"E2"}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with empty tables, so record numbers begin at 1 again and the history
        // holds the case's own events.
        Fresh();
        StoreItems(c.stored);
        qvtest::ScriptedUi ui;
        {
            // The dialog is destroyed before the tables are read back.
            Dlg dlg;
            c.run(dlg, ui);
            // Also catches a session that broke off early: a failed ASSERT inside run leaves just
            // the lambda, and the dialog has then not ended.
            EXPECT_TRUE(dlg.IsEnded());
        }
        EXPECT_EQ(Events(), c.events);
        std::vector<std::string> ids;
        for (const CEquipmentRecord& r : StoredItems())
            ids.push_back(r.strEquipID);
        EXPECT_EQ(ids, c.storedAfter);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(EquipmentDlgTest, AFailedWriteStopsTheSaveAndKeepsTheMarksForTheNextTry)
{
    // The stored item E1 fails to write; the new item E2 is the row shown, listed after it or
    // before it (then written before the failure).
    struct Case
    {
        const char* name;
        // Rows are saved in list order, so this decides whether E2 is written before the failure
        // or not reached at all.
        bool newFirst;
        std::vector<Event> eventsAfterFailure;
        // One item means that E1 alone is stored; two means that E2 was written before the save
        // stopped.
        size_t storedAfterFailure;
    } cases[] = {
        {"the failed item before the one shown", false, {}, 1},
        {"the failed item after the one shown", true, {{"E2", "Added", "* Unassigned *"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        StoreItems({{"E1", "Desktop", "", ""}});
        qvtest::ScriptedUi ui;
        Dlg dlg;
        dlg.AddEquipmentRecord(c.newFirst ? -1 : 1);
        dlg.AddEquipmentRecord(c.newFirst ? 1 : -1);
        // Names the new item in either order of the rows.
        dlg.SetNewEquipmentID("E2");
        ASSERT_TRUE(dlg.InitDialog());
        // The two rows have the indexes 0 and 1, so one minus the stored row's index is the new
        // row's.
        const int stored = c.newFirst ? 1 : 0;
        const int added = 1 - stored;
        dlg.SelectRow(added);
        // The stored item vanished under the dialog (the table was rebuilt meanwhile).
        CEquipmentRecord& first = dlg.Records()[size_t(stored)]->record;
        // An unchanged stored row would not be written, so it is marked to make the save try it.
        first.bChanged = 1;
        // The table has no record 99, so writing this item fails.
        first.nRecNo = 99;
        ui.ExpectMessage(QStringLiteral("The equipment item E1 could not be saved."), IDOK,
                         MB_OK | MB_ICONERROR);
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        // The save stops at the failing row. With E2 first its event is already written and stays;
        // with E1 first there is none.
        EXPECT_EQ(Events(), c.eventsAfterFailure);
        EXPECT_EQ(StoredItems().size(), c.storedAfterFailure);
        // The mark survives the failure, so the next OK tries this row again.
        EXPECT_EQ(first.bChanged, 1);
        const bool addedWritten = c.storedAfterFailure == 2;
        // A written item loses its new mark even though the save as a whole failed; otherwise the
        // retry would add it a second time.
        EXPECT_EQ(dlg.Records()[size_t(added)]->record.bNew, addedWritten ? 0 : 1);
        // The row shown follows what was written of its item.
        EXPECT_EQ(dlg.CurrentRecord().bNew, addedWritten ? 0 : 1);
        // The id edit closes for an item that is now stored and stays open for one that is still
        // new.
        EXPECT_EQ(dlg.IdentificationPage()->Item<QLineEdit>(ID::IDC_EQUIPID)->isReadOnly(),
                  addedWritten);
        EXPECT_TRUE(dlg.GetDlgItem(CEquipmentDlg::IDC_APPLY)->isEnabled());

        // Puts the right number back, so that the second OK can finish.
        first.nRecNo = 1;
        dlg.OnOK();
        EXPECT_TRUE(dlg.IsEnded());
        // Both orders end with the same single event: the retry writes E2 if it was not reached
        // and does not repeat it if it was.
        EXPECT_EQ(Events(), (std::vector<Event> {{"E2", "Added", "* Unassigned *"}}));
        EXPECT_EQ(StoredItems().size(), 2u);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(EquipmentDlgTest, DeleteNeedsASelectionAndTheRight)
{
    StoreItems({{"E1", "Desktop", "", ""}});
    qvtest::ScriptedUi ui;
    Dlg dlg;
    dlg.AddEquipmentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    // Without a selection Delete gives a hint, and the right to delete is not yet in question.
    dlg.SelectRow(-1);
    ui.ExpectMessage(QStringLiteral("Please select an item to delete."));
    dlg.OnDelete();
    dlg.SelectRow(0);
    // Taken away in memory, for security level 0. The refusal comes in place of the question, so
    // no answer could get past it.
    g_SystemSettings.aSecurityLevels[0].abRights[CEquipmentDlg::kRightDeleteEquipment] = 0;
    ui.ExpectMessage(QStringLiteral("Your security level does not allow Equipment to be deleted."),
                     IDOK, MB_OK | MB_ICONERROR);
    dlg.OnDelete();
    // Given back, so the last step tests the answer No alone.
    g_SystemSettings.aSecurityLevels[0].abRights[CEquipmentDlg::kRightDeleteEquipment] = 1;
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete E1?"), IDNO);
    dlg.OnDelete();
    // Three tries and the row is still there: no selection, no right, and the answer No.
    EXPECT_EQ(dlg.RowCount(), 1);
    EXPECT_TRUE(ui.Done());
}

// --- the pages -------------------------------------------------------------------------------

TEST_F(EquipmentDlgTest, PagesStoreTheirFieldsAndVendorPickersAskForOneService)
{
    g_SystemSettings.bInternationalDates = 1;
    WriteSettings();
    // Appended by hand because StoreItems has no field for the warranty date.
    AppendRows("CBEQUP", 1, [](int) {
        return FieldValues {{"EQUIPID", "E1"}, {"TYPE", "Desktop"}, {"WRNTEXPIRE", "20240301"}};
    });
    qvtest::ScriptedUi ui;
    Dlg dlg;
    dlg.AddEquipmentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    auto* purchase = dlg.PurchasePage();
    // A stored date cleared in its picker is written as no date.
    auto* warranty = purchase->Item<CDatePicker>(CEquipmentPurchaseDlg::IDC_WRNTEXPIRE);
    EXPECT_FALSE(warranty->IsBlank());
    // Unticking the picker's box is how a date is cleared; the save has to turn it into an invalid
    // date in the record.
    warranty->CheckBox()->setChecked(false);
    auto* maintenance = dlg.MaintenancePage();
    // Ties a picker button to the edit it fills and to the vendor service it asks for. Inside this
    // test the name hides the fixture's Pick function.
    struct Pick
    {
        CEquipmentPage* page;
        int button;
        int edit;
        VendorService service;
    } picks[] = {
        {dlg.IdentificationPage(), ID::IDC_PICK_MAKER, ID::IDC_MAKER, VendorService::Maker},
        {purchase, CEquipmentPurchaseDlg::IDC_PICK_SALES, CEquipmentPurchaseDlg::IDC_SALESVENDR,
         VendorService::Sales},
        {purchase, CEquipmentPurchaseDlg::IDC_PICK_LESSOR, CEquipmentPurchaseDlg::IDC_LESSOR,
         VendorService::Leasing},
        {maintenance, CEquipmentMaintenanceDlg::IDC_PICK_MAINT,
         CEquipmentMaintenanceDlg::IDC_MAINTVENDR, VendorService::Maintenance},
        {maintenance, CEquipmentMaintenanceDlg::IDC_PICK_SHOP,
         CEquipmentMaintenanceDlg::IDC_LASTSHOP, VendorService::Repair},
    };
    dlg.answer = "Acme";
    for (const Pick& p : picks) {
        // The click runs through the page to the test dialog, which notes the service and answers
        // Acme.
        p.page->Item<QPushButton>(p.button)->click();
        EXPECT_EQ(p.page->GetDlgItemText(p.edit), QStringLiteral("Acme"));
    }
    // Five buttons and five requests: no click asked twice. The order of the requests is compared
    // with the table next.
    EXPECT_EQ(dlg.vendorServices.size(), 5u);
    for (size_t i = 0; i < dlg.vendorServices.size(); ++i)
        EXPECT_EQ(dlg.vendorServices[i], picks[i].service);
    // A cancelled picker keeps the name; the clear button empties it.
    dlg.answer.clear();
    // An empty answer stands for a cancelled picker.
    purchase->Item<QPushButton>(CEquipmentPurchaseDlg::IDC_PICK_SALES)->click();
    EXPECT_EQ(purchase->GetDlgItemText(CEquipmentPurchaseDlg::IDC_SALESVENDR),
              QStringLiteral("Acme"));
    // The lessor is emptied after it was filled, so the blank value in the saved record comes from
    // the button and not from an untouched field.
    purchase->Item<QPushButton>(CEquipmentPurchaseDlg::IDC_CLEAR_LESSOR)->click();
    purchase->SetDlgItemText(CEquipmentPurchaseDlg::IDC_PRICE, QStringLiteral("499.00"));
    // 3 April 2025: with day and month swapped it would be 4 March, so the check for day 3 after
    // the save catches a mix-up.
    purchase->Item<CDatePicker>(CEquipmentPurchaseDlg::IDC_PURCHDATE)
        ->SetTime(QDateTime(QDate(2025, 4, 3), QTime()));
    // Day before month under the international dates switch.
    EXPECT_EQ(
        purchase->Item<CDatePicker>(CEquipmentPurchaseDlg::IDC_PURCHDATE)->Edit()->displayFormat(),
        CDatePicker::FormatFor(true, false));
    maintenance->SetDlgItemText(CEquipmentMaintenanceDlg::IDC_REPAIRDESC, QStringLiteral("Fan"));
    dlg.OnOK();
    ASSERT_TRUE(dlg.IsEnded());
    // Read back from the table, so the checks below cover the way from each page into the record
    // and from there to the disk.
    const std::vector<CEquipmentRecord> items = StoredItems();
    ASSERT_EQ(items.size(), 1u);
    const CEquipmentRecord& r = items[0];
    EXPECT_EQ(r.strMaker, "Acme");
    EXPECT_EQ(r.strSalesVendr, "Acme");
    EXPECT_EQ(r.strLessor, "");
    EXPECT_EQ(r.strMaintVendr, "Acme");
    EXPECT_EQ(r.strLastShop, "Acme");
    EXPECT_EQ(r.strPrice, "499.00");
    EXPECT_EQ(r.strRepairDesc, "Fan");
    EXPECT_EQ(r.dtPurchDate.GetYear(), 2025);
    EXPECT_EQ(r.dtPurchDate.GetDay(), 3);
    EXPECT_NE(r.dtWrntExpire.GetStatus(), COleDateTime::valid);
    EXPECT_TRUE(Events().empty()); // the assignment did not change
    EXPECT_TRUE(ui.Done());
}

// Components: rows in descending component-id order, the id matched without case, deletes at
// once with the plural question.
TEST_F(EquipmentDlgTest, ComponentsListOnDemandAndDeleteAtOnce)
{
    StoreItems({{"PC1", "Desktop", "", ""}, {"PC2", "Desktop", "", ""}});
    // PC1 owns C2, C1 and C5, and C3 under the id "pc1"; C9 belongs to PC2. The order is mixed on
    // purpose of the sort, so the list cannot come out right by record order.
    const std::vector<FieldValues> components {{{"EQUIPID", "PC1"}, {"CID", "C2"}},
                                               {{"EQUIPID", "PC2"}, {"CID", "C9"}},
                                               {{"EQUIPID", "PC1"}, {"CID", "C1"}},
                                               {{"EQUIPID", "pc1"}, {"CID", "C3"}},
                                               {{"EQUIPID", "PC1"}, {"CID", "C5"}}};
    // The last argument singles out index 4, which is C5; that record is absent both from the list
    // and from the live records at the end.
    AppendRows(
        "CBCMPNT", int(components.size()), [&](int i) { return components[size_t(i)]; },
        [](int i) { return i == 4; });
    qvtest::ScriptedUi ui;
    {
        Dlg dlg;
        dlg.AddEquipmentRecord(1);
        dlg.AddEquipmentRecord(-1);
        dlg.SetNewEquipmentID("NEW1");
        ASSERT_TRUE(dlg.InitDialog());
        CEquipmentComponentsDlg* page = dlg.ComponentsPage();
        QTreeWidget* list = page->List();
        EXPECT_EQ(list->topLevelItemCount(), 0); // only on demand
        page->Item<QPushButton>(CEquipmentComponentsDlg::IDC_LOAD)->click();
        // The button's caption tells whether the list is loaded: Load before, Refresh after.
        EXPECT_EQ(page->GetDlgItemText(CEquipmentComponentsDlg::IDC_LOAD),
                  QStringLiteral("Refresh"));
        QStringList ids;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            ids << list->topLevelItem(i)->text(2);
        // Descending ids. C3 is in although its item is written in small letters, C9 is out
        // because it belongs to the other item.
        EXPECT_EQ(ids, (QStringList {"C3", "C2", "C1"}));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Component ID"));
        EXPECT_TRUE(page->GetDlgItem(CEquipmentComponentsDlg::IDC_DELETE)->isEnabled());

        // The button is enabled without a selection, so Delete has to ask for one itself.
        ui.ExpectMessage(QStringLiteral("Please select a record to delete."), IDOK,
                         MB_OK | MB_ICONINFORMATION);
        page->OnDelete();
        // Rows 0 and 2 are C3 and C1; the row between them must survive, which shows that the
        // deletes do not go wrong as the rows shift.
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these records?"), IDYES);
        page->OnDelete();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("C2"));

        // Another item shows: the list waits for Load again; a new item lists nothing.
        dlg.SelectRow(1);
        EXPECT_EQ(list->topLevelItemCount(), 0);
        EXPECT_EQ(page->GetDlgItemText(CEquipmentComponentsDlg::IDC_LOAD), QStringLiteral("Load"));
        // The item is new and has no components, so even an explicit load leaves the list empty.
        page->OnLoad();
        EXPECT_EQ(list->topLevelItemCount(), 0);
        // A component belongs to a stored item, so Add is refused while the item is new.
        ui.ExpectMessage(QStringLiteral("Record must be saved first."));
        page->OnAdd();
        ui.ExpectMessage(QStringLiteral("Please select one or more components"));
        page->OnEdit();
        // Cancel discards the new item but cannot bring back the components, since their deletes
        // were written at once.
        dlg.OnCancel();
    }
    // The deletes stand although the dialog was cancelled.
    std::vector<std::string> live;
    CBCMPNT& table = g_CBCMPNT();
    table.SelectTag(nullptr);
    for (int rc = table.ReadNext(0); rc == 0; rc = table.ReadNext(1))
        live.push_back(table.szCID);
    // In record order: C2 was not selected and C9 belongs to the other item. C1 and C3 are gone.
    EXPECT_EQ(live, (std::vector<std::string> {"C2", "C9"}));
    // Deleting components leaves the equipment history untouched.
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(ui.Done());
}

TEST_F(EquipmentDlgTest, EveryPageRenders)
{
    g_SystemSettings.bAutoEquipmentNumbers = 1;
    WriteSettings();
    StoreItems({{"PC-0001", "Desktop", "OptiPlex 7090", "Ann Baker"},
                {"MON-0001", "Monitor", "P2422H", "@HQ"}});
    // Index 0 is the memory and index 1 the disk, both parts of PC-0001.
    AppendRows("CBCMPNT", 2, [](int i) {
        return FieldValues {{"EQUIPID", "PC-0001"},
                            {"CTYPE", i ? "Disk" : "Memory"},
                            {"CID", i ? "SSD-01" : "RAM-01"},
                            {"CMPNTDESC", i ? "512 GB NVMe drive" : "16 GB DDR4 module"},
                            {"CSERNO", i ? "S4EWNX0R" : "M471A2K43"}};
    });
    qvtest::ScriptedUi ui;
    Dlg dlg;
    dlg.AddEquipmentRecord(1);
    dlg.AddEquipmentRecord(2);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.IdentificationPage()->SetDlgItemText(ID::IDC_DESC, QStringLiteral("Front desk PC"));
    dlg.PurchasePage()->SetDlgItemText(CEquipmentPurchaseDlg::IDC_PRICE, QStringLiteral("899.00"));
    dlg.PurchasePage()
        ->Item<CDatePicker>(CEquipmentPurchaseDlg::IDC_PURCHDATE)
        ->SetTime(QDateTime(QDate(2024, 3, 1), QTime()));
    // Loaded before the shots, since the components page would otherwise be drawn with an empty
    // list.
    dlg.ComponentsPage()->OnLoad();
    for (int i = 0; i < dlg.Sheet()->count(); ++i) {
        // The page has to be current to be drawn; its caption completes the file name.
        dlg.Sheet()->setCurrentIndex(i);
        const auto file = qvtest::SaveScreenshot(
            &dlg, QStringLiteral("EquipmentDlg%1").arg(dlg.Sheet()->tabText(i)));
        // An empty path would mean that no shot was written for this tab.
        EXPECT_FALSE(file.empty());
    }
    EXPECT_TRUE(ui.Done());
}

} // namespace
