// How the windows open a record dialog built as (new flag, key text, copy flag, source record
// number, parent): the Search dialog through its opener, the main frame through Add and Edit.
#pragma once

#include "CSearchDlg.h"
#include "Cp1252.h"
#include "FrameCommands.h"
#include "SearchOpeners.h"

#include <string>

// The Search dialog's opener: Add and Duplicate make a new record from the key, Edit opens the
// first selected record. A dialog that keeps the stored key after OK names that member, and the
// caller who asks for it gets it back.
template<class Dialog>
void RegisterRecordDialogOpener(SearchKind kind, std::string Dialog::*storedKey = nullptr)
{
    RegisterSearchOpener(kind, [storedKey](QWidget* parent, const SearchOpenRequest& request) {
        Dialog dlg(request.bNew, qv::os::FromCp1252(request.strKey), request.bCopy,
                   static_cast<int>(request.nSourceRecNo), parent);
        if (!request.bNew && !request.recordNumbers.empty())
            dlg.m_nRecordNumber = static_cast<int>(request.recordNumbers.front());
        const int result = dlg.DoModal();
        if (request.pStoredKey && storedKey)
            *request.pStoredKey = dlg.*storedKey;
        return result;
    });
}

// The main frame's Add builds a new record's dialog, which checks the right itself; Edit browses
// the kind in the Search dialog, which opens the chosen record.
template<class Dialog> void RegisterRecordFrameCommands(int addCommand, int editCommand, int mode)
{
    RegisterFrameCommand(addCommand, [](QWidget* frame) {
        Dialog dialog(1, QString(), 0, -1, frame);
        dialog.DoModal();
    });
    RegisterFrameCommand(editCommand, [mode](QWidget* frame) {
        CSearchDlg search(mode, 1, 0, frame);
        search.DoModal();
    });
}
