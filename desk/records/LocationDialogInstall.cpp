/*
 * Registers the Location opener and ties the frame's add and edit commands to CLocationDlg.
 */
#include "LocationDialogInstall.h"

#include "CLocationDlg.h"
#include "RecordDialogOpener.h"

void InstallLocationDialog()
{
    RegisterLocationOpener();
    RegisterRecordFrameCommands<CLocationDlg>(ID_FRAME_ADD_LOCATION, ID_FRAME_EDIT_LOCATION,
                                              kSearchLocations);
}
