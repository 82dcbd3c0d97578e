/*
 * Runs the frame's commands on the current view by filling a dialog from the main view.
 * InstallViewCommands ties the handlers to command numbers; printing and graphing look up
 * g_pMainView only when they run, so registering needs no view.
 */
#include "ViewCommands.h"

#include "CCurrentViewPrintDlg.h"
#include "CQvdeskView.h"
#include "CSelectGraphDlg.h"
#include "CViewForm.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "FrameCommands.h"

void OnPrintCurrentView(QWidget* frame)
{
    CQvdeskView* view = g_pMainView;
    if (!view || !view->CurrentView())
        return;
    CCurrentViewPrintDlg dialog(frame);
    dialog.SetViewDef(view->CurrentView());
    dialog.SetRows(&view->Rows());
    dialog.DoModal();
}

void OnGraphCurrentView(QWidget* frame)
{
    CQvdeskView* view = g_pMainView;
    CSelectGraphDlg dialog(frame);
    // Unlike printing, the dialog still opens without a current view, just with no rows or name
    // set.
    if (view && view->CurrentView()) {
        dialog.SetRows(&view->Rows());
        dialog.SetViewName(qv::os::FromCp1252(FixedText(view->CurrentView()->szName)));
    }
    dialog.DoModal();
}

void OnResetAllGraphs(QWidget* frame)
{
    // The dialog is never shown; it exists only to run its reset.
    CSelectGraphDlg dialog(frame);
    dialog.OnResetAllGraphs();
}

void InstallViewCommands()
{
    // The view's print options come first, as on the side panel's Print View.
    RegisterFrameCommand(10020, [](QWidget* frame) {
        if (RunPrintViewOptions(frame))
            OnPrintCurrentView(frame);
    });
    RegisterFrameCommand(10040, OnGraphCurrentView);
    RegisterFrameCommand(10129, OnResetAllGraphs);
}
