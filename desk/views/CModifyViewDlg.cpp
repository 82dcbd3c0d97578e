/*
 * Edits the working copy g_pEditViewDef: which tickets the view selects, its name and its
 * description. SetControls turns the record's flags into button states, and OnOK turns the button
 * states back into flags. Most clicks change only the controls until OK, but choosing the filtered
 * type, the filter and appearance dialogs and Reset write to the record at once. A filtered view
 * selects by its filter alone, so its assigned-to and status groups are set to "all" and disabled.
 * OnInitDialog refuses to run without the record, and the handlers rely on that.
 */
#include "CModifyViewDlg.h"

#include "CEditFilterDlg.h"
#include "CViewDefFile.h"
#include "CViewFontsColorsDlg.h"
#include "Cp1252.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <cstring>

namespace {

// Ties a button to the record flag it stands for, so that loops can copy states in both directions
// through view.*b.flag.
struct FlagButton
{
    int id;
    uint8_t CViewDef::*flag;
};

// The order matters twice: the constructor pairs these entries with its captions by position, and
// SetControls lets the last set flag win.
constexpr FlagButton kSearchTypes[] = {
    {CModifyViewDlg::IDC_SEARCH_ALL, &CViewDef::bSearchAll},
    {CModifyViewDlg::IDC_HIGH_PRIORITY, &CViewDef::bHighPriority},
    {CModifyViewDlg::IDC_DUE_REVIEW, &CViewDef::bDueReview},
    {CModifyViewDlg::IDC_FILTERED, &CViewDef::bFiltered},
    {CModifyViewDlg::IDC_ACTION_DUE, &CViewDef::bActionDue},
    {CModifyViewDlg::IDC_FLAGGED, &CViewDef::bFlagged},
};
// In the order of the constructor's captions, as with the search types.
constexpr FlagButton kStatuses[] = {
    {CModifyViewDlg::IDC_STATUS_ALL, &CViewDef::bStatusAll},
    {CModifyViewDlg::IDC_STATUS_OPEN, &CViewDef::bStatusOpen},
    {CModifyViewDlg::IDC_STATUS_CLOSED, &CViewDef::bStatusClosed},
};
// Unlike the two tables above these are check boxes, and several can be set together. The "all"
// flag has no entry because it belongs to a radio button and is stored separately.
constexpr FlagButton kAssignedBoxes[] = {
    {CModifyViewDlg::IDC_ASSIGNED_MINE, &CViewDef::bAssignedMine},
    {CModifyViewDlg::IDC_ASSIGNED_DEPT, &CViewDef::bAssignedDept},
    {CModifyViewDlg::IDC_ASSIGNED_NONE, &CViewDef::bAssignedNone},
};

// Every assigned-to and status flag cleared, then "all" for both groups.
void ResetSelection(CViewDef& view)
{
    view.bAssignedMine = view.bAssignedDept = view.bAssignedNone = view.bMineOrUnassigned = 0;
    view.bStatusOpen = view.bStatusClosed = 0;
    view.bStatusAll = view.bAssignedAll = 1;
}

} // namespace

CModifyViewDlg::CModifyViewDlg(QWidget* parent) : CDialog(parent, 300, 236)
{
    setWindowTitle(QStringLiteral("Modify View"));
    setObjectName(QStringLiteral("ModifyViewDlg"));
    AddStatic(QStringLiteral("View Name"), 7, 9, 60, 8, IDC_NAME_LABEL);
    AddControl<QLineEdit>(IDC_NAME, 70, 7, 130, 12)->setMaxLength(30);
    AddStatic(QStringLiteral("View File Name"), 7, 25, 60, 8, IDC_FILE_NAME_LABEL);
    AddControl<QLineEdit>(IDC_FILE_NAME, 70, 23, 80, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("Description"), 7, 41, 60, 8, IDC_DESCRIPTION_LABEL);
    AddControl<QLineEdit>(IDC_DESCRIPTION, 70, 39, 223, 12)->setMaxLength(70);

    auto radio = [this](int id, const char* text, int x, int y, QWidget* group) {
        auto* button = AddControl<QRadioButton>(id, x, y, 100, 10);
        button->setText(QString::fromLatin1(text));
        // With exclusivity off, Qt lets a click on a checked radio button uncheck it. The click
        // handlers below set the chosen button again, so a group never ends up empty that way.
        button->setAutoExclusive(false);
        (void)group;
        return button;
    };
    auto* search = AddControl<QGroupBox>(IDC_STATIC, 7, 56, 140, 100);
    search->setTitle(QStringLiteral("Search Type"));
    const char* searchTexts[]
        = {"All", "High Priority", "Due Review Date", "Filtered", "Action Due", "Flagged Tickets"};
    // The rows are 12 units apart, from 68 for the first to 128 for the sixth.
    for (int i = 0; i < 6; ++i)
        radio(kSearchTypes[i].id, searchTexts[i], 14, 68 + 12 * i, search);
    AddButton(IDC_CHANGE_FILTER, QStringLiteral("Change Filter"), 14, 140, 60, 12);
    AddStatic(QStringLiteral("Filters are set"), 80, 142, 64, 8, IDC_FILTERS_SET);

    auto* assigned = AddControl<QGroupBox>(IDC_STATIC, 153, 56, 140, 68);
    assigned->setTitle(QStringLiteral("Assigned To"));
    radio(IDC_ASSIGNED_ALL, "All", 160, 68, assigned);
    radio(IDC_ASSIGNED_SOME, "Some", 160, 80, assigned);
    // This box and the department box get their captions in OnInitDialog, from the current
    // technician and department.
    AddControl<QCheckBox>(IDC_ASSIGNED_MINE, 172, 92, 100, 10);
    AddControl<QCheckBox>(IDC_ASSIGNED_NONE, 172, 102, 100, 10)->setText(QStringLiteral("Unassigned"));
    AddControl<QCheckBox>(IDC_ASSIGNED_DEPT, 172, 112, 100, 10);

    auto* status = AddControl<QGroupBox>(IDC_STATIC, 153, 128, 140, 50);
    status->setTitle(QStringLiteral("Ticket Status"));
    const char* statusTexts[] = {"All", "Open", "Closed"};
    for (int i = 0; i < 3; ++i)
        radio(kStatuses[i].id, statusTexts[i], 160, 140 + 12 * i, status);
    AddControl<QCheckBox>(IDC_AUTO_REFRESH, 7, 162, 100, 10)->setText(QStringLiteral("Auto Refresh"));

    AddButton(IDC_APPEARANCE, QStringLiteral("Appearance"), 7, 190, 60, 14);
    AddButton(IDC_RESET, QStringLiteral("Reset"), 72, 190, 50, 14);
    AddButton(IDOK, QStringLiteral("OK"), 133, 215, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 188, 215, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 243, 215, 50, 14);

    // Radio groups by hand: the buttons share one parent, so Qt's exclusivity would span them.
    const auto exclusive = [this](std::initializer_list<int> ids, int chosen) {
        for (int id : ids)
            CheckDlgButton(id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
    };
    for (const FlagButton& b : kSearchTypes)
        connect(Item<QRadioButton>(b.id), &QRadioButton::clicked, this, [this, exclusive, b] {
            // The buttons are settled first, because OnFiltered reads the state of the filtered
            // button.
            exclusive({IDC_SEARCH_ALL, IDC_HIGH_PRIORITY, IDC_DUE_REVIEW, IDC_FILTERED,
                       IDC_ACTION_DUE, IDC_FLAGGED},
                      b.id);
            if (b.id == IDC_FILTERED)
                OnFiltered();
            else
                OnOtherSearchType();
        });
    for (const FlagButton& b : kStatuses)
        connect(Item<QRadioButton>(b.id), &QRadioButton::clicked, this, [exclusive, b] {
            exclusive({IDC_STATUS_ALL, IDC_STATUS_OPEN, IDC_STATUS_CLOSED}, b.id);
        });
    connect(Item<QRadioButton>(IDC_ASSIGNED_ALL), &QRadioButton::clicked, this, [this, exclusive] {
        exclusive({IDC_ASSIGNED_ALL, IDC_ASSIGNED_SOME}, IDC_ASSIGNED_ALL);
        OnAssignedAll();
    });
    connect(Item<QRadioButton>(IDC_ASSIGNED_SOME), &QRadioButton::clicked, this, [this, exclusive] {
        exclusive({IDC_ASSIGNED_ALL, IDC_ASSIGNED_SOME}, IDC_ASSIGNED_SOME);
        OnAssignedSome();
    });
    connect(Item<QPushButton>(IDC_CHANGE_FILTER), &QPushButton::clicked, this,
            [this] { OnChangeFilter(); });
    connect(Item<QPushButton>(IDC_APPEARANCE), &QPushButton::clicked, this,
            [this] { OnAppearance(); });
    connect(Item<QPushButton>(IDC_RESET), &QPushButton::clicked, this, [this] { OnReset(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

// False when the current technician has no department, in which case the department box is
// normally not offered.
bool CModifyViewDlg::HasDepartment() const
{
    return g_szCurDept[0] != '\0';
}

// Shows or hides the boxes under "Some". Hiding also unchecks them, so that OnOK stores no flag
// from a box the user cannot see. Showing leaves their checks as they are.
void CModifyViewDlg::ShowAssignedBoxes(bool show)
{
    for (const FlagButton& b : kAssignedBoxes) {
        const bool visible = show && (b.id != IDC_ASSIGNED_DEPT || HasDepartment());
        if (!show)
            CheckDlgButton(b.id, BST_UNCHECKED);
        ShowItem(b.id, visible);
        EnableItem(b.id, visible);
    }
}

// Switches between selecting by the controls and selecting by a filter: the assigned-to and status
// controls are enabled exactly when the Change Filter button is hidden.
void CModifyViewDlg::EnableSelection(bool enable)
{
    for (int id : {int(IDC_ASSIGNED_ALL), int(IDC_ASSIGNED_SOME), int(IDC_STATUS_ALL),
                   int(IDC_STATUS_OPEN), int(IDC_STATUS_CLOSED)})
        EnableItem(id, enable);
    // A hidden box must not become enabled. isHidden tells whether the box itself was hidden, and
    // so also works while the dialog is not yet on screen, when isVisible would be false for each
    // of them.
    for (const FlagButton& b : kAssignedBoxes)
        EnableItem(b.id, enable && !GetDlgItem(b.id)->isHidden());
    ShowItem(IDC_CHANGE_FILTER, !enable);
}

void CModifyViewDlg::ShowFiltersSet()
{
    ShowItem(IDC_FILTERS_SET, g_pEditViewDef && g_pEditViewDef->filter.bFilterSet != 0);
}

// Sets the buttons from the record's flags, so changes to the flags must be made before the call.
// It does not enable or disable the groups for a filtered view; callers follow it with
// EnableSelection, which needs the boxes already shown or hidden.
void CModifyViewDlg::SetControls()
{
    CViewDef& view = *g_pEditViewDef;
    // Should several flags be set, the last one in the table wins: with both bSearchAll and
    // bFiltered set, Filtered is checked. With none set the id stays 0, which matches no button,
    // and the group is left blank.
    int searchType = 0;
    for (const FlagButton& b : kSearchTypes)
        if (view.*b.flag)
            searchType = b.id;
    for (const FlagButton& b : kSearchTypes)
        CheckDlgButton(b.id, b.id == searchType ? BST_CHECKED : BST_UNCHECKED);
    // The older combined flag means both of the separate ones.
    if (view.bMineOrUnassigned) {
        // Cleared here because OnOK does not write this flag; left set, it would outlive the
        // user's unchecking of the two boxes.
        view.bMineOrUnassigned = 0;
        view.bAssignedMine = view.bAssignedNone = 1;
    }
    // The three flags decide between "All" and "Some"; bAssignedAll is not consulted.
    const bool some = view.bAssignedMine || view.bAssignedDept || view.bAssignedNone;
    CheckDlgButton(IDC_ASSIGNED_ALL, some ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(IDC_ASSIGNED_SOME, some ? BST_CHECKED : BST_UNCHECKED);
    // Comes before the checks are set, since hiding the boxes clears them, and before the
    // department box is brought back below.
    ShowAssignedBoxes(some);
    for (const FlagButton& b : kAssignedBoxes)
        CheckDlgButton(b.id, some && view.*b.flag ? BST_CHECKED : BST_UNCHECKED);
    if (view.bAssignedDept && !HasDepartment()) {
        // A department flag from another technician's view stays visible so it can be cleared.
        ShowItem(IDC_ASSIGNED_DEPT, true);
        EnableItem(IDC_ASSIGNED_DEPT, true);
    }
    int status = 0;
    for (const FlagButton& b : kStatuses)
        if (view.*b.flag)
            status = b.id;
    for (const FlagButton& b : kStatuses)
        CheckDlgButton(b.id, b.id == status ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AUTO_REFRESH, view.bAutoRefresh ? BST_CHECKED : BST_UNCHECKED);
}

bool CModifyViewDlg::OnInitDialog()
{
    if (!g_pEditViewDef)
        return false;
    CViewDef& view = *g_pEditViewDef;
    // For a new view the name, description and file name are hidden, though their texts are still
    // filled in below.
    for (int id : {int(IDC_NAME), int(IDC_NAME_LABEL), int(IDC_DESCRIPTION),
                   int(IDC_DESCRIPTION_LABEL), int(IDC_FILE_NAME), int(IDC_FILE_NAME_LABEL)})
        ShowItem(id, !m_bNewView);
    SetDlgItemText(IDC_FILE_NAME, qv::os::FromCp1252(view.szFileName));
    SetDlgItemText(IDC_ASSIGNED_MINE, qv::os::FromCp1252(g_szCurTechID));
    SetDlgItemText(IDC_ASSIGNED_DEPT, HasDepartment() ? qv::os::FromCp1252(g_szCurDept)
                                                      : QStringLiteral("Department"));
    // A filtered view may still carry assigned-to or status flags. They are dropped from the
    // record here, as their controls will be disabled.
    if (view.bFiltered)
        ResetSelection(view);
    SetControls();
    EnableSelection(!view.bFiltered);
    SetDlgItemText(IDC_NAME, qv::os::FromCp1252(view.szName));
    SetDlgItemText(IDC_DESCRIPTION, qv::os::FromCp1252(view.szDescription));
    ShowFiltersSet();
    // Reset is offered just for existing views numbered 900 to 906, the ones OnReset passes to
    // BuildStandardView.
    ShowItem(IDC_RESET, !m_bNewView && view.nViewNumber >= 900 && view.nViewNumber <= 906);
    FocusItem(IDOK);
    // Centres the dialog on its parent's window. With the parent's centre at (500, 400) and a
    // dialog of 300 by 200 pixels, whose own centre is (149, 99), the corner goes to (351, 301).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return true;
}

// Writes the filtered choice straight into the record, replacing the earlier search type and
// setting assigned-to and status back to "all". The button must be read before SetControls, which
// sets it anew from the record.
void CModifyViewDlg::OnFiltered()
{
    CViewDef& view = *g_pEditViewDef;
    const bool filtered = IsDlgButtonChecked(IDC_FILTERED) == BST_CHECKED;
    for (const FlagButton& b : kSearchTypes)
        view.*b.flag = 0;
    ResetSelection(view);
    view.bFiltered = filtered ? 1 : 0;
    SetControls();
    EnableSelection(!filtered);
    ShowFiltersSet();
}

// The record keeps its old search type until OK; only the controls are released here.
void CModifyViewDlg::OnOtherSearchType()
{
    EnableSelection(true);
}

void CModifyViewDlg::OnAssignedAll()
{
    ShowAssignedBoxes(false);
}

void CModifyViewDlg::OnAssignedSome()
{
    ShowAssignedBoxes(true);
}

void CModifyViewDlg::OnChangeFilter()
{
    CEditFilterDlg filter(this);
    filter.m_bStoredView = true;
    filter.DoModal();
    // The label is read again whatever the dialog returned, since the filter may have changed.
    ShowFiltersSet();
}

void CModifyViewDlg::OnAppearance()
{
    // Its changes are made in the copy as they happen, so they stay even when it is cancelled.
    CViewFontsColorsDlg appearance(this);
    appearance.DoModal();
}

// Rebuilds a standard view from its file name and number and closes the dialog. It ends with IDOK
// directly instead of through OnOK, which would write the old control states over the rebuilt
// record.
void CModifyViewDlg::OnReset()
{
    CViewDef& view = *g_pEditViewDef;
    // The name and number are copied first because loading overwrites the record they come from.
    const std::string fileName(view.szFileName);
    const int number = view.nViewNumber;
    // The filter's lists are freed while the record still points to them; loading would overwrite
    // those pointers.
    m_Filter.FreeAllLists(&view, 0);
    CViewDefFile store;
    store.LoadView(&view, fileName.c_str(), number);
    store.BuildStandardView(&view, number);
    ShowFiltersSet();
    EndDialog(IDOK);
}

// Stores the controls in the record first and checks them afterwards. When a check fails the
// dialog stays open with the record already changed, and Cancel still drops those changes with the
// copy.
void CModifyViewDlg::OnOK()
{
    CViewDef& view = *g_pEditViewDef;
    for (const FlagButton& b : kSearchTypes)
        view.*b.flag = IsDlgButtonChecked(b.id) == BST_CHECKED;
    for (const FlagButton& b : kAssignedBoxes)
        view.*b.flag = IsDlgButtonChecked(b.id) == BST_CHECKED;
    view.bAssignedAll = IsDlgButtonChecked(IDC_ASSIGNED_ALL) == BST_CHECKED;
    for (const FlagButton& b : kStatuses)
        view.*b.flag = IsDlgButtonChecked(b.id) == BST_CHECKED;
    view.bAutoRefresh = IsDlgButtonChecked(IDC_AUTO_REFRESH) == BST_CHECKED;
    const QString name = GetDlgItemText(IDC_NAME);
    std::snprintf(view.szName, sizeof view.szName, "%s", qv::os::ToCp1252(name).c_str());
    QString description = GetDlgItemText(IDC_DESCRIPTION);
    if (name.isEmpty()) {
        FocusItem(IDC_NAME);
        return;
    }
    // A view without a description shows its name instead.
    if (description.isEmpty())
        description = name;
    std::snprintf(view.szDescription, sizeof view.szDescription, "%s",
                  qv::os::ToCp1252(description).c_str());
    // A filtered view with no filter set is refused, and the user is led to the button that opens
    // the filter.
    if (view.bFiltered && !view.filter.bFilterSet) {
        AfxMessageBox(QStringLiteral("No filters are set for filtered view"), MB_OK | MB_ICONERROR);
        FocusItem(IDC_CHANGE_FILTER);
        return;
    }
    // A view that is no longer filtered gives up its filter: the lists are freed and the set flag
    // is cleared along with them.
    if (!view.bFiltered && view.filter.bFilterSet) {
        m_Filter.FreeAllLists(&view, 0);
        view.filter.bFilterSet = 0;
    }
    EndDialog(IDOK);
}

void CModifyViewDlg::OnCancel()
{
    // Discarding the copy also takes back what was written before OK, such as the choice made in
    // OnFiltered.
    DiscardEditViewDef();
    CDialog::OnCancel();
}
