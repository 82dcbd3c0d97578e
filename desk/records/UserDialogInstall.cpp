#include "UserDialogInstall.h"

#include "CEmailBlastDlg.h"
#include "CUserDlg.h"
#include "RecordDialogOpener.h"

void InstallUserDialog()
{
    RegisterUserOpener();
    RegisterRecordFrameCommands<CUserDlg>(ID_FRAME_ADD_USER, ID_FRAME_EDIT_USER, kSearchUsers);
    // The mail blast's fix of a row opens the row's user.
    SetBlastUserEditor([](QWidget* parent, CUserRecord& user) {
        CUserDlg dialog(0, QString(), 0, -1, parent);
        dialog.m_nRecordNumber = static_cast<int>(user.nRecNo);
        return dialog.DoModal();
    });
}
