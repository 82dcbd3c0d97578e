#include "CMainFrame.h"

#include "MessageBox.h"

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(AppCaption());
}

CMainFrame::~CMainFrame() = default;
