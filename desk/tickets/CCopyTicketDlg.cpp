/*
 * Lets the user tick fields of one ticket and puts them on the clipboard as text, each as a
 * caption and its value. The box tables at the top drive the layout, CheckGroup and EnableGroup,
 * while BuildText names the ids again itself, so a new box has to be entered in both places.
 * CTicketDlg::OnCopyAsText hands the ticket over through SetTicket, which must come before
 * DoModal. OnOK reads the check states through BuildText and then either adds to the clipboard or
 * replaces its text. The text is put together as code page 1252 bytes.
 */
#include "CCopyTicketDlg.h"

#include "CTicketDlg.h"
#include "Cp1252.h"
#include "FieldCaptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <iterator>

namespace {

using qv::os::ToCp1252;

constexpr int kHelpContextCopy = 5067;

// One check box. For fields that BuildText writes through Line, the id is also the caption id; the
// text is only the label the box is created with.
struct Box
{
    int id;
    const char* text;
};

constexpr Box kStandard[] = {
    {2001, "Ticket Number"}, {2007, "User"},         {2008, "Location"},
    {2013, "Taken By"},      {2016, "Resolved By"},  {2002, "Assigned To"},
    {2010, "Category"},      {2009, "Product"},      {2011, "Symptom"},
    {2012, "Resolution Code"}, {2003, "Priority"},   {2005, "Status"},
    {2019, "Review Date"},   {1049, "Time Spent"},   {2021, "Problem"},
    {2022, "Resolution"},
};
constexpr Box kFlags[] = {
    {1036, "Significant"}, {1038, "Private"}, {1040, "No Archive"}, {1042, "Show Flag"}};
constexpr Box kEquipment[] = {
    {2038, "Equip ID"}, {2039, "Equip Type"},   {2041, "Cmpnt Type"},
    {2040, "Desc"},     {2042, "Component ID"}, {2045, "Serial Number"},
};
constexpr Box kUdf[] = {
    {3714, "UDFS1"}, {3715, "UDFS2"}, {3716, "UDFS3"}, {3717, "UDFS4"}, {3718, "UDFS5"},
    {3719, "UDFS6"}, {3720, "UDFS7"}, {3721, "UDFD1"}, {3722, "UDFD2"}, {3723, "UDFD3"},
    {3724, "UDFL1"}, {3725, "UDFL2"}, {1066, "UDFC1"}, {1068, "UDFC2"},
};

struct Group
{
    const Box* begin;
    const Box* end;
    int button;
};
// The order matters: entry g belongs to group number g + 1, to frames[g] in the constructor and to
// m_bSelectAll[g]. Moving an entry here means moving the others with it.
const Group kGroups[] = {
    {std::begin(kStandard), std::end(kStandard), CCopyTicketDlg::IDC_SELECT_STANDARD},
    {std::begin(kFlags), std::end(kFlags), CCopyTicketDlg::IDC_SELECT_FLAGS},
    {std::begin(kEquipment), std::end(kEquipment), CCopyTicketDlg::IDC_SELECT_EQUIPMENT},
    {std::begin(kUdf), std::end(kUdf), CCopyTicketDlg::IDC_SELECT_UDF},
};

std::string DateText(const COleDateTime& date)
{
    return ToCp1252(CTicketDlg::FormatDate(date));
}

// Date and time of a stamp, two blanks between them.
std::string StampText(const COleDateTime& date)
{
    // With an invalid dtOut the Resolved By line therefore holds just the id and the blank that
    // follows it.
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    return DateText(date) + "  " + ToCp1252(CTicketDlg::FormatTime(date));
}

// The field's caption: the one the administrator set, else the built-in one.
std::string Caption(int id)
{
    std::string caption = GetFieldCaption(id, 0);
    if (caption.empty())
        caption = DefaultFieldCaption(id);
    return caption;
}

// Ends in the line break that Windows programs expect in clipboard text. An empty value still
// gives a line, with nothing after the colon.
std::string Line(int captionId, const std::string& value)
{
    return Caption(captionId) + ": " + value + "\r\n";
}

std::string YesNo(const char* name, bool yes)
{
    return std::string(name) + (yes ? ": YES\r\n" : ": NO\r\n");
}

// Only a single Y or y counts; an empty value or a longer word such as "Yes" is written as NO.
bool IsYes(const std::string& value)
{
    return value.size() == 1 && (value[0] == 'Y' || value[0] == 'y');
}

} // namespace

CCopyTicketDlg::CCopyTicketDlg(QWidget* parent) : CDialog(parent, 388, 270)
{
    setObjectName(QStringLiteral("CopyTicketDlg"));
    setWindowTitle(QStringLiteral("Copy Ticket"));
    AddControl<QRadioButton>(IDC_ALL_FIELDS, 7, 7, 70, 10)->setText(QStringLiteral("All Fields"));
    AddControl<QRadioButton>(IDC_SOME_FIELDS, 80, 7, 70, 10)
        ->setText(QStringLiteral("Some Fields"));
    AddControl<QCheckBox>(IDC_ADD_TO_CLIPBOARD, 160, 7, 90, 10)
        ->setText(QStringLiteral("Add to Clipboard"));

    // Each group: a frame, its boxes in columns, and its Select All button below them.
    const struct
    {
        const char* title;
        int x, y, cx, cy, columns;
    } frames[] = {
        {"Standard", 7, 22, 374, 92, 4},
        {"Flags", 7, 118, 120, 60, 1},
        {"Equipment", 131, 118, 250, 60, 2},
        {"User Defined Fields", 7, 182, 374, 62, 5},
    };
    // The boxes fill each frame row by row. In Standard a column is (374 - 12) / 4 = 90 wide, so
    // the sixth box (k = 5) falls in column 1, row 1, at x = 7 + 6 + 90 = 103 and y = 22 + 11 + 12
    // = 45.
    for (size_t g = 0; g < std::size(kGroups); ++g) {
        const auto& f = frames[g];
        AddControl<QGroupBox>(IDC_STATIC, f.x, f.y, f.cx, f.cy)
            ->setTitle(QString::fromLatin1(f.title));
        const int width = (f.cx - 12) / f.columns;
        int k = 0;
        for (const Box* b = kGroups[g].begin; b != kGroups[g].end; ++b, ++k)
            AddControl<QCheckBox>(b->id, f.x + 6 + (k % f.columns) * width,
                                  f.y + 11 + (k / f.columns) * 12, width - 2, 10)
                ->setText(QString::fromLatin1(b->text));
        AddButton(kGroups[g].button, QStringLiteral("Select All"), f.x + f.cx - 56,
                  f.y + f.cy - 17, 50, 13);
    }
    AddButton(IDOK, QStringLiteral("OK"), 221, 250, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 276, 250, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 331, 250, 50, 14);

    connect(Item<QRadioButton>(IDC_ALL_FIELDS), &QRadioButton::clicked, this,
            [this] { OnAllFields(); });
    connect(Item<QRadioButton>(IDC_SOME_FIELDS), &QRadioButton::clicked, this,
            [this] { OnSomeFields(); });
    const std::pair<int, void (CCopyTicketDlg::*)()> buttons[] = {
        {IDC_SELECT_STANDARD, &CCopyTicketDlg::OnSelectAllStandard},
        {IDC_SELECT_FLAGS, &CCopyTicketDlg::OnSelectAllFlags},
        {IDC_SELECT_EQUIPMENT, &CCopyTicketDlg::OnSelectAllEquipment},
        {IDC_SELECT_UDF, &CCopyTicketDlg::OnSelectAllUdf},
    };
    // The handler is captured by value because the lambda outlives both the loop variable and the
    // local array.
    for (const auto& [id, handler] : buttons)
        connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler = handler] { (this->*handler)(); });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpContextCopy); });
}

int CCopyTicketDlg::SetTicket(const CTicketRecord& ticket)
{
    // A copy is kept, so BuildText does not depend on the caller's record staying unchanged while
    // the dialog is open.
    m_Ticket = ticket;
    return 1;
}

bool CCopyTicketDlg::OnInitDialog()
{
    ApplyUdfCaptions();
    m_FieldHelper.ApplyFonts(this);
    // All Fields has to be checked before OnAllFields is called, since that method returns at once
    // when it finds the button unchecked.
    CheckDlgButton(IDC_ALL_FIELDS, BST_CHECKED);
    CheckDlgButton(IDC_ADD_TO_CLIPBOARD, BST_UNCHECKED);
    OnAllFields();
    return true;
}

int CCopyTicketDlg::ApplyUdfCaptions()
{
    m_FieldHelper.ApplyCaptions(this);
    // These ids cover the UDFS, UDFD and UDFL boxes. The UDFC boxes, 1066 and 1068, lie outside
    // the range and are not touched by this loop.
    for (int id = 3714; id <= 3725; ++id) {
        const std::string label = m_FieldHelper.GetUDFLabel(id, kUdfKindTicket);
        if (label.empty())
            ShowItem(id, false);
        else
            SetDlgItemText(id, qv::os::FromCp1252(label));
    }
    return 1;
}

// Takes a group number from 1 to 4 or kAllGroups, which is 10 so that it can't be mistaken for one
// of them. A number that is neither changes nothing.
void CCopyTicketDlg::CheckGroup(int check, int group)
{
    for (size_t g = 0; g < std::size(kGroups); ++g)
        if (group == kAllGroups || group == static_cast<int>(g) + 1)
            for (const Box* b = kGroups[g].begin; b != kGroups[g].end; ++b)
                CheckDlgButton(b->id, check ? BST_CHECKED : BST_UNCHECKED);
}

void CCopyTicketDlg::EnableGroup(int enable, int group)
{
    for (size_t g = 0; g < std::size(kGroups); ++g)
        if (group == kAllGroups || group == static_cast<int>(g) + 1)
            for (const Box* b = kGroups[g].begin; b != kGroups[g].end; ++b)
                EnableItem(b->id, enable != 0);
    // The Select All buttons follow only a call for all groups; a call for a single group leaves
    // its button as it was.
    if (group == kAllGroups)
        for (const Group& g : kGroups)
            EnableItem(g.button, enable != 0);
}

// Checks every box and then locks boxes and buttons. Setting each state to 1 first makes the four
// toggles below check their groups, whatever was pressed before, and leaves the buttons reading
// "Unselect All" with state 0.
void CCopyTicketDlg::OnAllFields()
{
    if (IsDlgButtonChecked(IDC_ALL_FIELDS) != BST_CHECKED)
        return;
    CheckGroup(1, kAllGroups);
    EnableGroup(0, kAllGroups);
    for (int& state : m_bSelectAll)
        state = 1;
    OnSelectAllStandard();
    OnSelectAllFlags();
    OnSelectAllEquipment();
    OnSelectAllUdf();
}

// Only unlocks the boxes. They stay checked as All Fields left them, so the user starts from the
// full set and takes fields away.
void CCopyTicketDlg::OnSomeFields()
{
    if (IsDlgButtonChecked(IDC_SOME_FIELDS) != BST_CHECKED)
        return;
    EnableGroup(1, kAllGroups);
}

// The state says what the next press does: 1 checks the group, 0 clears it. From 1, a press checks
// the boxes, labels the button "Unselect All" and stores 0; the next press reverses all three. The
// group must be 1 to 4, because group - 1 indexes m_bSelectAll and kAllGroups would run past its
// end.
void CCopyTicketDlg::ToggleGroup(int group, int button)
{
    int& state = m_bSelectAll[group - 1];
    CheckGroup(state, group);
    SetDlgItemText(button, state ? QStringLiteral("Unselect All") : QStringLiteral("Select All"));
    state = state ? 0 : 1;
}

void CCopyTicketDlg::OnSelectAllStandard()
{
    ToggleGroup(kGroupStandard, IDC_SELECT_STANDARD);
}

void CCopyTicketDlg::OnSelectAllFlags()
{
    ToggleGroup(kGroupFlags, IDC_SELECT_FLAGS);
}

void CCopyTicketDlg::OnSelectAllEquipment()
{
    ToggleGroup(kGroupEquipment, IDC_SELECT_EQUIPMENT);
}

void CCopyTicketDlg::OnSelectAllUdf()
{
    ToggleGroup(kGroupUdf, IDC_SELECT_UDF);
}

// Only the check state decides, so boxes that All Fields has disabled are still copied. The lines
// come in the order of the statements here, not in the order of the boxes on screen.
std::string CCopyTicketDlg::BuildText() const
{
    const CTicketRecord& t = m_Ticket;
    const auto on = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    std::string text;
    const std::pair<int, const std::string*> plain[] = {
        {2001, &t.strTicketNr}, {2007, &t.strUserName}, {2008, &t.strLocation}};
    for (const auto& [id, value] : plain)
        if (on(id))
            text += Line(id, *value);
    if (on(2013))
        text += Line(2013, t.strTakenBy + " " + StampText(t.dtIn));
    if (on(2016))
        text += Line(2016, t.strResolvedBy + " " + StampText(t.dtOut));
    // A technician and a department give "ID@DEPARTMENT", a technician alone gives the bare id.
    // Without a technician the line reads as unassigned, even if a department is set.
    if (on(2002)) {
        if (t.strAssignTo.empty())
            text += Line(2002, "* Unassigned *");
        else if (!t.strDepartment.empty())
            text += Line(2002, t.strAssignTo + "@" + t.strDepartment);
        else
            text += Line(2002, t.strAssignTo);
    }
    const std::pair<int, const std::string*> classes[] = {
        {2010, &t.strCategory}, {2009, &t.strProduct}, {2011, &t.strSymptom},
        {2012, &t.strResCode}};
    for (const auto& [id, value] : classes)
        if (on(id))
            text += Line(id, *value);
    if (on(2003))
        text += Line(2003, t.strPriority + "-" + GetPriorityText(t.strPriority));
    if (on(2005))
        text += Line(2005, t.strStatus + "-" + GetStatusText(0, t.strStatus));
    if (on(2019))
        text += Line(2019, DateText(t.dtReview));
    // The time is kept in seconds: 3725 gives 3725 / 3600 = 1 hour, 125 / 60 = 2 minutes and 5
    // seconds. This line has fixed wording and does not go through Caption.
    if (on(1049)) {
        char hours[96];
        std::snprintf(hours, sizeof hours, "Hours: %li  Minutes: %li  Seconds: %li\r\n",
                      t.nTimeSpent / 3600, (t.nTimeSpent % 3600) / 60, t.nTimeSpent % 60);
        text += hours;
    }
    if (on(2021))
        text += Line(2021, t.strProblem);
    if (on(2022))
        text += Line(2022, t.strResolution);
    // The FLAGS characters behind Significant, Private, No Archive and Show Flag.
    const std::pair<int, std::pair<const char*, int>> flags[] = {
        {1036, {"Significant", 2}}, {1038, {"Private", 5}}, {1040, {"No Archive", 6}},
        {1042, {"Show Flag", 3}}};
    // These lines take their names from the table above and not from Caption, so a caption set by
    // the administrator does not show up in them.
    for (const auto& [id, flag] : flags)
        if (on(id))
            text += YesNo(flag.first, t.nFlags[flag.second] != 0);
    const std::pair<int, const std::string*> equipment[] = {
        {2038, &t.strEquipNr}, {2039, &t.strEquipType}, {2041, &t.strCmpntType},
        {2040, &t.strCmpntDesc}, {2042, &t.strCmpntID}, {2045, &t.strCmpntSerNo}};
    for (const auto& [id, value] : equipment)
        if (on(id))
            text += Line(id, *value);
    // A user-defined field without a label is never copied.
    const auto udfLine = [&](int id, const std::string& value) {
        // The label is tested as well as the box because CheckGroup also checks boxes that
        // ApplyUdfCaptions has hidden.
        const std::string label = m_FieldHelper.GetUDFLabel(id, kUdfKindTicket);
        if (on(id) && !label.empty())
            text += label + ": " + value + "\r\n";
    };
    // The ids run on without a gap: k = 6 gives 3720 for the last UDFS field, and 3721 starts the
    // dates.
    for (int k = 0; k < 7; ++k)
        udfLine(3714 + k, t.udf.UDFS[k]);
    for (int k = 0; k < 3; ++k)
        udfLine(3721 + k, DateText(t.udf.UDFD[k]));
    for (int k = 0; k < 2; ++k)
        udfLine(3724 + k, t.udf.UDFL[k]);
    // Box id and label id differ for these two fields: box 1066 takes its label from 3712, box
    // 1068 from 3713.
    const std::pair<int, int> checks[] = {{1066, 3712}, {1068, 3713}};
    for (size_t k = 0; k < std::size(checks); ++k) {
        const std::string label = m_FieldHelper.GetUDFLabel(checks[k].second, kUdfKindTicket);
        if (on(checks[k].first) && !label.empty())
            text += YesNo(label.c_str(), IsYes(t.udf.UDFC[k]));
    }
    return text;
}

void CCopyTicketDlg::OnOK()
{
    const std::string text = BuildText();
    if (IsDlgButtonChecked(IDC_ADD_TO_CLIPBOARD) == BST_CHECKED)
        AppendTextToClipboard(text);
    else
        CopyTextToClipboard(text);
    EndDialog(IDOK);
}

// Opens the dialog only when ValidateTicket returns 1. The result of DoModal is not needed, since
// OnOK has already filled the clipboard by then.
void CTicketDlg::OnCopyAsText()
{
    if (ValidateTicket(0) != 1)
        return;
    CCopyTicketDlg dialog(this);
    dialog.SetTicket(m_Ticket);
    dialog.DoModal();
}
