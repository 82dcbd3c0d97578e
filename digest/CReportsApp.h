// The reports program: the desk program's login with its own final check, the reports right,
// then the report tree. An online mark that its own login set is taken back at the end.
#pragma once

#include "CLoginDlg.h"

#include <string>

class CDialog;

// The final check of the login: true when the technician may log in. `dialog`, when given,
// takes the focus on a failure unless `leaveFocus`.
bool CheckReportsLogin(const std::string& techId, const std::string& password, bool showMessages,
                       bool skipPassword, bool leaveFocus, CDialog* dialog = nullptr);

// Whether the last successful CheckReportsLogin marked the technician online (the mark was off).
bool ReportsLoginSetOnline();
// Takes back the online mark that the login set; a mark of a running desk program stays.
void ClearReportsOnline();

namespace qv::digest {

class CLoginDlg : public ::CLoginDlg
{
    Q_OBJECT
public:
    using ::CLoginDlg::CLoginDlg;

    bool CheckTechnician(const std::string& techId, const std::string& password) override;
};

} // namespace qv::digest

class CReportsApp
{
public:
    // Login, the right, the dialog; false when the program ends before the dialog.
    bool InitInstance();
    // After the login: the reports right, then the report tree; the online mark the login set
    // is taken back either way.
    bool RunReports();
    static int Run(int argc, char** argv);
};
