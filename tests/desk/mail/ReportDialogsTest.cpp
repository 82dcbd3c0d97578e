// The coded reports' windows: the period buttons and pickers of the options dialogs, the report
// filter that Use Filter creates and the dialog frees, what OK stores, and the print dialog that
// shows its document and closes with its preview.
#include "CEditFilterDlg.h"
#include "CViewFilter.h"
#include "CodedReportTestUtil.h"
#include "ReportDialogs.h"
#include "Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Drives the options and print dialogs in process: InitDialog fills the controls, the test sets or
// clicks them by control id, and OnOK copies the choices out. Results are then read from the
// dialog's own members, from the period texts in g_ReportLayout and from the global report filter.
// The filter test ends its dialog's scope to see the filter freed. The print dialog has its
// document ready after InitDialog and is driven without a modal loop.
class ReportDialogsTest : public CodedReportTest
{
};

} // namespace

TEST_F(ReportDialogsTest, PeriodButtonsStartThePeriodFromTheEndDate)
{
    struct Case
    {
        int button;
        QDate end;
        QDate start;
    };
    // In the week cases Wednesday the 16th goes back three days to the 13th, a Sunday stays where
    // it is, and Saturday 2 January 2027 goes back six days to 27 December.
    const Case cases[] = {
        {IDC_PERIOD_DAY, {2026, 12, 16}, {2026, 12, 16}},
        // The week begins on the Sunday of the end date's week.
        {IDC_PERIOD_WEEK, {2026, 12, 16}, {2026, 12, 13}}, // a Wednesday
        {IDC_PERIOD_WEEK, {2026, 12, 13}, {2026, 12, 13}}, // a Sunday
        {IDC_PERIOD_WEEK, {2026, 12, 19}, {2026, 12, 13}}, // a Saturday
        {IDC_PERIOD_WEEK, {2026, 12, 14}, {2026, 12, 13}}, // a Monday
        {IDC_PERIOD_WEEK, {2027, 1, 2}, {2026, 12, 27}}, // across the year's end
        {IDC_PERIOD_MONTH, {2026, 12, 16}, {2026, 12, 1}},
        {IDC_PERIOD_YEAR, {2026, 12, 16}, {2026, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.button));
        EXPECT_EQ(PeriodStartFor(c.button, c.end), c.start);
        CCategoryReportsDlg dlg;
        dlg.InitDialog();
        // The end date goes in before the click, because the button works out the start from the
        // end date it finds then.
        dlg.Item<QDateEdit>(IDC_END_DATE)->setDate(c.end);
        dlg.Item<QRadioButton>(c.button)->click();
        EXPECT_EQ(dlg.Item<QDateEdit>(IDC_START_DATE)->date(), c.start);
        dlg.OnOK();
        // The std::string makes this a comparison of text, not of array addresses. The stored form
        // is eight digits, such as 20261213.
        EXPECT_EQ(std::string(g_ReportLayout.szPeriodStart),
                  c.start.toString("yyyyMMdd").toStdString());
        EXPECT_EQ(std::string(g_ReportLayout.szPeriodEnd), c.end.toString("yyyyMMdd").toStdString());
    }
}

TEST_F(ReportDialogsTest, OptionsDialogsStartOnTodayWithTheirReportsTicked)
{
    CManagementReportsDlg management;
    management.InitDialog();
    for (int id : {IDC_START_DATE, IDC_END_DATE}) {
        auto* picker = management.Item<QDateEdit>(id);
        EXPECT_EQ(picker->date(), QDate(2026, 12, 16));
        EXPECT_EQ(picker->displayFormat(), "dddd MMMM d, yyyy");
        // The names of day and month come from the widget's locale, so the displayed text is
        // checked besides the format.
        EXPECT_EQ(picker->text(), "Wednesday December 16, 2026");
    }
    EXPECT_TRUE(management.Item<QRadioButton>(IDC_PERIOD_DAY)->isChecked());
    // One box is cleared and one ticked while the others keep their start, so the options checked
    // below must come from the controls as they stand at OnOK.
    management.Item<QCheckBox>(IDC_TECH_LOAD)->setChecked(false);
    management.Item<QCheckBox>(IDC_TECH_NAMES)->setChecked(true);
    EXPECT_FALSE(qvtest::SaveScreenshot(&management, "management-reports-options").empty());
    management.OnOK();
    EXPECT_EQ(management.m_Options.bTechSummary, 1);
    EXPECT_EQ(management.m_Options.bTechLoad, 0);
    EXPECT_EQ(management.m_Options.bTechEfficiency, 1);
    EXPECT_EQ(management.m_Options.bIncludeTechNames, 1);

    CActionDueReportsDlg actionDue;
    actionDue.InitDialog();
    for (int id : {IDC_HIGH_PRIORITY, IDC_REVIEW_DUE, IDC_OPEN_TOO_LONG})
        EXPECT_TRUE(actionDue.IsDlgButtonChecked(id)) << id;
    // This dialog has no period, so the date picker's id finds no control.
    EXPECT_EQ(actionDue.GetDlgItem(IDC_START_DATE), nullptr);
    EXPECT_FALSE(qvtest::SaveScreenshot(&actionDue, "action-due-reports-options").empty());

    CCategoryReportsDlg category;
    category.InitDialog();
    EXPECT_TRUE(category.IsDlgButtonChecked(IDC_CATEGORY_SUMMARY));
    EXPECT_TRUE(category.IsDlgButtonChecked(IDC_CATEGORY_DETAIL));
    EXPECT_FALSE(category.IsDlgButtonChecked(IDC_INCLUDE_CLOSED));
    EXPECT_FALSE(qvtest::SaveScreenshot(&category, "category-reports-options").empty());
}

TEST_F(ReportDialogsTest, UseFilterCreatesTheReportFilterAndTheDialogFreesIt)
{
    {
        CTicketReportsDlg dlg;
        dlg.InitDialog();
        EXPECT_FALSE(g_pReportFilter);
        EXPECT_FALSE(dlg.IsDlgButtonChecked(IDC_USE_FILTER));
        // isHidden is asked because the dialog is never shown: isVisible would be false for its
        // children either way.
        EXPECT_TRUE(dlg.GetDlgItem(IDC_CHANGE_FILTER)->isHidden());
        dlg.Item<QCheckBox>(IDC_USE_FILTER)->click();
        ASSERT_TRUE(g_pReportFilter);
        CViewDef* created = g_pReportFilter.get();
        EXPECT_FALSE(dlg.GetDlgItem(IDC_CHANGE_FILTER)->isHidden());
        // Unticked, Change Filter goes; ticked again, the same filter is kept.
        dlg.Item<QCheckBox>(IDC_USE_FILTER)->click();
        EXPECT_TRUE(dlg.GetDlgItem(IDC_CHANGE_FILTER)->isHidden());
        dlg.Item<QCheckBox>(IDC_USE_FILTER)->click();
        EXPECT_EQ(g_pReportFilter.get(), created);
        // A filter nobody edited filters nothing.
        dlg.OnOK();
        EXPECT_EQ(dlg.m_bFiltered, 0);
        // A ticked box alone does not make the report filtered; bFilterSet must be set too, which
        // the filter editor does when a ticket number is entered.
        g_pReportFilter->filter.bFilterSet = 1;
        dlg.OnOK();
        EXPECT_EQ(dlg.m_bFiltered, 1);
    }
    EXPECT_FALSE(g_pReportFilter);
}

TEST_F(ReportDialogsTest, ChangeFilterEditsTheReportFilterInTheFilterEditor)
{
    // Change Filter points this global at the report filter while the editor runs and puts the old
    // value back afterwards.
    CViewDef* before = g_pEditViewDef;
    CActionDueReportsDlg dlg;
    dlg.InitDialog();
    dlg.Item<QCheckBox>(IDC_USE_FILTER)->click();
    ASSERT_TRUE(g_pReportFilter);
    CViewDef* target = nullptr;
    // The editor is modal: it is filled in and closed from the event loop it runs.
    QTimer::singleShot(0, [&target] {
        auto* editor = qobject_cast<CEditFilterDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        target = g_pEditViewDef;
        // Typed without leading zeros; the filter stores it padded to six digits as 000042.
        editor->SetDlgItemText(CEditFilterDlg::IDC_TICKET_FROM, QStringLiteral("42"));
        editor->OnOK();
    });
    dlg.Item<QPushButton>(IDC_CHANGE_FILTER)->click();
    EXPECT_EQ(target, g_pReportFilter.get());
    EXPECT_EQ(g_pEditViewDef, before);
    EXPECT_STREQ(g_pReportFilter->filter.szTicketFrom, "000042");
    EXPECT_EQ(g_pReportFilter->filter.bFilterSet, 1);
    dlg.OnOK();
    EXPECT_EQ(dlg.m_bFiltered, 1);
}

TEST_F(ReportDialogsTest, ThePrintDialogShowsItsDocumentAndClosesWithThePreview)
{
    AddTickets({{.nr = "000001", .in = "20261210", .priority = "1", .takenBy = "A",
                 .assignTo = "A"}});
    SetPeriod("20261201", "20261231");
    ManagementReportOptions options;
    CManagementReportPrintDlg dlg(nullptr, options);
    dlg.resize(900, 600);
    dlg.InitDialog();
    const VpeHandle doc = g_ReportLayout.hDoc;
    ASSERT_TRUE(VpeIsOpen(doc));
    EXPECT_EQ(VpeGetPageCount(doc), 3);
    QWidget* preview = VpeWindowHandle(doc);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), &dlg);
    EXPECT_FALSE(dlg.IsEnded());
    // A hidden widget gets its resize event only when shown, so the dialog is shown before the
    // size change that the preview must follow.
    dlg.show();
    dlg.resize(dlg.width() + 40, dlg.height() + 60);
    EXPECT_EQ(preview->geometry(), dlg.rect());
    EXPECT_FALSE(qvtest::SaveScreenshot(&dlg, "management-reports-print-view").empty());
    // Closing the preview closes the window as cancelled.
    qobject_cast<QDialog*>(preview)->reject();
    // No event loop runs after the reject, so the dialog has to end within that call.
    EXPECT_TRUE(dlg.IsEnded());
    EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
}
