// The supervisor's table prints, read back from the PDF the preview's document writes: the
// lists of the settings block row by row and page by page, the import field lists one set per
// page, and the dialogs from the menu commands to the preview's closing.
#include "CPrintPreviewDlg.h"
#include "CPrintTablesDlg.h"
#include "ImportFieldTable.h"
#include "MaintenanceDialogs.h"
#include "Screenshot.h"
#include "SupervisorSession.h"
#include "TestSupport.h"
#include "VpeEngine.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;
using namespace qv::overseer;

// The text of each page of a PDF, read by poppler's pdftotext.
QStringList PdfPages(const fs::path& pdf)
{
    // The -layout option keeps the columns of a table row on one text line, which the row
    // comparisons below rely on; the closing "-" sends the text to standard output, so it arrives
    // in r.output.
    qvtest::ProcessResult r = qvtest::RunProcess({"pdftotext", "-layout", pdf.string(), "-"});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns one. After a failure the output is still split and handed back.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // pdftotext ends a page with a form feed, so three pages split into four pieces, the last one
    // empty. That piece is dropped below; a blank page in the middle still counts as a page.
    QStringList pages = QString::fromStdString(r.output).split('\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The page's lines with their blanks squeezed, empty lines left out.
QStringList Lines(const QString& page)
{
    QStringList lines;
    // simplified() trims the line and turns each run of blanks into one space, so "1
    // Hardware" compares as "1 Hardware" however wide the columns are laid out.
    for (const QString& line : page.split('\n'))
        if (QString simple = line.simplified(); !simple.isEmpty())
            lines << simple;
    return lines;
}

// The top of the first word of each text on the first page, in the PDF's points.
std::map<std::string, double> WordTops(const fs::path& pdf)
{
    // With -bbox the output is markup holding the box of each word instead of plain text; -f 1 -l
    // 1 limits it to the first page.
    qvtest::ProcessResult r
        = qvtest::RunProcess({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Captures yMin, which grows down the page, and then the word itself. A heading of two words
    // gives two entries, so callers look up single words.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::map<std::string, double> tops;
    for (auto it = word.globalMatch(QString::fromStdString(r.output)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // emplace leaves an existing entry alone, so a word that occurs again keeps the position
        // where it was met first.
        tops.emplace(m.captured(2).toStdString(), m.captured(1).toDouble());
    }
    return tops;
}

QStringList DocumentPages(VpeHandle doc, const fs::path& pdf)
{
    EXPECT_EQ(VpeWriteDoc(doc, QString::fromStdString(pdf.string())), 1);
    // Without a file the list is empty, and the caller's check of the page count fails instead of
    // pdftotext being run on a missing path.
    return fs::exists(pdf) ? PdfPages(pdf) : QStringList();
}

// The array is taken by reference so that N is its real size: a longer text is cut to N - 1
// characters and still gets its terminating zero.
template<size_t N> void Put(char (&target)[N], const char* text)
{
    std::snprintf(target, N, "%s", text);
}

// Gives each test a zeroed settings block, in which the lists are empty until the test fills them,
// and puts the former block back afterwards. The block is global, so a change left behind would
// reach the tests that run later.
class PrintTablesTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;
    // Copied while the members are initialized, which is before the constructor's body clears the
    // block; clearing it any earlier would save zeros.
    SystemSettings saved = g_SystemSettings;

    PrintTablesTest() { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }
    ~PrintTablesTest() override { g_SystemSettings = saved; }

    // The pages of one list printed through the preview dialog.
    QStringList PrintList(int list)
    {
        // With 0 the preview prints the list given to SetChoice, with 1 the import field lists.
        // The choice is made before InitDialog, and the document is read while the preview still
        // exists.
        CPrintPreviewDlg preview(0);
        preview.SetChoice(list, true);
        EXPECT_TRUE(preview.InitDialog());
        return DocumentPages(preview.Document(), dir / "list.pdf");
    }
};

TEST_F(PrintTablesTest, EachListPrintsItsRowsUnderItsHeadings)
{
    Put(g_SystemSettings.aszCategories[0], "Hardware");
    Put(g_SystemSettings.aszCategories[1], "Software");
    Put(g_SystemSettings.aszCategories[2], "Network");
    // Behind the first empty entry: not printed.
    Put(g_SystemSettings.aszCategories[4], "Orphan");
    Put(g_SystemSettings.aszEquipmentModels[0], "ThinkPad T14");
    const char* const priorities[] = {"Critical or Urgent", "High", "", "Low", "Someday"};
    for (int i = 0; i < 5; ++i) {
        // Gives the codes '1' to '5' and the days 0, 7, 14, 21 and 28. The third entry has an
        // empty description, so its row reads "3 14".
        g_SystemSettings.aPriorities[i].cCode = static_cast<char>('1' + i);
        Put(g_SystemSettings.aPriorities[i].szDescription, priorities[i]);
        g_SystemSettings.aPriorities[i].wExceptionDays = static_cast<uint16_t>(i * 7);
    }
    g_SystemSettings.aTicketStatuses[0] = {'O', 0, "Open"};
    // The last of the 52 entries prints although the ones between are empty.
    g_SystemSettings.aTicketStatuses[51] = {'Z', 0, "Zapped"};
    g_SystemSettings.aUserStatuses[0] = {'A', 0, "Active"};

    struct Case
    {
        const char* name;
        int list;
        std::vector<const char*> lines; // in this order on the first page
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {"categories stop at the first empty entry",
         kPrintCategories,
         {"Categories", "Description", "1 Hardware", "2 Software", "3 Network"},
         {"Orphan", "4", "5"}},
        {"priorities print all five, an empty one too",
         kPrintPriorities,
         {"Priorities", "Code Description Exception Days", "1 Critical or Urgent 0", "2 High 7",
          "3 14", "4 Low 21", "5 Someday 28"},
         {}},
        {"a status list prints its 52 rows",
         kPrintTicketStatus,
         {"Ticket Status", "Code Description", "O Open", "Z Zapped"},
         {}},
        {"each status list is its own",
         kPrintUserStatus,
         {"User Status", "Code Description", "A Active"},
         {"Open"}},
        {"equipment models are a pick list",
         kPrintEquipmentModels,
         {"Equipment Models", "Description", "1 ThinkPad T14"},
         {"Code"}},
        {"an empty list prints its heading only",
         kPrintSymptoms,
         {"Symptoms", "Description"},
         {"1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList pages = PrintList(c.list);
        ASSERT_EQ(pages.size(), 1);
        const QStringList lines = Lines(pages[0]);
        qsizetype at = 0;
        for (const char* line : c.lines) {
            // Compares whole lines and starts behind the last match, so the expected lines must
            // come in this order, though others may lie between. A missing line gives -1, which is
            // below `at` and fails.
            const qsizetype found = lines.indexOf(QString::fromLatin1(line), at);
            EXPECT_GE(found, at) << line << "\n" << pages[0].toStdString();
            // After a miss the search position stays where it was, so the remaining lines are
            // still checked and one missing row doesn't make the others fail too.
            at = found < 0 ? at : found + 1;
        }
        // A text counts as present if it is a line of its own or is followed by a space anywhere
        // on the page. "Code" would thus be found in "Code Description", and "4" in a row "4
        // Orphan".
        for (const char* text : c.absent)
            EXPECT_FALSE(lines.contains(QString::fromLatin1(text))
                         || pages[0].contains(QString::fromLatin1(text) + " "))
                << text;
    }
    // The status list keeps the place of its empty entries: "Z", the 52nd row, lies 51 rows
    // of 40 below "O", and "O" 50 below the headings.
    PrintList(kPrintTicketStatus);
    // The file now holds the ticket statuses again; the loop above wrote its other lists to the
    // same path, the empty one last.
    const auto tops = WordTops(dir / "list.pdf");
    ASSERT_TRUE(tops.count("Code") && tops.count("O") && tops.count("Z"));
    // PDF points for one unit of the document, taken from the known gap of 50 between headings and
    // first row. The check below is then free of the page's scale.
    const double unit = (tops.at("O") - tops.at("Code")) / 50;
    ASSERT_GT(unit, 0);
    // 51 rows of 40 make 2040 units; the tolerance of 5 is an eighth of a row, so a row too few or
    // too many is noticed.
    EXPECT_NEAR((tops.at("Z") - tops.at("O")) / unit, 51 * 40, 5);
}

TEST_F(PrintTablesTest, AFullListGoesOnOverPagesEachWithItsHeadings)
{
    for (int i = 0; i < 300; ++i)
        std::snprintf(g_SystemSettings.aszProducts[i], sizeof g_SystemSettings.aszProducts[i],
                      "Product %03d", i + 1);
    // The 59th row lies at 250 + 58 * 40 = 2570, the next would be at 2610. Five full pages take
    // 295 products and the sixth the last 5.
    const QStringList pages = PrintList(kPrintProducts);
    // Rows from 250 down by 40 while they stay above 2600: 59 a page.
    ASSERT_EQ(pages.size(), 6);
    // Counts on across the pages, since the row numbers don't start again: the second page begins
    // with "60 Product 060".
    int printed = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList lines = Lines(pages[p]);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], "Products") << p;
        EXPECT_EQ(lines[1], "Description") << p;
        for (int row = 2; row < lines.size(); ++row) {
            ++printed;
            EXPECT_EQ(lines[row],
                      QStringLiteral("%1 Product %2").arg(printed).arg(printed, 3, 10, QChar('0')));
        }
        EXPECT_EQ(lines.size() - 2, p < 5 ? 59 : 300 - 5 * 59) << p;
    }
    EXPECT_EQ(printed, 300);
}

TEST_F(PrintTablesTest, TheFieldListsGiveEachSetItsOwnPage)
{
    CPrintPreviewDlg preview(1);
    ASSERT_TRUE(preview.InitDialog());
    const QStringList pages = DocumentPages(preview.Document(), dir / "fields.pdf");

    struct Set
    {
        int set;
        const char* title;
        const char* code;
    };
    const Set sets[] = {
        {kSetTickets, "Ticket Export/Import Fields", "Set=TICK"},
        {kSetUsers, "User Export/Import Fields", "Set=USER"},
        {kSetLocations, "Location Export/Import Fields", "Set=LOC"},
        {kSetTechnicians, "Technician Export/Import Fields", "Set=TECH"},
        {kSetEquipment, "Equipment Export/Import Fields", "Set=EQUP"},
        {kSetVendors, "Vendor Export/Import Fields", "Set=VEND"},
        {kSetComponents, "Component Export/Import Fields", "Set=CMPNT"},
    };
    // Must stop the test on a wrong count, as the loop takes the page of a set by its index in the
    // array above; the order there is the order of the pages.
    ASSERT_EQ(pages.size(), 7);
    for (size_t s = 0; s < std::size(sets); ++s) {
        SCOPED_TRACE(sets[s].code);
        const QStringList lines = Lines(pages[static_cast<int>(s)]);
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], sets[s].title);
        EXPECT_EQ(lines[1], sets[s].code);
        EXPECT_EQ(lines[2], "Field Description Type Size Remarks");
        // Every field of the set, its first and its last, on the set's page.
        int rows = 0;
        // The last field in table order, which is expected to be the last line printed on the
        // page.
        const ImportField* last = nullptr;
        for (const ImportField& row : ImportFieldTable())
            if (row.nSet == sets[s].set) {
                ++rows;
                last = &row;
            }
        // A set without fields in the table would leave this null, and it is dereferenced below.
        ASSERT_NE(last, nullptr);
        // Three heading lines and one line for each field, so a remark that wrapped onto a second
        // line would fail here as well.
        EXPECT_EQ(lines.size(), 3 + rows) << pages[static_cast<int>(s)].toStdString();
        // Compares number and caption and leaves type, size and remarks open. The space at the end
        // keeps a caption from matching a longer one that begins the same way.
        EXPECT_TRUE(lines.back().startsWith(
            QStringLiteral("%1 %2 ").arg(last->nFieldNr).arg(QLatin1String(last->szCaption))))
            << lines.back().toStdString();
    }

    const QStringList tickets = Lines(pages[0]);
    // 40 fields although the numbers run up to 47: the numbering has gaps, which is why the check
    // above uses nFieldNr and not a running count.
    EXPECT_EQ(tickets.size(), 3 + 40);
    struct Row
    {
        const char* line;
    };
    const Row rows[] = {
        {"1 Ticket Number Alpha 6 If ticket number entered, it must be valid"},
        {"3 Taken By Alpha 4 Technician must be valid"},
        {"4 Date In Date 10 Format YYYYMMDD"},
        {"5 Time In Time 5 Format HH:MM"},
        {"11 Priority Alpha 1 Priority must be on list"},
        {"12 Status Alpha 1 Status must be on list"},
        {"16 User Name Alpha 30 User must be valid"},
        {"17 Location Alpha 30 Location must be valid"},
        {"23 Problem Desc Memo 8000"},
        {"41 EquipNr Alpha 10 Equipment ID must be valid"},
        {"45 ComponentID Alpha 10 Component ID must be valid"},
        {"47 Department Alpha 10"},
    };
    // Matches whole lines, so a row listed without a remark, such as "47 Department Alpha 10",
    // also proves that none is printed.
    for (const Row& row : rows)
        EXPECT_TRUE(tickets.contains(QString::fromLatin1(row.line))) << row.line;
}

class PrintCommandsTest : public LoggedInSupervisorTest
{
protected:
    qvtest::TempDir dir;

    void SetUp() override
    {
        LoggedInSupervisorTest::SetUp();
        InstallMaintenanceDialogs();
    }

    // Runs `command`; once its preview is up, its document is read, the window shown and the
    // engine's preview closed.
    QStringList RunAndClose(int command, const QString& screenshot)
    {
        QStringList pages;
        bool seen = false;
        int tries = 0;
        // A std::function, because the lambda has to name itself to be queued again. It refers to
        // the locals of this function, so RunCommand must not return while a poll is still
        // waiting.
        std::function<void()> poll = [&] {
            CPrintPreviewDlg* preview = nullptr;
            // A preview that is hidden or has already ended is passed over, so one left from an
            // earlier command isn't taken for the new one.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<CPrintPreviewDlg*>(top);
                    found && found->isVisible() && !found->IsEnded())
                    preview = found;
            if (!preview) {
                // The dialog that opens the preview may not be up yet.
                if (++tries < 50)
                    QTimer::singleShot(0, poll);
                return;
            }
            seen = true;
            // Read before the engine's preview is closed, while the dialog and its document are
            // still there.
            pages = DocumentPages(preview->Document(), dir / "command.pdf");
            qvtest::SaveScreenshot(preview, screenshot);
            auto* engine = qobject_cast<QPrintPreviewDialog*>(VpeWindowHandle(preview->Document()));
            ASSERT_NE(engine, nullptr);
            // Closing the engine's window is what ends the preview, and with it lets RunCommand
            // below return.
            engine->reject();
        };
        // Queued before the command starts, since RunCommand doesn't come back until the dialogs
        // close; the timer fires inside their event loop.
        QTimer::singleShot(0, poll);
        frame->RunCommand(command);
        EXPECT_TRUE(seen);
        return pages;
    }
};

TEST_F(PrintCommandsTest, PrintImportFieldListsShowsThePreviewUntilItCloses)
{
    const QStringList pages = RunAndClose(32799, "print-import-field-lists");
    ASSERT_EQ(pages.size(), 7);
    EXPECT_TRUE(pages[0].contains("Set=TICK"));
    EXPECT_TRUE(pages[6].contains("Set=CMPNT"));
}

TEST_F(PrintCommandsTest, PrintTablesPrintsTheChosenListAndCloses)
{
    // The dialog itself: Categories chosen at the start, Exit closes it.
    {
        // Set up by hand and shown without a modal loop, so the buttons can be clicked directly
        // and the outcome read from ModalResult.
        CPrintTablesDlg tables;
        tables.InitDialog();
        EXPECT_EQ(tables.windowTitle(), "Print Tables");
        // The buttons' ids follow each other in the order of the lists, so the id of a list is
        // IDC_FIRST_LIST plus its number.
        for (int list = 0; list < kPrintListCount; ++list)
            EXPECT_EQ(tables.IsDlgButtonChecked(CPrintTablesDlg::IDC_FIRST_LIST + list),
                      list == kPrintCategories ? BST_CHECKED : BST_UNCHECKED);
        tables.show();
        qvtest::SaveScreenshot(&tables, "print-tables");
        tables.Item<QAbstractButton>(CPrintTablesDlg::IDC_EXIT)->click();
        EXPECT_EQ(tables.ModalResult(), IDCANCEL);
    }
    // The command with Priorities chosen: the preview shows that list and the dialog ends.
    QTimer::singleShot(0, [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* tables = qobject_cast<CPrintTablesDlg*>(top); tables && tables->isVisible()) {
                tables->CheckDlgButton(CPrintTablesDlg::IDC_FIRST_LIST + kPrintPriorities,
                                       BST_CHECKED);
                // The click waits for a timer turn of its own, so the walk over the windows is
                // finished before Print opens another one. The pointer is copied; the dialog must
                // still exist at that turn.
                QTimer::singleShot(0, [tables] {
                    tables->Item<QAbstractButton>(CPrintTablesDlg::IDC_PRINT)->click();
                });
            }
    });
    // The first poll may run before that click has opened the preview, which its repeated tries
    // allow for.
    const QStringList pages = RunAndClose(32798, "print-tables-preview");
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = Lines(pages[0]);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "Priorities");
    EXPECT_FALSE(pages[0].contains("Categories"));
    // By the time the command has returned, printing must have closed the dialog that offered the
    // lists, not just the preview.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<CPrintTablesDlg*>(top) && top->isVisible());
}

} // namespace
