/*
 * Gives record pages their text conversion and one-time setup, and works on lists whose rows carry
 * a record number in Qt::UserRole of column 0. InitPage dresses the page's captions and hands
 * their ids to MakeFieldLabels, which swaps the labels only while g_bEditFieldNames is set. The
 * two list functions stand apart from the page class and work on the selected rows.
 */
#include "CRecordPage.h"

#include "CCBase.h"
#include "CFieldLabel.h"
#include "Cp1252.h"

#include <QLabel>
#include <QTreeWidget>

#include <bit>

void MakeFieldLabels(CDialog& dialog, const std::vector<int>& captionIds, int udfKind)
{
    if (!g_bEditFieldNames)
        return;
    for (int id : captionIds) {
        auto* old = dialog.Item<QLabel>(id);
        // A caption already replaced is skipped, so a second call for the same ids changes
        // nothing.
        if (!old || qobject_cast<CFieldLabel*>(old))
            continue;
        auto* label = new CFieldLabel(&dialog);
        label->setGeometry(old->geometry());
        label->setText(old->text());
        label->setFont(old->font());
        label->setPalette(old->palette());
        // isVisibleTo also answers correctly before the dialog is shown, when isVisible would
        // still be false.
        label->setVisible(old->isVisibleTo(&dialog));
        label->setEnabled(old->isEnabled());
        label->SetFieldId(id);
        // The Edit Field Name dialog counts the kinds 0 ticket, 1 user, 2 location ..., the
        // bit's place in the kind mask.
        if (udfKind)
            label->SetRenameTarget(1, std::countr_zero(static_cast<unsigned>(udfKind)), id);
        dialog.RegisterItem(id, label);
        old->deleteLater();
        // deleteLater waits for the event loop; until then the old label must not show through the
        // new one.
        old->hide();
    }
}

CRecordPage::CRecordPage(int templateId, QWidget* parent, int widthDu, int heightDu)
    : CDialog(parent, widthDu, heightDu), m_nTemplateId(templateId)
{
    // A page lives inside the sheet, not as a window of its own.
    setWindowFlags(Qt::Widget);
}

void CRecordPage::SetText(int id, const std::string& value)
{
    SetDlgItemText(id, qv::os::FromCp1252(value));
}

std::string CRecordPage::Text(int id) const
{
    return qv::os::ToCp1252(GetDlgItemText(id));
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
    // This comes last because the replacement labels copy the text and font their predecessors
    // have at that moment.
    MakeFieldLabels(*this, CaptionIds());
}

std::vector<long> SelectedRecordNumbers(const QTreeWidget* list)
{
    std::vector<long> numbers;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* row = list->topLevelItem(i); row->isSelected())
            numbers.push_back(static_cast<long>(row->data(0, Qt::UserRole).toLongLong()));
    return numbers;
}

bool DeleteSelectedRecords(QTreeWidget* list, CCBase& table,
                           const std::function<void(long)>& deleted)
{
    bool deletedAll = true;
    // Going from the bottom up keeps the indexes still to be visited valid: taking out row 3
    // leaves rows 0 to 2 where they were.
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (!row->isSelected())
            continue;
        const long number = static_cast<long>(row->data(0, Qt::UserRole).toLongLong());
        // The table's mark comes first: a row stays while its record could not be deleted.
        if (table.DeleteRecord(number) != 1) {
            deletedAll = false;
            continue;
        }
        delete list->takeTopLevelItem(i);
        if (deleted)
            deleted(number);
    }
    return deletedAll;
}
