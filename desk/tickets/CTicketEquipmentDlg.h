// The Equipment page: the equipment and component the ticket is about.
#pragma once

#include "CTicketPage.h"

class CTicketEquipmentDlg : public CTicketPage
{
    Q_OBJECT
public:
    enum {
        IDD = 114,
        IDC_EQUIPNR = 9170,
        IDC_SEARCH = 9171,
        IDC_EQUIPTYPE = 3667,
        IDC_CMPNT_TYPE = 3668,
        IDC_CMPNT_DESC = 3669,
        IDC_CMPNT_ID = 3670,
        IDC_CMPNT_SERNO = 3671,
    };

    explicit CTicketEquipmentDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void ShowEquipment(int reload);
    void StoreEquipment();
    void DisableControls() override;
    // The Search dialog for equipment of the ticket's user or location, or of nobody.
    void OnSearch();
};
