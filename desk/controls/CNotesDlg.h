// The Notes shelf: the files of the data directory's NOTES folder, note files (.NTS) shown in a
// read-only viewer of our own, anything else handed to the desktop.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <QString>

class CNotesDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum { IDD = 264, IDC_LIST = 3140, IDC_LAUNCH = 9345, IDC_HELP_BUTTON = 10171 };

    explicit CNotesDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void FillList();
    void OnLaunch();

private:
    CFieldHelper m_FieldHelper;
};

class CNtsViewerDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum { IDD = 32049, IDC_TEXT = 9388, WM_NTS_DESELECT = 2525 };

    explicit CNtsViewerDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // 1 when the file was read into the viewer; an empty file gives an empty viewer.
    int LoadFile();
    void OnDeselect();

    QString m_strPath;
};
