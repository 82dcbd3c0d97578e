#include "EquipmentDialogInstall.h"

#include "CEquipmentDlg.h"
#include "CSearchDlg.h"
#include "EquipmentDialogOpener.h"
#include "FrameCommands.h"
#include "SearchOpeners.h"

namespace {

// The dialog itself checks the right when it opens.
int OpenFromPage(QWidget* parent, const EquipmentDialogRequest& request)
{
    CEquipmentDlg dialog(parent);
    for (long number : request.recordNumbers)
        dialog.AddEquipmentRecord(number);
    if (request.bAddNew) {
        dialog.AddEquipmentRecord(-1);
        if (!request.strAssignUser.empty())
            dialog.SetAssignment(request.strAssignUser, CEquipmentDlg::AssignUser);
        else if (!request.strAssignLocation.empty())
            dialog.SetAssignment(request.strAssignLocation, CEquipmentDlg::AssignLocation);
    }
    return dialog.DoModal();
}

int OpenFromSearch(QWidget* parent, const SearchOpenRequest& request)
{
    CEquipmentDlg dialog(parent);
    if (request.bNew) {
        CEquipmentRecord* record = dialog.AddEquipmentRecord(-1);
        if (request.equipmentCopy)
            *record = *request.equipmentCopy;
        record->nRecNo = -1;
        dialog.SetNewEquipmentID(request.strKey);
    } else {
        for (long number : request.recordNumbers)
            dialog.AddEquipmentRecord(number);
    }
    return dialog.DoModal();
}

} // namespace

void InstallEquipmentDialog()
{
    RegisterEquipmentDialogOpener(OpenFromPage);
    RegisterSearchOpener(SearchKind::Equipment, OpenFromSearch);
    RegisterFrameCommand(ID_FRAME_ADD_EQUIPMENT, [](QWidget* frame) {
        EquipmentDialogRequest request;
        request.bAddNew = true;
        OpenFromPage(frame, request);
    });
    // Edit browses the items in the Search dialog, which opens the chosen ones.
    RegisterFrameCommand(ID_FRAME_EDIT_EQUIPMENT, [](QWidget* frame) {
        CSearchDlg search(kSearchEquipment, 1, 0, frame);
        search.DoModal();
    });
}

void UninstallEquipmentDialog()
{
    RegisterEquipmentDialogOpener({});
    RegisterSearchOpener(SearchKind::Equipment, {});
}
