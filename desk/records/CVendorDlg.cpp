/*
 * Runs the Vendor dialog from opening to save around one shared record, m_Vendor. OnInitDialog
 * builds the bars and the sheet, loads m_Vendor from the table or as a new record, and only then
 * gives the pages its address. On OK, StoreRecord checks the name, copies the header and page
 * controls into m_Vendor and saves it. Print view and linkage are handed the same record.
 */
#include "CVendorDlg.h"

#include "CDeskWindowHelpers.h"
#include "CPrintViewDlg.h"
#include "CReferencePages.h"
#include "CVendorPages.h"
#include "CommandBars.h"
#include "Cp1252.h"
#include "RecordDialogOpener.h"
#include "SystemSettings.h"

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// Used both to add the header controls in the constructor and to fill them in OnInitDialog, so the
// two steps agree on ids and limits.
constexpr CRecordDlg::RecordHeader kVendorHeader {
    .keyId = CVendorDlg::IDC_NAME,
    .keyCaptionId = CVendorDlg::IDC_NAME_CAPTION,
    .keyCaption = "Name",
    .keyWidth = 150,
    .keyLimit = 30,
    .secondId = CVendorDlg::IDC_VENDOR_ID,
    .secondCaptionId = CVendorDlg::IDC_VENDOR_ID_CAPTION,
    .secondCaption = "Vendor ID",
    .secondWidth = 70,
    .secondLimit = 10,
    .captionWidth = 40,
    .sheetHeight = 150,
    .memoMarker = false,
};

std::vector<ToolEntry> VendorToolBar()
{
    return {
        ToolEntry(CRecordDlg::ID_PRINT, QStringLiteral("Print"), {},
                  {MenuEntry(CRecordDlg::ID_PRINT, QStringLiteral("&Print\tCtrl+P")),
                   MenuEntry(CRecordDlg::ID_PRINT_PREVIEW, QStringLiteral("Print Pre&view"))}),
        ToolEntry(CRecordDlg::ID_LINK, QStringLiteral("Link")),
        ToolEntry(CRecordDlg::ID_HELP_SCREEN, QStringLiteral("Help")),
    };
}

} // namespace

// Only remembers how the dialog was asked to open; no record is read here. LoadVendor acts on
// m_opening later, and nSourceRecord counts only for a new vendor that is a copy.
CVendorDlg::CVendorDlg(int bNew, const QString& strName, int bCopy, int nSourceRecord,
                       QWidget* pParent)
    : CRecordDlg(IDD, KindVendor, pParent, 350, 214), m_opening(bNew, strName, bCopy, nSourceRecord)
{
    setObjectName(QStringLiteral("CVendorDlg"));
    setWindowTitle(QStringLiteral("Vendor"));
    HideHowDoI();
    AddHeader(kVendorHeader);
}

int CVendorDlg::DoModal()
{
    return DoModalWithRight(SearchKind::Vendors);
}

// Null until CreateSheet has run, as are the three page getters below.
CVendorIdentificationDlg* CVendorDlg::IdentificationPage() const
{
    return m_pVendorSheet ? m_pVendorSheet->m_pIdentification : nullptr;
}
CVendorStatusDlg* CVendorDlg::StatusPage() const
{
    return m_pVendorSheet ? m_pVendorSheet->m_pStatus : nullptr;
}
CVendorReferenceDlg* CVendorDlg::ReferencePage() const
{
    return m_pVendorSheet ? m_pVendorSheet->m_pReference : nullptr;
}
// Null also when the sheet was built without its Other page.
CVendorUDFDlg* CVendorDlg::UDFPage() const
{
    return m_pVendorSheet ? m_pVendorSheet->m_pUDF : nullptr;
}

bool CVendorDlg::LoadVendor()
{
    // m_nRecordNumber picks the vendor to edit; a new vendor ignores it.
    if (!m_opening.bNew)
        return ReadRecord(g_CBVend(), m_nRecordNumber, m_Vendor);
    if (!InitNewVendor())
        return false;
    // The requested name goes in last, because InitNewVendor replaces the whole record and clears
    // a copied name.
    m_Vendor.strName = ToCp1252(m_opening.strKey);
    return true;
}

bool CVendorDlg::InitNewVendor()
{
    if (m_opening.bCopy) {
        // Read into a local record, so a failed read leaves m_Vendor untouched.
        CVendorRecord source;
        if (!ReadRecord(g_CBVend(), m_opening.nSourceRecord, source))
            return false;
        // Everything but the two keys, UDF dates as they are, set or empty.
        m_Vendor = std::move(source);
        // The copy becomes a vendor of its own: ValidateVendor looks up a new vendor's name and
        // rejects one already in use.
        m_Vendor.strName.clear();
        m_Vendor.strVendorID.clear();
    } else {
        m_Vendor = CVendorRecord();
    }
    // Must follow the assignments above, which overwrite the whole record and with it any mark set
    // earlier.
    MarkNew(m_Vendor);
    return true;
}

void CVendorDlg::CreateSheet()
{
    m_pVendorSheet = new CVendorSheet(this);
    // Must be set before AddPages, which decides by it whether to create the Other page.
    m_pVendorSheet->m_bShowUDF = m_FieldHelper.ShouldShowUDFPage(kUdfKindVendor);
    PlaceSheet(m_pVendorSheet->AddPages(), m_pVendorSheet);
    // The pages have no vendor yet: SetVendor runs only after the load, so InitPage can't rely on
    // m_pVendor.
    for (CRecordPage* page : SheetPages())
        page->InitPage();
}

bool CVendorDlg::OnInitDialog()
{
    CRecordDlg::OnInitDialog();
    // The menus show Ctrl+P and F1, but the dialog has no accelerators.
    BuildCommandBars(PrintMemoMenu(false), VendorToolBar(), false);
    CreateSheet();
    if (!LoadVendor()) {
        // A failed read ends the opening here, before the pages are pointed at a vendor.
        m_bRefused = true;
        return false;
    }
    // The pages keep the address of the member itself, so what they store lands directly in the
    // record SaveRecord writes.
    m_pVendorSheet->SetVendor(&m_Vendor);
    ShowHeader(kVendorHeader, m_Vendor.bNew, m_Vendor.strName, m_Vendor.strVendorID);
    FinishInitDialog(kVendorHeader, m_Vendor.bNew);
    return true;
}

// Tests the name as typed in the header, not m_Vendor.strName, which still holds the earlier
// value. Returns 1 when the name may be stored, 0 when not.
int CVendorDlg::ValidateVendor()
{
    if (!CheckKey(
            IDC_NAME, HeaderText(IDC_NAME), m_Vendor.bNew,
            [](const std::string& name) { return g_CBVend().FindName(name) == 1; },
            QStringLiteral("Vendor name already used. Please enter a different one.")))
        return 0;
    return 1;
}

bool CVendorDlg::StoreRecord(bool bSave)
{
    // Checked before anything is copied, so a refused name leaves m_Vendor as it was.
    if (!ValidateVendor())
        return false;
    m_Vendor.strName = HeaderText(IDC_NAME);
    m_Vendor.strVendorID = HeaderText(IDC_VENDOR_ID);
    for (CRecordPage* page : SheetPages())
        page->StoreFields();
    m_Vendor.bChanged = 1; // the pages report no changes: a stored vendor is always rewritten
    // Without bSave the edits only reach m_Vendor, and the table is not written.
    return bSave ? SaveRecord() : true;
}

bool CVendorDlg::SaveRecord()
{
    if (m_Vendor.bNew && m_Vendor.bDeleted)
        return true; // never stored: nothing to delete
    if (!g_CBVend().SaveRecord(m_Vendor.nRecNo, m_Vendor)) {
        AfxMessageBox(QStringLiteral("The vendor could not be saved."), MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void CVendorDlg::OnOK()
{
    // A refused name or a failed save keeps the dialog open with the edits still in its controls.
    if (!StoreRecord(true))
        return;
    // Set only after a successful save; the opener registered below is given this member to find
    // the stored name.
    m_strStoredName = m_Vendor.strName;
    CloseRecordDialog(IDOK);
}

void CVendorDlg::RunPrintView(const std::string& templateName, int preview)
{
    CPrintViewDlg print(templateName, nullptr, nullptr, nullptr, nullptr, nullptr, &m_Vendor,
                        preview, nullptr);
    print.DoModal();
}

void CVendorDlg::RunLink(const std::string& program, const std::string& parameters)
{
    LaunchLinkage(program, parameters, nullptr, nullptr, nullptr, nullptr, nullptr, &m_Vendor);
}

void CVendorDlg::OnDelete()
{
    if (HasRight(kRightDeleteVendor))
        DeleteThroughOK(m_Vendor.bDeleted, m_Vendor.bChanged);
}

void RegisterVendorOpener()
{
    RegisterRecordDialogOpener<CVendorDlg>(SearchKind::Vendors, &CVendorDlg::m_strStoredName);
}
