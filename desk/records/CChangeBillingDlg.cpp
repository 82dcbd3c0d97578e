/*
 * Edits the balance, charging unit and rate of the location in m_pLocation, which the caller sets
 * before the dialog runs. OnInitDialog copies the billing values into the controls, and OnAdjust
 * works on the displayed balance alone. OnOK takes the difference between the displayed and the
 * held balance, saves it as a transaction, applies it through AdjustBalance and then puts the unit
 * and rate into the caller's record. A failed step shows a message and leaves the dialog open with
 * the later steps undone.
 */
#include "CChangeBillingDlg.h"

#include "CBLoc.h"
#include "CBSync.h"
#include "CBTRANS.h"
#include "CCBase.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

constexpr int kHelpContextBilling = 1006;

// Non-numeric text counts as 0, as atoi reads it.
int WholeNumber(const QString& text)
{
    // Reading stops at the first character that is not a digit, so "15 min" gives 15 and "1.5"
    // gives 1; a leading minus sign is accepted.
    return std::atoi(text.trimmed().toLatin1().constData());
}

} // namespace

CChangeBillingDlg::CChangeBillingDlg(QWidget* parent) : CDialog(parent, 200, 150)
{
    setObjectName(QStringLiteral("ChangeBillingDlg"));
    setWindowTitle(QStringLiteral("Change Billing"));
    AddStatic(QStringLiteral("Current Balance"), 7, 9, 90, 8, 9238);
    AddControl<QLineEdit>(IDC_BALANCE, 100, 7, 60, 12)->setReadOnly(true);
    AddStatic(QStringLiteral("Adjust Current Balance"), 7, 25, 90, 8, 9240);
    AddControl<QLineEdit>(IDC_ADJUST_BY, 100, 23, 40, 12)->setMaxLength(9);
    AddButton(IDC_ADJUST, QStringLiteral("Adjust"), 145, 22, 45, 14);
    AddStatic(QStringLiteral("Reason for Adjustment"), 7, 41, 90, 8, 9241);
    auto* reason = AddControl<QComboBox>(IDC_REASON, 100, 39, 90, 60);
    reason->setEditable(true);
    reason->lineEdit()->setMaxLength(50);
    AddStatic(QStringLiteral("Charged by"), 7, 60, 90, 8, 9242);
    AddControl<QRadioButton>(IDC_HOURS, 100, 59, 40, 10)->setText(QStringLiteral("Hours"));
    AddControl<QRadioButton>(IDC_MINUTES, 145, 59, 45, 10)->setText(QStringLiteral("Minutes"));
    AddStatic(QStringLiteral("Rate"), 7, 77, 90, 8, 9245);
    AddControl<QLineEdit>(IDC_RATE, 100, 75, 60, 12)->setMaxLength(9);
    AddButton(IDOK, QStringLiteral("OK"), 30, 128, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 85, 128, 50, 14);
    AddButton(IDC_HELP_BUTTON, QStringLiteral("Help"), 140, 128, 50, 14);
    connect(Item<QPushButton>(IDC_ADJUST), &QPushButton::clicked, this, [this] { OnAdjust(); });
    connect(Item<QPushButton>(IDC_HELP_BUTTON), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kHelpContextBilling); });
}

bool CChangeBillingDlg::OnInitDialog()
{
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
    const CLocationBilling& billing = m_pLocation->billing;
    SetDlgItemText(IDC_BALANCE, QString::number(billing.nTCurBal));
    auto* reason = Item<QComboBox>(IDC_REASON);
    FillBillingReasonCombo(reason, "", 0, 0);
    // No reason is preselected: the index is cleared first and then the edit text, so the box
    // starts blank.
    reason->setCurrentIndex(-1);
    reason->setEditText(QString());
    // A stored code other than H or M leaves both buttons unchecked, and OnOK then keeps that code
    // unless one is picked.
    CheckDlgButton(IDC_HOURS, billing.strChargedBy == "H");
    CheckDlgButton(IDC_MINUTES, billing.strChargedBy == "M");
    SetDlgItemText(IDC_RATE, qv::os::FromCp1252(billing.strBillgRate));
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return CDialog::OnInitDialog();
}

// Adds the typed minutes to the displayed balance without storing anything: 120 with -30 typed
// shows 90. The amount then goes back to 0, so a second click or OnOK does not count it again.
void CChangeBillingDlg::OnAdjust()
{
    SetDlgItemText(IDC_BALANCE,
                   QString::number(WholeNumber(GetDlgItemText(IDC_BALANCE))
                                   + WholeNumber(GetDlgItemText(IDC_ADJUST_BY))));
    SetDlgItemText(IDC_ADJUST_BY, QStringLiteral("0"));
}

void CChangeBillingDlg::OnOK()
{
    CLocationBilling& billing = m_pLocation->billing;
    // An amount still in the field was typed but not applied with the Adjust button, so the
    // technician is asked. Yes applies it, No goes on without it, and Cancel returns to the
    // dialog.
    const int typed = WholeNumber(GetDlgItemText(IDC_ADJUST_BY));
    if (typed != 0) {
        const QString question
            = QStringLiteral("Do you want to add %1").arg(GetDlgItemText(IDC_ADJUST_BY))
            + (typed == 1 ? QStringLiteral(" minute to the time?")
                          : QStringLiteral(" minutes to the time?"));
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES)
            OnAdjust();
    }
    // The change is what the technician asked for against the balance the dialog started
    // with; it is added to the balance as stored now.
    const long change = WholeNumber(GetDlgItemText(IDC_BALANCE)) - billing.nTCurBal;
    // With 120 held and 90 displayed the change is -30, saved as "- Adjustment" with the amount
    // "-30". An unchanged balance writes no transaction, so editing just the unit or rate leaves
    // no entry.
    if (change != 0) {
        const int number = g_CBSync().NextTransNumber(1);
        // The limit itself is refused, so 99999998 is the highest number used. Zero and negative
        // numbers mean that none could be obtained.
        if (number >= kMaxTransNumber) {
            AfxMessageBox(QStringLiteral("Maximum number of transactions have been exceeded"));
            return;
        }
        if (number <= 0) {
            AfxMessageBox(QStringLiteral("Unable to get the next transaction number."),
                          MB_OK | MB_ICONERROR);
            return;
        }
        CBillingTransaction transaction;
        transaction.strTransID = std::to_string(number);
        transaction.strLocID = m_pLocation->strLocationID;
        transaction.dtDateTime = CCBase::CurrentDateTime();
        transaction.strTechID = g_szCurTechID;
        transaction.strType = change > 0 ? "+ Adjustment" : "- Adjustment";
        transaction.strAmount = std::to_string(change);
        transaction.strReason = GetComboText(GetDlgItem(IDC_REASON), 50);
        transaction.bNew = 1;
        // The transaction is saved before the balance is touched, so a failure here leaves the
        // balance as it was.
        if (g_CBTRANS().SaveRecord(-1, transaction) != 1) {
            AfxMessageBox(QStringLiteral("Unable to save the billing transaction."),
                          MB_OK | MB_ICONERROR);
            return;
        }
    }
    if (!g_CBLoc().AdjustBalance(*m_pLocation, change)) {
        AfxMessageBox(QStringLiteral("Unable to update the balance of location %1.")
                          .arg(qv::os::FromCp1252(m_pLocation->strLocationID)),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // From here on only the caller's record in memory is changed; the unit and rate are not
    // written to a table by this method.
    if (IsDlgButtonChecked(IDC_HOURS))
        billing.strChargedBy = "H";
    else if (IsDlgButtonChecked(IDC_MINUTES))
        billing.strChargedBy = "M";
    const std::string rate = qv::os::ToCp1252(GetDlgItemText(IDC_RATE));
    // A blank rate is stored as "0", so the field does not end up empty.
    billing.strBillgRate = rate.empty() ? "0" : rate;
    CDialog::OnOK();
}
