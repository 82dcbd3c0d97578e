#include "UserDialogInstall.h"

#include "CEmailBlastDlg.h"
#include "CSearchDlg.h"
#include "CUserDlg.h"
#include "FrameCommands.h"

void InstallUserDialog()
{
    RegisterUserOpener();
    // Add builds the dialog directly; the dialog itself checks the right when it opens.
    RegisterFrameCommand(ID_FRAME_ADD_USER, [](QWidget* frame) {
        CUserDlg dialog(1, QString(), 0, -1, frame);
        dialog.DoModal();
    });
    // Edit browses the users in the Search dialog, which opens the chosen one.
    RegisterFrameCommand(ID_FRAME_EDIT_USER, [](QWidget* frame) {
        CSearchDlg search(1, 1, 0, frame);
        search.DoModal();
    });
    // The mail blast's fix of a row opens the row's user.
    SetBlastUserEditor([](QWidget* parent, CUserRecord& user) {
        CUserDlg dialog(0, QString(), 0, -1, parent);
        dialog.m_nRecordNumber = static_cast<int>(user.nRecNo);
        return dialog.DoModal();
    });
}
