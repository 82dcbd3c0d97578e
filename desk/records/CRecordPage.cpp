#include "CRecordPage.h"

#include "CFieldLabel.h"

#include <QLabel>

void MakeFieldLabels(CDialog& dialog, const std::vector<int>& captionIds, int udfKind)
{
    if (!g_bEditFieldNames)
        return;
    for (int id : captionIds) {
        auto* old = dialog.Item<QLabel>(id);
        if (!old || qobject_cast<CFieldLabel*>(old))
            continue;
        auto* label = new CFieldLabel(&dialog);
        label->setGeometry(old->geometry());
        label->setText(old->text());
        label->setFont(old->font());
        label->setPalette(old->palette());
        label->setVisible(old->isVisibleTo(&dialog));
        label->setEnabled(old->isEnabled());
        label->SetFieldId(id);
        if (udfKind)
            label->SetRenameTarget(1, udfKind, id);
        dialog.RegisterItem(id, label);
        old->deleteLater();
        old->hide();
    }
}

CRecordPage::CRecordPage(int templateId, QWidget* parent, int widthDu, int heightDu)
    : CDialog(parent, widthDu, heightDu), m_nTemplateId(templateId)
{
    // A page lives inside the sheet, not as a window of its own.
    setWindowFlags(Qt::Widget);
}

std::vector<int> CRecordPage::CaptionIds() const
{
    std::vector<int> ids;
    for (int id : ItemIds())
        if (id >= 2000 && id <= 2999 && qobject_cast<QLabel*>(GetDlgItem(id)))
            ids.push_back(id);
    return ids;
}

void CRecordPage::InitPage()
{
    m_FieldHelper.ApplyCaptions(this);
    m_FieldHelper.ApplyFonts(this);
    MakeFieldLabels(*this, CaptionIds());
}
