/*
 * Runs four coded reports as two modal steps each: an options dialog collects the choices, and
 * only after OK does a print dialog build the document and host its preview. The steps share
 * global state: the period and the open document's handle travel in g_ReportLayout, the filter in
 * g_pReportFilter. The options dialog must outlive the print dialog, because its destructor frees
 * the filter that the report still points to. Within the print step, the initialisation calls a
 * virtual run method, which builds first and then shows whatever document the layout holds.
 */
#include "ReportDialogs.h"

#include "CEditFilterDlg.h"
#include "CViewFilter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <cstdio>
#include <cstring>

// One instance serves all options dialogs, so destroying any of them empties it, even one that has
// no filter controls. Other code here borrows the raw pointer and must not keep it beyond the
// dialog's life.
ViewDefPtr g_pReportFilter;

namespace {

// The function-local static is constructed on first use, so an opener can be installed even during
// another unit's static initialisation. It starts as an empty function, which is why OnHelp tests
// it before the call.
ReportHelpOpener& HelpOpener()
{
    static ReportHelpOpener opener;
    return opener;
}

// Reads exactly eight characters, so the text needs no terminator but must have eight readable
// bytes. Text that is not a real calendar date yields today rather than an invalid QDate, which a
// picker could not show.
QDate FromPeriodText(const char* text)
{
    const QDate date = QDate::fromString(QString::fromLatin1(text, 8), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date : QDate::currentDate();
}

// A four-digit year gives eight digits plus the terminator, exactly the nine bytes copied: 5 March
// 2024 becomes "20240305". The zero padding keeps the fields at fixed positions, as FromPeriodText
// expects.
void ToPeriodText(const QDate& date, char (&text)[9])
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", date.year(), date.month(), date.day());
    std::memcpy(text, buffer, 9);
}

// The wait cursor for the time of a build.
class WaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each push needs exactly one pop. Tying the pair to
    // a scope restores the cursor on early exits too, and the deleted copy operations prevent a
    // second pop.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

void SetReportHelpOpener(ReportHelpOpener opener)
{
    HelpOpener() = std::move(opener);
}

// The end date stays fixed and the start is derived from it. For an end of Wednesday 15 May 2024,
// week goes back 3 days to Sunday 12 May, month gives 1 May and year gives 1 January 2024. A
// Sunday end gives 7 % 7 = 0, so the week starts on that same day. Day, like any unknown id, gives
// a one-day period.
QDate PeriodStartFor(int periodButton, const QDate& end)
{
    switch (periodButton) {
    case IDC_PERIOD_WEEK:
        // The week begins on Sunday; Qt counts Monday as day 1 and Sunday as day 7.
        return end.addDays(-(end.dayOfWeek() % 7));
    case IDC_PERIOD_MONTH:
        return QDate(end.year(), end.month(), 1);
    case IDC_PERIOD_YEAR:
        return QDate(end.year(), 1, 1);
    default:
        return end;
    }
}

CReportOptionsDlg::CReportOptionsDlg(QWidget* parent, const QString& title, int widthDu,
                                     int heightDu, int helpContext)
    : CDialog(parent, widthDu, heightDu), m_nHelpContext(helpContext)
{
    setWindowTitle(title);
}

// Callers that hand a filter pointer on to a print dialog must keep this object alive until that
// dialog has finished.
CReportOptionsDlg::~CReportOptionsDlg()
{
    g_pReportFilter.reset();
}

void CReportOptionsDlg::AddPeriodControls(int x, int y)
{
    auto* type = AddControl<QGroupBox>(IDC_STATIC, x, y, 70, 70);
    type->setTitle(QStringLiteral("Period Type"));
    const char* const names[] = {"Day", "Week", "Month", "Year"};
    // The four period ids are consecutive and in the order of the names, so the index gives both
    // id and label. Reordering either one would make a button compute the wrong period.
    for (int i = 0; i < 4; ++i) {
        auto* button = AddControl<QRadioButton>(IDC_PERIOD_DAY + i, x + 8, y + 12 + 14 * i, 55, 10);
        button->setText(QString::fromLatin1(names[i]));
        // Captured by value, because the handler runs long after the loop has ended. The handler
        // listens to clicked, which setChecked does not emit, so preselecting Day below does not
        // run it.
        const int id = IDC_PERIOD_DAY + i;
        connect(button, &QRadioButton::clicked, this, [this, id] { OnPeriodButton(id); });
    }
    Item<QRadioButton>(IDC_PERIOD_DAY)->setChecked(true);

    auto* range = AddControl<QGroupBox>(IDC_STATIC, x, y + 76, 200, 50);
    range->setTitle(QStringLiteral("Date Range"));
    AddStatic(QStringLiteral("Start Date"), x + 6, y + 90, 40, 8);
    AddStatic(QStringLiteral("End Date"), x + 6, y + 108, 40, 8);
    // The pickers show the report period, which starts as today.
    SetPeriodToToday();
    // Read back after the reset above, so a period left in the layout by an earlier report is not
    // offered again. Both pickers start on this one date, which matches the preselected Day
    // button.
    const QDate today = FromPeriodText(g_ReportLayout.szPeriodEnd);
    for (int id : {IDC_START_DATE, IDC_END_DATE}) {
        auto* picker = AddControl<QDateEdit>(id, x + 48, id == IDC_START_DATE ? y + 88 : y + 106,
                                             146, 13);
        picker->setDisplayFormat(QString::fromLatin1(kReportDateFormat));
        picker->setCalendarPopup(true);
        picker->setDate(today);
    }
}

void CReportOptionsDlg::AddFilterControls(int x, int y)
{
    auto* use = AddControl<QCheckBox>(IDC_USE_FILTER, x, y, 60, 10);
    use->setText(QStringLiteral("Use Filter"));
    connect(use, &QCheckBox::clicked, this, [this] { OnUseFilter(); });
    AddButton(IDC_CHANGE_FILTER, QStringLiteral("Change Filter"), x + 64, y - 2, 60, 14);
    connect(Item<QPushButton>(IDC_CHANGE_FILTER), &QPushButton::clicked, this,
            [this] { OnChangeFilter(); });
    // Hidden until Use Filter is ticked; OnUseFilter then keeps its visibility in step with the
    // box.
    ShowItem(IDC_CHANGE_FILTER, false);
}

void CReportOptionsDlg::AddButtons(int x, int y)
{
    AddButton(IDOK, QStringLiteral("OK"), x, y, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), x, y + 18, 50, 14);
    AddButton(IDC_REPORT_HELP, QStringLiteral("Help"), x, y + 36, 50, 14);
    connect(Item<QPushButton>(IDC_REPORT_HELP), &QPushButton::clicked, this, [this] { OnHelp(); });
}

// Runs only on a click, so changing the end date afterwards does not move the start until a period
// button is clicked again. The start picker stays freely editable, and StorePeriod takes whatever
// it shows.
void CReportOptionsDlg::OnPeriodButton(int id)
{
    auto* start = Item<QDateEdit>(IDC_START_DATE);
    auto* end = Item<QDateEdit>(IDC_END_DATE);
    if (start && end)
        start->setDate(PeriodStartFor(id, end->date()));
}

void CReportOptionsDlg::OnUseFilter()
{
    if (IsDlgButtonChecked(IDC_USE_FILTER)) {
        // Created only when there is none yet, so unticking and ticking the box again within one
        // dialog keeps the edits already made.
        if (!g_pReportFilter) {
            g_pReportFilter = CViewFilter::NewViewDef();
            CViewFilter::ResetFilter(g_pReportFilter.get());
        }
    }
    ShowItem(IDC_CHANGE_FILTER, IsDlgButtonChecked(IDC_USE_FILTER));
}

void CReportOptionsDlg::OnChangeFilter()
{
    if (!g_pReportFilter)
        return;
    // The filter editor works on whatever definition is its target; the report filter is only
    // that while the editor runs.
    CViewDef* previous = g_pEditViewDef;
    // A borrowed pointer. Putting the previous target back after the modal editor returns also
    // keeps the global from dangling once this dialog frees the filter.
    g_pEditViewDef = g_pReportFilter.get();
    CEditFilterDlg editor(this);
    editor.DoModal();
    g_pEditViewDef = previous;
}

void CReportOptionsDlg::OnHelp()
{
    // Calling an empty std::function throws, so without an installed opener the Help button does
    // nothing.
    if (HelpOpener())
        HelpOpener()(this, m_nHelpContext);
}

// A filter that exists but is not switched on counts as no filter, and the OnOK handlers then pass
// a null pointer to the report.
int CReportOptionsDlg::FilterSwitch()
{
    return g_pReportFilter && g_pReportFilter->filter.bFilterSet ? 1 : 0;
}

// Dereferences both pickers unchecked, so it may be called only by dialogs that ran
// AddPeriodControls. It must come before the print step, which takes its period from the layout
// and not from the dialog.
void CReportOptionsDlg::StorePeriod()
{
    ToPeriodText(Item<QDateEdit>(IDC_START_DATE)->date(), g_ReportLayout.szPeriodStart);
    ToPeriodText(Item<QDateEdit>(IDC_END_DATE)->date(), g_ReportLayout.szPeriodEnd);
}

CManagementReportsDlg::CManagementReportsDlg(QWidget* parent)
    : CReportOptionsDlg(parent, QStringLiteral("Management Reports"), 300, 140, 13005)
{
    setObjectName(QStringLiteral("ManagementReportsDlg"));
    AddPeriodControls(7, 7);
    auto* reports = AddControl<QGroupBox>(IDC_STATIC, 84, 7, 140, 70);
    reports->setTitle(QStringLiteral("Reports"));
    const std::pair<int, const char*> boxes[] = {{IDC_TECH_SUMMARY, "Technician Summary"},
                                                 {IDC_TECH_LOAD, "Current Technician Load"},
                                                 {IDC_TECH_EFFICIENCY, "Technician Efficiency"}};
    int y = 19;
    for (const auto& [id, text] : boxes) {
        auto* box = AddControl<QCheckBox>(id, 92, y, 108, 10);
        box->setText(QString::fromLatin1(text));
        box->setChecked(true);
        y += 16;
    }
    auto* names = AddControl<QCheckBox>(IDC_TECH_NAMES, 214, 92, 84, 10);
    names->setText(QStringLiteral("Include Tech Names"));
    AddButtons(242, 7);
}

// The period goes to the shared layout while the choices stay in m_Options, which
// RunManagementReports copies into the print dialog once this one has closed.
void CManagementReportsDlg::OnOK()
{
    StorePeriod();
    m_Options.bTechSummary = IsDlgButtonChecked(IDC_TECH_SUMMARY);
    m_Options.bTechLoad = IsDlgButtonChecked(IDC_TECH_LOAD);
    m_Options.bTechEfficiency = IsDlgButtonChecked(IDC_TECH_EFFICIENCY);
    m_Options.bIncludeTechNames = IsDlgButtonChecked(IDC_TECH_NAMES);
    EndDialog(IDOK);
}

CActionDueReportsDlg::CActionDueReportsDlg(QWidget* parent)
    : CReportOptionsDlg(parent, QStringLiteral("Action Due Reports"), 200, 90, 13006)
{
    setObjectName(QStringLiteral("ActionDueReportsDlg"));
    auto* reports = AddControl<QGroupBox>(IDC_STATIC, 7, 7, 130, 60);
    reports->setTitle(QStringLiteral("Reports"));
    const std::pair<int, const char*> boxes[] = {{IDC_HIGH_PRIORITY, "High Priority Tickets"},
                                                 {IDC_REVIEW_DUE, "Review Date Due"},
                                                 {IDC_OPEN_TOO_LONG, "Open Too Long"}};
    int y = 19;
    for (const auto& [id, text] : boxes) {
        auto* box = AddControl<QCheckBox>(id, 15, y, 115, 10);
        box->setText(QString::fromLatin1(text));
        box->setChecked(true);
        y += 14;
    }
    AddFilterControls(7, 74);
    AddButtons(143, 7);
}

// This dialog has no period pickers, so StorePeriod must not be called here.
void CActionDueReportsDlg::OnOK()
{
    m_Options.bHighPriority = IsDlgButtonChecked(IDC_HIGH_PRIORITY);
    m_Options.bReviewDue = IsDlgButtonChecked(IDC_REVIEW_DUE);
    m_Options.bOpenTooLong = IsDlgButtonChecked(IDC_OPEN_TOO_LONG);
    m_bFiltered = FilterSwitch();
    // The options carry a pointer into the shared filter, not a filter of their own, so they are
    // usable only while this dialog exists.
    m_Options.pFilter = m_bFiltered ? ActiveReportFilter(g_pReportFilter.get()) : nullptr;
    EndDialog(IDOK);
}

CCategoryReportsDlg::CCategoryReportsDlg(QWidget* parent)
    : CReportOptionsDlg(parent, QStringLiteral("Category Reports"), 312, 160, 13004)
{
    setObjectName(QStringLiteral("CategoryReportsDlg"));
    AddPeriodControls(7, 7);
    auto* reports = AddControl<QGroupBox>(IDC_STATIC, 84, 7, 140, 70);
    reports->setTitle(QStringLiteral("Reports"));
    const std::pair<int, const char*> boxes[] = {{IDC_CATEGORY_SUMMARY, "Category Summary"},
                                                 {IDC_CATEGORY_DETAIL, "Category Detail"}};
    int y = 19;
    for (const auto& [id, text] : boxes) {
        auto* box = AddControl<QCheckBox>(id, 92, y, 108, 10);
        box->setText(QString::fromLatin1(text));
        box->setChecked(true);
        y += 16;
    }
    auto* closed = AddControl<QCheckBox>(IDC_INCLUDE_CLOSED, 214, 92, 96, 10);
    closed->setText(QStringLiteral("Include Closed Tickets"));
    AddFilterControls(7, 142);
    AddButtons(254, 7);
}

void CCategoryReportsDlg::OnOK()
{
    StorePeriod();
    m_Options.bSummary = IsDlgButtonChecked(IDC_CATEGORY_SUMMARY);
    m_Options.bDetail = IsDlgButtonChecked(IDC_CATEGORY_DETAIL);
    m_Options.bIncludeClosed = IsDlgButtonChecked(IDC_INCLUDE_CLOSED);
    m_bFiltered = FilterSwitch();
    m_Options.pFilter = m_bFiltered ? ActiveReportFilter(g_pReportFilter.get()) : nullptr;
    EndDialog(IDOK);
}

CTicketReportsDlg::CTicketReportsDlg(QWidget* parent)
    : CReportOptionsDlg(parent, QStringLiteral("Ticket Reports"), 280, 160, 13003)
{
    setObjectName(QStringLiteral("TicketReportsDlg"));
    AddPeriodControls(7, 7);
    AddFilterControls(7, 142);
    AddButtons(222, 7);
}

// There is no options structure here: only the filter flag is handed on, and the print dialog
// looks the filter up itself when it runs.
void CTicketReportsDlg::OnOK()
{
    StorePeriod();
    m_bFiltered = FilterSwitch();
    EndDialog(IDOK);
}

CReportPrintDlg::CReportPrintDlg(QWidget* parent) : CDialog(parent, 470, 300)
{
    setObjectName(QStringLiteral("PrintViewDlg"));
    setWindowTitle(QStringLiteral("Print View"));
    setSizeGripEnabled(true);
}

// The report runs here and not in the constructor because OnRunReports is pure virtual in this
// class and needs the fully built derived object. The inner scope ends the wait cursor as soon as
// the build and preview setup are done.
bool CReportPrintDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    {
        const WaitCursor wait;
        OnRunReports();
    }
    return true;
}

// Expects the build to have left its handle in the layout. With no open document the dialog ends
// at once as cancelled, so the user is not left with an empty window.
void CReportPrintDlg::ShowDocument()
{
    const VpeHandle doc = g_ReportLayout.hDoc;
    // Nothing was opened (no template ran): there is nothing to show.
    if (!VpeIsOpen(doc)) {
        EndDialog(IDCANCEL);
        return;
    }
    // Connected before the preview is opened, so an early close is not missed. Passing this as the
    // context object makes Qt drop the connection when the dialog is destroyed, even if the
    // notifier lives longer.
    QObject::connect(VpeGetNotifier(doc), &VpeNotifier::PreviewClosed, this,
                     [this] { OnPreviewClosed(); });
    VpeGotoPage(doc, 1);
    VpePreviewDoc(doc, nullptr, 1);
    if (QWidget* preview = VpeWindowHandle(doc))
        preview->setGeometry(0, 0, width(), height());
}

void CReportPrintDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    // A resize can arrive before a preview exists, hence the null test. The handle is shared
    // through the layout, so the parent test keeps this dialog from resizing a preview that sits
    // in another window.
    if (QWidget* preview = VpeWindowHandle(g_ReportLayout.hDoc))
        if (preview->parentWidget() == this)
            preview->setGeometry(0, 0, width(), height());
}

void CReportPrintDlg::OnPreviewClosed()
{
    EndDialog(IDCANCEL);
}

// An empty table is reported as an error in either case. When the table has tickets but none were
// taken, the flag chooses between a warning and the same error as for an empty table. Any other
// result shows nothing.
void ShowCollectMessage(ReportCollect result, bool warnWhenNothingTaken)
{
    if (result == ReportCollect::EmptyTable)
        AfxMessageBox(QString::fromLatin1(kReportEmptyError), MB_ICONERROR);
    else if (result == ReportCollect::NothingTaken)
        AfxMessageBox(QString::fromLatin1(warnWhenNothingTaken ? kReportEmptyWarning
                                                                : kReportEmptyError),
                      warnWhenNothingTaken ? MB_ICONWARNING : MB_ICONERROR);
}

// Collecting must come first, since printing works on what was collected. The message does not
// stop the run: PrintReports is called whatever the result, and its handle is returned.
VpeHandle BuildActionDueDocument(CActionDueReport& report, QWidget* parent,
                                 const ActionDueReportOptions& options)
{
    const ReportCollect result = report.CollectItems(options);
    ShowCollectMessage(result, false);
    return report.PrintReports(parent, options);
}

VpeHandle BuildCategoryDocument(CCategoryReport& report, QWidget* parent,
                                const CategoryReportOptions& options)
{
    const ReportCollect result = report.CollectItems(options);
    // Unlike the action due report, finding nothing to take is only a warning here.
    ShowCollectMessage(result, true);
    return report.PrintReports(parent, options);
}

CManagementReportPrintDlg::CManagementReportPrintDlg(QWidget* parent,
                                                     const ManagementReportOptions& options)
    : CReportPrintDlg(parent), m_Options(options)
{ }

void CManagementReportPrintDlg::OnRunReports()
{
    // The returned handle is not needed, because ShowDocument takes the current document from the
    // layout.
    BuildManagementReports(this, m_Options);
    ShowDocument();
}

CActionDueReportPrintDlg::CActionDueReportPrintDlg(QWidget* parent,
                                                   const ActionDueReportOptions& options)
    : CReportPrintDlg(parent), m_Options(options)
{ }

void CActionDueReportPrintDlg::OnRunReports()
{
    // The dialog is passed twice because it plays both parts: the report that collects and prints,
    // and the parent window of the document.
    BuildActionDueDocument(*this, this, m_Options);
    ShowDocument();
}

CCategoryReportPrintDlg::CCategoryReportPrintDlg(QWidget* parent,
                                                 const CategoryReportOptions& options)
    : CReportPrintDlg(parent), m_Options(options)
{ }

void CCategoryReportPrintDlg::OnRunReports()
{
    BuildCategoryDocument(*this, this, m_Options);
    ShowDocument();
}

CTicketReportPrintDlg::CTicketReportPrintDlg(QWidget* parent, int filtered)
    : CReportPrintDlg(parent), m_bFiltered(filtered)
{ }

void CTicketReportPrintDlg::OnRunReport()
{
    // The filter is looked up at run time through the global, so the options dialog that set the
    // flag must still exist. A null pointer means that no filter is passed.
    RunTicketReport(this, m_bFiltered ? ActiveReportFilter(g_pReportFilter.get()) : nullptr);
    ShowDocument();
}

void RunManagementReports(QWidget* parent)
{
    CManagementReportsDlg options(parent);
    if (options.DoModal() != IDOK)
        return;
    CManagementReportPrintDlg print(parent, options.m_Options);
    print.DoModal();
}

// The options object stays on the stack until the print dialog's modal loop returns. That keeps
// the filter behind m_Options.pFilter alive during the build; putting the options dialog in a
// narrower scope would leave the pointer dangling.
void RunActionDueReports(QWidget* parent)
{
    CActionDueReportsDlg options(parent);
    if (options.DoModal() != IDOK)
        return;
    CActionDueReportPrintDlg print(parent, options.m_Options);
    print.DoModal();
}

void RunCategoryReports(QWidget* parent)
{
    CCategoryReportsDlg options(parent);
    if (options.DoModal() != IDOK)
        return;
    CCategoryReportPrintDlg print(parent, options.m_Options);
    print.DoModal();
}

// Only the flag is copied, yet the options dialog must still outlive the print dialog, which
// fetches the filter from the global while it runs.
void RunTicketReports(QWidget* parent)
{
    CTicketReportsDlg options(parent);
    if (options.DoModal() != IDOK)
        return;
    CTicketReportPrintDlg print(parent, options.m_bFiltered);
    print.DoModal();
}
