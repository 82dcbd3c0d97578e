// The viewer's windows over a folder of real audit files: command line, search list, pages,
// software tree, print to PDF and the automation object on a private session bus.
#include "AuditViewer.h"
#include "AciWriter.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFontInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Jane Doe's audit: every section, three drives, software in folders that differ by case.
void WriteFullAudit(const fs::path& file)
{
    // The sections are written so that later tests can tell file order, sort order and letter case
    // apart. The numbers are byte counts as text, since the viewer does the formatting and the
    // percentages itself.
    AciWriter w;
    w.Section(kAuditDate).Value("2026-12-01 09:30");
    w.Section(kAuditUserName).Value("Jane Doe");
    w.Section(kAuditUserNumber).Value("000042");
    w.Section(kAuditSystem).Values(SystemValues());
    // Three pairs of total and free bytes. The first, 536870912 and 134217728, is 512 MB with 128
    // MB free, so its page row has to read 75.00% used and 25.00% free.
    w.Section(kAuditMemory)
        .Values({"536870912", "134217728", "1073741824", "536870912", "2147483648", "1073741824"});
    // Each drive gives total, used and free bytes in that order. C: is 107374182400 bytes, or 100
    // GB, half of it used. D: is full, and R: has a text where its total belongs, so neither of
    // these two can show percentages. The empty value after R: must not turn into a fourth row.
    w.Section(kAuditDrives)
        .Drive("C:", "Fixed", "107374182400", "53687091200", "53687091200")
        .Drive("D:", "CD-ROM", "681574400", "681574400", "0")
        .Drive("R:", "Remote", kIncorrectReportText, "0", "0")
        .Value("", 99);
    w.Section(kAuditNetwork).Values({"pc-42.example", "10.0.0.42"});
    // zed.exe is stored before alpha.exe so that the sorted tree and the list in file order give
    // different results. The third record differs from the first two in the case of its folder and
    // must get a folder node of its own.
    w.Section(kAuditExecutables)
        .Software("zed.exe", "C:\\Apps", kExecutableTag)
        .Software("alpha.exe", "C:\\Apps", kExecutableTag)
        .Software("lower.exe", "c:\\apps", kExecutableTag)
        .Value("", 0);
    // Two DLLs share one folder, which lets the tree test notice if the first record of the
    // section gets lost while the second one survives.
    w.Section(kAuditDlls)
        .Software("first.dll", "C:\\Windows", kDllTag)
        .Software("second.dll", "C:\\Windows", kDllTag)
        .Value("", 0);
    w.Save(file);
}

// Writes an audit without system, drive or software sections. With `dated` false the date section
// is left out as well, which the search list has to show as an empty date cell and not as a reason
// to drop the file.
void WriteSmallAudit(const fs::path& file, const std::string& name, const std::string& number,
                     bool dated)
{
    AciWriter w;
    if (dated)
        w.Section(kAuditDate).Value("2026-11-30 17:00");
    w.Section(kAuditUserName).Value(name);
    w.Section(kAuditUserNumber).Value(number);
    w.Save(file);
}

// Gives each test a fresh folder of audits and points the viewer at it through the environment.
// `env` is declared after `dir`, so it is destroyed first, while the folder still exists.
class AuditViewerTest : public ::testing::Test
{
protected:
    qvtest::TempDir dir;
    std::unique_ptr<qvtest::ScopedEnv> env;

    // Leaves five entries in the folder, of which three are readable audits. One of these has its
    // extension in capitals, so a search that minds the case of ".aci" would miss user 000007. The
    // variable is set here, before any test body can build a dialog.
    void SetUp() override
    {
        WriteFullAudit(dir / "000042.aci");
        WriteSmallAudit(dir / "000000.aci", "Nobody", "000000", true);
        WriteSmallAudit(dir / "000007.ACI", "Undated", "000007", false);
        fs::create_directory(dir / "broken.aci"); // matches the pattern but does not open as a file
        qvtest::WriteFile(dir / "readme.txt", "not an audit");
        env = std::make_unique<qvtest::ScopedEnv>("QVAUDIT_DIR", dir.str());
    }

    // Runs the dialog's initialisation directly, without a modal loop, so the test goes on at once
    // with a filled window. An empty `user` starts on the search page; other text is reduced to
    // its leading number to choose the file. The caller owns the dialog.
    std::unique_ptr<CFenwix_k7Dlg> Open(const QString& user)
    {
        auto dlg = std::make_unique<CFenwix_k7Dlg>(user);
        dlg->InitDialog();
        return dlg;
    }
};

// Joins the cells of a top-level row with bars so that one comparison covers the whole row. Empty
// cells keep their bars: a drive without percentages ends in "||". For a row that does not exist
// the item is null, the loop does not run and the result is empty.
QString Row(QTreeWidget* list, int row)
{
    QStringList cells;
    QTreeWidgetItem* item = list->topLevelItem(row);
    for (int c = 0; item && c < list->columnCount(); ++c)
        cells << item->text(c);
    return cells.join('|');
}

// Reads the PDF back through pdftotext, one string for each page. The -layout option keeps the
// columns side by side, so a printed table row stays on one line of text.
QStringList PdfPages(const fs::path& pdf)
{
    qvtest::ProcessResult r = qvtest::RunProcess({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Ligatures ("fi") are read back as their letters.
    QStringList pages
        = QString::fromStdString(r.output).normalized(QString::NormalizationForm_KC).split('\f');
    // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
    // page. Without this step a one-page document would count as two.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Drops blank lines and shrinks each run of spaces to one, because the spacing that pdftotext uses
// to imitate the layout depends on fonts and positions and should not decide a comparison.
QStringList Lines(const QString& page)
{
    QStringList lines;
    for (const QString& line : page.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

} // namespace

// The accepted forms are no argument, or a capital U with a total length of 3 to 12 characters. At
// most six characters after the U are kept: "U00004299999" gives "000042". What follows the U need
// not be digits, as "Uabc" shows.
TEST(AuditCommandLine, AcceptsOnlyNothingOrUAndANumber)
{
    struct Case
    {
        QStringList args;
        bool accepted;
        QString userNumber;
    };
    const Case cases[] = {
        {{}, true, ""},
        {{"U000042"}, true, "000042"},
        {{"Uabc"}, true, "abc"},
        {{"U12"}, true, "12"},
        {{"U00004299999"}, true, "000042"}, // 12 characters
        {{"X"}, false, ""},
        {{"U1"}, false, ""},
        {{"U000042999999"}, false, ""}, // 13 characters
        {{"u000042"}, false, ""},
        {{"X000042"}, false, ""},
    };
    for (const Case& c : cases) {
        // Starts from a value that no case expects, so an empty command line has to clear the
        // number and cannot pass by leaving it alone. For refused arguments the number is not
        // compared.
        QString number = "stale";
        EXPECT_EQ(CheckAuditCommandLine(c.args, number), c.accepted)
            << c.args.join(' ').toStdString();
        if (c.accepted) {
            EXPECT_EQ(number, c.userNumber) << c.args.join(' ').toStdString();
        }
    }
}

// Six is a minimum width, not a limit: 42 becomes "000042", while 1234567 keeps its seven digits
// and is not cut.
TEST(AuditCommandLine, PadsUserNumbersToSixDigits)
{
    const std::pair<int, QString> cases[] = {
        {0, "000000"}, {42, "000042"}, {99999, "099999"}, {123456, "123456"}, {1234567, "1234567"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(CFenwix_k7Dlg::PadUserNumber(number), text);
    // Reading stops at the first character that is not a digit, and no digits at all give 0. That
    // is how a viewer started with "abc" comes to open 000000.aci.
    EXPECT_EQ(LeadingNumber("42ab"), 42);
    EXPECT_EQ(LeadingNumber("abc"), 0);
}

// The first folder's settings stand as soon as one switch is on, and StackTabs counts as one. If
// all are off, the second folder's reading replaces the first as a whole: in the third case the
// user name changes from Ann to Bob too. With no file in either place the result is an empty name
// and switches that are off.
TEST(AuditSettingsFile, ReadsTheCurrentFolderOnlyWhenEverySwitchIsOff)
{
    struct Case
    {
        const char* name;
        std::string auditIni; // empty: no file
        std::string currentIni;
        QString userName;
        bool getMemory;
        bool stackTabs;
    };
    const Case cases[] = {
        {"audit folder used", "[Quorvane Audit Settings]\r\nUserName=Ann\r\nGetMemory=true\r\n",
         "[Quorvane Audit Settings]\r\nUserName=Bob\r\nGetMemory=TRUE\r\n", "Ann", true, false},
        {"only StackTabs on keeps the first",
         "[Quorvane Audit Settings]\r\nUserName=Ann\r\nStackTabs=TRUE\r\n",
         "[Quorvane Audit Settings]\r\nUserName=Bob\r\n", "Ann", false, true},
        {"all off reads again", "[Quorvane Audit Settings]\r\nUserName=Ann\r\nGetMemory=FALSE\r\n",
         "[Quorvane Audit Settings]\r\nUserName=Bob\r\nGetSystem=TRUE\r\n", "Bob", false, false},
        {"second reading kept whatever it gives", "", "", "", false, false},
    };
    // The two folders hold the file under names of different case, and both are expected to be
    // found, so the lookup must ignore case even where the file system does not. An empty text in
    // the table means that no file is written, which differs from writing an empty one.
    for (const Case& c : cases) {
        qvtest::TempDir audit, current;
        if (!c.auditIni.empty())
            qvtest::WriteFile(audit / "QVAUDIT.INI", c.auditIni);
        if (!c.currentIni.empty())
            qvtest::WriteFile(current / "qvaudit.ini", c.currentIni);
        const AuditSettings s = ReadAuditSettings(audit.path(), current.path());
        EXPECT_EQ(s.userName, c.userName) << c.name;
        EXPECT_EQ(s.getMemory, c.getMemory) << c.name;
        EXPECT_EQ(s.stackTabs, c.stackTabs) << c.name;
    }
}

// The user number alone has to lead to the right file, fill the pages and bring the system page to
// the front, without a click from the user.
TEST_F(AuditViewerTest, StartedWithAUserLoadsTheAuditAndShowsTheSystemPage)
{
    auto dlg = Open("000042");
    EXPECT_EQ(dlg->GetDlgItemText(1031), "Jane Doe");
    EXPECT_EQ(dlg->sheet->currentWidget(), dlg->systemPage);
    EXPECT_EQ(dlg->systemPage->fields[3]->text(), "PC-42");
    EXPECT_EQ(dlg->systemPage->fields[16]->text(), "20261217 0930");
    EXPECT_EQ(dlg->networkPage->ipAddress->text(), "10.0.0.42");

    // Without digits the number is 0: 000000.aci.
    auto zero = Open("abc");
    EXPECT_EQ(zero->GetDlgItemText(1031), "Nobody");
    // The number kept by the dialog is the padded form of the number it read, not the text "abc"
    // that it was started with.
    EXPECT_EQ(zero->currentUserNumber, "000000");
}

// An empty user number loads no audit: the name field stays empty and the list comes up instead.
// The rows are expected in rising order of user number.
TEST_F(AuditViewerTest, StartedWithoutAUserListsEveryReadableAudit)
{
    auto dlg = Open("");
    EXPECT_EQ(dlg->sheet->currentWidget(), dlg->searchPage);
    EXPECT_EQ(dlg->GetDlgItemText(1031), "");
    QTreeWidget* list = dlg->searchPage->list;
    // The folder named broken.aci and the text file are skipped without a message. This has to be
    // an ASSERT, since the lines below use the rows without a null check.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(Row(list, 0), "Nobody|000000|2026-11-30 17:00");
    EXPECT_EQ(Row(list, 1), "Undated|000007|"); // offset 0: no date
    EXPECT_EQ(Row(list, 2), "Jane Doe|000042|2026-12-01 09:30");
    // Besides the padded text in its second column, the row carries the number as an integer, here
    // 42, under the user role of column 0.
    EXPECT_EQ(list->topLevelItem(2)->data(0, Qt::UserRole).toInt(), 42);
    EXPECT_FALSE(dlg->searchPage->exportButton->isHidden());

    // A double-click opens that user's audit.
    Q_EMIT list->itemDoubleClicked(list->topLevelItem(2), 0);
    EXPECT_EQ(dlg->GetDlgItemText(1031), "Jane Doe");
}

// Checks the same drive figures twice: the list scales each size, while the detail fields scale
// them for some drive types and otherwise repeat the file's text.
TEST_F(AuditViewerTest, MemoryAndDrivePagesShowSizesAndPercentages)
{
    auto dlg = Open("000042");
    EXPECT_EQ(dlg->memoryPage->fields[0][0]->text(), "512 MB");
    EXPECT_EQ(dlg->memoryPage->fields[0][1]->text(), "128 MB");
    // Used is what remains after the free part: (512 - 128) / 512 = 0.75.
    EXPECT_EQ(dlg->memoryPage->fields[0][2]->text(), "75.00%");
    EXPECT_EQ(dlg->memoryPage->fields[0][3]->text(), "25.00%");

    QTreeWidget* list = dlg->drivePage->list;
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The columns are letter, label, type, total, used share and free share. For C:, 53687091200
    // of 107374182400 bytes gives 50.00% twice. The CD-ROM has valid numbers but still leaves both
    // shares blank. The remote drive's total is not a number and is listed as 0 bytes.
    EXPECT_EQ(Row(list, 0), "C:|LABEL|Fixed|100.00 GB|50.00%|50.00%");
    EXPECT_EQ(Row(list, 1), "D:|LABEL|CD-ROM|650.00 MB||");
    EXPECT_EQ(Row(list, 2), "R:|LABEL|Remote|0 bytes||");

    struct Case
    {
        int row;
        QString total, used, freeText;
    };
    const Case cases[] = {
        {0, "100.00 GB", "50.00 GB", "50.00 GB"},
        {1, "681574400", "681574400", "0"}, // not a sized type: as read
        {2, kIncorrectReportText, "0", "0"},
    };
    for (const Case& c : cases) {
        // Making a row current is what fills the detail fields, so this must come before the
        // comparisons. Each pass has to overwrite what the previous drive left there.
        list->setCurrentItem(list->topLevelItem(c.row));
        EXPECT_EQ(dlg->drivePage->detail[5]->text(), c.total) << c.row;
        EXPECT_EQ(dlg->drivePage->detail[6]->text(), c.used) << c.row;
        EXPECT_EQ(dlg->drivePage->detail[7]->text(), c.freeText) << c.row;
        EXPECT_EQ(dlg->drivePage->detail[9]->text(), "345") << c.row;
    }
}

// The tree is built on demand. Until the load button is clicked the page shows the button and
// hides the tree; afterwards it is the other way round.
TEST_F(AuditViewerTest, SoftwareTreeGroupsEveryRecordByFolder)
{
    auto dlg = Open("000042");
    CSoftwareConfig* page = dlg->softwarePage;
    EXPECT_TRUE(page->loadButton->isEnabled());
    EXPECT_TRUE(page->tree->isHidden());
    page->loadButton->click();
    EXPECT_FALSE(page->tree->isHidden());
    EXPECT_TRUE(page->loadButton->isHidden());

    // Two section nodes hold folders, and the folders hold the records. Executables come first and
    // DLLs second, whatever the number of records in each.
    ASSERT_EQ(page->tree->topLevelItemCount(), 2);
    QTreeWidgetItem* exes = page->tree->topLevelItem(0);
    EXPECT_EQ(exes->text(0), "Executables");
    ASSERT_EQ(exes->childCount(), 2); // the folders differ by case
    EXPECT_EQ(exes->child(0)->text(0), "C:\\Apps");
    EXPECT_EQ(exes->child(1)->text(0), "c:\\apps");
    ASSERT_EQ(exes->child(0)->childCount(), 2);
    // Inside a folder the tree sorts by name: alpha.exe stands above zed.exe although it was
    // written after it.
    EXPECT_EQ(exes->child(0)->child(0)->text(0), "alpha.exe");
    EXPECT_EQ(exes->child(0)->child(1)->text(0), "zed.exe");

    // The first DLL read is there and shows its row.
    QTreeWidgetItem* dlls = page->tree->topLevelItem(1);
    ASSERT_EQ(dlls->childCount(), 1);
    ASSERT_EQ(dlls->child(0)->childCount(), 2);
    // Choosing a single record lists just that record, with name, size, date, version and full
    // location. Choosing a folder, further down, lists several.
    page->tree->setCurrentItem(dlls->child(0)->child(0));
    ASSERT_EQ(page->list->topLevelItemCount(), 1);
    EXPECT_EQ(Row(page->list, 0), "first.dll|1024|2026-01-02|1.0|C:\\Windows\\first.dll");

    // A folder lists every record of it, in the file's order.
    page->tree->setCurrentItem(exes->child(0));
    ASSERT_EQ(page->list->topLevelItemCount(), 2);
    EXPECT_TRUE(Row(page->list, 0).startsWith("zed.exe|"));

    // A new load puts the page back to its first state.
    dlg->ReadAuditFile();
    // The reload must also empty the tree and not merely hide it, or the next click on the button
    // would add to the records of the previous audit.
    EXPECT_TRUE(page->tree->isHidden());
    EXPECT_EQ(page->tree->topLevelItemCount(), 0);
}

// Each case prints one choice to a real PDF and reads the text back, so page breaks, headings and
// page numbers are checked as a reader would see them.
TEST_F(AuditViewerTest, PrintLaysOutTheChosenBlocks)
{
    auto dlg = Open("000042");
    struct Case
    {
        const char* name;
        AuditPrintChoice choice;
        int pages;
        std::vector<std::pair<int, QString>> firstLines; // page, its first line after the number
        std::vector<std::pair<int, QString>> contains;
    };
    // Page indexes count from 0. Software starts a new page if something was printed before it,
    // and the DLLs start another after the executables, so the full choice takes three pages:
    // blocks, executables, DLLs. Without a block in front, the software heading goes to the top of
    // page 0 and no blank page precedes it.
    const Case cases[] = {
        {"everything",
         {true, true, true, true, true, true, true},
         3,
         {{0, "Audit Summary for Jane Doe"},
          {1, "Audit Software Information for Jane Doe"},
          {2, "Audit Software Information for Jane Doe"}},
         {{0, "Virtural:"},
          {0, "Drive Information"},
          {1, "Executables"},
          {2, "DLL's"},
          {1, "alpha.exe"}}},
        {"network alone at the top",
         {.network = true},
         1,
         {{0, "Network Information"}},
         {{0, "10.0.0.42"}}},
        {"executables after a block",
         {.summary = true, .executables = true},
         2,
         {{0, "Audit Summary for Jane Doe"}, {1, "Audit Software Information for Jane Doe"}},
         {{1, "Executables"}}},
        {"DLLs alone start on the first page",
         {.dlls = true},
         1,
         {{0, "Audit Software Information for Jane Doe"}},
         {{0, "DLL's"}, {0, "first.dll"}}},
    };
    for (const Case& c : cases) {
        // PrintAudit hands back an open document. It has to be written before it is closed, and
        // closing it is up to the caller.
        const VpeHandle doc = dlg->PrintAudit(c.choice, nullptr);
        const fs::path pdf = qvtest::BuildDir() / "screenshots"
            / ("inventory-print-" + std::string(c.name) + ".pdf");
        fs::create_directories(pdf.parent_path());
        ASSERT_TRUE(VpeWriteDoc(doc, QString::fromStdString(pdf.string()))) << c.name;
        VpeCloseDoc(doc);
        const QStringList pages = PdfPages(pdf);
        // Stops the test on a wrong page count, because the loops below index `pages` and `bodies`
        // by the expected numbers.
        ASSERT_EQ(pages.size(), c.pages) << c.name;
        QStringList bodies;
        for (int i = 0; i < c.pages; ++i) {
            // The page number may be read back ahead of the heading, so it is checked first and
            // then cut out. Only then is the first line of the body the heading itself. The
            // removal works on a copy since `pages` is const.
            const QString number = QString("%1 of %2").arg(i + 1).arg(c.pages);
            EXPECT_TRUE(pages[i].contains(number)) << c.name << " page " << i;
            bodies << QString(pages[i]).remove(number);
        }
        for (const auto& [page, line] : c.firstLines) {
            const QStringList lines = Lines(bodies[page]);
            ASSERT_FALSE(lines.isEmpty()) << c.name;
            EXPECT_EQ(lines[0], line) << c.name << " page " << page;
        }
        for (const auto& [page, text] : c.contains)
            EXPECT_TRUE(pages[page].contains(text)) << c.name << ": " << text.toStdString();
    }
}

TEST_F(AuditViewerTest, PrintSetsTextInASerifFaceAndSkipsOverlongCells)
{
    // A location of 1000 characters is left out with a message; the rest is printed.
    AciWriter w;
    w.Section(kAuditUserName).Value("Long Path");
    w.Section(kAuditUserNumber).Value("000050");
    w.Section(kAuditExecutables).Software("tool.exe", "C:\\Tools", kExecutableTag).Value("", 0);
    // The values run name, folder, version, date, size, two empty ones and the location. Only the
    // location is overlong; the folder is short, so the record can still be grouped and printed
    // under a normal heading.
    w.Section(kAuditDlls)
        .Values({"deep.dll", "C:\\Deep", "1.0", "2026-01-02", "1", "", "", std::string(1000, 'x')},
                kDllTag)
        .Value("", 0);
    w.Save(dir / "000050.aci");
    auto dlg = Open("000050");
    qvtest::ScriptedUi ui;
    // The expected message is queued before printing starts, because the box comes up inside
    // PrintAudit.
    ui.ExpectMessage(kStringTooLongText);
    const VpeHandle doc = dlg->PrintAudit({.dlls = true}, nullptr);
    EXPECT_TRUE(ui.Done());
    const fs::path pdf = dir / "long.pdf";
    ASSERT_TRUE(VpeWriteDoc(doc, QString::fromStdString(pdf.string())));
    VpeCloseDoc(doc);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The row itself survives: the name is on the page, and just the overlong cell is missing.
    EXPECT_TRUE(pages[0].contains("deep.dll"));
    EXPECT_FALSE(pages[0].contains("xxxx"));
    // The PDF embeds whatever face the machine gives for "Times New Roman", and it is not the
    // face that stands in for a sans-serif one.
    const auto embeddedName = [](const char* face) {
        // Asks for the family the system really resolves the name to, which need not be the
        // requested one. Spaces are taken out because font names inside a PDF have none.
        return QFontInfo(QFont(QString::fromLatin1(face))).family().remove(QLatin1Char(' '));
    };
    const QString serif = embeddedName("Times New Roman");
    // If the machine gave one face for both names, finding it in the PDF would say nothing about
    // serif text, so the test stops here in that case.
    ASSERT_NE(serif, embeddedName("Arial"));
    const qvtest::ProcessResult fonts = qvtest::RunProcess({"pdffonts", pdf.string()});
    // A search and not an exact comparison, since pdffonts prints a table and an embedded subset
    // carries a prefix before the font's name.
    EXPECT_NE(fonts.output.find(serif.toStdString()), std::string::npos) << fonts.output;
}

// Covers the two refusals, no loaded user and no ticked box, and then what Select All does with a
// full and with a partial offer.
TEST_F(AuditViewerTest, PrintNeedsAUserAndAChoice)
{
    auto dlg = Open("");
    {
        // Each scripted user interface lives in its own block, so its expectations end before the
        // next step begins.
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(kNoSelectedUserText);
        dlg->OnPrint();
        EXPECT_TRUE(ui.Done());
    }

    auto loaded = Open("000042");
    CPrintOptions options;
    // The offer has to be in place before InitDialog, which shows or hides the check boxes by it.
    options.offered = loaded->PrintOffer();
    options.InitDialog();
    {
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(kSelectPrintTypesText);
        // With nothing ticked, OK shows the message and leaves the dialog open, so the same object
        // can be used again below.
        options.OnOK();
        EXPECT_TRUE(ui.Done());
        EXPECT_FALSE(options.IsEnded());
    }
    options.OnSelectAll();
    EXPECT_EQ(options.IsDlgButtonChecked(1038), BST_CHECKED);
    options.OnOK();
    EXPECT_TRUE(options.IsEnded());
    // The choices are read after OK has ended the dialog; one software box and one block stand for
    // the rest.
    EXPECT_TRUE(options.chosen.dlls && options.chosen.summary);

    // Without software only the blocks are offered, and Select All leaves the rest unchecked.
    auto noSoftware = Open("abc");
    CPrintOptions few;
    few.offered = noSoftware->PrintOffer();
    few.InitDialog();
    few.OnSelectAll();
    EXPECT_TRUE(few.Item<QCheckBox>(1037)->isHidden());
    // A hidden box must stay unticked, or Select All would ask for a part that the audit does not
    // have.
    EXPECT_EQ(few.IsDlgButtonChecked(1037), BST_UNCHECKED);
    EXPECT_EQ(few.IsDlgButtonChecked(1034), BST_CHECKED);
}

// Without a selection the button shows a message and asks for no file name. With one it asks for a
// target and writes the file there.
TEST_F(AuditViewerTest, ExportFromTheSearchPageWritesTheSelectedUsers)
{
    auto dlg = Open("");
    {
        qvtest::ScriptedUi ui;
        ui.ExpectMessage("Please select one or more users.");
        dlg->searchPage->exportButton->click();
        EXPECT_TRUE(ui.Done());
    }
    // Row 2 is Jane Doe, since the list runs 000000, 000007, 000042.
    dlg->searchPage->list->topLevelItem(2)->setSelected(true);
    const fs::path target = dir / "out" / "export.txt";
    fs::create_directories(target.parent_path());
    qvtest::ScriptedUi ui;
    ui.ExpectFileName(QString::fromStdString(target.string()));
    dlg->searchPage->exportButton->click();
    EXPECT_TRUE(ui.Done());
    // The first 11 characters are the quoted name and the comma after it: 8 letters and space, 2
    // quotes, 1 comma.
    EXPECT_EQ(qvtest::ReadFile(target).substr(0, 11), "\"Jane Doe\",");
}

// Brings each page into a state with content before the pictures are taken: software loaded with a
// folder chosen, and a drive selected so that its details are filled.
TEST_F(AuditViewerTest, RendersEveryPage)
{
    auto dlg = Open("000042");
    dlg->softwarePage->loadButton->click();
    QTreeWidget* tree = dlg->softwarePage->tree;
    tree->expandAll();
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    dlg->drivePage->list->setCurrentItem(dlg->drivePage->list->topLevelItem(0));
    dlg->searchPage->OnGetUsers();
    // The loop below runs to the number of tabs, so this array needs one entry for each tab, in
    // tab order. A new tab without a name here would read past its end.
    const char* names[] = {"search", "system", "memory", "drives", "network", "software"};
    for (int i = 0; i < dlg->sheet->count(); ++i) {
        dlg->sheet->setCurrentIndex(i);
        EXPECT_FALSE(qvtest::SaveScreenshot(dlg.get(), QString("inventory-") + names[i]).empty());
    }
}

// A private session bus for the automation object.
class AutomationTest : public ::testing::Test
{
protected:
    QProcess daemon;
    QString address;

    void SetUp() override
    {
        // --nofork keeps the daemon a direct child, so that terminate() in TearDown reaches it.
        // --print-address=1 writes the bus address to standard output, where the test picks it up.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted());
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    // Qt keeps connections by name for the whole process, and connectToBus returns an existing one
    // of the same name. Dropping both here keeps the next test from getting a connection to a
    // daemon that is gone.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus("viewer");
        QDBusConnection::disconnectFromBus("client");
        daemon.terminate();
        daemon.waitForFinished();
    }
};

// A hold counts as a client that still needs the program. Closing the window then just hides it,
// and the program's end is put off until the count is back at 0, either by a Release call or
// because the holder left the bus.
TEST_F(AutomationTest, AHeldViewerHidesOnCloseAndEndsWhenTheLastHoldGoes)
{
    enum class Ending { Release, ClientLeaves };
    for (Ending ending : {Ending::Release, Ending::ClientLeaves}) {
        const char* name = ending == Ending::Release ? "release" : "client leaves";
        qvtest::TempDir dir;
        qvtest::ScopedEnv env("QVAUDIT_DIR", dir.str());
        QDBusConnection viewerBus = QDBusConnection::connectToBus(address, "viewer");
        // Held in an optional so that the reference can be dropped in the middle of the round. A
        // plain local would keep the connection alive until the end of the block.
        auto client = std::make_optional(QDBusConnection::connectToBus(address, "client"));
        ASSERT_TRUE(viewerBus.isConnected() && client->isConnected()) << name;

        CFenwix_k7Dlg dlg("");
        CFenwix_k7DlgAutoProxy proxy;
        // Each round registers a service name of its own, because the viewer's connection stays
        // open from the first round to the second.
        const QString service
            = QString(kAutomationInterface) + (ending == Ending::Release ? ".p1" : ".p3");
        ASSERT_TRUE(proxy.Register(viewerBus, service)) << name;
        dlg.SetAutomation(&proxy);
        dlg.InitDialog();
        dlg.show();
        QSignalSpy ends(&dlg, &CFenwix_k7Dlg::ProgramEnds);

        // Sends without waiting for the reply. Viewer and client share this thread, so a blocking
        // call would wait for an answer that the same thread still has to produce.
        auto call = [&](const char* method) {
            ASSERT_TRUE(client->send(QDBusMessage::createMethodCall(service, kAutomationPath,
                                                                    kAutomationInterface, method)));
        };
        call("Hold");
        // The message is handled when the event loop runs, which qWaitFor does while it waits.
        // Closing before the count is 1 would test a viewer that is not held.
        ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.Holds() == 1; }, 10000)) << name;
        dlg.OnCancel();
        EXPECT_FALSE(dlg.isVisible()) << name;
        EXPECT_EQ(ends.count(), 0) << name;

        if (ending == Ending::Release)
            call("Release");
        else {
            // The last reference goes with the name, so the connection closes.
            client.reset();
            QDBusConnection::disconnectFromBus("client");
        }
        // Exactly one signal is expected. The window is already hidden, so nothing but the end of
        // the last hold can trigger it here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ends.count() == 1; }, 10000)) << name;
        EXPECT_EQ(proxy.Holds(), 0) << name;
        // Needed after the release round, so that the next one opens a fresh client connection
        // under the same name. After the other ending both have been dropped already.
        client.reset();
        QDBusConnection::disconnectFromBus("client");
    }
}

// Without a hold, closing through OK ends the program. The count is read with no wait, so the
// signal has to come from within OnOK itself.
TEST_F(AutomationTest, AnUnheldViewerEndsOnClose)
{
    qvtest::TempDir dir;
    qvtest::ScopedEnv env("QVAUDIT_DIR", dir.str());
    QDBusConnection viewerBus = QDBusConnection::connectToBus(address, "viewer");
    CFenwix_k7Dlg dlg("");
    CFenwix_k7DlgAutoProxy proxy;
    ASSERT_TRUE(proxy.Register(viewerBus, QString(kAutomationInterface) + ".p2"));
    dlg.SetAutomation(&proxy);
    dlg.InitDialog();
    dlg.show();
    QSignalSpy ends(&dlg, &CFenwix_k7Dlg::ProgramEnds);
    dlg.OnOK();
    EXPECT_EQ(ends.count(), 1);
}

// Runs two real viewer processes on one bus. The process id in the service name keeps them apart:
// with a shared name the second could not own it at the same time as the first.
TEST_F(AutomationTest, EveryRunningViewerHasAnObjectOfItsOwn)
{
    qvtest::TempDir dir;
    WriteFullAudit(dir / "000042.aci");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The viewers look for the session bus through this variable, so they join the test's private
    // bus and not the one of the desktop. The offscreen platform lets them run without a display.
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    environment.insert("QVAUDIT_DIR", QString::fromStdString(dir.str()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess viewers[2];
    for (QProcess& viewer : viewers) {
        viewer.setProcessEnvironment(environment);
        viewer.start(QV_QVINVENTORY, {"U000042"});
        ASSERT_TRUE(viewer.waitForStarted());
    }
    {
        QDBusConnection client = QDBusConnection::connectToBus(address, "client");
        for (QProcess& viewer : viewers) {
            const QString service
                = QString("%1.p%2").arg(kAutomationInterface).arg(viewer.processId());
            // A started process is not yet a registered one, so the test waits up to 20 seconds
            // for the name before it calls.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return client.interface()->isServiceRegistered(service).value(); }, 20000));
            for (const char* method : {"Hold", "Release"}) {
                // A blocking call works here, unlike in the tests above, because the object that
                // answers lives in another process.
                const QDBusMessage reply = client.call(QDBusMessage::createMethodCall(
                    service, kAutomationPath, kAutomationInterface, method));
                EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method;
            }
            // Released while its window is shown: the viewer goes on.
            EXPECT_EQ(viewer.state(), QProcess::Running);
        }
    }
    for (QProcess& viewer : viewers) {
        viewer.terminate();
        viewer.waitForFinished();
    }
}
