/*
 * Collects search criteria in a form and shows the matching view in a temporary tab. The
 * constructor lays out the controls, and OnInitDialog fills the lists and hides what the settings
 * or rights rule out. OnOK resets the shared g_QuickFind state, copies each given criterion into
 * it and only then has the main view load. The solution tree is a second way to fill the four
 * classification lists. Text passes between Qt's Unicode and the program's Windows-1252 fields on
 * the way in and out.
 */
#include "CQuickFindDlg.h"

#include "CQvdeskView.h"
#include "CSolutionTreeDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "QuickFind.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cstring>

namespace {

// The Limited to Own Department right.
constexpr int kRightOwnDepartment = 27;

QComboBox* AddCombo(CDialog& dialog, int id, int x, int y, bool editable)
{
    auto* combo = dialog.AddControl<QComboBox>(id, x, y, 120, 120);
    combo->setEditable(editable);
    // Keeps typed text from being added to the list as a new item when Enter is pressed.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// A typed or chosen value: "* Don't care *" and nothing mean no criterion.
std::string Criterion(std::string text, size_t limit)
{
    // Compared before the cut: a limit of 10 would leave "* Don't ca", which no longer matches and
    // would become a real criterion.
    if (text == kDontCareItem)
        return {};
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

} // namespace

CQuickFindDlg::CQuickFindDlg(QWidget* parent) : CDialog(parent, 270, 214)
{
    setObjectName(QStringLiteral("QuickFindDlg"));
    setWindowTitle(QStringLiteral("Quick Find"));
    const struct
    {
        const char* label;
        int id;
        bool editable;
    } combos[] = {
        {"Category", IDC_QF_CATEGORY, true},     {"Product", IDC_QF_PRODUCT, true},
        {"Symptom", IDC_QF_SYMPTOM, true},       {"Resolution Code", IDC_QF_RESOLUTION, true},
        {"Department", IDC_QF_DEPARTMENT, true}, {"Assign To", IDC_QF_ASSIGN_TO, true},
        {"Priority", IDC_QF_PRIORITY, false},    {"Status", IDC_QF_STATUS, false},
    };
    // Rows are 16 units apart. The eight lists start at 7 and leave y at 135 for the equipment
    // rows; the last row lands at 199 in a dialog 214 high.
    int y = 7;
    for (const auto& c : combos) {
        // The Department label has an id of its own so that OnInitDialog can hide it together with
        // its list.
        AddStatic(QString::fromLatin1(c.label), 7, y + 2, 80, 8,
                  c.id == IDC_QF_DEPARTMENT ? IDC_QF_DEPARTMENT_LABEL : IDC_STATIC);
        AddCombo(*this, c.id, 90, y, c.editable);
        y += 16;
    }
    AddButton(IDC_QF_SOLUTION_TREE, QStringLiteral("Tree"), 215, 7, 48, 14);
    AddStatic(QStringLiteral("Equip ID"), 7, y + 2, 80, 8);
    AddControl<QLineEdit>(IDC_QF_EQUIP_ID, 90, y, 120, 12)->setMaxLength(30);
    y += 16;
    AddStatic(QStringLiteral("Equipment Type"), 7, y + 2, 80, 8);
    AddCombo(*this, IDC_QF_EQUIP_TYPE, 90, y, true);
    y += 16;
    AddStatic(QStringLiteral("Component ID"), 7, y + 2, 80, 8);
    AddControl<QLineEdit>(IDC_QF_COMP_ID, 90, y, 120, 12)->setMaxLength(10);
    y += 16;
    AddStatic(QStringLiteral("Component Serial Number"), 7, y + 2, 80, 8);
    AddControl<QLineEdit>(IDC_QF_COMP_SERIAL, 90, y, 120, 12)->setMaxLength(20);
    y += 16;
    AddStatic(QStringLiteral("Component Type"), 7, y + 2, 80, 8);
    AddCombo(*this, IDC_QF_COMP_TYPE, 90, y, true);
    AddButton(IDOK, QStringLiteral("OK"), 215, 150, 48, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 215, 168, 48, 14);
    AddButton(IDC_QF_HELP, QStringLiteral("Help"), 215, 186, 48, 14);
    for (int id : {IDC_QF_SOLUTION_TREE, IDC_QF_HELP})
        connect(Item<QPushButton>(id), &QPushButton::clicked, this, [this, id] { OnCommand(id); });
}

bool CQuickFindDlg::OnInitDialog()
{
    if (!g_SystemSettings.bUseSolutionTree) {
        EnableItem(IDC_QF_SOLUTION_TREE, false);
        ShowItem(IDC_QF_SOLUTION_TREE, false);
    }
    // Both the system setting and the right are needed for the restriction. Disabling matters as
    // well as hiding, because OnOK tests isEnabled to decide whether the list counts. The list is
    // then left unfilled.
    if (g_SystemSettings.bDepartmentRestriction == 1 && HasRight(kRightOwnDepartment)) {
        for (int id : {IDC_QF_DEPARTMENT, IDC_QF_DEPARTMENT_LABEL}) {
            EnableItem(id, false);
            ShowItem(id, false);
        }
    } else {
        FillListCombo(kPickDepartments, Item<QComboBox>(IDC_QF_DEPARTMENT), "", 1, 0);
    }
    FillCategoryCombo(Item<QComboBox>(IDC_QF_CATEGORY), "", 1);
    FillProductCombo(Item<QComboBox>(IDC_QF_PRODUCT), "", 1);
    FillSymptomCombo(Item<QComboBox>(IDC_QF_SYMPTOM), "", 1);
    FillResolutionCodeCombo(Item<QComboBox>(IDC_QF_RESOLUTION), "", 1);
    FillTechnicianCombo(Item<QComboBox>(IDC_QF_ASSIGN_TO), "", 0, 0, 1, 1, 0);
    FillPriorityCombo(Item<QComboBox>(IDC_QF_PRIORITY), "", 1);
    FillTicketStatusCombo(Item<QComboBox>(IDC_QF_STATUS), "", 1);
    FillEquipmentTypeCombo(Item<QComboBox>(IDC_QF_EQUIP_TYPE), "", 1);
    FillComponentTypeCombo(Item<QComboBox>(IDC_QF_COMP_TYPE), "", 1);
    // Selects the first entry of every filled list; an empty one, such as a restricted Department,
    // keeps no selection.
    for (QComboBox* combo : findChildren<QComboBox*>())
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    // The limits hold for typed text only: "* Don't care *" is longer than a department.
    const struct
    {
        int id;
        int limit;
    } limits[] = {{IDC_QF_DEPARTMENT, 10}, {IDC_QF_EQUIP_TYPE, 30}, {IDC_QF_COMP_TYPE, 20}};
    // Only lists with an edit line are limited. The maximum length goes to 32767, Qt's default, so
    // that a chosen entry is not cut, while the validator stops typing past the limit: Department
    // gets the pattern ".{0,10}". The list owns its validator.
    for (const auto& l : limits)
        if (auto* combo = Item<QComboBox>(l.id); combo && combo->lineEdit()) {
            combo->lineEdit()->setMaxLength(32767);
            combo->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral(".{0,%1}").arg(l.limit)), combo));
        }
    return true;
}

// Reads the item at the current index, not the edit line, so text typed over a selected item is
// not seen here. Empty when nothing is selected.
std::string CQuickFindDlg::GetComboSelText(int id) const
{
    const auto* combo = Item<QComboBox>(id);
    if (!combo || combo->currentIndex() < 0)
        return {};
    return qv::os::ToCp1252(combo->itemText(combo->currentIndex()));
}

void CQuickFindDlg::OnOK()
{
    // Must come first: a criterion that is skipped below writes nothing and relies on the reset
    // state.
    ResetQuickFind();
    QuickFindState& qf = g_QuickFind;
    // Stores only the first character of the chosen item, so an item starting with "O" gives "O".
    // The target needs room for two bytes.
    const auto code = [this](int id, char* out) {
        const std::string text = GetComboSelText(id);
        if (!text.empty() && text != kDontCareItem) {
            out[0] = text[0];
            out[1] = '\0';
        }
    };
    code(IDC_QF_STATUS, qf.szStatus);
    code(IDC_QF_PRIORITY, qf.szPriority);
    const struct
    {
        int id;
        char* out;
        size_t limit;
    } texts[] = {
        {IDC_QF_CATEGORY, qf.szCategory, 50},    {IDC_QF_COMP_TYPE, qf.szCompType, 20},
        {IDC_QF_EQUIP_TYPE, qf.szEquipType, 30}, {IDC_QF_DEPARTMENT, qf.szDepartment, 10},
        {IDC_QF_PRODUCT, qf.szProduct, 50},      {IDC_QF_SYMPTOM, qf.szSymptom, 50},
        {IDC_QF_RESOLUTION, qf.szResCode, 50},
    };
    for (const auto& t : texts) {
        // A hidden Department list (limited to the own department) gives no criterion.
        QWidget* combo = GetDlgItem(t.id);
        // Criterion never returns more than the limit, so each target must hold limit + 1 bytes
        // for strcpy. Typed text counts here, unlike in GetComboSelText.
        if (combo && combo->isEnabled())
            std::strcpy(t.out, Criterion(GetComboText(combo, t.limit), t.limit).c_str());
    }
    // The assignee: the id in front of the name, "****" for nobody.
    const std::string assignee = GetComboSelText(IDC_QF_ASSIGN_TO);
    // Tested before the general "* " check, which would otherwise skip this entry along with the
    // other starred ones that set no assignee.
    if (assignee == "* Unassigned *") {
        qv::data::CopyField(qf.szAssignTo, "****");
    } else if (!assignee.empty() && assignee.rfind("* ", 0) != 0) {
        // The id ends at the first blank within the first six characters: "JDOE Smith" gives 4, so
        // "JDOE" is stored.
        const size_t end = assignee.substr(0, 6).find_first_of(" \t");
        qv::data::CopyField(qf.szAssignTo, assignee.substr(0, end));
    }
    const struct
    {
        int id;
        char* out;
        size_t limit;
    } edits[] = {{IDC_QF_EQUIP_ID, qf.szEquipNr, 30},
                 {IDC_QF_COMP_ID, qf.szCompID, 10},
                 {IDC_QF_COMP_SERIAL, qf.szCompSerNo, 20}};
    for (const auto& e : edits) {
        std::string text = qv::os::ToCp1252(GetDlgItemText(e.id));
        // Cut after the conversion, when one character is one byte, so the limit counts bytes and
        // the copy needs limit + 1.
        text.resize(std::min(text.size(), e.limit));
        std::strcpy(e.out, text.c_str());
    }
    if (g_pMainView && g_pTechProfile) {
        // A reference, so the first standard view slot of the profile itself is renamed and
        // changed, not a copy.
        ViewTreeEntry& entry = g_pTechProfile->aStandardViews[0];
        qv::data::CopyField(entry.szName, "Quick Find");
        entry.szDescription[0] = '\0';
        entry.nState = 2;
        // The list mode and record kind complete the search state, which is why they are set
        // before the view loads. Without a main view or profile they stay unset, and the dialog
        // still closes with OK.
        qf.nListMode = 4;
        qf.nRecordKind = 0;
        g_pMainView->LoadView(entry, 1, nullptr, 1);
        if (CViewTabCtrl* tabs = g_pMainView->Tabs()) {
            tabs->InsertTemporaryTab(QString::fromLatin1(entry.szName));
            tabs->MarkTemporaryCurrent();
        }
    }
    EndDialog(IDOK);
}

bool CQuickFindDlg::OnCommand(int id)
{
    switch (id) {
    case IDC_QF_HELP:
        OnHelp();
        return true;
    case IDC_QF_SOLUTION_TREE:
        OnSolutionTree();
        return true;
    default:
        return CDialog::OnCommand(id);
    }
}

void CQuickFindDlg::OnHelp()
{
    ShowHelpTopic(this, kHelpContext, 104);
}

void CQuickFindDlg::OnSolutionTree()
{
    CSolutionTreeDlg tree(this);
    // Lets the user hand a classification back; the frame's own Solution Tree command leaves this
    // off and only browses.
    tree.m_Exchange.bPasteAllowed = 1;
    tree.DoModal();
    // Closing the tree without taking a classification leaves all four lists as they were.
    if (!tree.m_Exchange.bClassificationTaken)
        return;
    // The names point into the tree dialog's exchange record, which lives until this function
    // returns.
    const std::pair<int, const char*> lists[] = {
        {IDC_QF_CATEGORY, tree.m_Exchange.szCategory},
        {IDC_QF_PRODUCT, tree.m_Exchange.szProduct},
        {IDC_QF_SYMPTOM, tree.m_Exchange.szSymptom},
        {IDC_QF_RESOLUTION, tree.m_Exchange.szResCode},
    };
    for (const auto& [id, name] : lists) {
        auto* combo = Item<QComboBox>(id);
        // MatchFixedString compares whole strings and ignores case, so a name that differs only in
        // case still selects the list's own entry.
        const int at = combo->findText(qv::os::FromCp1252(name), Qt::MatchFixedString);
        // A name missing from the list is put into the edit line as if typed, and OnOK then takes
        // it as a criterion.
        if (at >= 0)
            combo->setCurrentIndex(at);
        else if (combo->isEditable())
            combo->setEditText(qv::os::FromCp1252(name));
    }
}
