// The Search dialog's opener of a record dialog built as (new flag, key text, copy flag, source
// record number, parent): Add and Duplicate make a new record from the key, Edit opens the first
// selected record. A dialog that keeps the stored key after OK names that member, and the
// caller who asks for it gets it back.
#pragma once

#include "Cp1252.h"
#include "SearchOpeners.h"

#include <string>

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
