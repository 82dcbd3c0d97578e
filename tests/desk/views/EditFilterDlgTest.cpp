// The Edit Filter dialog and its Filter Date dialog on g_pEditViewDef: the opening of a filter
// never set, what OK stores, the criteria that change the record at once and stay after Cancel,
// the equipment boxes, and the bound texts.
#include "CDatePicker.h"
#include "CEditFilterDlg.h"
#include "CFilterDateDlg.h"
#include "CFilterListDlg.h"
#include "DateKeys.h"
#include "FilterCriteria.h"
#include "Screenshot.h"
#include "ViewDialogsFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using Dlg = CEditFilterDlg;

// From and To alternate, so an even index is a lower bound and an odd one an upper bound; the loop
// over these labels relies on that order.
constexpr int kBoundLabels[6]
    = {Dlg::IDC_ENTERED_FROM, Dlg::IDC_ENTERED_TO,  Dlg::IDC_RESOLVED_FROM,
       Dlg::IDC_RESOLVED_TO,  Dlg::IDC_REVIEW_FROM, Dlg::IDC_REVIEW_TO};

// Tests the explicit hide only, so it works on a dialog that was initialised but never shown.
bool Shown(CDialog& dlg, int id)
{
    return !dlg.GetDlgItem(id)->isHidden();
}

} // namespace

// With bFilterSet 0 the dialog must ignore whatever the record still holds. Each left-over below
// would otherwise show up as a number, a date, a ticked box or a list.
TEST_F(ViewDialogs, ANeverSetFilterOpensWithTheDefaultsAndNoCriterion)
{
    // Left-overs of an earlier filter that bFilterSet 0 says are not in force.
    ViewFilterBlock& f = view->filter;
    // Seven bytes are six digits and the terminator.
    std::memcpy(f.szTicketFrom, "000123", 7);
    std::memcpy(f.szTicketTo, "000000", 7);
    f.dates[kEnteredFrom] = {YYYYMMDDToDateKey("20080131"), kDateFixed};
    f.use.bUseStatuses = 1;
    f.szStatuses[0] = 'O';
    // AddTextItem returns the buffer of the new item, and the caller writes the text there. A list
    // and its use flag are separate, so both are set.
    std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListUsers]), "Ann Smith");
    f.use.abLists[kListUsers] = 1;
    f.bFilterSet = 0;

    Dlg dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_TICKET_FROM), "000000");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_TICKET_TO), "999999");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dlg.GetDlgItemText(kBoundLabels[i]), i % 2 ? "Latest" : "Earliest") << i;
    // Each criterion pairs a check box with a picker button, and the button shows only while the
    // box is ticked.
    for (const FilterCriterion& c : kFilterCriteria) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(c.nCheckId), BST_UNCHECKED) << c.nCheckId;
        EXPECT_FALSE(Shown(dlg, c.nButtonId)) << c.nButtonId;
    }
    // The list is already gone from the record after InitDialog alone, with neither OK nor Cancel
    // called.
    EXPECT_FALSE(CViewFilter::HasList(&f.aListSlots[kListUsers]));
    EXPECT_FALSE(Shown(dlg, Dlg::IDC_UDF));
}

// The ticket range counts as a criterion only when it differs from 000000 to 999999. An empty
// upper bound is padded to 000000, so it does count, and 42 becomes 000042. One search word in
// either box is enough to mark the filter as set.
TEST_F(ViewDialogs, OkStoresThePaddedRangeTheWordsAndWhetherAnyCriterionIsSet)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* word1;
        const char* word2;
        const char* storedFrom;
        const char* storedTo;
        int useRange, useWords, filterSet;
    } cases[] = {
        {"42 is padded to six digits", "42", "999999", "", "", "000042", "999999", 1, 0, 1},
        {"an empty upper bound is padded", "000000", "", "", "", "000000", "000000", 1, 0, 1},
        {"a search word alone sets the filter", "000000", "999999", "PRINTER", "", "000000",
         "999999", 0, 1, 1},
        {"the second word counts too", "000000", "999999", "", "JAM", "000000", "999999", 0, 1, 1},
        {"nothing at all", "000000", "999999", "", "", "000000", "999999", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is shared by all rows, so what the previous OK stored has to go first.
        CViewFilter::ResetFilter(view.get());
        // Starts from a filter that is set, so the last row shows OK taking the mark away when no
        // criterion is left.
        view->filter.bFilterSet = 1;
        Dlg dlg;
        dlg.InitDialog();
        dlg.SetDlgItemText(Dlg::IDC_TICKET_FROM, QString::fromLatin1(c.from));
        dlg.SetDlgItemText(Dlg::IDC_TICKET_TO, QString::fromLatin1(c.to));
        dlg.SetDlgItemText(Dlg::IDC_WORD1, QString::fromLatin1(c.word1));
        dlg.SetDlgItemText(Dlg::IDC_WORD2, QString::fromLatin1(c.word2));
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        const ViewFilterBlock& f = view->filter;
        EXPECT_STREQ(f.szTicketFrom, c.storedFrom);
        EXPECT_STREQ(f.szTicketTo, c.storedTo);
        EXPECT_STREQ(f.aszWords[0], c.word1);
        EXPECT_STREQ(f.aszWords[1], c.word2);
        EXPECT_EQ(f.use.bUseTicketRange, c.useRange);
        EXPECT_EQ(f.use.bUseWords, c.useWords);
        EXPECT_EQ(f.bFilterSet, c.filterSet);
    }
}

// Box 2007 and button 7004 belong to the users list. Cancelling its picker drops the criterion
// altogether: box, button, list and use flag all go, even if the list was there before the picker
// opened.
TEST_F(ViewDialogs, ACancelledUsersPickerUnticksTheBoxAndFreesTheList)
{
    // Once by ticking the box, once through the picker button of a list already there.
    for (const bool throughButton : {false, true}) {
        SCOPED_TRACE(throughButton ? "picker button" : "check box");
        CViewFilter::ResetFilter(view.get());
        view->filter.bFilterSet = 1;
        std::strcpy(CViewFilter::AddTextItem(&view->filter.aListSlots[kListUsers]), "Ann Smith");
        // In the check box pass the list exists but is not in use, so the box opens unticked and
        // the click ticks it; in the other pass the button is already showing.
        view->filter.use.abLists[kListUsers] = throughButton ? 1 : 0;
        Dlg dlg;
        dlg.InitDialog();
        EXPECT_EQ(dlg.IsDlgButtonChecked(2007), throughButton ? BST_CHECKED : BST_UNCHECKED);
        // Registered before the click, because the click does not return until the picker has
        // ended.
        WhenModal<CFilterListDlg>([](CFilterListDlg* picker) {
            EXPECT_EQ(picker->windowTitle(), "Users");
            picker->reject();
        });
        if (throughButton)
            dlg.Item<QPushButton>(7004)->click();
        else
            dlg.Item<QCheckBox>(2007)->click();
        EXPECT_EQ(dlg.IsDlgButtonChecked(2007), BST_UNCHECKED);
        EXPECT_FALSE(Shown(dlg, 7004));
        EXPECT_FALSE(CViewFilter::HasList(&view->filter.aListSlots[kListUsers]));
        EXPECT_EQ(view->filter.use.abLists[kListUsers], 0);
    }
}

// Unticking writes to the record at once, and Cancel does not bring the statuses back.
TEST_F(ViewDialogs, UntickedStatusesStayClearedAfterCancel)
{
    ViewFilterBlock& f = view->filter;
    f.bFilterSet = 1;
    // One letter per status, copied without a terminator; the rest of the field is expected to be
    // zero already.
    std::memcpy(f.szStatuses, "OC", 2);
    f.use.bUseStatuses = 1;
    Dlg dlg;
    dlg.InitDialog();
    ASSERT_EQ(dlg.IsDlgButtonChecked(2005), BST_CHECKED);
    EXPECT_TRUE(Shown(dlg, 7006));
    dlg.Item<QCheckBox>(2005)->click();
    dlg.OnCancel();
    EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
    EXPECT_EQ(f.use.bUseStatuses, 0);
    // The string is built with an explicit length, so all 52 bytes are compared and not just those
    // up to the first zero.
    EXPECT_EQ(std::string(f.szStatuses, sizeof f.szStatuses), std::string(52, '\0'));
}

TEST_F(ViewDialogs, PickerOkWithNothingSelectedRemovesTheListAndUnticksTheBox)
{
    // The picker takes its entries from the settings. The name must match the stored item, or
    // nothing would be preselected in the check below.
    std::strcpy(g_SystemSettings.aszCategories[0], "Hardware");
    ViewFilterBlock& f = view->filter;
    f.bFilterSet = 1;
    std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[kListCategories]), "Hardware");
    f.use.abLists[kListCategories] = 1;
    Dlg dlg;
    dlg.InitDialog();
    WhenModal<CFilterListDlg>([](CFilterListDlg* picker) {
        EXPECT_EQ(picker->List()->selectedItems().size(), 1);
        // Accepting an empty selection counts as having no criterion. It ends in the same state as
        // a cancelled picker.
        picker->OnClear();
        picker->accept();
    });
    dlg.Item<QPushButton>(7008)->click();
    EXPECT_EQ(dlg.IsDlgButtonChecked(2010), BST_UNCHECKED);
    EXPECT_FALSE(Shown(dlg, 7008));
    EXPECT_FALSE(CViewFilter::HasList(&f.aListSlots[kListCategories]));
    EXPECT_EQ(f.use.abLists[kListCategories], 0);
}

// The switch governs both boxes, the stored view flag only the equipment one. With both against
// it, equipment stays hidden just as with either alone.
TEST_F(ViewDialogs, TheEquipmentBoxesFollowTheSwitchAndTheStoredViewFlag)
{
    const struct
    {
        const char* name;
        uint8_t useEquipment;
        bool storedView;
        bool equipmentShown, componentShown;
    } cases[] = {
        {"equipment screens on", 1, false, true, true},
        {"equipment screens off", 0, false, false, false},
        {"a stored view cannot keep equipment types", 1, true, false, true},
        {"both", 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CViewFilter::ResetFilter(view.get());
        ViewFilterBlock& f = view->filter;
        f.bFilterSet = 1;
        // Both lists are filled and in use, so a button that stays hidden is hidden by the switch
        // or the flag and not for want of a list.
        for (int list : {kListEquipTypes, kListCompTypes}) {
            std::strcpy(CViewFilter::AddTextItem(&f.aListSlots[list]), "Printer");
            f.use.abLists[list] = 1;
        }
        g_SystemSettings.bUseEquipment = c.useEquipment;
        Dlg dlg;
        // Like the settings switch, the flag has to be in place before InitDialog, which decides
        // what to show.
        dlg.m_bStoredView = c.storedView;
        dlg.InitDialog();
        EXPECT_EQ(Shown(dlg, 2039), c.equipmentShown);
        EXPECT_EQ(Shown(dlg, 7012), c.equipmentShown);
        EXPECT_EQ(Shown(dlg, 2041), c.componentShown);
        EXPECT_EQ(Shown(dlg, 7013), c.componentShown);
        dlg.OnOK();
        // Hidden is not cleared: the lists stay in the record.
        EXPECT_EQ(TextList(kListEquipTypes), std::vector<std::string>({"Printer"}));
        EXPECT_EQ(TextList(kListCompTypes), std::vector<std::string>({"Printer"}));
    }
}

// Only a fixed date depends on the date order. Relative bounds carry their sign, as in Current -30
// and Current +5, while an offset of 0 reads Current date. The last row puts Earliest into an
// upper bound: the label follows the stored kind, not the position.
TEST_F(ViewDialogs, TheBoundLabelsNameEveryKindAndFollowTheDateOrder)
{
    const int32_t jan31 = YYYYMMDDToDateKey("20080131");
    const struct
    {
        ViewDateBound bound;
        const char* us;
        const char* international;
    } cases[] = {
        {{jan31, kDateFixed}, "01/31/2008", "31/01/2008"},
        {{-30, kDateTodayPlus}, "Current -30", "Current -30"},
        {{0, kDateTodayPlus}, "Current date", "Current date"},
        {{5, kDateTodayPlus}, "Current +5", "Current +5"},
        {{0, kDateWeekStart}, "Begin Week", "Begin Week"},
        {{0, kDateMonthStart}, "Begin Month", "Begin Month"},
        {{0, kDateYearStart}, "Begin Year", "Begin Year"},
        {{0, kDateEarliest}, "Earliest", "Earliest"},
    };
    for (const auto& c : cases) {
        for (const uint8_t international : {0, 1}) {
            SCOPED_TRACE(std::string(c.us) + (international ? " international" : ""));
            g_SystemSettings.bInternationalDates = international;
            view->filter.bFilterSet = 1;
            view->filter.dates[kResolvedTo] = c.bound;
            Dlg dlg;
            dlg.InitDialog();
            EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_RESOLVED_TO),
                      QString::fromLatin1(international ? c.international : c.us));
        }
    }
}

// A fixed bound with day 0 holds no date and is treated as open: Earliest for the lower bound,
// Latest for the upper one. With both ends open the review criterion is no longer in use, and
// InitDialog clears its flag in the record itself.
TEST_F(ViewDialogs, AFixedBoundOfDayZeroOpensAsTheOpenEnd)
{
    view->filter.bFilterSet = 1;
    view->filter.dates[kReviewFrom] = {0, kDateFixed};
    view->filter.dates[kReviewTo] = {0, kDateFixed};
    view->filter.use.bUseReview = 1;
    Dlg dlg;
    dlg.InitDialog();
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_REVIEW_FROM), "Earliest");
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_REVIEW_TO), "Latest");
    EXPECT_EQ(view->filter.use.bUseReview, 0);
}

// The Filter Date dialog

TEST_F(ViewDialogs, EachBoundOffersOnlyItsOwnDefaultAndItsCaption)
{
    const struct
    {
        // The button number alone tells the dialog which bound it edits; it selects the caption
        // and the default that is taken away.
        int button;
        const char* caption;
        int removed, kept;
    } cases[] = {
        {7016, "Input Date From:", CFilterDateDlg::IDC_LATEST, CFilterDateDlg::IDC_EARLIEST},
        {7018, "Input Date To:", CFilterDateDlg::IDC_EARLIEST, CFilterDateDlg::IDC_LATEST},
        {7021, "Closed Date From:", CFilterDateDlg::IDC_LATEST, CFilterDateDlg::IDC_EARLIEST},
        {7023, "Closed Date To:", CFilterDateDlg::IDC_EARLIEST, CFilterDateDlg::IDC_LATEST},
        {7026, "Review Date From:", CFilterDateDlg::IDC_LATEST, CFilterDateDlg::IDC_EARLIEST},
        {7028, "Review Date To:", CFilterDateDlg::IDC_EARLIEST, CFilterDateDlg::IDC_LATEST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        CFilterDateDlg dlg;
        dlg.m_nButton = c.button;
        dlg.m_pViewDef = view.get();
        dlg.InitDialog();
        EXPECT_EQ(dlg.GetDlgItemText(CFilterDateDlg::IDC_CAPTION), c.caption);
        EXPECT_TRUE(dlg.GetDlgItem(c.removed)->isHidden());
        // Hidden and disabled both, so the wrong default can be reached neither by mouse nor by
        // keyboard.
        EXPECT_FALSE(dlg.GetDlgItem(c.removed)->isEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(c.kept)->isHidden());
    }
}

// The offset is a signed number of days from today, stored as typed: -30 gives kind kDateTodayPlus
// with value -30. A typed 0 remains a relative bound and does not become a fixed or open one.
TEST_F(ViewDialogs, TypedRelativeDaysAreStoredEvenBeyondTheArrowsRange)
{
    const struct
    {
        const char* typed;
        int32_t stored;
        const char* shown;
    } cases[] = {
        {"-30", -30, "Current -30"},
        {"5", 5, "Current +5"},
        {"0", 0, "Current date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every row starts from another kind, so a kind left over from the previous row cannot
        // satisfy the check.
        view->filter.dates[kEnteredFrom] = {0, kDateEarliest};
        CFilterDateDlg dlg;
        dlg.m_nButton = 7016;
        dlg.m_pViewDef = view.get();
        dlg.InitDialog();
        dlg.Item<QRadioButton>(CFilterDateDlg::IDC_RELATIVE)->click();
        EXPECT_EQ(dlg.GetDlgItemText(CFilterDateDlg::IDC_DAYS), "0");
        dlg.Item<QLineEdit>(CFilterDateDlg::IDC_DAYS)->setText(QString::fromLatin1(c.typed));
        // The preview text follows the typing and is compared before OK stores anything.
        EXPECT_EQ(dlg.GetDlgItemText(CFilterDateDlg::IDC_BOUND_TEXT), c.shown);
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
        EXPECT_EQ(view->filter.dates[kEnteredFrom].cKind, kDateTodayPlus);
        EXPECT_EQ(view->filter.dates[kEnteredFrom].nValue, c.stored);
    }
}

// OK with a blank picker refuses to end the dialog and leaves the record alone, so the user can
// still supply a date. The same dialog is then given 31 January 2008 and closes normally.
TEST_F(ViewDialogs, ASpecificDateIsStoredAsItsDayAndAMissingOneKeepsTheDialogOpen)
{
    view->filter.dates[kEnteredTo] = {0, kDateLatest};
    {
        CFilterDateDlg dlg;
        dlg.m_nButton = 7018;
        dlg.m_pViewDef = view.get();
        dlg.InitDialog();
        dlg.Item<QRadioButton>(CFilterDateDlg::IDC_SPECIFIC)->click();
        EXPECT_FALSE(dlg.GetDlgItem(CFilterDateDlg::IDC_DATE)->isHidden());
        dlg.Picker()->SetBlank();
        dlg.OnOK();
        // The dialog is still running here, so the second OnOK below acts on the same instance.
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(view->filter.dates[kEnteredTo].cKind, kDateLatest) << "nothing stored yet";
        dlg.Picker()->SetTime(QDateTime(QDate(2008, 1, 31), QTime(0, 0)));
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
    }
    EXPECT_EQ(view->filter.dates[kEnteredTo].cKind, kDateFixed);
    EXPECT_EQ(view->filter.dates[kEnteredTo].nValue, YYYYMMDDToDateKey("20080131"));

    // Opened again, the stored day is shown and Cancel changes nothing.
    CFilterDateDlg again;
    // A new dialog has to load the bound from the record, which shows that the stored day converts
    // back to 01/31/2008.
    again.m_nButton = 7018;
    again.m_pViewDef = view.get();
    again.InitDialog();
    EXPECT_EQ(again.GetDlgItemText(CFilterDateDlg::IDC_BOUND_TEXT), "01/31/2008");
    // Choosing another kind changes only the dialog; the record would follow on OK.
    again.Item<QRadioButton>(CFilterDateDlg::IDC_BEGIN_MONTH)->click();
    again.OnCancel();
    EXPECT_EQ(view->filter.dates[kEnteredTo].cKind, kDateFixed);
}

// The inner dialog's OK writes into the view that the outer dialog is editing. Cancelling Edit
// Filter afterwards does not undo it, as with the statuses and lists.
TEST_F(ViewDialogs, TheDateButtonOfEditFilterStoresTheBoundAtOnce)
{
    view->filter.bFilterSet = 1;
    Dlg dlg;
    dlg.InitDialog();
    // The handler is set before the click for the same reason as with the list pickers: the click
    // runs the inner dialog to its end.
    WhenModal<CFilterDateDlg>([](CFilterDateDlg* dates) {
        dates->Item<QRadioButton>(CFilterDateDlg::IDC_BEGIN_WEEK)->click();
        dates->accept();
    });
    // 7021 is the lower closed date bound, which the record keeps as kResolvedFrom.
    dlg.Item<QPushButton>(7021)->click();
    EXPECT_EQ(dlg.GetDlgItemText(Dlg::IDC_RESOLVED_FROM), "Begin Week");
    dlg.OnCancel();
    EXPECT_EQ(view->filter.dates[kResolvedFrom].cKind, kDateWeekStart);
}

TEST_F(ViewDialogs, EditFilterIsRendered)
{
    // Fills the view before InitDialog so that the picture has a category list and a relative date
    // in it, with the solution tree switched on.
    std::strcpy(g_SystemSettings.aszCategories[0], "Hardware");
    view->filter.bFilterSet = 1;
    std::strcpy(CViewFilter::AddTextItem(&view->filter.aListSlots[kListCategories]), "Hardware");
    view->filter.use.abLists[kListCategories] = 1;
    view->filter.dates[kEnteredFrom] = {-30, kDateTodayPlus};
    g_SystemSettings.bUseSolutionTree = 1;
    Dlg dlg;
    dlg.InitDialog();
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, QStringLiteral("EditFilterDlg")).empty());
    CFilterDateDlg dates;
    // The second dialog reads the same view, so its picture shows the 30 days back stored above.
    dates.m_nButton = 7016;
    dates.m_pViewDef = view.get();
    dates.InitDialog();
    EXPECT_FALSE(qvtest::SaveScreenshot(&dates, QStringLiteral("FilterDateDlg")).empty());
}
