#include "TechnicianDialogInstall.h"

#include "CEmailBlastDlg.h"
#include "CSearchDlg.h"
#include "CTechnicianDlg.h"
#include "FrameCommands.h"
#include "SearchOpeners.h"

void InstallTechnicianDialog()
{
    RegisterTechnicianOpener();
    // Add builds the dialog directly; the dialog itself checks the right when it opens.
    RegisterFrameCommand(ID_FRAME_ADD_TECHNICIAN, [](QWidget* frame) {
        CTechnicianDlg dialog(1, QString(), 0, -1, frame);
        dialog.DoModal();
    });
    // Edit browses the technicians in the Search dialog, which opens the chosen one.
    RegisterFrameCommand(ID_FRAME_EDIT_TECHNICIAN, [](QWidget* frame) {
        CSearchDlg search(kSearchTechnicians, 1, 0, frame);
        search.DoModal();
    });
    SetBlastTechnicianEditor([](QWidget* parent, CTechnicianRecord& tech) {
        CTechnicianDlg dialog(0, QString(), 0, -1, parent);
        dialog.m_nRecordNumber = static_cast<int>(g_CBTech().GetRecNo(tech.strHelpDeskID));
        return dialog.DoModal();
    });
}

void UninstallTechnicianDialog()
{
    RegisterSearchOpener(SearchKind::Technicians, {});
    SetBlastTechnicianEditor({});
}
