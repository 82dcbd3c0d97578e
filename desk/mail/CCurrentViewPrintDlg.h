// Print Current View: the ticket list of the main view printed as a table, its columns spread
// over the page in the grid's proportions, each ticket optionally followed by its problem and
// resolution texts, with the view's name, the date, the page number and the headings on every
// page. Shown as a preview inside the window, or sent to the printer at once.
#pragma once

#include "CDialog.h"
#include "VpeEngine.h"

#include <vector>

struct CViewDef;
class CViewRows;

class CCurrentViewPrintDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDD = 242 };

    // One printed column: the grid's data column and its x positions on the page.
    struct PrintColumn
    {
        int nDataColumn;
        int nAlign; // ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER
        int nBoxStart, nBoxEnd, nTextStart, nTextEnd;
    };

    explicit CCurrentViewPrintDlg(QWidget* parent = nullptr);
    ~CCurrentViewPrintDlg() override;

    // The caller hands these over before DoModal and keeps them alive until it returns.
    void SetViewDef(CViewDef* view) { m_pViewDef = view; }
    void SetRows(CViewRows* rows) { m_pRows = rows; }

    bool OnInitDialog() override;
    // Lays the document out page by page, then writes the titles on every page.
    void PrintView(QWidget* parent);
    void PrintPageTitles();
    void OnSize();
    void OnPreviewClosed();

    VpeHandle Document() const { return m_hDoc; }
    const std::vector<PrintColumn>& Columns() const { return m_columns; }
    int PageWidth() const { return m_nPageWidth; }
    int PageHeight() const { return m_nPageHeight; }

    // Print options of a view (its 20 option bytes).
    static int Landscape(const CViewDef& view);
    static int UseColours(const CViewDef& view);
    static int PrintProblem(const CViewDef& view);
    static int PrintResolution(const CViewDef& view);
    static unsigned long TextColour(const CViewDef& view);
    static unsigned long ProblemColour(const CViewDef& view);
    static unsigned long ResolutionColour(const CViewDef& view);
    static int WithoutPreview(const CViewDef& view);
    static int LegalPaper(const CViewDef& view);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutColumns();
    void PrintCell(const PrintColumn& column, int top, const QString& text);
    void CloseDocument();

    CViewDef* m_pViewDef = nullptr;
    CViewRows* m_pRows = nullptr;
    VpeHandle m_hDoc = 0;
    std::vector<PrintColumn> m_columns;
    int m_nLandscape = 0;
    int m_nPageWidth = 2160;
    int m_nPageHeight = 2750;
    int m_nBottomLimit = 2650;
    int m_nRightEdge = 2030;
    int m_bReady = 0;
};
