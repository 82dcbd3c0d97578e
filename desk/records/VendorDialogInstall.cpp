#include "VendorDialogInstall.h"

#include "CSearchDlg.h"
#include "CVendorDlg.h"
#include "FrameCommands.h"

void InstallVendorDialog()
{
    RegisterVendorOpener();
    // Add builds the dialog directly; the dialog itself checks the right when it opens.
    RegisterFrameCommand(ID_FRAME_ADD_VENDOR, [](QWidget* frame) {
        CVendorDlg dialog(1, QString(), 0, -1, frame);
        dialog.DoModal();
    });
    // Edit browses the vendors in the Search dialog, which opens the chosen one.
    RegisterFrameCommand(ID_FRAME_EDIT_VENDOR, [](QWidget* frame) {
        CSearchDlg search(kSearchVendors, 1, 0, frame);
        search.DoModal();
    });
}
