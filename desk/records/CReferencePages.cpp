/*
 * Builds the Reference page for equipment items and vendors around one shared helper, which places
 * the attachment rows, history list and buttons on whichever dialog carries it. Each page passes
 * itself and a style to the helper, then answers its virtual questions: whether the record is
 * stored, which events belong to it and what a new event is preset with. Load reads the events
 * into the list. Add and Edit hand a request to the History Event dialog, and Delete works on the
 * selected rows. Attachments move between record and controls only when the page loads or stores.
 */
#include "CReferencePages.h"

#include "AnsiUpper.h"
#include "CDeskWindowHelpers.h"
#include "CHistoryEventDlg.h"
#include "HistoryColumns.h"
#include "MessageBox.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kPageWidth = 330;
constexpr int kPageHeight = 124;

} // namespace

// --- the shared part -------------------------------------------------------------------------

CHistoryReference::CHistoryReference(CDialog& page, Style style)
    : m_page(page), m_style(std::move(style))
{
    // The rows sit 15 units apart, at 4, 19 and 34, which leaves them clear of the buttons at 50.
    for (int i = 0; i < 3; ++i)
        CAttachIcon::AddAttachmentRow(&page, AttachRow(i), 6, 4 + i * 15, 264);
    page.AddButton(IDC_ADD, QStringLiteral("Add"), 6, 50, 46, 14);
    page.AddButton(IDC_EDIT, QStringLiteral("Edit"), 56, 50, 46, 14);
    page.AddButton(IDC_DELETE, QStringLiteral("Delete"), 106, 50, 46, 14);
    page.AddButton(IDC_LOAD, QStringLiteral("Load"), 156, 50, 46, 14);
    auto* list = page.AddControl<QTreeWidget>(IDC_LIST, 6, 68, 318, 52);
    list->setRootIsDecorated(false);
    // No columns until the first load, when LoadHistoryList sets the headers.
    list->setColumnCount(0);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With followRows the list stays disabled until Load has run; otherwise it is usable from the
    // start.
    list->setEnabled(!m_style.followRows);
    // The page is the context object of these connections, so they end with it and the captured
    // this is not called afterwards.
    QObject::connect(page.Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, &page,
                     [this] { OnLoad(); });
    QObject::connect(page.Item<QPushButton>(IDC_ADD), &QPushButton::clicked, &page,
                     [this] { OnAdd(); });
    QObject::connect(page.Item<QPushButton>(IDC_EDIT), &QPushButton::clicked, &page,
                     [this] { OnEdit(); });
    QObject::connect(page.Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, &page,
                     [this] { OnDelete(); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, &page, [this] { OnEdit(); });
}

CAttachIcon::RowIds CHistoryReference::AttachRow(int i) const
{
    return {m_style.pathIds[i], kOpenIds[i], kAttachIds[i], kRemoveIds[i]};
}

QTreeWidget* CHistoryReference::HistoryList() const
{
    return m_page.Item<QTreeWidget>(IDC_LIST);
}

void CHistoryReference::ShowAttachments(const std::string* const (&stored)[3])
{
    for (int i = 0; i < 3; ++i)
        CAttachIcon::ShowAttachmentRow(&m_page, AttachRow(i), *stored[i]);
}

void CHistoryReference::StoreAttachments(std::string* const (&stored)[3]) const
{
    for (int i = 0; i < 3; ++i)
        *stored[i] = CAttachIcon::StoredAttachment(&m_page, m_style.pathIds[i]);
}

void CHistoryReference::EnableControls(bool enable)
{
    for (int i = 0; i < 3; ++i) {
        m_page.EnableItem(kOpenIds[i], enable);
        m_page.EnableItem(kAttachIds[i], enable);
        // Remove needs a file to remove, so it also depends on the path control holding text; the
        // paths must be shown before this runs.
        m_page.EnableItem(kRemoveIds[i],
                          enable && !m_page.GetDlgItemText(m_style.pathIds[i]).isEmpty());
    }
    m_page.EnableItem(IDC_ADD, enable);
    m_page.EnableItem(IDC_LOAD, enable);
    // Enabling the page does not enable a list that was never loaded.
    m_page.EnableItem(IDC_LIST, enable && m_bLoaded);
    // Without followRows this branch leaves Edit and Delete as they are, since EnableRowButtons
    // returns at once.
    if (enable)
        EnableRowButtons();
    else {
        m_page.EnableItem(IDC_EDIT, false);
        m_page.EnableItem(IDC_DELETE, false);
    }
}

void CHistoryReference::EnableRowButtons()
{
    if (!m_style.followRows)
        return;
    const bool rows = HistoryList()->topLevelItemCount() > 0;
    m_page.EnableItem(IDC_EDIT, rows);
    m_page.EnableItem(IDC_DELETE, rows);
}

// Used when another record shows, so rows of the former one cannot be edited or deleted by
// mistake. The columns stay, as they do not depend on the record.
void CHistoryReference::ClearHistoryList()
{
    HistoryList()->clear();
    m_page.SetDlgItemText(IDC_LOAD, QStringLiteral("Load"));
    m_bLoaded = false;
    if (m_style.followRows)
        m_page.EnableItem(IDC_LIST, false);
    EnableRowButtons();
}

void CHistoryReference::OnLoad()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the first load after a clear changes the caption and enables the list; a refresh finds
    // both done.
    if (!m_bLoaded) {
        m_page.SetDlgItemText(IDC_LOAD, QStringLiteral("Refresh"));
        if (m_style.followRows)
            m_page.EnableItem(IDC_LIST, true);
    }
    // Set even if no event is found or the record is not stored yet: loaded means that the list
    // was asked for, not that it has rows.
    m_bLoaded = true;
    LoadHistoryList();
    EnableRowButtons();
    QGuiApplication::restoreOverrideCursor();
}

void CHistoryReference::ListEventsNaming(CBEqHist::ListKey key, const std::string& text,
                                         std::vector<CEquipHistoryRecord>& out)
{
    // The wanted text is converted once, not for each event. The filter holds it by reference, so
    // it is valid only during this call.
    const std::string wanted = AnsiUpperCopy(text);
    g_CBEqHist().ListEvents(
        key, [&wanted](std::string_view stored) { return AnsiEqualsUpper(stored, wanted); }, out);
}

void CHistoryReference::LoadHistoryList()
{
    QTreeWidget* list = HistoryList();
    if (!m_bColumnsBuilt) {
        m_bColumnsBuilt = true;
        list->setHeaderLabels(HistoryColumnHeaders());
        for (int i = 0; i < kHistoryColumnCount; ++i)
            list->setColumnWidth(i, HistoryColumnWidth(i));
    }
    // Cleared before the check below, so a record that is not stored shows an empty list rather
    // than old rows. The check also keeps ListEvents from running without a record.
    list->clear();
    if (!IsRecordStored())
        return;
    std::vector<CEquipHistoryRecord> events;
    ListEvents(events);
    // Each event goes to the top, so the rows run against the table's order: newest first.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(events.size()));
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        auto* row = new QTreeWidgetItem(HistoryRowTexts(*it, m_style.noTech));
        // The row carries its record number in the first column's user data, so a row can be
        // traced to its event whatever its texts say.
        row->setData(0, Qt::UserRole, static_cast<qlonglong>(it->nRecNo));
        rows << row;
    }
    list->addTopLevelItems(rows);
}

void CHistoryReference::OnAdd()
{
    if (!CHistoryEventDlg::CheckEditRight())
        return;
    // Events are found again by the record's equipment ID or vendor name, so a record not yet in
    // its table cannot have any added.
    if (!IsRecordStored()) {
        AfxMessageBox(QStringLiteral("Record must be saved first."));
        return;
    }
    // The list stays as it is; Refresh shows the new event.
    RunHistoryEventDialog({VendorPreset(), EquipmentPreset(), {-1}});
}

void CHistoryReference::OnEdit()
{
    if (!CHistoryEventDlg::CheckEditRight())
        return;
    // Only the vendor preset goes along here; the equipment ID stays empty because the selected
    // events are opened by number.
    const HistoryEventRequest request {VendorPreset(), {}, SelectedRecordNumbers(HistoryList())};
    if (request.recordNumbers.empty()) {
        AfxMessageBox(QStringLiteral("Please select one or more equipment histories."));
        return;
    }
    RunHistoryEventDialog(request);
}

void CHistoryReference::OnDelete()
{
    if (!CHistoryEventDlg::CheckEditRight())
        return;
    QTreeWidget* list = HistoryList();
    if (list->selectedItems().isEmpty()) {
        AfxMessageBox(QStringLiteral("Please select a record to delete."),
                      MB_OK | m_style.noSelectionIcon);
        return;
    }
    if (!CDeskWindowHelpers::ConfirmDelete({}, 0, 1))
        return;
    // At once, in the table: the dialog's Cancel does not bring them back.
    if (!DeleteSelectedRecords(list, g_CBEqHist()))
        AfxMessageBox(QStringLiteral("The history events still selected could not be deleted."),
                      MB_OK | MB_ICONERROR);
    // Deleting may have emptied the list, and after a partial failure some rows may remain, so the
    // buttons are set from what is left.
    EnableRowButtons();
}

// Empty presets are not passed on. Adding from an equipment page with ID E1 skips the vendor, sets
// E1 and adds the one record number -1; editing two rows adds their two numbers and no equipment
// ID.
void CHistoryReference::RunHistoryEventDialog(const HistoryEventRequest& request)
{
    CHistoryEventDlg dlg;
    if (!request.vendor.empty())
        dlg.SetVendor(request.vendor);
    if (!request.equipID.empty())
        dlg.SetEquipmentID(request.equipID);
    for (long number : request.recordNumbers)
        dlg.AddEventRecord(number);
    dlg.DoModal();
}

// --- equipment -------------------------------------------------------------------------------

CEquipmentReferenceDlg::CEquipmentReferenceDlg(QWidget* parent)
    : CEquipmentPage(IDD, parent),
      CHistoryReference(
          *this,
          {{kPathIds[0], kPathIds[1], kPathIds[2]}, true, UnassignedTechText(), MB_ICONINFORMATION})
{
    // CEquipmentPage is the first base, so the dialog is constructed before CHistoryReference
    // places controls on it. Swapping the bases would break that.
    setObjectName(QStringLiteral("CEquipmentReferenceDlg"));
    NotifyFieldChanges({kPathIds[0], kPathIds[1], kPathIds[2]});
}

void CEquipmentReferenceDlg::InitPage()
{
    m_FieldHelper.ApplyCaptions(this);
    // No rows exist before the first load, so there is nothing to edit or delete yet.
    EnableItem(IDC_EDIT, false);
    EnableItem(IDC_DELETE, false);
}

void CEquipmentReferenceDlg::LoadPage()
{
    if (!m_pRecord)
        return;
    // The path controls report their changes, so the flag marks this filling as loading and not as
    // an edit by the user.
    m_bLoading = true;
    ShowAttachments({&m_pRecord->strAttachA, &m_pRecord->strAttachB, &m_pRecord->strAttachC});
    m_bLoading = false;
}

void CEquipmentReferenceDlg::StorePage()
{
    if (m_pRecord)
        StoreAttachments({&m_pRecord->strAttachA, &m_pRecord->strAttachB, &m_pRecord->strAttachC});
}

void CEquipmentReferenceDlg::EnablePage(bool clear, bool disable)
{
    if (clear) {
        // The former value is put back instead of false, so a call made during a load does not end
        // the loading state early.
        const bool loading = m_bLoading;
        m_bLoading = true; // clearing is no change of the record
        for (int i = 0; i < 3; ++i)
            CAttachIcon::ShowAttachmentRow(this, AttachRow(i), {});
        m_bLoading = loading;
    }
    // Comes after the clearing, so the remove buttons are judged by the emptied paths.
    EnableControls(!disable);
}

void CEquipmentReferenceDlg::ResetHistoryList()
{
    ClearHistoryList();
}

bool CEquipmentReferenceDlg::IsRecordStored() const
{
    // Record numbers of stored items start at 1 here; a missing record counts as not stored.
    return m_pRecord && m_pRecord->nRecNo >= 1;
}

void CEquipmentReferenceDlg::ListEvents(std::vector<CEquipHistoryRecord>& out) const
{
    // The record is used without a null check, so callers must ask IsRecordStored first, as
    // LoadHistoryList does.
    ListEventsNaming(CBEqHist::ListKey::EquipmentID, m_pRecord->strEquipID, out);
}

std::string CEquipmentReferenceDlg::EquipmentPreset() const
{
    return m_pRecord ? m_pRecord->strEquipID : std::string();
}

// --- vendor ----------------------------------------------------------------------------------

CVendorReferenceDlg::CVendorReferenceDlg(QWidget* parent)
    : CRecordPage(IDD, parent, kPageWidth, kPageHeight),
      CHistoryReference(*this, {{kPathIds[0], kPathIds[1], kPathIds[2]}, false, QString(), 0})
{
    // This style has followRows off: the list and row buttons are not tied to loading, and OnEdit
    // and OnDelete answer an empty selection with a message.
    setObjectName(QStringLiteral("CVendorReferenceDlg"));
}

void CVendorReferenceDlg::InitPage()
{
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
}

void CVendorReferenceDlg::LoadPage()
{
    if (m_pVendor)
        ShowAttachments(
            {&m_pVendor->strAttach[0], &m_pVendor->strAttach[1], &m_pVendor->strAttach[2]});
}

void CVendorReferenceDlg::StorePage()
{
    if (m_pVendor)
        StoreAttachments(
            {&m_pVendor->strAttach[0], &m_pVendor->strAttach[1], &m_pVendor->strAttach[2]});
}

bool CVendorReferenceDlg::IsRecordStored() const
{
    return m_pVendor && m_pVendor->nRecNo >= 1;
}

void CVendorReferenceDlg::ListEvents(std::vector<CEquipHistoryRecord>& out) const
{
    // Events are tied to the vendor by name, not number: a vendor Acme also lists events stored
    // under ACME. As for equipment, the record must be there.
    ListEventsNaming(CBEqHist::ListKey::Vendor, m_pVendor->strName, out);
}

std::string CVendorReferenceDlg::VendorPreset() const
{
    return m_pVendor ? m_pVendor->strName : std::string();
}
