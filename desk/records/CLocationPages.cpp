/*
 * Builds the pages of the location sheet and moves values between their controls and the record
 * that m_pLocation points to. The constructors only create controls, so that pointer must be set
 * before LoadFields or StoreFields runs. Most edits stay in the controls until StoreFields, but
 * the map picker writes into the record at once, and billing changes go through a dialog of their
 * own. The sheet creates pages according to its flags and leaves a null page in the returned list
 * for each one switched off.
 */
#include "CLocationPages.h"

#include "CAttachIcon.h"
#include "CChangeBillingDlg.h"
#include "CDeskWindowHelpers.h"
#include "CFlatListCombo.h"
#include "CLocationEquipmentDlg.h"
#include "CPictureViewerDlg.h"
#include "CSearchDlg.h"
#include "Cp1252.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// The fixed coordinates in the constructors assume this size: the right column's edits, for
// example, end at 236 + 62 + 140 = 438.
constexpr int kPageWidth = 456;
constexpr int kPageHeight = 180;

// The Identification edits with the location fields they show, their captions and limits.
struct IdentificationField
{
    int editId;
    int captionId;
    const char* caption;
    // A pointer to member lets one loop read and write any of these strings as
    // m_pLocation->*field.
    std::string CLocationRecord::*field;
    int limit;
};
// The constructor, LoadFields and StoreFields all walk this table, so a new row is created, shown
// and stored without further code. The order also decides the placing on the page. An id
// identifies a control only together with its page: 9144 is the City edit here and IDC_RATE on the
// billing page.
const IdentificationField kIdentificationFields[] = {
    {9141, 2101, "Location Name", &CLocationRecord::strCompany, 51},
    {9142, 2102, "Address", &CLocationRecord::strAddress1, 40},
    {9143, 0, "", &CLocationRecord::strAddress2, 40},
    {9144, 2104, "City", &CLocationRecord::strCity, 20},
    {9145, 2105, "State", &CLocationRecord::strState, 6},
    {9146, 2106, "Zip", &CLocationRecord::strZip, 10},
    {9147, 2124, "Country", &CLocationRecord::strCountry, 31},
    {9150, 2107, "Contact", &CLocationRecord::strContact, 31},
    {9148, 2108, "Phone", &CLocationRecord::strPhone, 20},
    {9149, 2109, "Phone Ext", &CLocationRecord::strPhoneExt, 5},
};

} // namespace

CLocationPage::CLocationPage(int templateId, QWidget* parent)
    : CRecordPage(templateId, parent, kPageWidth, kPageHeight)
{ }

QWidget* CLocationPage::AddField(int captionId, const QString& caption, int editId, int x, int y,
                                 int limit)
{
    // A caption number of 0, as the second address line has, becomes the common static id, so that
    // label cannot be addressed by a number of its own.
    AddStatic(caption, x, y + 2, 60, 10, captionId ? captionId : IDC_STATIC);
    auto* edit = AddControl<QLineEdit>(editId, x + 62, y, 140, 12);
    // QLineEdit cuts text set by the program as well as typed text. A stored value longer than the
    // limit is therefore shown shortened, and StoreFields would write the short form back.
    edit->setMaxLength(limit);
    return edit;
}

// Identification

CLocationIdentificationDlg::CLocationIdentificationDlg(QWidget* parent) : CLocationPage(IDD, parent)
{
    setObjectName(QStringLiteral("CLocationIdentificationDlg"));
    int row = 0;
    for (const IdentificationField& f : kIdentificationFields) {
        // Rows 0 to 6 go down the left column and later rows start again at the top of the right
        // one. Row 3 lands at (6, 62), row 7 at (236, 8).
        const int x = row < 7 ? 6 : 236;
        const int y = 8 + (row < 7 ? row : row - 7) * 18;
        AddField(f.captionId, QString::fromLatin1(f.caption), f.editId, x, y, f.limit);
        ++row;
    }
    // The button stands at y 80, while the last table row, row 9, stands at y 44. One more row
    // would fit between them at y 62; a second would land on the button.
    AddButton(IDC_MAP, QStringLiteral("Location Map"), 298, 8 + 4 * 18, 80, 14);
    // The setting is read once, while the page is built; a change to it reaches only pages created
    // afterwards.
    EnableItem(IDC_MAP, g_SystemSettings.bUseLocationMap != 0);
    connect(Item<QPushButton>(IDC_MAP), &QPushButton::clicked, this, [this] { OnLocationMap(); });
}

void CLocationIdentificationDlg::LoadFields()
{
    for (const IdentificationField& f : kIdentificationFields)
        SetText(f.editId, m_pLocation->*f.field);
}

void CLocationIdentificationDlg::StoreFields()
{
    for (const IdentificationField& f : kIdentificationFields)
        m_pLocation->*f.field = Text(f.editId);
}

void CLocationIdentificationDlg::OnLocationMap()
{
    CPictureViewerDlg viewer(this);
    // The marker is kept in the record as decimal text. For empty or non-numeric text atoi gives
    // 0, so such a record opens the viewer with the marker at 0, 0.
    viewer.Setup(CPictureViewerDlg::kModeLocationMap, FromCp1252(m_pLocation->strMap),
                 std::atoi(m_pLocation->strMapX.c_str()), std::atoi(m_pLocation->strMapY.c_str()));
    if (viewer.DoModal() != IDOK)
        return;
    // The picture and both marker coordinates are replaced together, so a marker never stays
    // behind with another picture. They go straight into the record, since StoreFields has no
    // control to read them from.
    m_pLocation->strMap = ToCp1252(viewer.m_strPath);
    m_pLocation->strMapX = std::to_string(viewer.m_nMarkerX);
    m_pLocation->strMapY = std::to_string(viewer.m_nMarkerY);
}

// Contact

CLocationContactDlg::CLocationContactDlg(QWidget* parent) : CLocationPage(IDD, parent)
{
    setObjectName(QStringLiteral("CLocationContactDlg"));
    AddStatic(QStringLiteral("Assigned Tech"), 6, 10, 60, 10, 2111);
    auto* tech = AddControl<QLineEdit>(IDC_HELPTECH, 68, 8, 100, 12);
    // The key cannot be typed: it changes only through loading, the picker or Clear, yet
    // StoreFields can still read it back like any other edit.
    tech->setReadOnly(true);
    AddButton(IDC_PICK_TECH, QStringLiteral("..."), 170, 8, 14, 12);
    auto* clear = AddButton(IDC_CLEAR_TECH, QStringLiteral("X"), 186, 8, 14, 12);
    clear->setToolTip(QStringLiteral("Clear"));
    AddStatic(QStringLiteral("Status"), 6, 28, 60, 10, 2114);
    AddControl<QComboBox>(IDC_STATUS, 68, 26, 132, 80);
    AddStatic(QStringLiteral("Priority"), 6, 46, 60, 10, 2113);
    AddControl<QComboBox>(IDC_PRIORITY, 68, 44, 132, 80);
    AddControl<QCheckBox>(IDC_ROOMS, 236, 8, 120, 12)->setText(QStringLiteral("Use Room Numbers"));
    AddControl<QCheckBox>(IDC_LOCAL_SUPPORT, 236, 26, 120, 12)
        ->setText(QStringLiteral("Local Support Avail"));
    AddStatic(QStringLiteral("Comment"), 6, 66, 60, 10, 2115);
    AddControl<QLineEdit>(IDC_COMMENT, 68, 64, 300, 12)->setMaxLength(50);
    connect(Item<QPushButton>(IDC_PICK_TECH), &QPushButton::clicked, this,
            [this] { OnPickTechnician(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearTechnician(); });
}

void CLocationContactDlg::LoadFields()
{
    SetText(IDC_HELPTECH, m_pLocation->strHelpTech);
    CDeskWindowHelpers::FillLocationStatusCombo(Item<QComboBox>(IDC_STATUS), m_pLocation->strStatus,
                                                0, 1);
    CDeskWindowHelpers::FillPriorityCombo(Item<QComboBox>(IDC_PRIORITY), m_pLocation->strPriority,
                                          0, 1);
    CheckDlgButton(IDC_ROOMS, m_pLocation->bRmNrUsed ? 1 : 0);
    CheckDlgButton(IDC_LOCAL_SUPPORT, m_pLocation->bLocSupport ? 1 : 0);
    SetText(IDC_COMMENT, m_pLocation->strComment);
}

void CLocationContactDlg::StoreFields()
{
    m_pLocation->strHelpTech = Text(IDC_HELPTECH);
    for (auto [id, field] : {std::pair {IDC_STATUS, &m_pLocation->strStatus},
                             std::pair {IDC_PRIORITY, &m_pLocation->strPriority}}) {
        // Only the first character of the chosen entry is stored, so an entry reading "A text"
        // would store "A". List entries must therefore differ in their first character. With
        // nothing selected the text is empty and an empty code is stored.
        const std::string entry = ToCp1252(Item<QComboBox>(id)->currentText());
        *field = entry.substr(0, entry.empty() ? 0 : 1);
    }
    m_pLocation->bRmNrUsed = IsDlgButtonChecked(IDC_ROOMS) == BST_CHECKED ? 1 : 0;
    m_pLocation->bLocSupport = IsDlgButtonChecked(IDC_LOCAL_SUPPORT) == BST_CHECKED ? 1 : 0;
    m_pLocation->strComment = Text(IDC_COMMENT);
}

int CLocationContactDlg::CheckFields()
{
    // Status is tested before priority, so with both unselected the focus goes to status. An
    // unselected combo has index -1, and StoreFields would turn it into an empty code; this check
    // has to come first to prevent that.
    for (int id : {IDC_STATUS, IDC_PRIORITY}) {
        if (Item<QComboBox>(id)->currentIndex() < 0) {
            MessageBeep(MB_ICONWARNING);
            FocusItem(id);
            return 0;
        }
    }
    return 1;
}

void CLocationContactDlg::OnPickTechnician()
{
    CSearchDlg search(3, 0, 0, this);
    search.m_bIncludeDepartments = 0;
    if (search.DoModal() != IDOK)
        return;
    TakeTechnician(search.m_strTechKey, search.m_bIsUnassigned);
}

// Changes only the edit. The record receives the key when StoreFields reads that edit, so until
// then strHelpTech keeps its former value.
void CLocationContactDlg::TakeTechnician(const std::string& techKey, int isUnassigned)
{
    // "* Unassigned *" is no technician: it leaves the location without one, as Clear does.
    if (isUnassigned) {
        OnClearTechnician();
        return;
    }
    SetText(IDC_HELPTECH, techKey);
}

void CLocationContactDlg::OnClearTechnician()
{
    SetDlgItemText(IDC_HELPTECH, QString());
}

// Products

CLocationProductsDlg::CLocationProductsDlg(QWidget* parent) : CLocationPage(IDD, parent)
{
    setObjectName(QStringLiteral("CLocationProductsDlg"));
    AddStatic(QStringLiteral("Product"), 6, 4, 100, 10, 2122);
    AddStatic(QStringLiteral("Serial Number"), 200, 4, 100, 10, 2123);
    for (int i = 0; i < 6; ++i) {
        // The combo must be editable even for users limited to list entries: QComboBox::lineEdit()
        // is null otherwise, and LoadFields uses it for each row.
        AddControl<CFlatListCombo>(kProductIds[i], 6, 16 + i * 18, 180, 80)->setEditable(true);
        // Serial ids are counted up from the first, 9162 to 9167, while the combo ids have gaps
        // and need the kProductIds table. Index i joins a row's combo, its serial edit and
        // products[i].
        AddControl<QLineEdit>(kSerialFirstId + i, 200, 16 + i * 18, 160, 12)->setMaxLength(20);
    }
}

void CLocationProductsDlg::InitPage()
{
    CLocationPage::InitPage();
    for (int id : kProductIds)
        Item<CFlatListCombo>(id)->ApplyProfileFont();
}

void CLocationProductsDlg::LoadFields()
{
    // Without the right to free-type list items only list entries are taken; a typed text gives
    // way to the row's stored product.
    const bool freeType = HasRight(23);
    for (int i = 0; i < 6; ++i) {
        auto* combo = Item<CFlatListCombo>(kProductIds[i]);
        const std::string& stored = m_pLocation->products[i].strProduct;
        combo->SetListOnly(freeType ? 0 : 1, FromCp1252(stored));
        combo->lineEdit()->setMaxLength(20);
        CDeskWindowHelpers::FillProductListCombo(combo, stored);
        SetText(kSerialFirstId + i, m_pLocation->products[i].strSerialNr);
    }
}

void CLocationProductsDlg::StoreFields()
{
    for (int i = 0; i < 6; ++i) {
        // The current text is taken rather than the selected index, so a typed product that is not
        // in the list is kept. All six rows are written in place: an emptied row clears its slot,
        // and the rows below do not move up.
        m_pLocation->products[i].strProduct
            = ToCp1252(Item<QComboBox>(kProductIds[i])->currentText());
        m_pLocation->products[i].strSerialNr = Text(kSerialFirstId + i);
    }
}

// Billing

CLocationBillingDlg::CLocationBillingDlg(QWidget* parent) : CLocationPage(IDD, parent)
{
    setObjectName(QStringLiteral("CLocationBillingDlg"));
    const std::pair<int, const char*> fields[] = {{IDC_BALANCE, "Current Balance"},
                                                  {IDC_TIME_USED, "Time Used"},
                                                  {IDC_CHARGED_BY, "Charged by"},
                                                  {IDC_RATE, "Rate"}};
    int row = 0;
    for (auto [id, caption] : fields) {
        AddStatic(QString::fromLatin1(caption), 6, 10 + row * 18, 70, 10);
        AddControl<QLineEdit>(id, 78, 8 + row * 18, 90, 12)->setReadOnly(true);
        ++row;
    }
    AddButton(IDC_CHANGE, QStringLiteral("Change"), 78, 8 + 4 * 18 + 4, 50, 14);
    connect(Item<QPushButton>(IDC_CHANGE), &QPushButton::clicked, this, [this] { OnChange(); });
}

void CLocationBillingDlg::InitPage()
{
    CLocationPage::InitPage();
    // Without the right the button is hidden, while the read-only figures stay visible.
    ShowItem(IDC_CHANGE, HasRight(kRightEditBilling));
}

void CLocationBillingDlg::LoadFields()
{
    const CLocationBilling& billing = m_pLocation->billing;
    SetDlgItemText(IDC_BALANCE, QString::number(billing.nTCurBal));
    SetDlgItemText(IDC_TIME_USED, QString::number(billing.nTimeUsed));
    // Upper-casing makes "h" and "H" both read as "the hour". Any other code, an empty one
    // included, reads "not set".
    const QString unit = FromCp1252(billing.strChargedBy).toUpper();
    SetDlgItemText(IDC_CHARGED_BY,
                   unit == QLatin1String("H")       ? QStringLiteral("the hour")
                       : unit == QLatin1String("M") ? QStringLiteral("the minute")
                                                    : QStringLiteral("not set"));
    SetText(IDC_RATE, billing.strBillgRate);
}

void CLocationBillingDlg::OnChange()
{
    // Change Billing writes the stored record: a location never saved has none.
    if (!m_pLocation || m_pLocation->bNew)
        return;
    CChangeBillingDlg change(this);
    // The dialog gets this page's own record and not a copy, so after OK LoadFields shows the
    // values the dialog left in it. After Cancel the page is not refreshed.
    change.m_pLocation = m_pLocation;
    if (change.DoModal() == IDOK)
        LoadFields();
}

// Reference

CLocationReferenceDlg::CLocationReferenceDlg(QWidget* parent) : CLocationPage(IDD, parent)
{
    setObjectName(QStringLiteral("CLocationReferenceDlg"));
    AddField(2131, QStringLiteral("Web Password"), IDC_WEBPW, 6, 8, 15);
    // The echo mode masks only the display; the edit's text keeps the real characters, which
    // StoreFields needs.
    Item<QLineEdit>(IDC_WEBPW)->setEchoMode(QLineEdit::Password);
    AddStatic(QStringLiteral("Attachments"), 6, 32, 100, 10);
    for (int i = 0; i < 3; ++i)
        CAttachIcon::AddAttachmentRow(this, AttachRow(i), 6, 44 + i * 18, 302);
}

CAttachIcon::RowIds CLocationReferenceDlg::AttachRow(int i)
{
    // The ids are given by position in the order edit, open, attach, remove, which is not the
    // order in which the header declares the arrays. Row 0 gives 3185, 1210, 1207, 1213.
    return {kAttachEditIds[i], kOpenIds[i], kAttachIds[i], kRemoveIds[i]};
}

void CLocationReferenceDlg::InitPage()
{
    // The Web Password caption keeps its name in field-name editing mode.
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
}

void CLocationReferenceDlg::LoadFields()
{
    SetText(IDC_WEBPW, m_pLocation->strWebPW);
    for (int i = 0; i < 3; ++i)
        CAttachIcon::ShowAttachmentRow(this, AttachRow(i), m_pLocation->strAttach[i]);
}

void CLocationReferenceDlg::StoreFields()
{
    m_pLocation->strWebPW = Text(IDC_WEBPW);
    // Attachments are read back through CAttachIcon because ShowAttachmentRow displayed them; row
    // i must stay paired with strAttach[i] on both sides.
    for (int i = 0; i < 3; ++i)
        m_pLocation->strAttach[i] = CAttachIcon::StoredAttachment(this, kAttachEditIds[i]);
}

// Other

CLocationUDFDlg::CLocationUDFDlg(QWidget* parent)
    : CRecordUDFPage({IDD, kUdfKindLocation, "/UDFL",
                      &CDeskWindowHelpers::FillLocationUdfList1Combo,
                      &CDeskWindowHelpers::FillLocationUdfList2Combo},
                     parent)
{
    setObjectName(QStringLiteral("CLocationUDFDlg"));
}

// The sheet

CLocationSheet::CLocationSheet(QWidget* parent) : CEmbeddedSheet(parent)
{
    setObjectName(QStringLiteral("CLocationSheet"));
}

// The presence flags must be set before this call, as they are read only here. Created pages are
// children of the sheet, so Qt deletes them with it. A page switched off keeps its null pointer
// both in the member and in the returned entry, and callers have to test for that. A second call
// would create a second set of pages and redirect the members to it.
std::vector<CRecordDlg::SheetPage> CLocationSheet::AddPages()
{
    m_pIdentification = new CLocationIdentificationDlg(this);
    m_pContact = new CLocationContactDlg(this);
    if (m_bEquipment)
        m_pEquipment = new CLocationEquipmentDlg(this);
    if (m_bProducts)
        m_pProducts = new CLocationProductsDlg(this);
    if (m_bBilling)
        m_pBilling = new CLocationBillingDlg(this);
    m_pReference = new CLocationReferenceDlg(this);
    if (m_bOther)
        m_pUDF = new CLocationUDFDlg(this);
    // Equipment has no caption of its own: its tab always reads "Equipment".
    return {{m_pIdentification, QStringLiteral("Identification"), 12},
            {m_pContact, QStringLiteral("Contact"), 13},
            {m_pEquipment, QStringLiteral("Equipment"), 0},
            {m_pProducts, QStringLiteral("Products"), 14},
            {m_pBilling, QStringLiteral("Billing"), 15},
            {m_pReference, QStringLiteral("Reference"), 16},
            {m_pUDF, QStringLiteral("Other"), 17}};
}
