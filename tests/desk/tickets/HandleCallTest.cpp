// Handle Call: which groups a call shows and when it offers Add Ticket, the tables' current
// records it leaves, Add Ticket's refusals, the call view of a record's tickets, Return, and the
// frame's call commands.
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CHandleCallDlg.h"
#include "CQvdeskView.h"
#include "CSearchDlg.h"
#include "CallCommands.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "FrameCommands.h"
#include "GridTestUtil.h"
#include "HandleCallReturn.h"
#include "ModalSteps.h"
#include "QuickFind.h"
#include "Screenshot.h"
#include "SearchOpeners.h"
#include "TableSchemas.h"
#include "TicketDemoDesk.h"
#include "TicketDlgFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using Dlg = CHandleCallDlg;

// The tests follow a call along its chain: a component leads to its equipment item, the item to
// its user or location, the user to a location. HandleCallTest opens the dialog directly on saved
// records and looks at the groups, the buttons and the tables' current records. CallViewTest runs
// inside a logged-in frame, where a History or Open Tickets button fills the main view and Return
// brings Handle Call back. A dialog that blocks its caller is answered by a handler set up
// beforehand with WhenModal. The last test repeats the path on the demo data.
constexpr int kGroups[] = {Dlg::IDC_USER_GROUP, Dlg::IDC_LOCATION_GROUP, Dlg::IDC_EQUIPMENT_GROUP,
                           Dlg::IDC_COMPONENT_GROUP};

// The shown groups as letters: U user, L location, E equipment, C component.
std::string ShownGroups(const Dlg& dialog)
{
    std::string shown;
    const char letters[] = "ULEC";
    // The letters stand in the same order as kGroups, and the array's size bounds the loop, so the
    // string's closing zero is not reached. A user and an item without a location give "UE".
    for (size_t i = 0; i < std::size(kGroups); ++i)
        if (dialog.IsGroupShown(kGroups[i]))
            shown += letters[i];
    return shown;
}

bool AddTicketOffered(const Dlg& dialog)
{
    const QWidget* button = dialog.GetDlgItem(Dlg::IDC_ADD_TICKET);
    // isHidden tells whether the button itself was hidden. isVisible would be false for any button
    // here, because these tests do not show the dialog on screen.
    return !button->isHidden() && button->isEnabled();
}

long AddEquipment(const char* id, const char* owner, const char* type = "Desktop")
{
    CEquipmentRecord item;
    item.strEquipID = id;
    // The owner is given in its stored form: a plain name is a user, "@HQ" is the location HQ, and
    // an empty text leaves the item unassigned.
    item.assign.FromStored(owner);
    item.strType = type;
    item.strModel = "M1";
    item.bNew = 1;
    // EXPECT is used because a failing ASSERT returns without a value, which a function returning
    // long cannot do. The save fills in nRecNo, so the number is read after it.
    EXPECT_EQ(g_CBEQUP().SaveRecord(0, item), 1);
    return item.nRecNo;
}

long AddComponent(const char* equipId, const char* cid)
{
    CComponentRecord part;
    // An empty id makes a component that belongs to no item, where the chain ends at once.
    part.strEquipID = equipId;
    part.strCID = cid;
    part.strType = "Disk";
    part.strDesc = "Drive";
    part.strSerNo = "SN1";
    part.bNew = 1;
    EXPECT_EQ(g_CBCMPNT().SaveRecord(0, part), 1);
    return part.nRecNo;
}

// Clicks a button that must not open a ticket dialog; one that opens anyway fails the test and
// is closed, so the test ends.
void ClickRefused(QPushButton* button)
{
    bool looked = false;
    // The timer fires either inside the event loop of a dialog that the click opened or, when
    // nothing opened, in the loop below.
    QTimer::singleShot(0, [&looked] {
        looked = true;
        if (auto* ticket = qobject_cast<CTicketDlg*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a ticket dialog opened";
            ticket->OnCancel();
        }
    });
    button->click();
    // After a refused click the timer is still pending and holds a reference to `looked`. Leaving
    // before it has fired would let it write to a variable that no longer exists.
    while (!looked)
        QCoreApplication::processEvents();
}

// The record numbers are public because the case tables take pointers to them, such as
// &HandleCallTest::ann. The language does not let a test class form such a pointer to a protected
// member named through its base.
class HandleCallTest : public TicketDlgFixture
{
public:
    // Ann at HQ, Bob without a location, Cy at a location that does not exist.
    long ann = 0, bob = 0, cy = 0, hq = 0;
    long annPc = 0, bobPc = 0, hqPrinter = 0, spare = 0;
    long annDisk = 0, looseDisk = 0;

protected:
    void SetUp() override
    {
        TicketDlgFixture::SetUp();
        AddLocation("HQ", "2", "");
        // The number is written down by hand: HQ is the first location added, so it is record 1.
        hq = 1;
        ann = AddUser("Ann", "HQ", "3");
        bob = AddUser("Bob", "", "3");
        cy = AddUser("Cy", "GONE", "3");
        annPc = AddEquipment("PC-ANN", "Ann");
        bobPc = AddEquipment("PC-BOB", "Bob");
        // An item owned by a location has no user, so a call about it skips the user group.
        hqPrinter = AddEquipment("PRN-HQ", "@HQ", "Printer");
        spare = AddEquipment("SPARE", "");
        annDisk = AddComponent("PC-ANN", "D1");
        looseDisk = AddComponent("", "D2");
        // Some cases switch this setting on, and it outlives the fixture, so each test starts from
        // locations being required.
        g_SystemSettings.bLocationNotRequired = 0;
    }

    static std::unique_ptr<Dlg> Open(int kind, long recNo)
    {
        auto dialog = std::make_unique<Dlg>(kind);
        // InitDialog loads the chain from these two values, so they must be set before it.
        dialog->m_nReturnKind = kind;
        dialog->m_nChosenRecNo = recNo;
        dialog->InitDialog();
        return dialog;
    }
};

TEST_F(HandleCallTest, EachCallShowsTheGroupsItsChainReachesAndOffersAddTicketByTheRules)
{
    struct Case
    {
        const char* name;
        int kind;
        // A pointer to the fixture's field, so that the table names the record and the number is
        // read when the case runs.
        long HandleCallTest::*record;
        int locationNotRequired;
        const char* groups;
        bool addTicket;
        // 1 when a location was loaded, -1 in a user call whose user has no location id, and 0 in
        // the other cases, also when that same user is reached through an item.
        int locationState;
    };
    // Add Ticket needs a shown user, and besides that a location state other than 0 or the setting
    // that locations are not required. With locations required, bob's own call therefore offers it
    // (state -1) while the call about his PC does not (state 0). A call without a user never
    // offers it, even when the setting is on, as the item of a location shows.
    const Case cases[] = {
        {"user with a location", Dlg::kCallUser, &HandleCallTest::ann, 0, "UL", true, 1},
        {"user without a location id, locations required", Dlg::kCallUser, &HandleCallTest::bob, 0,
         "U", true, -1},
        {"user whose location is gone, locations required", Dlg::kCallUser, &HandleCallTest::cy, 0,
         "U", false, 0},
        {"user whose location is gone, locations not required", Dlg::kCallUser, &HandleCallTest::cy,
         1, "U", true, 0},
        {"location", Dlg::kCallLocation, &HandleCallTest::hq, 0, "L", false, 1},
        {"item of a user at a location", Dlg::kCallEquipment, &HandleCallTest::annPc, 0, "ULE",
         true, 1},
        {"item of a user without a location id, locations required", Dlg::kCallEquipment,
         &HandleCallTest::bobPc, 0, "UE", false, 0},
        {"item of a user without a location id, locations not required", Dlg::kCallEquipment,
         &HandleCallTest::bobPc, 1, "UE", true, 0},
        {"item of a location", Dlg::kCallEquipment, &HandleCallTest::hqPrinter, 1, "LE", false, 1},
        {"unassigned item", Dlg::kCallEquipment, &HandleCallTest::spare, 0, "E", false, 0},
        {"component of a user's item", Dlg::kCallComponent, &HandleCallTest::annDisk, 0, "ULEC",
         true, 1},
        {"component without an equipment id", Dlg::kCallComponent, &HandleCallTest::looseDisk, 0,
         "C", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is written before the dialog opens because the button's state is settled
        // while the call loads.
        g_SystemSettings.bLocationNotRequired = static_cast<uint8_t>(c.locationNotRequired);
        auto dialog = Open(c.kind, this->*c.record);
        EXPECT_EQ(ShownGroups(*dialog), c.groups);
        EXPECT_EQ(AddTicketOffered(*dialog), c.addTicket);
        EXPECT_EQ(dialog->m_nLocationState, c.locationState);
        EXPECT_TRUE(ui.messages.empty()) << "a load that fails says nothing";
    }
}

TEST_F(HandleCallTest, ARecordThatCannotBeLoadedHidesItsGroupAndEveryGroupAfterIt)
{
    struct Case
    {
        const char* name;
        int kind;
        // Runs just before the dialog opens, so the damage is done to records that SetUp had
        // linked correctly.
        std::function<void()> breakChain;
        long HandleCallTest::*record;
        const char* groups;
    };
    // The cases share one set of tables, and the damage of one stays for the next, so their order
    // counts. The item case needs annPc intact; after the component case has deleted it, the item
    // call could not show "E" any more.
    const Case cases[] = {
        {"a user number beyond the table", Dlg::kCallUser, [] {}, nullptr, ""},
        {"an item whose user was deleted", Dlg::kCallEquipment,
         [this] {
             CUserRecord user;
             ASSERT_EQ(g_CBUser().LoadRecord(ann, user), 1);
             // The record is loaded first and saved back with the deleted mark, so its other
             // fields stay as they were and the item still names the user.
             user.bDeleted = user.bChanged = 1;
             ASSERT_EQ(g_CBUser().SaveRecord(ann, user), 1);
         },
         &HandleCallTest::annPc, "E"},
        {"a component whose item was deleted", Dlg::kCallComponent,
         [this] {
             CEquipmentRecord item;
             ASSERT_EQ(g_CBEQUP().LoadRecord(annPc, item), 1);
             item.bDeleted = item.bChanged = 1;
             ASSERT_EQ(g_CBEQUP().SaveRecord(annPc, item), 1);
         },
         &HandleCallTest::annDisk, "C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakChain();
        // A case without a record uses 99, far above the three users that SetUp adds.
        auto dialog = Open(c.kind, c.record ? this->*c.record : 99);
        EXPECT_EQ(ShownGroups(*dialog), c.groups);
        EXPECT_FALSE(AddTicketOffered(*dialog));
        // The controls inside the user group are checked one by one, since hiding the group's
        // frame alone would leave them standing in the dialog.
        for (int id : std::initializer_list<int> {Dlg::IDC_USER_NAME, Dlg::IDC_USER_HISTORY,
                                                  Dlg::IDC_USER_OPEN, Dlg::IDC_USER_PICTURE, 2150})
            EXPECT_TRUE(dialog->GetDlgItem(id)->isHidden()) << id;
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(HandleCallTest, TheFoundRecordsBecomeTheTablesCurrentRecordsAndTheValuesShow)
{
    // Another record in the buffers first: the call's own must replace it, or a blank key.
    g_CBUser().ReadRecord(bob);
    g_CBCMPNT().ReadRecord(looseDisk);
    auto dialog = Open(Dlg::kCallEquipment, annPc);
    // Other code reads the tables' current records, not the dialog's fields, so both sides are
    // compared with the same chain.
    EXPECT_EQ(g_CBUser().Slot(1), "Ann");
    EXPECT_EQ(g_CBLoc().Slot(1), "HQ");
    EXPECT_EQ(g_CBEQUP().Buffer(CBEQUP::EQUIPID), "PC-ANN");
    EXPECT_EQ(g_CBCMPNT().szEquipID, "") << "no component in an equipment call";
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::IDC_USER_NAME), "Ann");
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::IDC_EQUIP_ID), "PC-ANN");
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::IDC_LOC_ID), "HQ");
    // The text after the dash is taken from the helper instead of being written out, so the test
    // checks how it is put together and not its wording.
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::IDC_USER_STATUS).toStdString(),
              "A-" + CDeskHelpers::GetStatusText(1, "A"));
    EXPECT_EQ(dialog->GetDlgItemText(Dlg::IDC_LOC_PRIORITY).toStdString(),
              "2-" + CDeskHelpers::GetPriorityText("2"));
    EXPECT_EQ(dialog->m_nUserRecNo, ann);
    EXPECT_EQ(dialog->m_nLocationRecNo, hq);
    EXPECT_EQ(dialog->m_nEquipmentRecNo, annPc);
    // -1 marks a record that the call did not reach; here the chain starts at the item, below
    // which no component is looked up.
    EXPECT_EQ(dialog->m_nComponentRecNo, -1);
}

TEST_F(HandleCallTest, WithoutRightSixAddTicketIsNeverOffered)
{
    GrantAllBut(6);
    // Both users would be offered the button with the right in place, one with a location (state
    // 1) and one without an id (state -1), so the missing right alone explains the result.
    for (long HandleCallTest::*user : {&HandleCallTest::ann, &HandleCallTest::bob}) {
        auto dialog = Open(Dlg::kCallUser, this->*user);
        EXPECT_FALSE(AddTicketOffered(*dialog));
    }
}

TEST_F(HandleCallTest, AddTicketOpensANewTicketOfTheUserUnlessRefused)
{
    auto dialog = Open(Dlg::kCallUser, ann);
    ASSERT_TRUE(AddTicketOffered(*dialog));
    QString user;
    int isNew = 0;
    // The handler is set up before the click, because the click does not return until the ticket
    // dialog has closed. It copies the values out, as the ticket dialog may be gone afterwards.
    WhenModal<CTicketDlg>([&](CTicketDlg* ticket) {
        user = ticket->GetDlgItemText(CTicketDlg::IDC_USER_NAME);
        isNew = ticket->m_bNewTicket;
        ticket->OnCancel();
    });
    dialog->Item<QPushButton>(Dlg::IDC_ADD_TICKET)->click();
    EXPECT_EQ(user, "Ann");
    EXPECT_EQ(isNew, 1);
    EXPECT_FALSE(dialog->IsEnded()) << "Handle Call stays open";

    // The supervisor locks the files while the dialog is open.
    ASSERT_EQ(g_CBSync().SetLock(1, "SUPV"), 0);
    // The button was enabled when the dialog loaded and stays so; the lock is found at the click.
    // The expected message has to be announced before that click.
    ui.ExpectMessage("Unable to edit ticket.\n\nFiles have been locked by SUPV", IDOK);
    ClickRefused(dialog->Item<QPushButton>(Dlg::IDC_ADD_TICKET));
    // The lock is lifted again so that the next refusal can come only from the missing right.
    ASSERT_EQ(g_CBSync().SetLock(0, ""), 0);

    // The right is taken away while the dialog is open.
    GrantAllBut(6);
    // Rights are looked at again on the click, so a button offered earlier does not let the user
    // past a right that has since been taken away.
    ui.ExpectMessage("Your security level does not allow adding tickets.", IDOK,
                     MB_OK | MB_ICONERROR);
    ClickRefused(dialog->Item<QPushButton>(Dlg::IDC_ADD_TICKET));
}

TEST_F(HandleCallTest, PictureButtonsOpenTheRecordsInTheirDialogs)
{
    std::vector<std::pair<SearchKind, long>> opened;
    const SearchKind kinds[]
        = {SearchKind::Users, SearchKind::Locations, SearchKind::Equipment, SearchKind::Components};
    // The openers are registered before the dialog opens, since a picture button without an opener
    // for its kind is disabled. Each one notes its kind and record number instead of showing a
    // dialog.
    for (SearchKind kind : kinds)
        RegisterSearchOpener(kind, [&opened, kind](QWidget*, const SearchOpenRequest& request) {
            // The request must ask for an existing record, not for a new one.
            EXPECT_EQ(request.bNew, 0);
            opened.emplace_back(kind, request.recordNumbers.at(0));
            return IDOK;
        });
    auto dialog = Open(Dlg::kCallComponent, annDisk);
    for (int id : {Dlg::IDC_USER_PICTURE, Dlg::IDC_LOCATION_PICTURE, Dlg::IDC_EQUIPMENT_PICTURE,
                   Dlg::IDC_COMPONENT_PICTURE})
        dialog->Item<QPushButton>(id)->click();
    // One component number was given to the dialog; the other three numbers come from following
    // the chain. The order is that of the clicks.
    const std::vector<std::pair<SearchKind, long>> expected = {{SearchKind::Users, ann},
                                                               {SearchKind::Locations, hq},
                                                               {SearchKind::Equipment, annPc},
                                                               {SearchKind::Components, annDisk}};
    EXPECT_EQ(opened, expected);
    qvtest::SaveScreenshot(dialog.get(), QStringLiteral("HandleCallDlg"));
    // The openers hold a reference to the local list `opened` and the registry outlives this test,
    // so they are taken out before the list goes away.
    for (SearchKind kind : kinds)
        RegisterSearchOpener(kind, {});

    // Without a record dialog for its kind a picture button is not offered.
    auto bare = Open(Dlg::kCallComponent, annDisk);
    EXPECT_FALSE(bare->GetDlgItem(Dlg::IDC_EQUIPMENT_PICTURE)->isEnabled());
}

TEST_F(HandleCallTest, HelpOpensTheHelpPageAtTheDialogsContext)
{
    // The page is created inside the test's own directory, so the Help button finds a file to
    // open.
    std::filesystem::create_directories(env.dir / "help");
    std::ofstream(env.dir / "help" / "Quorvane_Version_8.htm") << "<html></html>";
    auto dialog = Open(Dlg::kCallUser, ann);
    dialog->Item<QPushButton>(Dlg::IDC_HELP)->click();
    ASSERT_EQ(shell.opened.size(), 1u);
    // The help context travels as the part of the address after "#".
    EXPECT_EQ(shell.opened[0].fragment(), "103");
}

// The desk program after JD's login, with tickets of two users and the call commands installed.
class CallViewTest : public LoggedInTest
{
public:
    long ann = 0, bob = 0, hq = 0;

protected:
    void SetUp() override
    {
        // The equipment and component tables are created before the login, so they are there when
        // the call commands look into them.
        ASSERT_EQ(CreateCBEQUP((env.dir / "CBEQUP").c_str()), 1);
        ASSERT_EQ(CreateCBCMPNT((env.dir / "CBCMPNT").c_str()), 1);
        // The first login writes the standard views, the call view among them, here.
        std::filesystem::create_directories(env.dir.path() / "VIEWS");
        // The commands are installed before the base class starts the program, the order the desk
        // program itself keeps.
        InstallCallCommands();
        LoggedInTest::SetUp();
        // The rights are granted after the login, because g_nCurSecurityLevel, the index used
        // here, is set by it.
        for (int right : {6, 8, 10})
            g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[right] = 1;
        CLocationRecord location;
        location.strLocationID = "HQ";
        location.bNew = 1;
        // AppendRecord reports success with 0, while SaveRecord further down reports it with 1.
        ASSERT_EQ(g_CBLoc().AppendRecord(location), 0);
        hq = location.nRecNo;
        ann = AddUser("Ann", "HQ");
        bob = AddUser("Bob", "");
        // "Anna" begins with "Ann", so ticket 000005 shows up in the user's list if names are
        // compared by their beginning. It shares the location HQ and so belongs to the location's
        // list. Status C is the closed one; O and P both count as open.
        const struct
        {
            const char* number;
            const char* user;
            const char* location;
            const char* status;
        } tickets[] = {{"000001", "Ann", "HQ", "O"},
                       {"000002", "Ann", "HQ", "C"},
                       {"000003", "Ann", "HQ", "P"},
                       {"000004", "Bob", "", "O"},
                       {"000005", "Anna", "HQ", "O"}};
        for (const auto& t : tickets) {
            CTicketRecord r;
            r.strTicketNr = t.number;
            r.strUserName = t.user;
            r.strLocation = t.location;
            r.strStatus = t.status;
            r.strPriority = "3";
            r.strTakenBy = "JD";
            r.bNew = 1;
            // A new ticket is saved under record number -1 with bNew set.
            ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
        }
    }
    void TearDown() override
    {
        // Handlers are registered for the whole process, so an empty one is put in place of each
        // for the tests that follow.
        for (int id : {32807, 32808, 32809, 32810})
            RegisterFrameCommand(id, {});
        SetHandleCallOpener({});
        LoggedInTest::TearDown();
        // The call view's record and list mode live in a global, which would otherwise carry over
        // into the next test.
        ResetQuickFind();
        g_CBEQUP().Close();
        g_CBCMPNT().Close();
        g_CBUser().Close();
        g_CBLoc().Close();
        g_CBTick().Close();
    }

    static long AddUser(const char* name, const char* location)
    {
        CUserRecord user;
        user.strName = name;
        user.strLocation = location;
        user.bNew = 1;
        EXPECT_EQ(g_CBUser().AppendRecord(user), 0);
        return user.nRecNo;
    }

    // Handle Call on a record, then one of its History or Open Tickets buttons.
    void PressCallButton(int kind, long recNo, int button)
    {
        // The frame is the parent, because the buttons list their tickets in the frame's main
        // view, which is still there after this local dialog is destroyed.
        Dlg dialog(kind, frame);
        dialog.m_nReturnKind = kind;
        dialog.m_nChosenRecNo = recNo;
        dialog.InitDialog();
        dialog.Item<QPushButton>(button)->click();
        // Unlike Add Ticket, these buttons close Handle Call, so that the user can work in the
        // list.
        EXPECT_TRUE(dialog.IsEnded());
    }

    // Return, closing the Handle Call dialog it reopens.
    void ReturnFromCallView()
    {
        bool reopened = false;
        // OnReturn blocks while the reopened dialog runs, so the handler that closes it comes
        // first.
        WhenModal<Dlg>([&](Dlg* dialog) {
            reopened = true;
            dialog->OnOK();
        });
        frame->OnReturn();
        EXPECT_TRUE(reopened);
    }

    void SetReloadFlag(int flag)
    {
        // The flag belongs to the view current at this moment. Set before a call view is shown, it
        // would land on the view underneath.
        g_pMainView->CurrentView()->bAutoRefresh = static_cast<uint8_t>(flag);
    }
};

TEST_F(CallViewTest, OpenTicketsLeavesOutClosedTicketsAndHistoryListsThemAll)
{
    using Numbers = std::set<std::string>;
    struct Case
    {
        const char* name;
        int kind;
        long CallViewTest::*record;
        int button;
        // A set, so the tests do not depend on the order in which the view sorts its rows.
        Numbers listed;
        const char* tab;
    };
    // The user's history has the closed 000002 and the open list does not. The location's open
    // list adds 000005, which belongs to another user at the same place.
    const Case cases[] = {
        {"user's open tickets",
         Dlg::kCallUser,
         &CallViewTest::ann,
         Dlg::IDC_USER_OPEN,
         {"000001", "000003"},
         "User Call"},
        {"user's history",
         Dlg::kCallUser,
         &CallViewTest::ann,
         Dlg::IDC_USER_HISTORY,
         {"000001", "000002", "000003"},
         "User Call"},
        {"location's open tickets",
         Dlg::kCallLocation,
         &CallViewTest::hq,
         Dlg::IDC_LOCATION_OPEN,
         {"000001", "000003", "000005"},
         "Location Call"},
        {"another user's history",
         Dlg::kCallUser,
         &CallViewTest::bob,
         Dlg::IDC_USER_HISTORY,
         {"000004"},
         "User Call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressCallButton(c.kind, this->*c.record, c.button);
        EXPECT_EQ(ListedTickets(), c.listed);
        // State 1 means that a call view is showing; Return sets it back to 0.
        EXPECT_EQ(g_pMainView->CurrentDescriptor().nState, 1);
        EXPECT_EQ(g_pMainView->Tabs()->tabText(g_pMainView->Tabs()->currentIndex()), c.tab);
        EXPECT_EQ(frame->ReturnEnabled(), 1);
        // Each case returns to the ordinary view, so the next one does not start from inside a
        // call view.
        ReturnFromCallView();
    }
}

TEST_F(CallViewTest, TheCallViewKeepsItsRecordThroughRefreshAndReloads)
{
    frame->OnRefreshView(); // the tickets were added after the login's load
    // Taken after the refresh, so the comparison at the end is with an up-to-date list and a
    // difference can come only from the call view.
    const std::set<std::string> before = ListedTickets();
    PressCallButton(Dlg::kCallUser, ann, Dlg::IDC_USER_HISTORY);
    ASSERT_EQ(ListedTickets(), (std::set<std::string> {"000001", "000002", "000003"}));
    // The user table reads another record, as the Search dialog and the ticket dialog do.
    ASSERT_EQ(g_CBUser().ReadRecord(bob), 1);
    // The user table now stands on bob. A view that took its user from the table's current record
    // would list 000004 here, so the call view has to keep its own record.
    frame->OnRefreshView();
    EXPECT_EQ(ListedTickets(), (std::set<std::string> {"000001", "000002", "000003"}));
    // The second way to load the view again: the flag asks for it and ReloadViewIfAsked acts on
    // it, without the user's refresh command.
    SetReloadFlag(1);
    frame->ReloadViewIfAsked();
    EXPECT_EQ(ListedTickets(), (std::set<std::string> {"000001", "000002", "000003"}));
    ReturnFromCallView();
    EXPECT_EQ(ListedTickets(), before) << "the view shown before lists its tickets again";
}

TEST_F(CallViewTest, ReturnAfterLocationHistoryReopensHandleCallOnTheSameLocation)
{
    PressCallButton(Dlg::kCallLocation, hq, Dlg::IDC_LOCATION_HISTORY);
    // The location changes meanwhile: the dialog loads it afresh.
    CLocationRecord location;
    ASSERT_EQ(g_CBLoc().LoadRecord(hq, location), 1);
    // The dialog was opened and closed before this change, so the new comment can appear only if
    // the reopened one reads the record again.
    location.strComment = "Moved to floor 3";
    location.bChanged = 1;
    ASSERT_EQ(g_CBLoc().SaveRecord(hq, location), 1);
    int kind = -1;
    long recNo = 0;
    // The texts start empty, so a dialog that never reopens fails the comparisons below.
    std::string groups;
    QString comment;
    WhenModal<Dlg>([&](Dlg* dialog) {
        kind = dialog->CallKind();
        recNo = dialog->m_nChosenRecNo;
        groups = ShownGroups(*dialog);
        comment = dialog->GetDlgItemText(Dlg::IDC_LOC_COMMENT);
        dialog->OnOK();
    });
    // UpdateCommands works out which actions are enabled, so it runs before the state of the
    // Return action is read.
    frame->Bars().UpdateCommands();
    ASSERT_TRUE(frame->Bars().Action(32823)->isEnabled());
    frame->Bars().Action(32823)->trigger();
    EXPECT_EQ(kind, Dlg::kCallLocation);
    EXPECT_EQ(recNo, hq);
    EXPECT_EQ(groups, "L");
    EXPECT_EQ(comment, "Moved to floor 3");
    // Back in the ordinary view, both the view's state and the quick-find list mode are 0 again,
    // so a later load is not limited to the call's record.
    EXPECT_EQ(g_pMainView->CurrentDescriptor().nState, 0);
    EXPECT_EQ(g_QuickFind.nListMode, 0);
}

TEST_F(CallViewTest, CallCommandsUpdateThePanesAndOnlyTheUserCallReloads)
{
    struct Case
    {
        int id;
        bool searchOk;
        int reloadFlag;
        int loads; // more view loads after the command
        bool panesUpdated;
    };
    // One case reloads: 32807 with a picked record and the flag set. Without the flag, with 32808
    // or after a cancelled search the load count stays. The panes follow the pick alone, whatever
    // the flag says.
    const Case cases[] = {
        {32807, true, 1, 1, true},   {32807, true, 0, 0, true},   {32808, true, 1, 0, true},
        {32807, false, 1, 0, false}, {32808, false, 1, 0, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << (c.searchOk ? " picked" : " cancelled")
                                          << " reload " << c.reloadFlag);
        SetReloadFlag(c.reloadFlag);
        // The first count grows each round, from 1 to 5. With the same number twice the pane's
        // text would not change even when it was updated, and the test could not tell.
        const int counts[5] = {++round, 0, 0, 0, 0};
        ASSERT_TRUE(SetAssignCounts(kSyncTypeTech, "JD", counts));
        // Read after the counts were stored, so a difference later on comes from the command and
        // not from the storing.
        const QString paneBefore = frame->findChild<QLabel*>("Pane61205")->text();
        // LoadCount keeps growing over the rounds, so the difference is compared and not the count
        // itself.
        const int loads = g_pMainView->LoadCount();
        int shown = 0;
        WhenModal<CSearchDlg>([&](CSearchDlg* search) {
            if (!c.searchOk) {
                search->OnCancel();
                return;
            }
            // Selecting the whole first row stands for the user's pick; which record it is does
            // not matter for this test.
            search->List()->selectionModel()->select(search->List()->model()->index(0, 0),
                                                     QItemSelectionModel::ClearAndSelect
                                                         | QItemSelectionModel::Rows);
            if (c.searchOk)
                WhenModal<Dlg>([&](Dlg* call) {
                    // This inner handler is set up while the search is still open, because the
                    // OnOK after it leads on to the Handle Call dialog. In a cancelled round
                    // `shown` stays 0.
                    ++shown;
                    call->OnOK();
                });
            search->OnOK();
        });
        // Returns after the search and, if a record was picked, the call dialog have both closed,
        // so the checks below see the finished command.
        frame->Bars().Action(c.id)->trigger();
        EXPECT_EQ(shown, c.searchOk ? 1 : 0);
        EXPECT_EQ(g_pMainView->LoadCount() - loads, c.loads);
        EXPECT_EQ(frame->findChild<QLabel*>("Pane61205")->text() != paneBefore, c.panesUpdated);
    }
}

} // namespace

namespace {

// What a technician meets in the demo directory: a call about a component shows its item, the
// item's user and the user's location, and not one box.
TEST(HandleCallDemo, AComponentCallShowsTheWholeChainOfDemoRecords)
{
    TicketDemoDesk desk; // no box is expected: any box fails the test
    // Installed before Start, so that the frame already has the call commands when it comes up.
    InstallCallCommands();
    ASSERT_TRUE(desk.Start());
    CMainFrame* frame = desk.app.MainFrame();
    // The actions' enabled states are worked out here; before this call they say nothing about the
    // installed commands.
    frame->Bars().UpdateCommands();
    EXPECT_TRUE(frame->Bars().Action(32810)->isEnabled());

    std::string groups;
    QString equipment, user, location;
    WhenModal<CSearchDlg>([&](CSearchDlg* search) {
        const QAbstractItemModel* model = search->List()->model();
        // Each cell is searched, so the test does not depend on which column shows the component's
        // id. Selecting from column 0 with the Rows flag marks the whole row, and ClearAndSelect
        // drops a row selected before.
        for (int row = 0; row < model->rowCount(); ++row)
            for (int col = 0; col < model->columnCount(); ++col)
                if (model->index(row, col).data().toString() == QStringLiteral("RAM-01"))
                    search->List()->selectionModel()->select(model->index(row, 0),
                                                             QItemSelectionModel::ClearAndSelect
                                                                 | QItemSelectionModel::Rows);
        // Set up inside the search handler, before its OnOK, since the call dialog opens only once
        // a record has been picked.
        WhenModal<Dlg>([&](Dlg* call) {
            groups = ShownGroups(*call);
            equipment = call->GetDlgItemText(Dlg::IDC_EQUIP_ID);
            user = call->GetDlgItemText(Dlg::IDC_USER_NAME);
            location = call->GetDlgItemText(Dlg::IDC_LOC_ID);
            qvtest::SaveScreenshot(call, QStringLiteral("DemoHandleCall"));
            call->OnOK();
        });
        search->OnOK();
    });
    frame->Bars().Action(32810)->trigger();
    // Just the component was picked; item, user and location were each found through the record
    // before, so the four letters show an unbroken chain.
    EXPECT_EQ(groups, "ULEC");
    EXPECT_EQ(equipment, "PC-0001");
    EXPECT_EQ(user, "Ann Baker");
    EXPECT_EQ(location, "HQ");

    // The registrations outlive this desk and its frame, so they are emptied before the test ends.
    for (int id : {32807, 32808, 32809, 32810})
        RegisterFrameCommand(id, {});
    SetHandleCallOpener({});
}

} // namespace
