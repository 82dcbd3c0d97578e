// "Change Ticket Time Stamp": who entered a ticket and when, and for a closed ticket who
// resolved it and when. The dialog checks and stores nothing; the caller takes the values.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "COleDateTime.h"

#include <string>

class CChangeTimeStampDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32039,
        IDC_ENTERED_GROUP = 9300,
        IDC_RESOLVED_GROUP = 9301,
        IDC_ENTERED = 9302,
        IDC_RESOLVED = 9303,
        IDC_ENTERED_BY = 9304,
        IDC_PICK_ENTERED_BY = 9305,
        IDC_RESOLVED_BY = 3653,
        IDC_PICK_RESOLVED_BY = 1148,
        IDC_HELP = 10171,
    };

    CChangeTimeStampDlg(const std::string& enteredBy, const COleDateTime& entered,
                        const COleDateTime& resolved, int showResolved,
                        const std::string& resolvedBy, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // The "..." beside a technician id: the id chosen in the technician search replaces it.
    void OnPickTechnician(int editId);

    std::string m_strEnteredBy;
    COleDateTime m_dtEntered;
    int m_bShowResolved;
    std::string m_strResolvedBy;
    COleDateTime m_dtResolved;
};
