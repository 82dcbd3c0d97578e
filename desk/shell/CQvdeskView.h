// The main view of the desk program: the view tabs over the ticket grid, and the loading of a
// view definition into the grid. Nearly every command that changes what the technician looks
// at ends in LoadView.
#pragma once

#include "CTicketDataSource.h"
#include "CTicketGrid.h"
#include "CViewFilter.h"
#include "CViewRows.h"
#include "CViewTabCtrl.h"
#include "TechProfile.h"

#include <QWidget>

#include <chrono>
#include <string>

class QToolButton;
class CHowDoICaption;
class CQvdeskView;

// The main view's rows as the grid shows them, for printing, graphs and the ticket blast.
class CGridRows : public CViewRows
{
public:
    explicit CGridRows(CQvdeskView& view) : m_view(view) { }

    void DisplayOrder(std::vector<int>& order, std::vector<int>& widths) const override;
    void StoreColumns(CViewDef* view, const std::vector<int>& order,
                      const std::vector<int>& widths) const override;
    long GetRowCount() override;
    QString GetCellContents(int col, long row) override;
    long GetRecordNumber(long row) override;
    int TicketCount() const override;
    int LoadFullRows() override;
    const TicketRowData* TicketRow(long ticket) override;
    int GetSecondLineText(long ticket, int which, QString& text) override;

private:
    CQvdeskView& m_view;
};

class CQvdeskView : public QWidget, public CViewFilter
{
    Q_OBJECT
public:
    explicit CQvdeskView(QWidget* parent = nullptr);
    ~CQvdeskView() override;

    // Builds the tab strip, fills it and loads the selected tab's view.
    void OnCreate();
    // Puts a view into the grid: the descriptor's file, or a copy of `source` when given. The
    // same file is loaded again only when forced; with saveFirst the shown view is saved
    // before it is replaced.
    void LoadView(const ViewTreeEntry& descriptor, int force, const CViewDef* source,
                  int saveFirst);
    // Writes the shown view back to its file before it is replaced and when the frame closes.
    void SaveNewView();
    // The Save View dialog and the write it asks for; false when cancelled or not written.
    bool SaveViewAs(CViewDef* view);
    void OnTabSelected();
    // Fits the columns to the window when the view asks for it.
    void OnFitColumns();

    // Installs an edited definition as the shown view's; the next save writes it.
    void ReplaceCurrentView(ViewDefPtr view) { m_pViewDef = std::move(view); }
    // The shown view's tree entry takes a new name and description.
    void RenameCurrentEntry(const char* name, const char* description);

    CTicketGrid* Grid() const { return m_pGrid; }
    CTicketDataSource& DataSource() { return m_DataSource; }
    const CTicketDataSource& DataSource() const { return m_DataSource; }
    CViewRows& Rows() { return m_Rows; }
    CViewTabCtrl* Tabs() const { return m_pTabs; }
    CViewDef* CurrentView() const { return m_pViewDef.get(); }
    const ViewTreeEntry& CurrentDescriptor() const { return m_CurrentTab; }
    const ViewTreeEntry& ReturnDescriptor() const { return m_ReturnTab; }
    const std::string& ShownFile() const { return m_strShownFile; }
    int LoadCount() const { return m_nLoads; }
    CHowDoICaption* Caption() const { return m_pCaption; }
    // The Handle Call dialog's kind and record behind a call view, for Return.
    void SetCallReturn(int callKind, long recNo)
    {
        m_nCallReturnKind = callKind;
        m_nCallReturnRecNo = recNo;
    }
    int CallReturnKind() const { return m_nCallReturnKind; }
    long CallReturnRecNo() const { return m_nCallReturnRecNo; }

    // The time of the last sort, written by the data source.
    std::chrono::system_clock::time_point m_tLastSort {};

private:
    CHowDoICaption* m_pCaption;
    int m_bGridCreated = 0;
    ViewTreeEntry m_CurrentTab {};
    ViewTreeEntry m_ReturnTab {};
    ViewDefPtr m_pViewDef;
    std::string m_strShownFile;
    int m_bLoaded = 0;
    int m_bViewReady = 0;
    int m_bFirstLoad = 1;
    int m_nLoads = 0;
    CTicketGrid* m_pGrid = nullptr;
    CTicketDataSource m_DataSource;
    CGridRows m_Rows {*this};
    CViewTabCtrl* m_pTabs = nullptr;
    QToolButton* m_pCloseTab = nullptr;
    int m_bLoading = 0;
    int m_nCallReturnKind = 0;
    long m_nCallReturnRecNo = -1;
};

extern CQvdeskView* g_pMainView;
