// What the record dialogs and their pages share: the page base with its field helper, and the
// captions that become renameable labels while the technician edits field names.
#pragma once

#include "CDialog.h"
#include "CFieldHelper.h"

#include <QLineEdit>

#include <functional>
#include <span>
#include <string>
#include <vector>

class CCBase;
class QTreeWidget;

// Replaces each caption label by a CFieldLabel of the same place, text and id, so that a
// right-click renames it. With a record kind (its bit, kUdfKindUser …) the labels rename that
// kind's user-defined-field labels (caption id = label id). Nothing outside field-name editing
// mode.
void MakeFieldLabels(CDialog& dialog, const std::vector<int>& captionIds, int udfKind = 0);

// An edit of a page showing one text field of the record, with its caption (none for caption id
// 0) and where they sit, in dialog units.
template<class Record> struct RecordEdit
{
    int editId;
    int captionId;
    const char* caption;
    std::string Record::*field;
    int limit; // characters the edit takes
    int captionX, x, y, width;
};

// A page of a record dialog's sheet: LoadFields puts the record into the controls, StoreFields
// reads them back. The dialog calls both only for the pages present.
class CRecordPage : public CDialog
{
    Q_OBJECT
public:
    CRecordPage(int templateId, QWidget* parent, int widthDu = 300, int heightDu = 130);
    virtual void LoadFields() = 0;
    virtual void StoreFields() = 0;
    // Custom captions, the technician's fonts and, in field-name editing mode, the labels of
    // the page's captions; once, before the first LoadFields.
    virtual void InitPage();

    int TemplateId() const { return m_nTemplateId; }
    CFieldHelper m_FieldHelper;

protected:
    // A control's text as the record stores it (Windows-1252), and back.
    void SetText(int id, const std::string& value);
    std::string Text(int id) const;
    // The caption ids of the page that field-name editing mode renames.
    std::vector<int> CaptionIds() const;

    // A table of edits: built once, filled from the record, read back into it.
    template<class Record> void AddEdits(std::span<const RecordEdit<Record>> edits)
    {
        for (const RecordEdit<Record>& e : edits) {
            if (e.captionId)
                AddStatic(QString::fromLatin1(e.caption), e.captionX, e.y + 2, e.x - e.captionX - 2,
                          10, e.captionId);
            AddControl<QLineEdit>(e.editId, e.x, e.y, e.width, 12)->setMaxLength(e.limit);
        }
    }
    template<class Record>
    void ShowEdits(std::span<const RecordEdit<Record>> edits, const Record& record)
    {
        for (const RecordEdit<Record>& e : edits)
            SetText(e.editId, record.*e.field);
    }
    template<class Record>
    void ReadEdits(std::span<const RecordEdit<Record>> edits, Record& record) const
    {
        for (const RecordEdit<Record>& e : edits)
            record.*e.field = Text(e.editId);
    }

private:
    int m_nTemplateId;
};

// The lists that pages fill on request carry each row's record number. The numbers of the
// selected rows, in row order.
std::vector<long> SelectedRecordNumbers(const QTreeWidget* list);
// Deletes the selected rows' records from `table` at once and removes their rows, telling
// `deleted` each record number gone; a row stays while its record could not be deleted. False
// when one could not.
bool DeleteSelectedRecords(QTreeWidget* list, CCBase& table,
                           const std::function<void(long)>& deleted = {});
