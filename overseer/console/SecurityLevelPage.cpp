/*
 * Shows one security level's name and rights on five tabs and writes changes straight into
 * g_SystemSettings, with no working copy. SecurityRightTable drives the first four tabs:
 * CSecurityTab creates, loads and stores a check box for each row of its tab, and the OnLoad and
 * OnStore hooks then handle rights that hold several option bits. The fifth tab lists the
 * technicians of the level. The page stores a tab when the user leaves it and loads the one
 * entered, and loaded flags on page and tabs make repeated calls harmless.
 */
#include "SecurityLevelPage.h"

#include "CTechniciansDlg.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "PeopleTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

using qv::data::CopyField;
using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace qv::overseer {

// nRight is the index into abRights, so a number must keep its meaning for as long as settings are
// stored. Free rows carry control id -1, not 0, because the loops stop at the first 0. Take the
// control id from the row and do not compute it from the right: right 33 uses 3235 while right 34
// uses 3234. Boxes appear on their tab in table order, which puts right 35 last on tab 2.
const SecurityRight SecurityRightTable[] = {
    {0, 3201, 0, "Execute Supervisor Program"},
    {1, 3202, 0, "Extract Log File"},
    {-1, -1, -1, "Available"},
    {-1, -1, -1, "Available"},
    {4, 3205, 0, "Print Reports"},
    {5, 3206, 1, "Take User Calls"},
    {6, 3207, 1, "Add Tickets"},
    {7, 3208, 1, "Delete Tickets"},
    {8, 3209, 1, "Edit/Add User"},
    {9, 3210, 1, "Delete Users"},
    {10, 3211, 1, "Edit/Add Location"},
    {11, 3212, 1, "Delete Locations"},
    {12, 3213, 1, "Edit/Add Technician"},
    {13, 3214, 1, "Delete Technicians"},
    {14, 3215, 1, "Edit/Add Equipment"},
    {15, 3216, 1, "Delete Equipment"},
    {16, 3217, 1, "Edit/Add Vendors"},
    {17, 3218, 1, "Delete Vendors"},
    {18, 3219, 2, "Change Other Tech's Tickets"},
    {19, 3220, 2, "Change Ticket Date Stamps"},
    {20, 3221, 2, "Change Ticket Classification"},
    {21, 3222, 2, "Edit Classification Lists"},
    {22, 3223, 2, "Edit Ticket User Defined Fields"},
    {23, 3224, 2, "Free-type Pull-down List Items"},
    {24, 3225, 2, "Change ARCHIVE-LOCK on tickets"},
    {25, 3226, 2, "Change PRIVATE on tickets"},
    {-1, -1, -1, "Available"},
    {27, 3228, 2, "Limited to Own Department"},
    {28, 3229, 2, "Can Not See Special Department"},
    {29, 3230, 2, "Can Edit Billing"},
    {30, 3231, 2, "Can Delete Previous Ticket Description"},
    {31, 3232, 2, "Can Edit Equipment History Records"},
    {32, 3233, 3, "Email Data Conditions"},
    {33, 3235, 3, "Can View Escalation Warnings"},
    {34, 3234, 3, "Can Change Templates"},
    {35, 3236, 2, "Can Change Time Spent"},
    {36, 3237, 0, "Run the Training Program"},
    {37, 3238, 0, "Supervise the Training Program"},
    {38, 3239, 0, "Run the Advanced Billing Program"},
    {39, 3240, 0, "Supervise the Advanced Billing Program"},
    {0, 0, 0, ""},
};

namespace {

constexpr int kClassification = 3221, kSpecialDept = 3229, kOwnDept = 3228;
constexpr int kEmailConditions = 3233, kTemplates = 3234;
// The condition boxes of right 32 and their bits: the boxes are not in bit order.
constexpr std::pair<int, uint8_t> kConditions[] = {{3244, 1}, {3246, 2}, {3245, 4}, {3247, 8}};
// The boxes' labels, in the order of their ids from 3244.
constexpr const char* kConditionLabels[] = {"On Ticket Add", "On Ticket Update",
                                            "On Ticket Close", "On Ticket Set Review Date"};
// The position is the bit number in right 34 and the offset from control id 3248, so reordering
// these labels would change what stored bits mean.
constexpr const char* kTemplateLabels[] = {
    "Change Print Templates",        "Change Ticket Add Template",
    "Change Ticket Close Template",  "Change Ticket Update Template",
    "Change Ticket Review Date Template", "Change Send Email Template",
    "Change Print Email Template",   "Edit Email Blast Template"};

bool Checked(const CDialog& d, int id)
{
    return d.IsDlgButtonChecked(id) == BST_CHECKED;
}

} // namespace

// ---- tabs

CSecurityTab::CSecurityTab(int tab, int level, QWidget* parent)
    : CDialog(parent, 270, 200), m_nTab(tab), m_nLevel(level)
{ }

// Returns a reference into the global settings, so an assignment through it takes effect at once.
SecurityLevelRecord& CSecurityTab::Level() const
{
    return g_SystemSettings.aSecurityLevels[m_nLevel];
}

// Stacks the boxes 13 units apart in table order. Level 0 gets disabled boxes, since its rights
// are not open to choice.
bool CSecurityTab::OnInitDialog()
{
    int y = 6;
    for (const SecurityRight* row = SecurityRightTable; row->nControlId; ++row) {
        if (row->nRight < 0 || row->nTab != m_nTab)
            continue;
        auto* box = AddControl<QCheckBox>(row->nControlId, 8, y, 180, 10);
        box->setText(QString::fromLatin1(row->szLabel));
        box->setEnabled(m_nLevel != 0);
        y += 13;
        // Room for the options shown under a box.
        if (row->nControlId == kClassification)
            y += 26;
    }
    return true;
}

// Does nothing while the tab is loaded, so entering it again does not overwrite edits. The boxes
// are set before OnLoad runs, because the hooks decide from them which options to show.
void CSecurityTab::Load()
{
    if (m_bLoaded)
        return;
    m_bLoaded = true;
    for (const SecurityRight* row = SecurityRightTable; row->nControlId; ++row)
        if (row->nRight >= 0 && row->nTab == m_nTab)
            CheckDlgButton(row->nControlId,
                           Level().abRights[row->nRight] ? BST_CHECKED : BST_UNCHECKED);
    OnLoad();
}

// Clears the loaded flag even for a read-only tab, so that the next Load reads the settings again.
// The loop writes plain 0 or 1 first, and OnStore must follow it to replace that value where a
// right holds bits.
void CSecurityTab::Store()
{
    if (!m_bLoaded)
        return;
    m_bLoaded = false;
    if (m_bReadOnly)
        return;
    for (const SecurityRight* row = SecurityRightTable; row->nControlId; ++row)
        if (row->nRight >= 0 && row->nTab == m_nTab)
            Level().abRights[row->nRight] = Checked(*this, row->nControlId) ? 1 : 0;
    OnStore();
}

bool CSecurity3::OnInitDialog()
{
    CSecurityTab::OnInitDialog();
    const auto option = [this](int id, const char* text, int du) {
        auto* box = AddControl<QCheckBox>(id, 22, du, 170, 10);
        box->setText(QString::fromLatin1(text));
        box->setEnabled(m_nLevel != 0);
    };
    // 3221 is the third box of this tab.
    option(IDC_SOLUTION_TREE, "Allow use Solution Tree", 6 + 13 * 3);
    option(IDC_DROP_DOWN, "Allow Select from Drop-Down List", 6 + 13 * 4);
    auto* combo = AddControl<QComboBox>(IDC_DEPARTMENT, 196, 6 + 13 * 10 + 26, 70, 100);
    combo->setEditable(true);
    combo->setEnabled(m_nLevel != 0);
    // Qt emits clicked for user actions but not for setChecked, which is why OnLoad calls
    // UpdateShown itself.
    for (int id : {kClassification, kSpecialDept})
        connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { UpdateShown(); });
    return true;
}

// Hiding a box here does not uncheck it, so kOwnDept keeps its state and is stored even while the
// department list takes its place. For level 0 nothing is hidden and the list is not filled.
void CSecurity3::UpdateShown()
{
    if (m_nLevel == 0)
        return;
    const bool classification = Checked(*this, kClassification);
    ShowItem(IDC_SOLUTION_TREE, classification);
    ShowItem(IDC_DROP_DOWN, classification);
    const bool special = Checked(*this, kSpecialDept);
    ShowItem(kOwnDept, !special);
    ShowItem(IDC_DEPARTMENT, special);
    // The list is filled when it is first needed, with the level's stored department passed along.
    // The empty count marks it as not filled yet, so a later click keeps what the user picked.
    if (special && Item<QComboBox>(IDC_DEPARTMENT)->count() == 0)
        FillDepartmentListCombo(GetDlgItem(IDC_DEPARTMENT),
                                FixedText(g_SystemSettings.aszSpecialDepartments[m_nLevel]), 0, 0);
}

// Bit 1 of right 20 is the solution tree and bit 2 the drop-down list, so 3 checks both. Clearing
// the department list makes UpdateShown fill it again from the current settings.
void CSecurity3::OnLoad()
{
    const uint8_t right20 = Level().abRights[20];
    CheckDlgButton(IDC_SOLUTION_TREE, right20 & 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DROP_DOWN, right20 & 2 ? BST_CHECKED : BST_UNCHECKED);
    Item<QComboBox>(IDC_DEPARTMENT)->clear();
    UpdateShown();
}

// Replaces the 1 that Store wrote for right 20 with the option bits: the drop-down list alone
// gives 2, both give 3. With the main box unchecked, the 0 from Store stands.
void CSecurity3::OnStore()
{
    // Without either option the right is not granted at all.
    if (Checked(*this, kClassification))
        Level().abRights[20] = static_cast<uint8_t>((Checked(*this, IDC_SOLUTION_TREE) ? 1 : 0)
                                                    + (Checked(*this, IDC_DROP_DOWN) ? 2 : 0));
    char(&dept)[11] = g_SystemSettings.aszSpecialDepartments[m_nLevel];
    // The department is erased first, so unchecking its right also removes the stored name.
    std::memset(dept, 0, sizeof dept);
    if (Checked(*this, kSpecialDept)) {
        auto* combo = Item<QComboBox>(IDC_DEPARTMENT);
        // An entry picked from the list is taken whole, while text typed without a match is cut to
        // 9 characters.
        const QString text = combo->currentIndex() >= 0 ? combo->currentText()
                                                        : combo->currentText().left(9);
        CopyField(dept, ToCp1252(text));
    }
}

bool CSecurity4::OnInitDialog()
{
    CSecurityTab::OnInitDialog();
    // Boxes are placed in bit order but labelled by id. The second row is therefore 3246, bit 2,
    // with the label at index 2, "On Ticket Close".
    for (int i = 0; i < 4; ++i) {
        auto* box = AddControl<QCheckBox>(kConditions[i].first, 150, 6 + i * 10, 115, 10);
        box->setText(QString::fromLatin1(kConditionLabels[kConditions[i].first - 3244]));
    }
    auto* print = AddControl<QGroupBox>(3300, 8, 48, 250, 24);
    print->setTitle(QStringLiteral("Techinican Print Templates"));
    auto* email = AddControl<QGroupBox>(3301, 8, 76, 250, 110);
    email->setTitle(QStringLiteral("Techinican Email Templates"));
    // The first box sits alone in the print frame at 58; the other seven run from 88 to 160 inside
    // the e-mail frame.
    for (int i = 0; i < 8; ++i) {
        auto* box = AddControl<QCheckBox>(3248 + i, 16, i == 0 ? 58 : 76 + 12 * i, 200, 10);
        box->setText(QString::fromLatin1(kTemplateLabels[i]));
    }
    // The frames go behind the boxes they surround.
    print->lower();
    email->lower();
    for (int id : {kEmailConditions, kTemplates})
        connect(Item<QCheckBox>(id), &QCheckBox::clicked, this, [this] { UpdateShown(); });
    if (m_nLevel == 0) {
        // Level 0 holds every right but chooses its e-mail conditions like any other.
        EnableItem(kEmailConditions);
        for (int id = 3248; id <= 3255; ++id)
            ShowItem(id, false);
        ShowItem(3300, false);
        ShowItem(3301, false);
    }
    return true;
}

// Options are unchecked as they are hidden, so withdrawing the main right also clears its bits at
// the next store. Level 0 is left out for the templates: their boxes stay hidden there whatever is
// checked, and OnStore does not use them.
void CSecurity4::UpdateShown()
{
    const bool conditions = Checked(*this, kEmailConditions);
    for (const auto& [id, bit] : kConditions) {
        ShowItem(id, conditions);
        if (!conditions)
            CheckDlgButton(id, BST_UNCHECKED);
    }
    const bool templates = m_nLevel != 0 && Checked(*this, kTemplates);
    ShowItem(3300, templates);
    ShowItem(3301, templates);
    for (int id = 3248; id <= 3255; ++id) {
        ShowItem(id, templates);
        if (!templates && m_nLevel != 0)
            CheckDlgButton(id, BST_UNCHECKED);
    }
}

// The option boxes must be set before UpdateShown, which clears them again when their main right
// is not granted.
void CSecurity4::OnLoad()
{
    const uint8_t right32 = Level().abRights[32];
    for (const auto& [id, bit] : kConditions)
        CheckDlgButton(id, right32 & bit ? BST_CHECKED : BST_UNCHECKED);
    const uint8_t right34 = Level().abRights[34];
    for (int i = 0; i < 8; ++i)
        CheckDlgButton(3248 + i, right34 & (1 << i) ? BST_CHECKED : BST_UNCHECKED);
    UpdateShown();
}

// Builds both masks from the option boxes alone, replacing the 0 or 1 from Store. For example, On
// Ticket Add and On Ticket Update give 1 + 4 = 5. A main box checked without any option stores 0,
// so it comes back unchecked at the next load.
void CSecurity4::OnStore()
{
    uint8_t right32 = 0;
    for (const auto& [id, bit] : kConditions)
        if (Checked(*this, id))
            right32 = static_cast<uint8_t>(right32 | bit);
    Level().abRights[32] = right32;
    uint8_t right34 = 0;
    for (int i = 0; i < 8; ++i)
        if (Checked(*this, 3248 + i))
            right34 = static_cast<uint8_t>(right34 | (1 << i));
    // Level 0 holds all eight template bits whatever its hidden boxes say.
    Level().abRights[34] = m_nLevel == 0 ? 255 : right34;
}

CSecurity5::~CSecurity5()
{
    FreeTechList();
}

bool CSecurity5::OnInitDialog()
{
    m_pTechs = AddControl<QTreeWidget>(IDC_TECHS, 6, 6, 258, 170);
    m_pTechs->setRootIsDecorated(false);
    m_pTechs->setSelectionBehavior(QAbstractItemView::SelectRows);
    CTechniciansDlg::InsertColumns(m_pTechs);
    AddStatic(QStringLiteral("These are the technicians who are assigned to this security level"),
              6, 180, 258, 8, IDC_TEXT);
    return true;
}

// Builds the global technician list only when there is none, then shows the rows of this level. If
// no list results, the tree stays empty. No table row has tab 4, so the base class loops do
// nothing for this tab.
void CSecurity5::OnLoad()
{
    if (!g_pTechList) {
        int rows = 0;
        g_CBTech().BuildTechList(rows);
    }
    m_pTechs->clear();
    if (!g_pTechList)
        return;
    for (size_t i = 0; i < g_pTechList->size(); ++i) {
        const TechListRow& t = (*g_pTechList)[i];
        if (t.nSecurityLevel != m_nLevel)
            continue;
        auto* item = new QTreeWidgetItem(m_pTechs);
        // The order must match the columns that CTechniciansDlg::InsertColumns creates; the level
        // number goes into the ninth column separately.
        const std::string_view texts[] = {FixedText(t.szID),       FixedText(t.szName),
                                          FixedText(t.szLocation), FixedText(t.szPhone),
                                          FixedText(t.szExt),      FixedText(t.szStatus),
                                          FixedText(t.szComment),  FixedText(t.szDepartment)};
        for (int c = 0; c < 8; ++c)
            item->setText(c, FromCp1252(texts[c]));
        item->setText(8, QString::number(t.nSecurityLevel));
        // Keeps the row's index in g_pTechList, since the tree skips other levels and its own row
        // numbers differ. The index holds only for the list it was taken from.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
    }
}

// ---- the level page

CSecurityLevelPage::CSecurityLevelPage(int level, QWidget* parent)
    : CSAPrefsSubDlg(150, parent), m_nLevel(std::clamp(level, 0, 9))
{ }

// A lower number means more privilege. A technician at level 3 can view levels 0 to 3 and change 4
// to 9; at level 0 the first test fails and every level is open.
bool CSecurityLevelPage::ReadOnly() const
{
    return g_nCurSecurityLevel > 0 && m_nLevel <= g_nCurSecurityLevel;
}

bool CSecurityLevelPage::OnInitDialog()
{
    AddStatic(QStringLiteral("Level"), 8, 8, 30, 8);
    AddControl<QLineEdit>(IDC_NAME, 40, 6, 100, 12)->setMaxLength(14);
    m_pSheet = AddControl<QTabWidget>(IDC_FRAME, 4, 24, 284, 236);
    // The order fixes both the captions below and the index that the tab widget reports. addTab
    // later makes the widget the parent of each tab, so Qt deletes them with it.
    m_tabs = {new CSecurity1(m_nLevel), new CSecurity2(m_nLevel), new CSecurity3(m_nLevel),
              new CSecurity4(m_nLevel), new CSecurity5(m_nLevel)};
    const char* captions[] = {"Program Access", "Basic Functions", "Advanced", "Email Functions",
                              "Technician List"};
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        m_tabs[i]->InitDialog();
        m_tabs[i]->m_bReadOnly = ReadOnly();
        m_pSheet->addTab(m_tabs[i], QString::fromLatin1(captions[i]));
    }
    if (ReadOnly()) {
        GetDlgItem(IDC_NAME)->setEnabled(false);
        // The technician list is left enabled, so it can still be scrolled on a read-only page.
        for (size_t i = 0; i < 4; ++i)
            m_tabs[i]->setEnabled(false);
    }
    m_pSheet->setCurrentIndex(0);
    m_nActive = 0;
    // Connected only after the tabs are added and the first is selected, because adding the first
    // tab already emits currentChanged. The old tab is stored before the new one is loaded, so the
    // new one reads settings that include the edits just made.
    connect(m_pSheet, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_nActive >= 0)
            m_tabs[static_cast<size_t>(m_nActive)]->Store();
        m_nActive = index;
        if (index >= 0)
            m_tabs[static_cast<size_t>(index)]->Load();
    });
    // The flag has to be set before the dialog is initialised; later changes have no effect.
    if (m_bLoadAtInit)
        LoadPage({});
    return true;
}

// Loads all five tabs, not just the visible one. A second call before StorePage returns early and
// keeps the edits.
int CSecurityLevelPage::LoadPage(const QString& /*topic*/)
{
    if (m_bLoaded)
        return 1;
    m_bLoaded = true;
    SetDlgItemText(IDC_NAME,
                   FromCp1252(FixedText(g_SystemSettings.aSecurityLevels[m_nLevel].szName)));
    for (int i = 4; i >= 0; --i)
        m_tabs[static_cast<size_t>(i)]->Load();
    return 1;
}

// Tabs that were already stored when the user left them skip this Store, as their loaded flag is
// clear. On a read-only page the calls still matter, because they reset those flags for the next
// load.
int CSecurityLevelPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    for (int i = 4; i >= 0; --i)
        m_tabs[static_cast<size_t>(i)]->Store();
    // The technician's own level and more privileged ones are shown, never changed.
    if (ReadOnly())
        return 1;
    SecurityLevelRecord& level = g_SystemSettings.aSecurityLevels[m_nLevel];
    QString name = GetDlgItemText(IDC_NAME).left(13);
    // An emptied name becomes the level's default, such as "Level 4", so neither the record nor
    // the caption is left blank.
    if (name.isEmpty())
        name = QStringLiteral("Level %1").arg(m_nLevel);
    std::memset(level.szName, 0, sizeof level.szName);
    CopyField(level.szName, ToCp1252(name));
    std::memset(m_szCaption, 0, sizeof m_szCaption);
    CopyField(m_szCaption, ToCp1252(name));
    return 1;
}

void CSecurityLevelPage::OnPageHelp()
{
    ShowHelp(this, 12041, QStringLiteral("lHelp_SUPER_SecOpt"));
}

} // namespace qv::overseer
