/*
 * Connects the technician dialog to the search opener, the main frame's two commands and the mail
 * blast's row editor. Installing stores callbacks that build a dialog when called; uninstalling
 * replaces the opener and the editor with empty ones.
 */
#include "TechnicianDialogInstall.h"

#include "CEmailBlastDlg.h"
#include "CTechnicianDlg.h"
#include "RecordDialogOpener.h"
#include "SearchOpeners.h"

void InstallTechnicianDialog()
{
    RegisterTechnicianOpener();
    RegisterRecordFrameCommands<CTechnicianDlg>(ID_FRAME_ADD_TECHNICIAN, ID_FRAME_EDIT_TECHNICIAN,
                                                kSearchTechnicians);
    // The mail blast's fix of a row opens the row's technician.
    SetBlastTechnicianEditor([](QWidget* parent, CTechnicianRecord& tech) {
        CTechnicianDlg dialog(0, QString(), 0, -1, parent);
        // Set before DoModal, because the constructor was given -1 as its record number.
        dialog.m_nRecordNumber = static_cast<int>(tech.nRecNo);
        return dialog.DoModal();
    });
}

void UninstallTechnicianDialog()
{
    RegisterSearchOpener(SearchKind::Technicians, {});
    SetBlastTechnicianEditor({});
}
