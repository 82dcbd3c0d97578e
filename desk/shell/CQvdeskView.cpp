/*
 * Keeps the tab strip, the ticket grid and the shown view definition in step. A tab selection
 * becomes a descriptor in OnTabSelected and goes to LoadView, which saves the old view, reads or
 * copies the new definition, hands it to the data source and positions the grid. OnCreate must run
 * first, since it makes the layout to which LoadView adds the grid. The view owns the definition,
 * while the data source holds a bare pointer to it.
 */
#include "CQvdeskView.h"

#include "CHowDoICaption.h"
#include "CMainFrame.h"
#include "CNewViewNameDlg.h"
#include "CViewDefFile.h"
#include "CViewsPane.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "MessageBox.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "ViewNaming.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

CQvdeskView* g_pMainView = nullptr;

namespace {

// The name may fill the whole field without a terminator, so its length is bounded by the field
// size.
std::string EntryFile(const ViewTreeEntry& entry)
{
    return std::string(entry.szFileName, strnlen(entry.szFileName, sizeof entry.szFileName));
}

struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

CQvdeskView::CQvdeskView(QWidget* parent) : QWidget(parent), m_pCaption(new CHowDoICaption(this))
{
    // The bar's window is never created: the view only keeps its button flag current.
    m_pCaption->hide();
    setObjectName(QStringLiteral("MainView"));
    g_pMainView = this;
}

CQvdeskView::~CQvdeskView()
{
    // A view made later has taken the pointer over, and destroying an older one must leave it
    // alone.
    if (g_pMainView == this)
        g_pMainView = nullptr;
}

void CQvdeskView::OnCreate()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new CViewTabCtrl(this);
    strip->addWidget(m_pTabs, 1);
    // One close button for the strip: it closes the selected tab.
    m_pCloseTab = new QToolButton(this);
    m_pCloseTab->setObjectName(QStringLiteral("CloseTab"));
    m_pCloseTab->setText(QStringLiteral("\u00D7"));
    m_pCloseTab->setAutoRaise(true);
    strip->addWidget(m_pCloseTab);
    layout->addLayout(strip);
    connect(m_pCloseTab, &QToolButton::clicked, this, [this] { m_pTabs->DeleteCurrentTab(); });
    connect(m_pTabs, &QTabBar::currentChanged, this, [this] { OnTabSelected(); });
    m_pTabs->FillTabs();
    // The strip selects its tab while it is being filled; the first view is loaded here when
    // that selection did not.
    if (!m_bLoaded)
        OnTabSelected();
}

void CQvdeskView::OnTabSelected()
{
    if (!m_pTabs || !m_pTabs->IsSelectable())
        return;
    const int index = m_pTabs->currentIndex();
    if (index < 0 || index == m_pTabs->TemporaryTab())
        return;
    if (m_bLoaded && index == m_pTabs->CurrentTab())
        return;
    ViewTreeEntry descriptor {};
    // Only the kind and file are filled in; nState stays 0, so LoadView records this view as the
    // one to return to.
    descriptor.cKind = 'V';
    std::string file = m_pTabs->TabFile(index) + ".VEW";
    qv::data::CopyField(descriptor.szFileName, file);
    LoadView(descriptor, 0, nullptr, 1);
    m_pTabs->SetCurrentFromSelection();
}

void CQvdeskView::LoadView(const ViewTreeEntry& descriptor, int force, const CViewDef* source,
                           int saveFirst)
{
    // Changes to the tab strip can select tabs and so call back into LoadView; m_bLoading also
    // stops a second load from starting inside the first.
    if ((m_pTabs && (m_pTabs->IsInserting() || m_pTabs->IsAddingQuietly())) || m_bLoading)
        return;
    m_bLoading = 1;
    WaitCursor wait;
    if (m_pTabs)
        m_pTabs->RemoveTemporaryTab();
    const std::string file = EntryFile(descriptor);
    // The temporary tab is gone by now even when the load ends here. m_bLoading must be cleared on
    // this path, or no later load would run.
    if (!force && m_bLoaded && file == m_strShownFile) {
        m_bLoading = 0;
        return;
    }
    // m_ReturnTab keeps the last view loaded with nState 0; views with another state leave it
    // alone and enable Return.
    if (descriptor.nState != 0) {
        if (g_pMainFrame)
            g_pMainFrame->SetReturnEnabled(1);
    } else {
        m_ReturnTab = descriptor;
        if (g_pMainFrame)
            g_pMainFrame->SetReturnEnabled(0);
    }
    m_DataSource.BeginReload();
    // The old view is saved before ResetRows and before its definition is overwritten, since the
    // save takes column order and widths from the grid and data source as they stand.
    if (m_bLoaded) {
        if (saveFirst == 1)
            SaveNewView();
    }
    m_DataSource.ResetRows();
    m_bLoaded = 1;
    m_bViewReady = 0;
    if (!source) {
        if (!m_pViewDef)
            m_pViewDef = NewViewDef();
        CViewDefFile store;
        store.LoadView(m_pViewDef.get(), file.c_str(), descriptor.nNumber);
        if (m_pViewDef->nViewNumber < 904)
            ResetQuickFind();
    } else {
        // The copy is complete before m_pViewDef is replaced, so source may be the shown
        // definition itself.
        ViewDefPtr copy = NewViewDef();
        CloneViewDef(source, copy.get());
        m_pViewDef = std::move(copy);
    }
    m_bViewReady = 1;
    if (!m_bGridCreated) {
        m_pGrid = new CTicketGrid(this);
        layout()->addWidget(m_pGrid);
        m_bGridCreated = 1;
    }
    m_pCaption->SetShowButton(g_pTechProfile && g_pTechProfile->bHideHowDoI != 0 ? 0 : 1);
    m_CurrentTab = descriptor;
    // SetView comes first because LoadColumns reads the columns through the pointer it stores.
    m_DataSource.SetView(this, m_pViewDef.get());
    m_DataSource.LoadColumns();
    if (m_bFirstLoad) {
        m_DataSource.OpenTables();
        m_pGrid->setModel(&m_DataSource);
    }
    m_DataSource.SetReady(1);
    // With the source ready, this call is what loads the rows, so it falls between BeginReload and
    // EndReload.
    const long rows = m_DataSource.GetRowCount();
    m_DataSource.EndReload();
    m_pGrid->ApplyViewSettings(*m_pViewDef, m_DataSource);
    m_strShownFile = file;
    m_bFirstLoad = 0;
    ++m_nLoads;
    if (m_pViewDef->bFitColumns == 1)
        QMetaObject::invokeMethod(this, &CQvdeskView::OnFitColumns, Qt::QueuedConnection);
    // The last ticket is the current row after a load.
    const long tickets = m_DataSource.TicketCount();
    // With problem lines a ticket takes two grid rows: 3 tickets give 6 rows and the current row
    // is 4, the first line of the last ticket. Without them it is row 2.
    m_pGrid->GotoRow(tickets == 0 ? -1 : (m_pViewDef->bProblemLine ? rows - 2 : rows - 1));
    m_bLoading = 0;
}

void CQvdeskView::RenameCurrentEntry(const char* name, const char* description)
{
    std::snprintf(m_CurrentTab.szName, sizeof m_CurrentTab.szName, "%s", name);
    std::snprintf(m_CurrentTab.szDescription, sizeof m_CurrentTab.szDescription, "%s", description);
}

void CQvdeskView::OnFitColumns()
{
    // The call was queued, so the definition may have been replaced meanwhile and is tested again.
    // Clearing the flag makes the fit happen once per request.
    if (!m_pViewDef || m_pViewDef->bFitColumns != 1 || !m_pGrid)
        return;
    m_pViewDef->bFitColumns = 0;
    m_pGrid->FitToWindow();
    m_pGrid->viewport()->update();
}

bool CQvdeskView::SaveViewAs(CViewDef* view)
{
    CSaveViewDlg dlg(this);
    dlg.m_pViewDef = view;
    if (dlg.DoModal() != IDOK)
        return false;
    std::vector<int> order, widths;
    m_pGrid->DisplayOrder(order, widths);
    m_DataSource.StoreColumns(view, order, widths);
    // Mode 1 writes the view under the identity it already has; otherwise the dialog's entry
    // supplies a new file name, scope, name and number.
    if (dlg.m_nSaveMode == 1)
        return CViewDefFile().WriteViewFile(view) != 0;
    const ViewTreeEntry& entry = dlg.m_Entry;
    std::snprintf(view->szFileName, sizeof view->szFileName, "%s", entry.szFileName);
    view->bGlobal = entry.cScope == 'G';
    view->nStandardNumber = -1;
    std::snprintf(view->szOwner, sizeof view->szOwner, "%.4s", g_szCurTechID);
    std::snprintf(view->szName, sizeof view->szName, "%s", entry.szName);
    std::snprintf(view->szDescription, sizeof view->szDescription, "%s", entry.szDescription);
    view->nViewNumber = entry.nNumber;
    // Another desk may take the number meanwhile: the file then follows the next free one.
    if (!CreateNewViewFile(view))
        return false;
    // Built from the view and not from the dialog's entry, because CreateNewViewFile may have
    // settled on another number.
    ViewTreeEntry saved {};
    FillTreeEntry(view, &saved);
    saved.nLevel = 2;
    if (g_pViewsPane)
        g_pViewsPane->Tree()->AddViewEntry(saved);
    return true;
}

void CQvdeskView::SaveNewView()
{
    if (!m_pViewDef || !m_pGrid)
        return;
    CViewDef* view = m_pViewDef.get();
    // State 0 writes without asking, 1 asks first, and other states write nothing. A cancelled
    // dialog leaves state 1 in place, so the next call asks again.
    switch (view->cSaveState) {
    case 0: {
        std::vector<int> order, widths;
        m_pGrid->DisplayOrder(order, widths);
        m_DataSource.StoreColumns(view, order, widths);
        CViewDefFile().WriteViewFile(view);
        break;
    }
    case 1:
        if (AfxMessageBox(QStringLiteral("Do you want to save the new view?"),
                          MB_YESNO | MB_ICONQUESTION)
            == IDNO) {
            view->cSaveState = 0;
            return;
        }
        if (!SaveViewAs(view))
            return;
        break;
    default:
        return;
    }
    view->cSaveState = 0;
}

void CGridRows::DisplayOrder(std::vector<int>& order, std::vector<int>& widths) const
{
    if (const CTicketGrid* grid = m_view.Grid())
        grid->DisplayOrder(order, widths);
}

void CGridRows::StoreColumns(CViewDef* view, const std::vector<int>& order,
                             const std::vector<int>& widths) const
{
    m_view.DataSource().StoreColumns(view, order, widths);
}

long CGridRows::GetRowCount()
{
    return m_view.DataSource().GetRowCount();
}

QString CGridRows::GetCellContents(int col, long row)
{
    return m_view.DataSource().GetCellContents(col, row);
}

long CGridRows::GetRecordNumber(long row)
{
    return m_view.DataSource().GetRecordNumber(row);
}

int CGridRows::TicketCount() const
{
    return m_view.DataSource().TicketCount();
}

int CGridRows::LoadFullRows()
{
    return m_view.DataSource().LoadFullRows();
}

const TicketRowData* CGridRows::TicketRow(long ticket)
{
    return m_view.DataSource().TicketRow(ticket);
}

int CGridRows::GetSecondLineText(long ticket, int which, QString& text)
{
    return m_view.DataSource().GetSecondLineText(ticket, which, text);
}
