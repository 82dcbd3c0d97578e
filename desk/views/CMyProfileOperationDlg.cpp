/*
 * Shows the technician's notice, display and hidden-page options as check boxes and writes them
 * back to the profile that g_pTechProfile points to. Small tables pair each box with its profile
 * byte or bit, and Load and Store walk the same tables, so the two directions stay matched. The
 * click handlers keep the "User Defined Fields" box in agreement with the six kind boxes below it.
 * The field-name switch stands apart: it sets a global at the click and is not part of Store.
 */
#include "CMyProfileOperationDlg.h"

#include "CFieldHelper.h"
#include "CFieldLabel.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>

namespace {

// Describes a box that owns one bit of a byte shared with other boxes.
struct FlagBox
{
    int id;
    uint8_t TechProfile::*field;
    // The value of the bit (1, 2, 4, 8), not its position.
    int bit;
};

// The notification boxes and the bit each adds to its field.
const FlagBox kNoticeBoxes[] = {
    {CMyProfileOperationDlg::IDC_MY_HIGH, &TechProfile::bAlertBits, 1},
    {CMyProfileOperationDlg::IDC_MY_LOW, &TechProfile::bAlertBits, 2},
    {CMyProfileOperationDlg::IDC_UNASSIGNED_HIGH, &TechProfile::bAlertBits, 4},
    {CMyProfileOperationDlg::IDC_UNASSIGNED_LOW, &TechProfile::bAlertBits, 8},
    {CMyProfileOperationDlg::IDC_DEPT_HIGH, &TechProfile::bDeptAlertBits, 1},
    {CMyProfileOperationDlg::IDC_DEPT_LOW, &TechProfile::bDeptAlertBits, 2},
};

// Boxes that hold a whole byte as 1 or 0.
struct SwitchBox
{
    int id;
    uint8_t TechProfile::*field;
};
// The "How Do I" box is not in this table because its field has the opposite sense; Load and Store
// treat it separately.
const SwitchBox kSwitchBoxes[] = {
    {CMyProfileOperationDlg::IDC_WANT_MESSAGE, &TechProfile::bWantMessage},
    {CMyProfileOperationDlg::IDC_WANT_BEEP, &TechProfile::bWantBeep},
    {CMyProfileOperationDlg::IDC_PROGRESS_BAR, &TechProfile::bShowProgressBar},
    {CMyProfileOperationDlg::IDC_ALWAYS_REFRESH, &TechProfile::bAlwaysRefresh},
    {CMyProfileOperationDlg::IDC_OLD_STYLE_MENU, &TechProfile::bOldStyleMenu},
};

} // namespace

// The order must match the captions in the constructor's kinds array, since both are read with the
// same index. Store adds the bits up, which works as long as each kind has a bit of its own.
const CMyProfileOperationDlg::KindBox CMyProfileOperationDlg::kKindBoxes[6] = {
    {IDC_UDF_TICKET, kUdfKindTicket},       {IDC_UDF_USER, kUdfKindUser},
    {IDC_UDF_LOCATION, kUdfKindLocation},   {IDC_UDF_EQUIPMENT, kUdfKindEquipment},
    {IDC_UDF_VENDOR, kUdfKindVendor},       {IDC_UDF_TECHNICIAN, kUdfKindTechnician},
};

CMyProfileOperationDlg::CMyProfileOperationDlg(QWidget* parent)
    : CMyProfilePage(IDD, QStringLiteral("Operation"), parent)
{
    AddControl<QGroupBox>(IDC_STATIC, 6, 4, 288, 74)
        ->setTitle(QStringLiteral("If new or reassigned tickets detected"));
    AddStatic(QStringLiteral("High"), 116, 16, 30, 8);
    AddStatic(QStringLiteral("Low"), 150, 16, 30, 8);
    // The rows land at 27, 39 and 51, with the high and low boxes under their column headings.
    const struct
    {
        const char* row;
        int high, low;
    } rows[] = {
        {"My tickets", IDC_MY_HIGH, IDC_MY_LOW},
        {"Unassigned", IDC_UNASSIGNED_HIGH, IDC_UNASSIGNED_LOW},
        {"My department's tickets", IDC_DEPT_HIGH, IDC_DEPT_LOW},
    };
    int y = 27;
    for (const auto& r : rows) {
        AddStatic(QString::fromLatin1(r.row), 14, y, 96, 8);
        AddControl<QCheckBox>(r.high, 120, y, 12, 10);
        AddControl<QCheckBox>(r.low, 153, y, 12, 10);
        y += 12;
    }
    AddControl<QCheckBox>(IDC_WANT_MESSAGE, 190, 27, 96, 10)->setText(QStringLiteral("Want message"));
    AddControl<QCheckBox>(IDC_WANT_BEEP, 190, 39, 96, 10)->setText(QStringLiteral("Want beep"));
    AddStatic(QStringLiteral("Check every"), 14, 64, 44, 8);
    AddControl<QComboBox>(IDC_CHECK_EVERY, 60, 62, 40, 100);
    AddStatic(QStringLiteral("Seconds"), 104, 64, 40, 8);

    AddControl<QGroupBox>(IDC_STATIC, 6, 82, 140, 108)->setTitle(QStringLiteral("Don't Show List"));
    AddControl<QCheckBox>(IDC_UDF_ALL, 14, 94, 120, 10)
        ->setText(QStringLiteral("User Defined Fields"));
    const char* const kinds[] = {"Ticket", "User", "Location", "Equipment", "Vendor", "Technician"};
    // The six boxes run from 108 to 168 and are indented past the box at 94 that governs them.
    y = 108;
    for (int i = 0; i < 6; ++i) {
        AddControl<QCheckBox>(kKindBoxes[i].id, 26, y, 100, 10)
            ->setText(QString::fromLatin1(kinds[i]));
        y += 12;
    }

    AddControl<QCheckBox>(IDC_PROGRESS_BAR, 154, 88, 140, 10)
        ->setText(QStringLiteral("Show Progress Bar during searches"));
    AddControl<QCheckBox>(IDC_ALWAYS_REFRESH, 154, 102, 140, 10)
        ->setText(QStringLiteral("Always refresh large search lists"));
    AddControl<QCheckBox>(IDC_SHOW_HOW_DO_I, 154, 116, 140, 10)
        ->setText(QStringLiteral("Show 'How Do I' button"));
    AddControl<QCheckBox>(IDC_OLD_STYLE_MENU, 154, 130, 140, 10)
        ->setText(QStringLiteral("Use Old-Style Menu"));
    AddControl<QCheckBox>(IDC_EDIT_FIELD_NAMES, 154, 150, 140, 10)
        ->setText(QStringLiteral("Edit Dialog Field Names *"));

    // The handlers hang on clicked, which Qt sends for the user's clicks but not when code sets a
    // box. OnUdfAll and OnUdfKind can therefore set each other's boxes without calling each other
    // in a circle.
    connect(Item<QCheckBox>(IDC_UDF_ALL), &QCheckBox::clicked, this, [this] { OnUdfAll(); });
    for (const KindBox& k : kKindBoxes)
        connect(Item<QCheckBox>(k.id), &QCheckBox::clicked, this, [this, id = k.id] {
            OnUdfKind(id);
        });
    connect(Item<QCheckBox>(IDC_EDIT_FIELD_NAMES), &QCheckBox::clicked, this,
            [this] { OnEditFieldNames(); });
}

// There is no separate setup step: Load also fills the interval list.
bool CMyProfileOperationDlg::OnInitDialog()
{
    Load();
    return true;
}

void CMyProfileOperationDlg::Load()
{
    EnsureTechProfile();
    const TechProfile& p = *g_pTechProfile;
    // The member access binds tighter than the &, so the bit is tested on the field's value. With
    // bAlertBits at 5, the two "High" boxes for own and unassigned tickets are checked (1 + 4) and
    // their "Low" boxes are not.
    for (const FlagBox& b : kNoticeBoxes)
        CheckDlgButton(b.id, (p.*b.field & b.bit) ? BST_CHECKED : BST_UNCHECKED);
    for (const SwitchBox& b : kSwitchBoxes)
        CheckDlgButton(b.id, p.*b.field ? BST_CHECKED : BST_UNCHECKED);
    // The profile stores "hide" while the box says "show", so 0 means checked. Store turns it
    // round again.
    CheckDlgButton(IDC_SHOW_HOW_DO_I, p.bHideHowDoI == 0 ? BST_CHECKED : BST_UNCHECKED);
    FillCheckIntervalCombo(Item<QComboBox>(IDC_CHECK_EVERY), p.wPollSeconds);

    // The state of the upper box is not stored but worked out: it starts as checked, and one kind
    // whose bit is missing clears it.
    int all = BST_CHECKED;
    for (const KindBox& k : kKindBoxes) {
        const bool hidden = (p.bUdfPageMask & k.bit) != 0;
        CheckDlgButton(k.id, hidden ? BST_CHECKED : BST_UNCHECKED);
        if (!hidden)
            all = BST_UNCHECKED;
    }
    CheckDlgButton(IDC_UDF_ALL, all);

    // Renaming captions changes the whole system's settings: the supervisor's right only.
    if (!HasRight(0)) {
        // Without the right the box shows unchecked whatever the global holds; the global itself
        // is left as it is.
        CheckDlgButton(IDC_EDIT_FIELD_NAMES, BST_UNCHECKED);
        EnableItem(IDC_EDIT_FIELD_NAMES, false);
    } else {
        CheckDlgButton(IDC_EDIT_FIELD_NAMES, g_bEditFieldNames ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(IDC_EDIT_FIELD_NAMES, true);
    }
}

// Gathers the page into the profile. The "User Defined Fields" box needs no field, since Load
// derives it from the kinds, and the field-name switch was already applied by its handler.
void CMyProfileOperationDlg::Store()
{
    EnsureTechProfile();
    TechProfile& p = *g_pTechProfile;
    // Both bytes must be zero before the loop because it adds. If bit 1 were still set, adding 1
    // again would give 2, which is the "Low" box instead of the "High" one.
    p.bAlertBits = 0;
    p.bDeptAlertBits = 0;
    for (const FlagBox& b : kNoticeBoxes)
        if (IsDlgButtonChecked(b.id) == BST_CHECKED)
            p.*b.field = static_cast<uint8_t>(p.*b.field + b.bit);
    // Load accepts any nonzero byte as checked, while this writes exactly 1 or 0, so a stored 2
    // comes back as 1.
    for (const SwitchBox& b : kSwitchBoxes)
        p.*b.field = IsDlgButtonChecked(b.id) == BST_CHECKED ? 1 : 0;
    p.bHideHowDoI = IsDlgButtonChecked(IDC_SHOW_HOW_DO_I) == BST_CHECKED ? 0 : 1;
    // The interval is read from the text of the list entry; toInt gives 0 for text that is not a
    // number.
    p.wPollSeconds = static_cast<uint16_t>(Item<QComboBox>(IDC_CHECK_EVERY)->currentText().toInt());
    // Summed in a local and assigned once, so the old mask needs no clearing first.
    uint8_t mask = 0;
    for (const KindBox& k : kKindBoxes)
        if (IsDlgButtonChecked(k.id) == BST_CHECKED)
            mask = static_cast<uint8_t>(mask + k.bit);
    p.bUdfPageMask = mask;
}

// The button's state has already changed when clicked arrives, so this reads the new state and
// copies it to all six kinds, checking or clearing them together.
void CMyProfileOperationDlg::OnUdfAll()
{
    const int check = IsDlgButtonChecked(IDC_UDF_ALL);
    for (const KindBox& k : kKindBoxes)
        CheckDlgButton(k.id, check);
}

// The two directions need different work: clearing one kind is enough to clear the upper box,
// while checking one says nothing until the others have been looked at. With five kinds checked,
// checking the sixth sets the upper box.
void CMyProfileOperationDlg::OnUdfKind(int id)
{
    if (IsDlgButtonChecked(id) != BST_CHECKED) {
        CheckDlgButton(IDC_UDF_ALL, BST_UNCHECKED);
        return;
    }
    for (const KindBox& k : kKindBoxes)
        if (IsDlgButtonChecked(k.id) != BST_CHECKED)
            return;
    CheckDlgButton(IDC_UDF_ALL, BST_CHECKED);
}

// Takes effect at the click, without waiting for Store.
void CMyProfileOperationDlg::OnEditFieldNames()
{
    // The switch alone changes nothing in the settings block; a renamed caption marks it.
    g_bEditFieldNames = IsDlgButtonChecked(IDC_EDIT_FIELD_NAMES) == BST_CHECKED ? 1 : 0;
}
