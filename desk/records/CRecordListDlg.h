// A record dialog (menu bar, tool bar, sheet of pages) that edits a list of records at once.
#pragma once

#include "CRecordDlg.h"
#include "CRecordList.h"

class CRecordListDlg : public CRecordDlg, public CRecordList
{
public:
    CRecordListDlg(int templateId, RecordKind kind, QWidget* parent, int widthDu, int heightDu)
        : CRecordDlg(templateId, kind, parent, widthDu, heightDu),
          CRecordList(static_cast<CDialog&>(*this))
    { }
};
