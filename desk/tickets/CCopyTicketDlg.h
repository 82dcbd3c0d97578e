// "Copy Ticket": chosen fields of a ticket put on the clipboard as lines of caption and value.
#pragma once

#include "CBTick.h"
#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <string>

class CCopyTicketDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32047,
        IDC_ALL_FIELDS = 9377,
        IDC_SOME_FIELDS = 9378,
        IDC_ADD_TO_CLIPBOARD = 1108,
        IDC_SELECT_STANDARD = 1138,
        IDC_SELECT_FLAGS = 1144,
        IDC_SELECT_EQUIPMENT = 1141,
        IDC_SELECT_UDF = 1142,
        IDC_HELP = 10171,
    };
    enum { kGroupStandard = 1, kGroupFlags = 2, kGroupEquipment = 3, kGroupUdf = 4, kAllGroups = 10 };

    explicit CCopyTicketDlg(QWidget* parent = nullptr);

    int SetTicket(const CTicketRecord& ticket);
    bool OnInitDialog() override;
    int ApplyUdfCaptions();
    void OnAllFields();
    void OnSomeFields();
    void OnSelectAllStandard();
    void OnSelectAllFlags();
    void OnSelectAllEquipment();
    void OnSelectAllUdf();
    void CheckGroup(int check, int group);
    void EnableGroup(int enable, int group);
    void OnOK() override;

    // The text the checked boxes give, in the order of the lines.
    std::string BuildText() const;

    CFieldHelper m_FieldHelper;
    CTicketRecord m_Ticket;
    int m_bSelectAll[4] = {1, 1, 1, 1};

private:
    void ToggleGroup(int group, int button);
};
