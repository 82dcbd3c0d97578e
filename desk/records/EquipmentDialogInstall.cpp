/*
 * Supplies the functions that turn an open request into a modal equipment or component dialog and
 * registers them with the openers and the main frame. Each function fills its dialog with records
 * before DoModal, whose result goes back to the caller. A record number of -1 stands for a new
 * item, others name stored ones. Uninstalling replaces the three openers with empty functions.
 */
#include "EquipmentDialogInstall.h"

#include "CComponentDlg.h"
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
    // Stored items come first; a request that also adds gets its blank item after them.
    for (long number : request.recordNumbers)
        dialog.AddEquipmentRecord(number);
    if (request.bAddNew) {
        dialog.AddEquipmentRecord(-1);
        // A user name takes precedence: with both assignments filled in, the location is ignored.
        // With neither, the new item stays unassigned.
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
        // The dialog hands out a pointer to its own record, so the copy below goes straight into
        // the dialog.
        CEquipmentRecord* record = dialog.AddEquipmentRecord(-1);
        if (request.equipmentCopy)
            *record = *request.equipmentCopy;
        // The copy brought the source's record number along; putting -1 back keeps the duplicate a
        // new item instead of the source.
        record->nRecNo = -1;
        // Comes after the copy, which replaces the whole record.
        dialog.SetNewEquipmentID(request.strKey);
    } else {
        for (long number : request.recordNumbers)
            dialog.AddEquipmentRecord(number);
    }
    return dialog.DoModal();
}

// The Components page's Add hands in a copy that carries only its item's id; the Search
// dialog's Duplicate hands in the whole selected component.
int OpenComponents(QWidget* parent, const SearchOpenRequest& request)
{
    CComponentDlg dialog(parent);
    if (request.bNew) {
        CComponentRecord* record = dialog.AddComponentRecord(-1);
        // bCopy separates the two cases: set, every field is taken over; clear, only the item's id
        // is, and the other fields keep their new-record values.
        if (request.componentCopy && request.bCopy)
            *record = *request.componentCopy;
        else if (request.componentCopy)
            dialog.SetEquipmentID(request.componentCopy->strEquipID);
        // Needed after a full copy, which overwrites the -1 given above; in the other cases it
        // changes nothing.
        record->nRecNo = -1;
        dialog.SetNewComponentID(request.strKey);
    } else {
        for (long number : request.recordNumbers)
            dialog.AddComponentRecord(number);
    }
    return dialog.DoModal();
}

} // namespace

void InstallEquipmentDialog()
{
    RegisterEquipmentDialogOpener(OpenFromPage);
    RegisterSearchOpener(SearchKind::Equipment, OpenFromSearch);
    RegisterSearchOpener(SearchKind::Components, OpenComponents);
    RegisterFrameCommand(ID_FRAME_ADD_EQUIPMENT, [](QWidget* frame) {
        EquipmentDialogRequest request;
        // No assignment is given, so the frame adds an unassigned item.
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
    // An empty opener makes HasEquipmentDialogOpener return false and OpenEquipmentDialog return
    // 0.
    RegisterEquipmentDialogOpener({});
    RegisterSearchOpener(SearchKind::Equipment, {});
    RegisterSearchOpener(SearchKind::Components, {});
}
