/*
 * Implements the sheet of the technician dialog and its pages, which show and edit one shared
 * technician record through a pointer set by the dialog. LoadFields fills the controls from the
 * record and StoreFields writes them back, so until then changes live in the controls alone.
 * Rights must be given to the Identification page before it loads, and the technician's ID must be
 * current before it stores. The sheet creates the pages and returns them with their tab titles for
 * the dialog to place.
 */
#include "CTechnicianPages.h"

#include "CDeskWindowHelpers.h"
#include "CFlatListCombo.h"
#include "CPasswordEdit.h"
#include "CSearchDlg.h"
#include "Cp1252.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

constexpr int kPageWidth = 456;
constexpr int kPageHeight = 180;
constexpr int kSkillLimit = 50;

// The Identification edits with the technician fields they show: captions at 6, edits at 68.
const RecordEdit<CTechnicianRecord> kEdits[] = {
    {CTechnicianIdentificationDlg::IDC_LOCATION, 2202, "Location", &CTechnicianRecord::strLocation,
     50, 6, 68, 8, 100},
    {CTechnicianIdentificationDlg::IDC_PHONE, 2203, "Phone", &CTechnicianRecord::strPhone, 20, 6,
     68, 26, 100},
    {CTechnicianIdentificationDlg::IDC_PHONE_EXT, 2204, "Phone Ext",
     &CTechnicianRecord::strPhoneExt, 5, 6, 68, 44, 40},
    {CTechnicianIdentificationDlg::IDC_EMAIL, 2215, "Email Address",
     &CTechnicianRecord::strEMailAddr, 40, 6, 68, 80, 200},
    {CTechnicianIdentificationDlg::IDC_COMMENT, 2211, "Comment", &CTechnicianRecord::strComment, 50,
     6, 68, 98, 330},
};
constexpr int kCaptionWidth = 60;

bool IsOwnRecord(const CTechnicianRecord& record)
{
    // Case is ignored, so an ID that differs from the current technician's only in case still
    // counts as the own record.
    return qv::os::EqualsIgnoreCase(record.strHelpDeskID, g_szCurTechID);
}

} // namespace

CTechnicianPage::CTechnicianPage(int templateId, QWidget* parent)
    : CRecordPage(templateId, parent, kPageWidth, kPageHeight)
{ }

// Identification

CTechnicianIdentificationDlg::CTechnicianIdentificationDlg(QWidget* parent)
    : CTechnicianPage(IDD, parent)
{
    setObjectName(QStringLiteral("CTechnicianIdentificationDlg"));
    // The one table drives creating, showing and reading these edits, so a field added to it takes
    // part in all three.
    AddEdits<CTechnicianRecord>(kEdits);
    // A location is picked or cleared with the two buttons, not typed, so the field takes only
    // what the search returned.
    Item<QLineEdit>(IDC_LOCATION)->setReadOnly(true);
    AddButton(IDC_PICK_LOCATION, QStringLiteral("..."), 170, 8, 14, 12);
    auto* clear = AddButton(IDC_CLEAR_LOCATION, QStringLiteral("X"), 186, 8, 14, 12);
    clear->setToolTip(QStringLiteral("Clear"));
    AddStatic(QStringLiteral("Status"), 6, 64, kCaptionWidth, 10, 2205);
    AddControl<QComboBox>(IDC_STATUS, 68, 62, 132, 80);

    AddStatic(QStringLiteral("Password"), 236, 10, kCaptionWidth, 10, 2212);
    AddControl<CPasswordEdit>(IDC_PASSWORD, 298, 8, 80, 12);
    AddStatic(QStringLiteral("Security Level"), 236, 28, kCaptionWidth, 10, 2206);
    AddControl<QComboBox>(IDC_SECURITY_LEVEL, 298, 26, 132, 80);
    AddStatic(QStringLiteral("Department"), 236, 46, kCaptionWidth, 10, 2222);
    AddControl<QComboBox>(IDC_DEPARTMENT, 298, 44, 132, 80);

    connect(Item<QPushButton>(IDC_PICK_LOCATION), &QPushButton::clicked, this,
            [this] { OnPickLocation(); });
    connect(clear, &QPushButton::clicked, this, [this] { OnClearLocation(); });
}

CPasswordEdit* CTechnicianIdentificationDlg::PasswordEdit() const
{
    return Item<CPasswordEdit>(IDC_PASSWORD);
}

void CTechnicianIdentificationDlg::EnableRights(bool passwordEditable, bool levelEditable)
{
    EnableItem(IDC_PASSWORD, passwordEditable);
    EnableItem(IDC_SECURITY_LEVEL, levelEditable);
    // Kept for LoadFields, which fills the level list differently when the level cannot be
    // changed.
    m_bLevelEditable = levelEditable;
}

void CTechnicianIdentificationDlg::LoadFields()
{
    const CTechnicianRecord& t = *m_pTechnician;
    // Nobody changes their own level, whatever EnableRights has allowed before.
    if (IsOwnRecord(t))
        EnableItem(IDC_SECURITY_LEVEL, false);
    ShowEdits<CTechnicianRecord>(kEdits, t);
    EnableItem(IDC_CLEAR_LOCATION, !t.strLocation.empty());
    CDeskWindowHelpers::FillTechnicianStatusCombo(Item<QComboBox>(IDC_STATUS), t.strStatus, 0, 1);
    // For a new technician the level set by the dialog stays, as there is no stored code to
    // decode.
    if (!t.bNew)
        m_nLoadedLevel = CDeskHelpers::DecodeSecurityLevel(t.strPW);
    auto* levels = Item<QComboBox>(IDC_SECURITY_LEVEL);
    const std::string level = std::to_string(m_nLoadedLevel);
    // A level that can be changed is offered from one filling of the list and a fixed one shown
    // from the other. The list for editing may lack the stored level; then nothing is selected and
    // CheckFields asks for a choice.
    if (m_bLevelEditable)
        CDeskWindowHelpers::FillSecurityLevelCombo(levels, level);
    else
        CDeskWindowHelpers::FillSecurityLevelComboAll(levels, level);
    CDeskWindowHelpers::FillDepartmentCombo(Item<QComboBox>(IDC_DEPARTMENT), t.strDepartment);
    PasswordEdit()->Load(t.bNew != 0);
}

void CTechnicianIdentificationDlg::StoreFields()
{
    CTechnicianRecord& t = *m_pTechnician;
    ReadEdits<CTechnicianRecord>(kEdits, t);
    const std::string status = ToCp1252(Item<QComboBox>(IDC_STATUS)->currentText());
    // Only the first character of the shown status is stored: a text Active would give A. With no
    // text the result is empty, as substr from position 0 is valid on an empty string.
    t.strStatus = status.substr(0, 1);
    const auto* levels = Item<QComboBox>(IDC_SECURITY_LEVEL);
    // With nothing selected the loaded level is kept: if 3 was loaded and the list has no current
    // row, 3 goes on, not a 0 from missing data.
    const int level = levels->currentIndex() >= 0 ? levels->currentData().toInt() : m_nLoadedLevel;
    // The new code depends on the ID, the typed password, the old code and both levels, so
    // strHelpDeskID must already hold the header's text; CTechnicianDlg::StoreRecord sees to that.
    t.strPW = EditedPasswordCode(t.strHelpDeskID, PasswordEdit()->NewPassword(), t.strPW, level,
                                 m_nLoadedLevel);
    t.strDepartment = ToCp1252(Item<QComboBox>(IDC_DEPARTMENT)->currentText());
}

int CTechnicianIdentificationDlg::CheckFields()
{
    for (int id : {IDC_STATUS, IDC_SECURITY_LEVEL}) {
        // A level that cannot be changed here is kept as stored, even one the list lacks.
        if (id == IDC_SECURITY_LEVEL && !GetDlgItem(id)->isEnabled())
            continue;
        // An index below 0 means that no entry is chosen. The first such list gets the focus and
        // the check ends with 0, which stops the save.
        if (Item<QComboBox>(id)->currentIndex() < 0) {
            MessageBeep(MB_ICONWARNING);
            FocusItem(id);
            return 0;
        }
    }
    return 1;
}

std::string CTechnicianIdentificationDlg::RunLocationPicker()
{
    CSearchDlg search(2, 0, 0, this);
    // A cancelled search gives an empty ID, which OnPickLocation takes as no choice, so the
    // location shown before stays.
    if (search.DoModal() != IDOK)
        return {};
    return search.m_strLocationID;
}

void CTechnicianIdentificationDlg::OnPickLocation()
{
    const std::string id = RunLocationPicker();
    if (!id.empty())
        TakeLocation(id);
}

void CTechnicianIdentificationDlg::TakeLocation(const std::string& locationId)
{
    SetText(IDC_LOCATION, locationId);
    // SetText puts a location in the field, so from here on there is something to clear.
    EnableItem(IDC_CLEAR_LOCATION, true);
}

void CTechnicianIdentificationDlg::OnClearLocation()
{
    // Only the control is emptied; the record keeps its location until StoreFields, so Cancel
    // loses nothing.
    SetDlgItemText(IDC_LOCATION, QString());
    EnableItem(IDC_CLEAR_LOCATION, false);
}

// Skills

CTechnicianSkillDlg::CTechnicianSkillDlg(QWidget* parent) : CTechnicianPage(IDD, parent)
{
    setObjectName(QStringLiteral("CTechnicianSkillDlg"));
    auto* group = new QGroupBox(QStringLiteral("Skills"), this);
    Place(group, 6, 4, 240, 118);
    int row = 0;
    for (int id : kSkillIds) {
        // The row counter sets the boxes 20 units apart, starting at 20: the second is at 40, the
        // third at 60.
        auto* combo = AddControl<CFlatListCombo>(id, 16, 20 + row++ * 20, 220, 80);
        combo->setEditable(true);
        combo->lineEdit()->setMaxLength(kSkillLimit);
    }
}

void CTechnicianSkillDlg::InitPage()
{
    // Custom captions only: the page keeps its fonts and names in field-name editing mode.
    m_FieldHelper.ApplyCaptions(this);
    // The fonts are applied box by box because the page as a whole does not take them.
    for (int id : kSkillIds)
        Item<CFlatListCombo>(id)->ApplyProfileFont();
}

void CTechnicianSkillDlg::LoadFields()
{
    // Without the right to free-type list items only list entries are taken; a typed text gives
    // way to the stored skill.
    const bool freeType = HasRight(kRightFreeTypeLists);
    // Position i in kSkillIds belongs to strSkill[i], here and in StoreFields, so reordering the
    // IDs would move skills to other slots.
    for (size_t i = 0; i < std::size(kSkillIds); ++i) {
        auto* combo = Item<CFlatListCombo>(kSkillIds[i]);
        const std::string& stored = m_pTechnician->strSkill[i];
        // The stored skill is passed as the text to fall back on, so opening and saving without
        // the right does not lose a skill that is missing from the list.
        combo->SetListOnly(freeType ? 0 : 1, freeType ? QString() : FromCp1252(stored));
        CDeskWindowHelpers::FillCategoryCombo(combo, stored);
        // Set again after the mode and the entries, so the limit of 50 holds whatever those calls
        // did to the edit.
        combo->lineEdit()->setMaxLength(kSkillLimit);
    }
}

void CTechnicianSkillDlg::StoreFields()
{
    // Takes the shown text, not the selected entry, so a typed skill is stored too.
    for (size_t i = 0; i < std::size(kSkillIds); ++i)
        m_pTechnician->strSkill[i] = ToCp1252(Item<QComboBox>(kSkillIds[i])->currentText());
}

// Other

CTechnicianUDFDlg::CTechnicianUDFDlg(QWidget* parent)
    : CRecordUDFPage({IDD, kUdfKindTechnician, "/UDFH",
                      &CDeskWindowHelpers::FillTechnicianUdfList1Combo,
                      &CDeskWindowHelpers::FillTechnicianUdfList2Combo},
                     parent)
{
    setObjectName(QStringLiteral("CTechnicianUDFDlg"));
}

// The sheet

CTechnicianSheet::CTechnicianSheet(QWidget* parent) : CEmbeddedSheet(parent)
{
    setObjectName(QStringLiteral("CTechnicianSheet"));
}

std::vector<CRecordDlg::SheetPage> CTechnicianSheet::AddPages()
{
    m_pIdentification = new CTechnicianIdentificationDlg(this);
    m_pSkills = new CTechnicianSkillDlg(this);
    // m_bOther must be set before this call; changing it later adds no page.
    if (m_bOther)
        m_pUDF = new CTechnicianUDFDlg(this);
    // The entry for Other is returned even when its page was not made, with m_pUDF as it stands,
    // so the receiver must cope with an entry that has no page.
    return {{m_pIdentification, QStringLiteral("Identification"), 18},
            {m_pSkills, QStringLiteral("Skills"), 19},
            {m_pUDF, QStringLiteral("Other"), 20}};
}
