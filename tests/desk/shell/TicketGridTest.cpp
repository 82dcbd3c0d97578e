// The ticket grid after a real start-up: how it draws a view, sorts by its headings, what its
// context menu offers, how its keys move, and the checks before a ticket opens on every path.
#include "CBSync.h"
#include "CBTick.h"
#include "CColumnOptionsDlg.h"
#include "CQvdeskView.h"
#include "CTicketNumberDlg.h"
#include "CViewDefFile.h"
#include "DeskSession.h"
#include "FakeClock.h"
#include "FixedText.h"
#include "Screenshot.h"
#include "TicketOpening.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One row of test data, which AddTickets turns into a saved record. Tests refer to a ticket by its
// number and get its record number from its place in the array.
struct GridTicket
{
    const char* number;
    const char* status;
    const char* priority;
    const char* assignTo;
    const char* problem;
    bool notViewed;
    bool bookmarked;
    bool deleted;
};

// Record numbers follow the order: 000042 is record 5.
const GridTicket kGridTickets[] = {
    {"000001", "O", "1", "JD", "Printer jams on every page", true, false, false},
    {"000002", "C", "3", "MS", "Needs the sales folder", false, false, false},
    {"000003", "O", "2", "", "Laptop offline", false, true, false},
    {"000004", "P", "5", "AL", "Old request", false, false, true},
    {"000042", "O", "4", "JD", "Screen flickers", false, false, false},
};

// Data columns of the grid view.
enum { cMarker, cNumber, cPriority, cStatus, cAssign, cDue, kGridColumns };

// The bytes run blue, green, red, so the QColor values in the drawing test are these reversed:
// 0xF0FFFF is QColor(0xFF, 0xFF, 0xF0) and 0x804000 is QColor(0x00, 0x40, 0x80).
constexpr uint32_t kBack = 0xF0FFFF; // light yellow (0x00BBGGRR)
constexpr uint32_t kSelectedBack = 0x804000; // dark blue
constexpr uint32_t kProblemText = 0x0000C0; // dark red

// Starts the application on a data folder holding five tickets and logs in as JD. The ticket
// dialog is replaced by a function that notes the record number and returns a set answer, so tests
// can see what was opened without a dialog.
class TicketGridTest : public DeskFixture
{
protected:
    // The session, clock and scripted boxes are declared before the application, so they exist
    // before it is built and outlive it when the members are destroyed.
    PrivateSession session;
    // Noon on the day the tickets came in at 8:00, so each ticket is four hours old whenever the
    // test runs.
    qvtest::FakeClock clock {2026, 3, 10, 12, 0};
    qvtest::ScriptedUi ui;
    CDeskApp app;
    std::vector<long> opened; // record numbers the ticket dialog was run on
    // Read at each opening, so a test may change it between openings; until then a dialog counts
    // as cancelled.
    TicketDialogOutcome answer {IDCANCEL, 0};

    void SetUp() override
    {
        DeskFixture::SetUp();
        std::filesystem::create_directories(std::filesystem::path(dataDir) / "VIEWS");
        // Settings, tickets and the login answer must be ready before InitInstance, which does the
        // real start-up and login. The dialog runner follows once the main view is known to exist.
        WriteSettings();
        AddTickets();
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
        AnswerLogin("JD", "secret");
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(g_pMainView, nullptr);
        SetTicketDialogRunner([this](QWidget*, long recNo) {
            opened.push_back(recNo);
            return answer;
        });
    }
    void TearDown() override
    {
        // The runner holds a pointer to this fixture, so it is removed before the fixture goes
        // away.
        SetTicketDialogRunner({});
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        app.ExitInstance();
    }

    static void WriteSettings()
    {
        const char* priorities[] = {"Urgent", "High", "Normal", "Low", "Someday"};
        for (int i = 0; i < 5; ++i) {
            PriorityRecord& p = g_SystemSettings.aPriorities[i];
            // Codes run from '1' to '5', matching the priority strings of the test tickets: i = 0
            // gives '1', Urgent, and i = 4 gives '5', Someday.
            p.cCode = static_cast<char>('1' + i);
            std::snprintf(p.szDescription, sizeof p.szDescription, "%s", priorities[i]);
            p.wExceptionDays = 1;
            // Escalation is off for all five priorities, so the sort tests can count on the
            // priorities as entered.
            g_SystemSettings.aPriorityRules[i].bEscalate = 0;
        }
        const std::pair<char, const char*> statuses[]
            = {{'O', "Open"}, {'C', "Closed"}, {'P', "Pending"}};
        // Cleared first, so that no earlier status remains behind the three written here.
        std::memset(g_SystemSettings.aTicketStatuses, 0, sizeof g_SystemSettings.aTicketStatuses);
        for (size_t i = 0; i < std::size(statuses); ++i) {
            g_SystemSettings.aTicketStatuses[i].cLetter = statuses[i].first;
            qv::data::CopyField(g_SystemSettings.aTicketStatuses[i].szDescription,
                                statuses[i].second);
        }
        g_SystemSettings.bDatesShifted = 1;
        ASSERT_EQ(g_SettingsFile().Write(), 1);
    }

    static void AddTickets()
    {
        // Saving in array order gives the records the numbers 1 to 5, which RecNoOf relies on.
        for (const GridTicket& t : kGridTickets) {
            CTicketRecord r;
            r.strTicketNr = t.number;
            r.strStatus = t.status;
            r.strPriority = t.priority;
            r.strAssignTo = t.assignTo;
            r.strDepartment = "IT";
            r.strUserName = "Ann Baker";
            r.dtIn = COleDateTime(2026, 3, 10, 8, 0, 0);
            r.strProblem = t.problem;
            r.nFlags[3] = t.bookmarked ? 1 : 0;
            r.nFlags[4] = t.notViewed ? 1 : 0;
            r.bNew = 1;
            // Record number -1 together with bNew adds a record instead of replacing one.
            ASSERT_EQ(g_CBTick().SaveRecord(-1, r), 1);
            // A deleted ticket is first added like the others and then saved again as a change
            // with its deleted flag set. It keeps its record, so 000004 stays record 4 and still
            // has a row in the grid.
            if (t.deleted) {
                r.bNew = 0;
                r.bChanged = 1;
                r.bDeleted = 1;
                // The record number is not set in this function, so this save depends on the first
                // one having stored it in r.
                ASSERT_EQ(g_CBTick().SaveRecord(r.nRecNo, r), 1);
            }
        }
        g_CBTick().CloseTable();
    }

    // Every ticket of the table in record order, in colours of its own.
    static ViewDefPtr GridView(int twoLines, int autoRefresh = 0)
    {
        ViewDefPtr view = CViewFilter::NewViewDef();
        view->cMarker = 254;
        view->cFormat = kViewFormat;
        view->nViewNumber = 950;
        // With these set, the view takes in closed, pending and unassigned tickets too, so all
        // five records appear.
        view->bSearchAll = view->bAssignedAll = view->bStatusAll = 1;
        view->bProblemLine = twoLines;
        view->bGridLines = 1;
        view->bAutoRefresh = static_cast<uint8_t>(autoRefresh);
        const struct
        {
            int16_t column;
            uint8_t codeFlags, elapsedStyle;
            int16_t width;
        } columns[kGridColumns] = {
            {1, 0, 0, 30},      {2, 0, 0, 70}, {4, 4 | 2, 0, 90},
            {5, 4 | 3, 0, 100}, {3, 0, 0, 70}, {22, 0, 2, 90},
        };
        // Grid column i is filled from entry i, so this table must keep the order of the enum
        // above: cStatus is 3, and entry 3 holds view column 5.
        for (int i = 0; i < kGridColumns; ++i) {
            view->columns[i].nColumn = columns[i].column;
            view->columns[i].nWidth = columns[i].width;
            view->columnOptions[i].cCodeFlags = columns[i].codeFlags;
            view->columnOptions[i].cElapsedStyle = columns[i].elapsedStyle;
        }
        // A column number of -1 ends the list, here at index 6, right after the six columns in
        // use.
        view->columns[kGridColumns].nColumn = -1;
        ViewColours& c = view->colours;
        c.crListText = 0x000000;
        c.crListBack = kBack;
        c.crSelectedText = 0xFFFFFF;
        c.crSelectedBack = kSelectedBack;
        c.crProblemText = kProblemText;
        c.crSelectedProblemText = 0x00FFFF;
        c.crGridLines = 0x808080;
        c.crHeaderText = 0x000000;
        c.crHeaderBack = 0xC0C0C0;
        // A bold problem line, so that its text shows its colour whole.
        ViewFontBlock& problem = view->fonts[5];
        problem.lfHeight = -14;
        problem.lfWeight = 700;
        std::strcpy(problem.lfFaceName, "DejaVu Sans");
        qv::data::CopyField(view->szFileName, "JD950.VEW");
        qv::data::CopyField(view->szName, "Grid Test");
        return view;
    }

    // Writes the view to its file and shows it from there, as a tab would.
    static void Show(int twoLines, int autoRefresh = 0)
    {
        ViewDefPtr view = GridView(twoLines, autoRefresh);
        // The file name and the number 950 must be the same in the view and in the tree entry,
        // since the entry is what LoadView is given to find the view.
        ASSERT_EQ(CViewDefFile().WriteViewFile(view.get()), 1);
        ViewTreeEntry entry {};
        entry.cKind = 'V';
        entry.nNumber = 950;
        qv::data::CopyField(entry.szFileName, "JD950.VEW");
        g_pMainView->LoadView(entry, 1, nullptr, 0);
        // Checks that the view now shown is the one just written and not one left from an earlier
        // call.
        ASSERT_EQ(g_pMainView->CurrentView()->bProblemLine, twoLines);
    }

    // Looked up through the main view on each call, so a test that loads several views holds no
    // reference from before a load.
    static CTicketGrid& Grid() { return *g_pMainView->Grid(); }
    static CTicketDataSource& Source() { return g_pMainView->DataSource(); }

    static std::vector<std::string> Numbers()
    {
        std::vector<std::string> out;
        // With a problem line each ticket takes two rows and its number is on the even one, so
        // five tickets are read from rows 0, 2, 4, 6 and 8.
        const int step = Grid().IsTwoLine() ? 2 : 1;
        for (int row = 0; row < Source().rowCount(); row += step)
            out.push_back(Source()
                              .data(Source().index(row, cNumber), Qt::DisplayRole)
                              .toString()
                              .toStdString());
        return out;
    }

    // The grid row of a ticket's fields line.
    static long RowOf(const char* number)
    {
        // Searches every row in the present sort order, so the result is valid only until the next
        // sort or load. In number order 000042 is at row 4 with one line per ticket and at row 8
        // with two; a number not shown gives -1.
        for (int row = 0; row < Source().rowCount(); ++row)
            if (Source().data(Source().index(row, cNumber), Qt::DisplayRole).toString()
                == QLatin1String(number))
                return row;
        return -1;
    }

    // Goes by the array and not by the grid, so sorting does not affect it: 000003 is record 3 and
    // 000042 is record 5.
    static long RecNoOf(const char* number)
    {
        for (size_t i = 0; i < std::size(kGridTickets); ++i)
            if (std::strcmp(kGridTickets[i].number, number) == 0)
                return static_cast<long>(i) + 1;
        return -1;
    }
};

// One pixel of exactly this colour is enough. Blended edges of letters do not match, so text needs
// strokes thick enough to hold the pure colour. The area is in image coordinates and must lie
// inside the image; an empty area gives false.
bool HasColour(const QImage& image, const QRect& area, QColor colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

TEST_F(TicketGridTest, TheGridDrawsIconsColoursAndAProblemLineAcrossTheRow)
{
    Show(1);
    // Five tickets, the deleted one included, with two rows each.
    ASSERT_EQ(Source().rowCount(), 10);
    // The first ticket is current; the last one would be after a load.
    Grid().GotoRow(0);
    QWidget* frame = app.MainFrame();
    // The size is fixed before anything is grabbed or measured, since the cell rectangles below
    // depend on the layout.
    app.MainFrame()->showNormal();
    app.MainFrame()->resize(1000, 600);
    const auto file = qvtest::SaveScreenshot(frame, QStringLiteral("TicketGrid"));
    ASSERT_FALSE(file.empty());
    // Only the viewport is grabbed, because visualRect gives positions relative to it and they can
    // then be used directly as pixels of the image.
    const QImage shot = Grid().viewport()->grab().toImage();
    const auto rect = [](int row, int col) {
        // Trimmed so that grid lines and neighbouring cells stay out: a cell covering x 0 to 69 is
        // searched from 1 to 67. The grid line case below uses the full rectangle for the opposite
        // reason.
        return Grid().visualRect(Source().index(row, col)).adjusted(1, 1, -2, -2);
    };
    // Both lines of the current ticket in the selection colours, the others in the view's.
    const struct
    {
        const char* what;
        // A ticket's fields line is at twice its place in the list: rows 0 and 1 belong to 000001,
        // rows 2 and 3 to 000002, and row 4 to the bookmarked 000003.
        QRect area;
        QColor colour;
        bool present;
    } cases[] = {
        {"current fields line", rect(0, cNumber), QColor(0x00, 0x40, 0x80), true},
        {"current problem line", rect(1, cNumber), QColor(0x00, 0x40, 0x80), true},
        {"other ticket in the list back", rect(2, cNumber), QColor(0xFF, 0xFF, 0xF0), true},
        {"other ticket not selected", rect(2, cNumber), QColor(0x00, 0x40, 0x80), false},
        {"priority 1 icon red", rect(0, cPriority), QColor(0xFF, 0, 0), true},
        {"not-yet-viewed mark", rect(0, cPriority), QColor(0x20, 0x50, 0xE0), true},
        {"bookmark mark on the status", rect(4, cStatus), QColor(0xE0, 0x20, 0x80), true},
        {"no bookmark on an unmarked ticket", rect(2, cStatus), QColor(0xE0, 0x20, 0x80), false},
        {"problem text in its colour", rect(3, cAssign).united(rect(3, cNumber)),
         QColor(0xC0, 0, 0), true},
        {"grid line colour", Grid().visualRect(Source().index(2, cNumber)),
         QColor(0x80, 0x80, 0x80), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HasColour(shot, c.area, c.colour), c.present);
    }
    // The problem line is one cell across every column.
    EXPECT_EQ(Grid().columnSpan(3, 0), kGridColumns);
    // Row 2 is a fields line, whose cells must stay separate.
    EXPECT_EQ(Grid().columnSpan(2, 0), 1);
}

TEST_F(TicketGridTest, HeadingDoubleClicksToggleTheSortAndTheArrow)
{
    // The clicks form one sequence, each starting from the sort the last one left. A double-click
    // on the sorted column turns the order round, and one on another column starts ascending. So
    // the first click on the number, already ascending after the load, gives descending, and the
    // last, coming from priority, gives ascending.
    Show(0);
    // After a load the ticket number counts as sorted ascending.
    EXPECT_EQ(Grid().SortedColumn(), cNumber);
    EXPECT_TRUE(Grid().SortedAscending());
    const struct
    {
        int column;
        std::vector<std::string> order;
        bool ascending;
    } clicks[] = {
        {cNumber, {"000042", "000004", "000003", "000002", "000001"}, false},
        {cNumber, {"000001", "000002", "000003", "000004", "000042"}, true},
        {cPriority, {"000001", "000003", "000002", "000042", "000004"}, true},
        {cPriority, {"000004", "000042", "000002", "000003", "000001"}, false},
        {cNumber, {"000001", "000002", "000003", "000004", "000042"}, true},
    };
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(i);
        Grid().OnHeadingDClicked(clicks[i].column);
        EXPECT_EQ(Numbers(), clicks[i].order);
        EXPECT_EQ(Grid().SortedColumn(), clicks[i].column);
        EXPECT_EQ(Grid().SortedAscending(), clicks[i].ascending);
        // The header's arrow is checked apart from the grid's own record of the sort, as the two
        // could disagree.
        EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorSection(), clicks[i].column);
        EXPECT_EQ(Grid().horizontalHeader()->sortIndicatorOrder(),
                  clicks[i].ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    // The menu's items sort one way each.
    Grid().OnMenuCommand(cPriority, CTicketGrid::kSortDescending);
    // The grid was sorted by number here, so a double-click on priority would have given
    // ascending; the menu command goes to descending at once.
    EXPECT_EQ(Numbers(),
              (std::vector<std::string> {"000004", "000042", "000002", "000003", "000001"}));
    EXPECT_FALSE(Grid().SortedAscending());
}

// Separators become "-", so a comparison covers the grouping of the items as well as their order.
QStringList Texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST_F(TicketGridTest, TheContextMenuOffersColumnCommandsOnlyOnTheHeadingsOfLaterColumns)
{
    Show(0);
    const QStringList common = {"Add Tab",     "Remove Tab",
                                "-",           "Fit to Window",
                                "-",           "Tool Tips Off",
                                "-",           "Print View",
                                "Graph View",  "-",
                                "Edit View",   "Select View for this Tab",
                                "Refresh View"};
    // The first column's heading adds just these two entries in front of the common items. It gets
    // no edit, remove or sort commands, which belong to the later columns.
    QStringList heading = {"Add Column", "-"};
    QStringList later = {"Edit Column Contents",
                         "-",
                         "Add Column",
                         "Remove Column",
                         "-",
                         "Sort Column Ascending",
                         "Sort Column Descending",
                         "-",
                         "Add Tab",
                         "Remove Tab",
                         "-",
                         "Best Fit Column",
                         "Fit to Window",
                         "-",
                         "Tool Tips Off",
                         "-",
                         "Print View",
                         "Graph View",
                         "-",
                         "Edit View",
                         "Select View for this Tab",
                         "Refresh View"};
    const struct
    {
        const char* name;
        int column;
        bool heading;
        QStringList items;
    } cases[] = {
        {"a cell", cPriority, false, common},
        {"the first column's heading", cMarker, true, heading + common},
        {"a later column's heading", cStatus, true, later},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built without a parent, so the pointer here has to delete the menu.
        std::unique_ptr<QMenu> menu(Grid().BuildContextMenu(c.column, c.heading, nullptr));
        EXPECT_EQ(Texts(menu.get()), c.items);
    }
    // Tips off turns the item into Tool Tips On.
    Grid().OnMenuCommand(cNumber, CTicketGrid::kTipsOff);
    std::unique_ptr<QMenu> menu(Grid().BuildContextMenu(cNumber, false, nullptr));
    EXPECT_TRUE(Texts(menu.get()).contains(QStringLiteral("Tool Tips On")));
    // The setting is checked in the grid too, since the item's text alone would not show that it
    // was stored.
    EXPECT_EQ(Grid().TipsOff(), 1);
}

TEST_F(TicketGridTest, AddColumnPutsABlankColumnInPlaceAndRemoveColumnTakesOneAway)
{
    // Two lines per ticket, so that the span of the problem line can be checked as columns come
    // and go.
    Show(1);
    QHeaderView* header = Grid().horizontalHeader();
    Grid().OnMenuCommand(cStatus, CTicketGrid::kAddColumn);
    ASSERT_EQ(Source().GetColumnCount(), kGridColumns + 1);
    // The new column is added at the end of the data, as index 6, and then shown at position 3,
    // where the status was. Data indexes of the existing columns therefore stay as they were.
    EXPECT_EQ(header->logicalIndex(cStatus), kGridColumns) << "in the clicked column's place";
    // View column 1 is the blank one, the same number the marker column uses.
    EXPECT_EQ(Source().Column(kGridColumns)->nViewColumn, 1);
    EXPECT_EQ(Grid().columnSpan(1, 0), kGridColumns + 1) << "the problem line spans it too";
    // The command is accepted but does nothing on the first column, so there are still seven.
    Grid().OnMenuCommand(cMarker, CTicketGrid::kRemoveColumn);
    EXPECT_EQ(Source().GetColumnCount(), kGridColumns + 1) << "the first column stays";
    Grid().OnMenuCommand(cPriority, CTicketGrid::kRemoveColumn);
    EXPECT_EQ(Source().GetColumnCount(), kGridColumns);

    std::vector<int> order, widths;
    Grid().DisplayOrder(order, widths);
    ViewDefPtr stored = CViewFilter::NewViewDef();
    // Columns are stored in the order seen on screen, not in data order. Marker, number, blank,
    // status, assigned and due give 1, 2, 1, 5, 3, 22; priority, view column 4, has been removed.
    Source().StoreColumns(stored.get(), order, widths);
    std::vector<int> columns;
    for (const ViewColumn& column : stored->columns) {
        columns.push_back(column.nColumn);
        // The end mark is copied before stopping, so the comparison also proves that the list is
        // closed after the sixth column.
        if (column.nColumn == -1)
            break;
    }
    EXPECT_EQ(columns, (std::vector<int> {1, 2, 1, 5, 3, 22, -1}));
}

TEST_F(TicketGridTest, ColumnOptionsChangeTheClickedColumnOnlyAfterOk)
{
    Show(1);
    const QString statusText = Source().GetCellContents(cStatus, 0);
    // The status must show some text at first, or the check for an empty cell at the end would
    // mean nothing.
    ASSERT_FALSE(statusText.isEmpty());
    // Cancel comes first because it must leave the column alone, so the OK round still starts from
    // a status column. This answer is the button to press and hides the fixture's member of the
    // same name.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer == IDOK ? "OK" : "Cancel");
        // Queued before the command is sent, because the command does not return until the dialog
        // closes; the timer fires inside the dialog's own event loop and finds it among the
        // visible windows.
        QTimer::singleShot(0, [answer] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<CColumnOptionsDlg*>(w); d && d->isVisible()) {
                    EXPECT_EQ(d->IsDlgButtonChecked(CColumnOptionsDlg::IDC_CODE), BST_CHECKED)
                        << "a status column shows its code";
                    auto* field = d->Item<QComboBox>(CColumnOptionsDlg::IDC_FIELD);
                    field->setCurrentIndex(field->findData(CColumnOptionsDlg::kBlankColumn));
                    // Called directly, so the dialog takes in the new field before it is closed.
                    d->OnFieldChanged();
                    answer == IDOK ? d->accept() : d->reject();
                    return;
                }
            ADD_FAILURE() << "no Column Options dialog";
        });
        Grid().OnMenuCommand(cStatus, CTicketGrid::kEditColumn);
        const GridColumn* column = Source().Column(cStatus);
        // The status field is view column 5 and a blank column is 1, so after Cancel it is still
        // 5.
        EXPECT_EQ(column->nViewColumn, answer == IDOK ? 1 : 5);
        EXPECT_EQ(column->bNonField, answer == IDOK ? 1 : 0);
        EXPECT_EQ(Source().GetCellContents(cStatus, 0).isEmpty(), answer == IDOK);
    }
}

TEST_F(TicketGridTest, WithTipsOffNoTipIsShown)
{
    Show(0);
    app.MainFrame()->showNormal();
    // This ticket is open and bookmarked, so its tip has a line for each besides the status code.
    const QRect cell
        = Grid().visualRect(Source().index(static_cast<int>(RowOf("000003")), cStatus));
    const struct
    {
        int command;
        QString tip;
    } cases[] = {
        // Off first: a tip once shown fades out only later.
        {CTicketGrid::kTipsOff, QString()},
        {CTicketGrid::kTipsOn, QStringLiteral("Status: O\nOpen\nBookmarked")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Grid().OnMenuCommand(cStatus, c.command);
        // Sent straight to the viewport, where Qt delivers tool tip events for a scrolling view,
        // so the test needs neither a mouse pointer nor the usual delay.
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        Grid().viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(Grid().viewport(), &help);
        // A hidden tip counts as empty text, which lets one comparison serve both cases.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.tip);
    }
    // Keeps the tip from staying on screen into the next test.
    QToolTip::hideText();
}

TEST_F(TicketGridTest, TheFirstColumnStaysFirst)
{
    Show(0);
    QHeaderView* header = Grid().horizontalHeader();
    // Both arguments of moveSection are positions on screen, not data columns.
    header->moveSection(0, 3);
    EXPECT_EQ(header->logicalIndex(0), cMarker) << "the first column cannot move";
    header->moveSection(2, 0);
    EXPECT_EQ(header->logicalIndex(0), cMarker) << "nothing takes its place";
    // Position 4 holds the assigned column only if both moves above were fully undone, so this
    // also checks that they left the other columns in order.
    header->moveSection(4, 1);
    EXPECT_EQ(header->logicalIndex(1), cAssign) << "the others move freely";
}

// How each way of opening a ticket treats a deleted ticket, the supervisor's lock and a
// ticket that may be opened.
TEST_F(TicketGridTest, EveryWayOfOpeningATicketChecksForDeletionAndTheSupervisorsLock)
{
    enum Path { DoubleClick, Enter, TicketEdit };
    enum State { Deleted, Locked, Open };
    const struct
    {
        const char* name;
        Path path;
        State state;
        const char* box; // null: none
        bool opens;
    } cases[] = {
        {"double-click on a deleted ticket", DoubleClick, Deleted, nullptr, false},
        {"Enter on a deleted ticket", Enter, Deleted, nullptr, false},
        {"Ticket Edit of a deleted ticket", TicketEdit, Deleted, "Ticket not found", false},
        {"double-click under the lock", DoubleClick, Locked,
         "Unable to edit ticket.\n\nFiles have been locked by SUPV", false},
        {"Enter under the lock", Enter, Locked,
         "Unable to edit ticket.\n\nFiles have been locked by SUPV", false},
        {"Ticket Edit under the lock", TicketEdit, Locked,
         "Unable to edit ticket.\n\nFiles have been locked by SUPV", false},
        {"double-click", DoubleClick, Open, nullptr, true},
        {"Enter", Enter, Open, nullptr, true},
        {"Ticket Edit", TicketEdit, Open, nullptr, true},
    };
    // The lock is set by a separate program working on the same data folder, so the application
    // meets it as it would one placed by somebody else.
    const std::string qvtool = (qvtest::BuildDir() / "tools/qvtool/qvtool").string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(0);
        opened.clear();
        const char* number = c.state == Deleted ? "000004" : "000003";
        if (c.state == Locked) {
            // Set after the view is loaded, so the lock is met on opening the ticket and not on
            // filling the grid.
            const auto locked = qvtest::RunProcess({qvtool, "lock", dataDir, "SUPV"});
            ASSERT_EQ(locked.exitCode, 0) << locked.output;
        }
        // A box has to be announced before the action that brings it up.
        if (c.box)
            ui.ExpectMessage(QString::fromLatin1(c.box));
        const long row = RowOf(number);
        // Needed for the deleted ticket above all: a row of -1 counts as a heading, which opens
        // nothing, and the case would pass for the wrong reason.
        ASSERT_GE(row, 0);
        switch (c.path) {
        case DoubleClick:
            Grid().OnDClicked(cNumber, row);
            break;
        case Enter:
            // Enter works on the current row, so the row is selected first; a double-click brings
            // its own row.
            Grid().GotoRow(row);
            Grid().OnEnter();
            break;
        case TicketEdit:
            // This path goes by the number typed, not by the grid. The timer is set first because
            // OnTicketEdit waits for its dialog, and the number is entered while that dialog runs.
            QTimer::singleShot(0, [number] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<CTicketNumberDlg*>(w); d && d->isVisible()) {
                        d->SetDlgItemText(IDC_TICKET_NUMBER, QString::fromLatin1(number));
                        d->accept();
                        return;
                    }
                ADD_FAILURE() << "no ticket number dialog";
            });
            app.MainFrame()->OnTicketEdit();
            break;
        }
        EXPECT_TRUE(ui.Done());
        // Comparing the whole list also catches a ticket opened twice: opening 000003 must leave
        // exactly one entry, 3.
        EXPECT_EQ(opened, c.opens ? std::vector<long> {RecNoOf(number)} : std::vector<long> {});
        if (c.state == Locked) {
            // The cases share one data folder, so a lock left behind would block the ones after
            // it.
            const auto unlocked = qvtest::RunProcess({qvtool, "unlock", dataDir});
            ASSERT_EQ(unlocked.exitCode, 0) << unlocked.output;
        }
    }
    // A double-click on a heading opens nothing.
    opened.clear();
    Grid().OnDClicked(cNumber, -1);
    // A column of -1 is refused just like a row of -1.
    Grid().OnDClicked(-1, 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(TicketGridTest, UntilTheTicketDialogIsThereOpeningSaysSo)
{
    // Takes away the function SetUp installed, leaving no ticket dialog to run.
    SetTicketDialogRunner({});
    Show(0);
    ui.ExpectMessage(QString::fromLatin1(kNoTicketDialogText));
    // Whether the box was shown is checked in TearDown, which fails on a scripted box still
    // waiting.
    Grid().OnDClicked(cNumber, RowOf("000001"));
}

TEST_F(TicketGridTest, ASavedTicketReloadsTheViewWhenTheViewAsksOrEnterSeesAChange)
{
    const struct
    {
        const char* name;
        int autoRefresh;
        bool enter;
        // The two paths follow different rules. After a double-click, OK reloads if the view asks
        // for it, whatever the second value is. After Enter, the second value decides and the
        // view's setting does not: 1 reloads with the setting off, 0 does not with it on.
        TicketDialogOutcome outcome;
        bool reloads;
    } cases[] = {
        {"double-click, OK, view reloads", 1, false, {IDOK, 0}, true},
        {"double-click, OK, view keeps its rows", 0, false, {IDOK, 1}, false},
        {"double-click, cancelled", 1, false, {IDCANCEL, 0}, false},
        {"Enter, changed", 0, true, {IDOK, 1}, true},
        {"Enter, OK without a change", 1, true, {IDOK, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(0, c.autoRefresh);
        answer = c.outcome;
        // Read after Show, which loads the view itself, so the difference counts just what the
        // opening caused.
        const int loads = g_pMainView->LoadCount();
        const long row = RowOf("000001");
        if (c.enter) {
            Grid().GotoRow(row);
            Grid().OnEnter();
        } else {
            Grid().OnDClicked(cNumber, row);
        }
        EXPECT_EQ(g_pMainView->LoadCount(), loads + (c.reloads ? 1 : 0));
    }
}

TEST_F(TicketGridTest, UpAndDownMoveByTicketAndStopAtTheEnds)
{
    const struct
    {
        const char* name;
        int twoLines;
        // With two lines, even rows are fields lines and odd rows problem lines. Down from row 2
        // goes to its own problem line, 3, and from there to the next problem line, 5; from then
        // on the keys move a ticket at a time. At either end the row stays and a box says so.
        long from;
        bool down;
        long to;
        const char* box = nullptr;
    } cases[] = {
        {"down one row", 0, 1, true, 2},
        {"up one row", 0, 1, false, 0},
        {"up at the top", 0, 0, false, 0, "Top"},
        {"down at the bottom", 0, 4, true, 4, "Bottom"},
        {"two lines: down from a fields line to its problem line", 1, 2, true, 3},
        {"two lines: down from a problem line to the next one", 1, 3, true, 5},
        {"two lines: up from a problem line two rows", 1, 5, false, 3},
        {"two lines: up from the first problem line", 1, 1, false, 1, "Top"},
        {"two lines: down from the last problem line", 1, 9, true, 9, "Bottom"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.twoLines);
        // Sets the exact row, so a case can start on a problem line as well as on a fields line.
        Grid().GotoRow(c.from);
        if (c.box)
            ui.ExpectMessage(QString::fromLatin1(c.box));
        c.down ? Grid().OnKeyDown() : Grid().OnKeyUp();
        EXPECT_EQ(Grid().CurrentRow(), c.to);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(TicketGridTest, PreviousAndNextOfTheTicketDialogMoveWholeTickets)
{
    const struct
    {
        const char* name;
        int twoLines;
        long from;
        // 1 goes to the previous ticket and 2 to the next.
        int direction;
        long result; // record number, -1 at an end
        long row;
    } cases[] = {
        {"next", 0, 1, 2, 3, 2},
        {"previous", 0, 1, 1, 1, 0},
        {"previous at the first row", 0, 0, 1, -1, 0},
        {"next at the last row", 0, 4, 2, -1, 4},
        {"two lines: next from a fields line is the next ticket", 1, 0, 2, 2, 2},
        {"two lines: next from a problem line", 1, 1, 2, 2, 3},
        {"two lines: next from the last ticket", 1, 8, 2, -1, 8},
        {"two lines: previous from a fields line", 1, 4, 1, 2, 3},
        {"two lines: previous from the first problem line", 1, 1, 1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.twoLines);
        Grid().GotoRow(c.from);
        // The call moves the current row and also returns the record. At an end it returns -1 and
        // must leave the row where it was, which is why both are checked.
        EXPECT_EQ(Grid().MoveToAdjacentTicket(c.direction), c.result);
        EXPECT_EQ(Grid().CurrentRow(), c.row);
    }
}

} // namespace
