/*
 * Registers the vendor dialog's search opener and its main frame commands, with Edit browsing in
 * vendor mode.
 */
#include "VendorDialogInstall.h"

#include "CVendorDlg.h"
#include "RecordDialogOpener.h"

void InstallVendorDialog()
{
    RegisterVendorOpener();
    RegisterRecordFrameCommands<CVendorDlg>(ID_FRAME_ADD_VENDOR, ID_FRAME_EDIT_VENDOR,
                                            kSearchVendors);
}
