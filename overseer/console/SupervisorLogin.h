// The supervisor's login: the desk program's Login dialog with the supervisor's own steps behind
// OK. The supervisor logs in while the data files are locked, the ticket table's layout is left
// to start-up, and the technician is not marked on line, so a running supervisor never counts
// among the technicians the maintenance commands wait for.
#pragma once

#include "CLoginDlg.h"

namespace qv::overseer {

class CLoginDlg : public ::CLoginDlg
{
    Q_OBJECT
public:
    using ::CLoginDlg::CLoginDlg;

    bool RunLogin(int setting, const std::string& techId, const std::string& password) override;
    bool OpenDataDirectory(const std::string& path, const std::string& serverId,
                           const std::string& processId, const std::string& csFiles) override;
    bool CheckTechnician(const std::string& techId, const std::string& password) override;
};

} // namespace qv::overseer
