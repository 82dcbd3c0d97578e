/*
 * Edits a single location in a dialog with a header and a sheet of pages. OnInitDialog builds the
 * pages, loads or prepares m_Location and hands its address to the pages, so all of them work on
 * that one record. On OK the header is checked, header and pages are stored into m_Location, and
 * the record is written. Deleting also ends in SaveRecord, with the record marked. After a
 * successful save m_strStoredID gives the code to whoever opened the dialog.
 */
#include "CLocationDlg.h"

#include "CDeskWindowHelpers.h"
#include "CLocationEquipmentDlg.h"
#include "CLocationPages.h"
#include "CPrintViewDlg.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "MemoFiles.h"
#include "RecordDialogOpener.h"
#include "SystemSettings.h"

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

constexpr size_t kStoredCodeLength = 30; // LOCATIONID

constexpr CRecordDlg::RecordHeader kLocationHeader {
    .keyId = CLocationDlg::IDC_CODE,
    .keyCaptionId = CLocationDlg::IDC_CODE_CAPTION,
    .keyCaption = "Location Code",
    .keyWidth = 150,
    .keyLimit = 31,
    .secondId = CLocationDlg::IDC_KEY,
    .secondCaptionId = CLocationDlg::IDC_KEY_CAPTION,
    .secondCaption = "Location Key",
    .secondWidth = 150,
    .secondLimit = 30,
    .captionWidth = 56,
    .sheetHeight = 232,
    .memoMarker = true,
};

} // namespace

// Only keeps the opening arguments and adds the header; the record is not read until OnInitDialog.
CLocationDlg::CLocationDlg(int bNew, const QString& strID, int bCopy, int nSourceRecord,
                           QWidget* pParent)
    : CRecordDlg(IDD, KindLocation, pParent, 470, 300), m_opening(bNew, strID, bCopy, nSourceRecord)
{
    setObjectName(QStringLiteral("CLocationDlg"));
    setWindowTitle(QStringLiteral("Location"));
    AddHeader(kLocationHeader);
}

int CLocationDlg::DoModal()
{
    return DoModalWithRight(SearchKind::Locations);
}

// This getter and those below give null until CreatePages has made the sheet. Pages depend on the
// settings, so test the result even after that.
CLocationIdentificationDlg* CLocationDlg::IdentificationPage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pIdentification : nullptr;
}
CLocationContactDlg* CLocationDlg::ContactPage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pContact : nullptr;
}
CLocationEquipmentDlg* CLocationDlg::EquipmentPage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pEquipment : nullptr;
}
CLocationProductsDlg* CLocationDlg::ProductsPage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pProducts : nullptr;
}
CLocationBillingDlg* CLocationDlg::BillingPage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pBilling : nullptr;
}
CLocationReferenceDlg* CLocationDlg::ReferencePage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pReference : nullptr;
}
CLocationUDFDlg* CLocationDlg::UDFPage() const
{
    return m_pLocationSheet ? m_pLocationSheet->m_pUDF : nullptr;
}

// An existing location is read by record number. A new one takes its code from the opening
// arguments, and only after InitNewRecord, which clears the code of a copied source.
bool CLocationDlg::LoadRecord()
{
    if (!m_opening.bNew) {
        if (!ReadRecord(g_CBLoc(), m_nRecordNumber, m_Location))
            return false;
        m_Location.bChanged = 1; // an opened location is always written back on OK
        return true;
    }
    if (!InitNewRecord())
        return false;
    m_Location.strLocationID = ToCp1252(m_opening.strKey);
    return true;
}

// A copy is read into a local record first, so a failed read leaves m_Location untouched.
bool CLocationDlg::InitNewRecord()
{
    if (m_opening.bCopy) {
        CLocationRecord source;
        if (!ReadRecord(g_CBLoc(), m_opening.nSourceRecord, source))
            return false;
        m_Location = source;
        // The copy's account starts afresh; its dates stay as they are, set or empty.
        m_Location.strLocationID.clear();
        m_Location.billing.nTimeUsed = 0;
        m_Location.billing.nTBegBal = 0;
        m_Location.billing.nTCurBal = 0;
        m_Location.billing.nDBegBal = 0;
        m_Location.billing.nDCurBal = 0;
    } else {
        CLocationRecord fresh;
        fresh.strPriority.push_back('3'); // the middle priority
        m_Location = std::move(fresh);
    }
    // Comes last because assigning the source also brings over its flags.
    MarkNew(m_Location);
    return true;
}

void CLocationDlg::CreatePages()
{
    m_pLocationSheet = new CLocationSheet(this);
    // These switches decide which pages the sheet gets, so they are set before AddPages.
    m_pLocationSheet->m_bEquipment = g_SystemSettings.bUseEquipment ? 1 : 0;
    m_pLocationSheet->m_bProducts = g_SystemSettings.bLocationProductList ? 1 : 0;
    // Only simple billing has a page; no billing and advanced billing have none.
    m_pLocationSheet->m_bBilling = g_SystemSettings.bSimpleBilling ? 1 : 0;
    m_pLocationSheet->m_bOther = m_FieldHelper.ShouldShowUDFPage(kUdfKindLocation);
    PlaceSheet(m_pLocationSheet->AddPages(), m_pLocationSheet);
    for (CRecordPage* page : SheetPages())
        page->InitPage();
}

std::vector<CRecordPage*> CLocationDlg::FieldPages() const
{
    // Every page present but Equipment, which works on its own table.
    std::vector<CRecordPage*> pages;
    for (CRecordPage* page : SheetPages())
        if (page != m_pLocationSheet->m_pEquipment)
            pages.push_back(page);
    return pages;
}

bool CLocationDlg::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // The menus show Ctrl+P and F1, but the dialog has no accelerators.
    BuildCommandBars(PrintMemoMenu(), PrintMemoToolBar(), false);
    CreatePages();

    if (!LoadRecord()) {
        // The pages exist by now but have no record behind them, so the dialog is marked as
        // refused and the setup stops.
        m_bRefused = true;
        return false;
    }
    // The pages get the address of the member itself, so what they store lands in the record that
    // is saved. Pages of other types are skipped by the cast, which is why the UDF page receives
    // its own pointer below.
    for (CRecordPage* page : SheetPages())
        if (auto* locationPage = qobject_cast<CLocationPage*>(page))
            locationPage->m_pLocation = &m_Location;
    if (CLocationUDFDlg* udf = UDFPage())
        udf->m_pValues = &m_Location.udf;

    ShowHeader(kLocationHeader, m_Location.bNew, m_Location.strLocationID, m_Location.strLocKey);
    FinishInitDialog(kLocationHeader, m_Location.bNew);
    return true;
}

// If 31 characters are typed, the last one is dropped here, so Validate looks for duplicates of
// the code that will really be stored.
std::string CLocationDlg::CodeText() const
{
    // The edit takes one character more than the table keeps: the record, its memo and the
    // caller's stored id all use the code as stored.
    return HeaderText(IDC_CODE).substr(0, kStoredCodeLength);
}

// Returns 1 when the record may be stored. The code is written to m_Location before the check, so
// it is there even after a refusal.
int CLocationDlg::Validate()
{
    m_Location.strLocationID = CodeText();
    if (!CheckKey(
            IDC_CODE, m_Location.strLocationID, m_Location.bNew,
            [](const std::string& code) { return g_CBLoc().FindID(code) == 1; },
            QStringLiteral("Location already used. Please enter a different one.")))
        return 0;
    if (!m_pLocationSheet->m_pContact->CheckFields()) {
        // Brings the contact page to the front so that the user sees the field that was refused.
        m_pLocationSheet->setCurrentWidget(m_pLocationSheet->m_pContact);
        return 0;
    }
    return 1;
}

// Validate sets the code, then the key and the pages' fields follow. With bSave false the record
// is only brought up to date in memory, and nothing is written.
bool CLocationDlg::StoreRecord(bool bSave)
{
    if (!Validate())
        return false;
    m_Location.strLocKey = HeaderText(IDC_KEY);
    for (CRecordPage* page : FieldPages())
        page->StoreFields();
    return bSave ? SaveRecord() : true;
}

bool CLocationDlg::SaveRecord()
{
    if (m_Location.bNew && m_Location.bDeleted)
        return true; // never stored: nothing to delete
    // The billing numbers go back as stored now, not as read at opening.
    if (!g_CBLoc().SaveKeepingBilling(m_Location)) {
        AfxMessageBox(QStringLiteral("The location could not be saved."), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void CLocationDlg::OnOK()
{
    if (!StoreRecord(true))
        return;
    // Set only after a successful save, so a refused or failed OK never reports a code that is not
    // in the table.
    m_strStoredID = m_Location.strLocationID;
    CloseRecordDialog(IDOK);
}

int CLocationDlg::MemoKind() const
{
    return kMemoLocation;
}

QString CLocationDlg::MemoSaveFirstText() const
{
    return QStringLiteral("Please save the location first, then add the memo.");
}

// Prints from m_Location as it stands in memory; of the record arguments only the location's is
// filled.
void CLocationDlg::RunPrintView(const std::string& templateName, int preview)
{
    CPrintViewDlg print(templateName, nullptr, nullptr, &m_Location, nullptr, nullptr, nullptr,
                        preview, nullptr);
    print.DoModal();
}

void CLocationDlg::RunLink(const std::string& program, const std::string& parameters)
{
    LaunchLinkage(program, parameters, nullptr, nullptr, &m_Location);
}

// Without the right nothing happens, and no message is shown from here. For a location that was
// never saved, SaveRecord ends without writing, as it is both new and deleted.
void CLocationDlg::OnDelete()
{
    if (HasRight(kRightDeleteLocation))
        DeleteThroughOK(m_Location.bDeleted, m_Location.bChanged);
}

// Passes the member that holds the stored code, so the opener can return it for any location
// dialog it runs.
void RegisterLocationOpener()
{
    RegisterRecordDialogOpener<CLocationDlg>(SearchKind::Locations, &CLocationDlg::m_strStoredID);
}
