/*
 * Shows who and what a call is about: a user, location, equipment and component, each in its own
 * group. RunHandleCall sets the kind and record number and runs the dialog; OnInitDialog then
 * loads the chosen record, follows its links to the related ones, makes those found the current
 * records of their tables and fills the groups. The found flags, the location state and the record
 * numbers are shared by all later steps and decide what is shown and what the buttons act on. From
 * there the user can open a record, switch the main window to a ticket view or add a ticket.
 */
#include "CHandleCallDlg.h"

#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBUser.h"
#include "CTicketDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "FrameRights.h"
#include "MainWindowLink.h"
#include "QuickFind.h"
#include "SearchOpeners.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "TicketOpening.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>

#include <vector>

using qv::os::FromCp1252;

namespace {

constexpr int kRightAddTickets = 6;
constexpr int kTicketAddCommand = 32811;
constexpr int kCallViewSlot = 1; // the profile's standard view 905

// One group of the dialog: its box, its labels and values, and its three buttons.
struct CallGroup
{
    int box;
    std::vector<std::pair<int, int>> rows; // label id, value id
    int picture;
    int history;
    int open;
    const char* callText;
    int keyKind; // the tickets' key the call view compares
    SearchKind kind;
};

// Built once on the first call, so pointers from GroupOfButton stay valid. The constructor reads
// places, pictures and histories with the same index, so the order of the groups must match
// theirs, and each group needs as many rows as its place has labels.
const std::vector<CallGroup>& Groups()
{
    static const std::vector<CallGroup> groups = {
        {CHandleCallDlg::IDC_USER_GROUP,
         {{2150, CHandleCallDlg::IDC_USER_NAME},
          {2152, CHandleCallDlg::IDC_USER_TITLE},
          {2189, CHandleCallDlg::IDC_USER_KEY},
          {2155, CHandleCallDlg::IDC_USER_PHONE},
          {2156, CHandleCallDlg::IDC_USER_EXT},
          {2157, CHandleCallDlg::IDC_USER_STATUS},
          {2158, CHandleCallDlg::IDC_USER_PRIORITY},
          {2159, CHandleCallDlg::IDC_USER_COMMENT}},
         CHandleCallDlg::IDC_USER_PICTURE,
         CHandleCallDlg::IDC_USER_HISTORY,
         CHandleCallDlg::IDC_USER_OPEN,
         "User Call",
         2,
         SearchKind::Users},
        {CHandleCallDlg::IDC_LOCATION_GROUP,
         {{2100, CHandleCallDlg::IDC_LOC_ID},
          {2125, CHandleCallDlg::IDC_LOC_KEY},
          {2114, CHandleCallDlg::IDC_LOC_STATUS},
          {2113, CHandleCallDlg::IDC_LOC_PRIORITY},
          {2115, CHandleCallDlg::IDC_LOC_COMMENT}},
         CHandleCallDlg::IDC_LOCATION_PICTURE,
         CHandleCallDlg::IDC_LOCATION_HISTORY,
         CHandleCallDlg::IDC_LOCATION_OPEN,
         "Location Call",
         3,
         SearchKind::Locations},
        {CHandleCallDlg::IDC_EQUIPMENT_GROUP,
         {{2300, CHandleCallDlg::IDC_EQUIP_ID},
          {2303, CHandleCallDlg::IDC_EQUIP_TYPE},
          {2304, CHandleCallDlg::IDC_EQUIP_MODEL}},
         CHandleCallDlg::IDC_EQUIPMENT_PICTURE,
         CHandleCallDlg::IDC_EQUIPMENT_HISTORY,
         CHandleCallDlg::IDC_EQUIPMENT_OPEN,
         "Equipment Call",
         5,
         SearchKind::Equipment},
        {CHandleCallDlg::IDC_COMPONENT_GROUP,
         {{2336, CHandleCallDlg::IDC_COMP_ID},
          {2335, CHandleCallDlg::IDC_COMP_TYPE},
          {2334, CHandleCallDlg::IDC_COMP_DESC},
          {2337, CHandleCallDlg::IDC_COMP_SERIAL}},
         CHandleCallDlg::IDC_COMPONENT_PICTURE,
         CHandleCallDlg::IDC_COMPONENT_HISTORY,
         CHandleCallDlg::IDC_COMPONENT_OPEN,
         "Component Call",
         14,
         SearchKind::Components},
    };
    return groups;
}

// Maps any of a group's three buttons back to the group; null for every other id.
const CallGroup* GroupOfButton(int id)
{
    for (const CallGroup& group : Groups())
        if (id == group.picture || id == group.history || id == group.open)
            return &group;
    return nullptr;
}

// The buttons' pictures, drawn: a person, a building, a screen, a chip and a list.
QIcon CallPicture(int bitmap)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 110), 1.2));
    switch (bitmap) {
    case 151: // user
        p.setBrush(QColor(240, 200, 150));
        p.drawEllipse(QRectF(6.5, 2.5, 7, 7));
        p.setBrush(QColor(70, 110, 190));
        p.drawRoundedRect(QRectF(3.5, 10.5, 13, 8), 3, 3);
        break;
    case 150: // location
        p.setBrush(QColor(200, 170, 120));
        p.drawRect(QRectF(4.5, 5.5, 11, 13));
        p.setBrush(QColor(150, 200, 240));
        // Three rows of two windows: row 2, column 1 lies at x = 6.5 + 4.5 = 11 and y = 7.5 + 7 =
        // 14.5, inside the wall drawn above.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(6.5 + col * 4.5, 7.5 + row * 3.5, 2.5, 2));
        break;
    case 275: // equipment
        p.setBrush(QColor(90, 90, 100));
        p.drawRect(QRectF(2.5, 3.5, 15, 10));
        p.setBrush(QColor(120, 180, 240));
        p.drawRect(QRectF(4, 5, 12, 7));
        p.setBrush(QColor(90, 90, 100));
        p.drawRect(QRectF(6.5, 15.5, 7, 2));
        break;
    case 270: // component
        p.setBrush(QColor(40, 130, 70));
        p.drawRect(QRectF(5.5, 5.5, 9, 9));
        for (int i = 0; i < 3; ++i) {
            p.drawLine(QPointF(7.5 + i * 2.5, 2), QPointF(7.5 + i * 2.5, 5.5));
            p.drawLine(QPointF(7.5 + i * 2.5, 14.5), QPointF(7.5 + i * 2.5, 18));
        }
        break;
    default: // the tickets of a record
        p.setBrush(QColor(250, 250, 235));
        p.drawRect(QRectF(4.5, 2.5, 11, 15));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(6.5, 6 + i * 3), QPointF(13.5, 6 + i * 3));
        break;
    }
    return QIcon(pixmap);
}

// "A-Active": the letter, a dash and the letter's text.
QString CodedText(const std::string& letter, const std::string& text)
{
    return FromCp1252(letter + "-" + text);
}

} // namespace

CHandleCallDlg::CHandleCallDlg(int callKind, QWidget* parent)
    : CDialog(parent, 338, 236), m_nCallKind(callKind)
{
    setObjectName(QStringLiteral("CHandleCallDlg"));
    setWindowTitle(QStringLiteral("Handle Call"));
    struct Place
    {
        int box, x, y, cx, cy;
        const char* title;
        std::vector<const char*> labels;
    };
    const Place places[] = {
        {IDC_USER_GROUP,
         5,
         4,
         162,
         130,
         "User",
         {"Name", "Title", "User Key", "Phone", "Phone Ext", "Status", "Priority", "Comment"}},
        {IDC_LOCATION_GROUP,
         171,
         4,
         162,
         130,
         "Location",
         {"Location", "Location Key", "Status", "Priority", "Comment"}},
        {IDC_EQUIPMENT_GROUP, 5, 138, 162, 74, "Equipment", {"Equipment ID", "Type", "Model"}},
        {IDC_COMPONENT_GROUP,
         171,
         138,
         162,
         74,
         "Component",
         {"Component ID", "Type", "Desc", "Serial Number"}},
    };
    const int pictures[] = {151, 150, 275, 270};
    const char* histories[]
        = {"User History", "Location History", "Equipment History", "Component History"};
    for (size_t g = 0; g < Groups().size(); ++g) {
        const CallGroup& group = Groups()[g];
        const Place& at = places[g];
        auto* box = AddControl<QGroupBox>(group.box, at.x, at.y, at.cx, at.cy);
        box->setTitle(QString::fromLatin1(at.title));
        for (size_t r = 0; r < group.rows.size(); ++r) {
            // Rows are 11 units apart. In Component the fourth starts at 138 + 12 + 33 = 183 and
            // is 9 high, so it ends at 192, just where the buttons begin (138 + 74 - 20). A fifth
            // row would need a taller box.
            const int y = at.y + 12 + static_cast<int>(r) * 11;
            AddStatic(QString::fromLatin1(at.labels[r]), at.x + 6, y, 52, 9, group.rows[r].first);
            QLabel* value = AddStatic(QString(), at.x + 60, y, at.cx - 66, 9, group.rows[r].second);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        const int y = at.y + at.cy - 20;
        QPushButton* picture = AddButton(group.picture, QString(), at.x + 5, y, 19, 16);
        picture->setIcon(CallPicture(pictures[g]));
        picture->setIconSize(QSize(16, 16));
        picture->setToolTip(QStringLiteral("Open the %1").arg(QString::fromLatin1(at.title)));
        QPushButton* history
            = AddButton(group.history, QString::fromLatin1(histories[g]), at.x + 26, y, 78, 16);
        QPushButton* open
            = AddButton(group.open, QStringLiteral("Open Tickets"), at.x + 106, y, 52, 16);
        for (QPushButton* button : {history, open}) {
            button->setIcon(CallPicture(268));
            button->setIconSize(QSize(12, 12));
        }
        connect(picture, &QPushButton::clicked, this,
                [this, id = group.picture] { OnOpenRecord(id); });
        // Both buttons share one handler; the captured id tells OnCallView which of them was
        // pressed.
        for (int id : {group.history, group.open})
            connect(Item<QPushButton>(id), &QPushButton::clicked, this,
                    [this, id] { OnCallView(id); });
    }
    AddButton(IDOK, QStringLiteral("OK"), 171, 216, 50, 14, true);
    AddButton(IDC_ADD_TICKET, QStringLiteral("Add Ticket"), 225, 216, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 283, 216, 50, 14);
    connect(Item<QPushButton>(IDC_ADD_TICKET), &QPushButton::clicked, this,
            [this] { OnAddTicket(); });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, 103); });
}

// Defined here, where the record types are complete, as destroying the records the dialog owns
// requires.
CHandleCallDlg::~CHandleCallDlg() = default;

bool CHandleCallDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadRecords();
    // The tables' current records belong to this call from here on: a blank key, or the
    // record found.
    g_CBCMPNT().szEquipID.clear();
    g_CBUser().Slot(1).clear();
    g_CBEQUP().Buffer(CBEQUP::EQUIPID).clear();
    g_CBLoc().Slot(1).clear();
    ReadFoundRecords();
    // Only a first decision: ShowRecords, which runs later, can still hide the button because of
    // the location.
    ShowItem(IDC_ADD_TICKET, HasRight(kRightAddTickets) && m_bUserFound);
    m_FieldHelper.ParseTemplate(this);
    m_FieldHelper.ApplyCaptions(this);
    ShowRecords();
    return true;
}

// Creates the record objects the call kind can need and follows the links from the chosen record:
// component to equipment, equipment to its user or location, user to location. The chain stops at
// the first record not found, and what was found up to there is still shown. A location call
// creates only the location, so m_pUser and the others must not be used without testing their
// found flags.
void CHandleCallDlg::LoadRecords()
{
    switch (m_nCallKind) {
    case kCallUser:
        m_pUser = std::make_unique<CUserRecord>();
        m_pLocation = std::make_unique<CLocationRecord>();
        if (LoadUser(m_nChosenRecNo))
            FindUserLocation(-1);
        break;
    case kCallLocation:
        m_pLocation = std::make_unique<CLocationRecord>();
        if (g_CBLoc().LoadRecord(m_nChosenRecNo, *m_pLocation) && !m_pLocation->bDeleted) {
            m_nLocationState = 1;
            m_nLocationRecNo = m_pLocation->nRecNo;
        }
        break;
    case kCallEquipment:
        m_pUser = std::make_unique<CUserRecord>();
        m_pLocation = std::make_unique<CLocationRecord>();
        m_pEquipment = std::make_unique<CEquipmentRecord>();
        if (LoadEquipment(m_nChosenRecNo))
            FollowEquipment();
        break;
    case kCallComponent: {
        m_pUser = std::make_unique<CUserRecord>();
        m_pLocation = std::make_unique<CLocationRecord>();
        m_pEquipment = std::make_unique<CEquipmentRecord>();
        m_pComponent = std::make_unique<CComponentRecord>();
        if (!g_CBCMPNT().LoadRecord(m_nChosenRecNo, *m_pComponent) || m_pComponent->bDeleted)
            break;
        m_bComponentFound = 1;
        m_nComponentRecNo = m_pComponent->nRecNo;
        if (m_pComponent->strEquipID.empty()
            || !g_CBEQUP().FindAndLoad(m_pComponent->strEquipID, *m_pEquipment))
            break;
        m_bEquipmentFound = 1;
        m_nEquipmentRecNo = m_pEquipment->nRecNo;
        FollowEquipment();
        break;
    }
    default:
        break;
    }
}

// Needs m_pUser to exist already. On failure the object may hold the data of a deleted record, so
// later code has to go by m_bUserFound and not by the contents. The record number is set only on
// success, and -1 is what the button handlers take as no record.
bool CHandleCallDlg::LoadUser(long recNo)
{
    // A record deleted since it was chosen is gone as far as the call is concerned.
    if (!g_CBUser().LoadRecord(recNo, *m_pUser) || m_pUser->bDeleted)
        return false;
    m_bUserFound = 1;
    m_nUserRecNo = m_pUser->nRecNo;
    return true;
}

// Looks the user up by name, the way an equipment assignment refers to its owner, where LoadUser
// goes by record number.
bool CHandleCallDlg::FindUser(const std::string& name)
{
    if (!g_CBUser().FindAndLoad(name, *m_pUser))
        return false;
    m_bUserFound = 1;
    m_nUserRecNo = m_pUser->nRecNo;
    return true;
}

// noIdState is stored when the user has no location id: -1 for a user call, 0 when the user was
// reached through equipment. ShowRecords treats the two differently for Add Ticket.
void CHandleCallDlg::FindUserLocation(int noIdState)
{
    if (m_pUser->strLocation.empty()) {
        m_nLocationState = noIdState;
        return;
    }
    FindLocation(m_pUser->strLocation);
}

// When the id is not found, the state stays what it was and does not become noIdState, so an id
// that leads nowhere can be told from a missing one.
void CHandleCallDlg::FindLocation(const std::string& id)
{
    if (!g_CBLoc().FindAndLoad(id, *m_pLocation))
        return;
    m_nLocationState = 1;
    m_nLocationRecNo = m_pLocation->nRecNo;
}

bool CHandleCallDlg::LoadEquipment(long recNo)
{
    if (!g_CBEQUP().LoadRecord(recNo, *m_pEquipment) || m_pEquipment->bDeleted)
        return false;
    m_bEquipmentFound = 1;
    m_nEquipmentRecNo = m_pEquipment->nRecNo;
    return true;
}

// strAssignee holds a user name or a location id, depending on the flags. The user flag is tested
// first and wins if both are set; with neither set the equipment is shown without an owner.
void CHandleCallDlg::FollowEquipment()
{
    const CEquipmentAssignment& owner = m_pEquipment->assign;
    if (owner.bUser) {
        // An empty location id leaves the location state 0 here, unlike a user call.
        if (FindUser(owner.strAssignee))
            FindUserLocation(0);
    } else if (owner.bLocation) {
        FindLocation(owner.strAssignee);
    }
}

// Reads each found record once more through its table object, so that the table's current record
// is the one on screen when OnCallView asks for the keys.
void CHandleCallDlg::ReadFoundRecords()
{
    if (m_bComponentFound)
        g_CBCMPNT().ReadRecord(m_nComponentRecNo);
    if (m_bEquipmentFound)
        g_CBEQUP().ReadRecord(m_nEquipmentRecNo);
    if (m_bUserFound)
        g_CBUser().ReadRecord(m_nUserRecNo);
    if (m_nLocationState == 1)
        g_CBLoc().ReadRecord(m_nLocationRecNo);
}

// Each group's record is touched only after its found test, because the pointer is null for kinds
// that LoadRecords did not create.
void CHandleCallDlg::ShowRecords()
{
    const auto put
        = [this](int id, const std::string& text) { SetDlgItemText(id, FromCp1252(text)); };
    ShowGroup(IDC_USER_GROUP, m_bUserFound);
    if (m_bUserFound) {
        const CUserRecord& u = *m_pUser;
        put(IDC_USER_NAME, u.strName);
        put(IDC_USER_TITLE, u.strTitle);
        put(IDC_USER_KEY, u.strUserKey);
        put(IDC_USER_PHONE, u.strPhone);
        put(IDC_USER_EXT, u.strPhoneExt);
        SetDlgItemText(IDC_USER_STATUS, CodedText(u.strStatus, GetStatusText(1, u.strStatus)));
        SetDlgItemText(IDC_USER_PRIORITY, CodedText(u.strPriority, GetPriorityText(u.strPriority)));
        put(IDC_USER_COMMENT, u.strComment);
    }
    ShowGroup(IDC_LOCATION_GROUP, m_nLocationState == 1);
    if (m_nLocationState == 1) {
        const CLocationRecord& l = *m_pLocation;
        put(IDC_LOC_ID, l.strLocationID);
        put(IDC_LOC_KEY, l.strLocKey);
        SetDlgItemText(IDC_LOC_STATUS, CodedText(l.strStatus, GetStatusText(2, l.strStatus)));
        SetDlgItemText(IDC_LOC_PRIORITY, CodedText(l.strPriority, GetPriorityText(l.strPriority)));
        put(IDC_LOC_COMMENT, l.strComment);
    }
    ShowGroup(IDC_EQUIPMENT_GROUP, m_bEquipmentFound);
    if (m_bEquipmentFound) {
        put(IDC_EQUIP_ID, m_pEquipment->strEquipID);
        put(IDC_EQUIP_TYPE, m_pEquipment->strType);
        put(IDC_EQUIP_MODEL, m_pEquipment->strModel);
    }
    ShowGroup(IDC_COMPONENT_GROUP, m_bComponentFound);
    if (m_bComponentFound) {
        put(IDC_COMP_ID, m_pComponent->strCID);
        put(IDC_COMP_TYPE, m_pComponent->strType);
        put(IDC_COMP_DESC, m_pComponent->strDesc);
        put(IDC_COMP_SERIAL, m_pComponent->strSerNo);
    }
    // A user call for a user without a location id keeps the button.
    if (!m_bUserFound || (!g_SystemSettings.bLocationNotRequired && m_nLocationState == 0)) {
        ShowItem(IDC_ADD_TICKET, false);
        EnableItem(IDC_ADD_TICKET, false);
    }
}

// Switches the frame, the labels, the values and the three buttons together, since they are
// separate controls and hiding the frame alone would leave the rest on screen.
void CHandleCallDlg::ShowGroup(int groupId, bool show)
{
    for (const CallGroup& group : Groups()) {
        if (group.box != groupId)
            continue;
        ShowItem(group.box, show);
        for (const auto& [label, value] : group.rows) {
            ShowItem(label, show);
            ShowItem(value, show);
        }
        for (int id : {group.picture, group.history, group.open})
            ShowItem(id, show);
        // A record kind whose dialog is not there yet offers no picture button.
        EnableItem(group.picture, HasSearchOpener(group.kind));
    }
}

// isHidden tells whether the box itself was hidden, so the answer is also right while the dialog
// is not on screen yet, when isVisible would be false for every box.
bool CHandleCallDlg::IsGroupShown(int groupId) const
{
    const QWidget* box = GetDlgItem(groupId);
    return box && !box->isHidden();
}

// The dialog has nothing to store, so OK ends it with the same result as OnCallView does, and
// RunHandleCall ignores that result.
void CHandleCallDlg::OnOK()
{
    EndDialog(IDCANCEL);
}

// Opens the record in the window registered for its kind. The number comes from what LoadRecords
// found and not from the tables' current records; -1 means the group has no record, and nothing
// happens.
void CHandleCallDlg::OnOpenRecord(int pictureId)
{
    const CallGroup* group = GroupOfButton(pictureId);
    if (!group)
        return;
    long recNo = -1;
    switch (group->box) {
    case IDC_USER_GROUP:
        recNo = m_nUserRecNo;
        break;
    case IDC_LOCATION_GROUP:
        recNo = m_nLocationRecNo;
        break;
    case IDC_EQUIPMENT_GROUP:
        recNo = m_nEquipmentRecNo;
        break;
    case IDC_COMPONENT_GROUP:
        recNo = m_nComponentRecNo;
        break;
    default:
        break;
    }
    if (recNo == -1)
        return;
    SearchOpenRequest request;
    request.recordNumbers = {recNo};
    OpenSearchRecord(group->kind, this, request);
}

// Turns the profile's call view into a view of this record's tickets and shows it in the main
// window. Without a main window or a technician profile it does nothing and the dialog stays open.
void CHandleCallDlg::OnCallView(int buttonId)
{
    const CallGroup* group = GroupOfButton(buttonId);
    CMainWindowLink* frame = MainWindowLink();
    if (!group || !frame || !g_pTechProfile)
        return;
    // A reference, so the name, description and state set below change the profile's own entry,
    // and each call view replaces the one before it.
    ViewTreeEntry& entry = g_pTechProfile->aStandardViews[kCallViewSlot];
    std::string description;
    switch (group->keyKind) {
    case 2:
        description = g_CBUser().Slot(1);
        break;
    case 3:
        description = g_CBLoc().Slot(1);
        break;
    case 5:
        description = g_CBEQUP().Buffer(CBEQUP::EQUIPID);
        break;
    case 14:
        description = g_CBCMPNT().szEquipID;
        break;
    default:
        break;
    }
    qv::data::CopyField(entry.szName, group->callText);
    qv::data::CopyField(entry.szDescription, description);
    entry.nState = 1;
    // The reset has to come before SetCallQuickFind, or it would wipe the criteria just set. The
    // second argument is 1 for Open Tickets and 0 for the history button.
    ResetQuickFind();
    // The key is taken now and kept with the criteria, so reloads list this record's tickets.
    SetCallQuickFind(group->keyKind, buttonId == group->open ? 1 : 0);
    // The main window also receives the kind and record number the call was started with. The
    // dialog closes only after the view has been handed over.
    frame->ShowCallView(entry, m_nReturnKind, m_nChosenRecNo);
    EndDialog(IDCANCEL);
}

void CHandleCallDlg::OnAddTicket()
{
    // The button's state was decided when the dialog opened; the right and the files' lock
    // may have changed since.
    if (!CheckCommandRight(kTicketAddCommand) || RefuseWhileFilesLocked())
        return;
    // A new ticket is made for the found user, so a call without one can't add any. This dialog
    // stays open underneath and is there again when the ticket dialog closes.
    if (m_nUserRecNo == -1)
        return;
    CTicketDlg dialog(1, m_nUserRecNo, nullptr);
    dialog.DoModal();
}

// Both members must be set before DoModal, because LoadRecords reads the chosen number while the
// dialog starts. The kind is passed twice: the constructor's copy steers the loading,
// m_nReturnKind goes to ShowCallView.
void RunHandleCall(QWidget* parent, int callKind, long recNo)
{
    CHandleCallDlg dialog(callKind, parent);
    dialog.m_nReturnKind = callKind;
    dialog.m_nChosenRecNo = recNo;
    dialog.DoModal();
}
