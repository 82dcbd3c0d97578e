// The report writer: the page model of every printed report over the print engine (margins,
// line steps, the standard page header, texts at character columns, the report period) and
// the print-template interpreter that places records' fields on pages.
#pragma once

#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "VpeEngine.h"

#include <string>
#include <string_view>

class QWidget;
struct ViewFilterBlock;

// One layout for the whole program: every writer reads and changes the same values.
struct ReportLayout
{
    VpeHandle hDoc = 0;
    int nPageWidth = 2150;
    int nBottomLimit = 2750;
    int nLeftMargin = 130;
    int nRightEdge = 2020;
    int nTopMargin = 100;
    int nLineHeight = 45;
    int nCurrentY = 100;
    int nPageNumber = 0;
    int bFirstPage = 1;
    int bPageFull = 1;
    char szPeriodStart[9] = {};
    char szPeriodEnd[9] = {};
};

extern ReportLayout g_ReportLayout;

// The sort order of the management reports' rows: the keys' first 31 characters, compared by
// the locale's collation. Negative, 0 or positive.
int CompareReportKeys(std::string_view a, std::string_view b);

class CReportWriter
{
public:
    static constexpr size_t kTextLimit = 495; // characters of a template text
    static constexpr size_t kTitleLimit = 99;
    static constexpr size_t kTemplateLimit = 63999; // bytes of a template read
    static constexpr long kDefaultFlags = 0x21010;
    static constexpr long kLandscapeFlags = 0x23010;

    CReportWriter() = default;
    // Closes the document this writer opened, so no document outlives its report.
    virtual ~CReportWriter();
    CReportWriter(const CReportWriter&) = delete;
    CReportWriter& operator=(const CReportWriter&) = delete;

    VpeHandle OpenReportDoc(QWidget* parent, const std::string& title, int landscape);
    int PrintPageHeader(int width, const std::string& periodStart, const std::string& periodEnd,
                        const std::string& title, int filtered);
    void NewLine();
    void HalfLine();
    void BackHalfLine();
    void NewLines(int n);
    void WriteAtColumn(const std::string& text, int column, int alignment);
    void SetPeriodToToday();
    static int DateInRange(std::string_view start, std::string_view end, std::string_view value);
    // Shows the current document from its first page; nothing when no document is open.
    int ShowPreview();
    // Ends the document this writer opened last, if it is still open.
    void CloseReportDoc();

    // The template file REPORTS\name of the data directory, run with `parent` as the
    // document's parent; 0 when it cannot be read.
    int RunTemplateFile(const std::string& fileName, QWidget* parent);
    // Runs the loaded template text.
    int RunTemplate(QWidget* parent);
    // The text argument of a template line.
    std::string TemplateText(std::string_view line);
    // Runs a ticket template once for every ticket opened in the report period, each on pages
    // of its own; 0 when no ticket is in the period (nothing is opened then).
    int RunTicketTemplateFile(const std::string& fileName, QWidget* parent);
    // The next ticket of the period (in record-number order) with its user and location in the
    // merge records; 0 at the end.
    int NextReportTicket();
    void LoadTicketRelations();

    // The template text to run (bytes as stored).
    std::string m_strTemplate;
    std::string m_strTitle; // the document title used by "S"
    std::string m_strText; // the last text argument built
    int m_nAlign = 0;
    VpeHandle m_hDoc = 0; // the document the last template opened
    int m_bMultiRecord = 0;
    // The view filter tickets must also pass, when set.
    const ViewFilterBlock* m_pUseFilter = nullptr;

protected:
    // Reads REPORTS\name; false when it cannot be read.
    static bool ReadTemplate(const std::string& fileName, std::string& text);

private:
    void CloseOwnDocument();

    VpeHandle m_hOwnDoc = 0; // the last document this writer opened
    int m_nTicketDirection = 0; // 0 until the first ticket of a report is read
    CTicketRecord m_ReportTicket;
    CUserRecord m_ReportUser {};
    CLocationRecord m_ReportLocation;
};
