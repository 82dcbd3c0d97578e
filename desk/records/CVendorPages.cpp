/*
 * Builds the vendor pages from tables that tie each control to a CVendorRecord member. The same
 * table drives all three steps of a page: AddEdits creates the edits, ShowEdits fills them from
 * the vendor and ReadEdits writes them back. The sheet creates the pages in AddPages, and
 * SetVendor then points them at the dialog's record. Loading and storing dereference that pointer
 * unchecked, so SetVendor has to come first.
 */
#include "CVendorPages.h"

#include "CDeskWindowHelpers.h"
#include "CReferencePages.h"

#include <QCheckBox>

#include <algorithm>

namespace {

constexpr int kPageWidth = 330;
constexpr int kPageHeight = 124;
// In bytes of the stored string.
constexpr size_t kStoredStateLength = 5; // STATE

using VendorField = RecordEdit<CVendorRecord>;

// Two columns: captions at 6 and 168, edits at 50 and 208.
// The State edit takes one character more than the table keeps; it is cut on store.
const VendorField kIdentificationFields[] = {
    {CVendorIdentificationDlg::IDC_ADDRESS1, 2252, "Address", &CVendorRecord::strAddress1, 40, 6,
     50, 8, 200},
    {CVendorIdentificationDlg::IDC_ADDRESS2, 0, "", &CVendorRecord::strAddress2, 40, 6, 50, 24,
     200},
    {CVendorIdentificationDlg::IDC_CITY, 2254, "City", &CVendorRecord::strCity, 20, 6, 50, 40, 110},
    {CVendorIdentificationDlg::IDC_STATE, 2255, "State", &CVendorRecord::strState, 6, 168, 208, 40,
     42},
    {CVendorIdentificationDlg::IDC_ZIP, 2256, "Zip", &CVendorRecord::strZip, 10, 6, 50, 56, 60},
    {CVendorIdentificationDlg::IDC_CONTACT, 2257, "Contact", &CVendorRecord::strContact, 20, 6, 50,
     72, 110},
    {CVendorIdentificationDlg::IDC_PHONE, 2258, "Phone", &CVendorRecord::strPhone, 20, 6, 50, 88,
     110},
    {CVendorIdentificationDlg::IDC_PHONE_EXT, 2259, "Phone Ext", &CVendorRecord::strPhoneExt, 4,
     168, 208, 88, 30},
};

// One column: the widest edits start at 50 and run 270, ending at 320 inside the page width of
// 330.
const VendorField kStatusFields[] = {
    {CVendorStatusDlg::IDC_STATUS, 2260, "Status", &CVendorRecord::strStatus, 30, 6, 50, 8, 160},
    {CVendorStatusDlg::IDC_PRODUCT, 2262, "Products", &CVendorRecord::strProduct, 50, 6, 50, 24,
     270},
    {CVendorStatusDlg::IDC_COMMENT, 2261, "Comment", &CVendorRecord::strComment, 50, 6, 50, 40,
     270},
};

// The service check boxes with the flags they tick.
struct ServiceBox
{
    int id;
    const char* caption;
    // A pointer to member, so one loop can serve every flag of whichever vendor the page holds.
    int CVendorRecord::*flag;
};
// Table order is the left-to-right order on the page. A new row needs no other code, but it must
// still fit the page width.
const ServiceBox kServiceBoxes[] = {
    {CVendorStatusDlg::IDC_SALES, "Sales", &CVendorRecord::bSales},
    {CVendorStatusDlg::IDC_LEASING, "Leasing", &CVendorRecord::bLeasing},
    {CVendorStatusDlg::IDC_MAINT, "Maintenance", &CVendorRecord::bMaint},
    {CVendorStatusDlg::IDC_REPAIR, "Repair", &CVendorRecord::bRepair},
    {CVendorStatusDlg::IDC_MAKER, "Maker", &CVendorRecord::bMaker},
};

} // namespace

CVendorPage::CVendorPage(int templateId, QWidget* parent)
    : CRecordPage(templateId, parent, kPageWidth, kPageHeight)
{ }

// Identification

CVendorIdentificationDlg::CVendorIdentificationDlg(QWidget* parent) : CVendorPage(IDD, parent)
{
    setObjectName(QStringLiteral("CVendorIdentificationDlg"));
    // Creates the edits only; they stay unfilled until LoadFields, since no vendor is attached
    // during construction.
    AddEdits<CVendorRecord>(kIdentificationFields);
}

void CVendorIdentificationDlg::LoadFields()
{
    ShowEdits<CVendorRecord>(kIdentificationFields, *m_pVendor);
}

void CVendorIdentificationDlg::StoreFields()
{
    ReadEdits<CVendorRecord>(kIdentificationFields, *m_pVendor);
    // The minimum keeps resize from padding a short value with null characters: "CA" stays two
    // characters, while "ABCDEF" is cut to "ABCDE".
    m_pVendor->strState.resize(std::min(m_pVendor->strState.size(), kStoredStateLength));
}

// Status

CVendorStatusDlg::CVendorStatusDlg(QWidget* parent) : CVendorPage(IDD, parent)
{
    setObjectName(QStringLiteral("CVendorStatusDlg"));
    AddEdits<CVendorRecord>(kStatusFields);
    int x = 6;
    for (const ServiceBox& box : kServiceBoxes) {
        // Boxes are 60 wide with a gap of 2, so they start at 6, 68, 130, 192 and 254; the last
        // ends at 314, within the page.
        AddControl<QCheckBox>(box.id, x, 62, 60, 12)->setText(QString::fromLatin1(box.caption));
        x += 62;
    }
}

void CVendorStatusDlg::LoadFields()
{
    ShowEdits<CVendorRecord>(kStatusFields, *m_pVendor);
    // Only the value 1 ticks the box. A flag holding anything else, such as 2, shows unticked and
    // is then stored as 0.
    for (const ServiceBox& box : kServiceBoxes)
        CheckDlgButton(box.id, m_pVendor->*box.flag == 1 ? 1 : 0);
}

void CVendorStatusDlg::StoreFields()
{
    ReadEdits<CVendorRecord>(kStatusFields, *m_pVendor);
    // Writes each flag whether or not the box was touched, so after a store the flags hold only 0
    // or 1.
    for (const ServiceBox& box : kServiceBoxes)
        m_pVendor->*box.flag = IsDlgButtonChecked(box.id) == BST_CHECKED ? 1 : 0;
}

// Other

CVendorUDFDlg::CVendorUDFDlg(QWidget* parent)
    : CRecordUDFPage({IDD, kUdfKindVendor, "/UDFV", &CDeskWindowHelpers::FillVendorUdfList1Combo,
                      &CDeskWindowHelpers::FillVendorUdfList2Combo},
                     parent)
{
    setObjectName(QStringLiteral("CVendorUDFDlg"));
}

// The sheet

CVendorSheet::CVendorSheet(QWidget* parent) : CEmbeddedSheet(parent)
{
    setObjectName(QStringLiteral("CVendorSheet"));
}

std::vector<CRecordDlg::SheetPage> CVendorSheet::AddPages()
{
    // Each page gets the sheet as its Qt parent, which deletes it; the member pointers only refer
    // to it.
    m_pIdentification = new CVendorIdentificationDlg(this);
    m_pStatus = new CVendorStatusDlg(this);
    m_pReference = new CVendorReferenceDlg(this);
    if (m_bShowUDF)
        m_pUDF = new CVendorUDFDlg(this);
    // The Other entry is returned even when that page was not created; its page pointer is then
    // null, and the list keeps its four places.
    return {{m_pIdentification, QStringLiteral("Identification"), 27},
            {m_pStatus, QStringLiteral("Status"), 28},
            {m_pReference, QStringLiteral("Reference"), 29},
            {m_pUDF, QStringLiteral("Other"), 30}};
}

// Call after AddPages, since the first three pages are used without a check. The vendor must
// outlive the pages, which keep its address.
void CVendorSheet::SetVendor(CVendorRecord* vendor)
{
    m_pIdentification->m_pVendor = vendor;
    m_pStatus->m_pVendor = vendor;
    m_pReference->m_pVendor = vendor;
    if (m_pUDF)
        m_pUDF->m_pValues = &vendor->udf;
}
