// The supervisor's About box: version, the maker's links, the two directories, and the
// technicians the counter table marks on line, one of whom can be reset.
#pragma once

#include "CDialog.h"
#include "SupervisorHelpers.h"

inline constexpr int IDC_SUPABOUT_TITLE = 4914;
inline constexpr int IDC_SUPABOUT_VERSION = 3715;
inline constexpr int IDC_SUPABOUT_TECHS = 3717;
inline constexpr int IDC_SUPABOUT_RESET = 3719;
inline constexpr int IDC_SUPABOUT_MARKETING = 9260;
inline constexpr int IDC_SUPABOUT_SUPPORT = 9261;
inline constexpr int IDC_SUPABOUT_WEBSITE = 9263;
inline constexpr int IDC_SUPABOUT_DATADIR = 9349;
inline constexpr int IDC_SUPABOUT_TABLEDIR = 1133;

class CSupervisorAboutDlg : public CDialog, public qv::overseer::CDeskHelpers
{
    Q_OBJECT
public:
    explicit CSupervisorAboutDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnResetTech();
};
