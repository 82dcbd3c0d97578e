// "Admit Locked-out Technician": clears a technician's on-line mark in the counter table, so
// that a technician whose program died is no longer counted as logged in.
#pragma once

#include "CDialog.h"

namespace qv::overseer {

class CAdmitTechDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_TECH_ID = 3538 };
    explicit CAdmitTechDlg(QWidget* parent = nullptr);
    void OnOK() override;
};

} // namespace qv::overseer
