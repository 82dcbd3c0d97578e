// The Import dialog on the demo directory: reading a fixture file through the options, file and
// target choices, the grid's marks and commands, validation and the writing of the lines.
#include "CBLoc.h"
#include "CImportDlg.h"
#include "CImportGrid.h"
#include "CSelectLocationDlg.h"
#include "ExchangeDialogs.h"
#include "ImportFieldTable.h"
#include "ModalScript.h"
#include "PeopleTables.h"
#include "Screenshot.h"
#include "SupervisorSession.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;
using Section = CImportGrid::Section;

const QColor kWhite(255, 255, 255);
// Marks the cells of a row taken out by the user; a left-out column has the lighter
// kSkipColumnGrey.
const QColor kSkippedGrey(128, 128, 128);
// Marks a cell that failed a check, and also the NEW heading of its row.
const QColor kFailedRed(255, 196, 196);
const QColor kSkipColumnGrey(196, 196, 196);
// Marks a cell whose blank was filled in from the record on file.
const QColor kFromDatabaseBlue(230, 230, 255);

// Users whose rows are sorted, skipped, pasted into and saved.
const char kUserGrid[] = "Set=USER\r\n"
                         "FldNames=\"Name\",\"Location\",\"Phone\"\r\n"
                         "\"b\",\"HQ\",\"1\"\r\n"
                         "\"B\",\"\",\"2\"\r\n"
                         "\"\",\"HQ\",\"3\"\r\n"
                         "\"a\",\"\",\"4\"\r\n"
                         "\"B\",\"BR1\",\"5\"\r\n";

// Users that pass the checks: one on file, one new.
const char kValidUsers[] = "Set=USER\r\n"
                           "FldNames=\"Name\",\"Location\",\"Status\",\"Priority\",\"Phone\"\r\n"
                           "\"Ann Baker\",\"HQ\",\"A\",\"3\",\"555-7777\"\r\n"
                           "\"Zed New\",\"BR1\",\"A\",\"2\",\"555-8888\"\r\n";

// Tickets with a date, a time and a location column.
const char kTickets[] = "Set=TICK\r\n"
                        "FldNames=\"Ticket Number\",\"Date In\",\"Time In\",\"Location\"\r\n"
                        "\"\",\"20240131\",\"123\",\"HQ\"\r\n"
                        "\"\",\"2024013100000\",\"0930\",\"NOWHERE\"\r\n"
                        "\"3\",\"20240131\",\"09:30\",\"HQ\"\r\n";

// Binary mode keeps "\r\n" as it is, so the comparison covers the line ends of a saved file.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Maps a set to its radio button; any set not named here falls to the technicians' button.
int TargetButton(int set)
{
    switch (set) {
    case kSetLocations:
        return CImportTargetDlg::IDC_LOCATIONS;
    case kSetUsers:
        return CImportTargetDlg::IDC_USERS;
    case kSetTickets:
        return CImportTargetDlg::IDC_TICKETS;
    default:
        return CImportTargetDlg::IDC_TECHNICIANS;
    }
}

// Open drives the real dialog through its three opening choices and leaves it standing without a
// modal loop, so that a test can call the grid directly and look at the outcome.
class ImportDlgTest : public LoggedInSupervisorTest
{
protected:
    // Declared before the dialog and therefore destroyed after it, so the directory outlives the
    // dialog that read from it.
    qvtest::TempDir files;
    std::unique_ptr<CImportDlg> dialog;
    // Borrowed from the dialog, not owned. It is null until Open or the test sets it, and valid
    // only as long as that dialog lives.
    CImportGrid* grid = nullptr;

    fs::path Write(const char* name, const std::string& text)
    {
        const fs::path path = files / name;
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the dialog opens the file.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Opens the dialog on a file: OK in the options, the file chosen, and in the target the
    // set (0 keeps what the file's set line preset).
    void Open(const std::string& text, int set = 0)
    {
        const fs::path path = Write("import.txt", text);
        dialog = std::make_unique<CImportDlg>();
        // The steps are queued first, because InitDialog itself runs the options, the file choice
        // and the target one after the other.
        ModalScript script;
        script
            .Then<CImportOptionsDlg>(
                [](CImportOptionsDlg& d) { d.Item<QPushButton>(IDOK)->click(); })
            .Then<CImportTargetDlg>([set](CImportTargetDlg& d) {
                // With 0 no button is touched, so OK succeeds only if the file's set line has
                // already checked one.
                if (set)
                    d.CheckDlgButton(TargetButton(set), BST_CHECKED);
                d.Item<QPushButton>(IDOK)->click();
            });
        ui.ExpectFileName(QString::fromStdString(path.string()));
        dialog->InitDialog();
        EXPECT_TRUE(script.Done());
        // A fatal assertion leaves only Open, not the calling test; grid is then still null.
        ASSERT_FALSE(dialog->IsEnded());
        grid = dialog->Grid();
    }

    // Finds a column by its heading, because validation and the menu commands add, move and remove
    // columns. An index obtained earlier may afterwards name another column.
    int Column(const char* heading) const
    {
        for (int c = 0; c < grid->Columns(); ++c)
            if (grid->ColumnHeading(c) == QLatin1String(heading))
                return c;
        // The failure is recorded and 0 returned, so the test goes on with an index it can use.
        ADD_FAILURE() << "no column " << heading;
        return 0;
    }
    QStringList ColumnTexts(int col) const
    {
        QStringList texts;
        for (int r = 0; r < grid->Rows(); ++r)
            texts << grid->CellText(col, r);
        return texts;
    }
    QStringList RowHeadings() const
    {
        QStringList texts;
        for (int r = 0; r < grid->Rows(); ++r)
            texts << grid->RowHeading(r);
        return texts;
    }
    // Asks isHidden rather than isVisible: the dialog is usually not shown in these tests, and a
    // child of a window that is not shown is never visible.
    bool ImportShown() const { return !dialog->GetDlgItem(IDOK)->isHidden(); }
    bool ValidateShown() const { return !dialog->GetDlgItem(CImportDlg::IDC_VALIDATE)->isHidden(); }
    void SetCell(int col, int row, const char* text)
    {
        // Hands the text to FinishEdit directly, without an editor, and so passes through the same
        // length check.
        ASSERT_TRUE(grid->FinishEdit(col, row, QString::fromLatin1(text), false));
    }
    // A right click on a row's side heading, as Qt delivers it: one event per click.
    void RightClickSideHeading(int row)
    {
        QHeaderView* side = grid->verticalHeader();
        // A few pixels inside the row, so that the hit does not fall on the border between two
        // headings.
        const QPoint at(5, side->sectionViewportPosition(row) + 3);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, side->viewport()->mapToGlobal(at));
        // sendEvent delivers at once, so the row has already changed when the function returns.
        QApplication::sendEvent(side->viewport(), &event);
    }
    void DoubleClickHeading(int col)
    {
        QHeaderView* top = grid->horizontalHeader();
        // Five pixels into the column and half way down the heading, clear of the column's left
        // edge.
        const QPoint at(top->sectionViewportPosition(col) + 5, top->height() / 2);
        QTest::mouseDClick(top->viewport(), Qt::LeftButton, {}, at);
    }
};

// The comment, set and heading lines are taken out before rows are counted, so two data lines give
// the rows 1 and 2. "Zed New" has a single field; its missing cells read as blank.
TEST_F(ImportDlgTest, TheSetLinePresetsTheTargetAndHeaderLinesNeverBecomeRows)
{
    const fs::path path = Write("users.txt",
                                "; exported for the test\r\nSet=USER\r\n"
                                "FldNames=\"Name\",\"Shoe Size\",\"Phone\"\r\n"
                                "\"Ann Baker\",\"9\",\"1\"\r\n\"Zed New\"\r\n");
    dialog = std::make_unique<CImportDlg>();
    bool preset = false;
    ModalScript script;
    script.Then<CImportOptionsDlg>([](CImportOptionsDlg& d) { d.Item<QPushButton>(IDOK)->click(); })
        .Then<CImportTargetDlg>([&preset](CImportTargetDlg& d) {
            // Read before OK is clicked, which shows that the choice came from the line Set=USER
            // and not from the test.
            preset = d.IsDlgButtonChecked(CImportTargetDlg::IDC_USERS) == BST_CHECKED;
            d.Item<QPushButton>(IDOK)->click();
        });
    ui.ExpectFileName(QString::fromStdString(path.string()));
    dialog->InitDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(preset);
    grid = dialog->Grid();
    EXPECT_EQ(g_nExchangeSet, kSetUsers);
    EXPECT_EQ(RowHeadings(), QStringList({"1", "2"}));
    EXPECT_EQ(ColumnTexts(0), QStringList({"Ann Baker", "Zed New"}));
    EXPECT_EQ(ColumnTexts(2), QStringList({"1", ""}));
    EXPECT_FALSE(ImportShown());

    // The unknown heading shows "Error" in red until a field is chosen for it.
    EXPECT_EQ(grid->ColumnHeading(1), "Error");
    EXPECT_EQ(grid->HeadingTextColour(1), QColor(255, 32, 32));
    // A heading that names no known field counts as "Skip" in the field list, and the choice of a
    // real field then clears the error.
    script.Then<CFieldSelectDlg>([](CFieldSelectDlg& d) {
        auto* list = d.Item<QListWidget>(CFieldSelectDlg::IDC_FIELDS);
        EXPECT_EQ(list->currentItem()->text(), "Skip");
        list->setCurrentItem(list->findItems("Room Number", Qt::MatchExactly).front());
        d.Item<QPushButton>(IDOK)->click();
    });
    // Row -1 goes with the top heading, as a column command has no row.
    grid->OnMenuCommand(1, -1, Section::TopHeading, CImportGrid::ID_SELECT_CONTENTS);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(grid->ColumnHeading(1), "Room Number");
    EXPECT_EQ(grid->HeadingTextColour(1), QColor(Qt::black));
}

// The file has neither a set line nor headings, so no target is preset and each column starts as
// "Skip".
TEST_F(ImportDlgTest, TheTargetMustBeChosen)
{
    const fs::path path = Write("plain.txt", "\"Ann Baker\",\"HQ\"\r\n");
    dialog = std::make_unique<CImportDlg>();
    ModalScript script;
    script.Then<CImportOptionsDlg>([](CImportOptionsDlg& d) { d.Item<QPushButton>(IDOK)->click(); })
        .Then<CImportTargetDlg>([this](CImportTargetDlg& d) {
            // Queued inside the step, since the box appears during the click on the next line. The
            // dialog stays open, and the following step of the same type carries on with it.
            ui.ExpectMessage("You must select a database set.", IDOK, MB_ICONSTOP);
            d.Item<QPushButton>(IDOK)->click();
            EXPECT_FALSE(d.IsEnded());
        })
        .Then<CImportTargetDlg>([](CImportTargetDlg& d) {
            d.Item<QRadioButton>(CImportTargetDlg::IDC_LOCATIONS)->click();
            d.Item<QPushButton>(IDOK)->click();
        });
    ui.ExpectFileName(QString::fromStdString(path.string()));
    dialog->InitDialog();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(g_nExchangeSet, kSetLocations);
    EXPECT_EQ(dialog->Grid()->ColumnHeading(0), "Skip");
    // Without header lines even the first line of the file is data.
    EXPECT_EQ(dialog->Grid()->Rows(), 1);
}

TEST_F(ImportDlgTest, ACancelledChoiceEndsTheDialog)
{
    dialog = std::make_unique<CImportDlg>();
    ModalScript script;
    script.Then<CImportOptionsDlg>(
        [](CImportOptionsDlg& d) { d.Item<QPushButton>(IDOK)->click(); });
    // An empty name stands for a cancelled file choice. No target step is queued, because the
    // dialog must end before it asks for one.
    ui.ExpectFileName("");
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
}

// Guards against one click being handled twice, which would skip the row and restore it at once.
// The other rows keep their numbers, as a skipped row is only marked, not removed.
TEST_F(ImportDlgTest, OneRightClickOnASideHeadingTogglesSkipOnce)
{
    Open(kUserGrid);
    ASSERT_EQ(grid->Rows(), 5);
    RightClickSideHeading(1);
    EXPECT_EQ(RowHeadings(), QStringList({"1", "Skip", "3", "4", "5"}));
    for (int c = 0; c < grid->Columns(); ++c)
        EXPECT_EQ(grid->CellColour(c, 1), kSkippedGrey) << c;
    EXPECT_EQ(grid->CellColour(0, 0), kWhite);
    // The same place again: a second click, which restores the row.
    RightClickSideHeading(1);
    EXPECT_EQ(RowHeadings(), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(grid->CellColour(0, 1), kWhite);
}

TEST_F(ImportDlgTest, ADoubleClickOnAHeadingSortsStablyByBytes)
{
    Open(kUserGrid);
    const int name = Column("Name");
    const int phone = Column("Phone");
    // Rows in file order are 1 b, 2 B, 3 blank, 4 a, 5 B. Ascending gives B, B, a, b, blank, which
    // is 2, 5, 4, 1, 3. Descending gives 1, 4, 2, 5, 3: the blank stays last and the two B rows
    // are not swapped.
    struct Case
    {
        int col;
        QStringList phones; // the rows' order, by their phone
        bool ascending;
    };
    // Upper case before lower case, blank last in both directions, equal names keep order.
    const Case cases[] = {
        {name, {"2", "5", "4", "1", "3"}, true},
        {name, {"1", "4", "2", "5", "3"}, false},
        {phone, {"1", "2", "3", "4", "5"}, true},
        {name, {"2", "5", "4", "1", "3"}, true},
    };
    for (const Case& c : cases) {
        // A second double-click on the sorted column turns the direction. After a sort by another
        // column the first one starts again with ascending, as the fourth case shows.
        DoubleClickHeading(c.col);
        EXPECT_EQ(ColumnTexts(phone), c.phones) << c.col;
        EXPECT_EQ(grid->SortedColumn(), c.col);
        EXPECT_EQ(grid->SortedAscending(), c.ascending);
    }
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // A single click only redraws: no order, no arrow, no column selected.
    QHeaderView* top = grid->horizontalHeader();
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                      QPoint(top->sectionViewportPosition(phone) + 5, top->height() / 2));
    EXPECT_EQ(ColumnTexts(phone), QStringList({"2", "5", "4", "1", "3"}));
    EXPECT_EQ(top->sortIndicatorSection(), name);
    EXPECT_EQ(top->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_FALSE(grid->selectionModel()->isColumnSelected(phone, {}));
}

// The steps build on each other: the row skipped first is spared by the paste and then removed by
// the delete command.
TEST_F(ImportDlgTest, PasteDeleteAndColumnCommands)
{
    Open(kUserGrid);
    const int location = Column("Location");
    RightClickSideHeading(3); // "a", its location blank
    QGuiApplication::clipboard()->setText(QStringLiteral("BR1"));
    // Fills only blank cells of rows that are not skipped: row 1 receives BR1, the HQ cells stay,
    // and row 3 remains blank because it is skipped.
    grid->OnMenuCommand(location, 0, Section::Cell, CImportGrid::ID_PASTE_BLANKS);
    EXPECT_EQ(ColumnTexts(location), QStringList({"HQ", "BR1", "HQ", "", "BR1"}));

    QGuiApplication::clipboard()->clear();
    ui.ExpectMessage("Error-No contents in the clipboard", IDOK, MB_ICONSTOP);
    // An empty clipboard is reported and the cell keeps its text, rather than being overwritten
    // with nothing.
    grid->OnMenuCommand(location, 0, Section::Cell, CImportGrid::ID_PASTE);
    EXPECT_EQ(grid->CellText(location, 0), "HQ");

    // The command works on all skipped rows, whichever cell it was called from, and the remaining
    // rows are numbered anew from 1 to 4.
    grid->OnMenuCommand(location, 0, Section::Cell, CImportGrid::ID_DELETE_SKIPPED);
    EXPECT_EQ(ColumnTexts(0), QStringList({"b", "B", "", "B"}));
    EXPECT_EQ(RowHeadings(), QStringList({"1", "2", "3", "4"}));

    // The new column goes in before the clicked one, so Location moves from 1 to 2 and the
    // variable location now names the new, blank "Skip" column.
    grid->OnMenuCommand(location, -1, Section::TopHeading, CImportGrid::ID_INSERT_COLUMN);
    ASSERT_EQ(grid->Columns(), 4);
    EXPECT_EQ(grid->ColumnHeading(1), "Skip");
    EXPECT_EQ(grid->ColumnHeading(2), "Location");
    EXPECT_EQ(ColumnTexts(1), QStringList({"", "", "", ""}));
    // Removes Name, so the inserted column and Location move to 0 and 1.
    grid->OnMenuCommand(0, -1, Section::TopHeading, CImportGrid::ID_DELETE_COLUMN);
    EXPECT_EQ(grid->ColumnHeading(0), "Skip");
    EXPECT_EQ(grid->ColumnHeading(1), "Location");
    EXPECT_EQ(grid->Columns(), 3);
}

// The menu depends on the place of the click and on the field of the column. Only Location cells
// gain 1112 and 1113, and only a date heading gains 1110. A side heading has no menu, as a right
// click there toggles the skip mark.
TEST_F(ImportDlgTest, MenusFollowTheCellAndTheColumnType)
{
    Open(kTickets);
    auto ids = [this](int col, Section section) {
        std::vector<int> found;
        for (const CImportGrid::MenuEntry& entry : grid->OnMenuStart(col, 0, section))
            found.push_back(entry.id);
        return found;
    };
    const std::vector<int> cellItems {1105, 1101, 1102, 1103, 1104, 0, 1106};
    const std::vector<int> headingItems {1107, 0, 1108, 1109, 0, 1111};
    // Takes both lists by value, so the basic lists stay unchanged for the other cases.
    auto with = [](std::vector<int> items, std::vector<int> more) {
        items.insert(items.end(), more.begin(), more.end());
        return items;
    };
    struct Case
    {
        const char* column;
        Section section;
        std::vector<int> items;
    };
    const Case cases[] = {
        {"Location", Section::Cell, with(cellItems, {0, 1112, 1113})},
        {"Date In", Section::Cell, cellItems},
        {"Date In", Section::TopHeading, with(headingItems, {0, 1110})},
        {"Location", Section::TopHeading, headingItems},
        {"Ticket Number", Section::SideHeading, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(Column(c.column), c.section), c.items) << c.column;
}

// Import may only be offered for data exactly as it was validated. The two buttons take turns: a
// change hides Import and brings Validate back.
TEST_F(ImportDlgTest, EveryChangeHidesImportAndOnlyAPassingValidationShowsIt)
{
    Open(kValidUsers);
    const int phone = Column("Phone");
    struct Case
    {
        const char* name;
        // Each change must leave data that still passes, because the next pass validates the same
        // grid again. Even the start of an edit and a plain copy count, although neither alters a
        // cell.
        std::function<void()> change;
    };
    const Case cases[] = {
        {"edit", [&] { SetCell(phone, 0, "555-1234"); }},
        {"start of an edit", [&] { grid->StartEdit(phone, 0); }},
        {"skip", [&] { RightClickSideHeading(1); }},
        {"menu command",
         [&] { grid->OnMenuCommand(phone, 0, Section::Cell, CImportGrid::ID_COPY); }},
        {"column change",
         [&] {
             // Phone is the last column, and this is the last case, so the shift of its index does
             // no harm.
             grid->OnMenuCommand(phone, -1, Section::TopHeading, CImportGrid::ID_INSERT_COLUMN);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(grid->Validate(), 1);
        EXPECT_TRUE(ImportShown());
        EXPECT_FALSE(ValidateShown());
        c.change();
        EXPECT_FALSE(ImportShown());
        EXPECT_TRUE(ValidateShown());
    }
}

// Goes the whole way from a file that lacks required columns to written records: the first
// validation adds the columns, the edits fill the failed cells, the second validation passes.
TEST_F(ImportDlgTest, ValidationMarksCellsRowsAndNewLinesAndImportWrites)
{
    Open("Set=USER\r\nFldNames=\"Name\",\"Phone\",\"Shoe Size\"\r\n"
         "\"Ann Baker\",\"555-7777\",\"9\"\r\n\"Zed New\",\"555-8888\",\"\"\r\n");
    // The column of the NEW marks has no width until a validation has run; after it the width is
    // 40.
    EXPECT_EQ(grid->NewColumnWidth(), 0);
    ui.ExpectMessage("Added new, required columns!", IDOK, MB_ICONINFORMATION);
    // Returns 0 because the new user's added cells are blank, not because columns had to be added
    // to the user on file.
    EXPECT_EQ(grid->Validate(), 0);
    EXPECT_EQ(grid->SideHeadingWidth(), 80);
    EXPECT_EQ(grid->NewColumnWidth(), 40);
    // Looked up only now, since validation has just added these columns: three from the file plus
    // Location, Status and Priority make six.
    const int location = Column("Location");
    const int status = Column("Status");
    ASSERT_EQ(grid->Columns(), 6);
    // The user on file: required blanks from the database, light blue.
    EXPECT_EQ(grid->CellText(location, 0), "HQ");
    EXPECT_EQ(grid->CellColour(location, 0), kFromDatabaseBlue);
    EXPECT_EQ(grid->CellText(status, 0), "A");
    EXPECT_EQ(grid->NewHeading(0), "");
    // The new user: blanks fail, the cell and its row light red.
    EXPECT_EQ(grid->NewHeading(1), "NEW");
    EXPECT_EQ(grid->CellColour(location, 1), kFailedRed);
    EXPECT_EQ(grid->GetHint(location, 1), "Required field cannot be blank");
    EXPECT_EQ(grid->GetHint(status, 1), "Status not on list");
    // The model takes the row first, while the grid's own calls take the column first; both lead
    // to the same cell and the same hint.
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, location), Qt::ToolTipRole).toString(),
              "Required field cannot be blank");
    EXPECT_EQ(grid->NewHeadingColour(1), kFailedRed);
    EXPECT_NE(grid->NewHeadingColour(0), kFailedRed);
    // The unknown heading's column is left out and grey.
    EXPECT_EQ(grid->CellColour(2, 0), kSkipColumnGrey);
    EXPECT_FALSE(ImportShown());
    EXPECT_FALSE(qvtest::SaveScreenshot(dialog.get(), "import_grid_failed").empty());

    // These three cells are the ones that kept the new user from passing.
    SetCell(location, 1, "BR1");
    SetCell(status, 1, "A");
    SetCell(Column("Priority"), 1, "2");
    // An edit alone takes the red away; the cell is not checked again until the next validation.
    EXPECT_EQ(grid->CellColour(location, 1), kWhite);
    ASSERT_EQ(grid->Validate(), 1);
    EXPECT_TRUE(ImportShown());
    ui.ExpectMessage("File successfully imported", IDOK, MB_ICONINFORMATION);
    dialog->Item<QPushButton>(IDOK)->click();
    EXPECT_EQ(dialog->ModalResult(), IDOK);
    // Both users must be found afterwards: the new one was added, and the one on file is still
    // there.
    EXPECT_EQ(qv::overseer::g_CBUser().FindName("Zed New"), 1);
    EXPECT_EQ(qv::overseer::g_CBUser().FindName("Ann Baker"), 1);
}

// A cell can fail without a hint, so colour and hint are checked separately: "123" as a time turns
// red but explains nothing, while "0930" and "09:30" both pass.
TEST_F(ImportDlgTest, TicketChecksGiveTheFirstHintAndATimeFailureNone)
{
    Open(kTickets);
    ui.ExpectMessage("Added new, required columns!", IDOK, MB_ICONINFORMATION);
    EXPECT_EQ(grid->Validate(), 0);
    struct Case
    {
        const char* column;
        int row;
        QColor colour;
        // The date of row 1 has 13 characters and is reported as too long, not as an invalid date:
        // the length check speaks first.
        const char* hint;
    };
    const Case cases[] = {
        {"Time In", 0, kFailedRed, ""},
        {"Date In", 1, kFailedRed, "Field is too long; Maximum is 10 characters"},
        {"Location", 1, kFailedRed, "Location not found"},
        {"Time In", 1, kWhite, ""},
        {"Time In", 2, kWhite, ""},
        {"Taken By", 2, kFromDatabaseBlue, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + std::to_string(c.row));
        EXPECT_EQ(grid->CellColour(Column(c.column), c.row), c.colour);
        EXPECT_EQ(grid->GetHint(Column(c.column), c.row), QString::fromLatin1(c.hint));
    }
    // A short number names the ticket on file in its six-digit form.
    EXPECT_EQ(grid->CellText(Column("Ticket Number"), 2), "000003");
    // An accepted time stays as it was written; only the ticket number was brought into its stored
    // form.
    EXPECT_EQ(grid->CellText(Column("Time In"), 2), "09:30");
    // The first two lines carry no ticket number and count as new; the third names a ticket on
    // file, which is also why its "Taken By" came from the database.
    EXPECT_EQ(QStringList({grid->NewHeading(0), grid->NewHeading(1), grid->NewHeading(2)}),
              QStringList({"NEW", "NEW", ""}));
}

// A two-digit year up to 29 falls in the 2000s and 30 in the 1900s: "12/31/29" gives 20291231,
// "12/31/30" gives 19301231. Text that is no real date in the chosen form, such as 29 February
// 2023 or 30 February 2024, stays as it was.
TEST_F(ImportDlgTest, DatesAreReformattedInTheChosenForm)
{
    Open(kTickets);
    const int date = Column("Date In");
    struct Case
    {
        // Number of the form, counted from 1. Forms 1 to 4 have a four-digit year and 5 to 8 a
        // two-digit one; the even ones use slashes.
        int format;
        const char* text;
        const char* result;
        bool converts;
    };
    const Case cases[] = {
        {1, "20240229", "20240229", true},   {1, "20230229", "20230229", false},
        {2, "2024/02/29", "20240229", true}, {3, "02292024", "20240229", true},
        {4, "12/31/2029", "20291231", true}, {4, "02/30/2024", "02/30/2024", false},
        {5, "240229", "20240229", true},     {6, "24/02/29", "20240229", true},
        {7, "123129", "20291231", true},     {8, "12/31/29", "20291231", true},
        {8, "12/31/30", "19301231", true},   {8, "ab/cd/ef", "ab/cd/ef", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The edit also clears the red left by a failed case before, so a white cell below belongs
        // to this conversion.
        SetCell(date, 0, c.text);
        ModalScript script;
        script.Then<CDateFormatDlg>([&c](CDateFormatDlg& d) {
            // The dialog starts at the first form each time, even though the last choice is still
            // held in g_nImportDateFormat.
            EXPECT_EQ(d.IsDlgButtonChecked(CDateFormatDlg::IDC_FIRST_FORMAT), BST_CHECKED);
            // The radio buttons have consecutive ids, so form 1 is the first button itself and
            // form 8 lies seven further on.
            d.Item<QRadioButton>(CDateFormatDlg::IDC_FIRST_FORMAT + c.format - 1)->click();
            d.Item<QPushButton>(IDOK)->click();
        });
        grid->OnMenuCommand(date, -1, Section::TopHeading, CImportGrid::ID_REFORMAT_DATES);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(g_nImportDateFormat, c.format);
        EXPECT_EQ(grid->CellText(date, 0), QString::fromLatin1(c.result));
        EXPECT_EQ(grid->CellColour(date, 0), c.converts ? kWhite : kFailedRed);
        // The marks of a failure stay until the next validation; a failure sets its own.
        if (!c.converts) {
            EXPECT_EQ(grid->GetHint(date, 0), "Date is not valid");
        }
    }
    // Esc in the form's dialog changes nothing.
    SetCell(date, 0, "12/31/29");
    ModalScript script;
    // reject is what Esc triggers in a Qt dialog.
    script.Then<CDateFormatDlg>([](CDateFormatDlg& d) { d.reject(); });
    grid->OnMenuCommand(date, -1, Section::TopHeading, CImportGrid::ID_REFORMAT_DATES);
    EXPECT_EQ(grid->CellText(date, 0), "12/31/29");
}

// Skips one row and one column, then compares the file byte for byte. Four of five rows and two of
// three columns remain, and blank cells are written as empty quoted fields.
TEST_F(ImportDlgTest, SaveAsLeavesOutSkipColumnsAndSkippedRows)
{
    Open(kUserGrid);
    RightClickSideHeading(1);
    ModalScript script;
    script.Then<CFieldSelectDlg>([](CFieldSelectDlg& d) {
        auto* list = d.Item<QListWidget>(CFieldSelectDlg::IDC_FIELDS);
        // The list opens on the field that the column holds now; its first entry is "Skip", as the
        // heading shows afterwards.
        EXPECT_EQ(list->currentItem()->text(), "Phone");
        list->setCurrentRow(0);
        d.Item<QPushButton>(IDOK)->click();
    });
    grid->OnMenuCommand(Column("Phone"), -1, Section::TopHeading, CImportGrid::ID_SELECT_CONTENTS);
    EXPECT_EQ(grid->ColumnHeading(2), "Skip");
    const fs::path saved = files / "saved.txt";
    ui.ExpectFileName(QString::fromStdString(saved.string()));
    ui.ExpectMessage("File written successfully!", IDOK, MB_ICONINFORMATION);
    dialog->Item<QPushButton>(CImportDlg::IDC_SAVE_AS)->click();
    EXPECT_EQ(ReadFile(saved),
              "Set=USER\r\nFldNames=\"Name\",\"Location\"\r\n"
              "\"b\",\"HQ\"\r\n\"\",\"HQ\"\r\n\"a\",\"\"\r\n\"B\",\"BR1\"\r\n");
}

TEST_F(ImportDlgTest, LocationCellsPickOrCreateALocation)
{
    Open(kUserGrid);
    const int location = Column("Location");
    ModalScript script;
    script.Then<CSelectLocationDlg>([](CSelectLocationDlg& d) {
        QTreeWidget* list = d.List();
        list->setCurrentItem(list->findItems("BR1", Qt::MatchExactly).front());
        d.Item<QPushButton>(IDOK)->click();
    });
    // The cell was blank before, so BR1 can only come from the choice in the list.
    grid->OnMenuCommand(location, 1, Section::Cell, CImportGrid::ID_SELECT_LOCATION);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(grid->CellText(location, 1), "BR1");

    // An id on file is refused and the dialog stays; a new one is added as a skeleton.
    grid->Data().rows[0].cells[static_cast<size_t>(location)] = "HQ";
    // The cell's own text is proposed as the new id. The refusal and the second attempt take place
    // in a single step, because the dialog stays open after the first OK.
    script.Then<CNewLocationDlg>([this](CNewLocationDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(CNewLocationDlg::IDC_LOCATION_ID), "HQ");
        ui.ExpectMessage("Location is already on file", IDOK, MB_ICONSTOP);
        d.Item<QPushButton>(IDOK)->click();
        EXPECT_FALSE(d.IsEnded());
        d.SetDlgItemText(CNewLocationDlg::IDC_LOCATION_ID, "ANNEX");
        d.Item<QPushButton>(IDOK)->click();
    });
    grid->OnMenuCommand(location, 0, Section::Cell, CImportGrid::ID_NEW_LOCATION);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(grid->CellText(location, 0), "ANNEX");
    CLocationRecord stored;
    ASSERT_EQ(qv::overseer::g_CBLoc().FindAndLoad("ANNEX", stored), 1);
    // Only the id was typed: the company takes the same text, and priority and status get the
    // starting values 3 and A.
    EXPECT_EQ(stored.strCompany, "ANNEX");
    EXPECT_EQ(stored.strPriority, "3");
    EXPECT_EQ(stored.strStatus, "A");

    // A cell of 31 characters proposes its first 30.
    grid->Data().rows[2].cells[static_cast<size_t>(location)] = std::string(30, 'L') + "X";
    // The long text was put in through Data(), because an edit of this column refuses 31
    // characters, as the next test shows.
    script.Then<CNewLocationDlg>([](CNewLocationDlg& d) {
        EXPECT_EQ(d.GetDlgItemText(CNewLocationDlg::IDC_LOCATION_ID), QString(30, 'L'));
        d.reject();
    });
    grid->OnMenuCommand(location, 2, Section::Cell, CImportGrid::ID_NEW_LOCATION);
    EXPECT_TRUE(script.Done());
}

// Checks the limit twice: through FinishEdit directly, then through the real editor, where a
// refused text must not close the field.
TEST_F(ImportDlgTest, AnOverLongEditKeepsTheEditorOpen)
{
    Open(kUserGrid);
    const int location = Column("Location");
    ui.ExpectMessage("Edited field exceeds allowed length.\nHit ESC to cancel edit.", IDOK,
                     MB_ICONEXCLAMATION);
    EXPECT_FALSE(grid->FinishEdit(location, 0, QString(31, 'x'), false));
    EXPECT_EQ(grid->CellText(location, 0), "HQ");

    // The dialog is shown here because this part works with a live editor widget that receives key
    // presses.
    dialog->show();
    const QModelIndex index = grid->model()->index(0, location);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QString(31, 'y'));
    ui.ExpectMessage("Edited field exceeds allowed length.\nHit ESC to cancel edit.", IDOK,
                     MB_ICONEXCLAMATION);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits through a queued call.
    QCoreApplication::processEvents();
    // The cell still has its editor widget, which means that the refused text is there to be
    // corrected.
    EXPECT_EQ(grid->indexWidget(index), editor);
    EXPECT_EQ(grid->CellText(location, 0), "HQ");
    // The same pointer can be used again only because the editor was not closed; a text of allowed
    // length then goes through.
    editor->setText(QStringLiteral("BR1"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->CellText(location, 0), "BR1");
}

// With ' as delimiter and ; as separator the line has three fields: the comma in 'a,b' is plain
// text, c needs no delimiters, and the semicolon inside 'd;e' does not split it.
TEST_F(ImportDlgTest, TheOptionsChooseTheSeparatorAndDelimiter)
{
    const fs::path path = Write("semi.txt", "'a,b';c;'d;e'\r\n");
    dialog = std::make_unique<CImportDlg>();
    ModalScript script;
    script
        .Then<CImportOptionsDlg>([](CImportOptionsDlg& d) {
            EXPECT_EQ(d.GetDlgItemText(CImportOptionsDlg::IDC_DELIMITER), "\"");
            EXPECT_EQ(d.GetDlgItemText(CImportOptionsDlg::IDC_SEPARATOR), ",");
            // The options come before the file is read, so the changed characters already apply to
            // its first line.
            d.SetDlgItemText(CImportOptionsDlg::IDC_DELIMITER, "'");
            d.SetDlgItemText(CImportOptionsDlg::IDC_SEPARATOR, ";");
            d.Item<QPushButton>(IDOK)->click();
        })
        .Then<CImportTargetDlg>([](CImportTargetDlg& d) {
            d.Item<QRadioButton>(CImportTargetDlg::IDC_USERS)->click();
            d.Item<QPushButton>(IDOK)->click();
        });
    ui.ExpectFileName(QString::fromStdString(path.string()));
    dialog->InitDialog();
    EXPECT_TRUE(script.Done());
    grid = dialog->Grid();
    ASSERT_EQ(grid->Columns(), 3);
    EXPECT_EQ(QStringList({grid->CellText(0, 0), grid->CellText(1, 0), grid->CellText(2, 0)}),
              QStringList({"a,b", "c", "d;e"}));
}

// The button is disabled while the window is open, which keeps a second one from being opened;
// closing it with Esc enables the button again.
TEST_F(ImportDlgTest, InstructionsOpenOnceUntilTheyAreClosed)
{
    Open(kUserGrid);
    auto* button = dialog->Item<QPushButton>(CImportDlg::IDC_SHOW_INSTRUCTIONS);
    button->click();
    ASSERT_NE(dialog->Instructions(), nullptr);
    EXPECT_TRUE(dialog->Instructions()->Text().startsWith(
        "Right-click on top header to select column contents.\n\nDouble-click on a field"));
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClick(dialog->Instructions(), Qt::Key_Escape);
    EXPECT_TRUE(button->isEnabled());
}

// The technician comes online after a passing validation, so the refusal shows that the table is
// looked at when the lines are to be written. The user's work must survive it: the dialog stays
// open with both rows, and nothing has been added.
TEST_F(ImportDlgTest, AnImportRefusedWhileTechniciansWorkKeepsTheGrid)
{
    Open(kValidUsers);
    ASSERT_EQ(grid->Validate(), 1);
    MarkOnline({"JD"});
    ui.ExpectMessage("Technicians are on-line. Please have everyone log out!", IDOK, MB_ICONSTOP);
    dialog->Item<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog->IsEnded());
    EXPECT_EQ(qv::overseer::g_CBUser().FindName("Zed New"), 0);
    EXPECT_EQ(grid->Rows(), 2);
}

TEST_F(ImportDlgTest, TheDemoFileGoesInThroughTheConsoleCommand)
{
    // Connects the exchange dialogs with the console, so that the command below opens the real
    // Import dialog.
    InstallExchangeDialogs();
    ModalScript script;
    script.Then<CImportOptionsDlg>([](CImportOptionsDlg& d) { d.Item<QPushButton>(IDOK)->click(); })
        .Then<CImportTargetDlg>([](CImportTargetDlg& d) {
            EXPECT_EQ(d.IsDlgButtonChecked(CImportTargetDlg::IDC_USERS), BST_CHECKED);
            d.Item<QPushButton>(IDOK)->click();
        })
        .Then<CImportDlg>([this](CImportDlg& d) {
            dialog.reset();
            // Column() works on grid, so it is pointed at the dialog the command opened; that
            // pointer is good only within this step.
            grid = d.Grid();
            ASSERT_EQ(grid->Rows(), 4);
            const int location = Column("Location");
            // The missing required columns would raise a message, and none is expected here: the
            // failure comes from the unknown location in row 2. Row 3 was blank and took HQ from
            // its record on file.
            EXPECT_EQ(grid->Validate(), 0);
            EXPECT_EQ(grid->GetHint(location, 2), "Location not found");
            EXPECT_EQ(grid->CellText(location, 3), "HQ");
            EXPECT_EQ(grid->CellColour(location, 3), kFromDatabaseBlue);
            EXPECT_FALSE(qvtest::SaveScreenshot(&d, "import_demo_failed").empty());
            // Opens the location list from inside this step. The list is served by the step queued
            // after this one, which runs while this one waits, so the cell holds BR1 on the next
            // line.
            grid->OnMenuCommand(location, 2, Section::Cell, CImportGrid::ID_SELECT_LOCATION);
            EXPECT_EQ(grid->CellText(location, 2), "BR1");
            ASSERT_EQ(grid->Validate(), 1);
            EXPECT_FALSE(qvtest::SaveScreenshot(&d, "import_demo_validated").empty());
            ui.ExpectMessage("File successfully imported", IDOK, MB_ICONINFORMATION);
            d.Item<QPushButton>(IDOK)->click();
        })
        .Then<CSelectLocationDlg>([](CSelectLocationDlg& d) {
            d.List()->setCurrentItem(d.List()->findItems("BR1", Qt::MatchExactly).front());
            d.Item<QPushButton>(IDOK)->click();
        });
    // Queued before the command, because RunCommand does not return until the import is finished.
    ui.ExpectFileName(
        QString::fromStdString((fs::path(dataDir) / "Docs" / "NewUsers.txt").string()));
    frame->RunCommand(32796);
    EXPECT_TRUE(script.Done());
    // Looked up after the dialog has gone, which shows that the records were written and not just
    // displayed in the grid.
    EXPECT_EQ(qv::overseer::g_CBUser().FindName("Ivy Moss"), 1);
    EXPECT_EQ(qv::overseer::g_CBUser().FindName("Gina Holt"), 1);
}

} // namespace
