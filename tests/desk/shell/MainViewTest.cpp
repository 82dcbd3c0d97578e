// The main view after a real start-up on a small data directory: the rows of a view with every
// column kind, the sort by each kind, the view tabs with their fallbacks and limits, and the
// temporary tab with Return.
#include "CBLoc.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CLocationCache.h"
#include "CQvdeskView.h"
#include "CUserCache.h"
#include "CViewDefFile.h"
#include "DeskSession.h"
#include "FakeClock.h"
#include "FieldCaptions.h"
#include "FixedText.h"
#include "QuickFind.h"

#include <QHeaderView>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Starts the program on five tickets, three users and two locations written straight into the
// tables, with the clock held at a fixed time, and checks what the main view makes of them. The
// settings and records must be in place before InitInstance, because the view and its caches are
// filled from them. Most tests then load a view of sixteen columns from memory, whose enum
// positions serve as column numbers for reading texts, tips, due values and sort results from the
// data source. The tab tests work instead with the views that the login writes for JD. Profile,
// view tree, captions and technician id are globals shared with the running program, so a test
// that swaps them has to put them back.
struct FixtureTicket
{
    const char* number;
    const char* status;
    const char* priority;
    const char* assignTo;
    const char* department;
    const char* userName;
    const char* userNumber;
    const char* location;
    int dayIn, hourIn, minuteIn; // March 2026
    int dayOut, hourOut; // 0: open
    long timeSpent;
    const char* problem;
    bool deleted;
};

// Now is March 10, 2026, 12:00.
const FixtureTicket kTickets[] = {
    {"000001", "O", "1", "JD", "IT", "Ann Baker", "000001", "HQ", 9, 9, 55, 0, 0, 3725,
     "Printer jams\r\non every page", false},
    {"000002", "c", "3", "", "SALES", "C. Diaz", "000002", "BR1", 10, 11, 55, 0, 0, 0,
     "Needs the sales folder", false},
    {"000003", "O", "1", "", "", "Nobody Known", "", "XX", 10, 10, 0, 0, 0, 600, "Laptop offline",
     false},
    {"000004", "C", "2", "MS", "IT", "Erin Ford", "000003", "BR1", 1, 8, 0, 2, 9, 36000, "Monitor",
     false},
    {"000005", "P", "5", "AL", "", "Zed Unknown", "", "HQ", 5, 8, 0, 0, 0, 0, "Old request", true},
};

// The data columns of the fixture view.
enum FixtureColumn {
    // These values are positions in kColumns as well as column numbers of the data source, so both
    // lists have to keep the same order.
    cBlank,
    cNumber,
    cStatus,
    cPriority,
    cAssign,
    cUser,
    cUserPhone,
    cCompany,
    cDateIn,
    cTimeIn,
    cElapsed,
    cElapsedDays,
    cDueBar,
    cTimeSpent,
    cCheck,
    cUserStatus,
    kColumnCount
};

struct ColumnSpec
{
    // The number a view definition uses for the field, not the position in the grid. The three
    // elapsed columns share number 22 and differ by style.
    int16_t view;
    // Bit 1 shows the code and bit 2 its description: with 3 the status reads "O  Open", with 2
    // the priority reads "Urgent", and with 1 the user status reads "A  ".
    uint8_t codeFlags;
    // Style 0 gives days, hours and minutes, 1 the whole days, and 2 the due bar, which has no
    // text.
    uint8_t elapsedStyle;
};
const ColumnSpec kColumns[kColumnCount] = {
    {1, 0, 0},  {2, 0, 0},  {5, 3, 0},  {4, 2, 0},  {3, 0, 0},  {6, 0, 0},  {43, 0, 0}, {63, 0, 0},
    {13, 0, 0}, {20, 0, 0}, {22, 0, 0}, {22, 0, 1}, {22, 0, 2}, {23, 0, 0}, {96, 0, 0}, {45, 1, 0},
};

class MainViewTest : public DeskFixture
{
protected:
    // Members are destroyed in reverse order, so the program, declared last, goes before the
    // session, the clock and the scripted boxes it runs on.
    PrivateSession session;
    qvtest::FakeClock clock {2026, 3, 10, 12, 0};
    qvtest::ScriptedUi ui;
    CDeskApp app;

    void SetUp() override
    {
        DeskFixture::SetUp();
        // The login writes the technician's standard views into the views folder.
        std::filesystem::create_directories(std::filesystem::path(dataDir) / "VIEWS");
        // Both calls write to disk what InitInstance reads below, so they cannot move after it.
        WriteSettings();
        AddRecords();
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
        AnswerLogin("JD", "secret");
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(g_pMainView, nullptr);
    }
    void TearDown() override
    {
        // One test ends the program itself before it gets here, so ExitInstance has to bear a
        // second call.
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        app.ExitInstance();
    }

    static void WriteSettings()
    {
        const char* priorities[] = {"Urgent", "High", "Normal", "Low", "Someday"};
        for (int i = 0; i < 5; ++i) {
            PriorityRecord& p = g_SystemSettings.aPriorities[i];
            p.cCode = static_cast<char>('1' + i);
            std::snprintf(p.szDescription, sizeof p.szDescription, "%s", priorities[i]);
            // One day is the due time wherever bEscalate is 0. Setting it to 1 makes the rule's
            // own days and hours count instead.
            p.wExceptionDays = 1;
            g_SystemSettings.aPriorityRules[i].bEscalate = 0;
        }
        // Priority 1 is due in 4 hours; the others in their day count.
        g_SystemSettings.aPriorityRules[0].bEscalate = 1;
        g_SystemSettings.aPriorityRules[0].wDays = 0;
        g_SystemSettings.aPriorityRules[0].wHours = 4;
        const std::pair<char, const char*> statuses[]
            = {{'O', "Open"}, {'C', "Closed"}, {'P', "Pending"}};
        // Clearing both lists first leaves the statuses named here as the only ones. A letter
        // outside them, such as the lower-case "c" of ticket 000002, has no description.
        std::memset(g_SystemSettings.aTicketStatuses, 0, sizeof g_SystemSettings.aTicketStatuses);
        std::memset(g_SystemSettings.aUserStatuses, 0, sizeof g_SystemSettings.aUserStatuses);
        for (size_t i = 0; i < std::size(statuses); ++i) {
            g_SystemSettings.aTicketStatuses[i].cLetter = statuses[i].first;
            qv::data::CopyField(g_SystemSettings.aTicketStatuses[i].szDescription,
                                statuses[i].second);
        }
        g_SystemSettings.aUserStatuses[0].cLetter = 'A';
        qv::data::CopyField(g_SystemSettings.aUserStatuses[0].szDescription, "Active");
        g_SystemSettings.bDatesShifted = 1; // the fixture's dates stay as written
        ASSERT_EQ(g_SettingsFile().Write(), 1);
    }

    static void AddRecords()
    {
        const struct
        {
            const char* number;
            const char* name;
            const char* title;
            const char* phone;
            const char* location;
        } users[] = {{"000001", "Ann Baker", "Clerk", "555-0101", "HQ"},
                     {"000002", "Carl Diaz", "", "555-0102", "HQ"},
                     {"000003", "Erin Ford", "", "555-0201", "BR1"}};
        // The records are added in order to empty tables, so the users get numbers 1 to 3 and the
        // locations 1 and 2. The cache test relies on these numbers.
        for (const auto& u : users) {
            CUserRecord r;
            r.strUserNumber = u.number;
            r.strName = u.name;
            r.strTitle = u.title;
            r.strPhone = u.phone;
            r.strLocation = u.location;
            r.strStatus = "A";
            r.bNew = 1;
            g_CBUser().SaveRecord(0, r);
            ASSERT_GT(r.nRecNo, 0);
        }
        for (const auto& [id, company] :
             {std::pair {"HQ", "Head Office"}, std::pair {"BR1", "Harbour Branch"}}) {
            CLocationRecord r;
            r.strLocationID = id;
            r.strCompany = company;
            r.bNew = 1;
            g_CBLoc().SaveRecord(0, r);
            ASSERT_GT(r.nRecNo, 0);
        }
        for (const FixtureTicket& t : kTickets) {
            CTicketRecord r;
            r.strTicketNr = t.number;
            r.strStatus = t.status;
            r.strPriority = t.priority;
            r.strAssignTo = t.assignTo;
            r.strDepartment = t.department;
            r.strUserName = t.userName;
            r.strUserNumber = t.userNumber;
            r.strLocation = t.location;
            r.dtIn = COleDateTime(2026, 3, t.dayIn, t.hourIn, t.minuteIn, 0);
            // A day of 0 leaves dtOut unset, and the ticket counts as open.
            if (t.dayOut)
                r.dtOut = COleDateTime(2026, 3, t.dayOut, t.hourOut, 0, 0);
            r.nTimeSpent = t.timeSpent;
            r.strProblem = t.problem;
            r.bNew = 1;
            ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
            // A deleted ticket is made in two steps: it is added as a normal record, which fills
            // in nRecNo, and then saved again under that number with the deletion mark.
            if (t.deleted) {
                r.bNew = 0;
                r.bChanged = 1;
                r.bDeleted = 1;
                ASSERT_EQ(g_CBTick().SaveRecord(r.nRecNo, r), 1);
            }
        }
        // The tables are closed after the fixture's writing, so the program opens them itself at
        // start-up.
        g_CBTick().CloseTable();
        g_CBUser().CloseTable();
        g_CBLoc().CloseTable();
    }

    // Every ticket of the table, deleted ones included, in the fixture's columns.
    static ViewDefPtr FixtureView(int twoLines)
    {
        ViewDefPtr view = CViewFilter::NewViewDef();
        view->nViewNumber = 950;
        // With every filter set to "all", no ticket is left out, not even the deleted one.
        view->bSearchAll = view->bAssignedAll = view->bStatusAll = 1;
        view->bProblemLine = twoLines;
        for (int i = 0; i < kColumnCount; ++i) {
            view->columns[i].nColumn = kColumns[i].view;
            view->columns[i].nWidth = 60;
            view->columnOptions[i].cCodeFlags = kColumns[i].codeFlags;
            view->columnOptions[i].cElapsedStyle = kColumns[i].elapsedStyle;
        }
        // A column number of -1 ends the list. The columns before it are the ones the view shows.
        view->columns[kColumnCount].nColumn = -1;
        return view;
    }

    static void ShowFixtureView(int twoLines = 0)
    {
        ViewTreeEntry entry {};
        entry.cKind = 'V';
        qv::data::CopyField(entry.szFileName, "JD950.VEW");
        // The definition is handed over in memory, so no file JD950.VEW is written or needed.
        ViewDefPtr view = FixtureView(twoLines);
        g_pMainView->LoadView(entry, 1, view.get(), 0);
    }

    static CTicketDataSource& Source() { return g_pMainView->DataSource(); }

    static QString Text(int col, long row)
    {
        return Source()
            .data(Source().index(static_cast<int>(row), col), Qt::DisplayRole)
            .toString();
    }

    // The ticket numbers in grid order.
    static std::vector<std::string> Numbers()
    {
        std::vector<std::string> out;
        for (int row = 0; row < Source().rowCount(); ++row)
            out.push_back(Text(cNumber, row).toStdString());
        return out;
    }

    // Gives -1 when no row has the number. In two-line mode it finds the line with the fields,
    // since the number column of a problem line is empty.
    static long RowOf(const char* number)
    {
        for (int row = 0; row < Source().rowCount(); ++row)
            if (Text(cNumber, row) == QLatin1String(number))
                return row;
        return -1;
    }
};

TEST_F(MainViewTest, EveryColumnKindShowsItsTextForEachTicket)
{
    ShowFixtureView();
    ASSERT_EQ(Source().rowCount(), 5) << "deleted tickets are listed by a view without a filter";
    // The texts can be worked out from the fixture with the clock at March 10, 12:00. Ticket
    // 000001 came in on the 9th at 09:55, which makes 1 day, 2 hours and 5 minutes, and its 3725
    // seconds of work read 1:02:05. Ticket 000004 is closed, so its time stops at its resolution,
    // 25 hours after it came in. The assignee column falls back from the technician to the
    // department and then to "Unassigned". Ticket 000002 names "C. Diaz", whom no user record
    // carries, and still gets its phone through the user number.
    const struct
    {
        const char* number;
        std::vector<const char*> texts; // by FixtureColumn
    } rows[] = {
        {"000001",
         {"", "000001", "O  Open", "Urgent", "JD", "Ann Baker", "555-0101", "Head Office",
          "03/09/2026", "09:55", "1 D 02 H 05 M", "     1", "", "1:02:05", "", "A  "}},
        {"000002",
         {"", "000002", "c  ", "Normal", "SALES", "C. Diaz", "555-0102", "Harbour Branch",
          "03/10/2026", "11:55", "05 M", "     0", "", "", "", "A  "}},
        {"000003",
         {"", "000003", "O  Open", "Urgent", "Unassigned", "Nobody Known", "", "", "03/10/2026",
          "10:00", "02 H 00 M", "     0", "", "0:10:00", "", ""}},
        {"000004",
         {"", "000004", "C  Closed", "High", "MS", "Erin Ford", "555-0201", "Harbour Branch",
          "03/01/2026", "08:00", "1 D 01 H 00 M", "     1", "", "10:00:00", "", "A  "}},
        {"000005",
         {"Deleted", "000005", "P  Pending", "Someday", "AL", "Zed Unknown", "", "Head Office",
          "03/05/2026", "08:00", "5 D 04 H 00 M", "     5", "", "", "", ""}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.number);
        const long row = RowOf(r.number);
        ASSERT_GE(row, 0);
        for (int c = 0; c < kColumnCount; ++c)
            EXPECT_EQ(Text(c, row).toStdString(), r.texts[static_cast<size_t>(c)])
                << "column " << c;
    }
}

TEST_F(MainViewTest, HeadingsShowTheCaptionsOrTheBuiltInNames)
{
    ShowFixtureView();
    // The caption is set after the view was loaded, so the heading has to look it up when it is
    // asked for.
    SetFieldCaption(2465, "Ticket #", 0);
    const struct
    {
        int column;
        const char* heading;
    } cases[] = {{cBlank, ""},
                 {cNumber, "Ticket #"},
                 {cStatus, "Status"},
                 {cUserPhone, "Phone"},
                 {cElapsed, "Time Elapsed"}};
    for (const auto& c : cases)
        EXPECT_EQ(Source().headerData(c.column, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromLatin1(c.heading));
    // Captions are global, so the changed one is cleared again.
    SetFieldCaption(2465, "", 0);
}

TEST_F(MainViewTest, DueBarsCountFromThePriorityDueTime)
{
    ShowFixtureView();
    // The value is the priority times 1000 plus the used share of the due time in percent, held
    // between 1 and 100. Two of four hours at priority 1 give 1000 + 50. Five minutes of a day are
    // less than one percent and are raised to 1, giving 3001. The deleted ticket is still open and
    // so has a bar.
    const struct
    {
        const char* number;
        int due;
    } cases[] = {
        {"000001", 1100}, // 26 hours of 4: full
        {"000002", 3001}, // 5 minutes of a day: at least 1
        {"000003", 1050}, // 2 hours of 4: half way
        {"000004", -1}, // closed: no bar
        {"000005", 5100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(Source().GetDueValue(RowOf(c.number)), c.due);
    }
}

TEST_F(MainViewTest, TimesFollowTheClockWhileOtherTextsStayUntilTheReload)
{
    ShowFixtureView();
    const long row = RowOf("000002");
    EXPECT_EQ(Text(cElapsed, row), QStringLiteral("05 M"));
    EXPECT_EQ(Text(cAssign, row), QStringLiteral("SALES"));
    // The ticket was 5 minutes old, so 70 more make 1 hour and 15 minutes. No reload lies between
    // the two readings: the elapsed text is made from the clock when it is asked for.
    clock.Advance(std::chrono::minutes(70));
    EXPECT_EQ(Text(cElapsed, row), QStringLiteral("01 H 15 M"));

    // Another desk assigns the ticket: the shown text stays until the view is read again.
    CTicketRecord ticket;
    // Ticket 000002 is record 2. Saving it through the table goes past the data source, just as a
    // change from another desk would.
    ASSERT_EQ(g_CBTick().LoadRecord(2, ticket), 1);
    ticket.strAssignTo = "MS";
    ticket.bChanged = 1;
    ASSERT_EQ(g_CBTick().SaveRecord(2, ticket), 1);
    EXPECT_EQ(Text(cAssign, row), QStringLiteral("SALES"));
    // Reading one row again is enough to bring in the new assignee.
    Source().ReloadRow(row);
    EXPECT_EQ(Text(cAssign, row), QStringLiteral("MS"));
}

TEST_F(MainViewTest, EveryPollRedrawsTheColumnsThatFollowTheClock)
{
    ShowFixtureView();
    // The spy is set up after the load, so the signals counted are those of the poll.
    QSignalSpy spy(&Source(), &QAbstractItemModel::dataChanged);
    // Even a silent poll redraws these columns.
    app.MainFrame()->PollNotifications(1);
    std::set<int> columns;
    // The columns are gathered into a set, so it does not matter whether they arrive in one signal
    // or several, but each signal has to span all rows.
    for (const QList<QVariant>& signal : spy) {
        const auto from = signal.at(0).value<QModelIndex>();
        const auto to = signal.at(1).value<QModelIndex>();
        EXPECT_EQ(from.row(), 0);
        EXPECT_EQ(to.row(), Source().rowCount() - 1);
        for (int c = from.column(); c <= to.column(); ++c)
            columns.insert(c);
    }
    EXPECT_EQ(columns, (std::set<int> {cElapsed, cElapsedDays, cDueBar}));
}

TEST_F(MainViewTest, TwoLineModeGivesEachTicketAProblemLine)
{
    ShowFixtureView(1);
    // Five tickets take two rows each: the fields on even rows, the problem text on the odd row
    // below.
    ASSERT_EQ(Source().rowCount(), 10);
    const long fields = RowOf("000001");
    ASSERT_EQ(fields % 2, 0);
    // The problem line puts a blank for the carriage return and another for the line feed, hence
    // two spaces. The tip further down keeps the line break as stored.
    EXPECT_EQ(Text(0, fields + 1), QStringLiteral("Printer jams  on every page"));
    EXPECT_EQ(Text(cNumber, fields + 1), QString());
    EXPECT_TRUE(Source()
                    .data(Source().index(static_cast<int>(fields + 1), 0),
                          CTicketDataSource::kProblemLineRole)
                    .toBool());
    // Both rows lead to the same record, so a command works on the right ticket whichever line is
    // current.
    EXPECT_EQ(Source().GetRecordNumber(fields + 1), Source().GetRecordNumber(fields));
    QString tip;
    ASSERT_EQ(Source().GetCellTip(cNumber, fields + 1, tip), 1);
    EXPECT_EQ(tip, QStringLiteral("PROBLEM: \nPrinter jams\r\non every page"));
}

TEST_F(MainViewTest, TipsDescribeTheCell)
{
    ShowFixtureView();
    // The expected texts keep their trailing blanks. Minutes are left out when they are zero, as
    // in "4 Hours  " for ticket 000005. The user tip needs a user record, so ticket 000003, whose
    // user is unknown, gets none, while a department in the assignee column is shown as it stands.
    const struct
    {
        int column;
        const char* number;
        const char* tip; // null: no tip
    } cases[] = {
        {cBlank, "000001", nullptr}, // a column without a field has no tip
        {cNumber, "000001",
         "Entered 03/09/2026 at 09:55 \nNot Resolved \nTime Elapsed 1 Days   2 Hours  5 Minutes"},
        {cNumber, "000004",
         "Entered 03/01/2026 at 08:00 \nResolved 03/02/2026 at 09:00 \nTime Elapsed 1 Days   1 "
         "Hours  "},
        {cPriority, "000003", "Priority: 1\nUrgent"},
        {cStatus, "000004", "Status: C\nClosed"},
        {cUser, "000001", "Name: Ann Baker\nTitle: Clerk\nPhone: 555-0101"},
        {cUser, "000003", nullptr},
        {cCompany, "000002", "Harbour Branch"}, // a plain location field: its value
        {cDateIn, "000001", "03/09/2026\nMarch 9, 2026"},
        {cTimeIn, "000001", "Time"},
        {cAssign, "000002", "SALES"},
        {cNumber, "000005",
         "Deleted Record\n\nEntered 03/05/2026 at 08:00 \nNot Resolved \n"
         "Time Elapsed 5 Days   4 Hours  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " column " << c.column);
        QString tip;
        const int made = Source().GetCellTip(c.column, RowOf(c.number), tip);
        // The return value tells whether a tip was made; the text is compared just in that case.
        EXPECT_EQ(made, c.tip ? 1 : 0);
        if (c.tip) {
            EXPECT_EQ(tip.toStdString(), c.tip);
        }
    }
}

TEST_F(MainViewTest, SortingByEachColumnKindIsStableAndReportsAMissingRecordOnce)
{
    ShowFixtureView();
    // Flag 1 sorts upwards and 2 downwards. Ties keep record order in both directions: status
    // downwards still has 000001 before 000003. The assignee sort uses the stored field, so ticket
    // 000002 sorts as empty although it shows "SALES". The phone and company sorts put tickets
    // without a matching record first, and two tickets without a user still bring one box.
    const struct
    {
        const char* name;
        int column;
        int flags;
        std::vector<std::string> order;
        const char* box = nullptr; // the one box of the sort
    } cases[] = {
        {"number, descending", cNumber, 2, {"000005", "000004", "000003", "000002", "000001"}},
        {"status ignores case", cStatus, 1, {"000002", "000004", "000001", "000003", "000005"}},
        {"status descending keeps ties in order",
         cStatus,
         2,
         {"000005", "000001", "000003", "000002", "000004"}},
        {"priority by code", cPriority, 1, {"000001", "000003", "000004", "000002", "000005"}},
        {"assignee by stored value",
         cAssign,
         1,
         {"000002", "000003", "000005", "000001", "000004"}},
        {"date in", cDateIn, 1, {"000004", "000005", "000001", "000002", "000003"}},
        {"elapsed time by its span",
         cElapsed,
         1,
         {"000002", "000003", "000004", "000001", "000005"}},
        {"time spent as a number",
         cTimeSpent,
         1,
         {"000002", "000005", "000003", "000001", "000004"}},
        {"user field from the cache",
         cUserPhone,
         1,
         {"000003", "000005", "000001", "000002", "000004"},
         "Error Contact Sarvello - err 0188"},
        {"location field from the cache",
         cCompany,
         1,
         {"000003", "000002", "000004", "000001", "000005"},
         "Error Contact Sarvello - err 0189"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each sort starts from the list in record order.
        ShowFixtureView();
        if (c.box)
            ui.ExpectMessage(QString::fromLatin1(c.box));
        EXPECT_EQ(Source().SortRows(c.column, c.flags), 1);
        EXPECT_EQ(Numbers(), c.order);
        EXPECT_TRUE(ui.Done());
    }
    EXPECT_EQ(Source().SortRows(cBlank, 1), 0) << "a column without a field is not sorted";
}

TEST_F(MainViewTest, CachesHoldTheLiveRecordsByRecordNumberAndFindTheFirstOfEqualKeys)
{
    ASSERT_NE(g_pUserCache, nullptr);
    ASSERT_NE(g_pLocationCache, nullptr);
    // A record's number is its index, so three users need four slots and slot 0 stays null.
    EXPECT_EQ(g_pUserCache->size(), 4);
    EXPECT_STREQ(g_pUserCache->at(2)->szName, "Carl Diaz");
    EXPECT_EQ(g_pUserCache->at(0), nullptr);
    EXPECT_STREQ(g_pLocationCache->at(1)->szID, "HQ");

    // A second location with id BR1 (only possible from outside) and a deleted one.
    for (const char* id : {"BR1", "GONE"}) {
        CLocationRecord r;
        r.strLocationID = id;
        r.bNew = 1;
        // The two additions become records 3 and 4. Record 3 repeats the id of record 2, and
        // record 4 is deleted next.
        g_CBLoc().SaveRecord(0, r);
    }
    g_CBLoc().DeleteRecord(4);
    // The cache is filled again from the table. The deleted last record gets no slot, so the size
    // is 4, and asking for index 4 gives null.
    g_LocationCache().Load();
    ASSERT_EQ(g_pLocationCache->size(), 4);
    EXPECT_EQ(g_pLocationCache->at(4), nullptr);

    // The lower record number wins among equal ids, so "BR1" gives 2 and not 3. The comparison
    // minds case, and an empty location matches nothing.
    const struct
    {
        const char* location;
        int index;
    } cases[] = {{"BR1", 2}, {"br1", -1}, {"GONE", -1}, {"HQ", 1}, {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        // A row is put together by hand with just the parts the lookup reads. IndexOf writes its
        // result into the row: the index, and a pointer that stays null when the index is -1.
        TicketListRow row;
        row.item = std::make_unique<TicketListItem>();
        row.item->pRow = std::make_unique<TicketRowData>();
        qv::data::CopyField(row.item->pRow->szLocation, c.location);
        CLocationCache::IndexOf(row);
        EXPECT_EQ(row.nLocationIndex, c.index);
        EXPECT_EQ(row.pLocation != nullptr, c.index != -1);
    }
    // By name first, then by user number.
    TicketListRow row;
    row.item = std::make_unique<TicketListItem>();
    row.item->pRow = std::make_unique<TicketRowData>();
    qv::data::CopyField(row.item->pRow->szUserName, "Someone Else");
    qv::data::CopyField(row.item->pRow->szUserNumber, "000003");
    // The name matches no user, so the number 000003 decides. The return value says that a user
    // was found; the index in the row says which.
    EXPECT_EQ(CUserCache::IndexOf(row), 1);
    EXPECT_EQ(row.nUserIndex, 3);

    // Both caches live until the program ends.
    app.ExitInstance();
    EXPECT_EQ(g_pUserCache, nullptr);
    EXPECT_EQ(g_pLocationCache, nullptr);
}

// The tabs a technician gets from the profile, the view tree or the standard views.
TEST_F(MainViewTest, TabsFallBackFromTheProfileToTheViewTreeToTheStandardViews)
{
    // Builds one entry of the view tree; `kind` is 'V' for a view and 'F' for a folder.
    auto entry = [](char kind, int current, const char* name, const char* file) {
        auto e = std::make_unique<ViewTreeEntry>();
        e->cKind = kind;
        e->bCurrent = static_cast<uint8_t>(current);
        qv::data::CopyField(e->szName, name);
        qv::data::CopyField(e->szFileName, file);
        return e;
    };
    // The selected index counts the tabs that were made, not the profile's slots: with the middle
    // file gone, index 1 means JD903. In the tree case the folder, the view not marked and the
    // missing file all drop out, and the caption comes from the tree entry, since JD902 reads
    // "Action Due Items" when it comes from the profile.
    const struct
    {
        const char* name;
        std::vector<const char*> slots;
        int selected;
        bool tree;
        const char* tech;
        QStringList captions;
        int current;
    } cases[] = {
        {"profile tabs, a deleted file skipped",
         {"JD901", "GONE", "JD903"},
         1,
         false,
         "JD",
         {"My Current Work", "High Priority Items"},
         1},
        {"an index past the tabs selects the first",
         {"JD902"},
         7,
         false,
         "JD",
         {"Action Due Items"},
         0},
        {"the view tree's tabbed views", {}, 0, true, "JD", {"Due Soon"}, 0},
        {"the standard views",
         {},
         0,
         false,
         "JD",
         {"All Tickets", "My Current Work", "Action Due Items", "High Priority Items"},
         0},
        {"a technician without views gets no tab", {}, 0, false, "ZZ", {}, -1},
    };
    // The program is still running and uses these globals when it ends, so all three are kept here
    // and put back after the loop.
    TechProfile saved = *g_pTechProfile;
    auto savedTree = std::move(g_pViewList);
    char savedTech[sizeof g_szCurTechID];
    std::memcpy(savedTech, g_szCurTechID, sizeof savedTech);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(g_pTechProfile->aszViewTabs, 0, sizeof g_pTechProfile->aszViewTabs);
        for (size_t i = 0; i < c.slots.size(); ++i)
            std::strcpy(g_pTechProfile->aszViewTabs[i], c.slots[i]);
        g_pTechProfile->bTabOptions = static_cast<uint8_t>(c.selected);
        g_pViewList = std::make_unique<ViewTreeList>();
        if (c.tree) {
            g_pViewList->push_back(entry('F', 1, "Personal", ""));
            g_pViewList->push_back(entry('V', 0, "Not Tabbed", "JD901.VEW"));
            g_pViewList->push_back(entry('V', 1, "Due Soon", "JD902.VEW"));
            g_pViewList->push_back(entry('V', 1, "Missing", "JD977.VEW"));
        }
        // The technician's id decides which standard views are found: the login wrote files for JD
        // and none for ZZ.
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", c.tech);
        // A fresh control for each case keeps earlier tabs out of the count.
        CViewTabCtrl tabs;
        tabs.FillTabs();
        QStringList captions;
        for (int i = 0; i < tabs.count(); ++i)
            captions << tabs.tabText(i);
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(tabs.currentIndex(), c.current);
    }
    std::memcpy(g_szCurTechID, savedTech, sizeof savedTech);
    g_pViewList = std::move(savedTree);
    *g_pTechProfile = saved;
}

TEST_F(MainViewTest, TabsStopAtFiftyAndTheLastOneStays)
{
    CViewTabCtrl tabs;
    tabs.FillTabs();
    // The assertion leaves the test when a tab is refused, so the loop cannot run on without end.
    while (tabs.count() < kMaxViewTabs)
        ASSERT_EQ(tabs.AddTab(QStringLiteral("View"), "JD900.VEW", 0), 1);
    ui.ExpectMessage(QStringLiteral("Can not add tab.\n\nReason: There is a maximum of 50 tabs, "
                                    "please remove one to add another."));
    // The refused tab returns 0 and leaves the count as it was; the box must be scripted before
    // the call.
    EXPECT_EQ(tabs.AddTab(QStringLiteral("One more"), "JD901.VEW", 0), 0);
    EXPECT_EQ(tabs.count(), 50);
    // The current tab is removed until one is left. The next attempt shows a box and changes
    // nothing.
    while (tabs.count() > 1)
        tabs.DeleteCurrentTab();
    ui.ExpectMessage(QStringLiteral("Can not delete last tab."));
    tabs.DeleteCurrentTab();
    EXPECT_EQ(tabs.count(), 1);

    // Names are kept without their extension and cut to seven characters.
    const struct
    {
        const char* file;
        const char* kept;
    } names[] = {{"JD900.vew", "JD900"}, {"ABCDEFGHIJ.VEW", "ABCDEFG"}, {"PLAIN", "PLAIN"}};
    for (const auto& n : names)
        EXPECT_EQ(CViewTabCtrl::BaseName(n.file), n.kept);
    tabs.SaveTabsToProfile();
    // A single tab fills the first slot, and the slot after it must be empty, or old names would
    // come back as tabs at the next start.
    EXPECT_EQ(std::string(g_pTechProfile->aszViewTabs[0]), tabs.TabFile(0));
    EXPECT_EQ(g_pTechProfile->aszViewTabs[1][0], 0);
}

TEST_F(MainViewTest, ATemporaryViewEnablesReturnAndReturnBringsBackTheTab)
{
    CViewTabCtrl* tabs = g_pMainView->Tabs();
    ASSERT_GE(tabs->count(), 2);
    // Tabs hold the file name without its extension, while the view reports it in full.
    EXPECT_EQ(g_pMainView->ShownFile(), tabs->TabFile(0) + ".VEW");
    tabs->setCurrentIndex(1);
    const std::string second = tabs->TabFile(1) + ".VEW";
    EXPECT_EQ(g_pMainView->ShownFile(), second);
    // Selecting the same tab again would leave the same file shown, so the number of loads is
    // compared to prove that nothing was read.
    const int loads = g_pMainView->LoadCount();
    tabs->setCurrentIndex(1);
    EXPECT_EQ(g_pMainView->LoadCount(), loads) << "the tab already shown is not loaded again";

    ViewTreeEntry call {};
    call.cKind = 'V';
    call.nState = 2;
    call.nNumber = 905;
    qv::data::CopyField(call.szName, "User Call");
    qv::data::CopyField(call.szFileName, "JD905.VEW");
    // The view is loaded first, then its tab is inserted at the front and marked as current. The
    // other tabs move up by one meanwhile, so the tab to return to cannot be found by its old
    // index alone.
    g_pMainView->LoadView(call, 1, nullptr, 1);
    tabs->InsertTemporaryTab(QStringLiteral("User Call"));
    tabs->MarkTemporaryCurrent();
    EXPECT_EQ(g_pMainView->ShownFile(), "JD905.VEW");
    EXPECT_EQ(tabs->TemporaryTab(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("User Call"));
    EXPECT_EQ(app.MainFrame()->ReturnEnabled(), 1);

    // Return takes the temporary tab away, loads the earlier view again and switches its own
    // command off. A second call finds nothing to do and gives 0.
    EXPECT_EQ(tabs->RestoreSelection(), 1);
    EXPECT_EQ(tabs->TemporaryTab(), -1);
    EXPECT_EQ(g_pMainView->ShownFile(), second);
    EXPECT_EQ(app.MainFrame()->ReturnEnabled(), 0);
    EXPECT_EQ(tabs->RestoreSelection(), 0) << "nothing to return to any more";
}

TEST_F(MainViewTest, AfterALoadTheLastTicketIsCurrentAndAStandardViewClearsQuickFind)
{
    ShowFixtureView();
    // Five tickets on single lines make row 4 the last one.
    EXPECT_EQ(g_pMainView->Grid()->CurrentRow(), 4);
    // A filled-in quick find must not outlive the loading of a standard view, so both its mode and
    // its status are checked afterwards.
    g_QuickFind.nListMode = 4;
    qv::data::CopyField(g_QuickFind.szStatus, "O");
    ViewTreeEntry entry {};
    entry.cKind = 'V';
    qv::data::CopyField(entry.szFileName, "JD900.VEW");
    g_pMainView->LoadView(entry, 1, nullptr, 0);
    EXPECT_EQ(g_QuickFind.nListMode, 0);
    EXPECT_EQ(g_QuickFind.szStatus[0], 0);
}

} // namespace

namespace {

TEST_F(MainViewTest, ClosingTheFrameKeepsTheTabsAndWritesTheShownViewBack)
{
    CViewTabCtrl* tabs = g_pMainView->Tabs();
    ASSERT_EQ(tabs->count(), 4);
    tabs->setCurrentIndex(2);
    ASSERT_EQ(g_pMainView->ShownFile(), "JD902.VEW");
    // The technician moves the ticket number next to the first column (which stays first) and
    // widens it.
    QHeaderView* header = g_pMainView->Grid()->horizontalHeader();
    const int number = 3; // the data column of view column 2
    ASSERT_EQ(g_pMainView->DataSource().Column(number)->nViewColumn, 2);
    // Qt's moveSection takes positions on screen, so the column is translated with visualIndex
    // first. resizeSection takes the column itself and goes on working after the move.
    header->moveSection(header->visualIndex(number), 1);
    header->resizeSection(number, 111);

    // Closing is enough to store the tabs and the view; the checks below run before ExitInstance.
    app.MainFrame()->close();

    const char* expected[] = {"JD900", "JD901", "JD902", "JD903"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(g_pTechProfile->aszViewTabs[i], expected[i]);
    EXPECT_EQ(g_pTechProfile->aszViewTabs[4][0], 0);
    // The index of the tab that was shown, so the next start can select it again.
    EXPECT_EQ(g_pTechProfile->bTabOptions, 2);

    ViewDefPtr stored = CViewFilter::NewViewDef();
    // Read back from the file, because the view in memory would not show whether anything was
    // written.
    ASSERT_EQ(CViewDefFile().LoadView(stored.get(), "JD902.VEW", -2), 1);
    EXPECT_EQ(stored->columns[0].nColumn, g_pMainView->DataSource().Column(0)->nViewColumn);
    // The file keeps the columns in the order seen on screen: the moved one comes second, with its
    // new width.
    EXPECT_EQ(stored->columns[1].nColumn, 2);
    EXPECT_EQ(stored->columns[1].nWidth, 111);
    const int count = g_pMainView->DataSource().GetColumnCount();
    // The entry after the last column closes the list with -1 and carries a width of 1000.
    EXPECT_EQ(stored->columns[count].nColumn, -1);
    EXPECT_EQ(stored->columns[count].nWidth, 1000);
}

TEST_F(MainViewTest, ANewViewAnsweredNoIsNotWritten)
{
    const auto file = std::filesystem::path(dataDir) / "VIEWS" / "JD900.VEW";
    ViewDefPtr before = CViewFilter::NewViewDef();
    ASSERT_EQ(CViewDefFile().LoadView(before.get(), "JD900.VEW", -2), 1);
    // A save state of 1 marks the view as new, which makes SaveNewView ask before it writes.
    g_pMainView->CurrentView()->cSaveState = 1;
    g_pMainView->Grid()->horizontalHeader()->resizeSection(0, 77);
    ui.ExpectMessage(QStringLiteral("Do you want to save the new view?"), IDNO);
    g_pMainView->SaveNewView();
    // Answering no also ends the new state. The file keeps its old width, but the grid still has
    // 77, which is what the next call writes without asking.
    EXPECT_EQ(g_pMainView->CurrentView()->cSaveState, 0);
    ViewDefPtr after = CViewFilter::NewViewDef();
    ASSERT_EQ(CViewDefFile().LoadView(after.get(), "JD900.VEW", -2), 1);
    EXPECT_EQ(after->columns[0].nWidth, before->columns[0].nWidth);

    // Unchanged from then on, it is written back silently.
    g_pMainView->SaveNewView();
    ASSERT_EQ(CViewDefFile().LoadView(after.get(), "JD900.VEW", -2), 1);
    EXPECT_EQ(after->columns[0].nWidth, 77);
}

} // namespace
