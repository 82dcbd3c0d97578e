// The windows of the coded reports: the four options dialogs (period, reports, filter) and the
// print dialogs that build their document and show it in the Print View host.
#pragma once

#include "ActionDueReports.h"
#include "CDialog.h"
#include "CViewFilter.h"
#include "CategoryReports.h"
#include "ManagementReports.h"
#include "TicketReports.h"

#include <QDate>
#include <functional>

// The report filter: created by an options dialog's Use Filter, freed with that dialog.
extern ViewDefPtr g_pReportFilter;

// Opens a help context; the desk installs its help here.
using ReportHelpOpener = std::function<void(QWidget* window, int context)>;
void SetReportHelpOpener(ReportHelpOpener opener);

// Control ids shared by the options dialogs.
enum ReportControl {
    IDC_PERIOD_DAY = 8201,
    IDC_PERIOD_WEEK = 8202,
    IDC_PERIOD_MONTH = 8203,
    IDC_PERIOD_YEAR = 8204,
    IDC_TECH_SUMMARY = 8206,
    IDC_TECH_LOAD = 8207,
    IDC_TECH_EFFICIENCY = 8208,
    IDC_START_DATE = 8211,
    IDC_END_DATE = 8214,
    IDC_TECH_NAMES = 8217,
    IDC_CATEGORY_SUMMARY = 8226,
    IDC_CATEGORY_DETAIL = 8227,
    IDC_INCLUDE_CLOSED = 8228,
    IDC_HIGH_PRIORITY = 1251,
    IDC_REVIEW_DUE = 1252,
    IDC_USE_FILTER = 1253,
    IDC_OPEN_TOO_LONG = 1255,
    IDC_CHANGE_FILTER = 3044,
    IDC_REPORT_HELP = 10171,
};

// The date display of the period pickers.
inline constexpr char kReportDateFormat[] = "dddd MMMM d, yyyy";

// The start of a period of the kind (a period button's id) that ends on `end`.
QDate PeriodStartFor(int periodButton, const QDate& end);

// What the options dialogs have in common: the period, the filter, OK, Cancel and Help.
class CReportOptionsDlg : public CDialog, public CReportWriter
{
    Q_OBJECT
public:
    CReportOptionsDlg(QWidget* parent, const QString& title, int widthDu, int heightDu,
                      int helpContext);
    // The report filter goes with the dialog.
    ~CReportOptionsDlg() override;

    void OnPeriodButton(int id);
    void OnUseFilter();
    void OnChangeFilter();
    void OnHelp();
    // On when the report filter exists and its own filter switch is on.
    static int FilterSwitch();

    int m_bFiltered = 0;

protected:
    // The period group at the left (from the report layout's period) and the Use Filter box.
    void AddPeriodControls(int x, int y);
    void AddFilterControls(int x, int y);
    void AddButtons(int x, int y);
    // The pickers' dates into the report layout as "%04d%02d%02d".
    void StorePeriod();

private:
    int m_nHelpContext;
};

class CManagementReportsDlg : public CReportOptionsDlg
{
    Q_OBJECT
public:
    enum { IDD = 248 };
    explicit CManagementReportsDlg(QWidget* parent = nullptr);
    void OnOK() override;
    ManagementReportOptions m_Options;
};

class CActionDueReportsDlg : public CReportOptionsDlg
{
    Q_OBJECT
public:
    enum { IDD = 309 };
    explicit CActionDueReportsDlg(QWidget* parent = nullptr);
    void OnOK() override;
    ActionDueReportOptions m_Options;
};

class CCategoryReportsDlg : public CReportOptionsDlg
{
    Q_OBJECT
public:
    enum { IDD = 249 };
    explicit CCategoryReportsDlg(QWidget* parent = nullptr);
    void OnOK() override;
    CategoryReportOptions m_Options;
};

class CTicketReportsDlg : public CReportOptionsDlg
{
    Q_OBJECT
public:
    enum { IDD = 250 };
    explicit CTicketReportsDlg(QWidget* parent = nullptr);
    void OnOK() override;
};

// The Print View host of a coded report: the document is built before the window first shows,
// its preview fills the window, and closing the preview closes the window.
class CReportPrintDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CReportPrintDlg(QWidget* parent);
    bool OnInitDialog() override;
    void OnPreviewClosed();
    // Builds the document and shows its preview.
    virtual void OnRunReports() = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Shows the layout's current document in this window.
    void ShowDocument();
};

class CManagementReportPrintDlg : public CReportPrintDlg, public CManagementReport
{
    Q_OBJECT
public:
    CManagementReportPrintDlg(QWidget* parent, const ManagementReportOptions& options);
    void OnRunReports() override;

private:
    ManagementReportOptions m_Options;
};

class CActionDueReportPrintDlg : public CReportPrintDlg, public CActionDueReport
{
    Q_OBJECT
public:
    CActionDueReportPrintDlg(QWidget* parent, const ActionDueReportOptions& options);
    void OnRunReports() override;

private:
    ActionDueReportOptions m_Options;
};

class CCategoryReportPrintDlg : public CReportPrintDlg, public CCategoryReport
{
    Q_OBJECT
public:
    CCategoryReportPrintDlg(QWidget* parent, const CategoryReportOptions& options);
    void OnRunReports() override;

private:
    CategoryReportOptions m_Options;
};

class CTicketReportPrintDlg : public CReportPrintDlg, public CTicketReport
{
    Q_OBJECT
public:
    CTicketReportPrintDlg(QWidget* parent, int filtered);
    void OnRunReport();
    void OnRunReports() override { OnRunReport(); }

private:
    int m_bFiltered;
};

// The report collections' messages, shown as the desk and qvtool show them.
void ShowCollectMessage(ReportCollect result, bool warnWhenNothingTaken);

// Builds the documents headless (qvtool, tests): the same documents the print dialogs show.
VpeHandle BuildActionDueDocument(CActionDueReport& report, QWidget* parent,
                                 const ActionDueReportOptions& options);
VpeHandle BuildCategoryDocument(CCategoryReport& report, QWidget* parent,
                                const CategoryReportOptions& options);

// Commands 10021 to 10024: the options dialog, then on OK the print dialog.
void RunManagementReports(QWidget* parent);
void RunActionDueReports(QWidget* parent);
void RunCategoryReports(QWidget* parent);
void RunTicketReports(QWidget* parent);
