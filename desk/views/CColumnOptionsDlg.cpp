/*
 * Builds the column options window in code, loads one GridColumn into member copies and writes the
 * controls back to it on OK. OnInitDialog() fills the members and the field list, then
 * UpdateControls() enables the groups that suit the chosen field and ticks the boxes from the
 * members. Picking another field runs UpdateControls() again through OnFieldChanged(). Clicks on
 * the radio buttons and check boxes do not touch the members, so OnOK() reads the controls
 * themselves, and the descriptor stays unchanged until then.
 */
#include "CColumnOptionsDlg.h"

#include "GridColumn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace {

constexpr std::array kCodedFields {4, 5, 45, 46, 108, 109};
// Both icon fields are also in kCodedFields. OnOK() relies on this, since it drops the icon bit
// together with the other code flags when the field is not coded.
constexpr std::array kIconFields {4, 5};
constexpr std::array kDateFields {13, 15, 16, 30, 31, 54, 55, 77, 78, 80, 81, 82};
constexpr int kElapsedField = 22;

template<size_t N> bool In(const std::array<int, N>& set, int column)
{
    return std::find(set.begin(), set.end(), column) != set.end();
}

} // namespace

bool CColumnOptionsDlg::IsCodedField(int column)
{
    return In(kCodedFields, column);
}
bool CColumnOptionsDlg::HasIcon(int column)
{
    return In(kIconFields, column);
}
bool CColumnOptionsDlg::IsDateField(int column)
{
    return In(kDateFields, column);
}
bool CColumnOptionsDlg::IsElapsedField(int column)
{
    return column == kElapsedField;
}

CColumnOptionsDlg::CColumnOptionsDlg(QWidget* parent) : CDialog(parent, 220, 170)
{
    setWindowTitle(QStringLiteral("Column Options"));
    setObjectName(QStringLiteral("ColumnOptionsDlg"));
    AddStatic(QStringLiteral("Field:"), 7, 9, 26, 8);
    auto* field = AddControl<QComboBox>(IDC_FIELD, 36, 7, 177, 120);
    // activated fires for a choice made by the user, not for an index set from code, so
    // OnInitDialog() has to call UpdateControls() itself.
    connect(field, &QComboBox::activated, this, [this] { OnFieldChanged(); });

    const auto group = [this](int x, int y, int cx, int cy, const char* title) {
        auto* box = AddControl<QGroupBox>(IDC_STATIC, x, y, cx, cy);
        box->setTitle(QString::fromLatin1(title));
        return box;
    };
    // Each group is its own set of radio buttons.
    const auto radios
        = [this](QGroupBox* box, std::initializer_list<std::pair<int, const char*>> items, int x,
                 int y) {
              for (const auto& [id, text] : items) {
                  auto* radio = new QRadioButton(QString::fromLatin1(text), box);
                  // The position is given relative to the whole dialog, but the radio is a child
                  // of the group box, so the point is mapped into the box before the move.
                  radio->move(box->mapFromParent(MapDialogRect(QRect(x, y, 0, 0)).topLeft()));
                  radio->adjustSize();
                  // The button is made without AddControl(), so it is registered here for the
                  // lookups by id in UpdateControls() and OnOK().
                  RegisterItem(id, radio);
                  y += 12;
              }
          };
    radios(group(7, 24, 100, 50, "Justify"),
           {{IDC_LEFT, "Left "}, {IDC_CENTER, "Center"}, {IDC_RIGHT, "Right"}}, 13, 35);
    radios(group(113, 24, 100, 38, "Date"),
           {{IDC_DATE_SHORT, "01/01/99"}, {IDC_DATE_LONG, "Jan 1, 1999"}}, 119, 35);
    auto* coded = group(7, 78, 100, 50, "Coded Fields");
    const std::pair<int, const char*> checks[]
        = {{IDC_CODE, "Code"}, {IDC_DESCRIPTION, "Description"}, {IDC_ICON, "Icon"}};
    int y = 89;
    for (const auto& [id, text] : checks) {
        auto* check = new QCheckBox(QString::fromLatin1(text), coded);
        check->move(coded->mapFromParent(MapDialogRect(QRect(13, y, 0, 0)).topLeft()));
        check->adjustSize();
        RegisterItem(id, check);
        y += 12;
    }
    radios(
        group(113, 66, 100, 50, "Elapsed Time"),
        {{IDC_ELAPSED_FULL, "01D 00H 01M"}, {IDC_ELAPSED_DAYS, "1D"}, {IDC_ELAPSED_GRAPH, "Graph"}},
        119, 77);

    AddButton(IDOK, QStringLiteral("OK"), 53, 150, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 108, 150, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("&Help"), 163, 150, 50, 14);
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpId); });
}

bool CColumnOptionsDlg::OnInitDialog()
{
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    // Without a descriptor the members keep their zero defaults and the blank column.
    if (m_pColumn) {
        m_cJustify = m_pColumn->cJustify;
        m_cDateStyle = m_pColumn->cDateStyle;
        m_cCodeFlags = m_pColumn->cCodeFlags;
        m_cElapsedStyle = m_pColumn->cElapsedStyle;
        m_nColumn = m_pColumn->nViewColumn;
    }
    FillFieldCombo(GetDlgItem(IDC_FIELD), m_nColumn, 0, 1);
    UpdateControls(m_nColumn);
    return true;
}

// Enables by field, then ticks by member. Column 45, for example, enables Code and Description but
// not Icon, and leaves the date and elapsed buttons disabled.
void CColumnOptionsDlg::UpdateControls(int column)
{
    const bool coded = IsCodedField(column);
    EnableItem(IDC_CODE, coded);
    EnableItem(IDC_DESCRIPTION, coded);
    // A coded field must show something, so with no flags set it starts with Code ticked.
    if (coded && m_cCodeFlags == 0)
        m_cCodeFlags = 1;
    EnableItem(IDC_ICON, HasIcon(column));
    const bool date = IsDateField(column);
    EnableItem(IDC_DATE_SHORT, date);
    EnableItem(IDC_DATE_LONG, date);
    const bool elapsed = IsElapsedField(column);
    for (int id : {IDC_ELAPSED_FULL, IDC_ELAPSED_DAYS, IDC_ELAPSED_GRAPH})
        EnableItem(id, elapsed);

    // Only the matching radio is ticked; the others go off because radios with the same parent
    // exclude each other. Justify 1 gives Right, 2 gives Center, and 3 also gives Center because
    // the bit of value 2 is tested first.
    CheckDlgButton(m_cJustify == 0        ? IDC_LEFT
                       : (m_cJustify & 2) ? IDC_CENTER
                                          : IDC_RIGHT,
                   BST_CHECKED);
    CheckDlgButton(m_cElapsedStyle == 0       ? IDC_ELAPSED_FULL
                       : m_cElapsedStyle == 1 ? IDC_ELAPSED_DAYS
                                              : IDC_ELAPSED_GRAPH,
                   BST_CHECKED);
    if (m_cDateStyle == 0)
        CheckDlgButton(IDC_DATE_SHORT, BST_CHECKED);
    else if (m_cDateStyle & 1)
        CheckDlgButton(IDC_DATE_LONG, BST_CHECKED);
    // The flags combine: 5 ticks Code and Icon and clears Description.
    CheckDlgButton(IDC_CODE, (m_cCodeFlags & 1) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DESCRIPTION, (m_cCodeFlags & 2) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_ICON, (m_cCodeFlags & 4) ? BST_CHECKED : BST_UNCHECKED);
}

void CColumnOptionsDlg::OnFieldChanged()
{
    auto* combo = Item<QComboBox>(IDC_FIELD);
    // The item data holds the column number, not the row in the list; toInt() yields 0 when no
    // item is current.
    m_nColumn = combo->currentData().toInt();
    UpdateControls(m_nColumn);
}

void CColumnOptionsDlg::OnOK()
{
    const int column = Item<QComboBox>(IDC_FIELD)->currentData().toInt();
    const uint8_t justify = IsDlgButtonChecked(IDC_CENTER) ? 2
        : IsDlgButtonChecked(IDC_RIGHT)                    ? 1
                                                           : 0;
    uint8_t date = IsDlgButtonChecked(IDC_DATE_LONG) ? 1 : 0;
    // Disabled buttons keep their tick, so a style left over from a date field is zeroed here.
    if (!IsDateField(column))
        date = 0;
    // The sum uses the same bits that UpdateControls() tests: Code and Description together give
    // 3.
    uint8_t codes = static_cast<uint8_t>((IsDlgButtonChecked(IDC_CODE) ? 1 : 0)
                                         + (IsDlgButtonChecked(IDC_DESCRIPTION) ? 2 : 0)
                                         + (IsDlgButtonChecked(IDC_ICON) ? 4 : 0));
    if (!IsCodedField(column))
        codes = 0;
    const uint8_t elapsed = IsDlgButtonChecked(IDC_ELAPSED_DAYS) ? 1
        : IsDlgButtonChecked(IDC_ELAPSED_GRAPH)                  ? 2
                                                                 : 0;
    if (m_pColumn) {
        m_pColumn->cJustify = justify;
        m_pColumn->cDateStyle = date;
        m_pColumn->cCodeFlags = codes;
        m_pColumn->cElapsedStyle = elapsed;
        // The descriptor stores 16 bits, so column numbers have to fit that range.
        m_pColumn->nViewColumn = static_cast<int16_t>(column);
        m_pColumn->bNonField = column == kBlankColumn ? 1 : 0;
    }
    EndDialog(IDOK);
}
