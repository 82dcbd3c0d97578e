// The component dialog: the components handed in by its callers, the checks and writes of Apply
// and OK, the closing question, its rights and its type list.
#include "CComponentDlg.h"
#include "CFlatListCombo.h"
#include "CSearchDlg.h"
#include "EquipmentDialogInstall.h"
#include "EquipmentDlgFixture.h"
#include "FixedText.h"
#include "Paths.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SearchListModel.h"
#include "ShellRecorder.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

// Answers the equipment picker instead of the Search dialog.
class PickingComponentDlg : public CComponentDlg
{
public:
    using CComponentDlg::CComponentDlg;
    // Counts its calls, so a test can tell that the dialog opened the picker by itself, and
    // returns at once instead of waiting for a user.
    std::string RunEquipmentPicker() override
    {
        ++pickerRuns;
        return answer;
    }
    // Empty until a test sets it; the picker then gives the dialog no item.
    std::string answer;
    int pickerRuns = 0;
};

// A component as the tests write and read it.
struct Component
{
    // A test may leave out the description and the serial number. They are then empty and still
    // compared, so an expected row of three values also says that the other two are blank.
    std::string equip;
    std::string type;
    std::string cid;
    std::string desc = {};
    std::string serial = {};
    bool operator==(const Component&) const = default;
};

// Lets a failed comparison print the five fields in place of raw bytes. It stands in the namespace
// of Component because the test library finds it there through the argument's type.
std::ostream& operator<<(std::ostream& out, const Component& c)
{
    return out << "{" << c.equip << ", " << c.type << ", " << c.cid << ", " << c.desc << ", "
               << c.serial << "}";
}

using ID = CComponentDlg;

// What the dialog showed when it opened: each row's four cells and the fields of the first.
struct Shown
{
    // The cells are equipment id, type, component id and serial number. The description has no
    // column, so it can be checked through `current` alone.
    std::vector<QStringList> rows;
    Component current;
    bool applyEnabled = false;
};

// Runs `act` on the component dialog once it shows (after noting what it shows); `act` ends it.
void WhenComponentDialogShows(std::optional<Shown>& shown, std::function<void(CComponentDlg&)> act)
{
    // Must be called before the dialog is opened: the opening call does not return while the
    // dialog runs, and the timer fires inside the dialog's own event loop. `shown` is held by
    // reference and has to live until then. If `act` does not end the dialog, the opening call
    // never returns.
    QTimer::singleShot(0, [&shown, act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CComponentDlg*>(w); dialog && dialog->isVisible()) {
                // The state is copied before `act` runs, because `act` may change the dialog and
                // ends it.
                Shown s;
                for (int i = 0; i < dialog->RowCount(); ++i) {
                    QStringList cells;
                    for (int c = 0; c < 4; ++c)
                        cells << dialog->List()->topLevelItem(i)->text(c);
                    s.rows.push_back(cells);
                }
                const CComponentRecord& r = dialog->CurrentRecord();
                s.current = {r.strEquipID, r.strType, r.strCID, r.strDesc, r.strSerNo};
                s.applyEnabled = dialog->GetDlgItem(ID::IDC_APPLY)->isEnabled();
                shown = s;
                act(*dialog);
                // Stops at the first visible component dialog. The failure below is reached when
                // none was found, and `shown` then stays empty for the caller's ASSERT.
                return;
            }
        ADD_FAILURE() << "no component dialog";
    });
}

class ComponentDlgTest : public EquipmentDlgFixture
{
protected:
    void SetUp() override
    {
        EquipmentDlgFixture::SetUp();
        // The components of the tests belong to these two items; E1 is record 1 and E2 is record
        // 2.
        StoreItems({{"E1", "Desktop", "", ""}, {"E2", "Laptop", "", ""}});
        // Empties the list before filling it, so that the three types below are its sole entries
        // and "Fan" is surely not among them.
        for (int i = 0; i < 300; ++i)
            g_SystemSettings.aszComponentTypes[i][0] = '\0';
        int i = 0;
        for (const char* type : {"Disk", "Memory", "Tray"})
            qv::data::CopyField(g_SystemSettings.aszComponentTypes[i++], type);
        WriteSettings();
    }
    void TearDown() override
    {
        // The rights are in the global settings and some tests switch them off. Setting them back
        // here also covers a test that an ASSERT ended early.
        SetRight(ID::kRightEditEquipment, 1);
        SetRight(ID::kRightDeleteEquipment, 1);
        SetRight(ID::kRightFreeTypeLists, 1);
        EquipmentDlgFixture::TearDown();
    }
    // Changes security level 0 in memory. The dialog sees the change at its next check, so a test
    // can switch a right while the dialog is open.
    static void SetRight(int right, int on)
    {
        g_SystemSettings.aSecurityLevels[0].abRights[right] = uint8_t(on);
    }
    // In an empty table the records are numbered from 1 in the order of `rows`. The tests count on
    // this when they hand a number to AddComponentRecord: 2 is the second component given here.
    void StoreComponents(const std::vector<Component>& rows)
    {
        AppendRows("CBCMPNT", int(rows.size()), [&](int i) {
            const Component& c = rows[size_t(i)];
            return FieldValues {{"EQUIPID", c.equip},
                                {"CTYPE", c.type},
                                {"CID", c.cid},
                                {"CMPNTDESC", c.desc},
                                {"CSERNO", c.serial}};
        });
    }
    // Loads records 1, 2, 3 and so on until one cannot be loaded. Deleted records count too, as
    // they can still be loaded, so the number grows just when something is appended.
    static int RecordCount()
    {
        int count = 0;
        for (CComponentRecord r; g_CBCMPNT().LoadRecord(count + 1, r);)
            ++count;
        return count;
    }
    // The live components in record order.
    static std::vector<Component> StoredComponents()
    {
        std::vector<Component> out;
        for (long n = 1;; ++n) {
            CComponentRecord r;
            if (!g_CBCMPNT().LoadRecord(n, r))
                break;
            // A deleted record is skipped, not taken as the end, so live ones after it are still
            // found.
            if (!r.bDeleted)
                out.push_back({r.strEquipID, r.strType, r.strCID, r.strDesc, r.strSerNo});
        }
        return out;
    }
};

// Every caller reaches the dialog through the opener the desk program installs, with the
// components and presets it means.
TEST_F(ComponentDlgTest, EachCallerOpensTheDialogWithItsComponentsAndPresets)
{
    StoreComponents({{"E1", "Disk", "D-1", "Main disk", "S1"}, {"E1", "Memory", "M-1"}});
    // The page's commands and OpenSearchRecord below go through the opener installed here. It is
    // taken out again at the end, so it does not stay for other tests.
    InstallEquipmentDialog();
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg equipment;
    equipment.AddEquipmentRecord(1);
    ASSERT_TRUE(equipment.InitDialog());
    CEquipmentComponentsDlg* page = equipment.ComponentsPage();
    ASSERT_TRUE(page->GetDlgItem(CEquipmentComponentsDlg::IDC_ADD)->isEnabled());
    // Fills the page's list. Edit is enabled after it, and the Edit case needs rows to select.
    page->OnLoad();
    ASSERT_TRUE(page->GetDlgItem(CEquipmentComponentsDlg::IDC_EDIT)->isEnabled());

    CComponentRecord stored;
    ASSERT_TRUE(g_CBCMPNT().LoadRecord(1, stored));
    SearchOpenRequest duplicate;
    duplicate.bNew = 1;
    duplicate.bCopy = 1;
    // Differs from the id in the copied record on purpose: the dialog must show "D-1", so for a
    // duplicate the copied fields win over the key.
    duplicate.strKey = "D-2";
    duplicate.componentCopy = stored;
    // The copy came from record 1. Without a stored record's number it is a component of its own
    // and not an edit of that record.
    duplicate.componentCopy->nRecNo = -1;
    SearchOpenRequest add;
    add.bNew = 1;
    add.strKey = "C-9";
    SearchOpenRequest edit; // the Search dialog's Edit and the Handle Call dialog
    // Record 2 is the memory module M-1.
    edit.recordNumbers = {2};

    // In the order of the list's columns, with the serial number last; M-1 was stored without one.
    const QStringList e1Disk {"E1", "Disk", "D-1", "S1"};
    const QStringList e1Memory {"E1", "Memory", "M-1", ""};
    struct Case
    {
        const char* name;
        std::function<void()> open;
        std::vector<QStringList> rows;
        Component current;
        // True where the dialog opens with a new component, which is yet to be written, and false
        // where it opens with stored ones that nobody has changed.
        bool applyEnabled;
    } cases[] = {
        {"the Components page's Add: a new component of the item shown",
         [&] { page->OnAdd(); },
         {{"E1", "", "", ""}},
         {"E1", "", ""},
         true},
        {"the Components page's Edit: every selected row, in list order",
         [&] {
             // The page lists M-1 above D-1 although D-1 was stored first. The dialog takes over
             // the list's order, so M-1 is its first and current row.
             page->List()->selectAll();
             page->OnEdit();
         },
         {e1Memory, e1Disk},
         {"E1", "Memory", "M-1"},
         false},
        {"the Search dialog's Add: the key as component id, no equipment id",
         [&] { OpenSearchRecord(SearchKind::Components, nullptr, add); },
         {{"", "", "C-9", ""}},
         {"", "", "C-9"},
         true},
        {"the Search dialog's Duplicate: the five fields of the selected component",
         [&] { OpenSearchRecord(SearchKind::Components, nullptr, duplicate); },
         {e1Disk},
         {"E1", "Disk", "D-1", "Main disk", "S1"},
         true},
        {"the Search dialog's or Handle Call's Edit: the one component",
         [&] { OpenSearchRecord(SearchKind::Components, nullptr, edit); },
         {e1Memory},
         {"E1", "Memory", "M-1"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Shown> shown;
        // Cancel ends the dialog without saving, so each case finds the same two stored
        // components.
        WhenComponentDialogShows(shown, [](CComponentDlg& dialog) { dialog.OnCancel(); });
        c.open();
        // An ASSERT, because the lines below read through `shown`, which is empty if no dialog
        // came up.
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->rows, c.rows);
        EXPECT_EQ(shown->current, c.current);
        EXPECT_EQ(shown->applyEnabled, c.applyEnabled);
    }
    EXPECT_TRUE(ui.messages.empty());
    UninstallEquipmentDialog();
}

// The Search dialog in component mode: Add hands its key over as the component id, Duplicate
// the selected component's fields, Edit the selected component.
TEST_F(ComponentDlgTest, TheSearchDialogsCommandsReachTheDialog)
{
    StoreComponents({{"E1", "Disk", "D-1", "Main disk", "S1"}});
    MarkUnusedSearchSettings(*g_pTechProfile);
    InstallEquipmentDialog();
    qvtest::ScriptedUi ui;
    CSearchDlg search(kSearchComponents);
    ASSERT_TRUE(search.InitDialog());
    // The search runs by equipment id; its key is what Add makes the new component's id.
    search.findChild<QLineEdit*>(QStringLiteral("id9109"))->setText(QStringLiteral("E"));
    ASSERT_EQ(search.ListModel()->Rows().size(), 1u);
    // Duplicate and Edit work on the selected row. One selection serves the three commands, as the
    // dialog they open is cancelled and the found rows stay as they are.
    search.List()->selectionModel()->select(search.ListModel()->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect
                                                | QItemSelectionModel::Rows);
    struct Case
    {
        const char* name;
        void (CSearchDlg::*command)();
        Component current;
        // Duplicate and Edit show the same five fields; this mark alone tells a new component from
        // the stored one.
        int bNew;
    } cases[] = {
        {"Add", &CSearchDlg::OnAdd, {"", "", "E"}, 1},
        {"Duplicate", &CSearchDlg::OnDuplicate, {"E1", "Disk", "D-1", "Main disk", "S1"}, 1},
        {"Edit", &CSearchDlg::OnEdit, {"E1", "Disk", "D-1", "Main disk", "S1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Shown> shown;
        // -1 is neither of the expected values, so a callback that did not run cannot pass for a
        // result.
        int bNew = -1;
        WhenComponentDialogShows(shown, [&bNew](CComponentDlg& dialog) {
            // Read inside the callback, since the dialog exists just while the command runs.
            bNew = dialog.CurrentRecord().bNew;
            dialog.OnCancel();
        });
        (search.*c.command)();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->rows.size(), 1u);
        EXPECT_EQ(shown->current, c.current);
        EXPECT_EQ(bNew, c.bNew);
    }
    EXPECT_TRUE(ui.messages.empty());
    search.OnCancel();
    UninstallEquipmentDialog();
}

// A component added from the Components page belongs to the item at once, and so does one
// added in the dialog after it; both are written by OK.
TEST_F(ComponentDlgTest, AddedFromTheComponentsPageItCarriesTheItemsId)
{
    InstallEquipmentDialog();
    qvtest::ScriptedUi ui;
    PickingEquipmentDlg equipment;
    // Record 2 is the item E2.
    equipment.AddEquipmentRecord(2);
    ASSERT_TRUE(equipment.InitDialog());
    std::optional<Shown> shown;
    // Runs inside the dialog's event loop, as a user would act: it names the first component, adds
    // a second, names that one too and ends with OK.
    WhenComponentDialogShows(shown, [](CComponentDlg& dialog) {
        dialog.SetDlgItemText(ID::IDC_CID, QStringLiteral("B-1"));
        dialog.OnAdd();
        // The second component was added in the dialog and not by the page, so the id must have
        // been handed on to it.
        EXPECT_EQ(dialog.GetDlgItemText(ID::IDC_EQUIPID), QStringLiteral("E2"));
        dialog.SetDlgItemText(ID::IDC_CID, QStringLiteral("B-2"));
        dialog.Item<QPushButton>(IDOK)->click();
    });
    equipment.ComponentsPage()->OnAdd();
    ASSERT_TRUE(shown);
    // Nobody chose a type, so it is stored empty; a component needs no type to be saved.
    EXPECT_EQ(StoredComponents(), (std::vector<Component> {{"E2", "", "B-1"}, {"E2", "", "B-2"}}));
    EXPECT_TRUE(ui.messages.empty());
    UninstallEquipmentDialog();
}

// Without an equipment id nothing is written: the row is selected and the picker opens; the
// picked item's id lets the next Apply write it.
TEST_F(ComponentDlgTest, WithoutAnEquipmentIdApplyRefusesAndOpensThePicker)
{
    StoreComponents({{"E1", "Disk", "D-1"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.AddComponentRecord(1);
    // -1 stands for a new component. It becomes row 1, below the stored one, and has no equipment
    // id because none was set.
    dlg.AddComponentRecord(-1);
    // Comes after the component was added but before InitDialog, and still reaches it: the new row
    // is stored as C-9 below.
    dlg.SetNewComponentID("C-9");
    ASSERT_TRUE(dlg.InitDialog());
    // The dialog opens on the stored row, so the later move to row 1 is the work of Apply.
    ASSERT_EQ(dlg.CurrentRow(), 0);
    ui.ExpectMessage(QStringLiteral("Please selected an asset number."), IDOK, MB_OK);
    dlg.OnApply();
    // Apply opens the picker itself. `answer` is still empty, so the row has no id afterwards and
    // Apply stays enabled.
    EXPECT_EQ(dlg.pickerRuns, 1);
    EXPECT_EQ(dlg.CurrentRow(), 1) << "the offending row is selected";
    EXPECT_EQ(StoredComponents().size(), 1u);
    EXPECT_TRUE(dlg.GetDlgItem(ID::IDC_APPLY)->isEnabled());

    dlg.answer = "E2";
    // Fills the current row, which the refused Apply has moved to the new component.
    dlg.OnPickEquipment();
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(0), QStringLiteral("E2"));
    dlg.OnApply();
    EXPECT_FALSE(dlg.GetDlgItem(ID::IDC_APPLY)->isEnabled());
    EXPECT_EQ(StoredComponents(),
              (std::vector<Component> {{"E1", "Disk", "D-1"}, {"E2", "", "C-9"}}));
    // Applied once, the component is rewritten by OK, never appended again.
    dlg.SetDlgItemText(ID::IDC_SERIAL, QStringLiteral("S-9"));
    // The second save meets a component that is no longer new. An append here would leave two C-9
    // records.
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(StoredComponents(),
              (std::vector<Component> {{"E1", "Disk", "D-1"}, {"E2", "", "C-9", "", "S-9"}}));
    EXPECT_TRUE(ui.Done());
}

// Component ids are not checked: two with one id under one item are both written.
TEST_F(ComponentDlgTest, TwoComponentsWithOneIdAreBothSaved)
{
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.SetEquipmentID("E1");
    dlg.SetNewComponentID("X-1");
    // Two new components before InitDialog: both get the equipment id and the component id set
    // above.
    dlg.AddComponentRecord(-1);
    dlg.AddComponentRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(StoredComponents(), (std::vector<Component> {{"E1", "", "X-1"}, {"E1", "", "X-1"}}));
    EXPECT_TRUE(ui.messages.empty());
}

// Deleting a stored component that was never edited deletes exactly it; a new one deleted
// before it was written is only dropped.
TEST_F(ComponentDlgTest, DeletingAnUneditedStoredComponentDeletesExactlyIt)
{
    StoreComponents({{"E1", "Disk", "D-1"}, {"E1", "Memory", "M-1"}, {"E2", "Tray", "T-1"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.AddComponentRecord(1);
    dlg.AddComponentRecord(2);
    dlg.AddComponentRecord(3);
    // The new component comes after three stored ones and becomes row 3; it has no record in the
    // table yet.
    dlg.AddComponentRecord(-1);
    dlg.SetEquipmentID("E1");
    ASSERT_TRUE(dlg.InitDialog());
    // Row 1 is record 2, M-1. It lies between two others, so deleting a wrong neighbour would
    // show.
    dlg.SelectRow(1);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this component?"), IDYES,
                     MB_YESNO | MB_ICONQUESTION);
    dlg.OnDelete();
    EXPECT_EQ(dlg.RowCount(), 3);
    EXPECT_EQ(dlg.CurrentRow(), 1) << "the row below takes its place";
    EXPECT_EQ(dlg.CurrentRecord().strCID, "T-1");
    // Three rows are left: D-1, T-1 and the new component, which is now row 2.
    dlg.SelectRow(2);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this component?"), IDYES);
    dlg.OnDelete();
    EXPECT_EQ(dlg.CurrentRow(), 1) << "the last row gives way to the one above";
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    EXPECT_EQ(StoredComponents(),
              (std::vector<Component> {{"E1", "Disk", "D-1"}, {"E2", "Tray", "T-1"}}));
    EXPECT_EQ(dlg.Records().size(), 2u) << "the deleted components leave the list";
    // Three records were stored. M-1 is marked as deleted but still counted, so a dropped new
    // component that was written after all would make it four.
    EXPECT_EQ(RecordCount(), 3) << "nothing was appended";
    EXPECT_TRUE(ui.Done());
}

// Delete needs a selection and right 15; No keeps the row.
TEST_F(ComponentDlgTest, DeleteNeedsASelectionRight15AndAYes)
{
    StoreComponents({{"E1", "Disk", "D-1"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.AddComponentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    // -1 clears the selection. The three attempts below fail one after another: for want of a row,
    // for want of the right, and by the answer No.
    dlg.SelectRow(-1);
    ui.ExpectMessage(QStringLiteral("Please select an item to delete."));
    dlg.OnDelete();
    dlg.SelectRow(0);
    // Taken away while the dialog is open: the right is checked at the time of Delete and not once
    // at the start. With the right missing, the question is not asked.
    SetRight(ID::kRightDeleteEquipment, 0);
    ui.ExpectMessage(QStringLiteral("Your security level does not allow Components to be deleted."),
                     IDOK, MB_OK | MB_ICONERROR);
    dlg.OnDelete();
    SetRight(ID::kRightDeleteEquipment, 1);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete this component?"), IDNO);
    dlg.OnDelete();
    EXPECT_EQ(dlg.RowCount(), 1);
    // OK follows the three refused attempts, so a deletion noted in spite of them would now reach
    // the table.
    dlg.OnOK();
    EXPECT_EQ(StoredComponents(), (std::vector<Component> {{"E1", "Disk", "D-1"}}));
    EXPECT_TRUE(ui.Done());
}

// The dialog checks right 14 itself, whoever opens it.
TEST_F(ComponentDlgTest, WithoutRight14TheDialogDoesNotOpen)
{
    StoreComponents({{"E1", "Disk", "D-1"}});
    SetRight(ID::kRightEditEquipment, 0);
    qvtest::ScriptedUi ui;
    // The plain dialog will do here, since it does not get as far as the picker.
    CComponentDlg dlg;
    dlg.AddComponentRecord(1);
    ui.ExpectMessage(
        QStringLiteral(
            "Your security level does not allow adding or editing Equipment Components."),
        IDOK, MB_OK | MB_ICONERROR);
    // The refusal comes from DoModal itself, before the dialog shows. If it did open, this call
    // would wait for someone to close it.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.RowCount(), 0) << "nothing was loaded";
    EXPECT_TRUE(ui.Done());
}

// Edits of one row survive moving to another and back, and are written by OK; a row left
// unedited is not rewritten.
TEST_F(ComponentDlgTest, EditsSurviveRowChanges)
{
    StoreComponents({{"E1", "Disk", "D-1"}, {"E1", "Memory", "M-1"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.AddComponentRecord(1);
    dlg.AddComponentRecord(2);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.SetDlgItemText(ID::IDC_SERIAL, QStringLiteral("S-1"));
    dlg.SetDlgItemText(ID::IDC_DESC, QStringLiteral("Bigger disk"));
    auto* type = dlg.Item<QComboBox>(ID::IDC_TYPE);
    type->setCurrentIndex(type->findText(QStringLiteral("Tray")));
    // Choosing an entry from code does not send Qt's `activated` signal, which a choice by the
    // user does. It is sent by hand so that the dialog learns of the new type.
    Q_EMIT type->activated(type->currentIndex());
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), QStringLiteral("Tray"));
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(3), QStringLiteral("S-1"));
    // Leaving the row is what the test is about: the edits must be in record 0 before the fields
    // show row 1, whose serial number is empty.
    dlg.SelectRow(1);
    EXPECT_EQ(dlg.GetDlgItemText(ID::IDC_SERIAL), QString());
    EXPECT_EQ(dlg.Records()[0]->bChanged, 1);
    // Showing a row fills the same fields that an edit does, but it must not mark the record as
    // changed.
    EXPECT_EQ(dlg.Records()[1]->bChanged, 0);
    dlg.SelectRow(0);
    EXPECT_EQ(dlg.GetDlgItemText(ID::IDC_SERIAL), QStringLiteral("S-1"));
    EXPECT_EQ(dlg.GetDlgItemText(ID::IDC_DESC), QStringLiteral("Bigger disk"));
    EXPECT_EQ(type->currentText(), QStringLiteral("Tray"));
    // Without a row there is nothing the fields could belong to, so they are emptied and disabled.
    // Emptying them must not touch the edits of row 0, which the OK below still writes.
    dlg.SelectRow(-1);
    EXPECT_FALSE(dlg.GetDlgItem(ID::IDC_CID)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(ID::IDC_PICK_EQUIPMENT)->isEnabled());
    EXPECT_EQ(type->currentText(), QString()) << "no row: the fields are cleared";
    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    // Record 1 carries the three edits under its old id, and record 2 is as it was stored.
    EXPECT_EQ(StoredComponents(),
              (std::vector<Component> {{"E1", "Tray", "D-1", "Bigger disk", "S-1"},
                                       {"E1", "Memory", "M-1"}}));
    EXPECT_TRUE(ui.messages.empty());
}

// Without right 23 a typed type that is no entry is refused and emptied; with it, it is kept.
TEST_F(ComponentDlgTest, TheTypeListTakesOnlyItsEntriesUnlessRight23)
{
    // "memory" is accepted for the entry "Memory": the comparison ignores case, and the text is
    // kept as typed. "Fan" is no entry; without the right it is emptied and an empty type is
    // stored.
    struct Case
    {
        const char* name;
        int right23;
        const char* typed;
        bool refused;
        std::string stored;
    } cases[] = {
        {"an entry, without right 23", 0, "memory", false, "memory"},
        {"other text, without right 23", 0, "Fan", true, ""},
        {"other text, with right 23", 1, "Fan", false, "Fan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start without components, since the check below expects exactly the one
        // it saves.
        Fresh();
        SetRight(ID::kRightFreeTypeLists, c.right23);
        qvtest::ScriptedUi ui;
        PickingComponentDlg dlg;
        dlg.SetEquipmentID("E1");
        dlg.AddComponentRecord(-1);
        ASSERT_TRUE(dlg.InitDialog());
        auto* type = dlg.Item<CFlatListCombo>(ID::IDC_TYPE);
        type->setEditText(QString::fromLatin1(c.typed));
        if (c.refused)
            ui.ExpectMessage(QStringLiteral("You must select an item from the list"), IDOK, MB_OK);
        // The check belongs to leaving the field. The dialog is not shown in this test, so the
        // loss of focus is called directly.
        type->OnKillFocus();
        EXPECT_EQ(type->currentText().toStdString(), c.stored);
        // A refused type does not hold up OK: the component is still written, with its type left
        // empty.
        dlg.OnOK();
        ASSERT_EQ(StoredComponents().size(), 1u);
        EXPECT_EQ(StoredComponents()[0].type, c.stored);
        EXPECT_TRUE(ui.Done());
    }
}

// The close box asks only after a field changed and not after Cancel; Yes saves as OK does,
// No closes without saving, Cancel keeps the dialog.
TEST_F(ComponentDlgTest, TheCloseBoxAsksOnlyAfterAChange)
{
    const QString question
        = QStringLiteral("Would you like to save your information?\nNote: To avoid the message in "
                         "the future click the OK button to save your information.");
    struct Case
    {
        const char* name;
        bool edit;
        // At most one question in these cases; an empty list means that the dialog must close
        // without asking.
        std::vector<int> answers; // the questions asked and their answers
        bool ended;
        // 0 is the result of a dialog that has not ended, as after the answer Cancel.
        int result;
        std::string storedSerial;
    } cases[] = {
        {"nothing changed", false, {}, true, IDCANCEL, ""},
        {"changed, Yes", true, {IDYES}, true, IDOK, "S-7"},
        {"changed, No", true, {IDNO}, true, IDCANCEL, ""},
        {"changed, Cancel", true, {IDCANCEL}, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        StoreComponents({{"E1", "Disk", "D-1"}});
        qvtest::ScriptedUi ui;
        PickingComponentDlg dlg;
        dlg.AddComponentRecord(1);
        ASSERT_TRUE(dlg.InitDialog());
        // Filling the fields from the record does not count as an edit; otherwise the first case
        // would ask.
        EXPECT_FALSE(dlg.IsEdited());
        if (c.edit)
            dlg.SetDlgItemText(ID::IDC_SERIAL, QStringLiteral("S-7"));
        for (int answer : c.answers)
            ui.ExpectMessage(question, answer, MB_YESNOCANCEL | MB_ICONQUESTION);
        dlg.show();
        // Goes the way of the window's close box, through Qt's close event, and not straight to
        // the dialog's handler.
        dlg.close();
        EXPECT_EQ(dlg.IsEnded(), c.ended);
        EXPECT_EQ(dlg.ModalResult(), c.result);
        ASSERT_EQ(StoredComponents().size(), 1u);
        EXPECT_EQ(StoredComponents()[0].serial, c.storedSerial);
        EXPECT_TRUE(ui.Done());
        // After the answer Cancel the window is still open; it is hidden before the dialog is
        // destroyed at the end of the case.
        dlg.hide();
    }
}

// Yes runs OK's checks first: a component without an equipment id keeps the dialog, and what
// was typed, open.
TEST_F(ComponentDlgTest, YesToTheCloseBoxKeepsTheDialogWhenOkRefuses)
{
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    // A new component with no equipment id, which is what OK refuses.
    dlg.AddComponentRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.SetDlgItemText(ID::IDC_CID, QStringLiteral("C-1"));
    // Two boxes in this order: the question about saving, then the refusal of the save that Yes
    // started. The answer Yes alone therefore does not close the dialog.
    ui.ExpectMessage(QStringLiteral("Would you like to save your information?\nNote: To avoid the "
                                    "message in the future click the OK button to save your "
                                    "information."),
                     IDYES);
    ui.ExpectMessage(QStringLiteral("Please selected an asset number."));
    dlg.OnClose();
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_EQ(dlg.pickerRuns, 1);
    EXPECT_EQ(dlg.GetDlgItemText(ID::IDC_CID), QStringLiteral("C-1"));
    EXPECT_TRUE(StoredComponents().empty());
    EXPECT_TRUE(ui.Done());
}

// After Cancel the close box closes without asking.
TEST_F(ComponentDlgTest, AfterCancelTheCloseBoxDoesNotAsk)
{
    StoreComponents({{"E1", "Disk", "D-1"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.AddComponentRecord(1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.SetDlgItemText(ID::IDC_SERIAL, QStringLiteral("S-7"));
    // The serial number was edited, so the close box would ask if Cancel had not been clicked
    // first.
    dlg.Item<QPushButton>(IDCANCEL)->click();
    // Called on a dialog that has already ended; the result must stay that of Cancel.
    dlg.OnClose();
    EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
    EXPECT_EQ(StoredComponents()[0].serial, "");
    EXPECT_TRUE(ui.messages.empty());
}

// A write that fails stops the save with a message and keeps the dialog open; the components
// not written keep their marks, and a later OK writes each of them once.
TEST_F(ComponentDlgTest, AFailedWriteKeepsTheDialogOpenAndTheMarks)
{
    StoreComponents({{"E1", "Disk", "D-1"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    dlg.SetEquipmentID("E1");
    dlg.AddComponentRecord(1);
    dlg.AddComponentRecord(-1);
    dlg.SetNewComponentID("N-1");
    ASSERT_TRUE(dlg.InitDialog());
    // Changes the stored component, so the save has two things to write: an update of D-1 and then
    // the new N-1.
    dlg.SetDlgItemText(ID::IDC_SERIAL, QStringLiteral("S-1"));
    // The component table goes away under the open dialog: no write can reach it.
    const std::optional<std::filesystem::path> found
        = qv::os::FindExisting(env.dir / "CBCMPNT.DBF");
    ASSERT_TRUE(found);
    const std::filesystem::path table = *found;
    const std::filesystem::path away = table.string() + ".away";
    // Closed before the rename, so that the save has to open the table again and fails to find it.
    g_CBCMPNT().Close();
    std::filesystem::rename(table, away);
    // One message for two unwritten components: the save stops at D-1, the first, and does not try
    // N-1.
    ui.ExpectMessage(QStringLiteral("The component D-1 could not be saved."), IDOK,
                     MB_OK | MB_ICONERROR);
    dlg.OnOK();
    // Put back before the checks, because StoredComponents reads this table and the second OK
    // writes to it.
    std::filesystem::rename(away, table);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_TRUE(dlg.GetDlgItem(ID::IDC_APPLY)->isEnabled());
    // The marks are what the next save goes by. Had they been cleared by the failed one, the
    // second OK would have nothing to write.
    EXPECT_EQ(dlg.Records()[0]->bChanged, 1);
    EXPECT_EQ(dlg.Records()[1]->bNew, 1);
    EXPECT_EQ(dlg.CurrentRecord().bChanged, 1);
    EXPECT_EQ(StoredComponents(), (std::vector<Component> {{"E1", "Disk", "D-1"}}));

    dlg.OnOK();
    EXPECT_EQ(dlg.ModalResult(), IDOK);
    // One record for each of the two components: D-1 updated in place and N-1 appended once.
    EXPECT_EQ(StoredComponents(),
              (std::vector<Component> {{"E1", "Disk", "D-1", "", "S-1"}, {"E1", "", "N-1"}}));
    EXPECT_TRUE(ui.Done());
}

// Help opens the help page at the dialog's context, from the button and the menu.
TEST_F(ComponentDlgTest, HelpOpensContext101)
{
    // The data directory of the test has no help page of its own, so a small one is put where the
    // dialog looks for it.
    std::filesystem::create_directories(env.dir / "help");
    qvtest::WriteFile(env.dir / "help" / "Quorvane_Version_8.htm", "<html></html>");
    qvtest::ScriptedUi ui;
    // Notes the addresses the dialog opens, so the test can look at them afterwards.
    qvtest::ShellRecorder shell;
    PickingComponentDlg dlg;
    dlg.SetEquipmentID("E1");
    dlg.AddComponentRecord(-1);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.Item<QPushButton>(ID::ID_HELP_SCREEN)->click();
    dlg.Bars()->Action(ID::ID_HELP_SCREEN)->trigger();
    // One address from the button and one from the menu entry, which share a command id.
    ASSERT_EQ(shell.opened.size(), 2u);
    for (const QUrl& url : shell.opened) {
        EXPECT_TRUE(url.toString().contains(QStringLiteral("Quorvane_Version_8.htm")));
        // The context number is the part of the address after the "#", which takes the browser to
        // that place on the page.
        EXPECT_EQ(url.fragment(), QStringLiteral("101"));
    }
    EXPECT_TRUE(ui.messages.empty());
}

// The dialog with several rows, rendered for a look.
TEST_F(ComponentDlgTest, RendersWithSeveralRows)
{
    StoreComponents({{"E1", "Disk", "D-1", "512 GB NVMe drive", "S4EWNX0R"},
                     {"E1", "Memory", "M-1", "16 GB DDR4 module", "M471A2K43"},
                     {"E1", "Tray", "T-1", "Second paper tray", "F2A72A"}});
    qvtest::ScriptedUi ui;
    PickingComponentDlg dlg;
    // The three records stored above, in their order, so D-1 is the first row.
    for (long n : {1, 2, 3})
        dlg.AddComponentRecord(n);
    ASSERT_TRUE(dlg.InitDialog());
    dlg.show();
    // The first row is current once the dialog opens, so the picture shows filled fields beside
    // the list.
    EXPECT_EQ(dlg.GetDlgItemText(ID::IDC_DESC), QStringLiteral("512 GB NVMe drive"));
    qvtest::SaveScreenshot(&dlg, QStringLiteral("component-dialog"));
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
