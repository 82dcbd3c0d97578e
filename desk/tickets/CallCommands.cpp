/*
 * Registers four frame commands that each let the user search for a record and then open a call
 * for it. RunCallCommand carries the chosen record number from the search to RunHandleCall, then
 * refreshes the main window.
 */
#include "CallCommands.h"

#include "CHandleCallDlg.h"
#include "CSearchDlg.h"
#include "FrameCommands.h"
#include "HandleCallReturn.h"
#include "MainWindowLink.h"

namespace {

struct CallCommand
{
    int id;
    int searchMode;
    int callKind;
};

constexpr CallCommand kCalls[] = {
    {32807, 1, CHandleCallDlg::kCallUser},
    {32808, 2, CHandleCallDlg::kCallLocation},
    {32809, 4, CHandleCallDlg::kCallEquipment},
    {32810, 5, CHandleCallDlg::kCallComponent},
};

} // namespace

void RunCallCommand(QWidget* frame, int searchMode, int callKind)
{
    long recNo = -1;
    {
        CSearchDlg search(searchMode, 0, 0, frame);
        if (search.DoModal() != IDOK)
            return;
        recNo = search.m_nRecordNo;
    }
    RunHandleCall(frame, callKind, recNo);
    // Whatever the dialog did, the counts may have changed; only a user's call reloads.
    if (CMainWindowLink* main = MainWindowLink()) {
        if (callKind == CHandleCallDlg::kCallUser)
            main->ReloadViewIfAsked();
        main->UpdateStatusPanes();
    }
}

void InstallCallCommands()
{
    for (const CallCommand& call : kCalls)
        RegisterFrameCommand(call.id, [call](QWidget* frame) {
            RunCallCommand(frame, call.searchMode, call.callKind);
        });
    SetHandleCallOpener(RunHandleCall);
}
