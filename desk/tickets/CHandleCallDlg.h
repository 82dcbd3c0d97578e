// "Handle Call": the record a call is about, with the records it leads to (a component to its
// equipment item, an item to the user or location it is assigned to, a user to the user's
// location). From here the technician opens each record, lists its tickets in the main view's
// call view, or starts a ticket for the user.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <memory>

struct CUserRecord;
struct CLocationRecord;
struct CEquipmentRecord;
struct CComponentRecord;

class CHandleCallDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    // Call kinds.
    enum { kCallUser = 0, kCallEquipment = 1, kCallComponent = 2, kCallLocation = 3 };

    // Controls.
    enum {
        IDC_USER_GROUP = 2443,
        IDC_LOCATION_GROUP = 2444,
        IDC_EQUIPMENT_GROUP = 2409,
        IDC_COMPONENT_GROUP = 2447,
        IDC_USER_PICTURE = 9006,
        IDC_LOCATION_PICTURE = 9039,
        IDC_EQUIPMENT_PICTURE = 9040,
        IDC_COMPONENT_PICTURE = 9041,
        IDC_USER_HISTORY = 9042,
        IDC_LOCATION_HISTORY = 9043,
        IDC_EQUIPMENT_HISTORY = 9044,
        IDC_COMPONENT_HISTORY = 9045,
        IDC_USER_OPEN = 9384,
        IDC_LOCATION_OPEN = 9385,
        IDC_EQUIPMENT_OPEN = 9386,
        IDC_COMPONENT_OPEN = 9387,
        IDC_ADD_TICKET = 9046,
        IDC_HELP = 10171,
        IDC_USER_NAME = 9010,
        IDC_USER_TITLE = 9011,
        IDC_USER_KEY = 9012,
        IDC_USER_PHONE = 9013,
        IDC_USER_EXT = 9014,
        IDC_USER_STATUS = 9015,
        IDC_USER_PRIORITY = 9016,
        IDC_USER_COMMENT = 9017,
        IDC_LOC_ID = 9018,
        IDC_LOC_KEY = 9019,
        IDC_LOC_STATUS = 9020,
        IDC_LOC_PRIORITY = 9021,
        IDC_LOC_COMMENT = 9022,
        IDC_EQUIP_ID = 9024,
        IDC_EQUIP_TYPE = 9026,
        IDC_EQUIP_MODEL = 9028,
        IDC_COMP_ID = 9031,
        IDC_COMP_TYPE = 9033,
        IDC_COMP_DESC = 9035,
        IDC_COMP_SERIAL = 9037,
    };

    CHandleCallDlg(int callKind, QWidget* parent = nullptr);
    ~CHandleCallDlg() override;

    bool OnInitDialog() override;
    // OK closes as Cancel does: the caller reads nothing from the dialog's result.
    void OnOK() override;

    // The picture buttons: the record in its own dialog, when it was found and the dialog of
    // its kind is there.
    void OnOpenRecord(int pictureId);
    // The History and Open Tickets buttons: the record's tickets in the main view's call view.
    void OnCallView(int buttonId);
    void OnAddTicket();

    // Set by the caller before the dialog is shown.
    int m_nReturnKind = 0;
    long m_nChosenRecNo = -1;

    // What the load found.
    int m_bUserFound = 0;
    int m_bEquipmentFound = 0;
    int m_bComponentFound = 0;
    int m_nLocationState = 0; // 1 loaded, 0 not, -1 a user without a location id
    long m_nUserRecNo = -1;
    long m_nLocationRecNo = -1;
    long m_nEquipmentRecNo = -1;
    long m_nComponentRecNo = -1;

    int CallKind() const { return m_nCallKind; }
    // Whether a group is shown; false for an unknown group id.
    bool IsGroupShown(int groupId) const;

private:
    void LoadRecords();
    bool LoadUser(long recNo);
    bool FindUser(const std::string& name);
    void FindUserLocation(int noIdState);
    void FindLocation(const std::string& id);
    bool LoadEquipment(long recNo);
    void FollowEquipment();
    void ReadFoundRecords();
    void ShowRecords();
    void ShowGroup(int groupId, bool show);

    int m_nCallKind;
    CFieldHelper m_FieldHelper;
    std::unique_ptr<CUserRecord> m_pUser;
    std::unique_ptr<CLocationRecord> m_pLocation;
    std::unique_ptr<CEquipmentRecord> m_pEquipment;
    std::unique_ptr<CComponentRecord> m_pComponent;
};

// Runs the dialog as the main frame's call commands and Return do: the call kind, with the
// return kind the same and the record chosen for it.
void RunHandleCall(QWidget* parent, int callKind, long recNo);
