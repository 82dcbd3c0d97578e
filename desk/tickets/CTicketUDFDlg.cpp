/*
 * Shows and stores the ticket's user-defined fields through the field helper, which creates, lays
 * out, fills and reads the controls. Right 22 governs editing: ApplyEditRight disables the
 * controls for users without it and has to follow each layout. The two button handlers work on the
 * page's settings and not on the ticket.
 */
#include "CTicketUDFDlg.h"

#include "SystemSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

constexpr int kTicketUdfList1 = 3710;
constexpr int kTicketUdfList2 = 3711;

} // namespace

CTicketUDFDlg::CTicketUDFDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketOtherPage"));
    CFieldHelper::CreateUDFControls(*this, kDeskUdfPage);
    connect(Item<QCheckBox>(kDeskUdfPage.dontShow), &QCheckBox::toggled, this,
            [this] { OnDontShowAgain(); });
    connect(Item<QPushButton>(kDeskUdfPage.settings), &QPushButton::clicked, this,
            [this] { OnSettings(); });
}

bool CTicketUDFDlg::OnInitDialog()
{
    m_FieldHelper.LayoutUDFPage(*this, kUdfKindTicket);
    // After the layout, which enables every labelled control.
    ApplyEditRight();
    m_FieldHelper.ApplyFonts(this);
    return true;
}

void CTicketUDFDlg::ApplyEditRight()
{
    // This only takes access away; with the right, controls keep the state they had.
    if (HasRight(kEditUdfRight))
        return;
    // The field controls have consecutive ids, from base to base + kUdfFieldCount - 1.
    for (int id = kDeskUdfPage.base; id < kDeskUdfPage.base + kUdfFieldCount; ++id)
        EnableItem(id, false);
    for (int id : {kDeskUdfPage.settings, kDeskUdfPage.hint, kDeskUdfPage.dontShow})
        EnableItem(id, false);
}

void CTicketUDFDlg::ShowUDFValues()
{
    if (!m_pTicket)
        return;
    // The helper fills only enabled controls: a technician without the right still sees the
    // values, in controls disabled again afterwards.
    const bool mayEdit = HasRight(kEditUdfRight);
    if (!mayEdit)
        m_FieldHelper.LayoutUDFPage(*this, kUdfKindTicket);
    for (int id : {kTicketUdfList1, kTicketUdfList2}) {
        QWidget* list = GetDlgItem(id);
        // A list that is absent or disabled is skipped. This runs before the values are shown, so
        // the choices are already there when a value is set.
        if (list && list->isEnabled())
            FillListComboWnd(id == kTicketUdfList1 ? kPickTicketUdfList1 : kPickTicketUdfList2,
                             list, {}, 0, 0);
    }
    m_FieldHelper.ShowUDFValues(*this, m_pTicket->udf);
    if (!mayEdit)
        ApplyEditRight();
}

void CTicketUDFDlg::StoreUDFValues()
{
    if (m_pTicket)
        m_FieldHelper.ReadUDFValues(*this, m_pTicket->udf);
}

// Belongs after ShowUDFValues: for a user with the right, that method does not enable controls
// again, and it leaves a disabled list unfilled.
void CTicketUDFDlg::DisableControls()
{
    for (int id = kDeskUdfPage.base; id < kDeskUdfPage.base + kUdfFieldCount; ++id)
        EnableItem(id, false);
}

void CTicketUDFDlg::OnDontShowAgain()
{
    // The right is tested here as well, so the setting stays unchanged even if the signal comes
    // from a disabled box.
    if (!HasRight(kEditUdfRight))
        return;
    CFieldHelper::SetUDFPageHidden(kUdfKindTicket,
                                   IsDlgButtonChecked(kDeskUdfPage.dontShow) == BST_CHECKED);
}

void CTicketUDFDlg::OnSettings()
{
    if (!HasRight(kEditUdfRight))
        return;
    LaunchProgram(kProgramSupervisor, "/UDFT");
}
