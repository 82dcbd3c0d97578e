/*
 * Edits one technician record in a dialog with a sheet of tabbed pages. OnInitDialog creates the
 * pages, loads or blanks the record m_Tech, hands each page a pointer to it and lets the pages
 * show their fields. Nothing goes back until OK: then the entries are checked, the pages copy
 * their fields into the same m_Tech, and SaveTechnician writes it to the tables. A page without a
 * record pointer loads and saves nothing.
 */
#include "CTechnicianEditorDlg.h"

#include "CBSync.h"
#include "Cp1252.h"
#include "Paths.h"
#include "PeopleTables.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <cstdlib>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace qv::overseer {

namespace {

constexpr int kPageWidth = 300, kPageHeight = 150;

// The label sits 2 units lower than the field it names, to line up with the text inside the field:
// a field at y 22 gets its label at y 24.
void AddLabelled(CDialog& page, const QString& caption, int x, int y)
{
    page.AddStatic(caption, x, y + 2, 55, 10);
}

} // namespace

// Pages.

CTechnicianPage::CTechnicianPage(QWidget* parent) : CDialog(parent, kPageWidth, kPageHeight)
{
    // A page lives inside the sheet, not as a window of its own.
    setWindowFlags(Qt::Widget);
}

// Records hold code page 1252 bytes and the widgets hold Unicode, so a text is converted here on
// its way in and by Text on its way out.
void CTechnicianPage::SetText(int id, const std::string& value)
{
    SetDlgItemText(id, FromCp1252(value));
}

std::string CTechnicianPage::Text(int id) const
{
    return ToCp1252(GetDlgItemText(id));
}

CTechnicianIdentificationDlg::CTechnicianIdentificationDlg(QWidget* parent)
    : CTechnicianPage(parent)
{
    setObjectName(QStringLiteral("CTechnicianIdentificationDlg"));
    AddLabelled(*this, QStringLiteral("Location"), 6, 6);
    AddControl<QComboBox>(IDC_LOCATION, 62, 6, 84, 80)->setEditable(true);
    AddLabelled(*this, QStringLiteral("Phone"), 6, 22);
    // SaveFields copies the texts without measuring them; the limits set on these edits are what
    // keep phone, extension, email and comment to 20, 5, 40 and 50 characters.
    AddControl<QLineEdit>(IDC_PHONE, 62, 22, 84, 12)->setMaxLength(20);
    AddLabelled(*this, QStringLiteral("Phone Ext"), 6, 38);
    AddControl<QLineEdit>(IDC_PHONE_EXT, 62, 38, 40, 12)->setMaxLength(5);
    AddLabelled(*this, QStringLiteral("Status"), 6, 54);
    AddControl<QComboBox>(IDC_STATUS, 62, 54, 84, 80);
    AddLabelled(*this, QStringLiteral("Email Address"), 6, 70);
    AddControl<QLineEdit>(IDC_EMAIL, 62, 70, 232, 12)->setMaxLength(40);
    AddLabelled(*this, QStringLiteral("Comment"), 6, 86);
    AddControl<QLineEdit>(IDC_COMMENT, 62, 86, 232, 12)->setMaxLength(50);

    AddLabelled(*this, QStringLiteral("Password"), 152, 6);
    AddControl<CPasswordEdit>(IDC_PASSWORD, 210, 6, 84, 12);
    AddLabelled(*this, QStringLiteral("Security Level"), 152, 22);
    AddControl<QComboBox>(IDC_SECURITY_LEVEL, 210, 22, 84, 80);
    AddLabelled(*this, QStringLiteral("Department"), 152, 38);
    AddControl<QComboBox>(IDC_DEPARTMENT, 210, 38, 84, 80)->setEditable(true);
}

// Needs m_pTech and m_bNew set beforehand, since m_bNew decides both the level shown and how the
// password edit is loaded.
void CTechnicianIdentificationDlg::LoadFields()
{
    if (!m_pTech)
        return;
    const CTechnicianRecord& t = *m_pTech;
    // Technicians cannot change their own security level. The disabled combo still holds its
    // selection, so SaveFields reads the same level back.
    const bool own = qv::os::EqualsIgnoreCase(t.strHelpDeskID, g_szCurTechID);
    EnableItem(IDC_SECURITY_LEVEL, !own);

    auto* location = Item<QComboBox>(IDC_LOCATION);
    FillLocationIdCombo(location, t.strLocation);
    // The stored id stays as it is, also when it is empty or no longer listed.
    location->setEditText(FromCp1252(t.strLocation));
    SetText(IDC_PHONE, t.strPhone);
    SetText(IDC_PHONE_EXT, t.strPhoneExt);
    // Only the first character of the status counts: it picks the entry here, and SaveFields
    // stores the first character of the chosen text.
    FillTechnicianStatusCombo(Item<QComboBox>(IDC_STATUS), t.strStatus.substr(0, 1));
    // The level is not a field of its own but is decoded from the password code. A new record has
    // no code yet and starts at level 1. The value is remembered for SaveFields to compare with
    // and fall back on.
    m_nShownLevel = m_bNew ? 1 : DecodeSecurityLevel(t.strPW);
    FillSecurityLevelCombo(Item<QComboBox>(IDC_SECURITY_LEVEL), std::to_string(m_nShownLevel));
    FillDepartmentCombo(Item<QComboBox>(IDC_DEPARTMENT), t.strDepartment);
    SetText(IDC_EMAIL, t.strEMailAddr);
    SetText(IDC_COMMENT, t.strComment);
    Item<CPasswordEdit>(IDC_PASSWORD)->Load(m_bNew);
}

void CTechnicianIdentificationDlg::SaveFields()
{
    if (!m_pTech)
        return;
    CTechnicianRecord& t = *m_pTech;
    t.strLocation = ToCp1252(Item<QComboBox>(IDC_LOCATION)->currentText());
    t.strPhone = Text(IDC_PHONE);
    t.strPhoneExt = Text(IDC_PHONE_EXT);
    t.strStatus = ToCp1252(Item<QComboBox>(IDC_STATUS)->currentText()).substr(0, 1);

    const auto* levels = Item<QComboBox>(IDC_SECURITY_LEVEL);
    // With no entry selected, currentData would convert to 0 and silently become the level, so the
    // level shown at loading is used instead.
    const int level = levels->currentIndex() >= 0 ? levels->currentData().toInt() : m_nShownLevel;
    // The code carries the level as well as the password, so a change of either goes through this
    // call. It gets the old code and the old level along with the new values.
    t.strPW = EditedPasswordCode(t.strHelpDeskID, Item<CPasswordEdit>(IDC_PASSWORD)->NewPassword(),
                                 t.strPW, level, m_nShownLevel);
    t.strDepartment = ToCp1252(Item<QComboBox>(IDC_DEPARTMENT)->currentText());
    t.strEMailAddr = Text(IDC_EMAIL);
    t.strComment = Text(IDC_COMMENT);
}

// These two combos take only listed entries, so an index below 0 means that nothing is chosen.
// Location and department accept free text and are not checked. The first failure gets the focus,
// and the caller brings the page to the front.
bool CTechnicianIdentificationDlg::ValidateFields()
{
    for (int id : {IDC_STATUS, IDC_SECURITY_LEVEL}) {
        if (Item<QComboBox>(id)->currentIndex() < 0) {
            MessageBeep(MB_ICONEXCLAMATION);
            FocusItem(id);
            return false;
        }
    }
    return true;
}

// The five combos are addressed as IDC_SKILL1 + i here and in both field methods, so their ids
// must be consecutive. Their rows start at y 18, 34, 50, 66 and 82.
CTechnicianSkillDlg::CTechnicianSkillDlg(QWidget* parent) : CTechnicianPage(parent)
{
    setObjectName(QStringLiteral("CTechnicianSkillDlg"));
    auto* group = new QGroupBox(QStringLiteral("Skills"), this);
    Place(group, 6, 4, 288, 100);
    for (int i = 0; i < 5; ++i)
        AddControl<QComboBox>(IDC_SKILL1 + i, 14, 18 + 16 * i, 200, 80)->setEditable(true);
}

void CTechnicianSkillDlg::LoadFields()
{
    if (!m_pTech)
        return;
    for (int i = 0; i < 5; ++i)
        FillCategoryCombo(Item<QComboBox>(IDC_SKILL1 + i),
                          m_pTech->strSkill[static_cast<size_t>(i)]);
}

void CTechnicianSkillDlg::SaveFields()
{
    if (!m_pTech)
        return;
    // The combos are editable, so what is stored is the text as it stands, whether picked from the
    // list or typed.
    for (int i = 0; i < 5; ++i)
        m_pTech->strSkill[static_cast<size_t>(i)]
            = ToCp1252(Item<QComboBox>(IDC_SKILL1 + i)->currentText());
}

CTechnicianUDFDlg::CTechnicianUDFDlg(QWidget* parent) : CTechnicianPage(parent)
{
    setObjectName(QStringLiteral("CTechnicianUDFDlg"));
    CFieldHelper::CreateUDFControls(*this, kSupervisorUdfPage);
}

// The editor starts the pages before it calls LoadFields, which depends on the layout being done
// because it looks at whether the list controls are enabled.
bool CTechnicianUDFDlg::OnInitDialog()
{
    m_FieldHelper.LayoutUDFPage(*this, kUdfKindTechnician);
    return true;
}

void CTechnicianUDFDlg::LoadFields()
{
    if (!m_pTech)
        return;
    auto* list1 = Item<QComboBox>(IDC_LIST1);
    // isEnabledTo looks at the control's state relative to this page only, so a disabled window
    // further up does not keep the list from being filled.
    if (list1 && list1->isEnabledTo(this))
        FillTechnicianUdfList1Combo(list1, m_pTech->udf.UDFL[0]);
    auto* list2 = Item<QComboBox>(IDC_LIST2);
    if (list2 && list2->isEnabledTo(this))
        FillTechnicianUdfList2Combo(list2, m_pTech->udf.UDFL[1]);
    // Comes after the lists are filled, so the combos already have their choices when the values
    // are shown.
    m_FieldHelper.ShowUDFValues(*this, m_pTech->udf);
}

void CTechnicianUDFDlg::SaveFields()
{
    if (m_pTech)
        m_FieldHelper.ReadUDFValues(*this, m_pTech->udf);
}

// Sheet.

CTechnicianEditorSheet::CTechnicianEditorSheet(QWidget* parent) : CEmbeddedSheet(parent)
{
    setObjectName(QStringLiteral("CTechnicianEditorSheet"));
}

// The third page is created only on request, so code that uses m_pUdf has to test it for null. The
// sheet is the parent of the pages and deletes them.
void CTechnicianEditorSheet::AddPages(bool withUdfPage)
{
    m_pIdentification = new CTechnicianIdentificationDlg(this);
    addTab(m_pIdentification, QStringLiteral("Identification"));
    m_pSkills = new CTechnicianSkillDlg(this);
    addTab(m_pSkills, QStringLiteral("Skills"));
    if (withUdfPage) {
        m_pUdf = new CTechnicianUDFDlg(this);
        addTab(m_pUdf, QStringLiteral("Other"));
    }
}

// Dialog.

CTechnicianEditorDlg::CTechnicianEditorDlg(int newFlag, const QString& initialId, QWidget* parent)
    : CDialog(parent, 320, 222), m_nMode(newFlag), m_strInitialId(initialId)
{
    setObjectName(QStringLiteral("CTechnicianEditorDlg"));
    setWindowTitle(QStringLiteral("Technician"));
    AddStatic(QStringLiteral("Technician ID"), 7, 9, 60, 10);
    // Read-only until OnInitDialog opens it for a new technician.
    AddControl<QLineEdit>(IDC_TECH_ID, 70, 7, 50, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("Technician Name"), 7, 25, 60, 10);
    AddControl<QLineEdit>(IDC_TECH_NAME, 70, 23, 150, 12);
    auto* icon = AddControl<QLabel>(IDC_NEW_ICON, 280, 7, 20, 20);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(32, 32));
    // Never shown: it only marks the rectangle over which OnInitDialog places the sheet.
    AddControl<QWidget>(IDC_SHEET_FRAME, 5, 42, 310, 154)->hide();
    AddButton(IDOK, QStringLiteral("OK"), 201, 202, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 261, 202, 54, 14);
}

CTechnicianEditorDlg::~CTechnicianEditorDlg() = default;

// Starts from an empty record so that nothing is left of an earlier one. The record number -1 says
// that it has no place in the table yet, and the initial id is only a proposal that the user can
// overwrite.
void CTechnicianEditorDlg::InitNewRecord()
{
    m_Tech = CTechnicianRecord();
    m_Tech.strPagerType.assign(1, '0');
    m_Tech.bNew = 1;
    m_Tech.bChanged = 0;
    m_Tech.bDeleted = 0;
    m_Tech.nRecNo = -1;
    m_Tech.strHelpDeskID = ToCp1252(m_strInitialId);
}

// The order matters: the pages are created and initialised first, then the record is prepared,
// then the pages receive their pointer to it, and only then are their fields loaded.
bool CTechnicianEditorDlg::OnInitDialog()
{
    m_pSheet = new CTechnicianEditorSheet(this);
    m_pSheet->AddPages(m_FieldHelper.HasAnyUDFLabel(kUdfKindTechnician) != 0);
    m_pSheet->CreateInDialog(this);
    m_pSheet->PlaceOverControl(this, IDC_SHEET_FRAME);
    // The last entry is null when no user-defined field has a label, hence the test inside the
    // loop.
    for (CTechnicianPage* page : std::initializer_list<CTechnicianPage*> {
             m_pSheet->m_pIdentification, m_pSheet->m_pSkills, m_pSheet->m_pUdf})
        if (page)
            page->InitDialog();

    const bool isNew = m_nMode == 1;
    if (isNew) {
        InitNewRecord();
    } else {
        // The constructor does not take the record number, so m_nRecordNo must be set before the
        // dialog opens. The flags are set after loading so that the load cannot replace them.
        g_CBTech().LoadRecord(m_nRecordNo, m_Tech);
        m_Tech.bChanged = 1;
        m_Tech.bNew = 0;
    }
    m_pSheet->m_pIdentification->m_bNew = isNew;
    // The pages share the dialog's own record instead of keeping copies, so what they save is in
    // m_Tech at once.
    for (CTechnicianPage* page : std::initializer_list<CTechnicianPage*> {
             m_pSheet->m_pIdentification, m_pSheet->m_pSkills, m_pSheet->m_pUdf})
        if (page)
            page->m_pTech = &m_Tech;

    auto* id = Item<QLineEdit>(IDC_TECH_ID);
    id->setMaxLength(4);
    Item<QLineEdit>(IDC_TECH_NAME)->setMaxLength(30);
    // An existing technician keeps the id, because the password code and the counter record are
    // both tied to it.
    id->setReadOnly(!isNew);
    SetDlgItemText(IDC_TECH_ID, FromCp1252(m_Tech.strHelpDeskID));
    SetDlgItemText(IDC_TECH_NAME, FromCp1252(m_Tech.strName));
    m_pSheet->m_pIdentification->LoadFields();
    m_pSheet->m_pSkills->LoadFields();
    if (m_pSheet->m_pUdf)
        m_pSheet->m_pUdf->LoadFields();
    m_FieldHelper.ApplyCaptions(this);
    if (isNew)
        FocusItem(IDC_TECH_ID);
    else
        ShowItem(IDC_NEW_ICON, false);
    return true;
}

// Checks in a fixed order, id, duplicate, name, then the identification page, and stops at the
// first failure with the focus on the field to correct.
bool CTechnicianEditorDlg::ValidateEntries()
{
    const std::string id = ToCp1252(GetDlgItemText(IDC_TECH_ID));
    if (id.empty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        FocusItem(IDC_TECH_ID);
        return false;
    }
    // Asked for new technicians only, since an existing one would find its own id in the table.
    if (m_nMode == 1 && g_CBTech().FindID(id)) {
        AfxMessageBox(QStringLiteral("Technician ID already used. Please enter a different one."),
                      MB_ICONINFORMATION);
        FocusItem(IDC_TECH_ID);
        Item<QLineEdit>(IDC_TECH_ID)->selectAll();
        return false;
    }
    if (GetDlgItemText(IDC_TECH_NAME).isEmpty()) {
        MessageBeep(MB_ICONEXCLAMATION);
        FocusItem(IDC_TECH_NAME);
        return false;
    }
    if (!m_pSheet->m_pIdentification->ValidateFields()) {
        // The failing combo may be on a tab that is not in front, where the user would see neither
        // it nor the focus.
        m_pSheet->setCurrentWidget(m_pSheet->m_pIdentification);
        return false;
    }
    return true;
}

// Writes m_Tech as it stands, so the pages must have saved their fields before. A new technician
// goes in with record number -1.
void CTechnicianEditorDlg::SaveTechnician()
{
    g_CBTech().SaveRecord(m_Tech.nRecNo, m_Tech);
    // An existing technician's counter record is there already: the table refuses the second.
    g_CBSync().AddTechRecord(m_Tech.strHelpDeskID);
}

// A failed check returns without closing, so the entries stay on screen for correction.
void CTechnicianEditorDlg::OnOK()
{
    if (!ValidateEntries())
        return;
    // The id must be in the record before the identification page saves, because that page builds
    // the password code from it. Otherwise a new technician's code would be made from the proposed
    // id instead of the one typed.
    m_Tech.strHelpDeskID = ToCp1252(GetDlgItemText(IDC_TECH_ID));
    m_Tech.strName = ToCp1252(GetDlgItemText(IDC_TECH_NAME));
    m_pSheet->m_pIdentification->SaveFields();
    m_pSheet->m_pSkills->SaveFields();
    if (m_pSheet->m_pUdf)
        m_pSheet->m_pUdf->SaveFields();
    SaveTechnician();
    EndDialog(IDOK);
}

} // namespace qv::overseer
