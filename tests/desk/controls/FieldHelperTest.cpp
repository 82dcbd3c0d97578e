// The dialog field helper: custom captions, the profile's fonts and colours, the page of
// user-defined fields (layout, values, whether it is shown), tab captions and command bars
// at the top of a dialog.
#include "CDatePicker.h"
#include "CDialog.h"
#include "CFieldHelper.h"
#include "CUdfValues.h"
#include "FixedText.h"
#include "Screenshot.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using qv::data::CopyField;

// A clean settings block and profile for each test.
class FieldHelperTest : public ::testing::Test
{
protected:
    // EnsureTechProfile has to come first, because the memset after it writes through
    // g_pTechProfile.
    void SetUp() override
    {
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        EnsureTechProfile();
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    }
    void TearDown() override
    {
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    }
    // Captions are stored by id minus 2000, so id 2007 lands in slot 7. The index is not checked
    // here: an id below 2000 would write in front of the array, so callers must keep to 2000 and
    // above.
    static void SetCaption(int id, const char* text)
    {
        CopyField(g_SystemSettings.aszCaptions[id - 2000], text);
    }
};

TEST_F(FieldHelperTest, CaptionsGoOnlyOnControlsAbove2000ThatCarryACaption)
{
    struct Case
    {
        int id;
        const char* text; // the control's own text
        const char* stored; // the custom caption
        const char* shown;
    };
    // A caption replaces the text only if the id is above 2000, the stored caption is not empty
    // and the control already has a text. The rows break these conditions one at a time: 2000
    // fails on the id, 2010 on the stored caption, 2012 on its own text.
    const Case cases[] = {
        {2000, "Base", "Never", "Base"}, // 2000 is no caption id of its own
        {2007, "User", "&Customer", "&Customer"}, // kept with its accelerator mark
        {2010, "Phone", "", "Phone"}, // no custom caption
        {2012, "", "Filled", ""}, // a control without text carries no caption
        {1500, "Other", "", "Other"},
        {2999, "Last", "Final", "Final"},
    };
    CDialog dialog;
    for (const Case& c : cases) {
        dialog.AddStatic(QString::fromLatin1(c.text), 0, 0, 40, 8, c.id);
        // Id 1500 would give index -500, so it gets no stored caption.
        if (c.id >= 2000)
            SetCaption(c.id, c.stored);
    }
    // A control with id 0 ends the walk.
    dialog.AddStatic(QStringLiteral("Stop"), 0, 0, 40, 8, 0);
    // This control has a text, a valid id and a stored caption, so only its place behind the
    // control with id 0 can keep the caption off.
    dialog.AddStatic(QStringLiteral("After"), 0, 0, 40, 8, 2020);
    SetCaption(2020, "Never reached");

    CFieldHelper helper;
    ASSERT_EQ(helper.ApplyCaptions(&dialog), 1);
    for (const Case& c : cases)
        EXPECT_EQ(dialog.GetDlgItemText(c.id), QString::fromLatin1(c.shown)) << c.id;
    EXPECT_EQ(dialog.GetDlgItemText(2020), QStringLiteral("After"));

    // The table holds every registered control in creation order, the flag as the text gives it.
    const auto& table = helper.Controls();
    // The six cases plus Stop and After make eight entries. Id 0 ends the captioning but not the
    // table, which is why After is counted here although its text stayed as it was.
    ASSERT_EQ(table.size(), std::size(cases) + 2);
    EXPECT_EQ(table[0].id, 2000);
    // The flag depends on the id and the control's own text, not on a stored caption being used:
    // 2000 is flagged although its text was left alone.
    EXPECT_TRUE(table[0].fieldCaption);
    EXPECT_FALSE(table[3].fieldCaption); // 2012 without text
    EXPECT_FALSE(table[4].fieldCaption); // 1500 is no caption id
    EXPECT_EQ(table[6].id, 0);
    EXPECT_EQ(helper.ApplyCaptions(nullptr), 0);
}

TEST_F(FieldHelperTest, TheControlTableTakesAtMost255Controls)
{
    CDialog dialog;
    // The ids count up from 5000, so the last one kept tells where the table was cut: entry 255
    // has id 5000 + 254 = 5254, and the remaining 45 controls are dropped without making
    // ParseTemplate fail.
    for (int i = 0; i < 300; ++i)
        dialog.AddStatic(QStringLiteral("x"), 0, 0, 4, 4, 5000 + i);
    CFieldHelper helper;
    ASSERT_EQ(helper.ParseTemplate(&dialog), 1);
    ASSERT_EQ(helper.Controls().size(), 255u);
    EXPECT_EQ(helper.Controls().back().id, 5254);
}

TEST_F(FieldHelperTest, FontsFollowTheProfileSwitchesAndTheControlKind)
{
    // Field names and data have separate switches. The four rows give the two groups both equal
    // and opposite settings, so a mix-up of the groups or of bold with italic shows.
    struct Case
    {
        int fieldBold, fieldItalic, dataBold, dataItalic;
    };
    for (const Case c :
         {Case {0, 0, 0, 0}, Case {1, 0, 0, 1}, Case {0, 1, 1, 0}, Case {1, 1, 1, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << c.fieldBold << c.fieldItalic << c.dataBold << c.dataItalic);
        g_pTechProfile->bFieldNameBold = c.fieldBold;
        g_pTechProfile->bFieldNameItalic = c.fieldItalic;
        g_pTechProfile->bDataBold = c.dataBold;
        g_pTechProfile->bDataItalic = c.dataItalic;
        CDialog dialog;
        // The 11 points are set on the dialog before its controls exist. The checks below then
        // show that the styled fonts take their size from the dialog and change just weight and
        // slant.
        QFont base = dialog.font();
        base.setPointSize(11);
        dialog.setFont(base);
        QWidget* label = dialog.AddStatic(QStringLiteral("Name"), 0, 0, 40, 8, 2001);
        QWidget* check = dialog.AddControl<QCheckBox>(3712, 0, 0, 40, 8);
        QWidget* edit = dialog.AddControl<QLineEdit>(3700, 0, 0, 40, 8);
        QWidget* combo = dialog.AddControl<QComboBox>(3710, 0, 0, 40, 8);
        QWidget* list = dialog.AddControl<QListWidget>(5000, 0, 0, 40, 8);
        QWidget* picker = dialog.AddControl<CDatePicker>(3707, 0, 0, 40, 8);
        QWidget* button = dialog.AddButton(5001, QStringLiteral("Go"), 0, 0, 40, 8);
        // The hint and the check box 3800 are of the same widget types as the label and the check
        // box above, which do get the field name font. What exempts these two is therefore the id,
        // not the type.
        QWidget* hint = dialog.AddStatic(QStringLiteral("Hint"), 0, 0, 40, 8, 3174);
        QWidget* dontShow = dialog.AddControl<QCheckBox>(3800, 0, 0, 40, 8);

        CFieldHelper helper;
        ASSERT_EQ(helper.ApplyFonts(&dialog), 1);
        // The profile switches are integers; 1 stands for bold here and 0 for the normal weight.
        const auto weight = [](int bold) { return bold == 1 ? QFont::Bold : QFont::Normal; };
        for (QWidget* w : {label, check}) {
            EXPECT_EQ(w->font().weight(), weight(c.fieldBold)) << w->objectName().toStdString();
            EXPECT_EQ(w->font().italic(), c.fieldItalic != 0);
            EXPECT_EQ(w->font().pointSize(), 11);
        }
        for (QWidget* w : {edit, combo, list, picker}) {
            EXPECT_EQ(w->font().weight(), weight(c.dataBold)) << w->objectName().toStdString();
            EXPECT_EQ(w->font().italic(), c.dataItalic != 0);
            EXPECT_EQ(w->font().pointSize(), 11);
        }
        for (QWidget* w : {button, hint, dontShow}) {
            EXPECT_EQ(w->font().weight(), QFont::Normal) << w->objectName().toStdString();
            EXPECT_FALSE(w->font().italic());
        }
    }
}

TEST_F(FieldHelperTest, ColoursAreTheProfilesAndAWarningTextIsRed)
{
    // The lowest byte is red, so 0x00112233 splits into blue 0x11, green 0x22 and red 0x33. QColor
    // takes red first, hence the reversed order in the expected colours.
    g_pTechProfile->crData = 0x00112233; // stored as blue, green, red
    g_pTechProfile->crFieldName = 0x00445566;
    const QColor data(0x33, 0x22, 0x11);
    const QColor fieldName(0x66, 0x55, 0x44);
    const QColor red(255, 0, 0);
    struct Case
    {
        int id;
        const char* text;
        QColor expected;
    };
    // Red needs both conditions: id 8093 or 8096, and an exclamation mark as the first character.
    // Id 8094 fails the first, and a mark further inside the text fails the second; both fall back
    // to the data colour.
    const Case cases[] = {
        {8093, "!Overdue", red}, {8096, "!Blocked", red},       {8093, "Fine", data},
        {8096, "", data},        {8094, "!Not this one", data}, {8096, "Not ! at the start", data},
    };
    for (const Case& c : cases) {
        CDialog dialog;
        auto* edit = dialog.AddControl<QLineEdit>(c.id, 0, 0, 40, 8);
        edit->setText(QString::fromLatin1(c.text));
        CFieldHelper helper;
        helper.ApplyFonts(&dialog);
        EXPECT_EQ(edit->palette().color(QPalette::Text), c.expected) << c.id << " " << c.text;
    }
    // The colour follows the text as it changes.
    CDialog dialog;
    auto* edit = dialog.AddControl<QLineEdit>(8093, 0, 0, 40, 8);
    auto* label = dialog.AddStatic(QStringLiteral("Name"), 0, 0, 40, 8, 2001);
    auto* combo = dialog.AddControl<QComboBox>(5000, 0, 0, 40, 8);
    auto* hint = dialog.AddStatic(QStringLiteral("Hint"), 0, 0, 40, 8, 3174);
    // Taken before ApplyFonts runs, so the last check can prove that the hint keeps whatever
    // colour it had.
    const QColor hintBefore = hint->palette().color(QPalette::WindowText);
    CFieldHelper helper;
    // This is the only ApplyFonts call for this dialog, made while the edit is still empty. The
    // colour changes below must come from the edit's own text changes, in both directions: to red
    // and back to the data colour.
    helper.ApplyFonts(&dialog);
    EXPECT_EQ(edit->palette().color(QPalette::Text), data);
    edit->setText(QStringLiteral("!now"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), red);
    edit->setText(QStringLiteral("again fine"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), data);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), fieldName);
    EXPECT_EQ(combo->palette().color(QPalette::Text), data);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), hintBefore);
}

// A page of user-defined fields of a fixed size.
struct UdfPage
{
    CDialog page;
    // Creates the controls and sets the size but does no layout. A test has to call LayoutUDFPage
    // itself, after the labels are in the settings block, since the layout works from the page's
    // size and the labels present.
    explicit UdfPage(int width, int height, const UdfPageIds& ids = kDeskUdfPage)
    {
        CFieldHelper::CreateUDFControls(page, ids);
        page.resize(width, height);
    }
    QRect Rect(int id) const { return page.GetDlgItem(id)->geometry(); }
    // The page is never shown in these tests, so isVisible would be false for everything.
    // isVisibleTo tells whether the control would appear if the page were shown, which is what the
    // layout decides.
    bool Shown(int id) const { return page.GetDlgItem(id)->isVisibleTo(&page); }
};

// Fills all 14 slots of a block: seven texts, three dates, two lists and two check boxes. The
// numbered names let a test see which slot a control took its label from.
void LabelAll(UDFLabelBlock& block)
{
    for (int i = 0; i < 7; ++i)
        CopyField(block.aszText[i], "Text " + std::to_string(i + 1));
    for (int i = 0; i < 3; ++i)
        CopyField(block.aszDate[i], "Date " + std::to_string(i + 1));
    CopyField(block.szList1, "List 1");
    CopyField(block.szList2, "List 2");
    CopyField(block.szCheck1, "Check 1");
    CopyField(block.szCheck2, "Check 2");
}

TEST_F(FieldHelperTest, TheUdfLayoutFillsColumnsDownToTheBottomLimit)
{
    // 450 x 100: u 30, label width 75, control width 108, bottom limit 60; four rows a column.
    LabelAll(g_SystemSettings.udfUser);
    // Rows are 21 apart: 5, 26, 47, 68. The row at 47 is still above the limit of 60, so one more
    // is placed at 68, and only then does the next column begin. That is how four rows fit where
    // the limit alone suggests three.
    UdfPage p(450, 100);
    CFieldHelper helper;
    ASSERT_EQ(helper.LayoutUDFPage(p.page, kUdfKindUser), 1);
    struct Case
    {
        int id;
        QRect control;
        QRect label; // null for the check boxes
    };
    // A label sits 3 below the top of its control. Each column starts 2 after the previous control
    // ends: 78 + 108 + 2 = 188 for the second label, whose control follows at 188 + 77 = 265, and
    // 265 + 108 + 2 = 375 for the third column.
    const Case cases[] = {
        {3700, {78, 5, 108, 20}, {1, 8, 75, 14}},
        {3701, {78, 26, 108, 20}, {1, 29, 75, 14}},
        {3703, {78, 68, 108, 20}, {1, 71, 75, 14}}, // below the limit: the column ends
        {3704, {265, 5, 108, 20}, {188, 8, 75, 14}},
        {3707, {265, 68, 108, 20}, {188, 71, 75, 14}},
        // The third column: label and control share x and the width 2u.
        {3708, {375, 5, 60, 20}, {375, 8, 60, 14}},
        {3711, {375, 68, 60, 20}, {375, 71, 60, 14}},
        {3712, {375, 89, 60, 20}, {}}, // and it goes on down
        {3713, {375, 110, 60, 20}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(p.Rect(c.id), c.control) << c.id;
        EXPECT_TRUE(p.Shown(c.id)) << c.id;
        // A default QRect is null. The check boxes carry their caption themselves and have no
        // label control, so the id plus 14 must not be looked up for them: 3712 + 14 = 3726 lies
        // past the last label, 3725.
        if (!c.label.isNull()) {
            EXPECT_EQ(p.Rect(c.id + 14), c.label) << c.id;
            // The third column's controls carry their labels as tips.
            const bool third = c.control.x() == 375;
            // In the third column label and control share the same x and overlap, so the label is
            // hidden. Its text is still set, because the tip is compared with it.
            EXPECT_EQ(p.Shown(c.id + 14), !third) << c.id;
            EXPECT_EQ(p.page.GetDlgItem(c.id)->toolTip(),
                      third ? p.page.GetDlgItemText(c.id + 14) : QString());
        }
    }
    // Label ids run 14 above their controls: 3714 belongs to text 3700 and 3724 to list 3710. The
    // check box 3713 shows its label as its own text.
    EXPECT_EQ(p.page.GetDlgItemText(3714), QStringLiteral("Text 1"));
    EXPECT_EQ(p.page.GetDlgItemText(3724), QStringLiteral("List 1"));
    EXPECT_EQ(p.page.GetDlgItemText(3713), QStringLiteral("Check 2"));
    EXPECT_EQ(p.page.Item<QLineEdit>(3700)->maxLength(), 21);
    // The hint 3174 and its companions 3177 and 3800 are for a page without labels, so one label
    // is enough to hide them.
    EXPECT_FALSE(p.Shown(3174));
    EXPECT_FALSE(p.Shown(3177));
    EXPECT_FALSE(p.Shown(3800));
}

TEST_F(FieldHelperTest, OnlyTheLabelledFieldsTakeRowsAndAPageWithoutLabelsShowsTheHint)
{
    {
        // Only UDFC1: the check box at the first row with its label, no hint.
        CopyField(g_SystemSettings.udfTicket.szCheck1, "Warranty");
        UdfPage p(450, 300);
        CFieldHelper helper;
        helper.LayoutUDFPage(p.page, kUdfKindTicket);
        // Unlabelled fields leave no gap. The check box, last but one in the order, moves up to
        // the place that text 3700 has on a full page.
        EXPECT_EQ(p.Rect(3712), QRect(78, 5, 108, 20));
        EXPECT_TRUE(p.Shown(3712));
        EXPECT_TRUE(p.page.GetDlgItem(3712)->isEnabled());
        EXPECT_EQ(p.page.GetDlgItemText(3712), QStringLiteral("Warranty"));
        for (int id = 3700; id <= 3725; ++id)
            if (id != 3712) {
                EXPECT_FALSE(p.Shown(id)) << id;
            }
        // A field without a label is disabled as well as hidden.
        EXPECT_FALSE(p.page.GetDlgItem(3700)->isEnabled());
        EXPECT_FALSE(p.Shown(3174));
        EXPECT_FALSE(p.Shown(3177));
        EXPECT_FALSE(p.Shown(3800));
    }
    {
        // The user kind has no labels: the hint and its two controls.
        UdfPage p(450, 300);
        // This relies on the user block still being zero: the part above labelled only the ticket
        // block.
        CFieldHelper helper;
        helper.LayoutUDFPage(p.page, kUdfKindUser);
        EXPECT_TRUE(p.Shown(3174));
        EXPECT_EQ(p.page.GetDlgItemText(3174),
                  QStringLiteral("User defined fields (UDFs) are displayed here. Currently no UDFs "
                                 "are set. If you would like to set them, please click on the "
                                 "'Settings' button.  If you don't want to see this again, check "
                                 "the 'Don't show me again' check box."));
        EXPECT_TRUE(p.Shown(3177));
        EXPECT_TRUE(p.Shown(3800));
        // The range covers the 14 fields and their 12 labels, so the hint and its two controls
        // stand alone.
        for (int id = 3700; id <= 3725; ++id)
            EXPECT_FALSE(p.Shown(id)) << id;
        qvtest::SaveScreenshot(&p.page, "udf-page-no-labels");
    }
}

TEST_F(FieldHelperTest, ValuesGoToThePageAndBackWithNullDates)
{
    // Every field gets a label here because ReadUDFValues treats hidden fields differently; the
    // next test covers those.
    LabelAll(g_SystemSettings.udfLocation);
    g_SystemSettings.bInternationalDates = 1;
    UdfPage p(600, 300);
    CFieldHelper helper;
    helper.LayoutUDFPage(p.page, kUdfKindLocation);
    struct Case
    {
        const char* name;
        COleDateTime dates[3];
        const char* checks[2];
        // What comes back is always an upper-case Y or N: a lower-case y returns as Y, and an
        // empty value counts as not checked and returns as N.
        const char* checksBack[2];
    };
    const Case cases[] = {
        {"all dates null", {{}, {}, {}}, {"Y", "N"}, {"Y", "N"}},
        {"dates and nulls mixed",
         {COleDateTime(2024, 2, 29, 0, 0, 0), {}, COleDateTime(1999, 12, 31, 0, 0, 0)},
         {"y", "n"},
         {"Y", "N"}},
        {"every date",
         {COleDateTime(2001, 1, 2, 0, 0, 0), COleDateTime(2030, 7, 4, 0, 0, 0),
          COleDateTime(1970, 5, 6, 0, 0, 0)},
         {"", "Y"},
         {"N", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUdfValues in;
        for (int i = 0; i < 7; ++i)
            in.UDFS[i] = "value " + std::to_string(i);
        for (int i = 0; i < 3; ++i)
            in.UDFD[i] = c.dates[i];
        in.UDFL[0] = "Gold";
        in.UDFL[1] = "Caf\xe9"; // Windows-1252 survives the round trip
        in.UDFC[0] = c.checks[0];
        in.UDFC[1] = c.checks[1];
        // One page serves all the cases, so each call has to overwrite what the case before left.
        // The check boxes go from Y, N to N, Y in the last case, which needs one to be cleared and
        // the other ticked.
        ASSERT_EQ(helper.ShowUDFValues(p.page, in), 1);
        for (int i = 0; i < 3; ++i) {
            const auto* picker = p.page.Item<CDatePicker>(3707 + i);
            // A null date must leave the picker blank instead of showing some default day.
            EXPECT_EQ(picker->IsBlank(), c.dates[i].GetStatus() == COleDateTime::null) << i;
            if (!picker->IsBlank()) { // the settings block's day-first order
                EXPECT_EQ(picker->Edit()->displayFormat(), CDatePicker::FormatFor(true, false));
            }
        }
        // Starts as a fresh object instead of a copy of the input, so matching values must have
        // come through the controls.
        CUdfValues out;
        ASSERT_EQ(helper.ReadUDFValues(p.page, out), 1);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(out.UDFS[i], in.UDFS[i]);
        for (int i = 0; i < 3; ++i) {
            // The status is compared apart from the text, so a null date cannot pass for a valid
            // one merely because both texts agree.
            EXPECT_EQ(out.UDFD[i].GetStatus(), in.UDFD[i].GetStatus()) << i;
            EXPECT_EQ(CUdfValues::DateText(out.UDFD[i]), CUdfValues::DateText(in.UDFD[i])) << i;
        }
        EXPECT_EQ(out.UDFL[0], in.UDFL[0]);
        EXPECT_EQ(out.UDFL[1], in.UDFL[1]);
        EXPECT_EQ(out.UDFC[0], c.checksBack[0]);
        EXPECT_EQ(out.UDFC[1], c.checksBack[1]);
    }
    EXPECT_FALSE(qvtest::SaveScreenshot(&p.page, "udf-page").empty());
}

TEST_F(FieldHelperTest, HiddenFieldsKeepTheirValuesButHiddenChecksReadAsNo)
{
    // One label only: text 3700 is visible, and the other 13 fields are hidden.
    CopyField(g_SystemSettings.udfVendor.aszText[0], "Account");
    UdfPage p(450, 300);
    CFieldHelper helper;
    helper.LayoutUDFPage(p.page, kUdfKindVendor);
    CUdfValues values;
    values.UDFS[0] = "A-1";
    values.UDFS[1] = "kept";
    values.UDFD[0] = COleDateTime(2020, 3, 4, 0, 0, 0);
    values.UDFC[0] = values.UDFC[1] = "Y";
    helper.ShowUDFValues(p.page, values);
    EXPECT_EQ(p.page.GetDlgItemText(3701), QString()); // no label, nothing shown
    // Stands in for the user typing into the one visible field.
    p.page.SetDlgItemText(3700, QStringLiteral("A-2"));
    // The same object is passed that filled the page. Hidden texts and dates are not written, so
    // they survive only if the caller hands in the record's current values; an empty object would
    // come back without them. Hidden check boxes are written, and as N, whatever the record held.
    helper.ReadUDFValues(p.page, values);
    EXPECT_EQ(values.UDFS[0], "A-2");
    EXPECT_EQ(values.UDFS[1], "kept");
    EXPECT_EQ(CUdfValues::DateText(values.UDFD[0]), "20200304");
    EXPECT_EQ(values.UDFC[0], "N");
    EXPECT_EQ(values.UDFC[1], "N");
}

TEST_F(FieldHelperTest, TheUdfPageIsLeftOutOnlyWithoutLabelsAndWithTheKindsBitSet)
{
    struct Case
    {
        int kind;
        bool labelled;
        uint8_t mask;
        int expected;
    };
    // The kind constants double as bits of bUdfPageMask, and a set bit means the page is not
    // wanted. The page is dropped only if the kind's own bit is set and the kind has no label. The
    // technician row finds its bit among several set ones in 0x3F.
    const Case cases[] = {
        {kUdfKindUser, false, 0, 1},
        {kUdfKindUser, false, kUdfKindUser, 0},
        {kUdfKindUser, true, kUdfKindUser, 1}, // a label wins over the mask
        {kUdfKindUser, false, kUdfKindLocation, 1}, // another kind's bit
        {kUdfKindTechnician, false, 0x3F, 0},
        {kUdfKindEquipment, true, 0, 1},
    };
    CFieldHelper helper;
    for (const Case& c : cases) {
        // A label from an earlier row would win over the mask and spoil the later rows, so the
        // whole block is cleared for each one.
        std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
        // The label goes into the last date slot, so a search that looked only at the texts or at
        // the first slot of each type would miss it.
        if (c.labelled)
            CopyField(helper.GetUDFLabelBlock(c.kind)->aszDate[2], "Due");
        g_pTechProfile->bUdfPageMask = c.mask;
        EXPECT_EQ(helper.ShouldShowUDFPage(c.kind), c.expected)
            << c.kind << " " << c.labelled << " " << int(c.mask);
        // The mask plays no part in this answer, only the labels do.
        EXPECT_EQ(helper.HasAnyUDFLabel(c.kind), c.labelled ? 1 : 0);
    }
    // "Don't show me again" twice sets the bit once; clearing it leaves the others.
    g_pTechProfile->bUdfPageMask = kUdfKindTicket;
    // The bit has to be set with OR: adding its value would, at the second call, carry into
    // another kind's bit. The ticket bit is there to show that neighbours are kept.
    CFieldHelper::SetUDFPageHidden(kUdfKindVendor, 1);
    CFieldHelper::SetUDFPageHidden(kUdfKindVendor, 1);
    EXPECT_EQ(g_pTechProfile->bUdfPageMask, kUdfKindTicket | kUdfKindVendor);
    CFieldHelper::SetUDFPageHidden(kUdfKindVendor, 0);
    EXPECT_EQ(g_pTechProfile->bUdfPageMask, kUdfKindTicket);
}

TEST_F(FieldHelperTest, LabelsByControlIdAndTheSupervisorsTechnicianCopy)
{
    CFieldHelper desk;
    struct Case
    {
        int id;
        const char* slotText;
    };
    UDFLabelBlock& user = g_SystemSettings.udfUser;
    LabelAll(user);
    // A field and its label lead to the same slot: 3706 and 3706 + 14 = 3720 both give Text 7. Ids
    // 3699 and 3726 lie just outside the range and give an empty string.
    const Case cases[] = {
        {3700, "Text 1"},  {3714, "Text 1"},  {3706, "Text 7"}, {3720, "Text 7"},
        {3707, "Date 1"},  {3723, "Date 3"},  {3710, "List 1"}, {3725, "List 2"},
        {3712, "Check 1"}, {3713, "Check 2"}, {3699, ""},       {3726, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desk.GetUDFLabel(c.id, kUdfKindUser), c.slotText) << c.id;
    // Setting works through a label id too: 3722 - 14 = 3708, the second date, which is slot 1 of
    // aszDate.
    EXPECT_EQ(desk.SetUDFLabel(3722, kUdfKindUser, "Renewal"), 1);
    EXPECT_EQ(FixedText(user.aszDate[1]), "Renewal");
    // An id that is no field or label still returns 1. The result 0 is seen below for a text that
    // does not fit.
    EXPECT_EQ(desk.SetUDFLabel(3800, kUdfKindUser, "ignored"), 1);
    EXPECT_EQ(desk.SetUDFLabel(3700, kUdfKindUser, std::string(20, 'x')), 1);
    EXPECT_EQ(FixedText(user.aszText[0]), std::string(20, 'x'));
    // Twenty characters are the most a text label takes. A longer one is refused as a whole and
    // not cut, so the twenty x stay in place.
    EXPECT_EQ(desk.SetUDFLabel(3700, kUdfKindUser, std::string(21, 'y')), 0);
    EXPECT_EQ(FixedText(user.aszText[0]), std::string(20, 'x'));

    // The supervisor numbers the controls from 4700 and knows only technicians.
    CFieldHelper supervisor(kSupervisorUdfPage);
    CopyField(g_SystemSettings.udfTechnician.szCheck1, "Certified");
    EXPECT_EQ(supervisor.GetUDFLabel(4712, kUdfKindTechnician), "Certified");
    EXPECT_EQ(supervisor.GetUDFLabel(3712, kUdfKindTechnician), "");
    // The user block does hold a label in its first slot at this point, so the empty answer comes
    // from the kind and not from missing data.
    EXPECT_EQ(supervisor.GetUDFLabel(4700, kUdfKindUser), "");
    EXPECT_EQ(supervisor.ShouldShowUDFPage(kUdfKindTechnician), 1);
    // With the label gone the supervisor leaves the page out although no mask bit is set. The desk
    // helper shows the page in that same state, to offer its hint.
    std::memset(&g_SystemSettings.udfTechnician, 0, sizeof(UDFLabelBlock));
    EXPECT_EQ(supervisor.ShouldShowUDFPage(kUdfKindTechnician), 0);

    UdfPage page(450, 300, kSupervisorUdfPage);
    // Only the third text is labelled, so 4702 takes the first row. The distance of 14 to the
    // label holds here too: 4702 + 14 = 4716.
    CopyField(g_SystemSettings.udfTechnician.aszText[2], "Badge");
    supervisor.LayoutUDFPage(page.page, kUdfKindTechnician);
    EXPECT_EQ(page.Rect(4702), QRect(78, 5, 108, 20));
    EXPECT_EQ(page.page.GetDlgItemText(4716), QStringLiteral("Badge"));
    EXPECT_FALSE(page.Shown(4727));
}

TEST_F(FieldHelperTest, PageCaptionsComeFromTheirCaptionIds)
{
    // Page numbers and caption ids do not run in step: page 1 has 2428 while page 12 has 2400. No
    // single offset can replace the table.
    const std::pair<int, int> pages[]
        = {{1, 2428},  {5, 2432},  {6, 2407},  {11, 2412}, {12, 2400}, {17, 2405}, {18, 2422},
           {19, 2424}, {20, 2425}, {21, 2414}, {26, 2419}, {27, 2436}, {28, 2438}, {30, 2440}};
    // All captions are set before the first is read, and each contains its own id, so a page
    // mapped to another page's caption shows up. The accelerator mark is removed on the way out,
    // whereas ApplyCaptions keeps it.
    for (const auto& [page, id] : pages)
        SetCaption(id, ("&Tab " + std::to_string(id)).c_str());
    for (const auto& [page, id] : pages)
        EXPECT_EQ(CFieldHelper::GetPageCaption(page), "Tab " + std::to_string(id)) << page;
    for (int page : {0, 31, -1})
        EXPECT_EQ(CFieldHelper::GetPageCaption(page), "") << page;
}

TEST_F(FieldHelperTest, CommandBarsPushTheControlsDownAndGrowTheDialog)
{
    CDialog dialog;
    dialog.resize(400, 200);
    auto* button = dialog.AddButton(5001, QStringLiteral("Send"), 0, 0, 40, 14);
    // Sets a known pixel position, from which the shifts below are counted.
    button->move(10, 20);
    CFieldHelper helper;
    CommandBars* bars
        = helper.AddMenuBar(dialog, {{QStringLiteral("&File"), {{7001, QStringLiteral("&Send")}}}});
    ASSERT_NE(bars, nullptr);
    auto* host = dialog.findChild<QMainWindow*>(QStringLiteral("commandBars"));
    ASSERT_NE(host, nullptr);
    // The height depends on style and font, so the expected positions are built from the bar's own
    // size hint and not from a fixed number.
    const int menuHeight = host->menuBar()->sizeHint().height();
    ASSERT_GT(menuHeight, 0);
    EXPECT_EQ(button->pos(), QPoint(10, 20 + menuHeight));
    EXPECT_EQ(dialog.height(), 200 + menuHeight);
    EXPECT_EQ(host->width(), 400);
    EXPECT_EQ(host->height(), menuHeight);

    QToolBar* tools = helper.AddToolBar(*bars, QStringLiteral("Mail"),
                                        {{7001, QStringLiteral("Send")}}, dialog);
    const int toolHeight = tools->sizeHint().height();
    ASSERT_GT(toolHeight, 0);
    // The shifts add up: the button moves by the tool bar's height on top of the menu's, and the
    // dialog grows by the same amount, so the space below the button is kept.
    EXPECT_EQ(button->pos(), QPoint(10, 20 + menuHeight + toolHeight));
    EXPECT_EQ(dialog.height(), 200 + menuHeight + toolHeight);

    int sent = 0;
    // The menu entry and the tool button share command 7001. The handler is attached after both
    // bars exist, and one trigger must run it once, not once per bar.
    bars->OnCommand(7001, [&] { ++sent; });
    bars->Action(7001)->trigger();
    EXPECT_EQ(sent, 1);
}

} // namespace
