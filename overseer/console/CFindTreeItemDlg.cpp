/*
 * A modal prompt that hands its text to the caller through m_strText, which OnOK fills before it
 * ends the dialog.
 */
#include "CFindTreeItemDlg.h"

#include <QLineEdit>
#include <QPushButton>

CFindTreeItemDlg::CFindTreeItemDlg(QWidget* parent) : CDialog(parent, 186, 54)
{
    setWindowTitle(QStringLiteral("Find in Solution Tree"));
    setObjectName(QStringLiteral("FindTreeItemDlg"));
    AddStatic(QStringLiteral("Find what:"), 7, 9, 40, 8);
    AddControl<QLineEdit>(IDC_FIND_TEXT, 50, 7, 129, 12);
    AddButton(IDOK, QStringLiteral("OK"), 74, 33, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 129, 33, 50, 14);
}

bool CFindTreeItemDlg::OnInitDialog()
{
    auto* edit = Item<QLineEdit>(IDC_FIND_TEXT);
    edit->clear();
    edit->setMaxLength(kMaxText);
    edit->setFocus();
    return false;
}

void CFindTreeItemDlg::OnOK()
{
    // Cutting here holds the length limit without relying on the edit's own. A refused empty text
    // has already replaced the earlier value of m_strText.
    m_strText = GetDlgItemText(IDC_FIND_TEXT).left(kMaxText);
    // An empty text finds everything, so the dialog waits for one.
    if (m_strText.isEmpty())
        return;
    EndDialog(IDOK);
}
