/*
 * Edits one pick list of the shared settings block as rows of a list control. The caller sets
 * m_nKind and m_strTitle before the dialog runs; LoadList then copies the entries of that kind
 * into the control, and OK or Apply writes them back through SaveList. The control's signals keep
 * the counter and the Apply button up to date. LoadList has to succeed before SaveList, because it
 * sets the row limit and entry width that SaveList works with.
 */
#include "CEditListDlg.h"

#include "CEditListCtrl.h"
#include "Cp1252.h"
#include "SettingsEdit.h"
#include "SystemSettings.h"

#include <QLabel>
#include <QPushButton>

#include <cstring>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kListEntries = 300;
// Bytes per entry with the closing zero, which leaves 50 for the text. It must equal the 51 in the
// array type that ListOf returns.
constexpr int kListWidth = 51;
constexpr int kHelpCommand = 15;
constexpr int kEditListHelp = 5005;
const QColor kBlue(0, 0, 255);

} // namespace

CEditListDlg::CEditListDlg(QWidget* parent) : CDialog(parent, 250, 166)
{
    setObjectName(QStringLiteral("EditListDlg"));
    setWindowTitle(QStringLiteral("Edit List"));
    AddStatic(QStringLiteral("Maximum"), 7, 6, 34, 8);
    AddStatic(QString(), 42, 6, 30, 8, IDC_MAXIMUM);
    AddStatic(QStringLiteral("Remaining/Used"), 110, 6, 60, 8);
    AddStatic(QString(), 172, 6, 60, 8, IDC_COUNTER);
    m_pList = AddControl<CEditListCtrl>(IDC_LIST, 7, 18, 236, 120);
    AddButton(IDOK, QStringLiteral("OK"), 31, 145, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 85, 145, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 139, 145, 50, 14);
    AddButton(IDC_APPLY, QStringLiteral("Apply"), 193, 145, 50, 14);
    SetResize(IDC_LIST, ANCHOR_TOPLEFT, ANCHOR_BOTTOMRIGHT);
    for (int id : {int(IDOK), int(IDCANCEL), int(IDC_HELP), int(IDC_APPLY)})
        SetResize(id, ANCHOR_BOTTOMRIGHT, ANCHOR_BOTTOMRIGHT);
    for (int id : {int(IDC_MAXIMUM), int(IDC_COUNTER)}) {
        QPalette palette = GetDlgItem(id)->palette();
        palette.setColor(QPalette::WindowText, kBlue);
        GetDlgItem(id)->setPalette(palette);
    }

    connect(m_pList, &CEditListCtrl::ItemInserted, this, [this] { OnListChanged(); });
    connect(m_pList, &CEditListCtrl::ItemDeleted, this, [this] { OnListChanged(); });
    connect(m_pList, &CEditListCtrl::BeginEdit, this, [this] { OnBeginEdit(); });
    connect(m_pList, &CEditListCtrl::ItemChanged, this, [this] { OnItemChanged(); });
    connect(Item<QPushButton>(IDC_APPLY), &QPushButton::clicked, this, [this] { OnApply(); });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this, [this] { OnHelp(); });
}

char (*CEditListDlg::ListOf(int kind))[51]
{
    // The lists do not lie in kind order in the block.
    switch (kind) {
    case kEditCategories:
        return g_SystemSettings.aszCategories;
    case kEditProducts:
        return g_SystemSettings.aszProducts;
    case kEditSymptoms:
        return g_SystemSettings.aszSymptoms;
    case kEditResCodes:
        return g_SystemSettings.aszResolutionCodes;
    default:
        return nullptr;
    }
}

bool CEditListDlg::OnInitDialog()
{
    m_pList->SetTitle(m_strTitle);
    m_pList->SetTextColor(kBlue);
    m_pList->setFocus();
    LoadList();
    return true;
}

// An unknown kind, such as the initial -1, leaves the list empty and returns 0. SaveList refuses
// the same kinds, so OK does not close the dialog then.
int CEditListDlg::LoadList()
{
    m_pList->RemoveAll();
    char(*list)[51] = ListOf(m_nKind);
    if (!list)
        return 0;
    m_nMaximum = kListEntries;
    m_nEntryWidth = kListWidth;
    m_pList->SetMaxItems(m_nMaximum);
    // The first empty entry ends the list. strnlen stops at 51 bytes, so an entry that fills its
    // whole width without a closing zero is not read past its end.
    for (int i = 0; i < m_nMaximum && list[i][0] != '\0'; ++i)
        m_pList->AddItem(FromCp1252(std::string_view(list[i], strnlen(list[i], kListWidth))));
    m_pList->SetMaxTextLength(m_nEntryWidth - 1);
    SetDlgItemText(IDC_MAXIMUM, QString::number(m_nMaximum));
    m_bLoaded = 1;
    OnItemChanged();
    return 1;
}

int CEditListDlg::SaveList()
{
    if (!ListOf(m_nKind))
        return 0;
    // The block is read again just before writing, so that what others wrote meanwhile stays;
    // only this list is replaced, and every desk is asked to read the block again.
    CSettingsEdit edit;
    char(*list)[51] = ListOf(m_nKind);
    // Clears all 300 * 51 = 15300 bytes, so each array behind ListOf must have that size. Entries
    // beyond the last row become empty and mark the end for LoadList.
    std::memset(list, 0, sizeof(char[kListEntries][kListWidth]));
    const QStringList rows = m_pList->Items();
    int n = 0;
    for (const QString& row : rows) {
        if (n >= m_nMaximum)
            break;
        // The limit counts code page bytes, not QString characters. At most 50 are copied, so the
        // last byte of the entry keeps the zero from the memset.
        const std::string bytes = ToCp1252(row);
        std::memcpy(list[n++], bytes.data(),
                    std::min(bytes.size(), static_cast<size_t>(m_nEntryWidth - 1)));
    }
    if (!edit.Commit())
        return 0;
    return 1;
}

void CEditListDlg::OnOK()
{
    if (SaveList() == 1)
        EndDialog(IDOK);
}

void CEditListDlg::OnApply()
{
    if (SaveList() == 1)
        EnableItem(IDC_APPLY, false);
}

void CEditListDlg::OnHelp()
{
    ShowHelpTopic(this, kHelpCommand, kEditListHelp);
}

// Changes signalled while LoadList fills the list find m_bLoaded still 0 and leave
// m_bFirstChangePending at 1, so loading does not count as an edit.
void CEditListDlg::OnListChanged()
{
    if (m_bFirstChangePending == 0)
        EnableItem(IDC_APPLY, true);
    if (m_bLoaded == 1)
        m_bFirstChangePending = 0;
}

void CEditListDlg::OnBeginEdit()
{
    if (m_bFirstChangePending == 0)
        EnableItem(IDC_APPLY, true);
}

// With 300 allowed and 12 rows the counter reads "288 / 12". The remaining part stops at 0 if
// there are more rows than the maximum.
void CEditListDlg::OnItemChanged()
{
    const int used = static_cast<int>(m_pList->Items().size());
    const int remaining = std::max(0, m_nMaximum - used);
    SetDlgItemText(IDC_COUNTER, QStringLiteral("%1 / %2").arg(remaining).arg(used));
}
