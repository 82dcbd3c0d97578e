/*
 * Builds the filter window and edits the filter block of g_pEditViewDef, which the handlers share
 * and which must be set before the window runs. ShowRecord() brings the block into a regular form
 * and paints the controls from it. Check boxes and "..." buttons lead through RunPicker() or
 * RunTreePicker() to a list dialog, and the Edit buttons lead to the date dialog. Ticket numbers
 * and search words stay in their edit boxes until OnOK(), which then recomputes the range, date
 * and word switches and bFilterSet.
 */
#include "CEditFilterDlg.h"

#include "CFilterDateDlg.h"
#include "CFilterListDlg.h"
#include "CSolutionTreeFilterDlg.h"
#include "Cp1252.h"
#include "FilterCriteria.h"
#include "FixedText.h"
#include "SystemSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstring>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

// A date bound's label and its "Edit" button.
struct BoundRow
{
    int nLabel;
    int nButton;
    int nBound;
};

// The constructor picks rows by position, lower bound first: 0 and 1 for Entered, 2 and 3 for
// Resolved, 4 and 5 for Review. The button ids must match those in the table of the date dialog,
// which finds its bound by them.
constexpr BoundRow kBoundRows[] = {
    {CEditFilterDlg::IDC_ENTERED_FROM, 7016, kEnteredFrom},
    {CEditFilterDlg::IDC_ENTERED_TO, 7018, kEnteredTo},
    {CEditFilterDlg::IDC_RESOLVED_FROM, 7021, kResolvedFrom},
    {CEditFilterDlg::IDC_RESOLVED_TO, 7023, kResolvedTo},
    {CEditFilterDlg::IDC_REVIEW_FROM, 7026, kReviewFrom},
    {CEditFilterDlg::IDC_REVIEW_TO, 7028, kReviewTo},
};

constexpr int kRightOwnDepartment = 27;

// The full range counts as no restriction. The comparison is on text, so both numbers must already
// be padded to six digits.
bool IsDefaultRange(const ViewFilterBlock& f)
{
    return std::strcmp(f.szTicketFrom, "000000") == 0 && std::strcmp(f.szTicketTo, "999999") == 0;
}

bool IsOpenPair(const ViewDateBound& from, const ViewDateBound& to)
{
    return from.cKind == kDateEarliest && to.cKind == kDateLatest;
}

// Pads with zeros on the left, so "42" becomes "000042" and blank text "000000". The cut to six
// characters keeps 6 - size() from going below zero, and the seventh byte copied is the
// terminator.
void PadTicket(char (&out)[7], const QString& typed)
{
    std::string text = ToCp1252(typed.trimmed()).substr(0, 6);
    text.insert(0, 6 - text.size(), '0');
    std::memcpy(out, text.c_str(), 7);
}

} // namespace

CEditFilterDlg::CEditFilterDlg(QWidget* parent) : CDialog(parent, 330, 262)
{
    setWindowTitle(QStringLiteral("Edit Filter"));
    setObjectName(QStringLiteral("EditFilterDlg"));

    auto* criteria = AddControl<QGroupBox>(IDC_STATIC, 7, 4, 104, 180);
    criteria->setTitle(QStringLiteral("Criteria"));
    int y = 16;
    for (const FilterCriterion& c : kFilterCriteria) {
        // The three technician lists get their check boxes in the Entered, Resolved and Assigned
        // groups further down.
        if (c.nList == kListTakenBy || c.nList == kListResolvedBy || c.nList == kListAssigned)
            continue;
        AddControl<QCheckBox>(c.nCheckId, 14, y, 72, 10)
            ->setText(QString::fromLatin1(c.pszCaption));
        AddButton(c.nButtonId, QStringLiteral("..."), 88, y - 1, 16, 12);
        y += 15;
    }
    AddControl<QCheckBox>(IDC_UDF, 14, y, 72, 10)->setText(QStringLiteral("User Defined Fields"));
    AddButton(IDC_UDF_BUTTON, QStringLiteral("..."), 88, y - 1, 16, 12);

    auto* range = AddControl<QGroupBox>(IDC_STATIC, 118, 4, 205, 28);
    range->setTitle(QStringLiteral("Ticket Numbers"));
    AddStatic(QStringLiteral("From:"), 124, 17, 22, 8);
    AddControl<QLineEdit>(IDC_TICKET_FROM, 148, 15, 50, 12)->setMaxLength(6);
    AddStatic(QStringLiteral("To:"), 214, 17, 16, 8);
    AddControl<QLineEdit>(IDC_TICKET_TO, 232, 15, 50, 12)->setMaxLength(6);

    const char* groups[3] = {"Entered", "Resolved", "Assigned"};
    const int techChecks[3] = {2013, 2016, 2002};
    const int techButtons[3] = {7014, 7019, 7024};
    for (int g = 0; g < 3; ++g) {
        // The tops fall at 36, 76 and 116. Each box is 38 high, so the last one ends at 154, just
        // above the review box at 156.
        const int top = 36 + 40 * g;
        auto* box = AddControl<QGroupBox>(IDC_STATIC, 118, top, 205, 38);
        box->setTitle(QString::fromLatin1(groups[g]));
        AddControl<QCheckBox>(techChecks[g], 124, top + 12, 62, 10)
            ->setText(QStringLiteral("Technicians"));
        AddButton(techButtons[g], QStringLiteral("..."), 188, top + 11, 16, 12);
        if (g == 2)
            continue;
        // Entered and resolved carry date bounds; review dates sit in the third row below.
        for (int side = 0; side < 2; ++side) {
            const BoundRow& row = kBoundRows[2 * g + side];
            AddStatic(QString::fromLatin1(side ? "To:" : "From:"), 210, top + 10 + 12 * side, 20,
                      8);
            AddStatic(QString(), 232, top + 10 + 12 * side, 56, 8, row.nLabel);
            AddButton(row.nButton, QStringLiteral("Edit"), 290, top + 9 + 12 * side, 28, 11);
        }
    }
    auto* review = AddControl<QGroupBox>(IDC_STATIC, 118, 156, 205, 28);
    review->setTitle(QStringLiteral("Review Date"));
    for (int side = 0; side < 2; ++side) {
        const BoundRow& row = kBoundRows[4 + side];
        AddStatic(QString::fromLatin1(side ? "To:" : "From:"), 124 + 100 * side, 169, 20, 8);
        AddStatic(QString(), 146 + 100 * side, 169, 46, 8, row.nLabel);
        AddButton(row.nButton, QStringLiteral("Edit"), 192 + 100 * side, 168, 26, 11);
    }

    auto* words = AddControl<QGroupBox>(IDC_STATIC, 7, 188, 316, 28);
    words->setTitle(QStringLiteral("Search Words"));
    for (int id : {IDC_WORD1, IDC_WORD2}) {
        auto* word = AddControl<QLineEdit>(id, id == IDC_WORD1 ? 14 : 168, 200, 148, 12);
        word->setMaxLength(20);
        // setText() moves the cursor to the end, so its place is saved and put back; otherwise
        // typing in the middle of a word would jump. setText() does not emit textEdited, so the
        // handler does not call itself.
        connect(word, &QLineEdit::textEdited, word, [word](const QString& text) {
            const int at = word->cursorPosition();
            word->setText(text.toUpper());
            word->setCursorPosition(at);
        });
    }
    AddControl<QCheckBox>(IDC_USE_TREE, 7, 224, 90, 10)
        ->setText(QStringLiteral("Select Solution Tree"));
    AddButton(IDC_SELECT_TREE, QStringLiteral("Select From Tree"), 100, 222, 70, 13);

    AddButton(IDC_CLEAR, QStringLiteral("Clear"), 7, 242, 50, 14);
    AddButton(IDOK, QStringLiteral("OK"), 163, 242, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 218, 242, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 273, 242, 50, 14);

    // Runs after the controls exist, because it looks them up by id, and also covers the
    // technician criteria skipped in the first loop. clicked is not emitted by setChecked(), so it
    // reports what the user does rather than a state set from code.
    for (const FilterCriterion& c : kFilterCriteria) {
        connect(Item<QCheckBox>(c.nCheckId), &QCheckBox::clicked, this,
                [this, id = c.nCheckId] { OnCriterionCheck(id); });
        connect(Item<QPushButton>(c.nButtonId), &QPushButton::clicked, this,
                [this, id = c.nButtonId] { OnPickerButton(id); });
    }
    for (const BoundRow& row : kBoundRows)
        connect(Item<QPushButton>(row.nButton), &QPushButton::clicked, this,
                [this, id = row.nButton] { OnDateButton(id); });
    connect(Item<QCheckBox>(IDC_USE_TREE), &QCheckBox::clicked, this, [this] { OnTreeCheck(); });
    connect(Item<QPushButton>(IDC_SELECT_TREE), &QPushButton::clicked, this,
            [this] { OnSelectFromTree(); });
    connect(Item<QPushButton>(IDC_CLEAR), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

bool CEditFilterDlg::OnInitDialog()
{
    EnableItem(IDC_UDF, false);
    ShowItem(IDC_UDF, false);
    EnableItem(IDC_UDF_BUTTON, false);
    ShowItem(IDC_UDF_BUTTON, false);
    ShowRecord();

    // Hiding follows ShowRecord(), which shows the button of a criterion that is set. Disabling
    // matters too: when Clear runs ShowRecord() again, its isEnabled() test keeps the buttons of
    // withdrawn criteria hidden.
    const auto hide = [this](int id) {
        EnableItem(id, false);
        ShowItem(id, false);
    };
    if (!g_SystemSettings.bUseSolutionTree) {
        hide(IDC_USE_TREE);
        hide(IDC_SELECT_TREE);
    }
    if (g_SystemSettings.bDepartmentRestriction == 1 && HasRight(kRightOwnDepartment)) {
        hide(2044);
        hide(7003);
    }
    if (!g_SystemSettings.bUseEquipment) {
        hide(2039);
        hide(7012);
        hide(2041);
        hide(7013);
    }
    if (m_bStoredView) {
        hide(2039);
        hide(7012);
    }
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return true;
}

// Relies on even positions in dates being "from" bounds and odd ones "to" bounds. A date switch is
// 0 only for the pair earliest to latest; earliest to a fixed day gives 1. The fixed bounds of day
// 0 are replaced first, because the switches are worked out from the resulting kinds.
void CEditFilterDlg::NormaliseRecord()
{
    ViewFilterBlock& f = g_pEditViewDef->filter;
    for (int i = 0; i < 6; ++i)
        if (f.dates[i].cKind == kDateFixed && f.dates[i].nValue == 0)
            f.dates[i].cKind = i % 2 ? kDateLatest : kDateEarliest;
    f.use.bUseEntered = IsOpenPair(f.dates[kEnteredFrom], f.dates[kEnteredTo]) ? 0 : 1;
    f.use.bUseResolved = IsOpenPair(f.dates[kResolvedFrom], f.dates[kResolvedTo]) ? 0 : 1;
    f.use.bUseReview = IsOpenPair(f.dates[kReviewFrom], f.dates[kReviewTo]) ? 0 : 1;
}

void CEditFilterDlg::ShowRecord()
{
    if (!g_pEditViewDef)
        return;
    ViewFilterBlock& f = g_pEditViewDef->filter;
    // A block not marked as set is initialised first, as the strings and bounds below are read
    // straight from it.
    if (!f.bFilterSet)
        CViewFilter::InitViewDef(g_pEditViewDef, 0);
    // An upper number of all zeros is taken as the open end, so 000000 to 000000 becomes the full
    // range and the ticket switch goes to 0.
    if (std::strcmp(f.szTicketTo, "000000") == 0)
        std::memcpy(f.szTicketTo, "999999", 7);
    f.use.bUseTicketRange = IsDefaultRange(f) ? 0 : 1;
    NormaliseRecord();
    SetDlgItemText(IDC_TICKET_FROM, FromCp1252(FixedText(f.szTicketFrom)));
    SetDlgItemText(IDC_TICKET_TO, FromCp1252(FixedText(f.szTicketTo)));
    SetDlgItemText(IDC_WORD1, FromCp1252(FixedText(f.aszWords[0])));
    SetDlgItemText(IDC_WORD2, FromCp1252(FixedText(f.aszWords[1])));
    ShowBounds();
    for (const FilterCriterion& c : kFilterCriteria) {
        const bool set = CriterionSet(*g_pEditViewDef, c);
        CheckDlgButton(c.nCheckId, set ? BST_CHECKED : BST_UNCHECKED);
        ShowItem(c.nButtonId, set && GetDlgItem(c.nCheckId)->isEnabled());
    }
    const bool tree = f.use.abLists[kListTree] != 0;
    CheckDlgButton(IDC_USE_TREE, tree ? BST_CHECKED : BST_UNCHECKED);
    ShowItem(IDC_SELECT_TREE, tree && g_SystemSettings.bUseSolutionTree);
}

void CEditFilterDlg::ShowBounds()
{
    const bool international = g_SystemSettings.bInternationalDates != 0;
    for (const BoundRow& row : kBoundRows)
        SetDlgItemText(row.nLabel,
                       QString::fromLatin1(FilterBoundText(g_pEditViewDef->filter.dates[row.nBound],
                                                           international)));
}

// What DoModal() returns is not used; m_bSelection decides after the run. With a selection the
// button is shown, so that the list can be opened again. Without one the box is unticked and the
// criterion cleared, so that no tick is left without a selection behind it.
void CEditFilterDlg::RunPicker(const FilterCriterion& criterion)
{
    CFilterListDlg picker(this);
    picker.m_strTitle = QString::fromLatin1(criterion.pszCaption).left(100);
    picker.m_nButton = criterion.nButtonId;
    picker.DoModal();
    m_bLastPicked = picker.m_bSelection;
    if (m_bLastPicked) {
        ShowItem(criterion.nButtonId, true);
        return;
    }
    CheckDlgButton(criterion.nCheckId, BST_UNCHECKED);
    ShowItem(criterion.nButtonId, false);
    ClearCriterion(*g_pEditViewDef, criterion);
}

// Ticking opens the picker at once, and the picker may end with the box unticked again. An id that
// is in no row does nothing.
void CEditFilterDlg::OnCriterionCheck(int checkId)
{
    for (const FilterCriterion& c : kFilterCriteria) {
        if (c.nCheckId != checkId)
            continue;
        if (IsDlgButtonChecked(checkId) == BST_CHECKED) {
            RunPicker(c);
        } else {
            ShowItem(c.nButtonId, false);
            ClearCriterion(*g_pEditViewDef, c);
        }
        return;
    }
}

void CEditFilterDlg::OnPickerButton(int buttonId)
{
    if (const FilterCriterion* c = CriterionOfButton(buttonId))
        RunPicker(*c);
}

void CEditFilterDlg::RunTreePicker()
{
    CSolutionTreeFilterDlg picker(this);
    picker.DoModal();
    // An empty tree selection is treated like unticking the box: the list is freed and its switch
    // zeroed together, so the switch does not stay on for a freed list.
    if (picker.m_nItems > 0) {
        ShowItem(IDC_SELECT_TREE, true);
        return;
    }
    CheckDlgButton(IDC_USE_TREE, BST_UNCHECKED);
    ShowItem(IDC_SELECT_TREE, false);
    CViewFilter::FreeList(&g_pEditViewDef->filter.aListSlots[kListTree]);
    g_pEditViewDef->filter.use.abLists[kListTree] = 0;
}

void CEditFilterDlg::OnTreeCheck()
{
    if (!g_SystemSettings.bUseSolutionTree)
        return;
    if (IsDlgButtonChecked(IDC_USE_TREE) == BST_CHECKED) {
        RunTreePicker();
        return;
    }
    ShowItem(IDC_SELECT_TREE, false);
    CViewFilter::FreeList(&g_pEditViewDef->filter.aListSlots[kListTree]);
    g_pEditViewDef->filter.use.abLists[kListTree] = 0;
}

void CEditFilterDlg::OnSelectFromTree()
{
    RunTreePicker();
}

// The button id tells the date dialog which bound to edit. Only the labels are renewed here; the
// date switches are recomputed in OnOK().
void CEditFilterDlg::OnDateButton(int buttonId)
{
    CFilterDateDlg dates(this);
    dates.m_nButton = buttonId;
    dates.m_pViewDef = g_pEditViewDef;
    dates.DoModal();
    ShowBounds();
}

void CEditFilterDlg::OnClear()
{
    CViewFilter::ResetFilter(g_pEditViewDef);
    // The controls do not follow the record by themselves, so they are painted again after the
    // reset.
    ShowRecord();
}

void CEditFilterDlg::OnOK()
{
    ViewFilterBlock& f = g_pEditViewDef->filter;
    PadTicket(f.szTicketFrom, GetDlgItemText(IDC_TICKET_FROM));
    PadTicket(f.szTicketTo, GetDlgItemText(IDC_TICKET_TO));
    f.use.bUseTicketRange = IsDefaultRange(f) ? 0 : 1;
    for (int i = 0; i < 2; ++i) {
        const std::string word = ToCp1252(GetDlgItemText(i ? IDC_WORD2 : IDC_WORD1)).substr(0, 20);
        // The size argument keeps the copy inside the array and the text terminated.
        std::snprintf(f.aszWords[i], sizeof f.aszWords[i], "%s", word.c_str());
    }
    f.use.bUseWords = f.aszWords[0][0] || f.aszWords[1][0] ? 1 : 0;
    // Has to come before the summary below, which reads the three date switches set here.
    NormaliseRecord();
    // The status, priority and list switches are read as they stand in the record; the others were
    // recomputed above. One typed word is enough: bUseWords is 1, so bFilterSet becomes 1. With
    // every switch off it becomes 0, and the next ShowRecord() initialises the block again.
    bool any = f.use.bUseTicketRange || f.use.bUseEntered || f.use.bUseResolved || f.use.bUseReview
        || f.use.bUseWords || f.use.bUseStatuses || f.use.bUsePriorities;
    for (uint8_t flag : f.use.abLists)
        any = any || flag;
    f.bFilterSet = any ? 1 : 0;
    EndDialog(IDOK);
}
