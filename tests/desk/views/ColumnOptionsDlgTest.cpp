// The Column Options dialog on a grid column descriptor: which switches each kind of field
// offers, and what OK writes for the field chosen.
#include "CColumnOptionsDlg.h"
#include "CTicketDataSource.h"
#include "FieldCaptions.h"
#include "Screenshot.h"
#include "ViewDialogsFixture.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

using Dlg = CColumnOptionsDlg;

// Picks a field by the column number kept as item data, not by list position, then calls the
// change handler by hand. A failed ASSERT leaves only this helper, and the calling test goes on.
void ChooseField(Dlg& dlg, int column)
{
    auto* combo = dlg.Item<QComboBox>(Dlg::IDC_FIELD);
    const int at = combo->findData(column);
    ASSERT_GE(at, 0) << column;
    combo->setCurrentIndex(at);
    dlg.OnFieldChanged();
}

// The field list offers the fields whose captions the settings block names.
void NameEveryField()
{
    // Slot 0 belongs to kFirstCaptionId. The size 21 counts the terminator, so at most 20
    // characters are written.
    for (int id = kFirstCaptionId; id <= kLastCaptionId; ++id)
        std::snprintf(g_SystemSettings.aszCaptions[id - kFirstCaptionId], 21, "Caption %d", id);
}

} // namespace

TEST_F(ViewDialogs, ColumnOptionsOfferTheSwitchesOfTheField)
{
    NameEveryField();
    const struct
    {
        const char* name;
        int column;
        // Ticket status is the only row with an icon, and the last two rows show that a plain
        // field and the blank column enable none of these switches.
        bool coded, icon, date, elapsed;
    } cases[] = {
        {"ticket status", 5, true, true, false, false},
        {"user priority", 45, true, false, false, false},
        {"date entered", 13, false, false, true, false},
        {"elapsed time", 22, false, false, false, true},
        {"user name", 6, false, false, false, false},
        {"blank", 1, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridColumn column;
        column.nViewColumn = static_cast<int16_t>(c.column);
        Dlg dlg;
        // The descriptor is attached before InitDialog, which selects the field and sets the
        // switches from it.
        dlg.m_pColumn = &column;
        dlg.InitDialog();
        EXPECT_EQ(dlg.Item<QComboBox>(Dlg::IDC_FIELD)->currentData().toInt(), c.column);
        EXPECT_EQ(dlg.GetDlgItem(Dlg::IDC_CODE)->isEnabled(), c.coded);
        // Code and description are expected together: both are on for a coded field and off for
        // any other.
        EXPECT_EQ(dlg.GetDlgItem(Dlg::IDC_DESCRIPTION)->isEnabled(), c.coded);
        EXPECT_EQ(dlg.GetDlgItem(Dlg::IDC_ICON)->isEnabled(), c.icon);
        EXPECT_EQ(dlg.GetDlgItem(Dlg::IDC_DATE_LONG)->isEnabled(), c.date);
        EXPECT_EQ(dlg.GetDlgItem(Dlg::IDC_ELAPSED_GRAPH)->isEnabled(), c.elapsed);
        // A coded field without flags shows its code.
        EXPECT_EQ(dlg.IsDlgButtonChecked(Dlg::IDC_CODE), c.coded ? BST_CHECKED : BST_UNCHECKED);
    }
}

// OK keeps a flag only where the chosen field can use it, with one exception: the elapsed style
// survives a change to a field that has none, while the coded flags and the long date are cleared.
TEST_F(ViewDialogs, ColumnOptionsWriteOnlyTheBytesTheChosenFieldKeeps)
{
    NameEveryField();
    const struct
    {
        const char* name;
        GridColumn start;
        // 0 is free to mean this because the blank column is number 1.
        int chosen; // 0 keeps the field
        std::vector<int> clicks;
        // Expected bytes after OK. For the status row the code box is already ticked when no flags
        // are stored, so clicking description and icon makes three flags, 7. Right alignment is
        // stored as 1 and centre as 2.
        uint8_t justify, date, codes, elapsed;
        int16_t column;
        // Follows the column number: choosing column 1 sets it, and choosing a real field from
        // column 1 clears it.
        uint8_t blank;
    } cases[] = {
        {"status to user name clears the coded flags",
         {.cCodeFlags = 3, .nViewColumn = 5},
         6,
         {},
         0,
         0,
         0,
         0,
         6,
         0},
        {"status keeps code, description and icon",
         {.nViewColumn = 5},
         0,
         {Dlg::IDC_DESCRIPTION, Dlg::IDC_ICON, Dlg::IDC_CENTER},
         2,
         0,
         7,
         0,
         5,
         0},
        {"a date column keeps the long date",
         {.nViewColumn = 13},
         0,
         {Dlg::IDC_DATE_LONG, Dlg::IDC_RIGHT},
         1,
         1,
         0,
         0,
         13,
         0},
        {"the long date is cleared on another field",
         {.cDateStyle = 1, .nViewColumn = 13},
         6,
         {},
         0,
         0,
         0,
         0,
         6,
         0},
        {"the elapsed style is kept for every column",
         {.cElapsedStyle = 2, .nViewColumn = 22},
         6,
         {},
         0,
         0,
         0,
         2,
         6,
         0},
        {"elapsed days", {.nViewColumn = 22}, 0, {Dlg::IDC_ELAPSED_DAYS}, 0, 0, 0, 1, 22, 0},
        {"blank sets the blank flag", {.cJustify = 2, .nViewColumn = 6}, 1, {}, 2, 0, 0, 0, 1, 1},
        {"a field clears the blank flag",
         {.nViewColumn = 1, .bNonField = 1},
         6,
         {},
         0,
         0,
         0,
         0,
         6,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GridColumn column = c.start;
        // A marker value that OK must carry through, since the dialog writes into the caller's own
        // descriptor.
        column.nWidth = 77;
        Dlg dlg;
        dlg.m_pColumn = &column;
        dlg.InitDialog();
        // The field is chosen before the clicks because it decides which switches are enabled, and
        // click() does nothing on a disabled button.
        if (c.chosen)
            ChooseField(dlg, c.chosen);
        for (int id : c.clicks)
            dlg.Item<QAbstractButton>(id)->click();
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_EQ(column.cJustify, c.justify);
        EXPECT_EQ(column.cDateStyle, c.date);
        EXPECT_EQ(column.cCodeFlags, c.codes);
        EXPECT_EQ(column.cElapsedStyle, c.elapsed);
        EXPECT_EQ(column.nViewColumn, c.column);
        EXPECT_EQ(column.bNonField, c.blank);
        EXPECT_EQ(column.nWidth, 77) << "the width is the grid's";
    }
}

TEST_F(ViewDialogs, ColumnOptionsCancelLeavesTheDescriptor)
{
    NameEveryField();
    GridColumn column;
    column.nViewColumn = 5;
    column.cCodeFlags = 2;
    Dlg dlg;
    dlg.m_pColumn = &column;
    dlg.InitDialog();
    // Choosing the blank column would set bNonField and clear the coded flags on OK, so the three
    // checks below show that nothing reaches the descriptor before OK.
    ChooseField(dlg, 1);
    dlg.OnCancel();
    EXPECT_EQ(column.nViewColumn, 5);
    EXPECT_EQ(column.cCodeFlags, 2);
    EXPECT_EQ(column.bNonField, 0);
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("ColumnOptionsDlg")).empty());
}
