#include "LocationDialogInstall.h"

#include "CLocationDlg.h"
#include "CSearchDlg.h"
#include "FrameCommands.h"

void InstallLocationDialog()
{
    RegisterLocationOpener();
    // Add builds the dialog directly; the dialog itself checks the right when it opens.
    RegisterFrameCommand(ID_FRAME_ADD_LOCATION, [](QWidget* frame) {
        CLocationDlg dialog(1, QString(), 0, -1, frame);
        dialog.DoModal();
    });
    // Edit browses the locations in the Search dialog, which opens the chosen one.
    RegisterFrameCommand(ID_FRAME_EDIT_LOCATION, [](QWidget* frame) {
        CSearchDlg search(2, 1, 0, frame);
        search.DoModal();
    });
}
