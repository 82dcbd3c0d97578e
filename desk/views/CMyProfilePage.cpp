#include "CMyProfilePage.h"

CMyProfilePage::CMyProfilePage(int templateId, const QString& caption, QWidget* parent)
    : CDialog(parent, 300, 196), m_nTemplateId(templateId), m_strCaption(caption)
{
    // A page is a child of the sheet, never a window of its own.
    setWindowFlags(Qt::Widget);
    setObjectName(caption);
}

void CMyProfilePage::OnOK()
{
    if (auto* dialog = qobject_cast<CDialog*>(window()); dialog && dialog != this)
        dialog->accept();
}

void CMyProfilePage::OnCancel()
{
    if (auto* dialog = qobject_cast<CDialog*>(window()); dialog && dialog != this)
        dialog->reject();
}
